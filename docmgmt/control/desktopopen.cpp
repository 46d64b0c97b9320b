// Opening a stored file or a web link with the desktop's program, and the file list's double
// click, which opens a folder, a file in the built-in viewer or a web link.
#include "docmgmt/control/desktopopen.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/downloadcommands.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/transfershared.h"
#include "docmgmt/control/vieweropen.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permrequest.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/filedialog.h"
#include "platform/forms/msgbox.h"
#include "platform/shell/paths.h"
#include "platform/shell/shellopen.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <filesystem>

namespace {

const QString kUrl = QStringLiteral("URL");

// The message of a failed open, by the shell's result; none for success and for a missing
// association, whose answer is the program chooser.
QString shellFailureKey(ShellResult result) {
    switch (result) {
    case ShellResult::Ok:
    case ShellResult::NoAssociation:
        return QString();
    case ShellResult::FileNotFound:
        return QStringLiteral("DM.FileNotFound");
    case ShellResult::PathNotFound:
        return QStringLiteral("DM.PathNotFound");
    case ShellResult::AccessDenied:
        return QStringLiteral("DM.OSAccDeny");
    case ShellResult::IncompleteAssociation:
        return QStringLiteral("DM.FileAssocInval");
    case ShellResult::Other:
        break;
    }
    return QStringLiteral("DM.ErrOpenFile1");
}

// Copies a cached body to the named copy the program receives, replacing an older copy only once
// the new one is complete. The copy may be read and written by the user and is never executable.
bool copyToNamedFile(const QString& from, const QString& to) {
    const QString partial = to + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(from, partial))
        return false;
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadUser | QFileDevice::WriteUser);
    std::error_code ec;
    std::filesystem::rename(partial.toStdString(), to.toStdString(), ec);
    if (ec) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

DesktopOpen::DesktopOpen(const Parts& parts)
    : m_ctx(parts.ctx), m_channel(parts.channel), m_examined(parts.examined),
      m_enabling(parts.enabling), m_selection(parts.selection), m_folderTree(parts.folderTree),
      m_surface(parts.surface), m_downloads(parts.downloads), m_viewer(parts.viewer) {
    addTransferCommand(m_channel, parts.menus, parts.toolCommands, "mnuOpenWithNative",
                       QStringLiteral("nativeviewer"), [this] { OpenWithNativeViewer(); });
    // The list's double click, with the button and place of the click.
    parts.listDoubleClick.connect([this](const MouseArgs& args) {
        m_listDblClick = args;
        FileList_DblClick();
    });
    m_downloads.fetchedForProgram.connect(
        [this](const QString& objectName, const QString& name, const QString& folder) {
            openFetched(objectName, name, folder);
        });
}

template <class Body> bool DesktopOpen::trap(const QString& location, Body&& body) const {
    return m_channel.trapBody(location, std::forward<Body>(body));
}

// The copy is readable and writable by the user and never executable.
void DesktopOpen::openFetched(const QString& objectName, const QString& name,
                              const QString& folder) {
    if (isServerObjectName(objectName) && shell::isPlainFileName(name) &&
        !isServerObjectName(name)) {
        OpenCachedCopy(objectName, name, folder);
    } else {
        setMousePointer(&m_surface, MousePointer::Default);
        MsgBox(m_ctx.GetString(QStringLiteral("DM.FileNotFound")), MsgBoxStyle::vbCritical,
               m_ctx.GetString(QStringLiteral("DM.ErrOpenFile2")));
    }
}

void DesktopOpen::OpenWithNativeViewer() {
    setScreenMousePointer(MousePointer::Hourglass);
    trap(QStringLiteral(" Private Sub OpenWithNativeViewer() "), [&] {
        ListRowAccess* const rows = m_selection.shownRows();
        const bool thumbnailView = !rows;
        XmlNode element;
        QString sizeText, typeText;
        double size = 0;
        const std::optional<ShownItem> opened = m_selection.itemToOpen();
        if (opened && !rows) {
            element = m_ctx.folders.GetXMlNode(opened->key);
        } else if (opened) {
            const ListRowData item = rows->rowData(opened->position);
            element = m_ctx.folders.GetXMlNode(item.key);
            if (hasSubItem(item, QStringLiteral("size")))
                sizeText = subItemText(item, QStringLiteral("size"));
            if (hasSubItem(item, QStringLiteral("type")))
                typeText = subItemText(item, QStringLiteral("type"));
            const QString elementSize =
                element.isNull() ? QString() : element.attribute(QStringLiteral("Size"));
            if (!elementSize.isEmpty() && IsNumeric(elementSize))
                size = CDbl(elementSize);
        }
        // Only a file has a program to open it; the row's or cell's text may carry a download's
        // progress, so the name is the element's.
        if (element.isNull() || element.nodeName() != QLatin1String("file"))
            return;
        const QString name = element.attribute(QStringLiteral("Name"));

        if (!m_examined.hasRight(&cls_PermRequest::CanOpenFiles)) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NotAcc"), name) + vbCrLf + vbCrLf +
                       m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                   MsgBoxStyle::vbCritical, m_ctx.GetString(QStringLiteral("DM.CantOpenFile")));
            return;
        }
        if (element.attribute(QStringLiteral("Type")) == kUrl) {
            ExecuteFile(name, true);
            return;
        }

        const QString guid = element.attribute(QStringLiteral("GUID"));
        if (!isServerObjectName(guid) || isServerObjectName(name))
            raiseError(VbErr::BadFileName);
        const QString cacheFolder = ::GetCachePath();
        (void)cacheFilePath(cacheFolder, name); // refuses a name that is no plain file name
        if (QFileInfo::exists(cacheFilePath(cacheFolder, guid))) {
            OpenCachedCopy(guid, name);
            return;
        }

        // Not cached: the download dialog fetches it hidden, without a request to the page; its
        // completion makes the named copy and opens it.
        std::shared_ptr<IDownloadForm> form = m_ctx.dialogs().createDownloadForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        m_downloads.holdDownloadForm(form);
        // Its progress shows on the row, and its completion opens the fetched copy.
        m_downloads.followProgress(*form);
        endHiddenDownloadOnError(form);
        form->lTotalSize = size;
        DownloadItem item;
        item.text = guid;
        item.tag = guid;
        if (!thumbnailView) {
            item.size = sizeText;
            item.type = typeText;
        }
        item.name = name;
        form->addItem(item);
        form->settings = transferSettings(m_ctx, kTransferChunkSize);
        form->sDownloadPath = cacheFolder;
        form->sServerPath = m_ctx.serverPath;
        form->bOpenFileNative = true;
        form->StartDownload();
    });
    setScreenMousePointer(MousePointer::Default);
}

