// The file list: rows of a listed folder, their icons, tool tips and sub-items, sorting by a
// column, and what a failing listing leaves. The list pane is built with the folder tree (whose
// nodes order the sub-folders and whose full load lists the top folder) and version control;
// the rows that the list's handlers and the page's replies change stay on the whole control.
#include "controlfixture.h"
#include "partfixture.h"

#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

namespace test_filelist {
namespace {

const char* const kListLanguage =
    R"(<Lang><DM.File v="File"/><DM.NetLink v="Web link"/><DM.VC.CheckedOutTo v="Checked out to"/>)"
    R"(<DM.RetrievingData v="Retrieving..."/></Lang>)";
const char* const kUsers =
    R"(<UserList><User UserID="5" UserName="Ann"/><User UserID="7" UserName="Bob"/></UserList>)";

// A file element of the root folder; the attributes given replace the usual ones or add to them.
QString file(const QString& id, const QString& attributes) {
    const QList<std::pair<QString, QString>> values{{"ID", id},
                                                    {"Name", "f" + id + ".dwg"},
                                                    {"ParentID", "1"},
                                                    {"AccessType", "4095"},
                                                    {"Type", "dwg"},
                                                    {"IsUploaded", "True"},
                                                    {"Number", "N" + id},
                                                    {"Title", "t" + id},
                                                    {"Description", "d" + id},
                                                    {"Size", "10"},
                                                    {"UploadDate", "2024-01-02 10:00"},
                                                    {"UserID", "7"},
                                                    {"GUID", "G" + id}};
    return fileWith(values, attributes);
}

QString store(const QString& rootFiles, const QString& elsewhere = QString()) {
    return R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
           R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095">)" +
           elsewhere + R"(</folder><folder ID="3" Name="B" ParentID="1" AccessType="0"/>)" +
           rootFiles + "</folder>";
}

// The list pane with the folder tree, version control and the panes' collaborators.
using ListParts = ListTreeParts<VCParts>;

// The rows and their look, on the list of the surface (the control's, or the parts') under
// test.
template <class Base> class ListFixture : public Base {
protected:
    ListFixture() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ListFixture() override { QLocale::setDefault(QLocale::c()); }

    void show() {
        host->resize(800, 500);
        host->show();
        list->setGeometry(0, 0, 700, 400);
        list->show();
    }
    QStringList keys() const {
        QStringList result;
        for (int r = 0; r < list->count(); ++r)
            result << list->itemAt(r).key();
        return result;
    }
    QStringList subItems(const QString& key) const {
        QStringList result;
        const ListItem item = list->item(key);
        for (int s = 0; s < item.subItemCount(); ++s) {
            const QString k = item.subItemKey(s);
            result << k + "=" + item.subItemText(k) + "|" + item.subItemTag(k);
        }
        return result;
    }
    QString icons(const QString& key) const {
        const ListItem item = list->item(key);
        return item.smallIcon() + "/" + item.icon();
    }

    QWidget* host = nullptr; // the surface the list lies on
    KeyedList* list = nullptr;
};

class FileListTest : public ListFixture<PartsTest<ListParts>> {
protected:
    FileListTest() {
        lang->SetLanguageStrings(kListLanguage);
        host = &surface;
        list = views.FileList;
    }
    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }

    FileListPane& fileList = parts.fileList;
};

// The rows that the pointer, the list's handlers and the page's replies and members change: the
// whole control.
class FileListOnControlTest : public ListFixture<ControlTest> {
protected:
    FileListOnControlTest() {
        ctrl->setXMLLanguage(kListLanguage);
        host = ctrl.get();
        list = ctrl->views().FileList;
    }
};

TEST_F(FileListTest, RootListsFoldersInTreeOrderThenTheFolderFilesItShows) {
    ctx.xmlUserList = QString(kUsers); // before the store: the user's own name is not known yet
    ctx.currentUserName = "nobody";
    page->clear();
    load(store(file("10", R"(TNGUID="" Size="2560")") + file("11", R"(IsUploaded="False")") +
                   file("12", R"(IsUploaded="False" Type="URL" Size="" Number="W")") +
                   file("13", R"(IsUploaded="1")"),
               file("14", R"(ParentID="2")")));

    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI10", "FI12"}));
    EXPECT_EQ(list->tag(), "ID1");
    const ListItem folder = list->item("ID2");
    EXPECT_EQ(folder.text(), "A");
    EXPECT_EQ(folder.tag(), "4095");
    EXPECT_EQ(folder.subItemCount(), 0);
    EXPECT_EQ(icons("ID2"), "closed/largefolder");

    const ListItem f10 = list->item("FI10");
    EXPECT_EQ(f10.text(), "f10.dwg");
    EXPECT_EQ(f10.tag(), "4095");
    EXPECT_EQ(icons("FI10"), "file/file");
    EXPECT_EQ(f10.foreColor(), 0u);
    EXPECT_EQ(subItems("FI10"),
              QStringList({"number=N10|", "title=t10|", "description=d10|", "size=2 KB|2560",
                           "type=dwg File|dwg", "date=1/2/2024 10:00:00 AM|", "Number=N10|",
                           "guid=G10|", "user=Bob|7", "VersionNumber=|"}));
    EXPECT_EQ(ctx.currentUserName, "Ann") << "the current user's entry under another id";

    const ListItem link = list->item("FI12");
    EXPECT_EQ(link.foreColor(), RGB(0, 0, 255));
    EXPECT_EQ(icons("FI12"), "web/web");
    EXPECT_EQ(subItems("FI12"),
              QStringList({"number=|", "title=t12|", "description=d12|", "size=|",
                           "type=Web link|URL", "date=1/2/2024 10:00:00 AM|", "Number=W|", "guid=|",
                           "user=Bob|7", "VersionNumber=|"}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    // A sub-folder lists its own files; the placeholder of a folder whose content has not come
    // is listed as a row without key.
    fileList.LoadListView("ID2");
    EXPECT_EQ(keys(), QStringList({"", "FI14"}));
    EXPECT_EQ(list->itemAt(0).text(), "Retrieving...");
    EXPECT_EQ(list->tag(), "ID2");
}

TEST_F(FileListTest, VersionControlGivesVersionAndCheckedOutRows) {
    parts.switchOn();
    const QString vc =
        R"(RevisionNumber="R%1" FileStatus="%2" CheckedOutTo="%3" VersionNumber="%4")";
    load(store(file("20", vc.arg("20", "", "", "2")) +
               file("21", vc.arg("21", "CHECKEDOUT", "Bob", "3")) +
               file("22", vc.arg("22", "", "", "1")) +
               file("23", R"(Type="URL" Size="" RevisionNumber="")")));

    EXPECT_EQ(icons("FI20"), "fileversion/largefileversion");
    EXPECT_EQ(icons("FI21"), "filecheckedout/largefilecheckedout");
    EXPECT_EQ(list->item("FI21").toolTipText(), "Checked out to: Bob");
    EXPECT_EQ(list->item("FI20").toolTipText(), "");
    EXPECT_EQ(icons("FI22"), "file/file");
    EXPECT_EQ(icons("FI23"), "web/web") << "a web link reads no version state";
    EXPECT_EQ(subItems("FI21"),
              QStringList({"RevisionNumber=R21|", "title=t21|", "description=d21|", "size=10 B|10",
                           "type=dwg File|dwg", "date=1/2/2024 10:00:00 AM|", "Number=N21|",
                           "CheckedOutTo=Bob|", "guid=|", "user=|7", "VersionNumber=3|"}));
    EXPECT_EQ(subItems("FI23").first(), "number=|");
    EXPECT_FALSE(list->item("FI23").hasSubItem("CheckedOutTo"));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());

    // The tool tip shows over the row's cells too ("Revision" is the second column).
    fileList.LoadListView("ID1");
    const QAbstractItemModel* model = list->shownView()->model();
    EXPECT_EQ(model->index(list->indexOf(list->item("FI21")), 1).data(Qt::ToolTipRole).toString(),
              "Checked out to: Bob");
    EXPECT_EQ(model->index(list->indexOf(list->item("FI21")), 1).data().toString(), "R21");

    // Sorting by the "Revision" column sorts by the revision the rows show.
    fileList.LoadListView("ID1", "Revision", 0);
    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI22", "FI21", "FI20", "FI23"}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(FileListTest, ColumnClicksSortFilesAndAlternateTheOrder) {
    load(store(file("30", R"(Size="9" Title="9" Name="b")") +
                   file("31", R"(Size="100" Title="100" Name="A")") +
                   file("32", R"(Size="10" Title="10" Name="a")"),
               file("39", R"(ParentID="2" Size="x")")));
    for (const char* key : {"Name", "Title", "Size"})
        list->addColumn(key, key, 1000);
    show();

    // A real click on the header section.
    auto* report = qobject_cast<QTreeView*>(list->shownView());
    ASSERT_NE(report, nullptr);
    QHeaderView* header = report->header();
    auto clickColumn = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &press);
        QCoreApplication::sendEvent(header->viewport(), &release);
    };
    clickColumn(2);
    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI30", "FI32", "FI31"})) << "sizes as numbers";
    clickColumn(2);
    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI31", "FI32", "FI30"}));
    clickColumn(1);
    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI32", "FI31", "FI30"})) << "titles as text";
    EXPECT_TRUE(page->errorDescriptions().isEmpty()) << "a file elsewhere is not sorted";
}

