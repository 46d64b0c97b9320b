// The find pane: its layout, the request, the pages of results, the sort, the walk to a result
// and the splitter. The pane is built with the list pane, the folder tree and the panes'
// collaborators; its opening on the control's resize stays on the whole control.
#include "controlfixture.h"
#include "partfixture.h"

#include "docmgmt/control/findpane.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace test_find {
namespace {

// The empty-box text is both the message and the title of the notice. NoDataFound's %1 receives
// the search text in quotes. CommentByCommentText shows as the combo's eighth kind.
const char* const kFindLanguage =
    R"(<Lang><DM.VC.FindEmpty v="Type a text"/><DM.NoDataFound v="Nothing for %1"/>)"
    R"(<DM.FindToolTip v="Double-click to go there"/><DM.Name v="Name"/><DM.Path v="Path"/>)"
    R"(<DM.FileByName v="File name"/><DM.CommentByCommentText v="Comment text"/></Lang>)";

// Root 1 holds folder 2 (children not loaded) and folder 3 (loaded, empty).
const char* const kStore =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
    R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
    R"(</folder>)";

// Builds one result Item as the find reply carries it. ID is the last section of idPath and ItemID
// is "i" before it, so idPath "1|2|10" gives ID "10" and ItemID "i10". StringPath defaults to
// "/p".
QString item(const QString& type, const QString& name, const QString& idPath,
             const QString& path = "/p") {
    return QString(R"(<Item ItemType="%1" ItemName="%2" StringPath="%3" IDPath="%4" ID="%5" )"
                   R"(ItemID="i%5"/>)")
        .arg(type, name, path, idPath, idPath.section('|', -1));
}

// The find pane with the list pane, the folder tree, the panes' collaborators and the file
// toolbar's commands of its own.
struct FindParts : ListTreeParts<ListPaneParts> {
    using ListTreeParts<ListPaneParts>::ListTreeParts;
    // Declared before find, so it is built first: members initialise in declaration order, and
    // find's initializer names it.
    ToolCommands toolCommands;
    // The pane is wired to the parts the base builds: the folder tree and file list, their views,
    // the file toolbar and the page channel's replies.
    FindPane find{{.ctx = ctx,
                   .focus = focus,
                   .surface = surface,
                   .widgets = {.treeView = *views.FileTree,
                               .listView = *views.FileList,
                               .fileTool = *views.FileTool,
                               .iconList = views.IconList},
                   .tree = folderTree,
                   .list = fileList,
                   .replies = channel.replies(),
                   .toolCommands = toolCommands}};
};

// The pane's controls, its rows and the page's requests, on the pane under test; nextPages
// records the data of each next-page request (36) as raised.
template <class Base> class FindFixture : public Base {
protected:
    // DisplayFindUI follows the toolbar's find button, so the button is set first. With the button
    // false, the same call hides the pane, as the resize test shows.
    void openPane() {
        fileTool->button("find").setValue(true);
        pane->DisplayFindUI();
    }
    // Fills the box and clicks Find, which sends the find request as action 35.
    void search(const QString& text) {
        pane->txtFind->setText(text);
        pane->cmdFind->click();
    }
    // Row texts in list order; the sort tests compare these.
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < pane->lvFind->count(); ++i)
            out << pane->lvFind->itemAt(i).text();
        return out;
    }
    // The page's recorded requests of one action number, in the order they were raised.
    QList<FakePage::Request> requests(int action) const {
        QList<FakePage::Request> out;
        for (const FakePage::Request& r : this->page->requests)
            if (r.action.toInt() == action)
                out << r;
        return out;
    }
    // Idle means no search is running: Find is enabled and Cancel disabled. A search inverts both
    // until its last page, a failure or Cancel.
    bool idle() const { return pane->cmdFind->isEnabled() && !pane->cmdCancelFind->isEnabled(); }
    // Keeps only next-page requests (36). The derived fixtures hook this to the part's raised
    // callback or to the control's SendDataToServer signal.
    void recordNextPages(const QVariant& action, const QVariant& data) {
        if (action.toInt() == 36)
            nextPages << data;
    }

    // Null until the derived fixture's constructor points it at its pane.
    FindPane* pane = nullptr;
    Toolbar* fileTool = nullptr;
    QVariantList nextPages;
};

