// One offscreen screenshot per rights window, in the state whose look is the behaviour. Each is
// saved under the build tree (screenshots/) for a look by eye, and checked for what a broken
// window would lack: its size, content beyond a blank fill, and the icons of its rows.
#include "docmgmt/dialogs/frmpermissions.h"
#include "docmgmt/dialogs/frmvcdeletedfiles.h"
#include "docmgmt/dialogs/frmvchistory.h"
#include "docstore_paths.h"

#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "support/fakeforms.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace test_rightswindows_look {
namespace {

// Language strings the three windows read through cls_Language. Each element name is a key and its
// v attribute is the text, so captions and column headers in the screenshots show the v values.
const char* kLanguage = R"L(<Lang>
<DM.Name v="Name"/><DM.AddEllipses v="Add..."/><DM.Remove v="Remove"/><DM.Perms v="Permissions"/>
<DM.Ok v="OK"/><DM.Cancel v="Cancel"/><DM.Apply v="Apply"/><DM.AllUsr v="All users"/>
<DM.Owner v="(owner)"/><DM.PermsRead v="Read permissions"/><DM.PermsList v="List contents"/>
<DM.Download v="Download"/><DM.PermsOpen v="Open"/><DM.PermsRedline v="Redline"/>
<DM.Upload v="Upload"/><DM.Delete v="Delete"/><DM.VC.Purge v="Purge"/>
<DM.PermNewFolder v="Create folder"/><DM.VC.CheckIn v="Check in"/><DM.VC.CheckOut v="Check out"/>
<DM.VC.PermHistory v="History"/><DM.PermsChg v="Change permissions"/>
<DM.FolderPermsPrevail v="Folder permissions prevail"/><DM.SelUG v="Select users and groups"/>
<DM.Add v="Add"/><DM.VC.History v="History"/><DM.FileName v="File name"/>
<DM.VC.Version v="Version"/><Server.HTMLUser v="User"/><DM.UploadDate v="Uploaded"/>
<DM.Number v="Number"/><DM.VC.Revision v="Revision"/><DM.VC.RevisionDate v="Revision date"/>
<DM.VC.Comment v="Comment"/><DM.VC.FileOK v="Version file present"/>
<DM.VC.FileError v="Version file missing"/><DM.VC.ViewDeleted v="Deleted files"/>
<DM.VC.Recover v="Recover"/></Lang>)L";

