// The thumbnail view: the cells of a listing, their pictures and fetches, the presses, keys and
// caption edits on cells, and the view and column menus, built as the thumbnail part and the view
// menus with the list pane, the folder tree and the panes' collaborators; the host's AddThumbnail
// and the control's commands on the cells stay on the whole control.
#include "controlfixture.h"
#include "docstore_paths.h"
#include "partfixture.h"

#include "docmgmt/control/cutpaste.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/control/thumbview.h"
#include "docmgmt/control/viewmenus.h"
#include "docmgmt/model/texthelpers.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "support/eventloop.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace test_thumbnails {
namespace {

const char* const kThumbLanguage =
    R"(<Lang><DM.File v="File"/><DM.NetLink v="Web link"/><DM.AccDeny v="Access denied"/>)"
    R"(<DM.NotAcc v="No access to %1"/></Lang>)";

const QString kT1 = QStringLiteral("11111111111111111111111111111111");
const QString kT2 = QStringLiteral("22222222222222222222222222222222");
const QString kT3 = QStringLiteral("33333333333333333333333333333333");

QString file(const QString& id, const QString& name, const QString& extra = QString()) {
    return rootFile(id, name, extra);
}

QString store(const QString& files, bool versionControl = false) {
    return listable(
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" CurrentGroupID="3">)"
        R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
        R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)" +
            files + "</folder>",
        versionControl);
}

// The neighbours the thumbnail part opens, deletes and renames through: the renames a caption
// starts are recorded; the opens and deletions no test here expects fail the test.
class RecordedEdits final : public ViewerStart,
                            public FileOpen,
                            public ItemDelete,
                            public ItemRename {
public:
    struct Rename {
        QString name, key;
        int mode;
        QString oldName;
    };
    void EditLabel(const QString& n, const QString& k, int m, const QString& o) override {
        renames.append({n, k, m, o});
    }
    QList<Rename> renames;

    void openSelectedInViewer() override { ADD_FAILURE() << "an open in the viewer"; }
    void OpenWithNativeViewer() override { ADD_FAILURE() << "an open with the desktop"; }
    void openListFolder(int) override { ADD_FAILURE() << "a list row's folder opened"; }
    void DeleteSelectedItems() override { ADD_FAILURE() << "a deletion"; }
};

// The thumbnail part with the list pane whose listings it follows, the folder tree (whose full
// load lists the top folder) and the panes' collaborators, its cells lying over the list pane;
// its neighbours are recorded. The view menus switch the view over them, starting in the
// details view with both view menus checked there, as the control starts. (Version control,
// made with the list pane, reads cells the test lists, which these tests leave empty.)
struct ThumbParts : ListTreeParts<VCParts> {
    explicit ThumbParts(const ControlServices& services) : ListTreeParts<VCParts>(services) {
        views.menus.item("mnuViewItem(4)").setChecked(true);
        views.menus.item("mnuToolViewItem(4)").setChecked(true);
    }
    ThumbnailViewCells viewCells{
        {.ctx = ctx, .examined = examined, .style = style, .surface = surface, .list = fileList}};
    RecordedEdits edits;
    ThumbnailPart part{{.ctx = ctx,
                        .examined = examined,
                        .focus = focus,
                        .surface = surface,
                        .cells = viewCells,
                        .tree = folderTree,
                        .menus = views.menus,
                        .style = style,
                        .enabling = enabling,
                        .layout = layout,
                        .list = fileList,
                        .viewer = edits,
                        .open = edits,
                        .deletes = edits,
                        .renames = edits}};
    ViewMenus viewMenus{{.ctx = ctx,
                         .examined = examined,
                         .surface = surface,
                         .widgets = {.viewTool = *views.ViewTool,
                                     .fileTool = *views.FileTool,
                                     .menus = views.menus},
                         .style = style,
                         .layout = layout,
                         .list = fileList,
                         .look = fileList,
                         .updates = versionControl,
                         .thumbnails = &part}};
};

