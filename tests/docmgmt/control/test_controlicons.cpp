// The control's images: every key gives a picture from the desktop theme, or the drawn one when
// no theme is installed (the second run of this test empties the theme search path); file
// pictures follow the file's type.
#include "docmgmt/control/controlicons.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/themeicons.h"
#include "support/qtapp.h"

#include <QIcon>
#include <gtest/gtest.h>

namespace {

bool noTheme() {
    return qEnvironmentVariableIsSet("DOCSTORE_TEST_NO_THEME");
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
    EXPECT_EQ(controlIconName("selectcolumns"), "view-list-symbolic");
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
    DossaroCtrl ctrl(nullptr, ControlServices{});
    const QImage folder = ctrl.views().IconList.image("closed").toImage();
    EXPECT_EQ(folder, controlIcon("closed", ctrl.views().IconList.imageSize()).toImage());
    ctrl.Terminate();
}

} // namespace
