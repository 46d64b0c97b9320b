// The upload wizard's frame: load, step numbers and skipped pages, page builds, the check-in
// frame, Cancel and lifetime, and the wizard's own focus ring.
#include "uploadfixture.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace test_upload_frame {
namespace {

// Helpers shared by the frame and focus tests. They read the `wizard` pointer and the string
// lookup `S` that the fixture provides, so they are valid only after `open()`.
class UploadFrameTest : public UploadWizardTest {
protected:
    // Expected page title: the wizard caption, " - ", and the step text filled in with `n`. For
    // example, `title(3)` is compared against the title label of a page shown as step 3.
    QString title(int n) {
        return S(QStringLiteral("DM.FileUpWiz")) + QStringLiteral(" - ") +
               S(QStringLiteral("DM.Step"), QString::number(n));
    }
    // The page shown and the step its title ends with.
    QString where() {
        // Takes only the title's last character. A skipped page therefore shows up as a mismatch:
        // page 3 shown as the second step gives "p3:2", not "p3:3".
        const int page = wizard->currentPage();
        return QStringLiteral("p%1:%2").arg(page).arg(wizard->w().lblTitle[page]->text().right(1));
    }
    // Controls are looked up by their indexed name, e.g. "cmdNav(3)" for Next, so the tests need
    // no widget pointers.
    bool enabled(const QString& name) { return wizard->control(name)->isEnabled(); }
    // A page-1 row, so that Next may be pressed.
    void addRow() { wizard->UploadList1_Drop({makeFile(QStringLiteral("a.txt"))}); }
};

TEST_F(UploadFrameTest, LoadSetsTextsColumnsAndButtonsFromTheLanguage) {
    ScriptedWizard& f = open();
    UploadWindow& w = f.w();
    // A nonzero read count shows that loading consulted the host's version-control setting.
    EXPECT_GT(host.vcReads, 0);
    EXPECT_EQ(w.window()->windowTitle(), S(QStringLiteral("DM.FileUpWiz")));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(w.lblTitle[n]->text(), title(n));
    // Instruction paragraphs are joined by one blank line, CR LF twice. Page 3 takes its texts in
    // the order 10 then 9, which the second check pins.
    const QString gap = QStringLiteral("\r\n\r\n");
    EXPECT_EQ(w.lblInstructions[1]->text(), S(QStringLiteral("DM.FileUpInst1")) + gap +
                                                S(QStringLiteral("DM.FileUpInst2")) + gap +
                                                S(QStringLiteral("DM.FileUpInst3")));
    EXPECT_EQ(w.lblInstructions[3]->text(),
              S(QStringLiteral("DM.FileUpInst10")) + gap + S(QStringLiteral("DM.FileUpInst9")));
    // With an empty page-1 list only `cmdNav(1)` is usable. Back, Next, Upload and Remove all wait
    // for a row.
    EXPECT_TRUE(enabled(QStringLiteral("cmdNav(1)")));
    for (const char* name : {"cmdNav(2)", "cmdNav(3)", "cmdNav(4)", "cmdRemove"})
        EXPECT_FALSE(enabled(QLatin1String(name))) << name;
    // Without version control the keep-checked-out box stays hidden.
    EXPECT_TRUE(w.chkKeepCheckedOut->isHidden());
    EXPECT_EQ(w.cmdNav[3]->text(), S(QStringLiteral("DM.Next")));
    // The Upload button carries its tag as a string property.
    EXPECT_EQ(w.cmdNav[4]->property("tag").toString(), QStringLiteral("104"));

    // One expected list column. An empty header means the header text is empty rather than looked
    // up. A width of 0 marks a column that is present but collapsed.
    struct Column {
        KeyedList* list;
        const char *key, *header;
        int width;
    };
    const Column columns[] = {
        {w.UploadList1, "name", "DM.Name", 4490},
        {w.UploadList1, "size", "DM.Size", 1000},
        {w.UploadList1, "type", "DM.Type", 1000},
        {w.UploadList1, "replace", "DM.Replace", 0},
        {w.UploadList3, "name", "DM.Name", 3000},
        {w.UploadList3, "workingfolder", "", 0},
        {w.UploadList4, "size", "DM.Size", 0},
        {w.UploadList4, "description", "DM.Desc", 3510},
        {w.UploadList5, "number", "DM.Number", 750},
        {w.UploadList5, "description", "DM.Desc", 1500},
    };
    for (const Column& c : columns) {
        const QString key = QLatin1String(c.key);
        // `*c.header` tests for the empty literal, so "" never reaches `S`.
        EXPECT_EQ(c.list->columnText(key), *c.header ? S(QLatin1String(c.header)) : QString())
            << c.key;
        // Widths are in twips but stored as pixels. At 96 dpi one pixel is 15 twips, so a round
        // trip may be off by up to 15, e.g. 4490 can read back as 4485 or 4500.
        EXPECT_NEAR(c.list->columnWidth(key), c.width, 15) << c.key;
    }
    // Key order matters as well as the set of keys: name, size, type, replace.
    EXPECT_EQ(w.UploadList1->columnKeys(), (QStringList{"name", "size", "type", "replace"}));
    // The status bar's second panel is fixed at 2100 twips, and the first takes the rest of the
    // window width.
    EXPECT_EQ(w.UploadStatus->panelWidth(2), 2100);
    EXPECT_EQ(w.UploadStatus->panelWidth(1) + 2100, twips::width(w.window()));
    // The apply-all button has no caption unless version control is on, as the next test shows.
    EXPECT_TRUE(w.cmdApplyAllVC->text().isEmpty());
}

// With version control the apply-all caption is set at load, and the button's right edge lines up
// with the right edge of `UploadList4`.
TEST_F(UploadFrameTest, VersionControlCaptionsApplyAllAtLoad) {
    host.vc = true;
    UploadWindow& w = open().w();
    EXPECT_EQ(w.cmdApplyAllVC->text(), S(QStringLiteral("DM.ApplyAll")));
    EXPECT_EQ(twips::left(w.cmdApplyAllVC) + twips::width(w.cmdApplyAllVC),
              twips::left(w.UploadList4) + twips::width(w.UploadList4));
}

// `treeNodes` of 1 skips page 2 and `missingRows` of 0 skips page 3. Step numbers count only pages
// actually shown. In "both skipped", Next from page 1 lands on page 4 titled step 2, then page 5
// as step 3, and Back retraces the same way.
TEST_F(UploadFrameTest, StepNumbersFollowThePagesShownInBothDirections) {
    struct Case {
        const char* name;
        int treeNodes, missingRows;
        std::vector<int> clicks; // 2 Back, 3 Next
        QStringList seen;        // after each click
    };
    const Case cases[] = {
        {"no skips",
         2,
         1,
         {3, 3, 3, 3, 2, 2, 2, 2},
         {"p2:2", "p3:3", "p4:4", "p5:5", "p4:4", "p3:3", "p2:2", "p1:1"}},
        {"tree of one node", 1, 1, {3, 2, 3, 3}, {"p3:2", "p1:1", "p3:2", "p4:3"}},
        {"no missing references", 2, 0, {3, 3, 2, 3}, {"p2:2", "p4:3", "p2:2", "p4:3"}},
        {"both skipped", 1, 0, {3, 3, 2, 2}, {"p4:2", "p5:3", "p4:2", "p1:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWizard& f = open();
        // Both counts are set before the first Next, because the skip decision is made as the
        // wizard moves forward.
        f.treeNodes = c.treeNodes;
        f.missingRows = c.missingRows;
        // Next stays disabled until page 1 holds a row.
        addRow();
        EXPECT_EQ(where(), QStringLiteral("p1:1"));
        QStringList seen;
        for (int click : c.clicks)
            f.cmdNav_Click(int16_t(click)), seen << where();
        EXPECT_EQ(seen, c.seen);
        // Back is enabled on every page but the first.
        EXPECT_EQ(enabled(QStringLiteral("cmdNav(2)")), f.currentPage() != 1);
    }
}

// Walks forward through pages 2 to 5 and checks Back, Next and Upload on each. Next gives way to
// Upload only on page 5.
TEST_F(UploadFrameTest, ButtonsPerPage) {
    ScriptedWizard& f = open();
    addRow();
    EXPECT_TRUE(enabled(QStringLiteral("cmdNav(3)")));
    struct State {
        bool back, next, upload;
    };
    // Indexed by page number: entries 0 and 1 are placeholders so that `expected[page]` needs no
    // offset.
    const State expected[] = {
        {}, {}, {true, true, false}, {true, true, false}, {true, true, false}, {true, false, true}};
    for (int page = 2; page <= 5; ++page) {
        f.cmdNav_Click(3);
        ASSERT_EQ(f.currentPage(), page);
        EXPECT_EQ(enabled(QStringLiteral("cmdNav(2)")), expected[page].back) << page;
        EXPECT_EQ(enabled(QStringLiteral("cmdNav(3)")), expected[page].next) << page;
        EXPECT_EQ(enabled(QStringLiteral("cmdNav(4)")), expected[page].upload) << page;
    }
    // Back from page 5 to page 4 restores Next and disables Upload again.
    f.cmdNav_Click(2);
    EXPECT_TRUE(enabled(QStringLiteral("cmdNav(3)")));
    EXPECT_FALSE(enabled(QStringLiteral("cmdNav(4)")));
    // The parked pages keep their controls enabled.
    EXPECT_TRUE(enabled(QStringLiteral("UploadList1")));
    EXPECT_TRUE(enabled(QStringLiteral("cmdAdd")));
}

// Later pages and the number request are built once and reused when the user goes back and forth.
// Any change on page 1 marks them stale, so the next pass rebuilds each one once more.
TEST_F(UploadFrameTest, PagesAreBuiltOnceUntilPageOneChanges) {
    ScriptedWizard& f = open();
    addRow();
    for (int i = 0; i < 3; ++i)
        f.cmdNav_Click(3);
    // Three Nexts reach page 4, and the number is requested exactly once on the way.
    EXPECT_EQ(nextNumbers, 1);
    f.cmdNav_Click(3);
    EXPECT_EQ(f.page5Builds, 1);
    // Back to page 3 and forward to page 5 again: neither the number nor pages 2 and 3 are built a
    // second time.
    f.cmdNav_Click(2);
    f.cmdNav_Click(2);
    f.cmdNav_Click(3);
    f.cmdNav_Click(3);
    EXPECT_EQ(nextNumbers, 1);
    EXPECT_EQ(f.page2Builds, 1);
    EXPECT_EQ(f.page3Builds, 1);
    for (int i = 0; i < 4; ++i)
        f.cmdNav_Click(2);
    ASSERT_EQ(f.currentPage(), 1);
    // A drop on page 1 is the change that forces every later page to be rebuilt on the next pass.
    f.UploadList1_Drop({makeFile(QStringLiteral("b.txt"))});
    for (int i = 0; i < 4; ++i)
        f.cmdNav_Click(3);
    EXPECT_EQ(nextNumbers, 2);
    EXPECT_EQ(f.page2Builds, 2);
    EXPECT_EQ(f.page3Builds, 2);
    EXPECT_EQ(f.page5Builds, 2);
}

// Adding a file that is listed for check-in switches the frame. It brings a new window title and
// page titles, revision columns on page 4, a collapsed working-folder column named after the XML
// attribute, a shown page-4 instruction, and buttons lowered by 120 twips.
TEST_F(UploadFrameTest, CheckInFrameTextsColumnsAndRevisionField) {
    host.vc = true;
    ScriptedWizard& f = open();
    UploadWindow& w = f.w();
    // The button top is captured before the switch, so the later check measures only the shift the
    // check-in frame adds.
    const int navTop = twips::top(w.cmdNav[3]);
    f.UploadMode = 1;
    f.setCheckInList(
        QStringLiteral("<CheckIn><file Name=\"a.txt\" WF=\"C:\\\\w\\\\a.txt\"/></CheckIn>"));
    // The file dialog is scripted to return `a.txt` from the temp folder, and the file is created
    // so that `cmdAdd_Click` finds it on disk.
    forms.fileDialog.choose(dir.path(), {QStringLiteral("a.txt")});
    makeFile(QStringLiteral("a.txt"));
    f.cmdAdd_Click();
    EXPECT_EQ(w.window()->windowTitle(), S(QStringLiteral("DM.VC.CheckInWiz")));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(w.lblTitle[n]->text(), S(QStringLiteral("DM.VC.CheckIn")) +
                                             QStringLiteral(" - ") +
                                             S(QStringLiteral("DM.Step"), QString::number(n)));
    EXPECT_EQ(w.UploadList4->columnText(QStringLiteral("revisionnumber")),
              S(QStringLiteral("DM.VC.Revision")));
    EXPECT_NEAR(w.UploadList4->columnWidth(QStringLiteral("revisionnumber")), 1000, 15);
    EXPECT_NEAR(w.UploadList4->columnWidth(QStringLiteral("revisiondate")), 400, 15);
    EXPECT_EQ(w.UploadList1->columnText(QStringLiteral("workingfolder")), QStringLiteral("WF"));
    EXPECT_EQ(w.UploadList1->columnWidth(QStringLiteral("workingfolder")), 0);
    EXPECT_EQ(twips::top(w.cmdNav[3]), navTop + 120);
    EXPECT_FALSE(w.lblInstructions[4]->isHidden());

    // The test hides the revision field before every Next. It must be visible again after each
    // step, so each page change re-shows it rather than relying on earlier state.
    for (int i = 0; i < 4; ++i) {
        w.txtRevNumber->hide();
        f.cmdNav_Click(3);
        EXPECT_FALSE(w.txtRevNumber->isHidden()) << "Next " << i;
        EXPECT_FALSE(w.lblRevNumber->isHidden());
    }
    ASSERT_EQ(f.currentPage(), 5);
    // Arriving on page 5 does not move focus to the Upload button.
    EXPECT_NE(QApplication::focusWidget(), w.cmdNav[4]);
    EXPECT_FALSE(w.cmdNav[4]->hasFocus());
}

// `cmdNav(1)` is Cancel. It unloads the window, clears `Parent` and removes the form from the
// registry, while the object's properties stay readable. A cancel request goes out once, before
// both connectors are released. Closing with the window's close box only releases and sends no
// cancel request.
TEST_F(UploadFrameTest, CancelUnloadsAndCancelsOnlyARunningUpload) {
    QStringList log;
    {
        ScriptedWizard& f = open();
        f.cmdNav_Click(1);
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(f.Parent, nullptr);
        EXPECT_FALSE(formsRegistry().isLoaded(QStringLiteral("frmUpload")));
        EXPECT_EQ(f.ParentFolderID, QStringLiteral("5")); // the object stays readable
    }
    {
        ScriptedWizard& f = open();
        f.mConnector = std::make_shared<RecordingConnector>(log);
        f.mThumbConnector = std::make_shared<RecordingConnector>(log);
        f.cmdNav_Click(1);
        // One cancel request, then one release for each of the two connectors.
        EXPECT_EQ(log, (QStringList{"CancelUpload=1", "released", "released"}));
        EXPECT_FALSE(f.isLoaded());
    }
    log.clear();
    {
        ScriptedWizard& f = open();
        f.mConnector = std::make_shared<RecordingConnector>(log);
        f.w().window()->close(); // the close box
        EXPECT_EQ(log, QStringList{"released"});
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(f.Parent, nullptr);
    }
}

// On page 5, the first Upload click starts one run and disables Upload and Back while the form
// stays loaded. Once the caption reads Done, the same button closes the form instead of starting a
// second run.
TEST_F(UploadFrameTest, UploadStartsTheRunOrClosesWhenDone) {
    ScriptedWizard& f = open();
    addRow();
    for (int i = 0; i < 4; ++i)
        f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 5);
    f.cmdNav_Click(4);
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    EXPECT_EQ(f.runs, 1);
    EXPECT_FALSE(enabled(QStringLiteral("cmdNav(4)")));
    EXPECT_FALSE(enabled(QStringLiteral("cmdNav(2)")));
    EXPECT_TRUE(f.isLoaded());
    // The button caption alone decides between starting a run and closing, so setting it stands in
    // for a finished run.
    f.w().cmdNav[4]->setText(S(QStringLiteral("DM.Done")));
    ASSERT_EQ(f.currentPage(), 5);
    f.cmdNav_Click(4);
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    EXPECT_EQ(f.runs, 1);
    EXPECT_FALSE(f.isLoaded());
    // The window is deleted later through the event loop. Events are processed so the next access
    // meets no half-destroyed window.
    QApplication::processEvents(); // the window's deferred deletion
    // A later touch loads the window afresh.
    f.Parent = &host;
    EXPECT_EQ(f.Height(), 6240);
    EXPECT_EQ(f.currentPage(), 1);
    EXPECT_EQ(f.w().UploadList1->count(), 0);
}

// ---- the focus ring: focus needs an active window ----

class UploadFocusTest : public UploadFrameTest {
protected:
    // Keyboard focus goes only to widgets in the active window. The window is shown, activated and
    // waited on before any focus checks.
    ScriptedWizard& openActive() {
        ScriptedWizard& f = open();
        UploadWindow& w = f.w();
        w.window()->show();
        w.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.window()));
        return f;
    }
    // Walks up from the focused widget to the first ancestor registered as a control. A list's
    // inner view holds the real focus, but the list's name is reported.
    QString focused() {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (wizard->w().controls.contains(w->objectName()))
                return w->objectName();
        return QStringLiteral("(none)");
    }
    // A list takes focus through the inner view it shows, not through its container.
    void focus(const QString& name) {
        QWidget* w = wizard->control(name);
        if (auto* list = qobject_cast<KeyedList*>(w))
            w = list->shownView();
        w->setFocus(Qt::OtherFocusReason);
    }
    void tab(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Tab is sent to whichever widget holds focus now, so the wizard's own ring handling sees
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
};

// Activation focuses `cmdAdd`, and Tab skips disabled controls. On an empty list it goes `cmdAdd`
// → `cmdNav(1)` → `UploadList1`, wrapping past Back, Next and Upload. Shift+Tab also moves
// forward, and Backtab from Next skips the disabled Upload and wraps to the list.
TEST_F(UploadFocusTest, ActivationFocusesAddAndTabFollowsTheRingOfEnabledControls) {
    ScriptedWizard& f = openActive();
    EXPECT_EQ(focused(), QStringLiteral("cmdAdd"));
    tab(); // cmdRemove is disabled on an empty list
    EXPECT_EQ(focused(), QStringLiteral("cmdNav(1)"));
    tab(); // Back, Next and Upload disabled: round to the list
    EXPECT_EQ(focused(), QStringLiteral("UploadList1"));
    addRow();
    focus(QStringLiteral("cmdNav(1)"));
    tab(Qt::ShiftModifier); // Shift+Tab moves forward too; Back is disabled
    EXPECT_EQ(focused(), QStringLiteral("cmdNav(3)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("UploadList1")); // Upload is disabled

    f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 2);
    focus(QStringLiteral("UploadTree"));
    tab();
    EXPECT_EQ(focused(), QStringLiteral("cmdNav(1)"));
    EXPECT_TRUE(errors.isEmpty());
}

// Typing other keys into a ring control edits it normally, and Tab moves on to the next control. A
// hidden but enabled candidate makes the move fail with an error (number 5), and focus stays put.
// Tab pressed on a control of another page jumps to the first enabled control of this page's ring.
TEST_F(UploadFocusTest, OutsideTheRingOtherKeysAndHiddenCandidates) {
    ScriptedWizard& f = openActive();
    addRow();
    f.cmdNav_Click(3);
    f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 3);
    // A page-1 control is outside page 3's ring: the ring's first enabled control.
    focus(QStringLiteral("cmdNav(1)"));
    f.w().controls.value(QStringLiteral("txtPath"))->setFocus();
    // The two characters land in `txtPath`, which shows the ring passes ordinary keys through.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(f.control(QStringLiteral("txtPath")))->text(),
              QStringLiteral("ab"));
    EXPECT_EQ(focused(), QStringLiteral("txtPath"));
    tab();
    EXPECT_EQ(focused(), QStringLiteral("cmdBrowse"));