// A column click orders the rows the list holds when nothing changed since the listing: the
// rows, their order, the selection, the current user's name and what the page hears are those of
// the sorted listing, and the views see one layout change instead of a refill.
TEST_F(FileListTest, AColumnClickInPlaceGivesWhatTheSortedListingGives) {
    // Two entries of the current user under different ids: the name the rows leave depends on
    // the owner of the last row.
    ctx.xmlUserList =
        QString(R"(<UserList><User UserID="5" UserName="Ann"/>)"
                R"(<User UserID="05" UserName="Anna"/><User UserID="7" UserName="Bob"/>)"
                R"(</UserList>)");
    page->clear(); // no store yet: the user's own name is not known
    // Ties in every column, a web link, a file the listing leaves out, a file lacking "OwnerID"
    // (its sort reports), owners that name the current user differently.
    load(store(file("80", R"(Title="same" Size="5" Name="m" OwnerID="1" UserID="5")") +
                   file("81", R"(Title="same" Size="5" Name="M" OwnerID="1" UserID="05")") +
                   file("82", R"(Type="URL" IsUploaded="False" Size="" Title="a" Name="z")"
                              R"( OwnerID="2")") +
                   file("83", R"(IsUploaded="False" Title="b" Size="1" OwnerID="3")") +
                   file("84", R"(Title="Same" Size="40" Name="k" UserID="05")") +
                   file("85", R"(Title="c" Size="5" Name="a" OwnerID="1" UserID="5")") +
                   file("86", R"(Title="same" Size="0" Name="m" OwnerID="0")"),
               file("89", R"(ParentID="2")")));
    for (const char* key : {"Name", "Title", "Size", "OwnerID"})
        list->addColumn(key, key, 1000);
    show();
    QAbstractItemModel* model = list->shownView()->model();
    int resets = 0;
    int layouts = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });

    struct Outcome {
        QStringList keys;
        int selected = 0;
        QString current;
        QString userName;
        QStringList errors;
        bool operator==(const Outcome&) const = default;
    };
    auto outcome = [&] {
        const ListItem current = list->selectedItem();
        return Outcome{keys(), int(list->selectedItems().size()),
                       current.isNull() ? QString() : current.key(), ctx.currentUserName,
                       page->errorDescriptions()};
    };
    auto selectSome = [&] {
        list->setSelectedItem(list->item("FI85"));
        list->setSelectedItem(list->item("ID3"), 2);
        ctx.currentUserName = "nobody";
        page->clear();
    };

    // Each column clicked twice: the second click orders the rows the first ordered in place.
    qint16 order = 0;
    auto click = [&](const char* column) {
        order = order == 1 ? 0 : 1;
        selectSome();
        resets = layouts = 0;
        emit list->ColumnClick(column);
        EXPECT_EQ(resets, 0) << "the rows were not built again";
        EXPECT_EQ(layouts, 1);
        return outcome();
    };
    auto listing = [&](const char* column, qint16 sortOrder) {
        selectSome();
        fileList.LoadListView("ID1", column, sortOrder);
        return outcome();
    };
    for (const char* column : {"Name", "Title", "Size", "OwnerID"}) {
        SCOPED_TRACE(column);
        const Outcome first = click(column);
        const Outcome second = click(column);
        EXPECT_EQ(second, listing(column, order));
        EXPECT_EQ(first, listing(column, order == 1 ? 0 : 1));
        EXPECT_EQ(first.keys.mid(0, 2), QStringList({"ID2", "ID3"}));
        // The web link's empty size and the file without "OwnerID" end a range of the sort.
        EXPECT_EQ(first.errors.isEmpty(), QString(column) == "Name" || QString(column) == "Title");
        EXPECT_NE(first.keys, second.keys);
    }

    // What changed since the listing is listed again: a row the list changed, a document change,
    // a sub-folder the tree gained.
    const std::vector<std::function<void()>> changes{
        [&] { list->item("FI80").setText("edited"); },
        [&] { ctx.folders.setAttribute(ctx.folders.GetXMlNode("FI84"), "Name", "0first"); },
        [&] { views.FileTree->addNode(views.FileTree->node("ID1"), "ID7", "C", "closed"); },
    };
    for (size_t c = 0; c < changes.size(); ++c) {
        SCOPED_TRACE(c);
        fileList.LoadListView("ID1");
        changes[c]();
        order = order == 1 ? 0 : 1;
        selectSome();
        resets = 0;
        emit list->ColumnClick("Name");
        const Outcome clicked = outcome();
        EXPECT_GE(resets, 1) << "listed again";
        selectSome();
        fileList.LoadListView("ID1", "Name", order);
        EXPECT_EQ(clicked, outcome());
    }
    EXPECT_EQ(list->item("FI80").text(), "m");
    EXPECT_EQ(keys().mid(0, 3), QStringList({"ID2", "ID3", "ID7"}));
}