// The cells, pictures and widgets of the thumbnail part under test (the control's, or the
// parts'), with a cache folder of the test's own.
template <class Base> class ThumbFixture : public Base {
protected:
    ThumbFixture() {
        QFile ini(this->systemDir.path() + "/DocMgtCache.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(cacheDir.path().toUtf8() + "\n");
        ini.close();
    }

    ThumbnailPart& thumbs() { return *part; }
    ThumbnailGrid::Cell cell(int index) { return thumbs().cell(index); }
    QList<ThumbnailGrid::Cell> cells() {
        QList<ThumbnailGrid::Cell> all;
        for (int i = 1; i <= thumbs().cellCount(); ++i)
            all << thumbs().cell(i);
        return all;
    }
    // The view's pane and caption editor, on the surface under their names.
    QWidget* pane() { return host->findChild<QWidget*>("ThumbBack", Qt::FindDirectChildrenOnly); }
    QLineEdit* captionEditor() {
        const QWidget* shown = pane();
        return shown->findChild<QLineEdit*>("txtThumbName");
    }
    QStringList cellKeys() {
        QStringList keys;
        for (const ThumbnailGrid::Cell& c : cells())
            keys << c.key;
        return keys;
    }
    QString cached(const QString& guid) { return cacheDir.path() + "/" + guid; }
    void writeThumbnail(const QString& guid, QColor colour = Qt::red) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(cached(guid), "JPG"));
    }
    void waitForPictures() {
        ASSERT_TRUE(waitUntil([&] { return thumbs().picturesIdle(); }));
    }

    QTemporaryDir cacheDir;
    QWidget* host = nullptr; // the surface the view lies on
    ThumbnailPart* part = nullptr;
};

class ThumbnailTest : public ThumbFixture<PartsTest<ThumbParts>> {
protected:
    ThumbnailTest() {
        lang->SetLanguageStrings(kThumbLanguage);
        host = &surface;
        part = &parts.part;
        surface.resize(900, 600);
        surface.show();
    }

    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) {
        parts.folderTree.RefreshData(xml);
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        page->clear();
    }
    // The list pane lists a folder again.
    void listFolder(const QString& key) { parts.fileList.LoadListView(key); }
    // The view style switched as the view menus switch it: the listed folder is listed again.
    void switchTo(ListView::State view) {
        parts.style.set(view);
        listFolder(parts.fileList.listTag());
    }
    // A view chosen from the view toolbar's menu.
    void chooseView(int view) {
        views.menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(view)).choose();
    }
    FakeConnector* connector(int i) { return dynamic_cast<FakeConnector*>(made.value(i).get()); }
    // Connectors the tests reach (the fixture's creator keeps none).
    QList<std::shared_ptr<IConnector>> made;
    void recordConnectors() {
        services.newConnector = [this] {
            made << std::make_shared<FakeConnector>();
            return made.back();
        };
    }
};

// The host's AddThumbnail and the control's own commands on the cells (the selection and version
// control read the thumbnail view's cells as the control wires them): the whole control.
class ThumbnailOnControlTest : public ThumbFixture<ControlTest> {
protected:
    ThumbnailOnControlTest() {
        ctrl->setXMLLanguage(kThumbLanguage);
        ctrl->resize(900, 600);
        ctrl->show();
        host = ctrl.get();
        part = &ctrl->thumbnails();
    }
    void switchTo(int view) {
        ctrl->views().menus.item(QStringLiteral("mnuToolViewItem(%1)").arg(view)).choose();
    }
};

