// Opening a stored file in the built-in viewer: the request (actions 13 and 31), the open step
// that makes sure the body and its references are in the cache (the hidden download, action 33)
// and then opens a viewer window (action 20).
#include "docmgmt/control/vieweropen.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/downloadcommands.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/frmviewer.h"
#include "docmgmt/control/transfershared.h"
#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/texthelpers.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"

#include <QFile>

// Three entry points are wired here. Reply 13 and the download's fetchedForViewer both lead into
// the open step, so a body fetched by the hidden download comes back into OpenFileInTessorViewer
// and is then found in the cache. The menu and toolbar command asks for the selection's latest
// version, version 0, as a request that is not from history.
ViewerOpen::ViewerOpen(const Parts& parts)
    : m_ctx(parts.ctx), m_channel(parts.channel), m_examined(parts.examined),
      m_selection(parts.selection), m_layout(parts.layout), m_surface(parts.surface),
      m_viewerWindows(parts.viewerWindows), m_modalViewer(parts.modalViewer),
      m_downloads(parts.downloads) {
    m_channel.replies().setHandler(13,
                                   [this](const QString& data) { OpenFileInTessorViewer(data); });
    addTransferCommand(m_channel, parts.menus, parts.toolCommands, "mnuOpenWithTessor",
                       QStringLiteral("tessorviewer"), [this] { OpenWithTessorViewer(0, false); });
    m_downloads.fetchedForViewer.connect(
        [this](const QString& reply) { OpenFileInTessorViewer(reply); });
}

// Forwards the body and its location to the channel's trapBody and returns what that call returns.
template <class Body> bool ViewerOpen::trap(const QString& location, Body&& body) const {
    return m_channel.trapBody(location, std::forward<Body>(body));
}

void ViewerOpen::requestVersion(const QString& versionId, const QString& itemKey) {
    OpenWithTessorViewer(versionId, true, itemKey);
}

void ViewerOpen::openVersion(const QString& vXML) {
    OpenFileInTessorViewer(vXML);
}

// The flag is cleared before the notifier fires, so a second call during the same open fires
// nothing and historyOpenEnded fires at most once for each history open.
void ViewerOpen::historyOpenEnd() {
    if (!m_openFromHistory)
        return;
    m_openFromHistory = false;
    historyOpenEnded();
}

