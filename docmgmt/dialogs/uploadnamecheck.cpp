// The wizard's name check: a chosen file's name against the files listed in the target folder
// and the rows of page 1, with the replace questions, the existing-file prompt, the refusals and
// the numbered name of "keep both".
#include "docmgmt/dialogs/uploadnamecheck.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/dialogs/uploadfilespage.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/uploadsession.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"

#include <QPushButton>

namespace {

int32_t idOf(const QString& text) {
    return IsNumeric(text) ? CLng(text) : 0;
}

} // namespace

UploadNameCheck::UploadNameCheck(UploadFormLink& form, UploadSession& session,
                                 const QPointer<UploadWindow>& window, const IUploadForm& request,
                                 const std::function<std::shared_ptr<IVCPrompt1>()>& createPrompt,
                                 IVCPromptParent& promptParent, int32_t& promptAnswer,
                                 UploadFilesPage& files)
    : UploadFormPart(form, session, window), m_request(request), m_createPrompt(createPrompt),
      m_promptParent(promptParent), m_promptAnswer(promptAnswer), m_files(files) {}

const UploadFolderIndex& UploadNameCheck::folderIndex() {
    if (const UploadFolderIndex* folder = m_session.folder())
        return *folder;
    if (!m_request.Parent)
        raiseError(VbErr::ObjectNotSet);
    return m_session.readFolder(m_request.Parent->currentXml());
}

const QStringList& UploadNameCheck::listedNames() {
    if (!m_session.listedRead()) {
        if (!m_request.Parent)
            raiseError(VbErr::ObjectNotSet);
        m_session.setListedNames(m_request.Parent->uploadedFiles());
    }
    return m_session.listedNames();
}

// The first row whose text is the name exactly: OK replaces it (the row goes, "True"), Cancel
// keeps it ("False"); "" when no row has that text.
QString UploadNameCheck::rowScan(const QString& name) {
    const int i = m_session.fileNamed(name);
    if (i < 0 || !m_window)
        return QString();
    const Alive alive = this->alive();
    const int answer = MsgBox(S(QStringLiteral("DM.ReplaceFile"), vbCrLf),
                              MsgBoxStyle::vbOKCancel + MsgBoxStyle::vbQuestion,
                              S(QStringLiteral("DM.ConfFileRep")));
    if (answer != MsgBoxResult::vbOK)
        return QStringLiteral("False");
    if (alive) {
        // The row's bytes leave the total with it.
        if (size_t(i) < m_session.files().size()) {
            m_session.setTotalSize(m_session.totalSize() - m_session.files()[size_t(i)].size);
            m_files.removeRowAt(i);
        }
        for (int page = 2; page <= 5; ++page)
            m_form.pageChanged(page);
        m_window->cmdNav[3]->setEnabled(true);
    }
    return QStringLiteral("True");
}

// A stored file of the name in the target folder that is linked, or that the user may not
// delete, is not overwritten: the refusal is shown and true returned.
bool UploadNameCheck::refusedOverwrite(const QString& name) {
    const UploadFolderIndex& folder = folderIndex();
    const QList<XmlNode> same = folder.files(name);
    const QString deny =
        S(QStringLiteral("DM.PermDel"), name) + QStringLiteral(".") + vbCrLf + vbCrLf;
    XmlNode here;
    for (const XmlNode& file : same) {
        if (file.attribute(QStringLiteral("ParentID")) != m_request.ParentFolderID)
            continue;
        if (file.hasAttribute(QStringLiteral("IsFileLinked")) &&
            file.attribute(QStringLiteral("IsFileLinked")) != QLatin1String("0")) {
            MsgBox(deny + S(QStringLiteral("DM.FileIsLinked")), MsgBoxStyle::vbCritical,
                   S(QStringLiteral("DM.PermDen")));
            return true;
        }
        if (!here)
            here = file;
    }
    if (!here)
        return false;
    // The rights of the current user (from the folder document's root) on that file, with the
    // target folder as its folder.
    cls_PermRequest request;
    request.setCurrentUser(idOf(folder.currentUserID));
    request.setCurrentGroup(idOf(folder.currentGroupID));
    QString folderXml = m_request.DocMgtPermLevel;
    request.SetItemPermissions(here.xml(), folderXml);
    if (basPermHelper::HasRight(m_request.IsAdmin, request.IsOwner(), request.CanDelete()))
        return false;
    MsgBox(deny + S(QStringLiteral("DM.AccDeny")), MsgBoxStyle::vbCritical,
           S(QStringLiteral("DM.PermDen")));
    return true;
}

