// Opening a stored file in the built-in viewer: the request, the hidden download of what the
// cache lacks, the viewer window's load, and the endings an open from the history reports. The
// open is built over the parts it is made with in the control; the toolbar button and the host's
// modal-viewer setting reach it through the control.
#include "openfixture.h"

#include "kit/cls_language.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

#include <memory>

namespace test_viewer_open {
namespace {

// One row per open request: the store is loaded with or without version control, a file or
// thumbnail cell is selected, and requestOpen is called with the version, the history flag and the
// item key. The version is a QVariant so rows can pass a number or a string. An empty itemKey
// leaves the choice of file to the selection. An empty expected list means no request may go out.
struct RequestCase {
    const char* name;
    bool versionControl;
    const char* selected; // list row ("" none); "thumb:KEY" selects that cell instead
    QVariant version;
    bool history;
    const char* itemKey;
    QStringList expected;
};

// With version control off, Param2 is 1 whatever version is passed (5 here). Version 0 asks for
// the current one, which the versioned store gives as 3. A history open uses action 31 and the
// file named by the item key, not the selected row.
TEST_F(OpenTest, TheRequestNamesTheFileAndItsVersion) {
    const RequestCase cases[] = {
        {"version control off: always 1", false, "FI10", 5, false, "", {"13 Param1=10Param2=1"}},
        {"current version", true, "FI10", 0, false, "", {"13 Param1=10Param2=3"}},
        {"a history entry", true, "FI10", "2", true, "", {"31 Param1=10Param2=2"}},
        {"the history's file, whatever is selected",
         true,
         "FI12",
         "2",
         true,
         "FI10",
         {"31 Param1=10Param2=2"}},
        {"the thumbnail view's selected cell",
         false,
         "thumb:FI12",
         0,
         false,
         "",
         {"13 Param1=12Param2=1"}},
        {"nothing selected", false, "", 0, false, "", {}},
    };
    // Each case reloads the store under its own version-control setting, so no selection carries
    // over from the case before.
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadStore(c.versionControl);
        const QString selected = QString::fromLatin1(c.selected);
        // The thumbnail view's cells, with no current cell.
        if (selected.startsWith("thumb:")) {
            // Drops the six-character "thumb:" prefix, so "thumb:FI12" gives "FI12".
            const QString key = selected.mid(6);
            // The first cell is plan.dwg (FI10). The second takes the case's key and is the only
            // one marked selected.
            ThumbnailCell plan, other;
            plan.key = "FI10";
            plan.fullName = "plan.dwg";
            other.key = key;
            other.fullName = "c.pdf";
            other.selected = true;
            thumbnails({plan, other});
            // The current cell stays at index 0, the plan. The expected Param1=12 shows that the
            // selected cell, not the current one, names the file.
            ASSERT_EQ(parts.cells.currentCellIndex(), 0);
            // The enabling is told which file the selection holds, as a click on the cell would
            // tell it.
            enabling().SetUIState("File", key);
        } else if (!selected.isEmpty()) {
            selectFile(selected);
        }
        // Clears the page so only what requestOpen sends is compared.
        page->clear();
        requestOpen(c.version, c.history, QString::fromLatin1(c.itemKey));
        EXPECT_EQ(requestTexts(), c.expected);
        // The layout moves to eOpeningFile in every row, including the one where nothing was
        // selected and nothing was sent.
        EXPECT_EQ(layoutState(), ControlLayout::eOpeningFile);
        EXPECT_TRUE(forms.msgBox.calls.isEmpty());
        // Puts back the report style and an empty cell set, so a thumbnail row leaves nothing
        // behind for the next row.
        parts.style.set(ListView::Report);
        parts.cells.list({}, 0);
    }
}

// Both the menu item and the toolbar button reach the same open. Each sends the plain request
// once, so two identical lines are expected.
TEST_F(OpenOnControlTest, TheMenuItemAndTheToolbarButtonRequestTheSelectedFile) {
    loadStore();
    selectFile("FI10");
    ASSERT_TRUE(ctrl->views().menus.item("mnuOpenWithTessor").choose());
    ctrl->views().FileTool->clickButton("tessorviewer");
    EXPECT_EQ(requestTexts(), (QStringList{"13 Param1=10Param2=1", "13 Param1=10Param2=1"}));
}

// Folder ID3 holds FI14, a file the user may not open. The message joins the file's own text and
// the language's "Access denied" with two CR-LF pairs. It is shown as critical, nothing goes to
// the page, and the cursor is back to the default.
TEST_F(OpenTest, WithoutTheOpenRightTheUserIsToldAndNothingIsSent) {
    loadStore();
    parts.fileList.LoadListView("ID3");
    selectFile("FI14");
    requestOpen();
    EXPECT_TRUE(page->requests.isEmpty());
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "You may not open secret.dwg\r\n\r\nAccess denied");
    EXPECT_EQ(forms.msgBox.calls[0].title, "The file cannot be opened.");
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
    EXPECT_EQ(mousePointer(&surface), MousePointer::Default);
}

