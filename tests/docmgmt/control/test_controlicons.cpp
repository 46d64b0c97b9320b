// The control's images: every key gives a picture from the desktop theme, or the drawn one when
// no theme is installed (the second run of this test empties the theme search path); file
// pictures follow the file's type. The image lists are the views' own; the lists show them as
// start-up sets them up.
#include "controlfixture.h"
#include "docstore_paths.h"
#include "partfixture.h"

#include "docmgmt/control/controlicons.h"
#include "docmgmt/control/ctlviews.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/themeicons.h"
#include "support/qtapp.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace {

bool noTheme() {
    return qEnvironmentVariableIsSet("DOCSTORE_TEST_NO_THEME");
}

// The file list with the image lists and the file types' icons that start-up gives it.
void showImages(ControlViews& views) {
    views.FileList->setImageLists(&views.LargeIconList, &views.IconList);
    showFileTypeIcons(*views.FileList);
}

const char* const kKeys[] = {"root",
                             "closed",
                             "largefolder",
                             "open",
                             "file",
                             "web",
                             "filecheckedout",
                             "largefilecheckedout",
                             "fileversion",
                             "largefileversion",
                             "ghostedlargefolder",
                             "ghostedlargefile",
                             "selectcolumns",
                             "view",
                             "error",
                             "refresh",
                             "newfolder",
                             "addurllink",
                             "upload",
                             "download",
                             "tessorviewer",
                             "nativeviewer",
                             "find",
                             "cut",
                             "paste",
                             "delete",
                             "permissions",
                             "properties",
                             "about",
                             "checkout",
                             "checkin",
                             "undo",
                             "history",
                             "viewdeleted",
                             "hand",
                             "mark"};

TEST(ControlIcons, EveryKeyHasAPicture) {
    qtApp();
    EXPECT_EQ(themeHas({"folder"}), !noTheme());
    for (const char* key : kKeys) {
        EXPECT_FALSE(controlIconName(key).isEmpty()) << key;
        const QPixmap p = controlIcon(key, QSize(32, 32));
        ASSERT_FALSE(p.isNull()) << key;
        const QImage image = p.toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << key;
    }
    EXPECT_EQ(controlIconName("root"), "folder-remote");
    EXPECT_EQ(controlIconName("selectcolumns"), "view-list-details");
    // The emblem changes the file's picture.
    EXPECT_NE(controlIcon("filecheckedout", QSize(32, 32)).toImage(),
              controlIcon("file", QSize(32, 32)).toImage());
    EXPECT_NE(controlIcon("ghostedlargefolder", QSize(32, 32)).toImage(),
              controlIcon("largefolder", QSize(32, 32)).toImage());
}

TEST(ControlIcons, FilesTakeTheirTypesIcon) {
    qtApp();
    if (noTheme()) {
        EXPECT_EQ(fileTypeIconName("site.pdf"), "text-x-generic");
        return;
    }
    const QString pdf = fileTypeIconName("site.pdf");
    EXPECT_TRUE(pdf == "application-pdf" || pdf == "x-office-document") << pdf.toStdString();
    EXPECT_EQ(fileTypeIconName("site", "PDF"), pdf) << "the type when the name has no suffix";
    EXPECT_EQ(fileTypeIconName("plan.zzqq"), "text-x-generic");
    EXPECT_EQ(fileTypeIconName("notes"), "text-x-generic");
}

TEST(ControlIcons, TheControlsImageListsUseThem) {
    qtApp();
    QWidget surface;
    ControlViews views(&surface);
    const QImage folder = views.IconList.image("closed").toImage();
    EXPECT_EQ(folder, controlIcon("closed", views.IconList.imageSize()).toImage());
}

