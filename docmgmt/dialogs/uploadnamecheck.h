#pragma once

#include "docmgmt/dialogs/uploadformpart.h"

#include <QStringList>
#include <memory>

class IVCPrompt1;
struct UploadFolderIndex;

// The upload wizard's name check: a chosen file's name against the files listed in the target
// folder and the rows of page 1, with the replace questions, the existing-file prompt, the
// refusals and the numbered name of "keep both". It owns the existing-file prompt, made once by
// the form's createVCPrompt1 and shown for every question; the folder index and the listed names
// it reads into the session on first need.
//
// frmUpload owns one and calls it from its CheckNameConflict and IsNameTaken (page 1's add and
// drop, page 3's save path and the control), inside a name-check pass. A replaced row is
// removed through the form, which also hears the prompt's answer (VCResult).
class UploadNameCheck : UploadFormPart {
public:
    explicit UploadNameCheck(frmUpload& form);

    QString CheckNameConflict(const QString& name, QString& suffix);
    bool IsNameTaken(const QString& name);

private:
    QString rowScan(const QString& name);
    QString numberName(const QString& name, QString& suffix);
    bool refusedOverwrite(const QString& name);
    const UploadFolderIndex& folderIndex();
    const QStringList& listedNames();

    std::shared_ptr<IVCPrompt1> m_prompt;
};