// The reply names a reference (x.dwg with object name GX) and the body G10, and neither is cached.
// So the reply goes back on as action 33, and the hidden download is given both files, the
// reference first.
TEST_F(OpenTest, MissingFilesAreFetchedByTheHiddenDownloadFirst) {
    loadStore();
    selectFile("FI10");
    requestOpen();
    // Forgets the open request, so only what the reply causes is compared.
    page->clear();
    // The text goes on as received, its "chr(*)" marks included.
    const QString reply = openReply(QString(R"(<Xref FileName="x.dwg" FileGUID="%1"/>)"
                                            R"(<Redline Text="it chr(*)s"/>)")
                                        .arg(GX));
    openStep(reply);
    EXPECT_EQ(requestTexts(), QStringList{"33 " + reply});
    const auto download = dialogs->lastDownload;
    ASSERT_TRUE(download);
    ASSERT_EQ(download->list.size(), 2);
    EXPECT_EQ(download->list[0].text, "x.dwg");
    EXPECT_EQ(download->list[0].tag, GX);
    EXPECT_EQ(download->list[1].text, G10);
    EXPECT_EQ(download->list[1].tag, G10);
    EXPECT_TRUE(download->bOpenFileTessor);
    // Only the body's 2560 bytes count toward the download size, so the reference adds nothing.
    EXPECT_EQ(download->lTotalSize, 2560) << "the reference's size is not counted";
    EXPECT_EQ(download->XMLOpenFile, reply);
    // The download path is the cache directory with a trailing slash.
    EXPECT_EQ(download->sDownloadPath, cacheDir.path() + "/");
    EXPECT_EQ(download->settings.ChunkSize, 10000);
    // While the download runs, no log window is shown, no viewer is made and the layout stays in
    // eOpeningFile.
    EXPECT_TRUE(dialogs->log.shown.isEmpty());
    EXPECT_TRUE(viewers.made.isEmpty());
    EXPECT_EQ(layoutState(), ControlLayout::eOpeningFile);

    // A reference present under its name is not fetched again.
    cache("x.dwg");
    page->clear();
    openStep(reply);
    // With x.dwg cached under its own name, only the body G10 is left to fetch.
    ASSERT_EQ(download->list.size(), 1);
    EXPECT_EQ(download->list[0].tag, G10);
}