class FindTest : public FindFixture<PartsTest<FindParts>> {
protected:
    // The pane already exists inside parts. The constructor loads kStore, points the fixture at
    // the pane and routes raised requests to recordNextPages.
    FindTest() {
        lang->SetLanguageStrings(kFindLanguage);
        surface.resize(800, 600);
        surface.show();
        QApplication::setActiveWindow(&surface);
        parts.loadReportingNothing(listable(kStore));
        pane = &parts.find;
        fileTool = views.FileTool;
        parts.raised = [this](const QVariant& a, const QVariant& d) { recordNextPages(a, d); };
    }
    // A reply of the page, as the page channel hands it to the handler its part registered.
    void pageReply(int action, const QString& data) {
        // Goes through the channel rather than calling the pane, so the reply reaches the pane by
        // the route a page answer takes.
        parts.channel.ProcessDataFromServer(action, data);
    }
};

// The pane as the control's resize lays it out again: the whole control.
class FindOnControlTest : public FindFixture<ControlTest> {
protected:
    // The same fixture on the whole control: the control loads the store, owns the pane and emits
    // SendDataToServer.
    FindOnControlTest() {
        ctrl->setXMLLanguage(kFindLanguage);
        ctrl->resize(800, 600);
        ctrl->show();
        // Qt reports keyboard focus only inside the active window, and the hasFocus check further
        // down needs it.
        QApplication::setActiveWindow(ctrl.get());
        load(listable(kStore));
        pane = &ctrl->findPane();
        fileTool = ctrl->views().FileTool;
        QObject::connect(ctrl.get(), &DossaroCtrl::SendDataToServer,
                         [this](const QVariant& a, const QVariant& d) { recordNextPages(a, d); });
    }
};

TEST(FindLayout, PlacesThePaneBelowTheHalvedViews) {
    FindLayoutInput in;
    in.width = 11730;
    in.height = 8000;
    in.treeTop = 330;
    in.treeWidth = 3000;
    in.listWidth = 8670;
    in.lblFindHeight = in.lblSearchForHeight = 255;
    in.txtFindWidth = 3000;
    in.cmdFindWidth = 1215;
    in.cmdFindHeight = 330;
    in.comboHeight = 315;
    const FindLayout out = findPaneLayout(in);
    // The views take half of 8000, which is 4000. The splitter sits at treeTop 330 + 4000 = 4330
    // and spans the full 11730 width, 60 high.
    EXPECT_EQ(out.viewsHeight, 4000);
    EXPECT_EQ(out.FindSplitter, QRect(0, 4330, 11730, 60));
    EXPECT_EQ(out.lvFind, QRect(0, 5110, 11730, 2900));
    // The first row starts 60 below the splitter's bottom: 4330 + 60 + 60 = 4450. Each control
    // follows the last with a 120 gap: txtFind at 60 + 800 + 120 = 980, cmdFind at 980 + 3000 +
    // 120 = 4100, and cmdCancelFind at 4100 + 1215 + 120 = 5435.
    EXPECT_EQ(out.lblFind, QRect(60, 4450, 800, 255));
    EXPECT_EQ(out.txtFind, QRect(980, 4450, 3000, 330));
    EXPECT_EQ(out.cmdFind, QRect(4100, 4450, 1215, 330));
    EXPECT_EQ(out.cmdCancelFind, QRect(5435, 4450, 1215, 330));
    EXPECT_EQ(out.lblFindHelp, QRect(6850, 4400, 5835, 4780));
    // The second row starts 60 below lblFind: 4450 + 255 + 60 = 4765. The combo runs from 980 to
    // the cancel button's right edge at 5435 + 1215 = 6650, so its width is 5670.
    EXPECT_EQ(out.lblSearchFor, QRect(60, 4765, 800, 255));
    EXPECT_EQ(out.comboSearchFor, QRect(980, 4840, 5670, 315));
}

