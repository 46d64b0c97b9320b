// Opening a stored file or a web link with the desktop's program, and the file list's double
// click. The desktop is a FakeShell; the cache folder is the test's own. The open is built over
// the parts it is made with; the menu, the toolbar button, the list's keys and the thumbnail
// cells reach it through the control.
#include "controlfixture.h"
#include "support/fakeshell.h"
#include "vcparts.h"

#include "docmgmt/control/thumbview.h"
#include "platform/forms/cursors.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QMouseEvent>

namespace test_nativeopen {
namespace {

const QString G10 = "0123456789ABCDEF0123456789ABCD10";
const QString G11 = "0123456789ABCDEF0123456789ABCD11";

const char kNativeLanguage[] =
    "<Lang><DM.NotAcc v=\"%1 is not accessible.\"/><DM.AccDeny v=\"Access denied.\"/>"
    "<DM.CantOpenFile v=\"Cannot Open File\"/><DM.ErrOpenFile1 v=\"Could not open.\"/>"
    "<DM.ErrOpenFile2 v=\"Error Opening File\"/><DM.FileNotFound v=\"Not found.\"/>"
    "<DM.PathNotFound v=\"No path.\"/><DM.OSAccDeny v=\"System denied.\"/>"
    "<DM.FileAssocInval v=\"Bad association.\"/>"
    "<DM.FileNotOnServer v=\"Not on the server.%1\"/></Lang>";

// The open with the desktop's program over the parts it is made with, without the control, on a
// shown surface of the control's size.
class NativePartsBase : public PartsTest<TransferParts> {
protected:
    void setLanguage(const QString& xml) { lang->SetLanguageStrings(xml); }
    // A full load, as the control's xml property makes it, that must report nothing.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }
    void showSized(int width, int height) {
        surface.resize(width, height);
        surface.show();
    }
    void openNative() { parts.desktopOpen.OpenWithNativeViewer(); }
    CommandEnabling& enabling() { return parts.enabling; }
    KeyedList* list() { return views.FileList; }
};

// The open with the desktop's program as the control builds it, reached through its own
// surfaces.
class NativeControlBase : public ControlTest {
protected:
    void setLanguage(const QString& xml) { ctrl->setXMLLanguage(xml); }
    void showSized(int width, int height) {
        ctrl->resize(width, height);
        ctrl->show();
    }
    void openNative() { ctrl->desktopOpen().OpenWithNativeViewer(); }
    CommandEnabling& enabling() { return ctrl->enabling(); }
    KeyedList* list() { return ctrl->views().FileList; }
};

// Base loaded with the F0 store and shown, with a cache folder of its own and the desktop faked.
template <class Base> class NativeOpenFixture : public Base {
protected:
    NativeOpenFixture() {
        QFile ini(this->systemDir.filePath("DocMgtCache.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(cacheDir.path().toUtf8() + "\n");
        ini.close();
        this->setLanguage(QString::fromLatin1(kNativeLanguage));
        this->load(listable(store()));
        this->showSized(900, 700);
    }

    // The F0 store: folders A (every right) and B (no list right), plan.dwg, a second file and
    // three web links.
    static QString store(const QString& planName = "plan.dwg", const QString& planGuid = G10) {
        return R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
               R"(CurrentGroupID="3" AllowedNative="pdf;dwg" VNQZ="0">)"
               R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095" OwnerID="9"/>)"
               R"(<folder ID="3" Name="B" ParentID="1" AccessType="1" OwnerID="9"/>)" +
               rootFile("10", planName, "GUID=\"" + planGuid + "\" Size=\"2560\" OwnerID=\"9\"") +
               rootFile("11", "b.pdf",
                        "GUID=\"" + G11 +
                            "\" Type=\"pdf\" AccessType=\"1\" "
                            "OwnerID=\"9\"") +
               rootFile("12", "https://x.test/a", R"(Type="URL" GUID="" OwnerID="9")") +
               rootFile("13", "file:///etc/passwd", R"(Type="URL" GUID="" OwnerID="9")") +
               rootFile("14", "javascript:alert(1)", R"(Type="URL" GUID="" OwnerID="9")") +
               "</folder>";
    }

    QString cached(const QString& name) const { return cacheDir.filePath(name); }
    static void write(const QString& path, const QByteArray& body) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    using Base::list;
    // Selects a row as a click on it does, then opens it with the desktop's program.
    void openRow(const QString& key) {
        select(key);
        this->openNative();
    }
    void select(const QString& key) {
        list()->setSelectedItem(list()->item(key));
        this->enabling().SetUIState(key.startsWith("ID") ? "Folder" : "File", key);
    }
    // A double click on a row (or, with an empty key, below the rows) with real pointer events.
    void doubleClick(const QString& key, Qt::MouseButton button = Qt::LeftButton) {
        QAbstractItemView* view = list()->shownView();
        const auto rowRect = [&](int row) {
            return view->visualRect(view->model()->index(row, 0));
        };
        const QPoint at = key.isEmpty() ? rowRect(list()->count() - 1).bottomLeft() + QPoint(5, 12)
                                        : rowRect(list()->indexOf(list()->item(key))).center();
        ASSERT_TRUE(view->viewport()->rect().contains(at));
        ASSERT_EQ(view->indexAt(at).isValid(), !key.isEmpty());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), button,
                          down ? button : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &e);
        }
    }
    QStringList boxes() const {
        QStringList out;
        for (const FakeMsgBox::Call& c : this->forms.msgBox.calls)
            out << QString("%1|%2|%3").arg(c.text, c.title).arg(c.icon);
        return out;
    }