TEST_F(ThumbnailTest, ListingBuildsCellsAndFetchesOnlyWhatIsMissing) {
    recordConnectors();
    load(store(file("10", "plan.dwg", "TNGUID=\"" + kT1 + "\"") +
               file("11", "site.pdf", "TNGUID=\"" + kT2 + "\"") +
               file("12", "bad.dwg", R"(TNGUID="../x")") +
               file("13", "cached.dwg", "TNGUID=\"" + kT3 + "\"")));
    writeThumbnail(kT3);
    switchTo(ListView::Thumbnails);

    EXPECT_EQ(cellKeys(), QStringList({"ID2", "ID3", "FI10", "FI11", "FI12", "FI13"}));
    EXPECT_EQ(views.FileList->count(), 0) << "the cells alone show the folder";
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_EQ(cell(3).picture, ThumbnailGrid::Picture::FileIcon);
    EXPECT_EQ(cell(6).picture, ThumbnailGrid::Picture::Thumbnail);
    EXPECT_EQ(cell(6).frameTag, cached(kT3));

    ASSERT_EQ(made.size(), 1);
    FakeConnector* c = connector(0);
    EXPECT_EQ(c->names(),
              QStringList({"ChunkSize", "IsUsingSSL", "SavedGUIDs", "Files", "ServerPath",
                           "ProxyUser", "ProxyPassword", "StartDownload"}));
    EXPECT_EQ(c->last("ChunkSize").toInt(), 10000);
    EXPECT_EQ(c->last("SavedGUIDs").toStringList(), QStringList({kT1, kT2}));
    EXPECT_EQ(c->last("Files").toStringList(), QStringList({cached(kT1), cached(kT2)}));
    EXPECT_TRUE(c->last("StartDownload").toBool());

    // T1 arrives: its cell gets the picture in place; T2 is still on its way.
    writeThumbnail(kT1, Qt::blue);
    emit c->FileDownloaded(cached(kT1), kT1);
    EXPECT_EQ(cell(3).picture, ThumbnailGrid::Picture::Thumbnail);
    EXPECT_EQ(cell(3).frameTag, cached(kT1));
    EXPECT_EQ(cell(4).picture, ThumbnailGrid::Picture::FileIcon);
    waitForPictures();
    ASSERT_FALSE(thumbs().picture(cached(kT1)).isNull());
    EXPECT_EQ(QColor(thumbs().picture(cached(kT1)).pixel(5, 5)).blue() > 200, true);

    // A new listing while T2 is in flight queues nothing.
    listFolder("ID1");
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(cell(3).picture, ThumbnailGrid::Picture::Thumbnail) << "now cached";
    // T2 fails: the cell keeps its icon and the next listing asks again.
    emit c->Error(53, "File not found", QString());
    listFolder("ID1");
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(connector(1)->last("SavedGUIDs").toStringList(), QStringList({kT2}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ThumbnailTest, ALargeFolderFindsItsCachedThumbnailsFromOneReadingOfTheCache) {
    recordConnectors();
    QString files;
    QStringList guids;
    for (int n = 1; n <= 300; ++n) {
        guids << QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'));
        files += file(QString::number(100 + n), QStringLiteral("f%1.dwg").arg(n),
                      "TNGUID=\"" + guids.back() + "\"");
    }
    load(store(files));
    writeThumbnail(guids[0]);
    writeThumbnail(guids[299]);
    switchTo(ListView::Thumbnails);
    ASSERT_EQ(thumbs().cellCount(), 302);
    EXPECT_EQ(cell(3).picture, ThumbnailGrid::Picture::Thumbnail);
    EXPECT_EQ(cell(3).frameTag, cached(guids[0]));
    EXPECT_EQ(cell(4).picture, ThumbnailGrid::Picture::FileIcon);
    EXPECT_EQ(cell(302).picture, ThumbnailGrid::Picture::Thumbnail);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(connector(0)->last("SavedGUIDs").toStringList(), guids.mid(1, 298));
}

TEST_F(ThumbnailTest, AnUnreadableThumbnailKeepsTheIconAndIsReportedOnce) {
    load(store(file("10", "plan.dwg", "TNGUID=\"" + kT1 + "\"")));
    QFile bad(cached(kT1));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    switchTo(ListView::Thumbnails);
    waitForPictures();
    (void)waitUntil([] { return false; }, 50);
    EXPECT_EQ(cell(3).picture, ThumbnailGrid::Picture::FileIcon);
    listFolder("ID1");
    waitForPictures();
    (void)waitUntil([] { return false; }, 50);
    const QStringList errors = page->errorDescriptions();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(" Private Sub LoadThumbNail ")) << errors[0].toStdString();
}

TEST_F(ThumbnailTest, TheLoaderGivesEachPathToEveryCellOnceAndDropsAStaleStart) {
    writeThumbnail(kT1, Qt::red);
    writeThumbnail(kT2, Qt::green);
    writeThumbnail(kT3, Qt::blue);
    ThumbnailImages images;
    QList<std::tuple<int, QString, bool>> got;
    QObject::connect(&images, &ThumbnailImages::loaded,
                     [&](int index, const QString& path, bool ok) {
                         got.append({index, path, ok});
                     });
    const QSize size(97, 89);
    // Decoded but not yet applied (that waits for the event loop) when the next start comes.
    images.start({{1, cached(kT1)}, {2, cached(kT2)}}, size);
    images.waitForDone();
    images.start({{5, cached(kT3)}, {6, cached(kT1)}, {7, cached(kT3)}, {8, cached("missing")}},
                 size);
    ASSERT_TRUE(waitUntil([&] { return images.idle(); }));
    EXPECT_EQ(images.image(cached(kT2)), nullptr) << "the stale start's picture was applied";
    ASSERT_NE(images.image(cached(kT3)), nullptr);
    EXPECT_EQ(images.image(cached(kT3))->size(), size);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QList<std::tuple<int, QString, bool>>{{5, cached(kT3), true},
                                                          {6, cached(kT1), true},
                                                          {7, cached(kT3), true},
                                                          {8, cached("missing"), false}}));
}

