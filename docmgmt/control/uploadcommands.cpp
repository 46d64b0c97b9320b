// The upload commands: the wizard opened over the listed folder (a plain upload or a check-in),
// its events relayed to the page, the page's number and store replies handed back to it, and the
// names the listed folder already shows, and the thumbnails it records.
#include "docmgmt/control/uploadcommands.h"

#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/transfershared.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/msgbox.h"

namespace {

bool isFileKey(const QString& key) {
    // Only keys starting with "FI" count as files here, e.g. "FI12"; uploadedFiles lists no other
    // item.
    return key.startsWith(QLatin1String("FI"));
}

} // namespace

UploadCommands::UploadCommands(const Parts& parts)
    : m_ctx(parts.ctx), m_channel(parts.channel), m_list(parts.list), m_selection(parts.selection),
      m_nodeUpdates(parts.nodeUpdates) {
    // Replies 5 and 16 are bound here, so the page's store replies and numbers come back to this
    // part's wizard.
    ReplyTable& replies = m_channel.replies();
    replies.setHandler(5, [this](const QString& data) { UpdateNewFile(data); });
    replies.setHandler(16, [this](const QString& data) { SetNextNumber(data); });
    addTransferCommand(m_channel, parts.menus, parts.toolCommands, "mnuUpload",
                       QStringLiteral("upload"), [this] { BeginUpload(QString()); });
}

// The trap reports any error raised in body to the page and returns false; it returns true when
// body ran to its end.
template <class Body> bool UploadCommands::trap(const QString& location, Body&& body) const {
    return m_channel.trapBody(location, std::forward<Body>(body));
}

void UploadCommands::holdUploadForm(std::shared_ptr<IUploadForm> form) {
    m_uploadForm = std::move(form);
    if (m_uploadForm)
        m_uploadForm->RaiseError = [this](const QString& vXML) { m_channel.raiseAction(11, vXML); };
}

void UploadCommands::BeginUpload(const QString& sCheckInList) {
    trap(QStringLiteral(" Private Sub BeginUpload "), [&] {
        // One wizard at a time: a second one would take the events of the first, whose files
        // would then never be recorded.
        for (LoadedForm* form : formsRegistry().forms())
            if (form->formName() == QLatin1String("frmUpload")) {
                // The return leaves only the lambda; the trap then ends normally, and no second
                // wizard is created.
                form->bringToFront();
                return;
            }

        // A check-in needs both a non-empty list and version control on; with a list but version
        // control off, a plain upload (mode 0) starts.
        const bool checkIn = !sCheckInList.isEmpty() && m_ctx.vcOn;
        // The right is the listed folder's, read into a request of its own: the target of the
        // upload, whatever item the command enabling examined last.
        const QString listedKey = m_list.listTag();
        const XmlNode listed = m_ctx.folders.GetXMlNode(listedKey);
        if (listed.isNull())
            raiseError(VbErr::ObjectNotSet);
        // A denied right shows the message box and returns before any form is created.
        const std::shared_ptr<cls_PermRequest> rights = itemPermissions(m_ctx.folders, listedKey);
        const bool right = checkIn ? rights->CanVCCheckIn() : rights->CanUpload();
        if (!basPermHelper::HasRight(m_ctx.isAdmin, rights->IsOwner(), right)) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.PermUp"),
                                   listed.attribute(QStringLiteral("Name"))) +
                       vbCrLf + vbCrLf + m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                   MsgBoxStyle::vbCritical, m_ctx.GetString(QStringLiteral("DM.PermDen")));
            return;
        }

        std::shared_ptr<IUploadForm> form = m_ctx.dialogs().createUploadForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        // The form is held before its events are wired, so its errors already reach the page while
        // the members are set.
        holdUploadForm(form);
        form->GetNextNumber = [this] { mUploadForm_GetNextNumber(); };
        form->NewFile = [this](const QString& sXML) { mUploadForm_NewFile(sXML); };
        form->UpdateThumbnails = [this](const QString& vXML) {
            mUploadForm_UpdateThumbnails(vXML);
        };

        // With Parent set to this, the wizard's calls to vcStateOn, currentXml, uploadedFiles and
        // addThumbnail reach this part.
        form->Parent = this;
        // The wizard is centred before it is given the store and the proxy; the members are set
        // in this order.
        form->settings.ChunkSize = kTransferChunkSize;
        form->settings.IsUsingSSL = m_ctx.folders.session().IsUsingSSL;
        form->settings.LanguageObject = m_ctx.lang;
        form->centreWindow();
        form->settings.ServerPath = m_ctx.serverPath;
        // The target folder's id comes from the listed folder's key, not from the item the command
        // enabling examined.
        form->ParentFolderID = KeyToNum(listedKey);
        form->IsOwner = rights->IsOwner();
        form->IsAdmin = m_ctx.isAdmin;
        form->DocMgtPermLevel = listed.xml();
        form->settings.ProxyPassword = m_ctx.proxyPassword;
        form->settings.ProxyUser = m_ctx.proxyUser;
        form->Show(false);

        // A plain upload only sets mode 0 and leaves the shown wizard to the user.
        if (!checkIn) {
            form->UploadMode = 0;
            return;
        }
        form->UploadMode = 1;
        form->setCheckInList(sCheckInList);
        // For a check-in, the add step runs at once over the given list.
        form->cmdAdd_Click();
        if (form->Cancel()) {
            // The held form is released only when it is still this one; a form held since then is
            // kept.
            if (m_uploadForm == form)
                m_uploadForm.reset();
        } else {
            // When the add was not cancelled, the Add command is turned off for the rest of the
            // check-in.
            form->setAddEnabled(false);
        }
    });
}