TEST_F(FindOnControlTest, OpeningClosingAndResizingThePane) {
    const int h = twips::height(ctrl.get());
    openPane();
    EXPECT_TRUE(pane->lvFind->isVisible());
    // Opening gives the tree and the list half of the control's height each, in twips.
    EXPECT_EQ(twips::height(ctrl->views().FileTree), h / 2);
    EXPECT_EQ(twips::height(ctrl->views().FileList), h / 2);
    EXPECT_FALSE(pane->cmdCancelFind->isEnabled());
    // There are eight search kinds, and index 7 is the last.
    EXPECT_EQ(pane->comboSearchFor->count(), 8);
    EXPECT_EQ(pane->comboSearchFor->itemText(7), "Comment text");
    EXPECT_EQ(pane->lvFind->columnKeys(),
              (QStringList{"item", "path", "idpath", "type", "id", "itemid"}));
    EXPECT_EQ(pane->lvFind->columnWidth("item"), 3000);
    // The idpath column is present but has width 0.
    EXPECT_EQ(pane->lvFind->columnWidth("idpath"), 0);
    // The labels keep their 800 twips and show their whole texts.
    for (QLabel* label : {pane->lblFind, pane->lblSearchFor}) {
        // 15 twips is one pixel, the rounding that whole-pixel placement can cause.
        EXPECT_NEAR(twips::width(label), 800, 15);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    }

    // A resize while open: kind back to 0, columns anew, rows kept, focus in the box.
    search("x");
    ctrl->ProcessDataFromServer(35, "<R Total=\"1\" Left=\"0\">" + item("2", "a", "1|5") + "</R>");
    // The kind and a column width are changed so the resize below can be seen to reset them.
    pane->comboSearchFor->setCurrentIndex(4);
    pane->lvFind->setColumnWidth("item", 100);
    ctrl->resize(900, 700);
    EXPECT_EQ(pane->comboSearchFor->currentIndex(), 0);
    EXPECT_EQ(pane->lvFind->columnWidth("item"), 3000);
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_EQ(twips::height(ctrl->views().FileTree), twips::height(ctrl.get()) / 2);
    EXPECT_TRUE(pane->txtFind->hasFocus());

    // Clearing the button and calling DisplayFindUI again closes the pane.
    ctrl->views().FileTool->button("find").setValue(false);
    pane->DisplayFindUI();
    EXPECT_FALSE(pane->lvFind->isVisible());
    // (Within a pixel: widgets are placed in whole pixels.)
    EXPECT_NEAR(twips::height(ctrl->views().FileTree), twips::height(ctrl.get()) - 320, 15);
    EXPECT_NEAR(twips::height(ctrl->views().FileList), twips::height(ctrl.get()) - 320, 15);
}

// A full load selects no tree node: a search before any click is for folder 0 (the server's
// whole store), and a click on the root makes it the root's.
TEST_F(FindTest, ASearchRightAfterAFullLoadIsForFolderZero) {
    openPane();
    // This pins the precondition: loading selected no node.
    ASSERT_TRUE(views.FileTree->selectedItems().isEmpty());
    search("q");
    ASSERT_EQ(requests(35).size(), 1);
    EXPECT_EQ(
        requests(35)[0].data,
        R"(<Find Total ="0" Left="0" FolderID="0" SearchForType="0"><Item Text="q"/></Find>)");
    // Cancel ends the first search and clear empties the recorded requests, so requests(35) below
    // counts only the second search.
    pane->cmdCancelFind->click();
    page->clear();
    views.FileTree->setCurrentItem(views.FileTree->findNode("ID1"));
    search("q");
    ASSERT_EQ(requests(35).size(), 1);
    EXPECT_TRUE(requests(35)[0].data.contains(R"(FolderID="1")"));
}