TEST_F(ThumbnailTest, APictureDroppedFromTheCacheComesBackWhenItsCellIsPainted) {
    load(store(file("10", "a.dwg", "TNGUID=\"" + kT1 + "\"") +
               file("11", "b.dwg", "TNGUID=\"" + kT2 + "\"") +
               file("12", "c.dwg", "TNGUID=\"" + kT3 + "\"")));
    writeThumbnail(kT1);
    writeThumbnail(kT2);
    writeThumbnail(kT3);
    thumbs().setPictureCacheLimit(70); // two scaled pictures
    switchTo(ListView::Thumbnails);
    waitForPictures();
    QStringList dropped;
    for (const QString& guid : {kT1, kT2, kT3})
        if (thumbs().picture(cached(guid)).isNull())
            dropped << cached(guid);
    ASSERT_EQ(dropped.size(), 1);
    // Out of the cache, the picture is still there to show (what the page-host reports).
    EXPECT_TRUE(thumbs().pictureRead(dropped[0]));
    EXPECT_FALSE(thumbs().pictureRead(cached("missing")));
    pane()->repaint();
    EXPECT_TRUE(waitUntil([&] { return !thumbs().picture(dropped[0]).isNull(); }));
    EXPECT_EQ(cell(thumbs().cellIndex("FI10")).picture, ThumbnailGrid::Picture::Thumbnail);
}

TEST_F(ThumbnailOnControlTest, AddThumbnailRecordsTheGuidByName) {
    load(store(file("10", "plan.dwg") + file("11", "Plan.DWG") + file("12", "other.dwg")));
    const XmlDocument& doc = ctrl->folderDocument();
    auto tnguid = [&](const QString& key) {
        return ctrl->folders().GetXMlNode(key).attribute("TNGUID");
    };
    Q_UNUSED(doc);
    // Details: names compared in upper case; both match, the second's id returned. The writes
    // go through the folder document, which counts them.
    const quint64 revision = ctrl->folders().revision();
    EXPECT_EQ(ctrl->AddThumbnail("PLAN.dwg", "GT"), 11);
    EXPECT_EQ(ctrl->folders().revision(), revision + 2);
    EXPECT_EQ(tnguid("FI10"), "GT");
    EXPECT_EQ(tnguid("FI11"), "GT");
    EXPECT_EQ(ctrl->views().FileList->item("FI10").subItemTag("guid"), "GT");
    EXPECT_EQ(ctrl->AddThumbnail("none.dwg", "GX"), 0);
    // A folder of that name reports the error and returns what it had.
    EXPECT_EQ(ctrl->AddThumbnail("A", "GF"), 0);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    page->clear();

    // Thumbnails: exact names.
    switchTo(ListView::Thumbnails);
    EXPECT_EQ(ctrl->AddThumbnail("plan.dwg", "GU"), 10);
    EXPECT_EQ(tnguid("FI10"), "GU");
    EXPECT_EQ(tnguid("FI11"), "GT");
    EXPECT_EQ(ctrl->AddThumbnail("PLAN.dwg", "GV"), 0);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    // The upload wizard reaches the same through the upload, its host.
    IUploadHost& host = ctrl->uploads();
    EXPECT_EQ(host.addThumbnail("other.dwg", "GW"), 12);
    EXPECT_EQ(tnguid("FI12"), "GW");
}