QString screenshotDir() {
    // mkpath also makes any missing parent folders, and does nothing when the folder already
    // exists. Each call does this, so the first shot of a run needs no setup.
    const QString dir = QStringLiteral(DOCSTORE_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// The window's picture, saved; fails the test when it is blank.
QImage shoot(QWidget* window, const char* name) {
    // The window is shown and its pending events are run before grab(), so its layout and painting
    // are finished in the picture.
    window->show();
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    image.save(screenshotDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    // Samples every third pixel in each direction. The window counts as blank unless more than 8
    // distinct colours turn up, so a plain fill with a frame fails.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << name << " looks blank";
    return image;
}

// Whether the row's icon cell shows more than the background behind it.
bool iconDrawn(KeyedList* list, int row, const QImage& shot, QWidget* window) {
    // Measures the view the list actually shows. visualRect gives the cell of column 0 only, in
    // viewport coordinates.
    QAbstractItemView* view = list->shownView();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // The picture is of the whole window, so the cell's corner is mapped from the viewport into
    // window coordinates before sampling.
    const QPoint origin = view->viewport()->mapTo(window, cell.topLeft());
    QSet<QRgb> colours;
    // Reads a strip 16 pixels wide (x 2 to 17) at the cell's left edge, skipping 2 pixels at top
    // and bottom. A cell 4 pixels high or less gives no samples and returns false.
    for (int y = 2; y < cell.height() - 2; ++y)
        for (int x = 2; x < 18; ++x)
            colours.insert(shot.pixel(origin.x() + x, origin.y() + y));
    return colours.size() > 3;
}

// Each test builds its window from the same scripted forms, window host and language object.
class LookTest : public ::testing::Test {
protected:
    // Runs before each test body, so lang already holds the strings when a form is given it.
    void SetUp() override {
        qtApp();
        lang->SetLanguageStrings(QString::fromUtf8(kLanguage));
    }
    FakeForms forms;
    // Supplies item documents by key (host.items) and serves as Parent for the history and
    // deleted-files forms.
    FakeVCWindowHost host;
    // One language object shared by every form a test opens; SetUp fills it.
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
};

TEST_F(LookTest, PermissionsDialogWithAPendingEdit) {
    auto dlg = std::make_shared<frmPermissions>();
    // These fields are all set before Show(true), so the window is built with the version-control
    // and change-permission options on.
    dlg->VCState = true;
    dlg->AllowChangePermission = true;
    dlg->LanguageObject = lang;
    dlg->XMLUserList = QStringLiteral(R"(<UserList><User UserID="9" UserName="Cy" UsersGroup="3"/>)"
                                      R"(<Group GroupID="3" GroupName="Guests"/></UserList>)");
    dlg->CurrentUserID = 7;
    // The folder lists one "all" group, one named group and two users. Ann (ID 7) is both owner
    // and CurrentUserID.
    dlg->SetItemPermissions(QStringLiteral(
        R"(<folder ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
        R"(<Group GroupID="all" AccessType="3"/><Group GroupID="2" Name="Staff" AccessType="15"/>)"
        R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
        R"(<User UserID="8" Name="Bob" AccessType="7" UsersGroup="2"/></folder>)"));
    dlg->Caption = QStringLiteral("Permissions: Plans");
    dlg->Show(true);
    // The click handler is called directly rather than through a real click, so the selection it
    // responds to is set first.
    dlg->lvUsers()->setSelectedItem(dlg->lvUsers()->item("user8"));
    dlg->lvUsers_ItemClick();
    // Toggling one permission box leaves an unsaved edit. The title check below expects " *"
    // appended to the caption.
    dlg->lvPermissions()->toggleCheck(dlg->lvPermissions()->item("16C"));
    EXPECT_EQ(dlg->formWindow()->windowTitle(), "Permissions: Plans *");
    const QImage shot = shoot(dlg->formWindow(), "frmPermissions");
    // Passes only when the shot is 492 pixels wide (7380 / 15).
    EXPECT_EQ(shot.width() * 15, 7380);
    // Checks the first and the fourth rows of the users list for a drawn icon.
    EXPECT_TRUE(iconDrawn(dlg->lvUsers(), 0, shot, dlg->formWindow()));
    EXPECT_TRUE(iconDrawn(dlg->lvUsers(), 3, shot, dlg->formWindow()));

    // The picker with its candidates and two picks.
    forms.dialogs.onModal = [&](QWidget*) {
        // Runs inside dlg->cmdAdd_Click below, when the picker is opened modally, so
        // userListForm() already exists here.
        frmUserList* picker = dlg->userListForm();
        KeyedList* list = picker->lvUsersAndGroups();
        list->setSelectedItem(list->item("group3"));
        list->setSelectedItem(list->item("user9"), 2);
        // Moves the picks into lvSelections, so the picker shot shows both lists filled.
        picker->cmdAdd_Click();
        const QImage pickerShot = shoot(picker->formWindow(), "frmUserList");
        EXPECT_TRUE(iconDrawn(list, 1, pickerShot, picker->formWindow()));
        EXPECT_TRUE(iconDrawn(picker->lvSelections(), 1, pickerShot, picker->formWindow()));
        // The picker is cancelled and 0 is returned as the modal result, so the test ends with the
        // picker closed.
        picker->cmdCancel_Click();
        return 0;
    };
    // Must come after the onModal assignment, since the lambda runs within this call. It captures
    // dlg by reference.
    dlg->cmdAdd_Click();
    dlg->Unload();
}

TEST_F(LookTest, HistoryWithFourVersionsOneWithoutItsFile) {
    // Keyed "FI17", the same as ItemKey below. The form gets its item through host, which is set
    // as Parent.
    host.items.insert("FI17", QStringLiteral(R"(<file ID="17" ParentID="5" AccessType="4095"/>)"));
    auto form = std::make_shared<frmVCHistory>();
    form->LanguageObject = lang;
    form->Parent = &host;
    form->ItemKey = QStringLiteral("FI17");
    // A fixed locale keeps the rendered values independent of the machine running the test.
    form->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    form->Show(false);
    QString items;
    // Indexed by 4 - v: v=4 takes "G4", v=3 "G3", v=2 "", v=1 "G1". Rows are built from 4 down to
    // 1, so row 2 is version 2, the one without a GUID.
    const char* guids[] = {"G4", "G3", "", "G1"};
    // Each .arg fills the lowest remaining marker: %1 the GUID, every %2 with v, and %3 with 'A' +
    // v - 1. For v=2 that gives VersionNumber 2, RevisionNumber B and Comment "Issue 2".
    for (int v = 4; v >= 1; --v)
        items += QStringLiteral(R"(<Item GUID="%1" VersionNumber="%2" UserName="ann" )"
                                R"(UploadDate="2024-03-0%2 14:30:00" Number="P-1" )"
                                R"(RevisionNumber="%3" RevisionDate="" Comment="Issue %2" )"
                                R"(TNGUID="" FileSize="1536" IsLinked="0"/>)")
                     .arg(QLatin1String(guids[4 - v]))
                     .arg(v)
                     .arg(QChar('A' + v - 1));
    form->DisplayItems(
        QStringLiteral(R"(<VersionHistory FileName="plan.dwg" ID="17">%1</VersionHistory>)")
            .arg(items));
    // A fixed size makes the picture the same on each run.
    form->formWindow()->resize(900, 220);
    const QImage shot = shoot(form->formWindow(), "frmVCHistory");
    EXPECT_TRUE(iconDrawn(form->lstHistoryItems(), 0, shot, form->formWindow()));
    // Row 2, the version with an empty GUID, must show no icon, while row 0 must show one.
    EXPECT_FALSE(iconDrawn(form->lstHistoryItems(), 2, shot, form->formWindow()));
    form->Unload();
}

TEST_F(LookTest, DeletedFilesWithTwoRows) {
    // Keyed "ID5" to match ItemKey, the folder whose deleted files are shown.
    host.items.insert("ID5", QStringLiteral(R"(<folder ID="5" ParentID="1" AccessType="4095"/>)"));
    auto form = std::make_shared<frmVCDeletedFiles>();
    form->LanguageObject = lang;
    form->Parent = &host;
    form->ItemKey = QStringLiteral("ID5");
    form->Show(false);
    // The first file name is XML-escaped and reads as "A&B.dwg" once parsed, so the shot shows how
    // an ampersand in a name is drawn.
    form->DisplayItems(
        QStringLiteral(R"(<DeletedFileList FolderID="5">)"
                       R"(<File FileName="A&amp;B.dwg" ID="31" AccessType="4095"/>)"
                       R"(<File FileName="b.dwg" ID="32" AccessType="7"/></DeletedFileList>)"),
        0);
    const QImage shot = shoot(form->formWindow(), "frmVCDeletedFiles");
    // Passes only when the shot is 250 pixels wide (3750 / 15).
    EXPECT_EQ(shot.width() * 15, 3750);
    form->Unload();
}

} // namespace
} // namespace test_rightswindows_look
