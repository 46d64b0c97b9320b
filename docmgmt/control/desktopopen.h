#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"
#include "platform/forms/mouse.h"

#include <QString>
#include <memory>

class CommandEnabling;
class ControlChannel;
class DownloadCommands;
class ExaminedItem;
class IDownloadForm;
class MenuSet;
class QWidget;
class TreeQueries;
class ViewerOpen;
struct ControlContext;

// The open of a stored file or a web link with the desktop's program (from the cache folder, or
// after a hidden download whose fetched body it follows), and the file list's double click,
// which opens a folder, a file in the built-in viewer or a web link. It registers the menu
// command and the toolbar button "nativeviewer". Errors reach the page through the control's
// trap.
class DesktopOpen final : public FileOpen {
public:
    // What the open reaches, each only stored.
    struct Parts {
        ControlContext& ctx;
        ControlChannel& channel;
        // The right to open is the examined item's, which command enabling sets.
        const ExaminedItem& examined;
        CommandEnabling& enabling;
        // The file opened, and the list rows double-clicked.
        Selection& selection;
        // Where a folder double-clicked in the list opens.
        TreeQueries& folderTree;
        // The list's double click, which opens the row's folder or file.
        Notifier<const MouseArgs&>& listDoubleClick;
        // The control's widget: its pointer shapes.
        QWidget& surface;
        // Holds the hidden download; its bodies fetched for the program are opened.
        DownloadCommands& downloads;
        // A file double-clicked opens in the built-in viewer.
        ViewerOpen& viewer;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };
    explicit DesktopOpen(const Parts& parts);

    // Opens the selected file (or web link) with the desktop's program: from the cache folder
    // when its body lies there, else after a hidden download.
    void OpenWithNativeViewer() override;
    // Copies the cached body sGUID to the copy named sName in the cache folder, replacing an
    // older one, and opens that copy with ExecuteFile; a failed copy opens nothing and shows the
    // file-not-found box. Raises 52 for a GUID that is no object name or a name that is no plain
    // file name or has an object name's form.
    // The copy is made in `folder`, the cache folder when empty.
    void OpenCachedCopy(const QString& sGUID, const QString& sName,
                        const QString& folder = QString());
    // Opens a local file, or with bIsURL a web address, with the desktop's program.
    void ExecuteFile(const QString& sPath, bool bIsURL);
    // The file list's double click: opens the folder, file or web link under the double click.
    void FileList_DblClick();

    // FileOpen (OpenWithNativeViewer above)
    void openListFolder(int row) override;

private:
    template <class Body> bool trap(const QString& location, Body&& body) const;
    void endHiddenDownloadOnError(const std::shared_ptr<IDownloadForm>& form);
    // A body a download fetched for the program, under its object name in folder: opened under
    // its plain name, or refused in the file-not-found box.
    void openFetched(const QString& objectName, const QString& name, const QString& folder);

    ControlContext& m_ctx;
    ControlChannel& m_channel;
    const ExaminedItem& m_examined;
    CommandEnabling& m_enabling;
    Selection& m_selection;
    TreeQueries& m_folderTree;
    QWidget& m_surface;
    DownloadCommands& m_downloads;
    ViewerOpen& m_viewer;

    MouseArgs m_listDblClick; // the button and place of the list's last double click
};