TEST_F(ThumbnailTest, ViewSwitchChecksBothMenusAndReloads) {
    load(store(file("10", "plan.dwg")));
    ControlViews& v = views;
    parts.enabling.SetUIState("Folder", "ID1");
    auto checkedIndex = [&](const char* menu) {
        int found = 0;
        for (int i = 1; i <= 5; ++i)
            if (v.menus.item(QStringLiteral("%1(%2)").arg(menu).arg(i)).checked())
                found = found ? -1 : i;
        return found;
    };
    for (int index : {1, 2, 3, 5, 4}) {
        v.ViewTool->button("view").setValue(true);
        const bool fromTool = index % 2;
        v.menus
            .item(QStringLiteral("%1(%2)")
                      .arg(fromTool ? "mnuToolViewItem" : "mnuViewItem")
                      .arg(index))
            .choose();
        EXPECT_EQ(checkedIndex("mnuViewItem"), index);
        EXPECT_EQ(checkedIndex("mnuToolViewItem"), index);
        EXPECT_EQ(int(parts.style.current()), index);
        EXPECT_EQ(v.FileTool->button("find").enabled(), index == 4) << index;
        EXPECT_FALSE(v.ViewTool->button("view").value());
        EXPECT_EQ(thumbs().active(), index == 5);
        EXPECT_EQ(v.FileList->count(), index == 5 ? 0 : 3) << index;
    }
    // Leaving the thumbnails hides the pane and the list shows rows again.
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(thumbs().cellCount(), 0);
    EXPECT_EQ(v.FileList->view(), KeyedList::View::Report);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ThumbnailTest, ThumbnailsWithoutTheRightsChangeNothing) {
    load(store(file("10", "plan.dwg")));
    ControlViews& v = views;
    parts.enabling.SetUIState("Folder", "ID3"); // no rights there
    v.ViewTool->button("view").setValue(true);
    chooseView(ListView::Thumbnails);
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Access denied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 16);
    EXPECT_EQ(parts.style.current(), ListView::Report);
    EXPECT_TRUE(v.menus.item("mnuToolViewItem(4)").checked());
    EXPECT_FALSE(v.menus.item("mnuToolViewItem(5)").checked());
    EXPECT_FALSE(v.ViewTool->button("view").value());
    EXPECT_FALSE(thumbs().active());
}

TEST_F(ThumbnailTest, ColumnItemsFlipTheirColumns) {
    load(store(file("10", "plan.dwg")));
    ControlViews& v = views;
    v.FileList->addColumn("Revision", "Revision", 1000);
    if (!v.FileList->columnKeys().contains("Name"))
        v.FileList->addColumn("Name", "Name", 2500);
    struct Case {
        const char* item;
        const char* column;
        int shown;
    } cases[] = {{"mnuFileRevision", "Revision", 2500}, {"mnuColName", "Name", 2500}};
    for (const Case& c : cases) {
        MenuItem& item = v.menus.item(c.item);
        item.setVisible(true);
        ASSERT_TRUE(item.checked());
        v.ViewTool->button("selectcolumns").setValue(true);
        item.choose();
        EXPECT_EQ(v.FileList->columnWidth(c.column), 0) << c.item;
        EXPECT_FALSE(v.ViewTool->button("selectcolumns").value());
        item.choose();
        EXPECT_EQ(v.FileList->columnWidth(c.column), c.shown) << c.item;
        EXPECT_TRUE(item.checked());
    }
}

TEST_F(ThumbnailTest, DropDownsOpenBelowTheirButtons) {
    load(store(file("10", "plan.dwg")));
    ControlViews& v = views;
    ToolButton& view = v.ViewTool->button("view");
    ToolButton& columns = v.ViewTool->button("selectcolumns");
    v.ViewTool->clickButton("view");
    ASSERT_EQ(forms.popupMenu.popups.size(), 1);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuToolView");
    EXPECT_EQ(forms.popupMenu.popups[0].x, twips::left(v.ViewTool) + view.left());
    EXPECT_EQ(forms.popupMenu.popups[0].y, twips::top(v.ViewTool) + twips::height(v.ViewTool));
    v.ViewTool->clickButton("selectcolumns");
    ASSERT_EQ(forms.popupMenu.popups.size(), 2);
    EXPECT_EQ(forms.popupMenu.popups[1].menu, "mnuSelectColumns");
    EXPECT_EQ(forms.popupMenu.popups[1].x,
              twips::left(v.FileTool) + twips::width(v.FileTool) + columns.left());
    EXPECT_EQ(forms.popupMenu.popups[1].y, columns.top() + columns.height());

    // Outside details the column menu does not drop down; the button stays pressed until the
    // pointer moves over a toolbar.
    columns.setValue(false);
    chooseView(ListView::List);
    v.ViewTool->clickButton("selectcolumns");
    EXPECT_EQ(forms.popupMenu.popups.size(), 2);
    EXPECT_TRUE(columns.value());
    emit v.FileTool->MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(columns.value());
}