// A hidden download that fails ends there: its error shows once, and a completion that still
// arrives opens nothing. The dialog is unloaded once its own event has returned.
void DesktopOpen::endHiddenDownloadOnError(const std::shared_ptr<IDownloadForm>& form) {
    auto relay = form->RaiseError;
    auto ended = std::make_shared<bool>(false);
    std::weak_ptr<IDownloadForm> weak = form;
    form->RaiseError = [this, relay, ended, weak](const QString& vXML) {
        if (*ended)
            return;
        *ended = true;
        if (relay)
            relay(vXML);
        if (const auto held = weak.lock()) {
            held->DownloadComplete = nullptr;
            held->ChunkCompleted = nullptr;
        }
        QTimer::singleShot(0, &m_surface, [weak] {
            if (const auto held = weak.lock())
                held->Unload();
        });
    };
}

void DesktopOpen::OpenCachedCopy(const QString& sGUID, const QString& sName,
                                 const QString& folder) {
    if (!isServerObjectName(sGUID) || isServerObjectName(sName))
        raiseError(VbErr::BadFileName);
    const QString cacheFolder = folder.isEmpty() ? ::GetCachePath() : folder;
    const QString copy = cacheFilePath(cacheFolder, sName);
    if (!copyToNamedFile(cacheFilePath(cacheFolder, sGUID), copy)) {
        // An older copy of that name may be another folder's file: nothing is opened.
        MsgBox(m_ctx.GetString(QStringLiteral("DM.FileNotFound")), MsgBoxStyle::vbCritical,
               m_ctx.GetString(QStringLiteral("DM.ErrOpenFile2")));
        return;
    }
    ExecuteFile(copy, false);
}

void DesktopOpen::ExecuteFile(const QString& sPath, bool bIsURL) {
    trap(QStringLiteral(" Private Sub ExecuteFile "), [&] {
        ShellService& desktop = shellService();
        ShellResult result = ShellResult::Other;
        if (!bIsURL)
            result = desktop.openFile(sPath);
        else if (shell::isWebAddress(sPath))
            result = desktop.openUrl(sPath);
        if (result == ShellResult::NoAssociation && !bIsURL) {
            const QString title = m_ctx.GetString(QStringLiteral("DM.OpenWindows"));
            shell::setProgramPicker([title](const QString&) {
                FileDialogRequest request;
                request.title = title;
                request.fileName = QStringLiteral("/usr/bin/");
                const FileDialogAnswer answer = fileDialogService().openFile(request);
                return answer.chosen() && !answer.paths.isEmpty() ? answer.paths.front()
                                                                  : QString();
            });
            desktop.chooseProgram(sPath);
            return;
        }
        if (result == ShellResult::NoAssociation)
            result = ShellResult::Other;
        const QString key = shellFailureKey(result);
        if (!key.isEmpty())
            MsgBox(m_ctx.GetString(key), MsgBoxStyle::vbCritical,
                   m_ctx.GetString(QStringLiteral("DM.ErrOpenFile2")));
    });
}

void DesktopOpen::openListFolder(int row) {
    const ListRowAccess& rows = m_selection.listRows();
    const QString key = rows.rowKey(row);
    m_enabling.SetUIState(KeyToType(key), key);
    const QString path = m_folderTree.folderPath(key);
    if (!m_examined.hasRight(&cls_PermRequest::CanListContents)) {
        MsgBox(m_ctx.GetString(QStringLiteral("DM.NotAcc"), rows.rowText(row)) + vbCrLf + vbCrLf +
                   m_ctx.GetString(QStringLiteral("DM.AccDeny")),
               MsgBoxStyle::vbCritical, path);
        return;
    }
    m_folderTree.openFolderFromList(key);
}

void DesktopOpen::FileList_DblClick() {
    trap(QStringLiteral(" Private Sub FileList_DblClick() "), [&] {
        if (m_listDblClick.button != 1)
            return;
        const ListRowAccess& rows = m_selection.listRows();
        const int hit = rows.rowAt(m_listDblClick.x, m_listDblClick.y);
        if (hit < 0)
            return;
        const QString key = rows.rowKey(hit);
        if (ItemKey::isFolder(key)) {
            openListFolder(hit);
            return;
        }
        m_enabling.SetUIState(KeyToType(key), key);

        const ListRowData item = rows.rowData(hit);
        if (!m_examined.hasRight(&cls_PermRequest::CanOpenFiles)) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NotAcc"), item.text) + vbCrLf + vbCrLf +
                       m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                   MsgBoxStyle::vbCritical);
            return;
        }
        if (hasSubItem(item, QStringLiteral("type")) &&
            subItemTag(item, QStringLiteral("type")) == kUrl)
            OpenWithNativeViewer();
        else
            m_viewer.OpenWithTessorViewer(0, false);
    });
}