TEST_F(FindTest, TheRequest) {
    openPane();
    views.FileTree->setCurrentItem(views.FileTree->findNode("ID1"));
    // Each case sets a kind and a text and expects the exact request. The text is trimmed and
    // XML-escaped (&, quotes, < and >, but not the apostrophe), and the kind becomes
    // SearchForType.
    struct Case {
        QString text;
        int kind;
        QString request;
    };
    const QList<Case> cases = {
        {" a&b \"c\" ", 3,
         R"(<Find Total ="0" Left="0" FolderID="1" SearchForType="3"><Item Text="a&amp;b &quot;c&quot;"/></Find>)"},
        {"   ", 0,
         R"(<Find Total ="0" Left="0" FolderID="1" SearchForType="0"><Item Text=""/></Find>)"},
        {"it's <x>", 7,
         R"(<Find Total ="0" Left="0" FolderID="1" SearchForType="7"><Item Text="it's &lt;x&gt;"/></Find>)"},
    };
    for (const Case& c : cases) {
        page->clear();
        pane->comboSearchFor->setCurrentIndex(c.kind);
        search(c.text);
        ASSERT_EQ(requests(35).size(), 1);
        EXPECT_EQ(requests(35)[0].data, c.request);
        // While a request is out, Find is disabled and Cancel is enabled.
        EXPECT_FALSE(pane->cmdFind->isEnabled());
        EXPECT_TRUE(pane->cmdCancelFind->isEnabled());
    }
    // No node selected: folder 0.
    page->clear();
    // With no current tree node, the request falls back to FolderID 0.
    views.FileTree->setCurrentItem(nullptr);
    search("q");
    ASSERT_EQ(requests(35).size(), 1);
    EXPECT_TRUE(requests(35)[0].data.contains(R"(FolderID="0")"));
    // An empty box only tells the user.
    page->clear();
    pane->txtFind->clear();
    // KeyDown with code 13 (Enter) on an empty box sends nothing and shows an information box
    // instead.
    pane->txtFind_KeyDown(13, 0);
    EXPECT_TRUE(page->requests.isEmpty());
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Type a text");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Type a text");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbInformation);
}

TEST_F(FindTest, PagesOfResults) {
    openPane();
    search("a&b \"c\"");
    // The marker "chr(*)" in a name shows as an apostrophe, so "chr(*)x" lists as "'x".
    pageReply(35,
              "<R Total=\"100\" Left=\"60\">" +
                  item("2", "x", "1|2|10", "/A").replace("ItemName=\"x\"", "ItemName=\"chr(*)x\"") +
                  "</R>");
    ASSERT_EQ(names(), QStringList{"'x"});
    const ListItem row = pane->lvFind->itemAt(0);
    // Each of the five cells besides the name carries the find tool tip.
    for (const char* cell : {"path", "idpath", "type", "id", "itemid"})
        EXPECT_EQ(row.subItemToolTipText(cell), "Double-click to go there") << cell;
    EXPECT_EQ(row.subItemText("path"), "/A");
    EXPECT_EQ(row.subItemText("idpath"), "1|2|10");
    // An ItemType 2 row gets the "file" small icon.
    EXPECT_EQ(row.smallIcon(), "file");
    // Total 100 with Left 60 means more results are waiting. One next-page request goes out
    // carrying Left as the double 60.0, and the pane stays busy.
    ASSERT_EQ(nextPages.size(), 1);
    EXPECT_EQ(nextPages[0].typeId(), QMetaType::Double);
    EXPECT_EQ(nextPages[0].toDouble(), 60.0);
    EXPECT_FALSE(idle());

    // The last pages: Left 0, or Left equal to Total.
    for (const char* left : {"0", "100"}) {
        // A page with Left 0, or with Left equal to Total, is the last. The pane goes idle, and
        // the count below confirms that neither page asked for another.
        pageReply(36, QString("<R Total=\"100\" Left=\"%1\">").arg(left) + item("1", "f", "1|3") +
                          "</R>");
        EXPECT_TRUE(idle());
    }
    EXPECT_EQ(nextPages.size(), 1);
    // An ItemType 1 row shows the "closed" small icon and the "file" large icon.
    EXPECT_EQ(pane->lvFind->itemAt(1).smallIcon(), "closed");
    EXPECT_EQ(pane->lvFind->itemAt(1).icon(), "file");

    // Nothing found.
    search("a&b \"c\" ");
    // A reply of "0" means no results. The message quotes the search text without its trailing
    // space, the icon is 0, and the pane goes idle.
    pageReply(35, "0");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Nothing for \"a&b \"c\"\"");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 0);
    EXPECT_TRUE(idle());
}