// "Keep both": the name gets the next free number before its last dot. Numbers are taken from
// the listed names of the same stem, whatever their extension, and ranked as numbers.
QString UploadNameCheck::numberName(const QString& name, QString& suffix) {
    listedNames();
    const QString next = m_session.nextNumberSuffix(name);
    QString scan = rowScan(UploadSession::suffixedName(name, next));
    if (!scan.isEmpty())
        return scan;
    suffix = next;
    return QStringLiteral("NewName");
}

QString UploadNameCheck::CheckNameConflict(const QString& name, QString& suffix) {
    QString answer;
    trap([&] {
        const UploadSession::Pass pass(m_session);
        const Alive alive = this->alive();
        const QStringList& listed = listedNames();
        if (listed.isEmpty()) {
            answer = rowScan(name);
            return;
        }
        const QStringList names = m_session.isListed(name) ? listed : QStringList();
        for (const QString& stored : names) {
            if (stored != name)
                continue;
            answer = QStringLiteral("False");
            int choice;
            if (!m_form.versionControl()) {
                choice = MsgBox(S(QStringLiteral("DM.ReplacePrompt"),
                                  name + QStringLiteral(".") + vbCrLf + vbCrLf),
                                MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbQuestion,
                                S(QStringLiteral("DM.ConfFileRep")));
            } else {
                // A checked-out file of this folder is never overwritten.
                for (const XmlNode& file : folderIndex().files(name))
                    if (file.attribute(QStringLiteral("ParentID")) == m_request.ParentFolderID &&
                        file.attribute(QStringLiteral("FileStatus")) ==
                            QLatin1String("CHECKEDOUT")) {
                        const QString deny = S(QStringLiteral("DM.VC.DenyOverwrite"));
                        MsgBox(deny, MsgBoxStyle::vbInformation, deny);
                        answer = QStringLiteral("NO");
                        return;
                    }
                m_promptAnswer = 5;
                if (!m_prompt && m_createPrompt)
                    m_prompt = m_createPrompt();
                if (!m_prompt)
                    raiseError(VbErr::CantCreate);
                m_prompt->Parent = &m_promptParent;
                m_prompt->LanguageObject = m_request.settings.LanguageObject;
                m_prompt->FileName = name;
                m_prompt->Show(true);
                choice = m_promptAnswer;
            }
            if (!alive)
                return;
            if (choice == MsgBoxResult::vbYes) {
                if (refusedOverwrite(name)) {
                    answer = QStringLiteral("NO");
                    return;
                }
                answer = QStringLiteral("True");
                if (const QString scan = rowScan(name); !scan.isEmpty()) {
                    answer = scan;
                    return;
                }
            } else if (choice == MsgBoxResult::vbNo) {
                answer = numberName(name, suffix);
                return;
            } else if (choice == MsgBoxResult::vbCancel) {
                answer = QStringLiteral("NO");
                return;
            }
        }
        if (const QString scan = rowScan(name); !scan.isEmpty())
            answer = scan;
    });
    return answer;
}

bool UploadNameCheck::IsNameTaken(const QString& name) {
    bool taken = false;
    trap([&] {
        const UploadSession::Pass pass(m_session);
        folderIndex();
        taken = m_session.isNameTaken(name);
    });
    return taken;
}