// Everything is cached: the body, the reference's object GX and a stale copy named x.dwg. The
// reply also lists gone.dwg, which has no object name, so the viewer is told it is not uploaded.
// One action 20 goes out once the window exists.
TEST_F(OpenTest, EverythingCachedOpensAWindowInTheLoadOrder) {
    loadStore();
    selectFile("FI10");
    cache(G10);
    cache(GX, "reference body");
    cache("x.dwg", "stale");
    requestOpen();
    page->clear();
    const QString reply = openReply(QString(R"(<Xref FileName="x.dwg" FileGUID="%1"/>)"
                                            R"(<a><XrefFile FileName="gone.dwg"/></a>)")
                                        .arg(GX));
    openStep(reply);

    EXPECT_EQ(requestTexts(), QStringList{"20 "});
    const auto window = lastWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(viewerWindows().count(), 1);
    EXPECT_TRUE(viewerWindows().contains(window->key()));
    EXPECT_GT(window->hWnd(), 0);
    // The design size is cut down to whole pixels of 15 twips. For example, a width of 1000 twips
    // becomes 66 × 15 = 990.
    const QString geometry = QString("Geometry 0,0,%1,%2")
                                 .arg(frmViewer::kDesignWidth / 15 * 15)
                                 .arg(frmViewer::kDesignHeight / 15 * 15);
    const QString xrefs = R"(<XrefFiles><Xref Name="x.dwg" IsUploaded="True"/>)"
                          R"(<Xref Name="gone.dwg" IsUploaded="False"/></XrefFiles>)";
    // The viewer is given its geometry twice, before the load and again after the redlines, and
    // then the file's properties in this fixed order.
    EXPECT_EQ(
        viewers.script.log,
        (QStringList{geometry, "LanguageObject", "CurrentUserName Me", "CurrentContactID c",
                     "FileName plan.dwg", "LoadImage " + cached(G10) + " 10",
                     "LoadRedlines " + reply, geometry, "CanRedline 1", "XMLXrefs " + xrefs,
                     "Number N-10", "Title Plan", "Description Ground floor", "ParentFolder Root",
                     "Size 2560", "FileType dwg", "UploadDate 2026-01-02", "UploadUser Ann"}));
    ASSERT_EQ(viewers.made.size(), 1);
    EXPECT_EQ(viewers.made[0]->language->GetString("DM.TessorVwr"), "Viewer");
    // The reference's object GX is copied over the stale x.dwg, so the cached copy now holds GX's
    // content.
    QFile copy(cached("x.dwg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "reference body");
    EXPECT_EQ(window->window()->windowTitle(), "Viewer - plan.dwg");
    EXPECT_FALSE(window->window()->windowIcon().isNull());
    // The window is shown once, not modally. The layout returns to eDefault, and the download form
    // is unloaded even though no download ran.
    ASSERT_EQ(forms.dialogs.shows.size(), 1);
    EXPECT_EQ(forms.dialogs.shows[0].name, "frmViewer");
    EXPECT_FALSE(forms.dialogs.shows[0].modal);
    EXPECT_EQ(layoutState(), ControlLayout::eDefault);
    EXPECT_EQ(dialogs->log.unloaded, QStringList{"frmDownload"});
    EXPECT_TRUE(page->errorDescriptions().isEmpty());
}

// Version 2 is older than the current 3. Its caption gains "   Version  2" and the viewer may not
// redline it. Version 3 still shows its number but may redline.
TEST_F(OpenTest, AnOlderVersionShowsItsNumberAndRefusesRedlining) {
    struct Case {
        QString version;
        QString caption;
        QString canRedline;
    };
    const Case cases[] = {{"2", "Viewer - plan.dwg   Version  2", "CanRedline 0"},
                          {"3", "Viewer - plan.dwg   Version  3", "CanRedline 1"}};
    loadStore(true);
    selectFile("FI10");
    cache(G10);
    for (const Case& c : cases) {
        // The script log is cleared per case, so the CanRedline check sees only this open.
        viewers.script.log.clear();
        requestOpen(c.version, true);
        openStep(openReply({}, c.version));
        const auto window = lastWindow();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->window()->windowTitle(), c.caption);
        EXPECT_TRUE(viewers.script.log.contains(c.canRedline)) << c.version.toStdString();
    }
}

// Each reply here is refused. Exactly one error is reported, and its text ends with the name of
// the open's procedure. The cache keeps only the two files put there, no viewer is made and no
// window is registered.
TEST_F(OpenTest, RepliesThatCannotOpenAWindow) {
    struct Case {
        const char* name;
        QString reply;
        QString error; // the error's end, or "" for none
    };
    // The error's last words, with the spaces around the procedure name.
    const QString at = " Public Sub OpenFileInTessorViewer ";
    const Case cases[] = {
        {"a reference name that leaves the cache",
         openReply(QString(R"(<Xref FileName="../x" FileGUID="%1"/>)").arg(GX)), at},
        {"a reference named like a body",
         openReply(QString(R"(<Xref FileName="%1" )"
                           R"(FileGUID="%1"/>)")
                       .arg(GX)),
         at},
        {"a reference object name that is not hex",
         openReply(R"(<Xref FileName="x.dwg" FileGUID="../../etc/passwd"/>)"), at},
        {"a reference without its object name", openReply(R"(<Xref FileName="x.dwg"/>)"), at},
        {"a bad reference after a good one",
         openReply(QString(R"(<Xref FileName="x.dwg" FileGUID="%1"/>)"
                           R"(<Xref FileName="../y" FileGUID="%1"/>)")
                       .arg(GX)),
         at},
        {"a body name that is not an object name", openReply({}, "1", "10", "G10"), at},
        {"a file id that is not an integer", openReply({}, "1", "1x"), at},
        {"a version that is not a whole number", openReply({}, "a"), at},
        {"another root", "<Error>no</Error>", at},
        {"not XML", "1", at},
        {"a file the store does not list", openReply({}, "1", "99"), at},
    };
    loadStore();
    selectFile("FI10");
    cache(G10);
    cache(GX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->clear();
        requestOpen();
        // Clears again after the request, so the one request left after the reply is the reported
        // error, with no 33 and no 20.
        page->clear();
        openStep(c.reply);
        ASSERT_EQ(page->errorDescriptions().size(), 1);
        EXPECT_TRUE(page->errorDescriptions()[0].endsWith(c.error));
        EXPECT_EQ(page->requests.size(), 1) << "no 33 and no 20";
        EXPECT_EQ(viewerWindows().count(), 0);
        // Sorted because entryList is read back ordered by name.
        QStringList expectedFiles{G10, GX};
        expectedFiles.sort();
        EXPECT_EQ(QDir(cacheDir.path()).entryList(QDir::Files, QDir::Name), expectedFiles)
            << "nothing copied";
        EXPECT_TRUE(viewers.made.isEmpty());
    }
}

// FI11 was never uploaded. The user gets the message with icon 0 and nothing is sent, even though
// a body for it is cached.
TEST_F(OpenTest, AFileNeverUploadedOrUnreadableOpensNoWindow) {
    loadStore();
    // Never uploaded: told, even with a body in the cache.
    selectFile("FI11");
    cache(G11);
    requestOpen();
    page->clear();
    openStep(openReply({}, "1", "11", G11));
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "Not on the server.\r\n\r\nAsk the owner.");
    EXPECT_EQ(forms.msgBox.calls[0].title, "Cannot open");
    EXPECT_EQ(forms.msgBox.calls[0].icon, 0);
    EXPECT_TRUE(viewers.made.isEmpty());
    EXPECT_TRUE(page->requests.isEmpty());

    // The viewer cannot open it: the window goes at once, with 21 and no 20.
    viewers.script.loadResult = 0;
    selectFile("FI10");
    openPlan();
    EXPECT_EQ(requestTexts(), (QStringList{"13 Param1=10Param2=1", "21 "}));
    EXPECT_EQ(viewerWindows().count(), 0);
    EXPECT_EQ(formsRegistry().count(), 0);
    EXPECT_EQ(viewers.script.log.mid(viewers.script.log.size() - 3),
              (QStringList{"setNeedToWait 0", "NeedToSave", "CloseFile"}));

    // No viewer component: reported, no window registered.
    viewers.available = false;
    page->clear();
    openPlan();
    EXPECT_EQ(viewerWindows().count(), 0);
    EXPECT_EQ(formsRegistry().count(), 0);
    ASSERT_EQ(page->errorNumbers(), QList<int>{429});
    EXPECT_EQ(page->count(20), 0);
}

