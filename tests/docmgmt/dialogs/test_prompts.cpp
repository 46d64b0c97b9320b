/*
 * Drives the version-control prompts and the file properties dialog through their real widgets
 * under DialogTest, whose forms stubs answer modal runs and record message boxes. Each test sets
 * the form's inputs and calls Show(true), then finds child widgets by object name to read texts
 * and click buttons. It checks what the form reports back through its parent interface, callbacks
 * or properties field. The locale is fixed to English (UK) for each test, so date texts read as
 * dd/MM/yyyy, and is reset to C afterwards.
 */
#include "dialogfixture.h"

#include "docmgmt/dialogs/frmproperties.h"
#include "docmgmt/dialogs/frmvcprompts.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/forms/keyedlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace test_prompts {
namespace {

// Every value the prompt passes to setVCResult is kept in order, so tests can check which answers
// arrived and that cancels add none.
struct RecordingParent : IVCPromptParent {
    QList<int> results;
    void setVCResult(int32_t v) override { results << v; }
};

class Prompts : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The UK locale makes "05/03/2024" read as 5 March, which the ISO save check depends on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override {
        // The locale is reset before the base teardown so later tests do not inherit the UK
        // format.
        QLocale::setDefault(QLocale::c());
        DialogTest::TearDown();
    }
};

TEST_F(Prompts, ExistingFilePromptAnswersIntoItsParentAndLoadsAfreshEachTime) {
    RecordingParent parent;
    auto prompt = std::make_shared<frmVCPrompt1>();
    prompt->LanguageObject = language;
    prompt->Parent = &parent;
    prompt->FileName = "plan.dwg";
    struct Step {
        const char* option; // "", "chkNewFile", "chkOverwrite"
        const char* press;  // "cmdOk", "cmdCancel", "close"
    };
    QList<Step> steps;
    // onModal takes the place of the modal loop. It checks that neither option starts selected,
    // then performs the current steps. Because steps is captured by reference, reassigning it
    // before each Show changes what the next run does.
    forms.dialogs.onModal = [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), prompt->FileName);
        EXPECT_FALSE(w->findChild<QRadioButton*>("chkNewFile")->isChecked());
        EXPECT_FALSE(w->findChild<QRadioButton*>("chkOverwrite")->isChecked());
        for (const Step& s : steps) {
            if (*s.option)
                w->findChild<QRadioButton*>(s.option)->click();
            if (QLatin1String(s.press) == QLatin1String("close"))
                w->close();
            else
                w->findChild<QPushButton*>(s.press)->click();
        }
        return 0;
    };
    // OK with no option chosen shows the select-option message, sends no result, and leaves the
    // form loaded.
    steps = {{"", "cmdOk"}};
    prompt->Show(true);
    QWidget* w = prompt->formWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "[DM.VC.NFOpt1]: plan.dwg.");
    EXPECT_EQ(w->findChild<QLabel*>("Label2")->text(), "[DM.VC.NFOpt2]");
    EXPECT_EQ(w->findChild<QRadioButton*>("chkNewFile")->text(), "[DM.VC.NFOpt3]");
    EXPECT_EQ(w->findChild<QRadioButton*>("chkOverwrite")->text(), "[DM.VC.NFOpt4]");
    EXPECT_EQ(w->findChild<QPushButton*>("cmdOk")->text(), "OK");
    EXPECT_EQ(w->findChild<QPushButton*>("cmdCancel")->text(), "Cancel");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "[DM.VC.SelectOption]");
    EXPECT_EQ(forms.msgBox.calls[0].title, "[DM.VC.SelectOption]");
    EXPECT_EQ(forms.msgBox.calls[0].buttons + forms.msgBox.calls[0].icon, 64);
    EXPECT_TRUE(prompt->isLoaded());
    EXPECT_TRUE(parent.results.isEmpty());
    // After Unload the next Show loads the form again; the unticked check in onModal shows that
    // each load starts fresh even after an option was clicked.
    prompt->Unload();

    steps = {{"chkOverwrite", "cmdOk"}};
    prompt->Show(true);
    steps = {{"chkNewFile", "cmdOk"}};
    prompt->FileName = "b.dwg";
    prompt->Show(true);
    // Overwrite sends 6 and new file sends 7. The FileName change between runs is seen by the
    // title check in onModal.
    EXPECT_EQ(parent.results, QList<int>({6, 7}));
    steps = {{"chkNewFile", "cmdCancel"}};
    prompt->Show(true);
    steps = {{"chkOverwrite", "close"}};
    prompt->Show(true);
    // Cancel and closing the window send nothing, and both leave the form unloaded.
    EXPECT_EQ(parent.results, QList<int>({6, 7}));
    EXPECT_FALSE(prompt->isLoaded());
}

