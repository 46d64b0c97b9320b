// The transfers as one part of the control: its wiring (replies, menus, toolbar buttons, the
// list's double click), the interfaces the other parts reach it through, and the deletion of
// stored objects through the delete dialog.
#include "docmgmt/control/transfercommands.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "platform/automation/vberror.h"
#include "platform/forms/menus.h"

// The part only stores these references and wires itself to them here, so every referenced part
// must outlive it; each lambda below captures this.
TransferCommands::TransferCommands(ControlContext& ctx, const ExaminedItem& examined, Parts parts,
                                   Host host, ToolCommands& toolCommands)
    : m_ctx(ctx), m_examined(examined), m_channel(parts.channel), m_list(parts.list),
      m_selection(parts.selection), m_layout(parts.layout), m_enabling(parts.enabling),
      m_historyFile(parts.historyFile), m_viewerWindows(parts.viewerWindows),
      m_folderTree(parts.folderTree), m_listDoubleClick(parts.listDoubleClick),
      m_nodeUpdates(parts.nodeUpdates), m_surface(host.surface), m_modalViewer(host.modalViewer),
      m_menus(host.menus) {
    // Each page reply number is bound to one handler: 5 to the store reply, 16 to the next number,
    // 33 to the download answer and 13 to the open step.
    ReplyTable& replies = m_channel.replies();
    replies.setHandler(5, [this](const QString& data) { UpdateNewFile(data); });
    replies.setHandler(16, [this](const QString& data) { SetNextNumber(data); });
    replies.setHandler(33, [this](const QString& data) { CompleteFileDownload(data); });
    replies.setHandler(13, [this](const QString& data) { OpenFileInTessorViewer(data); });

    // A menu command runs under the control's trap, as the toolbar's dispatch runs a button's.
    auto menuCommand = [this](const char* name, const std::function<void()>& command) {
        // The menu item is looked up by name, and its Click runs the command inside the channel's
        // trap, so an error in the command reaches the page instead of leaving the slot.
        connect(&m_menus.item(QLatin1String(name)), &MenuItem::Click, this,
                [this, command] { trap(QStringLiteral("  "), command); });
    };
    menuCommand("mnuUpload", [this] { BeginUpload(QString()); });
    menuCommand("mnuFileDownload", [this] { DownloadSelectedItems(QString(), -1, 0); });
    menuCommand("mnuOpenWithTessor", [this] { OpenWithTessorViewer(0, false); });
    menuCommand("mnuOpenWithNative", [this] { OpenWithNativeViewer(); });
    // The toolbar dispatch finds each command by these keys, and the menu items run the same
    // calls; the dispatch applies its own trap.
    toolCommands.insert(QStringLiteral("upload"), [this] { BeginUpload(QString()); });
    toolCommands.insert(QStringLiteral("download"),
                        [this] { DownloadSelectedItems(QString(), -1, 0); });
    toolCommands.insert(QStringLiteral("tessorviewer"), [this] { OpenWithTessorViewer(0, false); });
    toolCommands.insert(QStringLiteral("nativeviewer"), [this] { OpenWithNativeViewer(); });

    // The list's double click, with the button and place of the click.
    m_listDoubleClick.connect([this](const MouseArgs& args) {
        // FileList_DblClick takes no arguments and reads the button and place from m_listDblClick,
        // so the click must be stored before the call.
        m_listDblClick = args;
        FileList_DblClick();
    });
}

void TransferCommands::holdUploadForm(std::shared_ptr<IUploadForm> form) {
    // The move drops this part's reference to the previous form; a null form leaves none held and
    // wires nothing.
    m_uploadForm = std::move(form);
    if (m_uploadForm)
        m_uploadForm->RaiseError = [this](const QString& vXML) { m_channel.raiseAction(11, vXML); };
}

void TransferCommands::holdDownloadForm(std::shared_ptr<IDownloadForm> form) {
    m_downloadForm = std::move(form);
    if (m_downloadForm)
        m_downloadForm->RaiseError = [this](const QString& x) { m_channel.showDownloadError(x); };
}

// The delete dialog deletes the objects on the server and unloads itself; only server object
// names go to it.
void TransferCommands::deleteFiles(const QStringList& names) {
    // The body captures names by reference and runs at once inside the trap, which reports any
    // raised error to the page.
    trap(QStringLiteral("  "), [&] {
        QStringList guids;
        for (const QString& name : names) {
            // Only server object names are forwarded; any other name is logged and skipped, so
            // names {"a", guid} send just the guid.
            if (isServerObjectName(name))
                guids.append(name);
            else
                qCWarning(lcStore, "dropped a name that is no server object name");
        }
        // When no name passes the filter, no dialog is created at all.
        if (guids.isEmpty())
            return;
        std::shared_ptr<IDeleteForm> form = m_ctx.dialogs().createDeleteForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        // The channel holds the form, so it stays alive while it deletes after this local pointer
        // goes.
        m_channel.holdDeleteForm(form);
        form->settings = transferSettings();
        form->GUIDs = guids;
        // The progress range is the number of objects sent, e.g. 3 guids give a maximum of 3.
        form->progressMax = int32_t(guids.size());
        form->DeleteFiles();
    });
}

// The settings are built fresh on each call from the context, with the same fields as the shared
// transferSettings; chunkSize is 0 unless given.
TransferSettings TransferCommands::transferSettings(int32_t chunkSize) const {
    TransferSettings settings;
    settings.ProxyUser = m_ctx.proxyUser;
    settings.ProxyPassword = m_ctx.proxyPassword;
    settings.ServerPath = m_ctx.serverPath;
    // The SSL flag is read from the folders' session at each call, so it follows the current
    // session.
    settings.IsUsingSSL = m_ctx.folders.session().IsUsingSSL;
    settings.ChunkSize = chunkSize;
    settings.LanguageObject = m_ctx.lang;
    return settings;
}

void TransferCommands::requestVersion(const QString& versionId, const QString& itemKey) {
    // IsHistory is true and itemKey names the history's file, so the request step uses that file
    // instead of the list's selection.
    OpenWithTessorViewer(versionId, true, itemKey);
}

void TransferCommands::openVersion(const QString& vXML) {
    // A history version's open XML takes the same open step as page reply 13.
    OpenFileInTessorViewer(vXML);
}
