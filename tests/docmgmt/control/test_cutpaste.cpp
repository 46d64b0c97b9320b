// The clipboard, cut and paste: what a cut records and marks, the local move with its request,
// the overwrite questions, the refusals, and the request for the replaced files.
#include "itemfixture.h"

#include "platform/automation/vberror.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

namespace test_cutpaste {
namespace {

// Add with no arguments gives an empty item. Items are numbered from 1. Remove(1) moves the second
// item to index 1 and leaves XMLData untouched. Item and Remove throw VbError 9 for 0, for a
// negative index and for an index past the end.
TEST(ClipBoard, ItemsAreOneBasedAndRemovingShiftsTheRestUp) {
    col_ClipBoard clipboard;
    const auto empty = clipboard.Add();
    EXPECT_EQ(empty->KeyID, "");
    EXPECT_EQ(empty->ItemType, "");
    EXPECT_EQ(empty->Size, 0);
    EXPECT_EQ(empty->AccessType, 0);
    clipboard.Add("FI4", "ID2", "b.dwg", "G4", "T4", "File", 10, "dwg", 4095);
    clipboard.XMLData = "<folder ID=\"2\"><file ID=\"3\"/><file ID=\"4\"/></folder>";
    clipboard.Remove(1);
    EXPECT_EQ(clipboard.Count(), 1);
    EXPECT_EQ(clipboard.Item(1)->KeyID, "FI4");
    EXPECT_EQ(clipboard.Item(1)->Size, 10);
    EXPECT_EQ(clipboard.XMLData, "<folder ID=\"2\"><file ID=\"3\"/><file ID=\"4\"/></folder>");
    // After the removal one item remains, so 2 is now out of range as well.
    for (int bad : {0, 2, -1}) {
        try {
            clipboard.Item(bad);
            ADD_FAILURE() << "Item(" << bad << ") returned";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, 9);
        }
        EXPECT_THROW(clipboard.Remove(bad), VbError);
    }
    int walked = 0;
    for (const auto& item : clipboard)
        walked += item->KeyID == "FI4";
    EXPECT_EQ(walked, 1);
}

class CutPasteTest : public ItemPartTest<CutPasteParts> {
protected:
    // Loads the store, opens folder ID2, selects the given rows and cuts them. The default
    // includes FI4, named same.dwg, which clashes with FI12 in ID7 in the paste tests.
    void cutFilesOfA(const QStringList& keys = {"FI3", "FI4"}) {
        loadStore();
        open("ID2");
        selectRows(keys);
        commands().CutSelectedItems();
    }
};

// The file toolbar's dispatch is the control's.
using CutPasteOnControlTest = ItemOnControlTest;

TEST_F(CutPasteTest, ACutFromTheListRecordsAndMarksTheSelectedRows) {
    cutFilesOfA();
    const auto& clipboard = cutItems().ClipBoard;
    ASSERT_TRUE(clipboard);
    ASSERT_EQ(clipboard->Count(), 2);
    const auto item = clipboard->Item(2);
    EXPECT_EQ(item->KeyID, "FI4");
    EXPECT_EQ(item->ParentKeyID, "ID2");
    EXPECT_EQ(item->ItemText, "same.dwg");
    EXPECT_EQ(item->ItemType, "File");
    EXPECT_EQ(item->Extension, "dwg");
    EXPECT_EQ(item->GUID, guid(4));
    EXPECT_EQ(item->Size, 2560);
    EXPECT_EQ(item->AccessType, 4095);
    // XMLData starts with a copy of the source folder's element and holds the cut files' elements.
    EXPECT_TRUE(clipboard->XMLData.startsWith(R"(<folder ID="2" Name="A" ParentID="1")"));
    EXPECT_TRUE(clipboard->XMLData.contains(R"(<file ID="3" ParentID="2" Name="s3.dwg")"));
    EXPECT_FALSE(clipboard->XMLData.contains("Sub")); // copies without children
    // A cut only marks the rows and enables paste. Nothing goes to the server until the paste.
    EXPECT_EQ(ghostedKeys(), (QStringList{"FI3", "FI4"}));
    EXPECT_TRUE(pasteEnabled());
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(CutPasteTest, PastingOverAFileAsksAndSendsTheMoveWithTheReplacedFile) {
    cutFilesOfA();
    open("ID7");
    // The fake box answers Yes to the overwrite question.
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().PasteSelectedItems();

    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Overwrite same.dwg?");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Document Manager");
    EXPECT_EQ(forms.msgBox.calls[0].buttons, MsgBoxStyle::vbYesNo);
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbQuestion);
    // One action-10 request carries the target folder, each moved item's ID, and the replaced file
    // as FileToDelete with its GUID. The move is applied locally without waiting for a reply: FI3
    // and FI4 now sit under 7, FI12 is gone, and the key index still agrees.
    EXPECT_EQ(sent(10),
              QStringList{QStringLiteral(R"(Param1=<folder ID="7"><file ID="3"/>)"
                                         R"(<file ID="4"/><FileToDelete ID="12" GUID="%1"/>)"
                                         R"(</folder>)")
                              .arg(guid(12))});
    for (const char* key : {"FI3", "FI4"}) {
        EXPECT_EQ(element(key).parentNode().attribute("ID"), "7") << key;
        EXPECT_EQ(element(key).attribute("ParentID"), "7") << key;
    }
    EXPECT_TRUE(element("FI12").isNull());
    EXPECT_TRUE(folders().indexAgreesWithScan());
    EXPECT_EQ(rowKeys(), (QStringList{"FI3", "FI4"}));
    // A completed paste clears the clipboard and disables paste.
    EXPECT_FALSE(cutItems().ClipBoard);
    EXPECT_FALSE(pasteEnabled());
}