TEST_F(FindTest, BadRepliesAreReportedAndKeepTheRows) {
    openPane();
    // Three bad replies: a Total of 40000, a second Item lacking StringPath, and a reply cut off
    // mid-tag. The first two leave the rows parsed before the failure.
    const QList<std::pair<QString, QStringList>> cases = {
        {"<R Total=\"40000\" Left=\"0\">" + item("2", "a", "1|5") + "</R>", {"a"}},
        {"<R Total=\"10\" Left=\"0\">" + item("2", "a", "1|5") +
             R"(<Item ItemType="2" ItemName="b" IDPath="1|6" ID="6" ItemID="6"/></R>)",
         {"a"}},
        {"<R Total=\"10\"", {}},
    };
    for (const auto& [reply, rows] : cases) {
        SCOPED_TRACE(reply.toStdString());
        page->clear();
        search("a");
        pageReply(35, reply);
        ASSERT_EQ(page->errorDescriptions().size(), 1);
        // The failure is described through the page, with the failing routine's name at its end.
        EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" DisplayFoundItems "));
        EXPECT_TRUE(idle());
        EXPECT_TRUE(nextPages.isEmpty());
        EXPECT_EQ(names(), rows); // the rows before the failure stay
    }
}

TEST_F(FindTest, CancelDropsLatePagesAndEnterSearchesAgain) {
    openPane();
    search("a");
    pane->cmdCancelFind->click();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(pane->FindCancelled());
    // A page arriving after Cancel is dropped: no rows are added and no next-page request goes
    // out.
    pageReply(35, "<R Total=\"100\" Left=\"60\">" + item("2", "a", "1|5") + "</R>");
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(nextPages.isEmpty());

    // Enter searches while the button is disabled; typing enables it.
    page->clear();
    // The button is disabled by hand to show that Enter does not depend on it.
    pane->cmdFind->setEnabled(false);
    QTest::keyClick(pane->txtFind, Qt::Key_Return);
    EXPECT_EQ(requests(35).size(), 1);
    EXPECT_FALSE(pane->FindCancelled());
    EXPECT_FALSE(pane->cmdFind->isEnabled());
    // A typed key enables Find again, even while the Enter search is still out.
    QTest::keyClick(pane->txtFind, Qt::Key_B);
    EXPECT_TRUE(pane->cmdFind->isEnabled());
}