TEST_F(FileListTest, AFailingListingReportsAndKeepsTheRowsBeforeIt) {
    parts.folderTree.RefreshData(
        store(file("40", "") + file("41", "").replace(R"( Title="t41")", "") + file("42", "")));
    EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI40"}));
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" LoadListView "));
    page->clear();
    // Listing again reports the same and keeps the folder's tag.
    fileList.LoadListView("ID1");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" LoadListView "));
    EXPECT_EQ(list->tag(), "ID1");

    page->clear();
    fileList.LoadListView("ID99");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" LoadListView "));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->tag(), "ID1");

    // Values of the wrong form end the listing the same way.
    for (const QString& bad : {QString(R"(UploadDate="someday")"), QString(R"(Size="big")"),
                               QString(R"(ParentID="one")")}) {
        parts.folderTree.RefreshData(store(file("50", "") + file("51", bad)));
        page->clear();
        fileList.LoadListView("ID1");
        EXPECT_EQ(keys(), QStringList({"ID2", "ID3", "FI50"})) << bad.toStdString();
        ASSERT_EQ(page->errorDescriptions().size(), 1) << bad.toStdString();
        EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" LoadListView "));
    }
}

TEST_F(FileListTest, ASortAttributeMissingInTheFolderReportsAndListsInTheOrderReached) {
    load(store(file("60", R"(OwnerID="2")") + file("61", "") + file("62", R"(OwnerID="1")"),
               file("69", R"(ParentID="2" OwnerID="0")")));
    fileList.LoadListView("ID1", "OwnerID", 1);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" QuickSortNodes "));
    QStringList files = keys().mid(2);
    files.sort();
    EXPECT_EQ(files, QStringList({"FI60", "FI61", "FI62"})) << "every file still listed";

    page->clear();
    fileList.LoadListView("ID2", "OwnerID", 1); // the other folder's files all have it
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// The sort on its own, over elements with one attribute.
TEST(NodeSorting, KeysOrdersAndRanges) {
    struct Case {
        const char* attribute;
        QStringList values;
        qint16 order;
        qint32 l, r;
        QStringList expected;
    };
    const Case cases[] = {
        {"Size", {"9", "100", "10"}, 1, 1, 3, {"9", "10", "100"}},
        {"Size", {"9", "100", "10"}, 0, 1, 3, {"100", "10", "9"}},
        {"Size", {"9", "100", "10"}, -1, 1, 3, {"9", "10", "100"}}, // any order but 0 ascends
        {"Title", {"9", "100", "10"}, 1, 1, 3, {"10", "100", "9"}},
        {"size", {"9", "100", "10"}, 1, 1, 3, {"10", "100", "9"}}, // only "Size" is a number
        {"Title", {"b", "C", "a", "d"}, 0, 1, 4, {"d", "C", "b", "a"}},
        {"Title", {"z", "y", "x"}, 1, 2, 2, {"z", "y", "x"}}, // one element stays
        {"Title", {"z", "y", "x", "w"}, 1, 2, 3, {"z", "x", "y", "w"}},
        {"Size",
         {"3", "1", "2", "5", "4", "7", "6", "9", "8", "0"},
         1,
         1,
         10,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        doc.loadXML("<list/>");
        QList<XmlNode> nodes;
        for (const QString& v : c.values) {
            XmlNode e = doc.createElement("file");
            e.setAttribute(c.attribute, v);
            nodes << doc.documentElement().appendChild(e);
        }
        NodeSortArray array(nodes, c.attribute);
        QStringList errors;
        quickSortNodes(array, c.l, c.r, c.order, [&](const std::function<void()>& body) {
            try {
                body();
            } catch (const VbError& e) {
                errors << QString::number(e.number);
            }
        });
        QStringList sorted;
        for (const XmlNode& n : array.nodes())
            sorted << n.attribute(c.attribute);
        EXPECT_EQ(sorted, c.expected) << c.attribute << " " << c.values.join(",").toStdString();
        EXPECT_TRUE(errors.isEmpty());
    }
    // Letter case does not count.
    NodeSortArray::Entry upper, lower;
    upper.text = QString("ABC").toUpper();
    lower.text = QString("abc").toUpper();
    EXPECT_EQ(NodeSortArray::compare(upper, lower), 0);
}

TEST(NodeSorting, AnEmptySizeOrAMissingAttributeEndsThatRangeOnly) {
    for (const QString& bad : {QString("Size=\"\""), QString("Title=\"x\"")}) {
        XmlDocument doc;
        doc.loadXML(QString(R"(<l><file Size="5"/><file Size="3"/><file %1/><file Size="1"/></l>)")
                        .arg(bad));
        NodeSortArray array(doc.documentElement().childElements(), "Size");
        int errors = 0;
        quickSortNodes(array, 1, 4, 1, [&](const std::function<void()>& body) {
            try {
                body();
            } catch (const VbError&) {
                ++errors;
            }
        });
        EXPECT_GE(errors, 1) << bad.toStdString();
        EXPECT_EQ(array.nodes().size(), 4);
    }
}

TEST_F(FileListTest, ThePageSortsElementTextsAndGetsTheListBack) {
    const QVariantList texts{R"(<file Size="9"/>)", R"(<file Size="100"/>)", R"(<file Size="10"/>)",
                             R"(<file Size="1"/>)"};
    EXPECT_EQ(fileList.QuickSortNodes(texts, 0, 2, "Size", 1),
              QVariant(QVariantList{R"(<file Size="9"/>)", R"(<file Size="10"/>)",
                                    R"(<file Size="100"/>)", R"(<file Size="1"/>)"}));
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
    fileList.QuickSortNodes(texts, 0, 9, "Size", 1);
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" QuickSortNodes "));
}

