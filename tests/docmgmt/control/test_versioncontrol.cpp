// Version control: the switch, the toolbar and columns it sets up, the enabling of its menu
// items and buttons, and the handlers that start its commands. The part is built with the
// collaborators it works with (the captions, the list pane whose rows it reads, thumbnail cells
// the test lists, and the command enabling and the layout that ask for its updates); the host's
// switch stays on the whole control.
#include "controlfixture.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/model/permrequest.h"
#include "partfixture.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace test_versioncontrol {
namespace {

// The root (ID1) with folder A (ID2, full rights) and B (ID3, no rights), and files: FI10 not
// checked out (mask %2), FI11 checked out to its user, FI12 checked out to another user, the web
// link FI13 and, in A (so the top folder lists cleanly), FI14 without any check-out attribute. %1:
// extra root attributes.
QString store(const QString& rootAttributes = QString(), const QString& freeMask = "4095") {
    return listable(
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                R"(CurrentGroupID="3" %1>)"
                R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
                R"(<file ID="14" Name="old.pdf" ParentID="2" Type="pdf" AccessType="4095"/>)"
                R"(</folder>)"
                R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
                R"(<file ID="10" Name="free.pdf" ParentID="1" Type="pdf" AccessType="%2" )"
                R"(FileStatus="" CheckedOutTo="" UserID="5" CheckedOutToUserID=""/>)"
                R"(<file ID="11" Name="mine.pdf" ParentID="1" Type="pdf" AccessType="4095" )"
                R"(FileStatus="CHECKEDOUT" CheckedOutTo="Me" UserID="5" CheckedOutToUserID="5"/>)"
                R"(<file ID="12" Name="theirs.pdf" ParentID="1" Type="pdf" AccessType="4095" )"
                R"(FileStatus="CHECKEDOUT" CheckedOutTo="Ann" UserID="5" CheckedOutToUserID="9"/>)"
                R"(<file ID="13" Name="site" ParentID="1" Type="URL" AccessType="4095"/>)"
                R"(</folder>)")
            .arg(rootAttributes, freeMask),
        true);
}

const char* const kVCItems[] = {"mnuVCCheckIn", "mnuVCCheckOut", "mnuVCUndo", "mnuVCHistory",
                                "mnuVCViewDeleted"};
const char* const kVCButtons[] = {"checkin", "checkout", "undo", "history", "viewdeleted"};

// The helpers over the views of the version control under test (on).
template <class Base> class VCFixture : public Base {
protected:
    MenuItem& item(const char* name) { return on->menus.item(name); }
    bool menu(const char* name) { return item(name).enabled(); }
    Toolbar& tool() { return *on->VCTool; }
    KeyedList& list() { return *on->FileList; }
    // The list's rows as the listing would give them; the given keys selected.
    void rows(const QStringList& selected) {
        list().clearItems();
        for (const char* key : {"ID2", "ID3", "FI10", "FI11", "FI12", "FI13", "FI14"})
            list().addItem(key, key).setSelected(selected.contains(key));
    }
    // The five version-control items, in the order of kVCItems.
    QList<bool> vcItems() {
        QList<bool> states;
        for (const char* name : kVCItems)
            states << menu(name);
        return states;
    }
    void setVCItems(const QList<bool>& states) {
        for (int i = 0; i < states.size(); ++i)
            item(kVCItems[i]).setEnabled(states[i]);
    }
    static QList<bool> negated(QList<bool> states) {
        for (bool& s : states)
            s = !s;
        return states;
    }
    void expectButtonsFollowMenus() {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(tool().button(kVCButtons[i]).enabled(), menu(kVCItems[i])) << kVCButtons[i];
    }

    ControlViews* on = nullptr;
};