TEST_F(CutPasteTest, AnsweringNoLeavesTheClashingFileWhereItWas) {
    cutFilesOfA();
    open("ID7");
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    commands().PasteSelectedItems();
    // Answering No keeps FI4 out of both the request and the move. FI3 still moves.
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><file ID="3"/></folder>)"});
    EXPECT_EQ(element("FI4").attribute("ParentID"), "2");
    EXPECT_EQ(element("FI12").attribute("ParentID"), "7");
}

TEST_F(CutPasteTest, PastingIntoTheSourceSendsNothingAndUnmarks) {
    cutFilesOfA();
    // Pasting back into ID2 itself sends nothing, clears the marks and empties the clipboard, and
    // FI3 stays where it was.
    commands().PasteSelectedItems();
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(ghostedKeys().isEmpty());
    EXPECT_FALSE(pasteEnabled());
    EXPECT_FALSE(cutItems().ClipBoard);
    EXPECT_EQ(element("FI3").attribute("ParentID"), "2");
}

TEST_F(CutPasteTest, ATargetWithoutTheUploadRightKeepsTheClipboard) {
    cutFilesOfA();
    // B, ID8, lacks the upload right. The paste is refused before any move, and both items stay on
    // the clipboard.
    selectNode("ID8");
    commands().PasteSelectedItems();
    ASSERT_EQ(boxTexts(), QStringList{"No upload to B.\r\n\r\nAccess denied"});
    EXPECT_EQ(forms.msgBox.calls[0].title, "Permission denied");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    ASSERT_TRUE(cutItems().ClipBoard);
    EXPECT_EQ(cutItems().ClipBoard->Count(), 2);
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(CutPasteTest, ARefusedDeleteRightOnTheClashingChildEndsThePaste) {
    loadStore();
    // File 12 of T may not be deleted by this user.
    XmlNode f12 = element("FI12");
    // With FI12's delete right gone for this user, the clash stops the whole paste. FI3 is not
    // sent either, and the clipboard is kept.
    folders().setAttribute(f12, "AccessType", "1");
    folders().setAttribute(f12, "OwnerID", "9");
    folders().setAttribute(element("ID7"), "AccessType", "4031");
    open("ID2");
    selectRows({"FI3", "FI4"});
    commands().CutSelectedItems();
    open("ID7");
    commands().PasteSelectedItems();
    EXPECT_EQ(boxTexts(), QStringList{"No delete of same.dwg.\r\n\r\nAccess denied"});
    EXPECT_TRUE(page->requests.isEmpty());
    ASSERT_TRUE(cutItems().ClipBoard);
    EXPECT_EQ(cutItems().ClipBoard->Count(), 2);
}

TEST_F(CutPasteTest, AFolderUnderItselfIsRefusedWhereverItStandsOnTheClipboard) {
    loadStore();
    open("ID2");
    open("ID6");
    open("ID2");
    // File 3 first, folder Sub later: the paste target lies inside Sub.
    selectRows({"FI3", "ID6"});
    commands().CutSelectedItems();
    // Deep, ID9, is added under Sub, ID6, so the target lies inside a folder on the clipboard.
    // FI3, earlier on the clipboard, is not moved either. Unlike the rights refusals, this refusal
    // empties the clipboard.
    subTree(
        R"(<folder ID="6"><folder ID="9" Name="Deep" ParentID="6" AccessType="4095"/></folder>)");
    open("ID9");
    commands().PasteSelectedItems();
    ASSERT_EQ(boxTexts(), QStringList{"Not under itself"});
    EXPECT_EQ(forms.msgBox.calls[0].title, "Move folder");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(element("FI3").attribute("ParentID"), "2");
    EXPECT_FALSE(cutItems().ClipBoard);
}

TEST_F(CutPasteTest, AFolderNameClashLeavesTheItemAndSendsNoFolderAsReplaced) {
    // A holds a folder named T, as the root's folder T is.
    loadStore(itemStore(R"(<folder ID="5" Name="T" ParentID="2" AccessType="4095"/>)"));
    open("ID2");
    selectRows({"FI3", "ID5"});
    commands().CutSelectedItems();
    selectNode("ID1");
    open("ID1");
    // The root already holds a folder T, so ID5 stays under 2. FI3 is still sent and moved.
    commands().PasteSelectedItems();
    EXPECT_EQ(boxTexts(), QStringList{"The name exists"});
    EXPECT_EQ(forms.msgBox.calls[0].title, "Name exists");
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="1"><file ID="3"/></folder>)"});
    EXPECT_EQ(element("ID5").attribute("ParentID"), "2");
}