TEST_F(Prompts, DeletePromptTicksOnlyForAnExactYesAndRaisesItsAnswers) {
    // Only the exact text "Yes" ticks chkDestroy; "yes", "No" and "" leave it clear.
    for (const char* mode : {"Yes", "yes", "No", ""}) {
        auto prompt = std::make_shared<frmVCPrompt2>();
        prompt->LanguageObject = language;
        prompt->DefaultDeletionMode = mode;
        prompt->Caption = "Delete";
        prompt->lblMessage = "Delete a.dwg?";
        prompt->Show(true);
        QWidget* w = prompt->formWindow();
        EXPECT_EQ(w->findChild<QCheckBox*>("chkDestroy")->isChecked(),
                  QLatin1String(mode) == QLatin1String("Yes"))
            << mode;
        EXPECT_EQ(w->windowTitle(), "Delete");
        EXPECT_EQ(w->findChild<QLabel*>("lblMessage")->text(), "Delete a.dwg?");
        EXPECT_EQ(w->findChild<QCheckBox*>("chkDestroy")->text(), "[DM.VC.DestroyPerm]");
    }
    QList<QPair<int, int>> answers;
    auto prompt = std::make_shared<frmVCPrompt2>();
    prompt->LanguageObject = language;
    prompt->DefaultDeletionMode = "Yes";
    // The recorded pairs show that OK with chkDestroy ticked gives (6, 1), and Cancel after
    // unticking gives (7, 0). Closing the window records nothing.
    prompt->ProcessDelete = [&](int16_t r, int16_t m) { answers.append({r, m}); };
    prompt->Show(true);
    prompt->formWindow()->findChild<QPushButton*>("cmdOk")->click();
    EXPECT_TRUE(prompt->isLoaded()); // the handler closes it
    prompt->formWindow()->findChild<QCheckBox*>("chkDestroy")->click();
    prompt->formWindow()->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_FALSE(prompt->isLoaded());
    prompt->Show(true);
    prompt->formWindow()->close();
    EXPECT_FALSE(prompt->isLoaded());
    EXPECT_EQ(answers, (QList<QPair<int, int>>{{6, 1}, {7, 0}}));
}

class Properties : public Prompts {
protected:
    // Builds and shows a properties form. Each SaveProperties call increments saves, which is
    // shared by all forms made in one test.
    std::shared_ptr<frmProperties> make(FileProperties p) {
        auto form = std::make_shared<frmProperties>();
        form->LanguageObject = language;
        form->properties = p;
        form->SaveProperties = [this] { ++saves; };
        form->Show(true);
        return form;
    }
    template <class T> T* get(const std::shared_ptr<frmProperties>& f, const char* name) {
        return f->formWindow()->findChild<T*>(name);
    }
    int saves = 0;
};