    f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 4);
    // txtNumber is hidden here but enabled: the move is refused with an error.
    f.control(QStringLiteral("txtNumber"))->hide();
    focus(QStringLiteral("UploadList4"));
    tab();
    EXPECT_EQ(focused(), QStringLiteral("UploadList4"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("<Number>5</Number>")))
        << errors[0].toStdString();

    // A control of another page: the ring's first enabled control of this page.
    f.control(QStringLiteral("cmdAdd"))->setFocus();
    // `txtNumber` is shown again so the jump is not refused the way the previous move was.
    f.control(QStringLiteral("txtNumber"))->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(f.control(QStringLiteral("cmdAdd")), &press);
    EXPECT_EQ(focused(), QStringLiteral("UploadList4"));
}

// Escape acts as Cancel: it sends the cancel request, releases the connector and unloads the form.
TEST_F(UploadFocusTest, EscapePressesCancel) {
    ScriptedWizard& f = openActive();
    QStringList log;
    f.mConnector = std::make_shared<RecordingConnector>(log);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(log, (QStringList{"CancelUpload=1", "released"}));
}

TEST_F(UploadFrameTest, TheProductionFactoryMakesTheWizard) {
    // The factory is given a null argument, and creating the form object alone loads nothing.
    DialogFactory factory(nullptr);
    std::shared_ptr<IUploadForm> form = factory.createUploadForm();
    auto* wizard = dynamic_cast<frmUpload*>(form.get());
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->isLoaded()); // creating the object loads nothing
    // The production wizard comes with `createVCPrompt1` set.
    EXPECT_TRUE(wizard->createVCPrompt1);
}

} // namespace
} // namespace test_upload_frame