TEST_F(FileListOnControlTest, RowsTakenByThePointerAndTheNodeUpdatesReachTheList) {
    const QString complete =
        R"(XRefID="" OwnerID="7" TNGUID="" WF="" RevisionNumber="" )"
        R"(VersionNumber="1" FileStatus="" CheckedOutTo="" CheckedOutToUserID="")";
    load(store(file("70", "") + file("71", complete)));
    show();
    QAbstractItemView* view = list->shownView();
    auto press = [&](const QString& key, Qt::KeyboardModifiers modifiers, bool twice) {
        const QPoint at =
            view->visualRect(view->model()->index(list->indexOf(list->item(key)), 0)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          modifiers);
            QCoreApplication::sendEvent(view->viewport(), &e);
        }
        if (twice) {
            QMouseEvent e(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
            QCoreApplication::sendEvent(view->viewport(), &e);
        }
    };
    press("FI70", Qt::NoModifier, false);
    press("FI71", Qt::ControlModifier, false);
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_EQ(list->selectedItem().key(), "FI71");
    EXPECT_EQ(ctrl->paneFocus().activePane(), "list");

    // A double click on a folder row opens it as the tree does: its children are asked for.
    press("ID2", Qt::NoModifier, true);
    ASSERT_EQ(page->count(3), 1);
    EXPECT_EQ(page->requests.last().data, "Param1=2");
    EXPECT_EQ(KeyedTree::key(ctrl->views().FileTree->currentItem()), "ID2");

    // A new folder's row joins the list selected; a recovered file's row is built anew.
    page->clear();
    ctrl->ProcessDataFromServer(6, R"(<folder ID="9" Name="New" ParentID="1" AccessType="4095"/>)");
    EXPECT_EQ(list->selectedItem().key(), "ID9");
    EXPECT_EQ(list->item("ID9").icon(), "largefolder");
    // Its label edit is open: the name typed is the folder's new name.
    auto* editor = list->shownView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    page->clear();
    editor->setText("Other");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->item("ID9").text(), "Other");
    ASSERT_EQ(page->count(2), 1);
    EXPECT_TRUE(page->requests.last().data.endsWith(R"(OldName="New"/>)"));
    ctrl->ReplaceNode(file("71", complete + R"( Title="recovered")"));
    EXPECT_EQ(list->item("FI71").subItemText("title"), "recovered");
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

} // namespace
} // namespace test_filelist