// Apply starts enabled when FileName or VCState is set. On an empty form, typing in txtRevNumber
// leaves it disabled, while txtDescription enables it.
TEST_F(Properties, ApplyStateFollowsLoadedTextsAndCheckOut) {
    FileProperties named;
    named.FileName = "a.dwg";
    auto f = make(named);
    EXPECT_EQ(f->formWindow()->windowTitle(), "[DM.PerProps]a.dwg");
    EXPECT_TRUE(get<QPushButton>(f, "cmdApply")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>(f, "txtRevDate")->isVisibleTo(f->formWindow()));

    auto empty = make(FileProperties{});
    EXPECT_FALSE(get<QPushButton>(empty, "cmdApply")->isEnabled());
    get<QLineEdit>(empty, "txtRevNumber")->setText("3");
    EXPECT_FALSE(get<QPushButton>(empty, "cmdApply")->isEnabled());
    get<QPlainTextEdit>(empty, "txtDescription")->setPlainText("d");
    EXPECT_TRUE(get<QPushButton>(empty, "cmdApply")->isEnabled());

    FileProperties vc;
    vc.VCState = true;
    auto open = make(vc);
    EXPECT_TRUE(get<QPushButton>(open, "cmdApply")->isEnabled());
    EXPECT_TRUE(get<QLineEdit>(open, "txtRevDate")->isVisibleTo(open->formWindow()));
    // The version-control state shows the revision date box and makes the window 360 twips taller
    // than the plain form f.
    const int plainHeight = pixelsToTwips(f->formWindow()->height());
    EXPECT_EQ(pixelsToTwips(open->formWindow()->height()) - plainHeight, 360);

    vc.FileName = "a.dwg";
    vc.IsCheckedOut = true;
    // For a checked-out file, Apply and all six text boxes start disabled.
    auto out = make(vc);
    EXPECT_FALSE(get<QPushButton>(out, "cmdApply")->isEnabled());
    for (const char* name :
         {"txtName", "txtNumber", "txtTitle", "txtDescription", "txtRevNumber", "txtRevDate"})
        EXPECT_FALSE(out->formWindow()->findChild<QWidget*>(name)->isEnabled()) << name;
    // The control may disable a box after the load.
    f->setTextBoxEnabled("txtTitle", false);
    EXPECT_FALSE(get<QLineEdit>(f, "txtTitle")->isEnabled());
}

// Apply saves and then disables itself; it is re-enabled to show that a second click saves again.
// "05/03/2024" under the UK locale is stored as "2024-03-05".
TEST_F(Properties, SavesTheBoxesWithTheRevisionDateWrittenIso) {
    FileProperties p;
    p.VCState = true;
    p.FileName = "a.dwg";
    auto f = make(p);
    get<QLineEdit>(f, "txtName")->setText("b.dwg");
    get<QLineEdit>(f, "txtNumber")->setText("N-1");
    get<QLineEdit>(f, "txtTitle")->setText("T");
    get<QPlainTextEdit>(f, "txtDescription")->setPlainText("D");
    get<QLineEdit>(f, "txtRevNumber")->setText("4");
    get<QLineEdit>(f, "txtRevDate")->setText("05/03/2024");
    get<QPushButton>(f, "cmdApply")->click();
    EXPECT_FALSE(get<QPushButton>(f, "cmdApply")->isEnabled());
    get<QPushButton>(f, "cmdApply")->setEnabled(true);
    get<QPushButton>(f, "cmdApply")->click();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(f->properties.RevDate, "2024-03-05");
    EXPECT_EQ(f->properties.FileName, "b.dwg");
    EXPECT_EQ(f->properties.Number, "N-1");
    EXPECT_EQ(f->properties.Title, "T");
    EXPECT_EQ(f->properties.Description, "D");
    EXPECT_EQ(f->properties.RevNumber, "4");
    // Cancel unloads without saving, while OK on the plain form saves once and unloads with empty
    // revision fields.
    get<QPushButton>(f, "cmdCancel")->click();
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(f->isLoaded());

    auto plain = make(FileProperties{});
    get<QPushButton>(plain, "cmdOk")->click();
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(plain->properties.RevDate, "");
    EXPECT_EQ(plain->properties.RevNumber, "");
    EXPECT_FALSE(plain->isLoaded());
}

