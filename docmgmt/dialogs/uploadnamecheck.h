#pragma once

#include "docmgmt/dialogs/uploadformpart.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class IUploadForm;
class IVCPrompt1;
class IVCPromptParent;
class UploadFilesPage;
struct UploadFolderIndex;

// The upload wizard's name check: a chosen file's name against the files listed in the target
// folder and the rows of page 1, with the replace questions, the existing-file prompt, the
// refusals and the numbered name of "keep both". It owns the existing-file prompt, made once by
// the form's createVCPrompt1 and shown for every question; the folder index and the listed names
// it reads into the session on first need. It is given the session, the window (Next is enabled
// after a replaced row), the form's members the control set (host, target folder, rights,
// language), the prompt's factory, parent and answer (the form's VCResult, which the prompt sets
// through its parent), and page 1, which removes a replaced row.
//
// frmUpload owns one and calls it from its CheckNameConflict and IsNameTaken; page 1's add and
// drop and page 3's references call it too. Each call runs inside a name-check pass.
class UploadNameCheck : UploadFormPart {
public:
    UploadNameCheck(UploadFormLink& form, UploadSession& session,
                    const QPointer<UploadWindow>& window, const IUploadForm& request,
                    const std::function<std::shared_ptr<IVCPrompt1>()>& createPrompt,
                    IVCPromptParent& promptParent, int32_t& promptAnswer, UploadFilesPage& files);

    QString CheckNameConflict(const QString& name, QString& suffix);
    bool IsNameTaken(const QString& name);

private:
    QString rowScan(const QString& name);
    QString numberName(const QString& name, QString& suffix);
    bool refusedOverwrite(const QString& name);
    const UploadFolderIndex& folderIndex();
    const QStringList& listedNames();

    const IUploadForm& m_request;
    const std::function<std::shared_ptr<IVCPrompt1>()>& m_createPrompt;
    IVCPromptParent& m_promptParent;
    int32_t& m_promptAnswer;
    UploadFilesPage& m_files;
    std::shared_ptr<IVCPrompt1> m_prompt;
};
