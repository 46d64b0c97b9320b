/*
 * Creates the control's widgets and their resources, all as children of the owner: the file, view
 * and version-control toolbars, the folder tree, the file list, the linked-file band with its two
 * buttons, and a splitter line. It also fills image lists by key and builds the popup menus. The
 * constructor builds everything, hides the parts that start unseen and fills the image lists.
 * addToolButtons must come after it, since it puts buttons on the toolbars whose images are looked
 * up by key in those lists. Menu items are reached later by the names given in buildMenus.
 */
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/controlicons.h"
#include "platform/forms/toolbar.h"

#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/twips.h"

#include <QFrame>
#include <QPushButton>

#include <QPainter>

namespace {

// Each key names both the image and the icon drawn for it at the list's own size, so a toolbar
// button given that key finds its picture.
void fill(ImageList& list, const QStringList& keys) {
    for (const QString& key : keys)
        list.add(key, controlIcon(key, list.imageSize()));
}

// These are exactly the fourteen non-separator keys of the file toolbar in addToolButtons. A key
// added there needs adding here too, or IconList holds no image for it.
const QStringList kFileToolKeys = {
    "refresh", "newfolder", "addurllink", "upload", "download",    "tessorviewer", "nativeviewer",
    "find",    "cut",       "paste",      "delete", "permissions", "properties",   "about"};

// An empty parent makes a top-level menu; every other call hangs an item under the named parent.
// Other code finds items by these names, as SetVCUI does with mnuRootViewDeleted and
// mnuVCViewDeleted.
void buildMenus(MenuSet& m) {
    m.add({}, "mnuRootMenu");
    m.add("mnuRootMenu", "mnuRootRename", "Rename");
    m.add("mnuRootMenu", "mnuRootPermissions", "Permissions");
    m.add("mnuRootMenu", "mnuRootViewDeleted", "View Deleted Files");

    m.add({}, "mnuRootTree");
    for (auto [name, caption] : {std::pair{"mnuCut", "Cut"},
                                 {"mnuPaste", "Paste"},
                                 {"mnuDelete", "Delete"},
                                 {"mnuRename", "Rename"},
                                 {"mnuTreePermissions", "Permissions"},
                                 {"mnuTreeSubscribe", "Subscribe"}})
        m.add("mnuRootTree", name, caption);
    m.addSeparator("mnuRootTree", "mnuSeparator1");
    m.add("mnuRootTree", "mnuVCViewDeleted", "View Deleted Files");

    m.add({}, "mnuRootList");
    m.add("mnuRootList", "mnuUpload", "Upload");
    m.add("mnuRootList", "mnuLink", "Add Web Link");
    m.add("mnuRootList", "mnuView", "View");
    m.addSeparator("mnuRootList", "mnuLine4");
    m.add("mnuRootList", "mnuListPaste", "Paste");
    m.addSeparator("mnuRootList", "mnuLine5");
    m.add("mnuRootList", "mnuNew", "New");
    m.add("mnuNew", "mnuFolder", "Folder");

    m.add({}, "mnuRootFile");
    m.add("mnuRootFile", "mnuOpen", "Open");
    m.add("mnuOpen", "mnuOpenWithTessor", "Viewer");
    m.add("mnuOpen", "mnuOpenWithNative", "Native Application");
    m.add("mnuRootFile", "mnuFileDownload", "Download");
    m.addSeparator("mnuRootFile", "mnuLine7");
    m.add("mnuRootFile", "mnuFileCut", "Cut");
    m.add("mnuRootFile", "mnuFileDelete", "Delete");
    m.add("mnuRootFile", "mnuFileRename", "Rename");
    m.addSeparator("mnuRootFile", "mnuLine8");
    m.add("mnuRootFile", "mnuFileProperties", "Properties");
    m.add("mnuRootFile", "mnuListPermissions", "Permissions");
    m.add("mnuRootFile", "mnuFileComments", "Comments");
    m.addSeparator("mnuRootFile", "mnuSeparator2");
    m.add("mnuRootFile", "mnuVCMain", "Version Control");
    m.add("mnuVCMain", "mnuVCCheckOut", "Check Out");
    m.add("mnuVCMain", "mnuVCCheckIn", "Check In");
    m.add("mnuVCMain", "mnuVCUndo", "Undo Check Out");
    m.add("mnuVCMain", "mnuVCHistory", "History");

    // The two view menus share their items' captions; item 4 (Details) is checked at start-up.
    m.add({}, "mnuToolView");
    // Each index i from 1 to 5 takes caption views[i - 1] and a name with i in parentheses: i = 4
    // gives mnuViewItem(4) and mnuToolViewItem(4), both captioned Details.
    const char* views[] = {"Large Icons", "Small Icons", "List", "Details", "Thumbnails"};
    for (int i = 1; i <= 5; ++i) {
        m.add("mnuView", QStringLiteral("mnuViewItem(%1)").arg(i), views[i - 1]);
        m.add("mnuToolView", QStringLiteral("mnuToolViewItem(%1)").arg(i), views[i - 1]);
    }

    m.add({}, "mnuSelectColumns");
    for (auto [name, caption] : {std::pair{"mnuColName", "Name"},
                                 {"mnuColNumber", "Number"},
                                 {"mnuColTitle", "Title"},
                                 {"mnuColDescription", "Description"},
                                 {"mnuColSize", "Size"},
                                 {"mnuColType", "Type"},
                                 {"mnuColUploadDate", "Upload Date"},
                                 {"mnuFileRevision", "Revision"},
                                 {"mnuFileCheckedOutTo", "Checked Out To"}})
        m.add("mnuSelectColumns", name, caption);
    // The Revision and Checked Out To items start hidden, unlike the other seven column items.
    m.item("mnuFileRevision").setVisible(false);
    m.item("mnuFileCheckedOutTo").setVisible(false);
}

// The view is a child of owner, so Qt deletes it with the owner; the object name lets it be found
// by name.
template <class View> View* makeView(QWidget* owner, const char* name) {
    auto* view = new View(owner);
    view->setObjectName(QLatin1String(name));
    return view;
}

} // namespace