void UploadCommands::mUploadForm_NewFile(const QString& sXML) {
    // The file's XML goes to the page as action 5 with a "Param1=" prefix, e.g. "<f/>" becomes
    // "Param1=<f/>".
    trap(QStringLiteral(" mUploadForm_NewFile "),
         [&] { m_channel.raiseAction(5, QStringLiteral("Param1=") + sXML); });
}

void UploadCommands::mUploadForm_GetNextNumber() {
    // The page is asked for the next number with empty data; its answer comes back as reply 16 to
    // SetNextNumber.
    trap(QStringLiteral(" Private Sub mUploadForm_GetNextNumber() "),
         [&] { m_channel.raiseAction(16, QString()); });
}

void UploadCommands::mUploadForm_UpdateThumbnails(const QString& vXML) {
    trap(QStringLiteral("mUploadForm_UpdateThumbnails  "), [&] {
        m_channel.raiseAction(9, cutThumbnailsRequest(vXML));
        // The selection is listed again after the thumbnails request is sent as action 9.
        m_selection.relist();
    });
}

void UploadCommands::SetNextNumber(const QVariant& vNextNumber) {
    trap(QStringLiteral(" SetNextNumber "), [&] {
        // Without a held wizard, ObjectNotSet is raised and reaches the page through the trap.
        if (!m_uploadForm)
            raiseError(VbErr::ObjectNotSet);
        m_uploadForm->SetNextNumber(vNextNumber.toString());
    });
}

void UploadCommands::GetNextNewFile() {
    trap(QStringLiteral(" GetNextNewFile "), [&] {
        if (!m_uploadForm)
            raiseError(VbErr::ObjectNotSet);
        m_uploadForm->GetNextNewFile();
    });
}

bool UploadCommands::vcStateOn() const {
    return m_ctx.vcOn;
}

QString UploadCommands::currentXml() const {
    return m_ctx.folders.CurrentXML();
}

QStringList UploadCommands::uploadedFiles() const {
    QStringList names;
    const bool ran = trap(QStringLiteral(" UploadedFiles "), [&] {
        for (const ShownItem& item : m_selection.items())
            if (isFileKey(item.key))
                names << item.name;
    });
    // When the trap caught an error, the names gathered before it are dropped, so the wizard gets
    // an empty list.
    return ran ? names : QStringList();
}

int32_t UploadCommands::addThumbnail(const QString& sFileName, const QString& sGUID) {
    // The id stays 0 when no name matches; after an error it keeps the last id recorded before it,
    // since the trap's result is not checked.
    int32_t id = 0;
    FolderDocument& folders = m_ctx.folders;
    trap(QStringLiteral("  "), [&] {
        auto setElement = [&](const QString& key) {
            XmlNode element = folders.GetXMlNode(key);
            // An element that is missing or lacks a TNGUID attribute raises ObjectNotSet and ends
            // the whole loop.
            if (element.isNull() || !element.hasAttribute(QStringLiteral("TNGUID")))
                raiseError(VbErr::ObjectNotSet);
            folders.setAttribute(element, QStringLiteral("TNGUID"), sGUID);
            id = CLng(KeyToNum(key));
        };
        ListRowAccess* rows = m_selection.shownRows();
        // Without row access, the items' names must equal sFileName exactly.
        if (!rows) {
            for (const ShownItem& item : m_selection.items())
                if (item.name == sFileName)
                    setElement(item.key);
            return;
        }
        // With row access, names are compared in upper case, so "a.doc" matches a row showing
        // "A.DOC".
        const QString wanted = sFileName.toUpper();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const ListRowData row = rows->rowData(r);
            if (row.text.toUpper() != wanted)
                continue;
            // The row's guid tag is set before the element, so it stays set even when setElement
            // then raises.
            rows->setRowSubItemTag(r, QStringLiteral("guid"), sGUID);
            setElement(row.key);
        }
    });
    return id;
}

// ---- The store reply ------------------------------------------------------------------------

void UploadCommands::UpdateNewFile(const QString& vData) {
    // This reply runs under the page's trap, not the channel's.
    m_ctx.page.trap(QStringLiteral(" UpdateNewFile "), [&] {
        const StoreReply reply = readStoreReply(vData);
        // The item is added before the replace field is checked, so it is added even when the
        // reply then raises InvalidUseOfNull.
        const QString replaced = m_nodeUpdates.AddFile(reply.storedText);
        if (!reply.replace)
            raiseError(VbErr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        // Under version control, replaced items go only to itemsReplaced, and checkedIn is not
        // told.
        if (m_ctx.vcOn && reply.replacedFiles) {
            if (!replaced.isEmpty())
                itemsReplaced(replaced);
            if (!reply.webLink)
                GetNextNewFile();
            return;
        }
        if (!replaced.isEmpty())
            m_channel.raiseActionText(QStringLiteral("1"), QStringLiteral("Param1=") + replaced);
        if (reply.checkedIn)
            checkedIn(*reply.checkedIn);
        // After a web link no next file is asked for, since no wizard file is waiting.
        if (!reply.webLink)
            GetNextNewFile();
    });
}