void ViewerOpen::OpenWithTessorViewer(const QVariant& vVersionID, const QVariant& IsHistory,
                                      const QString& itemKey) {
    // Stays true unless the request is raised. With no key, a refusal, or an error trapped before
    // the raise, the history open ends at the bottom of this method. Once the request is out, the
    // end comes later, from the open step or from the download's error.
    bool ended = true;
    trap(QStringLiteral(" Public Sub OpenWithTessorViewer "), [&] {
        // Clearing the abandoned flag here lets the open step through again after a failed hidden
        // download made it ignore replies.
        m_openFromHistory = IsHistory.toBool();
        m_openAbandoned = false;
        // Each request creates and holds a new download form, replacing any earlier one.
        // openStepWaits reads it back through downloadForm().
        std::shared_ptr<IDownloadForm> form =
            m_ctx.services.dialogs ? m_ctx.services.dialogs->createDownloadForm() : nullptr;
        m_downloads.holdDownloadForm(form);
        if (form) {
            // The handler holds only a weak_ptr, so it does not own its own form.
            // openDownload_RaiseError compares the locked pointer with the held form, so errors
            // from a released or replaced form end nothing.
            std::weak_ptr<IDownloadForm> weak = form;
            form->RaiseError = [this, weak](const QString& vXML) {
                openDownload_RaiseError(weak.lock(), vXML);
            };
            // The hidden download's progress and completion: the completion is the open step.
            m_downloads.followProgress(*form);
        }
        m_layout.setState(ControlLayout::eOpeningFile);
        setMousePointer(&m_surface, MousePointer::ArrowHourglass);

        QString key;
        QString name;
        // The key comes from itemKey when one is given, otherwise from the selection. The name is
        // used only in the refusal message.
        if (!itemKey.isEmpty()) {
            key = itemKey;
            name = m_ctx.folders.GetXMlNode(key).attribute(QStringLiteral("Name"));
        } else if (const std::optional<ShownItem> item = m_selection.itemToOpen()) {
            key = item->key;
            name = item->caption;
        }
        // There is nothing to open, so only the pointer is restored. ended stays true.
        if (key.isEmpty()) {
            setMousePointer(&m_surface, MousePointer::Default);
            return;
        }

        // Without version control the version is always "1". With it, a vVersionID that is
        // non-numeric or zero (the default 0) takes the node's VersionNumber. For example,
        // vVersionID 0 with VersionNumber "4" gives "4", and vVersionID "2" gives "2".
        QString version = QStringLiteral("1");
        if (m_ctx.vcOn) {
            version = vVersionID.toString();
            if (!IsNumeric(vVersionID) || CDbl(vVersionID) == 0)
                version = QString::number(nullToZero(
                    m_ctx.folders.GetXMlNode(key).attribute(QStringLiteral("VersionNumber"))));
        }

        // A named file (a history's) is judged by its own rights, not by the selection's.
        bool granted = false;
        if (!itemKey.isEmpty()) {
            const std::shared_ptr<cls_PermRequest> rights = itemPermissions(m_ctx.folders, key);
            granted =
                basPermHelper::HasRight(m_ctx.isAdmin, rights->IsOwner(), rights->CanOpenFiles());
        } else {
            granted = m_examined.hasRight(&cls_PermRequest::CanOpenFiles);
        }
        if (granted) {
            ended = false;
            // There is no separator between the two parameters: the text is "Param1=", then
            // KeyToNum(key), then "Param2=", then the version.
            m_channel.raiseAction(m_openFromHistory ? 31 : 13,
                                  QStringLiteral("Param1=") + KeyToNum(key) +
                                      QStringLiteral("Param2=") + version);
        } else {
            // On a refusal the message names the file and the control's pointer goes back to
            // default. ended stays true, so a history open ends here.
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NotAcc"), name) + vbCrLf + vbCrLf +
                       m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                   MsgBoxStyle::vbCritical, m_ctx.GetString(QStringLiteral("DM.CantOpenFile")));
            setMousePointer(&m_surface, MousePointer::Default);
        }
    });
    // The screen pointer is reset on every path, including after a trapped error. After a raised
    // request the control's own pointer stays as the hourglass.
    setScreenMousePointer(MousePointer::Default);
    if (ended)
        historyOpenEnd();
}

// Reply 13, fetchedForViewer and openVersion all arrive here. After an abandoned download every
// arrival is dropped until the next request. An error trapped inside leaves waits false, so it
// also ends a history open.
void ViewerOpen::OpenFileInTessorViewer(const QVariant& vXML) {
    if (m_openAbandoned)
        return;
    bool waits = false;
    trap(QStringLiteral(" Public Sub OpenFileInTessorViewer "),
         [&] { waits = openStepWaits(vXML.toString()); });
    if (!waits)
        historyOpenEnd();
}

