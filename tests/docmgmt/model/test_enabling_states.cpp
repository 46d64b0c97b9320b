// Command enabling as a value: the states an item gives, without a control or a widget.
#include "docmgmt/model/enabling.h"

#include <gtest/gtest.h>

#include <QHash>

namespace test_enabling_states {
namespace {

using Kind = CommandStates::Kind;

// Looking up a missing name with value() gives false, so an absent menu reads as off.
QHash<QString, bool> menusOf(const CommandStates& s) {
    QHash<QString, bool> m;
    for (const auto& [name, on] : s.menus)
        m.insert(name, on); // a later setting wins, as applying them in order does
    return m;
}

// Keeps the buttons' order: a fixed button reads as key=on or key=off, and one that follows a menu
// reads as key<menu, e.g. "refresh=on cut<mnuCut".
QString buttonsOf(const CommandStates& s) {
    QStringList out;
    for (const CommandStates::Button& b : s.buttons)
        out << b.key + (b.followsMenu.isEmpty() ? (b.on ? "=on" : "=off") : "<" + b.followsMenu);
    return out.join(' ');
}

// All six rights are on. Parent "1" keeps a "Folder" node a folder; the cases below show that "0"
// makes it the root.
EnablingInput allRights() {
    EnablingInput in;
    in.rights = {true, true, true, true, true, true};
    in.parentId = "1";
    return in;
}

// Node names match without regard to case ("FILE", "thumbnail"), and a thumbnail node takes its
// kind from the element: file gives File, folder gives Folder, link gives Other.
TEST(EnablingStates, TheKindComesFromTheNodeNameTheThumbnailsElementAndTheTopFolder) {
    struct Case {
        const char* node;
        const char* element;
        const char* parentId;
        Kind kind;
    } cases[] = {
        {"TreeRoot", "folder", "1", Kind::Root}, {"Folder", "folder", "0", Kind::Root},
        {"folder", "folder", "1", Kind::Folder}, {"FILE", "file", "1", Kind::File},
        {"ThumbNail", "file", "1", Kind::File},  {"thumbnail", "folder", "2", Kind::Folder},
        {"ThumbNail", "link", "2", Kind::Other}, {"Other", "file", "1", Kind::Other},
    };
    for (const Case& c : cases) {
        EnablingInput in = allRights();
        in.nodeName = c.node;
        in.elementName = c.element;
        in.parentId = c.parentId;
        EXPECT_EQ(enablingFor(in).kind, c.kind) << c.node << " " << c.element;
    }
}

// Even with every right on, an unrecognised node turns all 16 menus off and sets no buttons, no
// link state and neither version update.
TEST(EnablingStates, AnItemOfNoKindSwitchesTheItemCommandsOffAndLeavesTheRest) {
    EnablingInput in = allRights();
    in.nodeName = "Something";
    const CommandStates s = enablingFor(in);
    EXPECT_EQ(s.menus.size(), 16);
    for (const auto& [name, on] : s.menus)
        EXPECT_FALSE(on) << name.toStdString();
    EXPECT_TRUE(s.buttons.isEmpty());
    EXPECT_FALSE(s.addLink);
    EXPECT_FALSE(s.versionBeforeButtons || s.versionAfterButtons);
}

// Only the two paste menus change with the clipboard; every other expectation must hold in both
// passes, and the button string pins both states and order.
TEST(EnablingStates, TheRootPastesOnlyWithTheClipboardAndTheUploadRight) {
    for (bool clipboard : {false, true}) {
        EnablingInput in = allRights();
        in.nodeName = "TreeRoot";
        in.clipboardPresent = clipboard;
        in.canAddLink = true;
        const CommandStates s = enablingFor(in);
        const auto m = menusOf(s);
        EXPECT_EQ(m.value("mnuPaste"), clipboard);
        EXPECT_EQ(m.value("mnuListPaste"), clipboard);
        EXPECT_TRUE(m.value("mnuRootRename"));
        EXPECT_FALSE(m.value("mnuCut"));
        EXPECT_EQ(s.addLink, std::optional<bool>(true));
        EXPECT_EQ(s.removeLink, std::optional<bool>(false));
        ASSERT_TRUE(s.versionAfterButtons);
        EXPECT_EQ(s.versionAfterButtons->mode, 2);
        EXPECT_EQ(buttonsOf(s), "addurllink<mnuUpload cut<mnuCut delete<mnuDelete "
                                "newfolder<mnuFolder paste<mnuPaste "
                                "permissions<mnuRootPermissions properties<mnuFileProperties "
                                "refresh=on upload<mnuUpload download=off nativeviewer=off "
                                "tessorviewer=off");
    }
}

// The version update comes before the buttons for files, and never after. A URL type turns off the
// viewer and download but not the native open. Being an administrator still leaves comments off.
TEST(EnablingStates, AFileFollowsItsRightsAndTypeAndUpdatesVersionControlFirst) {
    struct Case {
        const char* name;
        const char* type;
        bool thumbnail;
        bool native;
        bool openWithViewer, openWithNative, download;
        int vcMode;
    } cases[] = {
        {"document", "pdf", false, true, true, true, true, 1},
        {"not native", "pdf", false, false, true, false, true, 1},
        {"web link", "URL", false, true, false, true, false, 1},
        {"thumbnail", "pdf", true, false, true, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnablingInput in = allRights();
        in.nodeName = c.thumbnail ? "ThumbNail" : "File";
        in.elementName = "file";
        in.fileType = c.type;
        in.allowedNative = c.native;
        in.isAdmin = true;
        const CommandStates s = enablingFor(in);
        const auto m = menusOf(s);
        EXPECT_EQ(m.value("mnuOpenWithTessor"), c.openWithViewer);
        EXPECT_EQ(m.value("mnuOpenWithNative"), c.openWithNative);
        EXPECT_EQ(m.value("mnuFileDownload"), c.download);
        EXPECT_FALSE(m.value("mnuFileComments")); // the administrator comments nowhere
        EXPECT_FALSE(m.value("mnuRootRename"));
        ASSERT_TRUE(s.versionBeforeButtons);
        EXPECT_EQ(s.versionBeforeButtons->mode, c.vcMode);
        EXPECT_EQ(s.versionBeforeButtons->type, c.type);
        EXPECT_FALSE(s.versionAfterButtons);
        EXPECT_FALSE(s.addLink);
    }
}

// Display mode 2 reduces a folder's buttons to download and the two viewers plus find off; mode 0
// turns find on; a file in mode 2 cannot paste even with a clipboard.
TEST(EnablingStates, TheBareListModeLeavesTheEditingButtonsAlone) {
    EnablingInput in = allRights();
    in.nodeName = "Folder";
    in.displayMode = 2;
    const CommandStates s = enablingFor(in);
    EXPECT_EQ(buttonsOf(s), "download<mnuFileDownload nativeviewer<mnuOpenWithNative "
                            "tessorviewer<mnuOpenWithTessor find=off");
    in.displayMode = 0;
    EXPECT_TRUE(buttonsOf(enablingFor(in)).endsWith("find=on"));
    in.nodeName = "File";
    in.displayMode = 2;
    in.clipboardPresent = true;
    EXPECT_FALSE(menusOf(enablingFor(in)).value("mnuPaste"));
}

// A default input has no rights; parent "3" keeps it a plain folder. Every menu stays off despite
// the clipboard, yet the version update after the buttons is still present.
TEST(EnablingStates, WithoutRightsAFolderAllowsNothingButTheFixedButtons) {
    EnablingInput in;
    in.nodeName = "Folder";
    in.parentId = "3";
    in.clipboardPresent = true;
    const CommandStates s = enablingFor(in);
    for (const auto& [name, on] : s.menus)
        EXPECT_FALSE(on) << name.toStdString();
    ASSERT_TRUE(s.versionAfterButtons);
    EXPECT_EQ(s.versionAfterButtons->mode, 2);
}

} // namespace
} // namespace test_enabling_states