TEST_F(ThumbnailTest, CellPressesSelectAndPopUpTheirMenus) {
    load(store(file("10", "plan.dwg") + file("11", "site.dwg")));
    switchTo(ListView::Thumbnails);
    ThumbnailPart& part = thumbs();
    part.cellMouseDown(3, 1, 0);
    EXPECT_EQ(thumbs().currentIndex(), 3);
    EXPECT_TRUE(cell(3).selected);
    EXPECT_EQ(part.currentCellKey(), "FI10");
    part.cellMouseDown(4, 1, 2);
    EXPECT_TRUE(cell(3).selected && cell(4).selected);

    part.cellMouseDown(4, 2, 0);
    part.cellMouseDown(1, 2, 0);
    ASSERT_EQ(forms.popupMenu.popups.size(), 2);
    EXPECT_EQ(forms.popupMenu.popups[0].menu, "mnuRootFile");
    EXPECT_EQ(forms.popupMenu.popups[1].menu, "mnuRootTree");
    EXPECT_EQ(views.FileTree->currentItem(), views.FileTree->node("ID2"));

    // Ctrl+A selects every cell, folders too; a release on the pane deselects them.
    part.cellKeyDown(1, 65, 2);
    for (const ThumbnailGrid::Cell& c : cells())
        EXPECT_TRUE(c.selected) << c.key.toStdString();
    part.paneMouseUp(1);
    for (const ThumbnailGrid::Cell& c : cells())
        EXPECT_FALSE(c.selected);
    part.paneMouseUp(2);
    EXPECT_EQ(forms.popupMenu.popups.last().menu, "mnuRootList");

    // A current cell past the cells after a reload is none.
    part.cellMouseDown(4, 1, 0);
    ctx.folders.GetXMlNode("FI11").setAttribute("ParentID", "2");
    listFolder("ID1");
    EXPECT_EQ(thumbs().cellCount(), 3);
    EXPECT_EQ(part.currentCellKey(), "");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ThumbnailTest, FolderCellDoubleClickAndEnterOpenOrRefuse) {
    // Enter on a folder cell does what its double click does (no open in the viewer).
    const std::function<void(ThumbnailPart&, int)> gestures[] = {
        [](ThumbnailPart& p, int cell) { p.cellDblClick(cell); },
        [](ThumbnailPart& p, int cell) {
            p.cellMouseDown(cell, 1, 0);
            p.cellKeyDown(cell, 13, 0);
        }};
    for (const auto& gesture : gestures) {
        forms.msgBox.calls.clear();
        load(store(file("10", "plan.dwg")));
        switchTo(ListView::Thumbnails);
        ThumbnailPart& part = thumbs();
        gesture(part, 2); // B: no list right
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].text, "No access to B\r\n\r\nAccess denied");
        EXPECT_EQ(forms.msgBox.calls[0].title,
                  views.FileTree->fullPath(views.FileTree->node("ID3")));
        EXPECT_EQ(views.FileList->tag(), "ID1");
        gesture(part, 1); // A
        EXPECT_EQ(views.FileList->tag(), "ID2");
        EXPECT_EQ(KeyedTree::imageKey(views.FileTree->node("ID2")), "open");
        EXPECT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_TRUE(page->errorDescriptions().isEmpty());
    }
}

