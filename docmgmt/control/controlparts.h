#pragma once

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlcaptions.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/desktopopen.h"
#include "docmgmt/control/downloadcommands.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/formsmessagebox.h"
#include "docmgmt/control/noderules.h"
#include "docmgmt/control/objectdeletion.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/control/shownitems.h"
#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/uploadcommands.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/control/vieweropen.h"
#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/control/viewstyle.h"
#include "docmgmt/model/nodeupdates.h"

#include <QWidget>

// The lower layers of the control's parts, each made complete by its constructor over the
// layers made before it. The control holds them with parts of its own between them (the view
// style, the thumbnail view's cells, the layout, the file toolbar's commands); the part tests
// build the same layers over a page and widgets of their own.

// The panes and what they share: the item examined last (command enabling loads it, the parts
// made later read it), the pane the user works in, the cut kept for the paste, command enabling
// and the file list.
struct PaneLayer {
    struct Given {
        ControlContext& ctx;
        ControlViews& views;
        // The file list's view style as the view menus set it.
        const ViewStyle& style;
    };

    explicit PaneLayer(const Given& given)
        : examined(given.ctx), enabling({.ctx = given.ctx,
                                         .examined = examined,
                                         .cut = cut,
                                         .menus = given.views.menus,
                                         .addLink = *given.views.cmdAddLink,
                                         .removeLink = *given.views.cmdRemoveLink,
                                         .fileTool = *given.views.FileTool}),
          fileList({.ctx = given.ctx,
                    .focus = focus,
                    .listView = *given.views.FileList,
                    .treeView = *given.views.FileTree,
                    .style = given.style,
                    .enabling = enabling,
                    .userListXml = [&ctx = given.ctx] { return ctx.xmlUserList.toString(); }}) {}

    ExaminedItem examined;
    PaneFocus focus;
    CutItems cut;
    CommandEnabling enabling;
    FileListPane fileList;
};

// The items the list's rows or, in the thumbnail view, the cells show (the selection every
// command acts on), the captions, and version control, which follows command enabling's
// updates, reads the list's rows and the selection and gives the list its columns.
struct ListingLayer {
    struct Given {
        ControlContext& ctx;
        ControlViews& views;
        PaneLayer& panes;
        const ViewStyle& style;
        // The thumbnail view's cells as the commands reach them.
        ThumbnailCells& cells;
    };

    explicit ListingLayer(const Given& given)
        : shown({.list = given.panes.fileList,
                 .rows = given.panes.fileList,
                 .cells = given.cells,
                 .style = given.style}),
          captions({.ctx = given.ctx, .views = given.views}),
          versionControl({.ctx = given.ctx,
                          .examined = given.panes.examined,
                          .host = captions,
                          .enabling = given.panes.enabling,
                          .list = given.panes.fileList,
                          .selection = shown,
                          .widgets = {.VCTool = *given.views.VCTool,
                                      .VC = given.views.VC,
                                      .viewTool = *given.views.ViewTool,
                                      .menus = given.views.menus}}) {}

    ShownItems shown;
    ControlCaptions captions;
    VersionControl versionControl;
};

// The folder tree over the list, and the node updates of the tree and the list under the
// control's rules.
struct TreeLayer {
    struct Given {
        ControlContext& ctx;
        ControlViews& views;
        ControlChannel& channel;
        // The control's own widget.
        QWidget& surface;
        PaneLayer& panes;
        ControlLayout& layout;
    };

    explicit TreeLayer(const Given& given)
        : nodeRules({.ctx = given.ctx, .enabling = given.panes.enabling}),
          folderTree({.ctx = given.ctx,
                      .examined = given.panes.examined,
                      .focus = given.panes.focus,
                      .tree = *given.views.FileTree,
                      .menus = given.views.menus,
                      .fileTool = *given.views.FileTool,
                      .list = given.panes.fileList,
                      .enabling = given.panes.enabling,
                      .layout = given.layout,
                      .surface = given.surface}),
          nodeUpdates({.folders = given.ctx.folders,
                       .page = given.channel,
                       .replies = given.channel.replies(),
                       .list = given.panes.fileList,
                       .tree = folderTree,
                       .rules = nodeRules,
                       .box = messageBox}) {}

    FormsMessageBox messageBox;
    ControlNodeRules nodeRules;
    FolderTree folderTree;
    NodeUpdates nodeUpdates;
};

// The transfers, each a part of its own: the upload, the download, the deletion of stored
// objects and the two opens (in the built-in viewer and with the desktop's program), which
// follow the download's fetched bodies.
struct TransferLayer {
    struct Given {
        ControlContext& ctx;
        ControlChannel& channel;
        ControlViews& views;
        // The control's own widget.
        QWidget& surface;
        PaneLayer& panes;
        ListingLayer& listing;
        TreeLayer& tree;
        ControlLayout& layout;
        ViewerWindows& viewerWindows;
        // The host's modalViewer.
        const bool& modalViewer;
        // The file toolbar's commands.
        ToolCommands& toolCommands;
    };

    explicit TransferLayer(const Given& given)
        : uploads({.ctx = given.ctx,
                   .channel = given.channel,
                   .list = given.panes.fileList,
                   .selection = given.listing.shown,
                   .nodeUpdates = given.tree.nodeUpdates,
                   .menus = given.views.menus,
                   .toolCommands = given.toolCommands}),
          downloads({.ctx = given.ctx,
                     .channel = given.channel,
                     .list = given.panes.fileList,
                     .selection = given.listing.shown,
                     .folderTree = given.tree.folderTree,
                     .surface = given.surface,
                     .menus = given.views.menus,
                     .toolCommands = given.toolCommands}),
          deletion({.ctx = given.ctx, .channel = given.channel}),
          viewerOpen({.ctx = given.ctx,
                      .channel = given.channel,
                      .examined = given.panes.examined,
                      .selection = given.listing.shown,
                      .layout = given.layout,
                      .surface = given.surface,
                      .viewerWindows = given.viewerWindows,
                      .modalViewer = given.modalViewer,
                      .downloads = downloads,
                      .menus = given.views.menus,
                      .toolCommands = given.toolCommands}),
          desktopOpen({.ctx = given.ctx,
                       .channel = given.channel,
                       .examined = given.panes.examined,
                       .enabling = given.panes.enabling,
                       .selection = given.listing.shown,
                       .folderTree = given.tree.folderTree,
                       .listDoubleClick = given.panes.fileList.doubleClicked,
                       .surface = given.surface,
                       .downloads = downloads,
                       .viewer = viewerOpen,
                       .menus = given.views.menus,
                       .toolCommands = given.toolCommands}) {}

    UploadCommands uploads;
    DownloadCommands downloads;
    ObjectDeletion deletion;
    ViewerOpen viewerOpen;
    DesktopOpen desktopOpen;
};
