/*
 * Drives frmDownload directly, with fake connectors and fake message boxes, through a whole
 * download. It covers the replace questions for files already in the target, the properties handed
 * to the one connector, and the bar and status panels as KiloByteCompleted arrives. It also covers
 * failures and arrivals per row, Cancel, the texts set at activation and the minimum size. Each
 * SetUp builds a new form on a new connector creator and wires its three events into Raised, so
 * the checks read what the form reported. addRows fills the list and the settings StartDownload
 * reads, and tests then emit the connector's signals in the order a transfer would.
 */
#include "dialogfixture.h"

#include "docmgmt/dialogs/frmdownload.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/shell/specialfolders.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>

namespace test_download {
namespace {

// Distinct tags for rows a, b and c, checked in row order in SavedGUIDs.
const QString G1 = "0123456789ABCDEF0123456789ABCDE1";
const QString G2 = "0123456789ABCDEF0123456789ABCDE2";
const QString G3 = "0123456789ABCDEF0123456789ABCDE3";
// Message texts expected below use CR LF line breaks.
const QString CRLF = "\r\n";

// What the form raised, in order: ChunkCompleted pairs, DownloadComplete keys and the parsed error
// reports.
struct Raised {
    QList<QPair<int, int>> chunks;
    QStringList completed;
    QList<ErrorReport> errors;
};

class Download : public DialogTest {
protected:
    // Looping tests call this again, so all state is reset here: the recorded events, the made
    // connectors, and a new form on a new connector creator.
    void SetUp() override {
        DialogTest::SetUp();
        raised = {};
        connectors.made.clear();
        // The trailing slash lets dir + name form a path.
        dir = home.filePath("target") + "/";
        QDir().mkpath(dir);
        form = std::make_shared<frmDownload>(connectors.creator());
        form->settings.LanguageObject = language;
        // Each event is only recorded into raised, never acted on.
        form->ChunkCompleted = [this](int16_t t, int16_t n) { raised.chunks.append({t, n}); };
        form->DownloadComplete = [this](const QString& k) { raised.completed << k; };
        form->RaiseError = [this](const QString& xml) { raised.errors << readError(xml); };
    }
    // Each row gets its name both as text and as the last field, plus the given tag; the settings
    // StartDownload reads follow the rows.
    void addRows(const QStringList& names, const QStringList& tags) {
        for (int i = 0; i < names.size(); ++i)
            form->addItem({QString(), names[i], tags[i], "1 KB", "Text", names[i]});
        form->settings.ChunkSize = 10000;
        form->settings.ProxyUser = "pu";
        form->settings.ProxyPassword = "pp";
        form->settings.IsUsingSSL = true;
        // 25000 over chunks of 10000 gives a bar maximum of 2.5 plus one per row.
        form->lTotalSize = 25000;
        form->sDownloadPath = dir;
        form->sServerPath = "/store/";
    }
    void addThree() { addRows({"a.txt", "b.txt", "c.txt"}, {G1, G2, G3}); }
    void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The dialog's widget; row, bar and panel read its live controls by object name, not a dump.
    QWidget* window() const { return form->formWindow(); }
    ListItem row(int i) const { return window()->findChild<KeyedList*>("DownloadList")->itemAt(i); }
    ProgressBar* bar() const { return window()->findChild<ProgressBar*>("ProgBar"); }
    QString panel(int i) const {
        return window()->findChild<PanelStatusBar*>("DownloadStatus")->panelText(i);
    }
    // The first connector made; tests call this only after StartDownload made one.
    FakeConnector& connector() { return *connectors.made.at(0); }