// The control's modal-viewer setting shows the window modally. onModal stands in for the modal
// loop and closes the window inside it, so openPlan only returns after the close.
TEST_F(OpenOnControlTest, AModalViewerReturnsAfterItClosed) {
    loadStore();
    selectFile("FI10");
    ctrl->setModalViewer(true);
    QStringList seenDuringShow;
    forms.dialogs.onModal = [&](QWidget* window) {
        seenDuringShow = requestTexts();
        window->close();
        return 0;
    };
    openPlan();
    // While the modal window is up, 13 and 20 are already sent. The 21 comes from the close inside
    // the loop.
    EXPECT_EQ(seenDuringShow, (QStringList{"13 Param1=10Param2=1", "20 "}));
    ASSERT_EQ(forms.dialogs.shows.size(), 1);
    EXPECT_TRUE(forms.dialogs.shows[0].modal);
    EXPECT_EQ(requestTexts(), (QStringList{"13 Param1=10Param2=1", "20 ", "21 "}));
    EXPECT_EQ(ctrl->viewerWindows().count(), 0);
}

// A failed hidden download ends the open once. The user is told, the layout returns to eDefault
// and the download form is unloaded.
TEST_F(OpenTest, AFailedHiddenDownloadEndsTheOpenOnce) {
    loadStore();
    selectFile("FI10");
    requestOpen();
    const QString reply = openReply();
    openStep(reply);
    ASSERT_EQ(page->count(33), 1);
    const auto download = dialogs->lastDownload;
    // An error with number 404 and an empty description.
    download->RaiseError("<Error><Number>404</Number><Description></Description></Error>");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].title, "Cannot open");
    EXPECT_EQ(layoutState(), ControlLayout::eDefault);
    EXPECT_EQ(dialogs->log.unloaded, QStringList{"frmDownload"});
    // A completion that still arrives opens nothing and asks for nothing.
    cache(G10);
    // A completion that arrives late is ignored: still one 33, no 20 and no viewer.
    openStep(reply);
    EXPECT_EQ(page->count(33), 1);
    EXPECT_EQ(page->count(20), 0);
    EXPECT_TRUE(viewers.made.isEmpty());
    // The next request opens again.
    requestOpen();
    openStep(reply);
    EXPECT_EQ(page->count(20), 1);
}