// The toolbars are created bare and named in the body, since makeView is not used for them.
ControlViews::ControlViews(QWidget* owner)
    : FileTool(new Toolbar(owner)), ViewTool(new Toolbar(owner)), VCTool(new Toolbar(owner)),
      FileTree(makeView<KeyedTree>(owner, "FileTree")),
      FileList(makeView<KeyedList>(owner, "FileList")),
      LinkedFileList(makeView<KeyedList>(owner, "LinkedFileList")),
      cmdAddLink(makeView<QPushButton>(owner, "cmdAddLink")),
      cmdRemoveLink(makeView<QPushButton>(owner, "cmdRemoveLink")),
      SplitterLine(makeView<QFrame>(owner, "SplitterLine")) {
    FileTool->setObjectName(QStringLiteral("FileTool"));
    ViewTool->setObjectName(QStringLiteral("ViewTool"));
    VCTool->setObjectName(QStringLiteral("VCTool"));
    // Design places and sizes, twips.
    twips::move(VCTool, 7740, 0, 2640, 330);
    // The version-control toolbar, the link buttons and the splitter line all start hidden.
    VCTool->hide();
    twips::move(cmdAddLink, 0, 0, 1215, 330);
    twips::move(cmdRemoveLink, 0, 0, 1215, 330);
    cmdAddLink->hide();
    cmdRemoveLink->hide();
    SplitterLine->setFrameShape(QFrame::VLine);
    twips::move(SplitterLine, 0, 0, 60, 1000);
    SplitterLine->hide();
    // IconList serves the file toolbar and also carries the tree and list images; fill adds keys
    // in order, so the toolbar keys come first.
    fill(IconList, kFileToolKeys);
    fill(IconList, {"root", "closed", "open", "file", "web", "filecheckedout", "fileversion",
                    "hand", "selectcolumns", "view", "error"});
    fill(LargeIconList, {"largefolder", "largefilecheckedout", "largefileversion",
                         "ghostedlargefolder", "ghostedlargefile", "file", "web"});
    fill(ViewToolList, {"selectcolumns", "view"});
    fill(VC, {"checkout", "checkin", "undo", "history", "viewdeleted"});
    buildMenus(menus);
}

// Needs the image lists the constructor filled, because each button's image is looked up by its
// key in the toolbar's image list.
void ControlViews::addToolButtons() {
    using Style = ToolButton::Style;
    FileTool->setImageList(&IconList);
    // The file toolbar, each button with the image of its key.
    struct Button {
        const char* key;
        Style style;
    };
    // Separators Sep1 to Sep6 take no image, and find is the only check button of the file
    // toolbar.
    static constexpr Button kFileTool[] = {
        {"refresh", Style::Default},      {"Sep1", Style::Separator},
        {"newfolder", Style::Default},    {"addurllink", Style::Default},
        {"upload", Style::Default},       {"download", Style::Default},
        {"Sep2", Style::Separator},       {"tessorviewer", Style::Default},
        {"nativeviewer", Style::Default}, {"Sep3", Style::Separator},
        {"find", Style::Check},           {"cut", Style::Default},
        {"paste", Style::Default},        {"delete", Style::Default},
        {"Sep4", Style::Separator},       {"permissions", Style::Default},
        {"properties", Style::Default},   {"Sep5", Style::Separator},
        {"about", Style::Default},        {"Sep6", Style::Separator},
    };
    for (const Button& b : kFileTool) {
        const QString key = QLatin1String(b.key);
        FileTool->addButton(key, b.style, b.style == Style::Separator ? QString() : key);
    }
    FileTool->button(QStringLiteral("Sep4")).setEnabled(false);
    // The view toolbar, right of the file toolbar.
    ViewTool->setImageList(&ViewToolList);
    ViewTool->addButton(QStringLiteral("selectcolumns"), Style::Check,
                        QStringLiteral("selectcolumns"));
    ViewTool->addButton(QStringLiteral("view"), Style::Check, QStringLiteral("view"));
    // The bar is wider than its buttons by the room the version-control toolbar overlaps, so
    // that toolbar's buttons start right after Change View.
    ViewTool->setExtraWidthTwips(kViewToolRoomTwips);
    // The view toolbar's left edge is the file toolbar's left plus its width: a file toolbar at 0
    // twips and 4000 twips wide puts it at 4000.
    twips::setLeft(ViewTool, twips::left(FileTool) + FileTool->widthTwips());
}