class VersionControlTest : public VCFixture<PartTest> {
protected:
    VersionControlTest() { buildParts(); }
    // The parts; built again for a store loaded anew.
    void buildParts() {
        parts = std::make_unique<VCParts>(services);
        page = parts->page.get();
        on = &parts->views;
    }
    // Version control switched on as the host's VCState "Yes" does.
    void switchOn() { parts->switchOn(); }
    // A full load as these parts see it (the session, the display mode, the document, the
    // permission object made, the root examined) that must report nothing; the page's record
    // starts afresh after it.
    void load(const QString& xml) {
        parts->load(xml);
        parts->examined.ensure();
        parts->enabling.SetUIState("TreeRoot", "ID1");
        for (const QString& description : page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        page->clear();
    }

    std::unique_ptr<VCParts> parts;
    FakePage* page = nullptr;
};

// The host's switch (VCState), which also starts the history windows' queue: the whole control.
class VersionControlOnControlTest : public VCFixture<ControlTest> {
protected:
    VersionControlOnControlTest() { on = &ctrl->views(); }
};

TEST_F(VersionControlOnControlTest, AnythingButYesLeavesVersionControlOff) {
    QStringList changed;
    QObject::connect(ctrl.get(), &DossaroCtrl::PropertyChanged,
                     [&](const QString& n) { changed << n; });
    ASSERT_TRUE(ctrl->setProperty("VCState", "yes"));
    EXPECT_EQ(ctrl->property("VCState"), QVariant(false));
    EXPECT_EQ(changed, QStringList{"VCState"});
    EXPECT_FALSE(item("mnuVCMain").visible());
    EXPECT_FALSE(item("mnuSeparator2").visible());
    EXPECT_TRUE(tool().buttons().isEmpty());
    EXPECT_FALSE(ctrl->vcWindows().historyQueue());
    const QStringList nine{"Name", "Number",     "Title", "Description", "Size",
                           "Type", "UploadDate", "GUID",  "User"};
    const QList<int> widths{2500, 1500, 1500, 1500, 1000, 1500, 2000, 0, 0};
    for (KeyedList* l : {&list(), ctrl->views().LinkedFileList}) {
        EXPECT_EQ(l->columnKeys(), nine);
        for (int i = 0; i < nine.size(); ++i)
            EXPECT_EQ(l->columnWidth(nine[i]), widths[i]) << nine[i].toStdString();
        EXPECT_EQ(l->columnText("GUID"), "Thumbnail");
        EXPECT_EQ(l->columnText("User"), "User");
    }
    // Off again: nothing added twice, nothing reported.
    ctrl->setVCState("No");
    EXPECT_EQ(list().columnKeys(), nine);
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(VersionControlOnControlTest, YesBuildsTheColumnsAndADisabledToolbarOnce) {
    ctrl->setVCState("Yes");
    EXPECT_EQ(ctrl->VCState(), QVariant(true));
    const QStringList twelve{"Name",         "Revision", "Title",      "Description",
                             "Size",         "Type",     "UploadDate", "Number",
                             "CheckedOutTo", "GUID",     "User",       "Version"};
    const QList<int> widths{2500, 1000, 1500, 1500, 1000, 1500, 2000, 1500, 2000, 0, 0, 0};
    auto expectColumns = [&] {
        EXPECT_EQ(list().columnKeys(), twelve);
        EXPECT_EQ(ctrl->views().LinkedFileList->columnKeys(), twelve);
        for (int i = 0; i < twelve.size(); ++i) {
            EXPECT_EQ(list().columnWidth(twelve[i]), widths[i]) << twelve[i].toStdString();
            EXPECT_EQ(ctrl->views().LinkedFileList->columnWidth(twelve[i]),
                      twelve[i] == "CheckedOutTo" ? 0 : widths[i])
                << twelve[i].toStdString();
        }
        EXPECT_EQ(list().columnText("GUID"), "Thumbnail");
    };
    expectColumns();

    QStringList keys;
    for (ToolButton* b : tool().buttons()) {
        keys << b->key();
        if (b->style() == ToolButton::Style::Separator)
            continue;
        EXPECT_EQ(b->style(), ToolButton::Style::Check);
        EXPECT_EQ(b->imageKey(), b->key());
        EXPECT_FALSE(b->enabled()) << b->key().toStdString();
    }
    EXPECT_EQ(keys, QStringList({"Sep52", "checkout", "checkin", "undo", "history", "viewdeleted",
                                 "Sep53"}));
    // The set-up's fixed tips are replaced by the captions step, from the page's language
    // (empty before any language is loaded).
    EXPECT_EQ(tool().button("checkout").toolTipText(), "");
    EXPECT_EQ(tool().button("checkin").toolTipText(), "");
    EXPECT_EQ(tool().imageList(), &ctrl->views().VC);
    Toolbar* view = ctrl->views().ViewTool;
    // Within the pixel the twips fall in (15 twips each).
    EXPECT_NEAR(twips::left(&tool()), twips::left(view) + twips::width(view) - 500, 14);
    EXPECT_EQ(twips::top(&tool()), twips::top(view));
    ASSERT_TRUE(ctrl->vcWindows().historyQueue());
    EXPECT_TRUE(ctrl->vcWindows().historyQueue()->isEmpty());

    // A second switch skips what exists: no report, the same columns and buttons, the queue
    // and the buttons' states kept.
    ctrl->vcWindows().setFilesToDisplay("plan.pdf", {"2"});
    tool().button("history").setEnabled(true);
    ctrl->setVCState("Yes");
    expectColumns();
    EXPECT_EQ(tool().buttons().size(), 7);
    EXPECT_TRUE(tool().button("history").enabled());
    EXPECT_EQ(*ctrl->vcWindows().historyQueue(), QStringList{"2"});
    EXPECT_TRUE(page->requests.isEmpty());
}

// Mode 1: a file row of the list, through the command enabling.
TEST_F(VersionControlTest, AFileRowEnablesByItsCheckOutStateAndRights) {
    struct Case {
        const char* name;
        const char* freeMask;
        bool admin;
        QStringList selected;
        const char* key;
        QList<bool> expected; // check-in, check-out, undo, history, deleted files
    };
    const Case cases[] = {
        {"not checked out, may check out",
         "256",
         false,
         {"FI10"},
         "FI10",
         {false, true, false, false, false}},
        {"not checked out, may see history",
         "1024",
         false,
         {"FI10"},
         "FI10",
         {false, false, false, true, false}},
        {"checked out to its user",
         "4095",
         false,
         {"FI11"},
         "FI11",
         {true, false, true, true, false}},
        {"checked out to another user",
         "4095",
         false,
         {"FI12"},
         "FI12",
         {false, false, false, true, false}},
        {"checked out to another user, administrator",
         "0",
         true,
         {"FI12"},
         "FI12",
         {true, false, true, true, false}},
        {"two rows", "4095", false, {"FI10", "FI14"}, "FI14", {false, true, false, false, false}},
        {"the last selected row decides",
         "4095",
         false,
         {"FI10", "FI11"},
         "FI10",
         {true, false, true, false, false}},
    };
    switchOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(store({}, c.freeMask));
        parts->ctx.isAdmin = c.admin;
        rows(c.selected);
        setVCItems(negated(c.expected));
        parts->enabling.SetUIState("File", c.key);
        EXPECT_EQ(vcItems(), c.expected);
        expectButtonsFollowMenus();
        EXPECT_FALSE(tool().isHidden());
        EXPECT_TRUE(menu("mnuVCMain"));
        EXPECT_TRUE(page->requests.isEmpty());
    }
}

// A checked-out file allows no comments, cut or rename, and delete only to an administrator
// or the owner; the file toolbar, set after the version-control step, follows.
TEST_F(VersionControlTest, ACheckedOutRowLocksItsFileCommands) {
    switchOn();
    for (const char* owner : {"", R"( OwnerID="5")"}) {
        SCOPED_TRACE(owner);
        load(store().replace(R"(CheckedOutToUserID="5")",
                             QString(R"(CheckedOutToUserID="5")") + owner));
        rows({"FI11"});
        parts->enabling.SetUIState("File", "FI11");
        for (const char* name : {"mnuFileComments", "mnuFileCut", "mnuFileRename"})
            EXPECT_FALSE(menu(name)) << name;
        const bool owned = *owner != 0;
        EXPECT_EQ(menu("mnuFileDelete"), owned);
        EXPECT_FALSE(parts->views.FileTool->button("cut").enabled());
        EXPECT_EQ(parts->views.FileTool->button("delete").enabled(), owned);
    }
}

// Mode 4: the current thumbnail cell, or else the list's selected item.
TEST_F(VersionControlTest, AThumbnailCellEnablesByWhoHasItCheckedOut) {
    struct Case {
        const char* name;
        const char* key;
        bool admin;
        QList<bool> before; // check-in, check-out, undo, history, deleted files
        QList<bool> expected;
        bool fileCommands; // comments, cut, rename
        bool fileDelete;
    };
    const Case cases[] = {
        {"another user, not administrator",
         "FI12",
         false,
         {true, true, true, false, false},
         {false, false, false, true, true},
         false,
         false},
        {"another user, administrator",
         "FI12",
         true,
         {true, true, false, false, false},
         {false, false, true, true, true},
         false,
         true},
        {"its user",
         "FI11",
         false,
         {false, true, false, false, false},
         {true, false, true, true, true},
         false,
         false},
        {"nobody",
         "FI10",
         false,
         {true, false, true, false, false},
         {false, true, false, true, true},
         true,
         true},
        {"no check-out attribute: only deleted files changes",
         "FI14",
         false,
         {true, true, true, true, true},
         {true, true, true, true, false},
         true,
         true},
    };
    switchOn();
    load(store());
    // The thumbnail view's current cell, one cell holding the case's key.
    parts->style.set(ListView::Thumbnails);
    rows({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts->ctx.isAdmin = c.admin;
        setVCItems(c.before);
        ThumbnailCell cell;
        cell.key = c.key;
        parts->cells.list({cell}, 1);
        parts->enabling.SetUIState("ThumbNail", c.key);
        EXPECT_EQ(vcItems(), c.expected);
        for (const char* name : {"mnuFileComments", "mnuFileCut", "mnuFileRename"})
            EXPECT_EQ(menu(name), c.fileCommands) << name;
        EXPECT_EQ(menu("mnuFileDelete"), c.fileDelete);
        expectButtonsFollowMenus();
    }

    // Without a current cell the list's selected item counts.
    parts->cells.list({}, 0);
    parts->style.set(ListView::Report);
    parts->ctx.isAdmin = false;
    rows({"FI12"});
    QAbstractItemView* view = list().shownView();
    view->selectionModel()->setCurrentIndex(view->model()->index(4, 0),
                                            QItemSelectionModel::NoUpdate);
    ASSERT_EQ(list().selectedItem().key(), "FI12");
    setVCItems({true, true, true, false, false});
    parts->versionControl.SetVCUI(4, "pdf");
    EXPECT_EQ(vcItems(), QList<bool>({false, false, false, true, true}));
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(VersionControlTest, AFolderEnablesOnlyDeletedFilesByItsDeleteRight) {
    switchOn();
    load(store());
    for (const auto& [key, canDelete] : {std::pair{"ID2", true}, {"ID3", false}}) {
        SCOPED_TRACE(key);
        setVCItems({true, true, true, true, !canDelete});
        item("mnuVCMain").setEnabled(false);
        parts->enabling.SetUIState("Folder", key);
        EXPECT_EQ(vcItems(), QList<bool>({false, false, false, false, canDelete}));
        EXPECT_EQ(menu("mnuRootViewDeleted"), canDelete);
        EXPECT_TRUE(item("mnuRootViewDeleted").visible());
        EXPECT_TRUE(item("mnuSeparator1").visible());
        EXPECT_TRUE(menu("mnuVCMain"));
        expectButtonsFollowMenus();
    }
}

TEST_F(VersionControlTest, DisplayModesTwoAndThreeHideTheToolbar) {
    for (const char* mode : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(mode);
        // The display mode is taken from the first load that carries one: parts per mode.
        buildParts();
        switchOn();
        load(store(QString(R"(Mode="%1")").arg(mode)));
        const bool hidden = QByteArray(mode) >= "2";
        EXPECT_EQ(tool().isHidden(), hidden);
        EXPECT_EQ(menu("mnuVCMain"), !hidden);
        rows({"FI10"});
        parts->enabling.SetUIState("File", "FI10");
        EXPECT_EQ(tool().isHidden(), hidden);
        EXPECT_EQ(tool().isEnabled(), !hidden);
        EXPECT_EQ(menu("mnuVCMain"), !hidden);
    }
}

TEST_F(VersionControlTest, AWebLinkAmongTheSelectedRowsHidesTheToolbar) {
    switchOn();
    load(store());
    rows({"FI10", "FI13"});
    parts->enabling.SetUIState("File", "FI10");
    EXPECT_TRUE(tool().isHidden());
    EXPECT_FALSE(menu("mnuVCMain"));

    // A web link's thumbnail disables the toolbar too; a file selected next brings it back
    // usable.
    rows({});
    parts->enabling.SetUIState("ThumbNail", "FI13");
    EXPECT_TRUE(tool().isHidden());
    EXPECT_FALSE(tool().isEnabled());
    rows({"FI10"});
    parts->enabling.SetUIState("File", "FI10");
    EXPECT_FALSE(tool().isHidden());
    EXPECT_TRUE(tool().isEnabled());
    EXPECT_TRUE(menu("mnuVCMain"));
    EXPECT_TRUE(menu("mnuVCCheckOut"));
}

// Nothing selected in the list (a command's own call) or no current item: nothing to decide,
// the states stay and nothing is reported.
TEST_F(VersionControlTest, WithoutASelectedItemTheStatesStay) {
    switchOn();
    load(store());
    rows({});
    for (const QList<bool>& before : {QList<bool>{true, false, true, false, true},
                                      QList<bool>{false, true, false, true, false}}) {
        setVCItems(before);
        parts->enabling.SetUIState("File", "FI10");
        EXPECT_EQ(vcItems(), before);
        parts->versionControl.SetVCUI(4, "pdf");
        EXPECT_EQ(vcItems(), before);
        expectButtonsFollowMenus();
    }
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(VersionControlTest, ASelectedRowWithoutElementIsReported) {
    switchOn();
    load(store());
    rows({});
    list().addItem("FI99", "gone").setSelected(true);
    parts->versionControl.SetVCUI(1, "pdf");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" SetVCUI "))
        << page->errorDescriptions()[0].toStdString();
}

TEST_F(VersionControlTest, ButtonsAndMenusStartTheirCommands) {
    switchOn();
    load(store());
    QStringList ran;
    const char* const names[] = {"CheckIn", "CheckOutNodes", "UndoCheckOut", "VCHistory",
                                 "ViewDeletedItems"};
    for (const char* name : names) {
        const QString command = name;
        parts->versionControl.setCommand(command, [&, command] {
            // The button of the command, pressed or released while it runs.
            QString pressed;
            for (ToolButton* b : tool().buttons())
                if (b->value())
                    pressed += b->key();
            ran << command + (pressed.isEmpty() ? "" : " while " + pressed + " pressed");
        });
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"checkin", "CheckIn"},
        {"checkout", "CheckOutNodes"},
        {"undo", "UndoCheckOut while undo pressed"},
        {"history", "VCHistory"},
        {"viewdeleted", "ViewDeletedItems"},
    };
    for (const auto& [key, expected] : buttons) {
        SCOPED_TRACE(key);
        ran.clear();
        tool().button(key).setEnabled(true);
        tool().clickButton(key);
        EXPECT_EQ(ran, QStringList{expected});
        EXPECT_FALSE(tool().button(key).value());
    }
    const std::pair<const char*, const char*> menus[] = {
        {"mnuVCCheckIn", "CheckIn"},
        {"mnuVCCheckOut", "CheckOutNodes"},
        {"mnuVCUndo", "UndoCheckOut"},
        {"mnuVCHistory", "VCHistory"},
        {"mnuVCViewDeleted", "ViewDeletedItems"},
        {"mnuRootViewDeleted", "ViewDeletedItems"},
    };
    for (const auto& [name, expected] : menus) {
        SCOPED_TRACE(name);
        ran.clear();
        item(name).setEnabled(true);
        ASSERT_TRUE(item(name).choose());
        EXPECT_EQ(ran, QStringList{expected});
    }
    // A command not there yet does nothing; the button is still released.
    for (const char* name : names)
        parts->versionControl.setCommand(name, nullptr);
    tool().clickButton("history");
    EXPECT_FALSE(tool().button("history").value());
    EXPECT_TRUE(page->requests.isEmpty());
}

} // namespace
} // namespace test_versioncontrol