TEST_F(ThumbnailTest, CaptionEditRenamesWithTheWholeName) {
    load(store(file("10", "plan.dwg") + file("11", "a-very-long-drawing-name.dwg")));
    switchTo(ListView::Thumbnails);
    const QList<RecordedEdits::Rename>& renames = parts.edits.renames;
    ThumbnailPart& part = thumbs();
    QLineEdit* edit = captionEditor();

    // Unchanged: the fitted name again, no request.
    part.captionMouseDown(3, 1, 0);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "plan.dwg");
    EXPECT_EQ(edit->selectedText(), "plan.dwg");
    EXPECT_FALSE(edit->isReadOnly());
    part.captionLostFocus(3);
    EXPECT_TRUE(renames.isEmpty());
    EXPECT_EQ(thumbs().captionText(3), "        plan.dwg");

    // Changed to a long name: the request carries it whole, the caption shows it fitted.
    part.captionMouseDown(4, 1, 0);
    edit->setText("  another-very-long-name.dwg ");
    part.captionLostFocus(4);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames[0].name, "another-very-long-name.dwg");
    EXPECT_EQ(renames[0].key, "FI11");
    EXPECT_EQ(renames[0].mode, 1);
    EXPECT_EQ(renames[0].oldName, "");
    EXPECT_EQ(cell(4).fullName, "another-very-long-name.dwg");
    EXPECT_EQ(thumbs().captionText(4), "another-very-...");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// The control's own commands reach the cells: cut marks them, a caption edit renames through