TEST_F(FindTest, SortingByNameOrPath) {
    openPane();
    search("x");
    // Seven rows of three kinds: ItemType 1 folders, ItemType 2 files and one ItemType 3 web link.
    pageReply(35, "<R Total=\"7\" Left=\"0\">" + item("2", "b", "1|11", "/z") +
                      item("3", "web", "1|12", "/a") + item("1", "Folder", "1|13", "/y") +
                      item("2", "B", "1|14", "/b") + item("2", "a", "1|15", "/c") +
                      item("1", "f2", "1|16", "/x") + item("2", "b", "1|17", "/d") + "</R>");
    // Folders come first, then files, then the others. Names compare without case ("f2" before
    // "Folder", since '2' sorts before 'o'), and the three b/B rows keep their arrival order: ids
    // 11, 14 and 17.
    const QStringList byName = {"f2", "Folder", "a", "b", "B", "b", "web"};
    pane->cmdCancelFind->click(); // a sort after Cancel still reorders
    pane->lvFind_ColumnClick("item");
    EXPECT_EQ(names(), byName);
    EXPECT_EQ(pane->lvFind->itemAt(3).subItemText("id"), "11"); // equal names keep their order
    EXPECT_EQ(pane->lvFind->itemAt(4).subItemText("id"), "14");
    EXPECT_EQ(pane->lvFind->itemAt(5).subItemText("id"), "17");
    EXPECT_EQ(pane->lvFind->itemAt(6).smallIcon(), "web");
    EXPECT_EQ(pane->lvFind->itemAt(0).subItemToolTipText("path"), "Double-click to go there");
    // A second click on the same column gives the same order, not a reversal.
    pane->lvFind_ColumnClick("item");
    EXPECT_EQ(names(), byName);
    pane->lvFind_ColumnClick("path");
    // By path the files run /b, /c, /d, /z, giving B, a, b, b, while the folders and the web link
    // stay in their groups.
    EXPECT_EQ(names(), (QStringList{"f2", "Folder", "B", "a", "b", "b", "web"}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// Every cell of every row, with its icons and tool tips, in the list's order.
QList<QStringList> rowsOf(KeyedList& list) {
    // Comparing these lists checks the text, both icons, the key, and each cell's text and tool
    // tip.
    QList<QStringList> out;
    for (int i = 0; i < list.count(); ++i) {
        const ListItem row = list.itemAt(i);
        QStringList cells = {row.text(), row.icon(), row.smallIcon(), row.key()};
        for (const char* key : {"path", "idpath", "type", "id", "itemid"})
            cells << row.subItemText(key) << row.subItemToolTipText(key);
        out << cells;
    }
    return out;
}

// The sort reads each pass's result as a document; the rows and their order are those that the
// results written out as text and taken back through the page's entry give, for both columns.
TEST_F(FindTest, SortGivesTheRowsOfTheResultTexts) {
    openPane();
    search("x");
    const QString reply = "<R Total=\"12\" Left=\"0\">" + item("2", "b", "1|11", "/z") +
                          item("3", "http://w", "1|12", "/a") + item("1", "Ärger", "1|13", "/y") +
                          item("2", "B", "1|14", "/b") + item("1", "ärger", "1|15", "/Ä") +
                          item("2", "Zeta &amp; &quot;co&quot; &lt;", "1|16", "/c") +
                          item("1", "folder", "1|17", "/Y") + item("2", "b", "1|18", "/b") +
                          item("3", "web", "1|19", "/a") + item("2", "chr(*)o", "1|20", "/é") +
                          item("4", "other", "1|21", "/d") + item("2", "日", "1|22", "/b") + "</R>";
    // For each column, the pane's own sort result is taken first. Then the list is rebuilt from
    // the same reply and sorted by hand: the rows are written out as Item elements, each kind's
    // stylesheet is applied, and each pass's text is fed back in.
    for (const QString column : {"item", "path"}) {
        SCOPED_TRACE(column.toStdString());
        // Clearing before each DisplayFoundItems keeps the list to this reply's 12 rows.
        pane->lvFind->clearItems();
        pane->DisplayFoundItems(reply, 0);
        ASSERT_EQ(pane->lvFind->count(), 12);
        pane->SortFind(column, "ASC");
        const QList<QStringList> sorted = rowsOf(*pane->lvFind);

        pane->lvFind->clearItems();
        pane->DisplayFoundItems(reply, 0);
        XmlDocument source;
        XmlNode root = source.createElement("Sort");
        source.appendChild(root);
        for (int i = 0; i < pane->lvFind->count(); ++i) {
            const ListItem row = pane->lvFind->itemAt(i);
            XmlNode e = source.createElement("Item");
            // Each cell goes back under the attribute name the reply used, and the row text
            // becomes ItemName.
            e.setAttribute("ID", row.subItemText("id"));
            e.setAttribute("ItemType", row.subItemText("type"));
            e.setAttribute("ItemID", row.subItemText("itemid"));
            e.setAttribute("ItemName", row.text());
            e.setAttribute("StringPath", row.subItemText("path"));
            e.setAttribute("IDPath", row.subItemText("idpath"));
            root.appendChild(e);
        }
        const QString attribute = column == "item" ? "ItemName" : "StringPath";
        // The passes run folders, then files, then other kinds, matching the order of the sorted
        // list. The number after each kind is the pass value handed to DisplayFoundItems.
        const std::pair<const char*, int16_t> passes[] = {{"folder", 1}, {"file", 2}, {"other", 2}};
        for (const auto& [kind, pass] : passes) {
            const auto text = XmlDocument::transformNode(root, pane->GetXSL(attribute, kind));
            // Stops the case if a transform gives no result.
            ASSERT_TRUE(text);
            pane->DisplayFoundItems(*text, pass);
        }
        // Equal lists mean SortFind produced exactly the rows of the text round trip, icons and
        // tool tips included.
        EXPECT_EQ(sorted, rowsOf(*pane->lvFind));
        EXPECT_EQ(sorted.size(), 12);
    }
    // The apostrophe and the escaped characters came through the sort.
    QStringList names;
    for (int i = 0; i < pane->lvFind->count(); ++i)
        names << pane->lvFind->itemAt(i).text();
    // "chr(*)o" arrived as "'o", and the escaped name as plain characters.
    EXPECT_TRUE(names.contains("'o"));
    EXPECT_TRUE(names.contains("Zeta & \"co\" <"));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(FindTest, DoubleClickWalksToAResult) {
    openPane();
    search("x");
    // The second result's IDPath runs through 99, a folder that kStore does not hold.
    pageReply(35, "<R Total=\"2\" Left=\"0\">" + item("2", "plan", "1|2|10") +
                      item("2", "lost", "1|99|10") + "</R>");
    page->clear();
    pane->lvFind->setSelectedItem(pane->lvFind->itemAt(0));
    // The walk lists folder 1 at once, asks for folder 2 (action 3, Param1=2), makes node ID2
    // current and keeps the rest of the path, "10", pending.
    pane->lvFind_DblClick();
    // Folder 1 listed at once, folder 2 asked for.
    ASSERT_EQ(requests(3).size(), 1);
    EXPECT_EQ(requests(3)[0].data, "Param1=2");
    EXPECT_EQ(pane->PendingFindPath(), "10");
    EXPECT_EQ(KeyedTree::key(views.FileTree->currentItem()), "ID2");
    // Its listing (the sub-tree the page's reply 3 gives the tree) ends the walk at the file's
    // folder.
    parts.folderTree.xmlSubTree(
        listable(R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
                 R"(<file ID="10" Name="plan" ParentID="2" AccessType="4095" Type="dwg" )"
                 R"(GUID="G"/></folder>)"));
    // Folder 2's listing ends the walk: the pending path clears, and the file list shows ID2 with
    // row FI10.
    EXPECT_TRUE(pane->PendingFindPath().isEmpty());
    EXPECT_EQ(views.FileList->tag(), "ID2");
    EXPECT_FALSE(views.FileList->findItem("FI10").isNull());
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    // A node that is not there: reported, the rest kept for the next listing.
    page->clear();
    pane->lvFind->setSelectedItem(pane->lvFind->itemAt(1));
    pane->lvFind_DblClick();
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    // The failure is reported under the double-click routine's name.
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Sub lvFind_DblClick() "));
    EXPECT_EQ(pane->PendingFindPath(), "10");
}

TEST_F(FindTest, SplitterMovesThePaneWithinLimits) {
    surface.resize(800, 800);
    openPane();
    // Sizes are taken once, before any drag; each case is measured against them.
    const int tree = twips::height(views.FileTree);
    const int top = twips::top(pane->lvFind);
    const int h = twips::height(&surface);
    struct Case {
        int dy;
        bool moves;
    };
    // Lengths in whole pixels (15 twips): 990 leaves the tree too small, 390 the pane.
    const Case cases[] = {{-(tree - 990), false},
                          {-(tree - 1500), true},
                          {h - top - 390, false},
                          {h - top - 1005, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        openPane();
        const int before = twips::top(pane->lvFind);
        // The last argument is the drag distance in twips; a negative value pulls the pane up and
        // shrinks the tree.
        pane->FindSplitter_MouseUp(1, 0, 0, float(c.dy));
        // After an accepted move, the pane reaches the surface's bottom and the list is as tall as
        // the tree. After a refused move, the pane and the tree stay as they were.
        if (c.moves) {
            EXPECT_NE(twips::top(pane->lvFind), before);
            EXPECT_EQ(twips::height(pane->lvFind), h - twips::top(pane->lvFind));
            EXPECT_EQ(twips::height(views.FileList), twips::height(views.FileTree));
        } else {
            EXPECT_EQ(twips::top(pane->lvFind), before);
            EXPECT_EQ(twips::height(views.FileTree), tree);
        }
    }
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

} // namespace
} // namespace test_find