    QTemporaryDir cacheDir;
    FakeShell shell;
};

using NativeOpenTest = NativeOpenFixture<NativePartsBase>;
using NativeOpenOnControlTest = NativeOpenFixture<NativeControlBase>;

TEST_F(NativeOpenTest, ACachedFileOpensAtOnceFromAFreshNamedCopy) {
    write(cached(G10), "first body");
    write(cached("plan.dwg"), "an older copy");
    QFile::setPermissions(cached("plan.dwg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther);
    openRow("FI10");
    EXPECT_EQ(shell.calls, (QList<FakeShell::Call>{{"file", cached("plan.dwg")}}));
    EXPECT_EQ(read(cached("plan.dwg")), "first body");
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(cached("plan.dwg")) & exec);
    EXPECT_TRUE(QFile::permissions(cached("plan.dwg")) & QFileDevice::WriteOwner);

    // A second open replaces the named copy with the body under the object name.
    write(cached(G10), "second body");
    openRow("FI10");
    EXPECT_EQ(read(cached("plan.dwg")), "second body");
    EXPECT_EQ(shell.calls.size(), 2);
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(dialogs->lastDownload, nullptr);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(screenMousePointer(), MousePointer::Default);
    EXPECT_FALSE(QFile::exists(cached("plan.dwg.part")));
}

TEST_F(NativeOpenTest, AFileNotCachedDownloadsHiddenWithoutAskingThePage) {
    ctx.serverPath = "127.0.0.1/docstore/";
    ctx.proxyUser = "pu";
    openRow("FI10");
    const auto form = dialogs->lastDownload;
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->list.size(), 1);
    const DownloadItem item = form->list[0];
    EXPECT_EQ(QStringList({item.text, item.tag, item.name, item.size, item.type}),
              QStringList({G10, G10, "plan.dwg", list()->item("FI10").subItemText("size"),
                           list()->item("FI10").subItemText("type")}));
    EXPECT_TRUE(form->bOpenFileNative);
    EXPECT_FALSE(form->bOpenFileTessor);
    EXPECT_EQ(form->lTotalSize, 2560);
    EXPECT_EQ(form->settings.ChunkSize, 10000);
    EXPECT_EQ(form->sDownloadPath, cacheDir.path() + "/");
    EXPECT_EQ(form->sServerPath, "127.0.0.1/docstore/");
    EXPECT_EQ(form->settings.ProxyUser, "pu");
    EXPECT_EQ(form->settings.LanguageObject, lang);
    EXPECT_EQ(form->starts, 1);
    EXPECT_TRUE(dialogs->log.shown.isEmpty());
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(screenMousePointer(), MousePointer::Default);

    // The download fails: its error shows once, the dialog goes, and a late completion opens
    // nothing.
    bool completed = false;
    form->DownloadComplete = [&](const QString&) { completed = true; };
    form->RaiseError("<Error><Number>404</Number><Description></Description></Error>");
    form->RaiseError("<Error><Number>404</Number><Description></Description></Error>");
    EXPECT_EQ(boxes(), QStringList{"Not on the server.\r\n\r\n|Error Opening File|48"});
    EXPECT_FALSE(form->DownloadComplete);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->log.unloaded, QStringList{"frmDownload"});
    EXPECT_FALSE(completed);
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(NativeOpenTest, AHiddenDownloadShowsItsProgressAndOpensTheFetchedCopy) {
    openRow("FI10");
    const auto form = dialogs->lastDownload;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->ChunkCompleted);
    ASSERT_TRUE(form->DownloadComplete);

    form->ChunkCompleted(4, 1);
    EXPECT_EQ(list()->item("FI10").text(), "plan.dwg  - 25%");
    EXPECT_TRUE(shell.calls.isEmpty());