// the rename command (action 2 with the whole name) and the rights command reads the current cell.
TEST_F(ThumbnailOnControlTest, TheControlsCommandsActOnTheCells) {
    load(store(file("10", "plan.dwg") + file("11", "site.dwg")));
    switchTo(ListView::Thumbnails);
    ThumbnailPart& part = ctrl->thumbnails();
    part.cellMouseDown(3, 1, 0);
    ASSERT_EQ(ctrl->thumbnailCells().currentCellIndex(), 3);
    const QList<ThumbnailCell> cells = ctrl->thumbnailCells().cells();
    ASSERT_EQ(cells.size(), thumbs().cellCount());
    EXPECT_EQ(cells[2].key, "FI10");
    EXPECT_TRUE(cells[2].selected);

    ctrl->cutPasteCommands().CutSelectedItems();
    EXPECT_TRUE(cell(3).cut);
    EXPECT_FALSE(cell(4).cut);
    EXPECT_TRUE(ctrl->thumbnailCells().cells()[2].cutMarked);

    page->clear();
    part.captionMouseDown(4, 1, 0);
    ASSERT_TRUE(captionEditor()->isVisible());
    captionEditor()->setText("renamed.dwg");
    part.captionLostFocus(4);
    ASSERT_EQ(page->count(2), 1);
    EXPECT_TRUE(page->requests.last().data.contains("renamed.dwg"))
        << page->requests.last().data.toStdString();
    EXPECT_EQ(cell(4).fullName, "renamed.dwg");

    ctrl->thumbnailCells().setCellCaption(4, "short", "a whole name");
    EXPECT_EQ(cell(4).caption, "short");
    EXPECT_EQ(cell(4).fullName, "a whole name");
    ctrl->thumbnailCells().setCellCaption(99, "x", "x"); // past the cells: nothing
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// Version control's update for a cell reads the view's own current cell through the cells the
// commands reach: a cell checked out to another user cannot be checked out, a free one can.
TEST_F(ThumbnailOnControlTest, VersionControlReadsTheCurrentCell) {
    ctrl->setVCState("Yes");
    load(store(file("10", "out.dwg", R"(CheckedOutTo="Bob" CheckedOutToUserID="9")") +
                   file("11", "free.dwg", R"(CheckedOutTo="")"),
               true));
    switchTo(ListView::Thumbnails);
    MenuItem& checkOut = ctrl->views().menus.item("mnuVCCheckOut");
    for (const auto& [cell, enabled] : {std::pair{3, false}, {4, true}}) {
        SCOPED_TRACE(cell);
        thumbs().cellMouseDown(cell, 1, 0);
        ASSERT_EQ(ctrl->thumbnailCells().currentCellIndex(), cell);
        checkOut.setEnabled(!enabled);
        ctrl->versionControl().SetVCUI(4, QString());
        EXPECT_EQ(checkOut.enabled(), enabled);
    }
    switchTo(ListView::Report);
    EXPECT_EQ(ctrl->thumbnailCells().currentCellIndex(), 0);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(ThumbnailTest, CaptionStaysReadOnlyWithoutTheDeleteRight) {
    load(store(file("10", "plan.dwg", R"(AccessType="1")")));
    switchTo(ListView::Thumbnails);
    thumbs().captionMouseDown(3, 1, 0);
    EXPECT_TRUE(cell(3).selected);
    EXPECT_FALSE(captionEditor()->isVisible());
    EXPECT_FALSE(thumbs().captionEditable(3));
}

TEST_F(ThumbnailTest, PaintsPicturesIconsFramesMarksAndTheCutLook) {
    parts.switchOn();
    load(store(file("10", "red.dwg", "TNGUID=\"" + kT1 + "\"") +
                   file("11", "cut.dwg", "TNGUID=\"" + kT2 + "\"") +
                   file("12", "out.pdf", R"(FileStatus="CHECKEDOUT" CheckedOutTo="Bob")"),
               true));
    writeThumbnail(kT1);
    writeThumbnail(kT2);
    switchTo(ListView::Thumbnails);
    waitForPictures();
    ASSERT_EQ(cellKeys(), QStringList({"ID2", "ID3", "FI10", "FI11", "FI12"}));
    thumbs().cellMouseDown(3, 1, 0);
    parts.viewCells.setCutMarked(3, true); // cell 4
    EXPECT_TRUE(cell(5).mark);
    const QImage shot = pane()->grab().toImage();
    shot.save(QStringLiteral(DOCSTORE_BINARY_DIR "/thumbnail-view.png"));
    auto px = [&](QPoint twips) { return QColor(shot.pixel(twips.x() / 15, twips.y() / 15)); };
    const QColor red = px(thumbs().pictureRect(3).center());
    EXPECT_TRUE(red.red() > 200 && red.green() < 60 && red.blue() < 60) << red.name().toStdString();
    const QColor inverted = px(thumbs().pictureRect(4).center());
    EXPECT_TRUE(inverted.red() < 60 && inverted.green() > 200 && inverted.blue() > 200)
        << inverted.name().toStdString();
    const QColor highlight = pane()->palette().color(QPalette::Highlight);
    const QRect frame = thumbs().frameRect(3);
    EXPECT_EQ(px(QPoint(frame.left() + 15, frame.center().y())), highlight);
    EXPECT_EQ(px(thumbs().captionRect(3).topLeft() + QPoint(8, 8)), highlight);
    EXPECT_EQ(px(thumbs().captionRect(4).topLeft() + QPoint(8, 8)), QColor(Qt::white));
    // The icon cells and the mark are painted, not left blank.
    for (const QRect& r :
         {thumbs().pictureRect(1), thumbs().pictureRect(5), thumbs().markRect(5)}) {
        int painted = 0;
        for (int y = r.top(); y < r.bottom(); y += 15)
            for (int x = r.left(); x < r.right(); x += 15)
                painted += px(QPoint(x, y)) != QColor(Qt::white);
        EXPECT_GT(painted, 10) << r.x() << "," << r.y();
    }
}

// A caption shows whole in its box: descenders and underscores are not cut at the bottom, nor
// the extension at the right, whatever the pane's font.
TEST(ThumbnailCaptions, TheFontFitsTheWholeCaptionInItsBox) {
    qtApp();
    const QSize box(twipsToPixels(1455) - 2, twipsToPixels(195));
    for (const int points : {8, 9, 11, 14}) {
        QFont base = QApplication::font();
        base.setPointSize(points);
        for (const char* name :
             {"IMG_4704.png", "Ground floor general arrangement.pdf", "gjpqy_WWW.jpeg", "A"}) {
            const QString caption = fitText(QString::fromLatin1(name), 16);
            const QFont font = captionFont(base, caption, box);
            const QFontMetricsF m(font);
            EXPECT_LE(m.ascent() + m.descent(), box.height()) << name << " at " << points;
            EXPECT_LE(m.horizontalAdvance(caption), box.width()) << name << " at " << points;
            EXPECT_GE(font.pixelSize(), 6);
        }
    }
    // Room enough: the pane's own size.
    QFont small = QApplication::font();
    small.setPixelSize(9);
    EXPECT_EQ(captionFont(small, "A", QSize(200, 40)).pixelSize(), 9);
}

} // namespace
} // namespace test_thumbnails