TEST(ControlIcons, FileRowsShowTheirTypesIconWithTheirEmblem) {
    qtApp();
    QWidget surface;
    ControlViews views(&surface);
    showImages(views);
    KeyedList& list = *views.FileList;
    auto fileRow = [](const char* key, const char* name, const char* image, const char* type) {
        ListRowData row{key, name, {}, image, image, {}, {}, {}};
        row.subItems = {{"number", "", "", ""}, {"type", "", type, ""}};
        return row;
    };
    list.addItems({ListRowData{"ID1", "plans", {}, "largefolder", "closed", {}, {}, {}},
                   fileRow("FI1", "site.pdf", "file", "pdf"), fileRow("FI2", "site", "file", "PDF"),
                   fileRow("FI3", "plan.zzqq", "file", "zzqq"),
                   fileRow("FI4", "site.pdf", "filecheckedout", "pdf"),
                   fileRow("FI5", "site.pdf", "fileversion", "pdf"),
                   fileRow("LI6", "http://example.org", "web", "")});
    const QString pdf = fileTypeIconName("site.pdf");
    const struct {
        const char* key;
        QString icon;
    } cases[] = {{"ID1", ""}, // folders and links keep their images
                 {"FI1", pdf},
                 {"FI2", pdf}, // the type when the name has no suffix
                 {"FI3", "text-x-generic"},
                 {"FI4", pdf + "|filecheckedout"},
                 {"FI5", pdf + "|fileversion"},
                 {"LI6", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(list.iconName(list.item(c.key)), c.icon) << c.key;

    // What the view shows: the emblem changes the file's picture; the folder shows its image.
    const QAbstractItemModel* model = list.shownView()->model();
    auto shown = [&](const char* key) {
        const QIcon icon =
            model->index(list.indexOf(list.item(key)), 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(QSize(16, 16)).toImage();
    };
    EXPECT_FALSE(shown("FI1").isNull());
    EXPECT_NE(shown("FI4"), shown("FI1"));
    EXPECT_EQ(shown("ID1"), views.IconList.image("closed").toImage());
    if (!noTheme()) {
        EXPECT_NE(shown("FI1"), shown("FI3")) << "a PDF does not look like an unknown file";
    }
}

// One offscreen screenshot of the details list: every row shows the icon its model gives, the
// folder its image, the files their type's icons, the checked-out file with its emblem. The
// list pane is built with the folder tree and version control.
class DetailsListShot : public PartsTest<ListTreeParts<VCParts>> {
protected:
    DetailsListShot() { showImages(views); }

    // A full load that must report nothing.
    void load(const QString& xml) {
        parts.folderTree.RefreshData(xml);
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
    }
};

TEST_F(DetailsListShot, RowsShowThemeAndFileTypeIcons) {
    lang->SetLanguageStrings(
        R"(<Lang><DM.Name v="Name"/><DM.Revision v="Revision"/><DM.Title v="Title"/>)"
        R"(<DM.Size v="Size"/><DM.Type v="Type"/><DM.File v="File"/></Lang>)");
    surface.resize(700, 300);
    surface.show();
    parts.switchOn();
    load(listable(
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" CurrentGroupID="3">)"
        R"(<folder ID="2" Name="Drawings" ParentID="1" AccessType="4095"/>)" +
            rootFile("10", "site.pdf", R"(Type="pdf" Title="Site plan")") +
            rootFile("11", "notes.zzqq", R"(Type="zzqq" Title="Notes")") +
            rootFile("12", "plan.pdf",
                     R"(Type="pdf" FileStatus="CHECKEDOUT" CheckedOutTo="Bob" Title="Plan")") +
            "</folder>",
        true));
    KeyedList& list = *views.FileList;
    ASSERT_EQ(list.view(), KeyedList::View::Report);
    ASSERT_EQ(list.count(), 4);
    QAbstractItemView* view = list.shownView();
    QCoreApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    shot.save(QStringLiteral(DOCSTORE_BINARY_DIR "/details-list.png"));
    ASSERT_FALSE(shot.isNull());
    // The icon of a row as painted: the square at the left of its first cell.
    auto painted = [&](const char* key) {
        const QRect cell = view->visualRect(view->model()->index(list.indexOf(list.item(key)), 0));
        const int side = std::min(cell.height(), 16);
        return shot
            .copy(QRect(cell.left(), cell.top() + (cell.height() - side) / 2, side + 4, side))
            .convertToFormat(QImage::Format_RGB32);
    };
    auto inkOf = [](const QImage& image) {
        const QRgb ground = image.pixel(0, 0); // the cell's margin
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != ground;
        return ink;
    };
    for (const char* key : {"ID2", "FI10", "FI11", "FI12"})
        EXPECT_GT(inkOf(painted(key)), 20) << key;
    EXPECT_NE(painted("FI12"), painted("FI10")) << "the checked-out emblem";
    if (!noTheme()) {
        EXPECT_NE(painted("FI10"), painted("FI11")) << "a PDF and an unknown type";
    }
}

} // namespace
