// Rename: label edits of the list and the tree through their before- and after-edit handlers,
// the rename request, and the old name put back when the page refuses it.
#include "itemfixture.h"

#include "docmgmt/model/permrequest.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace test_renameitems {
namespace {

// Types a text into the open label editor and leaves it with Enter, or with Esc when the text is
// null.
void finishEdit(QWidget* editor, const QString& text) {
    // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
    // after a failed assertion here.
    ASSERT_NE(editor, nullptr);
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    if (!text.isNull())
        line->setText(text);
    // The key depends on null, not on emptiness: an empty non-null text is set and committed with
    // Return.
    const int key = text.isNull() ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the key press at once; processEvents then handles anything posted while
    // the editor closed, before the test checks the result.
    QCoreApplication::sendEvent(line, &press);
    QCoreApplication::processEvents();
}

class RenameTest : public ItemPartTest<RenameParts> {
protected:
    RenameTest() {
        surface.resize(900, 600);
        surface.show();
    }
    // Selects only that row, then finishes the edit only if it started, so a refused start types
    // nothing; the result lets a test assert the start.
    bool editList(const QString& key, const QString& text) {
        selectRows({key});
        const bool started = list->startLabelEdit(list->item(key));
        if (started)
            finishEdit(list->labelEditor(), text);
        return started;
    }
    // The tree's counterpart of editList, on the node with that key.
    bool editTree(const QString& key, const QString& text) {
        selectNode(key);
        const bool started = tree->startLabelEdit(tree->findNode(key));
        if (started)
            finishEdit(tree->labelEditor(), text);
        return started;
    }
};

// The file toolbar's dispatch is the control's.
class RenameOnControlTest : public ItemOnControlTest {
protected:
    RenameOnControlTest() {
        ctrl->resize(900, 600);
        ctrl->show();
    }
};

// Renaming plan.dwg to p2.dwg: sent(2) gets one element carrying the new Name and ending with
// OldName plan.dwg, and the document, the row and the active pane follow.
TEST_F(RenameTest, AListRenameSendsTheElementWithItsOldName) {
    loadStore();
    ASSERT_TRUE(editList("FI10", "p2.dwg"));
    ASSERT_EQ(sent(2).size(), 1);
    EXPECT_TRUE(sent(2)[0].startsWith(R"(<file ID="10" ParentID="1" Name="p2.dwg")"));
    EXPECT_TRUE(sent(2)[0].endsWith(R"(OldName="plan.dwg"/>)"));
    EXPECT_EQ(element("FI10").attribute("Name"), "p2.dwg");
    EXPECT_EQ(list->item("FI10").text(), "p2.dwg");
    EXPECT_EQ(paneFocus().activePane(), "list");
}

// A folder's element goes with an empty OldName and its descendants, such as file 3 inside folder
// 2; only the tree node's text is checked.
TEST_F(RenameTest, ATreeRenameSendsAnEmptyOldNameAndLeavesTheRows) {
    loadStore();
    ASSERT_TRUE(editTree("ID2", "A2"));
    ASSERT_EQ(sent(2).size(), 1);
    EXPECT_TRUE(sent(2)[0].startsWith(R"(<folder ID="2" Name="A2" ParentID="1")"));
    EXPECT_TRUE(sent(2)[0].contains(R"(OldName=""><file ID="3")")); // with its descendants
    EXPECT_EQ(tree->findNode("ID2")->text(0), "A2");
    EXPECT_EQ(paneFocus().activePane(), "tree");
}

TEST_F(RenameTest, ClashingUnchangedAndCancelledEditsSendNothing) {
    struct Case {
        const char* name;
        bool tree;
        QString key;
        QString text; // null: Esc
        QString box;  // the message shown, if any
        QString shown;
        bool sends;
    };
    // A name clash shows the critical "Name exists" box and keeps the old text; the same name or
    // Esc sends nothing; a change of case alone is sent and shown.
    const Case cases[] = {
        {"list: another row's name", false, "FI10", "A", "The name exists", "plan.dwg", false},
        {"list: the same name", false, "FI10", "plan.dwg", "", "plan.dwg", false},
        {"list: Esc", false, "FI10", QString(), "", "plan.dwg", false},
        {"list: case differs", false, "FI10", "Plan.dwg", "", "Plan.dwg", true},
        {"tree: a sibling's name", true, "ID2", "T", "The name exists", "A", false},
        {"tree: the same name", true, "ID2", "A", "", "A", false},
        {"tree: Esc", true, "ID2", QString(), "", "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads the store, since the case-differs case leaves FI10 renamed to
        // Plan.dwg, and clears the boxes of the case before.
        loadStore();
        forms.msgBox.calls.clear();
        ASSERT_TRUE(c.tree ? editTree(c.key, c.text) : editList(c.key, c.text));
        EXPECT_EQ(sent(2).size(), c.sends ? 1 : 0);
        EXPECT_EQ(boxTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        if (!c.box.isEmpty()) {
            EXPECT_EQ(forms.msgBox.calls[0].title, "Name exists");
            EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
        }
        // The old name stays shown after a refused or cancelled edit, the new one after a sent
        // rename.
        const QString shown = c.tree ? tree->findNode(c.key)->text(0) : list->item(c.key).text();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(RenameTest, BeforeEditRefusals) {
    parts.switchOn();
    struct Case {
        const char* name;
        bool tree;
        QString key;
        std::function<void(FolderDocument&)> change;
        bool admin;
        bool starts;
    };
    const auto none = [](FolderDocument&) {};
    const Case cases[] = {
        {"a checked-out file keeps its name", false, "FI10",
         [](FolderDocument& f) { f.setAttribute(f.GetXMlNode("FI10"), "CheckedOutTo", "Ann"); },
         false, false},
        {"no delete right on the row", false, "FI10",
         [](FolderDocument& f) {
             // The row's rights and owner and the root's rights are changed together; with them
             // the list refuses the edit, and the next case shows that the administrator flag does
             // not change that.
             f.setAttribute(f.GetXMlNode("FI10"), "AccessType", "1");
             f.setAttribute(f.GetXMlNode("FI10"), "OwnerID", "9");
             f.setAttribute(f.GetXMlNode("ID1"), "AccessType", "4031");
         },
         false, false},
        {"the administrator does not stand in, in the list", false, "FI10",
         [](FolderDocument& f) {
             f.setAttribute(f.GetXMlNode("FI10"), "AccessType", "1");
             f.setAttribute(f.GetXMlNode("FI10"), "OwnerID", "9");
             f.setAttribute(f.GetXMlNode("ID1"), "AccessType", "4031");
         },
         true, false},
        {"an ordinary row", false, "FI10", none, false, true},
        {"the root without full access", true, "ID1",
         [](FolderDocument& f) { f.setAttribute(f.GetXMlNode("ID1"), "AccessType", "64"); }, false,
         false},
        {"the root with the administrator standing in", true, "ID1",
         [](FolderDocument& f) { f.setAttribute(f.GetXMlNode("ID1"), "AccessType", "64"); }, true,
         true},
        {"the root with full access", true, "ID1", none, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is reloaded before each change, so every case starts from the unchanged
        // document.
        loadStore();
        c.change(folders());
        ctx.isAdmin = c.admin;
        if (c.tree) {
            selectNode(c.key);
            EXPECT_EQ(tree->startLabelEdit(tree->findNode(c.key)), c.starts);
            // An editor left open by a started edit is closed with Esc, so no editor is carried
            // into the next case.
            if (tree->labelEditor())
                finishEdit(tree->labelEditor(), QString());
        } else {
            selectRows({c.key});
            EXPECT_EQ(list->startLabelEdit(list->item(c.key)), c.starts);
            if (list->labelEditor())
                finishEdit(list->labelEditor(), QString());
            // In every list case, refused starts included, the row's old name is recorded as
            // LabelOldText.
            EXPECT_EQ(commands().LabelOldText, "plan.dwg");
        }
    }
}

TEST_F(RenameTest, ANodeWithoutATagIsNotEditable) {
    loadStore();
    selectNode("ID2");
    // Only the tag is cleared; with an empty tag startLabelEdit refuses the node.
    KeyedTree::setTag(tree->findNode("ID2"), QString());
    EXPECT_FALSE(tree->startLabelEdit(tree->findNode("ID2")));
}

TEST_F(RenameTest, EditLabelFromTheListWithoutSelection) {
    loadStore();
    paneFocus().setActivePane("list");
    list->clearSelection();
    list->setSelectedItem(ListItem());
    // List mode 1 (a caption edit) leaves the row's text; a folder key renames its node too.
    commands().EditLabel("A2", "ID2", 1, QString());
    EXPECT_EQ(list->item("ID2").text(), "A");
    EXPECT_EQ(tree->findNode("ID2")->text(0), "A2");
    EXPECT_EQ(element("ID2").attribute("Name"), "A2");
    ASSERT_EQ(sent(2).size(), 1);
    // Mode 0 with an old name sets the row's text and puts OldName on the element.
    commands().EditLabel("q.dwg", "FI10", 0, "plan.dwg");
    EXPECT_EQ(list->item("FI10").text(), "q.dwg");
    EXPECT_EQ(element("FI10").attribute("OldName"), "plan.dwg");
}

TEST_F(RenameTest, ARefusedRenameIsUndone) {
    struct Case {
        const char* name;
        QString reply;
        QString folderName; // of folder 2 in the document
        QString nodeText;
        QString fileName; // of file 3
    };
    // A folder reply with AccessType 99999 puts A back into the document, one with 4095 leaves X
    // there; in both the node shows A again. A file reply puts s3.dwg back on file 3 and leaves
    // the folder's X.
    const Case cases[] = {
        {"folder with 99999",
         R"(<folder ID="2" Name="X" OldName="A" ParentID="1" AccessType="99999"/>)", "A", "A",
         "X3"},
        {"folder without 99999",
         R"(<folder ID="2" Name="X" OldName="A" ParentID="1" AccessType="4095"/>)", "X", "A", "X3"},
        {"file", R"(<file ID="3" Name="X3" OldName="s3.dwg" ParentID="2" AccessType="4095"/>)", "X",
         "X", "s3.dwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadStore();
        // Folder 2 is renamed to X first, then file 3, from the list pane, to X3; only then does
        // the reply come through the page channel.
        commands().EditLabel("X", "ID2", 0, "A");
        paneFocus().setActivePane("list");
        commands().EditLabel("X3", "FI3", 0, "s3.dwg");
        forms.msgBox.calls.clear();
        parts.channel.ProcessDataFromServer(2, c.reply);
        EXPECT_EQ(element("ID2").attribute("Name"), c.folderName);
        EXPECT_EQ(tree->findNode("ID2")->text(0), c.nodeText);
        EXPECT_EQ(element("FI3").attribute("Name"), c.fileName);
        // The list is left on folder 2 after the file reply and on the root after a folder reply.
        EXPECT_EQ(list->tag(), c.reply.contains("file") ? "ID2" : "ID1");
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].icon, 0);
        EXPECT_EQ(forms.msgBox.calls[0].title, "");
        EXPECT_TRUE(forms.msgBox.calls[0].text.endsWith(" exists"));
    }
}

// The ID "2 or 1=1" is no integer: the reply is reported as error number 13 ending in "
// EditLabelError ", the folder keeps A and no box is shown.
TEST_F(RenameTest, AReplyIdThatIsNoIntegerGoesToTheErrorPath) {
    loadStore();
    parts.channel.ProcessDataFromServer(
        2, R"(<folder ID="2 or 1=1" Name="X" OldName="A" ParentID="1" AccessType="99999"/>)");
    ASSERT_EQ(page->errorNumbers(), QList<int>{13});
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" EditLabelError "));
    EXPECT_EQ(element("ID2").attribute("Name"), "A");
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

TEST_F(RenameTest, TheFileMenuStartsTheListEdit) {
    loadStore();
    selectRows({"FI10"});
    views.menus.item("mnuFileRename").Click();
    EXPECT_NE(list->labelEditor(), nullptr);
    // The edit the menu opened is closed with Esc.
    finishEdit(list->labelEditor(), QString());
}

// The toolbar has no rename button of its own; one the page adds starts the list edit.
TEST_F(RenameOnControlTest, AToolbarRenameButtonStartsTheListEdit) {
    loadStore();
    selectRows({"FI10"});
    Toolbar& tool = *ctrl->views().FileTool;
    // The button does not exist until the test adds it; its click goes through the control's
    // toolbar dispatch.
    ASSERT_EQ(tool.findButton("rename"), nullptr);
    tool.addButton("rename", ToolButton::Style::Default, {});
    tool.clickButton("rename");
    finishEdit(list->labelEditor(), "p2.dwg");
    ASSERT_EQ(sent(2).size(), 1);
    EXPECT_TRUE(sent(2)[0].startsWith(R"(<file ID="10" ParentID="1" Name="p2.dwg")"));
    EXPECT_EQ(list->item("FI10").text(), "p2.dwg");
}

} // namespace
} // namespace test_renameitems