// historyOpenEnded fires exactly once for each ending of a history open, including a refusal and a
// failed download, and a later plain open adds nothing.
TEST_F(OpenTest, AnOpenFromTheHistoryReportsItsEndOnce) {
    enum Ending { Shown, ShownModally, CannotOpen, Refused, DownloadFailed };
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {{"shown", Shown},
                          {"shown modally", ShownModally},
                          {"cannot open", CannotOpen},
                          {"refused", Refused},
                          {"download failed", DownloadFailed}};
    loadStore(true);
    // The count outlives the test body: the open keeps its followers until it goes.
    const auto ended = std::make_shared<int>(0);
    // -1 marks that no modal show has happened yet.
    int endedDuringShow = -1;
    parts.viewerOpen.historyOpenEnded.connect([ended] { ++*ended; });
    forms.dialogs.onModal = [&](QWidget* window) {
        endedDuringShow = *ended;
        window->close();
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *ended = 0;
        // The body is removed first, so only the DownloadFailed case has to fetch it.
        QFile::remove(cached(G10));
        if (c.ending != DownloadFailed)
            cache(G10);
        viewers.script.loadResult = c.ending == CannotOpen ? 0 : 1;
        parts.modalViewer = c.ending == ShownModally;
        // The Refused case asks for FI14, which the user may not open, so no reply step follows.
        requestOpen("3", true, c.ending == Refused ? "FI14" : "FI10");
        if (c.ending != Refused) {
            // Nothing is reported while the open waits for the server's reply.
            EXPECT_EQ(*ended, 0);
            openStep(openReply({}, "3"));
        }
        if (c.ending == DownloadFailed) {
            EXPECT_EQ(*ended, 0) << "waiting for the download";
            dialogs->lastDownload->RaiseError("<Error><Number>404</Number></Error>");
        }
        EXPECT_EQ(*ended, 1);
        if (c.ending == ShownModally) {
            // In the modal case the count was still 0 inside the modal loop, so the end is
            // reported only after the window closed.
            EXPECT_EQ(endedDuringShow, 0) << "the end comes after the window closed";
        }
        // A later plain open reports nothing.
        requestOpen();
        EXPECT_EQ(*ended, 1);
    }
}

// Two history versions, "2" then "1", are opened one after the other. The second request is sent
// only after the first open has sent its 20.
TEST_F(OpenTest, AQueueOfTwoHistoryVersionsOpensThemOneAfterTheOther) {
    buildVCWindows();
    for (const bool firstWaits : {false, true}) {
        SCOPED_TRACE(firstWaits ? "the first open waits for a hidden download" : "all cached");
        loadStore(true);
        // The history window of plan.dwg is open; another file is selected since.
        selectFile("FI10");
        runVCCommand("VCHistory");
        selectFile("FI12");
        page->clear();
        QFile::remove(cached(G10));
        if (!firstWaits)
            cache(G10);
        // The window count before this pass, so the captions checked are only this pass's windows.
        const int before = viewerWindows().count();
        IVCWindowHost& host = *vcWindows;
        host.setFilesToDisplay("plan.dwg", {"2", "1"});
        host.getDataForHistoryFile();
        EXPECT_EQ(requestTexts(), QStringList{"31 Param1=10Param2=2"});

        page->clear();
        const QString second = openReply({}, "2");
        // When the body is missing, the first reply waits on the hidden download (action 33)
        // before anything else is sent.
        serverReply(31, second);
        if (firstWaits) {
            EXPECT_EQ(requestTexts(), QStringList{"33 " + second}) << "version 1 waits";
            cache(G10);
            page->clear();
            // Completing the download opens version 2. It sends 20, the request for version 1, and
            // a 34 naming the body's object name.
            dialogs->lastDownload->DownloadComplete("k");
            EXPECT_EQ(requestTexts(), (QStringList{"20 ", "31 Param1=10Param2=1",
                                                   "34 <FileToRemove><File GUID=\"" + G10 +
                                                       "\"/></FileToRemove>"}));
        } else {
            EXPECT_EQ(requestTexts(), (QStringList{"20 ", "31 Param1=10Param2=1"}));
        }

        page->clear();
        serverReply(31, openReply({}, "1"));
        // After version 1 opens, only its 20 goes out, because nothing is left in the queue.
        EXPECT_EQ(requestTexts(), QStringList{"20 "}) << "the queue is empty";
        QStringList captions;
        // The pass's windows in the order they were made, so version 2's caption must come first.
        for (const auto& window : viewerWindows().windows().mid(before))
            captions << std::dynamic_pointer_cast<frmViewer>(window)->window()->windowTitle();
        EXPECT_EQ(captions, (QStringList{"Viewer - plan.dwg   Version  2",
                                         "Viewer - plan.dwg   Version  1"}));
        EXPECT_TRUE(page->errorDescriptions().isEmpty());
    }
}

} // namespace
} // namespace test_viewer_open