    // The dialog has written the body under its object name into the cache folder.
    write(cached(G10), "fetched body");
    form->DownloadComplete("k");
    EXPECT_EQ(list()->item("FI10").text(), "plan.dwg");
    EXPECT_EQ(shell.calls, (QList<FakeShell::Call>{{"file", cached("plan.dwg")}}));
    EXPECT_EQ(read(cached("plan.dwg")), "fetched body");
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(NativeOpenTest, EachShellFailureHasItsMessageAndNoAssociationOffersTheChooser) {
    write(cached(G10), "body");
    struct Case {
        ShellResult result;
        QString box; // "" for none
    };
    const Case cases[] = {
        {ShellResult::Ok, ""},
        {ShellResult::FileNotFound, "Not found."},
        {ShellResult::PathNotFound, "No path."},
        {ShellResult::AccessDenied, "System denied."},
        {ShellResult::IncompleteAssociation, "Bad association."},
        {ShellResult::Other, "Could not open."},
        {ShellResult::NoAssociation, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        shell.calls.clear();
        forms.msgBox.calls.clear();
        shell.answers = {c.result};
        openRow("FI10");
        QList<FakeShell::Call> expected{{"file", cached("plan.dwg")}};
        if (c.result == ShellResult::NoAssociation)
            expected.append({"chooser", cached("plan.dwg")});
        EXPECT_EQ(shell.calls, expected);
        EXPECT_EQ(boxes(),
                  c.box.isEmpty() ? QStringList() : QStringList{c.box + "|Error Opening File|16"});
    }
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(NativeOpenTest, OnlyWebAddressesOpenAsWebLinksAndWhole) {
    openRow("FI12");
    EXPECT_EQ(shell.calls, (QList<FakeShell::Call>{{"url", "https://x.test/a"}}));
    EXPECT_TRUE(boxes().isEmpty());
    shell.calls.clear();
    for (const QString key : {"FI13", "FI14"}) {
        forms.msgBox.calls.clear();
        openRow(key);
        EXPECT_TRUE(shell.calls.isEmpty()) << key.toStdString();
        EXPECT_EQ(boxes(), QStringList{"Could not open.|Error Opening File|16"});
    }
    EXPECT_TRUE(QDir(cacheDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(NativeOpenTest, RefusalsAndUnsafeNamesOpenNothing) {
    // Without the open right (not the owner, no open bit): the box, nothing opened.
    write(cached(G11), "body");
    openRow("FI11");
    EXPECT_EQ(boxes(),
              QStringList{"b.pdf is not accessible.\r\n\r\nAccess denied.|Cannot Open File|16"});

    // A name from the store that is not a plain name, or has an object name's form, and a GUID
    // that is no object name, are refused before any copy or download.
    for (const auto& [name, guid] : {std::pair{QString("../evil.dwg"), G10}, std::pair{G11, G10},
                                     std::pair{QString("plan.dwg"), QString("../../x")}}) {
        page->clear();
        load(listable(store(name, guid)));
        openRow("FI10");
        ASSERT_EQ(page->errorDescriptions().size(), 1) << name.toStdString();
        EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Sub OpenWithNativeViewer() "));
    }
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(dialogs->lastDownload, nullptr);
    EXPECT_EQ(QDir(cacheDir.path()).entryList(QDir::Files), QStringList{G11});

    // A copy that cannot be made opens nothing, not even an older file of that name.
    forms.msgBox.calls.clear();
    page->clear();
    load(listable(store()));
    write(cached(G10), "body");
    ASSERT_TRUE(QDir(cacheDir.path()).mkdir("plan.dwg"));
    openRow("FI10");
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(boxes(), QStringList{"Not found.|Error Opening File|16"});
}

TEST_F(NativeOpenOnControlTest, MenuToolbarAndThumbnailCellReachTheCommand) {
    write(cached(G10), "body");
    select("FI10");
    ctrl->views().menus.item("mnuOpenWithNative").choose();
    ctrl->views().FileTool->clickButton("nativeviewer");
    EXPECT_EQ(shell.calls.size(), 2);
    // Enter on a web link's row opens the link.
    select("FI12");
    ctrl->listHandlers().FileList_KeyDown(13, 0);
    EXPECT_EQ(shell.calls.value(2), (FakeShell::Call{"url", "https://x.test/a"}));

    // In the thumbnail view the first selected cell is the file.
    shell.calls.clear();
    ctrl->views().menus.item("mnuToolViewItem(5)").choose();
    const QList<ThumbnailCell> cells = ctrl->thumbnailCells().cells();
    int plan = 0;
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].key == "FI10")
            plan = i + 1;
    ASSERT_GT(plan, 0);
    ASSERT_EQ(cells.value(plan + 1).key, "FI12"); // cell plan + 2, 1-based
    ctrl->thumbnails().cellMouseDown(plan, 1, 0);
    ctrl->thumbnails().cellClick(plan);
    ctrl->desktopOpen().OpenWithNativeViewer();
    // A double click on a web link's cell (its press selects it alone) opens the link.
    ctrl->thumbnails().cellMouseDown(plan + 2, 1, 0);
    ctrl->thumbnails().cellDblClick(plan + 2);
    EXPECT_EQ(shell.calls,
              (QList<FakeShell::Call>{{"file", cached("plan.dwg")}, {"url", "https://x.test/a"}}));
}

TEST_F(NativeOpenOnControlTest, EnterOnAFolderRowOpensItAsItsDoubleClickDoes) {
    KeyedTree* tree = ctrl->views().FileTree;
    const auto enter = [&](const QString& key) {
        select(key);
        ctrl->listHandlers().FileList_KeyDown(13, 0);
    };
    // Without the list right: the double click's refusal, nothing asked of the page.
    enter("ID3");
    EXPECT_EQ(boxes(), QStringList{"B is not accessible.\r\n\r\nAccess denied.|" +
                                   tree->fullPath(tree->node("ID3")) + "|16"});
    EXPECT_TRUE(page->requests.isEmpty());
    // With it: the folder opens and its children are asked for; no open in the viewer.
    enter("ID2");
    EXPECT_EQ(page->count(3), 1);
    EXPECT_EQ(page->count(13), 0);
    EXPECT_EQ(KeyedTree::imageKey(tree->node("ID2")), "open");
    EXPECT_EQ(KeyedTree::key(tree->currentItem()), "ID2");
    // A file row still asks for the open in the built-in viewer.
    load(listable(store()));
    enter("FI10");
    ASSERT_EQ(page->requests.size(), 1);
    EXPECT_EQ(page->requests[0].action.toInt(), 13);
    EXPECT_EQ(page->requests[0].data, "Param1=10Param2=1");
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

TEST_F(NativeOpenTest, ADoubleClickOpensWhatIsUnderIt) {
    KeyedTree* tree = views.FileTree;
    // On a folder with the list right: the node opens and becomes current, its children asked.
    doubleClick("ID2");
    EXPECT_EQ(page->count(3), 1);
    EXPECT_EQ(KeyedTree::imageKey(tree->node("ID2")), "open");
    EXPECT_TRUE(tree->node("ID2")->isExpanded());
    EXPECT_EQ(KeyedTree::key(tree->currentItem()), "ID2");
    EXPECT_EQ(KeyedTree::key(parts.folderTree.CurrentNode()), "ID2");

    // On a file: the built-in viewer, not the desktop's program. On a web link: the desktop's
    // program. The right button, or empty space: nothing.
    page->clear();
    doubleClick("FI10");
    EXPECT_TRUE(shell.calls.isEmpty());
    ASSERT_EQ(page->requests.size(), 1);
    EXPECT_EQ(page->requests[0].action.toInt(), 13);
    EXPECT_EQ(page->requests[0].data, "Param1=10Param2=1");
    page->clear();
    doubleClick("FI12");
    doubleClick("FI12", Qt::RightButton);
    doubleClick("FI10", Qt::RightButton);
    doubleClick("");
    EXPECT_EQ(shell.calls, (QList<FakeShell::Call>{{"url", "https://x.test/a"}}));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(page->requests.isEmpty());

    // On a file without the open right: the refusal without a title.
    doubleClick("FI11");
    EXPECT_EQ(boxes(), QStringList{"b.pdf is not accessible.\r\n\r\nAccess denied.||16"});
}

TEST_F(NativeOpenTest, ADoubleClickOnAFolderWithoutTheListRightLeavesTheTree) {
    KeyedTree* tree = views.FileTree;
    const QString before = KeyedTree::key(parts.folderTree.CurrentNode());
    doubleClick("ID3");
    EXPECT_EQ(boxes(), QStringList{"B is not accessible.\r\n\r\nAccess denied.|" +
                                   tree->fullPath(tree->node("ID3")) + "|16"});
    EXPECT_EQ(KeyedTree::key(parts.folderTree.CurrentNode()), before);
    EXPECT_NE(KeyedTree::imageKey(tree->node("ID3")), "open");
    EXPECT_FALSE(tree->node("ID3")->isExpanded());
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(list()->tag(), "ID1");
}

} // namespace
} // namespace test_nativeopen
