// Delete: the checks, the confirmation and its version-control prompt, the request, the cache
// copies, and the page's reply applied to the views with the stored objects handed to the
// delete dialog.
#include "itemfixture.h"

#include "docmgmt/control/cachefolder.h"
#include "platform/forms/toolbar.h"

#include <QDir>
#include <QFile>

namespace test_deleteitems {
namespace {

// A cache folder of its own, over the item commands of Base.
template <class Base> class CacheFixture : public Base {
protected:
    // Writes the temporary cache path with a trailing slash and a newline, so a name appended to
    // that first line points inside this fixture's QTemporaryDir.
    CacheFixture() {
        // The cache folder is the first line of the data file in the system directory.
        QFile ini(this->systemDir.filePath("DocMgtCache.ini"));
        // A failed open is only recorded here and the constructor carries on, so every test would
        // run without the ini and its cache folder.
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(cache.path().toUtf8() + "/\n");
    }
    // Creates an empty copy in the cache. ASSERT stops the test if the file cannot be made,
    // because a later EXPECT_FALSE(cached(...)) would otherwise pass without anything having been
    // deleted.
    void cacheFile(const QString& name) {
        QFile f(cache.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // True when a file of that name sits directly in the cache folder.
    bool cached(const QString& name) const { return QFile::exists(cache.filePath(name)); }

    // Each fixture instance gets a fresh directory, which is removed with everything left in it
    // when the fixture is destroyed.
    QTemporaryDir cache;
};

class DeleteTest : public CacheFixture<ItemPartTest<DeleteParts>> {
protected:
    // The tests call this before loadStore, so the store is loaded with version control already
    // on.
    void versionControl() { parts.switchOn(); }
};

// The stored objects' deletion (the transfers' delete dialog), the file toolbar's dispatch,
// the host's members and the paste's completion that the delete's reply follows: the whole
// control.
class DeleteOnControlTest : public CacheFixture<ItemOnControlTest> {
protected:
    // Same name as in DeleteTest, so a test body switches version control on the same way in
    // either fixture; here the whole control's state is set to "Yes".
    void versionControl() { ctrl->setVCState("Yes"); }
    // Lets the test bodies call commands().DeleteSelectedItems() exactly as they do against
    // DeleteParts.
    DeleteCommands& commands() { return ctrl->deleteCommands(); }
};

// One selected file is confirmed without version control, so the request carries ID, GUID and an
// empty TNGUID but no DeletionMode attribute. Cache copies kept under the file's name and under
// its GUID both go before the request, while an unrelated cached file stays.
TEST_F(DeleteTest, AListDeleteConfirmedSendsTheRequestAfterRemovingCacheCopies) {
    loadStore();
    cacheFile("plan.dwg");
    cacheFile(guid(10));
    cacheFile("other.dwg");
    selectRows({"FI10"});
    // One answer is queued for the one confirmation box; the box's text, title and question icon
    // are checked next.
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Delete plan.dwg?");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Confirm delete");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbQuestion);
    EXPECT_EQ(
        sent(1),
        QStringList{QStringLiteral("Param1=<DeletedNodes><file ID=\"10\" GUID=\"%1\" TNGUID=\"\"/>"
                                   "</DeletedNodes>\r\n")
                        .arg(guid(10))});
    EXPECT_FALSE(cached("plan.dwg"));
    EXPECT_FALSE(cached(guid(10)));
    EXPECT_TRUE(cached("other.dwg"));
    // Nothing leaves the views before the reply.
    EXPECT_FALSE(element("FI10").isNull());
}

// First a No answer and then a Yes, each through the enabled toolbar button. The box is shown on
// both clicks, but only the second sends a request.
TEST_F(DeleteOnControlTest, TheToolbarsDeleteButtonAsksAndSendsTheRequest) {
    loadStore();
    selectRows({"FI10"});
    Toolbar& tool = *ctrl->views().FileTool;
    ASSERT_TRUE(tool.button("delete").enabled());
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    tool.clickButton("delete");
    EXPECT_EQ(boxTexts(), QStringList{"Delete plan.dwg?"});
    EXPECT_TRUE(page->requests.isEmpty());

    forms.msgBox.answers = {MsgBoxResult::vbYes};
    tool.clickButton("delete");
    // boxTexts() gathers every box since the test began, so the second click adds a second
    // identical entry.
    EXPECT_EQ(boxTexts(), (QStringList{"Delete plan.dwg?", "Delete plan.dwg?"}));
    EXPECT_EQ(
        sent(1),
        QStringList{QStringLiteral("Param1=<DeletedNodes><file ID=\"10\" GUID=\"%1\" TNGUID=\"\"/>"
                                   "</DeletedNodes>\r\n")
                        .arg(guid(10))});
}

// A No to the confirmation leaves the page without any request.
TEST_F(DeleteTest, AnsweringNoSendsNothing) {
    loadStore();
    selectRows({"FI10"});
    forms.msgBox.answers = {MsgBoxResult::vbNo};
    commands().DeleteSelectedItems();
    EXPECT_TRUE(page->requests.isEmpty());
}

// The folder is taken from the tree with version control on. Although the answer leaves the
// destroy box clear ({6, 0}), every node is sent with DeletionMode 1.
TEST_F(DeleteTest, AFolderFromTheTreeUnderVersionControlGoesAfterItsFilesForGood) {
    versionControl();
    loadStore();
    open("ID2");
    selectNode("ID2");
    dialogs->prompt2Answers = {{6, 0}};
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();

    ASSERT_TRUE(dialogs->lastPrompt2);
    EXPECT_EQ(dialogs->lastPrompt2->lblMessage, "Delete 2 items?"); // the two files' GUIDs
    EXPECT_EQ(dialogs->lastPrompt2->Caption, "Confirm deletes");
    EXPECT_EQ(dialogs->lastPrompt2->DefaultDeletionMode, "No");
    // The version-control prompt is the only dialog shown, and it is shown modally; the folder
    // question follows as a message box, answered Yes.
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmVCPrompt2 (modal)"});
    EXPECT_EQ(boxTexts(), QStringList{"Delete the folders?"});
    // Order in the request: the folder's files first, then subfolder 6, then folder 2 itself last.
    EXPECT_EQ(sent(1), QStringList{QStringLiteral(
                                       "Param1=<DeletedNodes>"
                                       "<file ID=\"3\" GUID=\"%1\" TNGUID=\"\" DeletionMode=\"1\"/>"
                                       "<file ID=\"4\" GUID=\"%2\" TNGUID=\"\" DeletionMode=\"1\"/>"
                                       "<folder ID=\"6\" DeletionMode=\"1\"/>"
                                       "<folder ID=\"2\" DeletionMode=\"1\"/></DeletedNodes>\r\n")
                                       .arg(guid(3), guid(4))});
}

// With two listed items the prompt names the first selected one. Its answer's second value becomes
// the DeletionMode of both files: a ticked box gives 1 and a clear one 0. No answer, or the
// cancelled answer, sends nothing.
TEST_F(DeleteTest, ThePromptDecidesTheModeOfListedFiles) {
    versionControl();
    // A web link listed first, then a stored file.
    QString xml = itemStore();
    // Inserts the link row before file 10 in the store. The link has an empty GUID, and its
    // request line carries no TNGUID attribute.
    xml.replace(R"(<file ID="10")",
                listable(R"(<file ID="11" ParentID="1" Name="a link" Type="URL" GUID="" )"
                         R"(AccessType="4095" OwnerID="5" FileStatus="ACTIVE" CheckedOutTo=""/>)",
                         true) +
                    R"(<file ID="10")");
    loadStore(xml);
    struct Case {
        const char* name;
        QList<QPair<int, int>> answers;
        QString sentMode; // "" when nothing is sent
    };
    const Case cases[] = {
        {"destroy box ticked", {{6, 1}}, "1"},
        {"destroy box left clear", {{6, 0}}, "0"},
        {"closed without an answer after an earlier OK", {}, ""},
        {"cancelled", {{7, 1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the page's requests, so the emptiness check and sent(1) concern only this case.
        page->clear();
        dialogs->prompt2Answers = c.answers;
        selectRows({"FI11", "FI10"});
        commands().DeleteSelectedItems();
        ASSERT_TRUE(dialogs->lastPrompt2);
        EXPECT_EQ(dialogs->lastPrompt2->FileName, "a link?");
        // An empty sentMode marks the cases in which no request may leave.
        if (c.sentMode.isEmpty()) {
            EXPECT_TRUE(page->requests.isEmpty());
            continue;
        }
        ASSERT_EQ(sent(1).size(), 1);
        EXPECT_TRUE(sent(1)[0].contains(
            QStringLiteral("<file ID=\"11\" GUID=\"\" DeletionMode=\"%1\"/>").arg(c.sentMode)));
        EXPECT_TRUE(sent(1)[0].contains(
            QStringLiteral("<file ID=\"10\" GUID=\"%1\" TNGUID=\"\" DeletionMode=\"%2\"/>")
                .arg(guid(10), c.sentMode)));
    }
}

// Each change makes the delete refuse before any confirmation: a critical box with the given text,
// no version-control prompt and no request.
TEST_F(DeleteTest, RefusalsBeforeTheConfirmation) {
    versionControl();
    struct Case {
        const char* name;
        std::function<void(FolderDocument&)> change;
        QString box;
    };
    const Case cases[] = {
        {"a checked-out file inside the folder",
         [](FolderDocument& f) { f.setAttribute(f.GetXMlNode("FI4"), "FileStatus", "CHECKEDOUT"); },
         "Checked out"},
        {"no delete right on the folder",
         [](FolderDocument& f) {
             // These three attribute changes together produce the refusal that names s3.dwg.
             f.setAttribute(f.GetXMlNode("ID2"), "AccessType", "4031");
             f.setAttribute(f.GetXMlNode("FI3"), "AccessType", "1");
             f.setAttribute(f.GetXMlNode("FI3"), "OwnerID", "9");
         },
         "No delete of s3.dwg.\r\n\r\nAccess denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading the store for each case undoes the previous case's change before this one is
        // applied.
        loadStore();
        c.change(folders());
        // Clearing after the load leaves boxTexts() holding only this delete's boxes.
        forms.msgBox.calls.clear();
        open("ID2");
        selectNode("ID2");
        commands().DeleteSelectedItems();
        EXPECT_EQ(boxTexts(), QStringList{c.box});
        EXPECT_EQ(forms.msgBox.calls.value(0).icon, MsgBoxStyle::vbCritical);
        EXPECT_TRUE(page->requests.isEmpty());
        EXPECT_FALSE(dialogs->lastPrompt2);
    }
}

// Selecting the root node does nothing and shows no box. A folder merely named "Root" deletes like
// any other folder, with no DeletionMode because version control is off.
TEST_F(DeleteTest, TheRootIsKnownByItsNodeNotItsName) {
    // A folder named like the root.
    loadStore(itemStore(R"(<folder ID="5" Name="Root" ParentID="2" AccessType="4095"/>)"));
    selectNode("ID1");
    commands().DeleteSelectedItems();
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());

    open("ID2");
    selectNode("ID5");
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();
    EXPECT_EQ(sent(1), QStringList{"Param1=<DeletedNodes><folder ID=\"5\"/></DeletedNodes>\r\n"});
}

TEST_F(DeleteOnControlTest, UnsafeNamesDeleteNothingOutsideTheCache) {
    loadStore();
    XmlNode f10 = element("FI10");
    ctrl->folders().setAttribute(f10, "Name", "../outside.dwg");
    ctrl->folders().setAttribute(f10, "GUID", "../G10");
    ctrl->folders().setAttribute(f10, "TNGUID", "thumb");
    // Rebuilds the ID1 list from the edited node, so the row selected next carries the unsafe name
    // and GUID.
    ctrl->LoadListView("ID1");
    // Resolves to a file one level above the cache folder.
    QFile outside(QDir(cache.path()).filePath("../outside.dwg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    cacheFile("thumb");
    selectRows({"FI10"});
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();
    // The request still leaves. Neither the file outside the cache nor the plain-named thumbnail
    // copy is deleted.
    EXPECT_EQ(sent(1).size(), 1);
    EXPECT_TRUE(outside.exists());
    EXPECT_TRUE(cached("thumb"));
    // The file lies outside the QTemporaryDir, so the fixture would not remove it.
    outside.remove();

    // The reply names the same objects: none reaches the delete dialog.
    ctrl->DeleteNodesFromUI(R"(<r><file ID="10" Name="x" GUID="../G10" TNGUID="thumb"/></r>)");
    EXPECT_FALSE(dialogs->lastDelete);
}

TEST_F(DeleteOnControlTest, TheReplyRemovesTheItemsAndDeletesTheStoredObjects) {
    loadStore();
    ctrl->setServerPath("/store");
    ctrl->setXMLLinkedFiles(
        R"(<L><file Name="plan.dwg" ID="10" AccessType="1" Type="dwg" Size="1" TNGUID="" )"
        R"(GUID="G"/><file Name="http://x" ID="99" AccessType="1" Type="URL"/></L>)");
    selectRows({"FI10"});
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();
    // Dropping the confirmation's request leaves sent(15) holding only what the reply produced.
    page->clear();
    // The reply arrives under number 1 and removes file 10 from the document and the list. Its
    // GUID goes to the delete dialog with a progress maximum of 1, the server path, and one start.
    ctrl->ProcessDataFromServer(
        1, QStringLiteral(R"(<r><file ID="10" Name="plan.dwg" GUID="%1" TNGUID=""/></r>)")
               .arg(guid(10)));
    EXPECT_TRUE(element("FI10").isNull());
    EXPECT_FALSE(rowKeys().contains("FI10"));
    ASSERT_TRUE(dialogs->lastDelete);
    EXPECT_EQ(dialogs->lastDelete->GUIDs, QStringList{guid(10)});
    EXPECT_EQ(dialogs->lastDelete->progressMax, 1);
    EXPECT_EQ(dialogs->lastDelete->settings.ServerPath, "/store");
    EXPECT_EQ(dialogs->lastDelete->started, 1);
    // The deleted file leaves the linked-file band, and the page gets the band's new set.
    ASSERT_EQ(ctrl->views().LinkedFileList->count(), 1);
    EXPECT_EQ(ctrl->views().LinkedFileList->itemAt(0).key(), "FI99");
    EXPECT_EQ(
        sent(15),
        QStringList{R"(<LinkedFiles LinkMode="1"><file ID="99" Name="http://x"/></LinkedFiles>)"
                    "\r\n"});
    // Its errors reach the page.
    dialogs->lastDelete->RaiseError(
        "<Error><Number>5</Number><Description>x</Description></Error>");
    EXPECT_EQ(page->count(11), 1);
}

// Each reply refuses: an Error attribute, IsLinked on the root or on the file, a linked folder
// alongside the file, or a folder error. Each gives one critical box, keeps FI10 in the document,
// and opens no delete dialog.
TEST_F(DeleteOnControlTest, RefusedAndLinkedItemsInTheReplyLeaveTheViews) {
    struct Case {
        const char* reply;
        QString box;
    };
    const Case cases[] = {
        {R"(<r><file ID="10" Name="plan.dwg" Error="x"/></r>)",
         "No access to 'plan.dwg'\r\n\r\nAccess denied"},
        {R"(<r IsLinked="1"><file ID="10" Name="plan.dwg"/></r>)", "Linked"},
        {R"(<r><file ID="10" Name="plan.dwg" IsLinked="1"/></r>)", "Linked"},
        {R"(<r><folder ID="2" Name="A" IsLinked="1"/><file ID="10" Name="plan.dwg"/></r>)",
         "No right"},
        {R"(<r><folder ID="2" Name="A" Error="e"/></r>)", "No access to A\r\n\r\nAccess denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        loadStore();
        selectRows({"FI10"});
        forms.msgBox.answers = {MsgBoxResult::vbYes};
        commands().DeleteSelectedItems();
        // The confirmation's box is cleared, so only the reply's box is checked.
        forms.msgBox.calls.clear();
        ctrl->DeleteNodesFromUI(c.reply);
        EXPECT_EQ(boxTexts(), QStringList{c.box});
        EXPECT_EQ(forms.msgBox.calls.value(0).icon, MsgBoxStyle::vbCritical);
        EXPECT_FALSE(element("FI10").isNull());
        EXPECT_FALSE(dialogs->lastDelete);
    }
}

// PendingNodes is filled directly, since no request was sent here. Both nodes leave the document,
// but only file 3, with DeletionMode 1, hands its GUID and TNGUID to the delete dialog; file 10's
// mode 0 keeps its body.
TEST_F(DeleteOnControlTest, UnderVersionControlOnlyDestroyedFilesLoseTheirBodies) {
    versionControl();
    loadStore();
    ctrl->nodeUpdates().PendingNodes = {element("FI10"), element("FI3")};
    ctrl->DeleteNodesFromUI(QStringLiteral(R"(<r><file ID="10" Name="plan.dwg" GUID="%1" )"
                                           R"(DeletionMode="0"/><file ID="3" Name="s3.dwg" )"
                                           R"(GUID="%2" TNGUID="%3" DeletionMode="1"/></r>)")
                                .arg(guid(10), guid(3), guid(33)));
    EXPECT_TRUE(element("FI10").isNull());
    EXPECT_TRUE(element("FI3").isNull());
    ASSERT_TRUE(dialogs->lastDelete);
    EXPECT_EQ(dialogs->lastDelete->GUIDs, (QStringList{guid(3), guid(33)}));
}

// FI12 was removed before CompletePaste. The reply under number 25 therefore changes nothing in
// the document and only passes the GUID to the delete dialog.
TEST_F(DeleteOnControlTest, TheReplyToAPasteCompletionDeletesTheReplacedBodies) {
    loadStore();
    ctrl->folders().removeElement(element("FI12")); // the paste removed it already
    ctrl->cutPasteCommands().CompletePaste(
        QStringLiteral(R"(<x><FileToDelete ID="12" GUID="%1"/></x>)").arg(guid(12)));
    // Snapshot taken after the paste completion, so the comparison covers the reply alone.
    const QString before = ctrl->CurrentXML();
    ctrl->ProcessDataFromServer(
        25,
        QStringLiteral(R"(<DeletedNodes><file ID="12" GUID="%1"/></DeletedNodes>)").arg(guid(12)));
    EXPECT_EQ(ctrl->CurrentXML(), before);
    ASSERT_TRUE(dialogs->lastDelete);
    EXPECT_EQ(dialogs->lastDelete->GUIDs, QStringList{guid(12)});
}

// The folder reply drops node ID6 from the tree and lists its parent ID2, leaving the two files
// FI3 and FI4.
TEST_F(DeleteTest, AFolderReplyRemovesItsNodeAndListsItsParent) {
    loadStore();
    open("ID2");
    selectNode("ID6");
    forms.msgBox.answers = {MsgBoxResult::vbYes};
    commands().DeleteSelectedItems();
    commands().DeleteNodesFromUI(R"(<r><folder ID="6" Name="Sub"/></r>)");
    EXPECT_EQ(tree->findNode("ID6"), nullptr);
    EXPECT_EQ(list->tag(), "ID2");
    EXPECT_EQ(rowKeys(), (QStringList{"FI3", "FI4"}));
    EXPECT_FALSE(element("ID6").isNull()); // folders stay in the document until a full load
}

// With no delete dialog available, DeleteFiles reports error number 429 to the page, and the
// description ends with two spaces.
TEST_F(DeleteOnControlTest, WithoutADeleteDialogTheFailureReachesThePage) {
    loadStore();
    dialogs->deleteFormAvailable = false;
    ctrl->DeleteFiles(QVariant::fromValue(QStringList{guid(10)}));
    ASSERT_EQ(page->errorNumbers(), QList<int>{429});
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith("  "));
}

} // namespace
} // namespace test_deleteitems