// "hello" is no date, "05/03/10000" has a five-digit year, and 31 February does not exist. OK then
// shows the invalid-date message, saves nothing, and keeps the form open.
TEST_F(Properties, TextsThatAreNoWritableDateAreRefusedAndOkStaysOpen) {
    FileProperties p;
    p.VCState = true;
    for (const char* text : {"hello", "05/03/10000", "31/02/2024"}) {
        SCOPED_TRACE(text);
        forms.msgBox.calls.clear();
        auto f = make(p);
        get<QLineEdit>(f, "txtRevDate")->setText(text);
        get<QPushButton>(f, "cmdOk")->click();
        EXPECT_TRUE(f->isLoaded());
        EXPECT_EQ(saves, 0);
        ASSERT_EQ(forms.msgBox.calls.size(), 1);
        EXPECT_EQ(forms.msgBox.calls[0].text, "[DM.VC.InvalidDate]");
        EXPECT_EQ(forms.msgBox.calls[0].title, "[DM.VC.InvalidDate]");
        EXPECT_EQ(forms.msgBox.calls[0].buttons + forms.msgBox.calls[0].icon, 16);
    }
    // CheckDate accepts an empty text and a long-form date.
    EXPECT_TRUE(make(p)->CheckDate(""));
    EXPECT_TRUE(make(p)->CheckDate("5 March 2024"));
}

TEST_F(Properties, LeavingTheDateBoxChecksItOnlyWhenAControlOfTheDialogTakesTheFocus) {
    FileProperties p;
    p.VCState = true;
    auto f = make(p);
    auto* box = get<QLineEdit>(f, "txtRevDate");
    box->setText("hello");
    // Four focus-out events with different reasons are sent. processEvents lets any queued check
    // run before the message boxes are counted.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason,
                                         Qt::OtherFocusReason, Qt::TabFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(box, &out);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(forms.msgBox.calls.size(), 1); // only for the Tab
    EXPECT_EQ(forms.msgBox.calls[0].text, "[DM.VC.InvalidDate]");
}

TEST_F(Properties, CtrlAloneInTheRevisionDateWritesToday) {
    FileProperties p;
    p.VCState = true;
    auto f = make(p);
    auto* box = get<QLineEdit>(f, "txtRevDate");
    // As the platform sends it: the state before the press, which the event reads with Ctrl.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    // This guards the premise that a Control key press already carries the Ctrl modifier.
    ASSERT_TRUE(press.modifiers() & Qt::ControlModifier);
    QCoreApplication::sendEvent(box, &press);
    EXPECT_EQ(box->text(), QDate::currentDate().toString("dd/MM/yyyy"));
}

// Status 1 shows [DM.Ok] and 0 shows [DM.Missing].
TEST_F(Properties, ReferencedFilesShowTheirStatusAndAMalformedEntryStopsTheFill) {
    FileProperties p;
    p.XMLXrefs = "<Xrefs><XrefFile FileName=\"a.dwg\" Status=\"1\"/>"
                 "<XrefFile FileName=\"b.dwg\" Status=\"0\"/></Xrefs>";
    auto f = make(p);
    auto* list = get<KeyedList>(f, "XrefList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemAt(0).text(), "a.dwg");
    EXPECT_EQ(list->itemAt(0).subItemText("Status"), "[DM.Ok]");
    EXPECT_EQ(list->itemAt(1).subItemText("Status"), "[DM.Missing]");

    p.XMLXrefs = "<Xrefs><XrefFile FileName=\"a.dwg\" Status=\"1\"/><XrefFile FileName=\"b\"/>"
                 "<XrefFile FileName=\"c.dwg\" Status=\"1\"/></Xrefs>";
    // The entry without a Status stops the fill, so only the entry before it is listed, not c.dwg
    // after it.
    EXPECT_EQ(get<KeyedList>(make(p), "XrefList")->count(), 1);
    for (const char* bad : {"", "<Xrefs"}) {
        p.XMLXrefs = bad;
        // Empty or unparsable XML leaves the list empty.
        EXPECT_EQ(get<KeyedList>(make(p), "XrefList")->count(), 0);
    }
}

// setProperty reaches the fields of properties by name and returns true when the name is known.
TEST_F(Properties, HostsReachEveryMemberByName) {
    auto f = std::make_shared<frmProperties>();
    EXPECT_TRUE(f->setProperty("FileName", "x.pdf"));
    EXPECT_TRUE(f->setProperty("VCState", true));
    EXPECT_EQ(f->properties.FileName, "x.pdf");
    EXPECT_TRUE(f->properties.VCState);
}

} // namespace
} // namespace test_prompts