// Works in two phases. First, whatever the cache lacks is queued on the held download form; if
// anything is queued, the reply goes to action 33 and the method returns true. The finished
// download brings the same reply back here, everything is now present, and the second phase builds
// and shows the window. The second phase returns false on every path.
bool ViewerOpen::openStepWaits(const QString& received) {
    // Everything from the reply that becomes a path is checked before anything is fetched or
    // copied.
    const OpenFileReply reply = readOpenFileReply(received);
    const QString cache = ::GetCachePath();
    const QString& fileGuid = reply.fileGuid;
    // The body is cached under its guid. Each reference has a target path under its name and a
    // source path under its guid.
    const QString body = cacheFilePath(cache, fileGuid);
    const QString& fileId = reply.fileId;
    struct Xref {
        QString name;
        QString guid;
        QString target;
        QString source;
    };
    QList<Xref> xrefs;
    for (const OpenFileXref& x : reply.xrefs)
        xrefs << Xref{x.name, x.guid, cacheFilePath(cache, x.name), cacheFilePath(cache, x.guid)};
    const QStringList& missingXrefs = reply.missingXrefs;

    const std::shared_ptr<IDownloadForm> held = m_downloads.downloadForm();
    // With no held form, ObjectNotSet is raised inside the trap and nothing is fetched.
    if (!held)
        raiseError(VbErr::ObjectNotSet);
    IDownloadForm& download = *held;
    // Clearing first means the queue holds only what this reply lacks.
    download.clearList();
    for (const Xref& ref : xrefs)
        if (!QFile::exists(ref.target))
            download.addItem({QString(), ref.name, ref.guid, {}, {}, {}});
    const XmlNode element = m_ctx.folders.GetXMlNode(ItemKey::file(fileId));
    // Only the body's Size adds to lTotalSize; references add nothing. For example, a missing body
    // with Size "2048" adds 2048, while a missing or non-numeric Size adds 0.
    if (!QFile::exists(body)) {
        download.addItem({QString(), fileGuid, fileGuid, {}, {}, {}});
        const QString size = element ? element.attribute(QStringLiteral("Size")) : QString();
        if (!size.isEmpty() && IsNumeric(size))
            download.lTotalSize += CDbl(size);
    }
    if (!download.items().isEmpty()) {
        // The form gets the settings and paths before action 33 is raised. bOpenFileTessor marks
        // the download as one for the viewer, which openDownload_RaiseError checks. XMLOpenFile
        // keeps the reply for the second pass.
        download.settings = transferSettings(m_ctx, kTransferChunkSize);
        download.sDownloadPath = cache;
        download.sServerPath = m_ctx.serverPath;
        download.bOpenFileTessor = true;
        download.XMLOpenFile = received;
        m_channel.raiseAction(33, received);
        return true;
    }

    // The form is unloaded and the layout reset before the checks below, so a refusal there still
    // leaves the control in its default state.
    download.Unload();
    m_layout.setState(ControlLayout::eDefault);
    const QString& fileName = reply.fileName;
    QString uploaderName = reply.userName;
    const QString& contactId = reply.contactId;
    // A missing tree node is tolerated while fetching but raises ObjectNotSet here, before any
    // window is made.
    if (!element)
        raiseError(VbErr::ObjectNotSet);
    // A file not marked IsUploaded="True" gets a message and no window.
    if (element.attribute(QStringLiteral("IsUploaded")) != QLatin1String("True")) {
        MsgBox(m_ctx.GetString(QStringLiteral("DM.FileNotOnServer"), vbCrLf + vbCrLf),
               MsgBoxStyle::vbOKOnly, m_ctx.GetString(QStringLiteral("DM.ErrOpenFile2")));
        return false;
    }

    const auto form = std::make_shared<frmViewer>();
    form->LanguageObject = m_ctx.lang;
    // The right to redline comes from the examined item, even for a history file opened by its own
    // key.
    form->CanRedline = m_examined.hasRight(&cls_PermRequest::CanRedline);

    XmlDocument listDoc;
    // Every reference from the reply is listed as IsUploaded True, and every missing reference as
    // False.
    XmlNode list = listDoc.appendChild(listDoc.createElement(QStringLiteral("XrefFiles")));
    for (const Xref& ref : xrefs) {
        XmlNode entry = list.appendChild(listDoc.createElement(QStringLiteral("Xref")));
        entry.setAttribute(QStringLiteral("Name"), ref.name);
        entry.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("True"));
        // The engine finds a reference beside the drawing under its own name.
        if (QFile::exists(ref.source)) {
            // The old copy is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(ref.target);
            QFile::copy(ref.source, ref.target);
        }
    }
    for (const QString& missing : missingXrefs) {
        XmlNode entry = list.appendChild(listDoc.createElement(QStringLiteral("Xref")));
        entry.setAttribute(QStringLiteral("Name"), missing);
        entry.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("False"));
    }

    QString currentName;
    // The uploader by the id's text, the current user by its number; the last of each wins.
    const QString uploaderId = element.attribute(QStringLiteral("UserID"));
    const int32_t currentId = m_ctx.folders.session().CurrentUserID;
    for (const UserEntry& user : readUserEntries(m_ctx.xmlUserList.toString())) {
        if (user.id == uploaderId)
            uploaderName = user.name;
        if (IsNumeric(user.id) && CDbl(user.id) == currentId)
            currentName = user.name;
    }

    form->setFileID(fileId);
    form->ImageFile = body;
    form->USERNAME = currentName;
    form->CONTACTID = contactId;
    // The whole reply is passed on as the redline XML.
    form->XMLRedlines = received;
    form->XMLXrefs = list.xml();
    form->FileName = fileName;
    form->Number = element.attribute(QStringLiteral("Number"));
    form->Title = element.attribute(QStringLiteral("Title"));
    form->Description = element.attribute(QStringLiteral("Description"));
    const XmlNode parentFolder = element.parentNode();
    form->ParentFolder = parentFolder ? parentFolder.attribute(QStringLiteral("Name")) : QString();
    form->Size = element.attribute(QStringLiteral("Size"));
    form->FileType = element.attribute(QStringLiteral("Type"));
    form->UploadDate = element.attribute(QStringLiteral("UploadDate"));
    form->UploadUser = uploaderName;
    // With the windows collection as parent, the window's markup and closing calls reach
    // ViewerWindows.
    form->Parent = &m_viewerWindows;

    QString caption =
        m_ctx.GetString(QStringLiteral("DM.TessorVwr")) + QStringLiteral(" - ") + fileName;
    // The flag is set when the tree's version differs from the reply's. For example, tree 5 and
    // reply "3" set it, and the caption shows version 3.
    if (m_ctx.vcOn) {
        form->IsCheckedOut = nullToZero(element.attribute(QStringLiteral("VersionNumber"))) !=
                             CLng(reply.versionNumber);
        caption += QStringLiteral("   ") + m_ctx.GetString(QStringLiteral("DM.VC.Version")) +
                   QStringLiteral("  ") + reply.versionNumber;
    }
    form->Load(caption, m_ctx.services.newViewerControl);
    QWidget* window = form->window();
    // The window is centred in twips. For example, a screen height of 11520 and a window height of
    // 6000 give a top of 2760.
    const QSize screen = twips::screenSize();
    twips::setTop(window, (screen.height() - twips::height(window)) / 2);
    twips::setLeft(window, (screen.width() - twips::width(window)) / 2);
    // add raises 457 if the form's key is already present.
    m_viewerWindows.add(form->key(), form);
    if (form->CannotOpenFile()) {
        form->Unload();
        return false;
    }
    // Action 20 is raised before Show, and the modal setting is read at this moment.
    m_channel.raiseAction(20, QString());
    form->Show(m_modalViewer);
    return false;
}

// A failed hidden download for the viewer is reported once (the warning box) and ends the open;
// a completion that still arrives opens nothing.
void ViewerOpen::openDownload_RaiseError(const std::shared_ptr<IDownloadForm>& form,
                                         const QString& vXML) {
    // The error box appears for every call. What follows runs only for the held, viewer-bound form
    // that has not yet been abandoned.
    m_channel.showDownloadError(vXML);
    if (!form || form != m_downloads.downloadForm() || !form->bOpenFileTessor || m_openAbandoned)
        return;
    // Setting this flag makes a completion that still arrives be dropped by
    // OpenFileInTessorViewer.
    m_openAbandoned = true;
    m_layout.setState(ControlLayout::eDefault);
    setMousePointer(&m_surface, MousePointer::Default);
    setScreenMousePointer(MousePointer::Default);
    form->Unload();
    historyOpenEnd();
}