TEST_F(CutPasteTest, PastingWhileTheListShowsTheSourceStillMoves) {
    loadStore();
    open("ID7");
    open("ID2");
    selectRows({"FI3"});
    commands().CutSelectedItems();
    // The target selected in the tree without listing it.
    selectNode("ID7");
    ASSERT_EQ(list->tag(), "ID2");
    commands().PasteSelectedItems();
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><file ID="3"/></folder>)"});
    EXPECT_EQ(element("FI3").parentNode().attribute("ID"), "7");
    EXPECT_EQ(rowKeys(), (QStringList{"ID6", "FI4"}));
}

TEST_F(CutPasteTest, ATargetWhoseChildrenHaveNotArrivedGetsThemFromTheReply) {
    cutFilesOfA({"FI3"});
    selectNode("ID7"); // still holding its placeholder
    // Because ID7 is not loaded yet, FI3 is removed locally instead of being placed. The reply's
    // subtree brings it back under 7.
    commands().PasteSelectedItems();
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><file ID="3"/></folder>)"});
    EXPECT_TRUE(element("FI3").isNull());
    subTree(listable(QStringLiteral("<folder ID=\"7\">") + fileXml(3, 7, "s3.dwg") + "</folder>",
                     true));
    EXPECT_EQ(element("FI3").attribute("ParentID"), "7");
}

TEST_F(CutPasteTest, ACutFromTheTreeTakesTheFolderUnderACopyOfItsParent) {
    loadStore();
    open("ID2");
    selectNode("ID6");
    commands().CutSelectedItems();
    const auto& clipboard = cutItems().ClipBoard;
    ASSERT_TRUE(clipboard);
    // A tree cut gives one Folder item whose parent is ID2. XMLData copies parent A with only Sub
    // inside. No rows are marked, because the cut came from the tree.
    ASSERT_EQ(clipboard->Count(), 1);
    EXPECT_EQ(clipboard->Item(1)->KeyID, "ID6");
    EXPECT_EQ(clipboard->Item(1)->ParentKeyID, "ID2");
    EXPECT_EQ(clipboard->Item(1)->ItemType, "Folder");
    EXPECT_EQ(clipboard->Item(1)->AccessType, 4095);
    EXPECT_TRUE(clipboard->XMLData.startsWith(R"(<folder ID="2" Name="A")"));
    EXPECT_TRUE(clipboard->XMLData.endsWith(
        R"(<folder ID="6" Name="Sub" ParentID="2" AccessType="4095"/></folder>)"));
    EXPECT_TRUE(ghostedKeys().isEmpty());

    // The folder moves with its node.
    open("ID7");
    selectNode("ID7");
    commands().PasteSelectedItems();
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><folder ID="6"/></folder>)"});
    // The tree node moves along with its element.
    EXPECT_EQ(KeyedTree::key(tree->findNode("ID6")->parent()), "ID7");
}

// A pasted folder arrives with the attributes it had when cut and with all its children,
// whether or not its element changed in between; lookups by key find the moved elements.
TEST_F(CutPasteTest, APastedFolderKeepsItsCutAttributesAndItsChildren) {
    // Each pass reloads the store and clears the page. The moved element keeps Name "A" even after
    // the rename, so its attributes come from the copy taken at the cut.
    for (const bool renamedAfterCut : {false, true}) {
        SCOPED_TRACE(renamedAfterCut ? "renamed after the cut" : "unchanged");
        page->clear();
        loadStore();
        selectNode("ID2");
        commands().CutSelectedItems();
        if (renamedAfterCut)
            folders().setAttribute(element("ID2"), "Name", "A2");
        open("ID7");
        selectNode("ID7");
        commands().PasteSelectedItems();
        EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><folder ID="2"/></folder>)"});
        const XmlNode moved = element("ID2");
        EXPECT_EQ(moved.parentNode().attribute("ID"), "7");
        EXPECT_EQ(moved.attribute("Name"), "A");
        EXPECT_EQ(moved.attribute("ParentID"), "7");
        for (const char* key : {"FI3", "FI4", "ID6"})
            EXPECT_EQ(element(key).parentNode(), moved) << key;
        EXPECT_TRUE(folders().indexAgreesWithScan());
    }
}