    QString dir;
    std::shared_ptr<frmDownload> form;
    Raised raised;
};

TEST_F(Download, EmptyListSaysNoFileSelected) {
    form->settings.ChunkSize = 10000;
    // With no rows, StartDownload fails before any connector exists, and the first panel names the
    // missing selection.
    EXPECT_FALSE(form->StartDownload());
    EXPECT_EQ(panel(1), "[DM.NoFileSel]");
    EXPECT_TRUE(connectors.made.isEmpty());
}

TEST_F(Download, AsksFromTheLastRowAndNoAtAnyQuestionEndsEverything) {
    // noAt is the index of the question answered 7: 0 ends at the first question, while 2 answers
    // 6 twice first.
    for (const int noAt : {0, 2}) {
        SCOPED_TRACE(noAt);
        // Rebuilds the form and clears the records, so each pass starts from three new rows and
        // three existing files.
        SetUp();
        addThree();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            write(dir + name, "old");
        forms.msgBox.calls.clear();
        forms.msgBox.answers = noAt == 0 ? QList<int>{7} : QList<int>{6, 6, 7};
        EXPECT_FALSE(form->StartDownload());
        EXPECT_FALSE(form->isLoaded());
        EXPECT_TRUE(connectors.made.isEmpty());
        // One question per existing file, asked up to the 7 answer, and no connector afterwards.
        ASSERT_EQ(forms.msgBox.calls.size(), noAt + 1);
        // Questions run from the last row to the first.
        const QStringList order = {"c.txt", "b.txt", "a.txt"};
        for (int i = 0; i <= noAt; ++i) {
            const auto& call = forms.msgBox.calls[i];
            // The text is the prompt key, the file name, a dot and two CR LF pairs.
            EXPECT_EQ(call.text, "[DM.ReplacePrompt]" + order[i] + "." + CRLF + CRLF);
            EXPECT_EQ(call.title, "[DM.ConfFileRep]");
            EXPECT_EQ(call.buttons, 4);
            EXPECT_EQ(call.icon, 32);
        }
    }
}

TEST_F(Download, YesToAllStartsOneConnectorWithItsPropertiesInOrder) {
    // All three files exist, so three questions are answered 6 before the connector starts.
    addThree();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write(dir + name, "old");
    forms.msgBox.answers = {6, 6, 6};
    ASSERT_TRUE(form->StartDownload());
    ASSERT_EQ(connectors.made.size(), 1);
    // The fake records property writes in order: the proxy settings, chunk size and SSL, then the
    // file paths, their tags, the server path, and StartDownload last.
    EXPECT_EQ(connector().names(),
              QStringList({"ProxyPassword", "ProxyUser", "ChunkSize", "IsUsingSSL", "Files",
                           "SavedGUIDs", "ServerPath", "StartDownload"}));
    EXPECT_EQ(connector().last("ProxyPassword").toString(), "pp");
    EXPECT_EQ(connector().last("ChunkSize").toInt(), 10000);
    EXPECT_EQ(connector().last("IsUsingSSL").toBool(), true);
    EXPECT_EQ(connector().last("Files").toStringList(),
              QStringList({dir + "a.txt", dir + "b.txt", dir + "c.txt"}));
    EXPECT_EQ(connector().last("SavedGUIDs").toStringList(), QStringList({G1, G2, G3}));
    EXPECT_EQ(connector().last("ServerPath").toString(), "/store/");
    EXPECT_EQ(connector().last("StartDownload").toBool(), true);
    // 25000 / 10000 = 2.5, plus 3 rows, gives 5.5.
    EXPECT_DOUBLE_EQ(bar()->Max(), 5.5);
}

TEST_F(Download, NoQuestionWhenTheTargetIsTheInternetCacheFolder) {
    addThree();
    // The target is switched to the internet cache folder after addRows, so an existing file there
    // raises no question.
    dir = shell::internetCacheFolder() + "/";
    form->sDownloadPath = dir;
    write(dir + "a.txt", "old");
    EXPECT_TRUE(form->StartDownload());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

TEST_F(Download, ProgressStepsRoundHalfToEvenAndNeverPassTheMaximum) {
    // Each case sets the bar from lTotalSize over 10000 plus three rows, emits steps, then checks
    // the bar, the percent panel and the last ChunkCompleted pair.
    struct Case {
        double total; // lTotalSize with ChunkSize 10000 and three rows
        int steps;
        QList<QPair<int, int>> chunks; // the last ones raised
        QString percent;
    };
    // 1970000 gives 197 + 3 = 200: 25 steps are 12.5%, shown as 12%, and 35 are 17.5%, shown as
    // 18%, each half going to the even side. 25000 gives 2.5 + 3 = 5.5, reported as a total of 6.
    // One step is 18.18%, two 36.36% and five 90.9%. A sixth step would pass 5.5, so the bar stops
    // at its maximum and shows 100%.
    const QList<Case> cases = {
        {1970000, 25, {{200, 25}}, "12%"},
        {1970000, 35, {{200, 35}}, "18%"},
        {25000, 1, {{6, 1}}, "18%"},
        {25000, 2, {{6, 2}}, "36%"},
        {25000, 5, {{6, 5}}, "91%"},
        {25000, 6, {}, "100%"},
        {-5000, 4, {}, "100%"}, // maximum 2.5: (2,1), (2,2), then the maximum without an event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        SetUp();
        addThree();
        form->lTotalSize = c.total;
        ASSERT_TRUE(form->StartDownload());
        for (int i = 0; i < c.steps; ++i)
            emit connector().KiloByteCompleted();
        // However many steps are emitted, the value never passes the maximum.
        EXPECT_LE(bar()->Value(), bar()->Max());
        EXPECT_EQ(panel(1), "Downloading " + c.percent);
        if (!c.chunks.isEmpty()) {
            EXPECT_EQ(raised.chunks.back(), c.chunks.back());
        }
        if (c.total == 25000) {
            // The second panel gives the row count and shows 25000 as 24 KB.
            EXPECT_EQ(panel(2), "[DM.FileTotal]3|24 KB");
        }
    }
    // Each SetUp reset raised, so this checks only the last case: its maximum of 2.5 is reported
    // as 2, and steps 3 and 4 raise nothing.
    EXPECT_EQ(raised.chunks, (QList<QPair<int, int>>{{2, 1}, {2, 2}}));
}

TEST_F(Download, LargeBatchesReportPerMilleNeverAnError) {
    addThree();
    // 400000000 over 10000 plus three rows is a maximum of 40003, beyond the int16_t the event
    // carries. ChunkCompleted therefore reports 1000 as the total and the steps in per mille: 3000
    // / 40003 rounds to 0.
    form->lTotalSize = 40000.0 * 10000;
    ASSERT_TRUE(form->StartDownload());
    for (int i = 0; i < 3; ++i)
        emit connector().KiloByteCompleted();
    // The oversized total produces no error report.
    EXPECT_TRUE(raised.errors.isEmpty());
    ASSERT_EQ(raised.chunks.size(), 3);
    EXPECT_EQ(raised.chunks[2], qMakePair(1000, 0));
    for (int i = 3; i < 20; ++i)
        emit connector().KiloByteCompleted();
    EXPECT_EQ(raised.chunks.back(), qMakePair(1000, 0)); // 20 / 40003 per mille rounds to 0
    for (int i = 20; i < 6000; ++i)
        emit connector().KiloByteCompleted();
    EXPECT_EQ(raised.chunks.back(), qMakePair(1000, 150)); // 6000 / 40003 = 149.99 ‰
    EXPECT_TRUE(raised.errors.isEmpty());
}

TEST_F(Download, AFailedRowIsMarkedAndTheLastArrivalStillCompletes) {
    // Rows are a, b and c; b fails after one step and c arrives last.
    addThree();
    ASSERT_TRUE(form->StartDownload());
    emit connector().KiloByteCompleted();
    // The failure names b by its full path, with an empty description.
    emit connector().Error(404, "", dir + "b.txt");
    // The text is the bracketed key with the name and the empty description joined by |.
    EXPECT_EQ(row(1).text(), "[DM.FileTransErr]b.txt|");
    EXPECT_EQ(row(1).smallIcon(), "error");
    EXPECT_EQ(panel(1), "[DM.ErrOccured]");
    ASSERT_EQ(raised.errors.size(), 1); // hidden: reported
    EXPECT_EQ(raised.errors[0].number, 404);
    EXPECT_EQ(raised.errors[0].description, "");
    emit connector().KiloByteCompleted();
    EXPECT_EQ(raised.chunks.size(), 1); // no steps after a failure
    // c is the last row, so its arrival completes the batch even though b failed; the completion
    // carries an empty key.
    emit connector().FileDownloaded(dir + "c.txt", G3);
    EXPECT_EQ(row(2).smallIcon(), "check");
    EXPECT_EQ(panel(1), "[DM.DownComp]");
    EXPECT_EQ(raised.completed, QStringList({""}));
}

TEST_F(Download, AFailedLastRowNeverCompletesAndAVisibleDialogReportsNothing) {
    addThree();
    ASSERT_TRUE(form->StartDownload());
    // With the window shown, failures are marked on their rows and not raised.
    window()->show();
    emit connector().FileDownloaded(dir + "a.txt", G1);
    // c, the last row, fails before b arrives, so no later arrival can complete the batch, and the
    // form stays loaded.
    emit connector().Error(12029, "cannot connect", dir + "c.txt");
    emit connector().FileDownloaded(dir + "b.txt", G2);
    EXPECT_TRUE(raised.completed.isEmpty());
    EXPECT_TRUE(raised.errors.isEmpty());
    EXPECT_TRUE(form->isLoaded());
    EXPECT_EQ(row(0).smallIcon(), "check");
    EXPECT_EQ(row(1).smallIcon(), "check");
}

TEST_F(Download, CancelStopsTheConnectorThenUnloads) {
    // Cancel is pressed from inside the modal show; afterwards the form is unloaded and the
    // connector recorded CancelDownload as true.
    addThree();
    ASSERT_TRUE(form->StartDownload());
    QPointer<QWidget> w = window();
    // onModal acts for the user while Show(true) blocks, returning 0 as the modal result.
    forms.dialogs.onModal = [](QWidget* win) {
        win->findChild<QPushButton*>("cmdCancel")->click();
        return 0;
    };
    form->Show(true);
    EXPECT_FALSE(form->isLoaded());
    EXPECT_EQ(connector().last("CancelDownload").toBool(), true);
}

TEST_F(Download, AReadOnlyTargetWarnsAndUnloadsLeavingRowAndControlAlone) {
    // Only b exists, so a single replace question is answered 6 before the read-only error.
    addThree();
    write(dir + "b.txt", "old");
    QFile(dir + "b.txt").setPermissions(QFileDevice::ReadOwner);
    forms.msgBox.answers = {6};
    ASSERT_TRUE(form->StartDownload());
    // Error 5 on b brings the read-only warning as the second message box.
    emit connector().Error(5, "Access denied", dir + "b.txt");
    ASSERT_EQ(forms.msgBox.calls.size(), 2);
    const auto& box = forms.msgBox.calls[1];
    EXPECT_EQ(box.text, "[DM.ReadOnly]" + dir + "b.txt" + CRLF + "[DM.MakeWrite]");
    EXPECT_EQ(box.title, "[DM.ReadOnlyFile]");
    // buttons and icon are checked only as a sum, 48.
    EXPECT_EQ(box.buttons + box.icon, 48);
    EXPECT_FALSE(form->isLoaded());
    EXPECT_TRUE(raised.errors.isEmpty());
    // The file keeps its old contents, and nothing goes through RaiseError.
    EXPECT_EQ(read(dir + "b.txt"), "old");
}

TEST_F(Download, NamesThatLeaveTheFolderAreRefusedBeforeAnyTransfer) {
    // Five names the form must refuse: a parent step, a subfolder, the parent itself, an empty
    // name and one with a control character.
    const QStringList bad = {"../x.txt", "a/b.txt", "..", "", QString("c") + QChar(7) + "d"};
    QStringList names = bad, tags(bad.size(), G1);
    names << "ok.txt"
          << "tag.txt";
    // tag.txt has a fine name but a tag that climbs out, so it is refused too: six refusals in
    // all.
    tags << G2 << "../../etc/passwd";
    addRows(names, tags);
    ASSERT_TRUE(form->StartDownload());
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == "ok.txt")
            continue;
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(row(i).text(), "[DM.FileTransErr]" + names[i] + "|");
        EXPECT_EQ(row(i).smallIcon(), "error");
    }
    // The hidden dialog raises each refusal once; the first carries number 52.
    EXPECT_EQ(raised.errors.size(), bad.size() + 1);
    EXPECT_EQ(raised.errors[0].number, 52);
    // Only ok.txt and its tag reach the connector.
    EXPECT_EQ(connector().last("Files").toStringList(), QStringList({dir + "ok.txt"}));
    EXPECT_EQ(connector().last("SavedGUIDs").toStringList(), QStringList({G2}));
    // The last row was refused: its arrival can never come, so nothing completes.
    emit connector().FileDownloaded(dir + "ok.txt", G2);
    EXPECT_TRUE(raised.completed.isEmpty());
}

TEST_F(Download, AFailedDownloadDeletesNothing) {
    addThree();
    // An existing a.txt is replaced by answering 6, and then the transfer fails.
    write(dir + "a.txt", "old");
    forms.msgBox.answers = {6};
    ASSERT_TRUE(form->StartDownload());
    emit connector().Error(12007, "name not resolved", dir + "a.txt");
    // The failure leaves the old contents in place.
    EXPECT_EQ(read(dir + "a.txt"), "old");
}

TEST_F(Download, ManagerModeCopiesEveryArrivalAndAFailedCopyMarksItsRow) {
    addRows({"a.txt", "b.txt"}, {G1, G2});
    // With IsVNQZ set, the connector is given paths in the internet cache folder, and each arrival
    // is copied from there into the target folder.
    form->IsVNQZ = true;
    const QString cache = shell::internetCacheFolder() + "/";
    ASSERT_TRUE(form->StartDownload());
    EXPECT_EQ(connector().last("Files").toStringList(),
              QStringList({cache + "a.txt", cache + "b.txt"}));
    // The cached body is written first, so the copy of a can succeed.
    write(cache + "a.txt", "body a");
    emit connector().FileDownloaded(cache + "a.txt", G1);
    EXPECT_EQ(read(dir + "a.txt"), "body a");
    EXPECT_EQ(row(0).smallIcon(), "check");
    // b never reached the cache: its copy fails like a transfer.
    emit connector().FileDownloaded(cache + "b.txt", G2);
    EXPECT_EQ(row(1).smallIcon(), "error");
    EXPECT_EQ(row(1).text(), "[DM.FileTransErr]b.txt|");
    ASSERT_EQ(raised.errors.size(), 1);
    // The failed copy is raised with number 75, and since b is the last row nothing completes.
    EXPECT_EQ(raised.errors[0].number, 75);
    EXPECT_TRUE(raised.completed.isEmpty());
}

TEST_F(Download, TextsAtActivationAndRowClicksLeaveNothingSelected) {
    addThree();
    // activate runs the activation path, which sets the texts read below; then a row is selected
    // and its ItemClick emitted.
    activate(window());
    EXPECT_EQ(window()->windowTitle(), "[DM.DownFile]");
    EXPECT_EQ(panel(1), "[DM.ProcFile]");
    EXPECT_EQ(window()->findChild<QPushButton*>("cmdCancel")->text(), "[DM.Cancel]");
    auto* list = window()->findChild<KeyedList*>("DownloadList");
    EXPECT_EQ(list->columnText("Name"), "[DM.Name]");
    list->setSelectedItem(list->itemAt(1));
    emit list->ItemClick(list->itemAt(1));
    // The click handler clears the selection made just before it.
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(Download, ResizingBelowTheMinimumIsRaisedToIt) {
    addThree();
    QWidget* w = window();
    // 10 by 10 pixels is far below the minimum; once the frame is added back, the form measures
    // 6495 by 2715 twips.
    w->resize(10, 10);
    EXPECT_EQ(pixelsToTwips(w->width()) + kFormFrameWidth, 6495);
    EXPECT_EQ(pixelsToTwips(w->height()) + kFormFrameHeight, 2715);
}

} // namespace
} // namespace test_download