TEST_F(CutPasteTest, ARefusedDeleteRightDuringACutEmptiesTheClipboardAndKeepsEarlierMarks) {
    loadStore();
    XmlNode f4 = element("FI4");
    // FI3 is marked before FI4 is refused. The clipboard is left present but empty, and FI3 keeps
    // its mark.
    folders().setAttribute(f4, "AccessType", "1");
    folders().setAttribute(f4, "OwnerID", "9");
    folders().setAttribute(element("ID2"), "AccessType", "4031");
    open("ID2");
    selectRows({"FI3", "FI4"});
    commands().CutSelectedItems();
    EXPECT_EQ(boxTexts(), QStringList{"No delete of same.dwg.\r\n\r\nAccess denied"});
    ASSERT_TRUE(cutItems().ClipBoard);
    EXPECT_EQ(cutItems().ClipBoard->Count(), 0);
    EXPECT_EQ(ghostedKeys(), QStringList{"FI3"});
}

TEST_F(CutPasteTest, CompletePasteAsksToDeleteTheReplacedFiles) {
    loadStore();
    // Each FileToDelete becomes a file element in a DeletedNodes request with action 25. The node
    // and its GUID are kept as pending. A reply without FileToDelete sends and records nothing.
    commands().CompletePaste(R"(<x><FileToDelete ID="12" GUID="G12"/></x>)");
    EXPECT_EQ(sent(25), QStringList{R"(<DeletedNodes><file ID="12" GUID="G12"/></DeletedNodes>)"});
    ASSERT_EQ(nodeUpdates().PendingNodes.size(), 1);
    EXPECT_EQ(nodeUpdates().PendingNodes[0].attribute("ID"), "12");
    EXPECT_EQ(nodeUpdates().PendingGUIDs, QStringList{"G12"});

    page->clear();
    commands().CompletePaste(R"(<x/>)");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(nodeUpdates().PendingNodes.isEmpty());
}

// The file toolbar's buttons run the same commands as the menus.
TEST_F(CutPasteOnControlTest, TheToolbarsCutAndPasteButtonsMoveTheSelection) {
    loadStore();
    open("ID2");
    selectRows({"FI3"});
    Toolbar& tool = *ctrl->views().FileTool;
    // Cut is enabled once a row is selected.
    ASSERT_TRUE(tool.button("cut").enabled());
    tool.clickButton("cut");
    const auto& clipboard = cutItems().ClipBoard;
    ASSERT_TRUE(clipboard);
    ASSERT_EQ(clipboard->Count(), 1);
    EXPECT_EQ(clipboard->Item(1)->KeyID, "FI3");
    EXPECT_EQ(ghostedKeys(), QStringList{"FI3"});
    EXPECT_TRUE(page->requests.isEmpty());

    open("ID7");
    ASSERT_TRUE(tool.button("paste").enabled());
    tool.clickButton("paste");
    EXPECT_EQ(sent(10), QStringList{R"(Param1=<folder ID="7"><file ID="3"/></folder>)"});
    EXPECT_EQ(element("FI3").attribute("ParentID"), "7");
    // No box appears because FI3 has no clash in ID7.
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_FALSE(cutItems().ClipBoard);
}

TEST_F(CutPasteTest, MenuItemsAndTheReplyRunTheCommands) {
    cutFilesOfA({"FI3"});
    // The clipboard is cleared first, so that the menu's own cut, of the still-selected FI3, can
    // be observed.
    cutItems().ClipBoard.reset();
    views.menus.item("mnuFileCut").Click();
    ASSERT_TRUE(cutItems().ClipBoard);
    open("ID7");
    views.menus.item("mnuListPaste").Click();
    EXPECT_EQ(sent(10).size(), 1);
    page->clear();
    // An action-10 reply reaches CompletePaste through the channel and sends one action-25
    // request.
    parts.channel.ProcessDataFromServer(
        10, QStringLiteral(R"(<r><FileToDelete ID="12" GUID="%1"/></r>)").arg(guid(12)));
    EXPECT_EQ(sent(25).size(), 1);
}

} // namespace
} // namespace test_cutpaste
