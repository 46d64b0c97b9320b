/*
 * Tests the delete dialog against a fake connector, and the link, proxy and about dialogs through
 * the fake modal hook. The Delete fixture gives frmDelete three GUIDs, settings and an error
 * collector. Its tests then emit the fake connector's FileDeleted and Error signals to check the
 * progress count, the hidden error label and when the dialog unloads. The Small tests act on each
 * dialog from forms.dialogs.onModal while it is shown modally, or drive a shown window directly.
 * Afterwards they read what the form reports.
 */
#include "dialogfixture.h"

#include "docmgmt/dialogs/frmabout.h"
#include "docmgmt/dialogs/frmdelete.h"
#include "docmgmt/dialogs/frmlink.h"
#include "docmgmt/dialogs/frmproxy.h"
#include "platform/forms/progressbar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace test_deleteandsmall {
namespace {

// Three distinct 32-character identifiers, the batch handed to the delete dialog.
const QString G1 = "0123456789ABCDEF0123456789ABCDE1";
const QString G2 = "0123456789ABCDEF0123456789ABCDE2";
const QString G3 = "0123456789ABCDEF0123456789ABCDE3";

void typeInto(QLineEdit* box, const QString& text) {
    box->setText(text);
}

// Sends both the press and the release; the proxy dialog reacts to Enter being released, so a
// press alone would not be enough.
void key(QWidget* target, Qt::Key k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

class Delete : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The fake connector factory records each connector it makes in connectors.made;
        // connector() reads the first, the only one a single DeleteFiles is expected to make.
        form = std::make_shared<frmDelete>(connectors.creator());
        form->settings.IsUsingSSL = false;
        form->settings.LanguageObject = language;
        // Raised errors are parsed and collected, so a test can assert that none was raised.
        form->RaiseError = [this](const QString& xml) { errors << readError(xml); };
        form->Centre();
        form->GUIDs = {G1, G2, G3};
        // progressMax matches the three GUIDs; the tests below expect the dialog to unload once
        // progressValue reaches it.
        form->progressMax = 3;
        form->settings.ServerPath = "/store/";
        form->settings.ProxyPassword = "pp";
        form->settings.ProxyUser = "pu";
    }
    QString label() const { return form->formWindow()->findChild<QLabel*>("lblErrorMsg")->text(); }
    FakeConnector& connector() { return *connectors.made.at(0); }
    std::shared_ptr<frmDelete> form;
    QList<ErrorReport> errors;
};

TEST_F(Delete, TextsAtLoadAndTheConnectorGetsItsPropertiesInOrder) {
    EXPECT_EQ(form->formWindow()->windowTitle(), "[DM.DelEllipses]");
    EXPECT_EQ(label(), "[DM.DelFromSvr]");
    form->DeleteFiles();
    ASSERT_EQ(connectors.made.size(), 1);
    // The exact order matters: the settings and the GUID list reach the connector before
    // StartDelete, which comes last.
    EXPECT_EQ(connector().names(), QStringList({"IsUsingSSL", "ServerPath", "SavedGUIDs",
                                                "ProxyPassword", "ProxyUser", "StartDelete"}));
    EXPECT_EQ(connector().last("SavedGUIDs").toStringList(), QStringList({G1, G2, G3}));
    EXPECT_EQ(connector().last("StartDelete").toBool(), true);
    EXPECT_FALSE(form->formWindow()->isVisible());
}

// Trace: FileDeleted brings progress to 1, the 404 for G2 counts as a deletion (2) and leaves "404
// " in the label, and the last FileDeleted reaches 3 = progressMax, so the form unloads with no
// error raised.
TEST_F(Delete, A404CountsAsDeletedAndTheLastStepUnloads) {
    form->DeleteFiles();
    emit connector().FileDeleted();
    emit connector().Error(404, "", G2);
    EXPECT_TRUE(form->isLoaded());
    EXPECT_EQ(label(), "404  ");
    emit connector().FileDeleted();
    EXPECT_FALSE(form->isLoaded());
    EXPECT_EQ(form->progressValue, 3);
    EXPECT_TRUE(errors.isEmpty());
}

// A 500 is not counted: after two FileDeleted signals progress stays at 2, below progressMax, so
// the form stays loaded and the failure shows only in the label.
TEST_F(Delete, OtherFailuresStayInTheHiddenLabelAndTheDialogStays) {
    form->DeleteFiles();
    emit connector().FileDeleted();
    emit connector().Error(500, "", G2);
    emit connector().FileDeleted();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_EQ(form->progressValue, 2);
    EXPECT_EQ(label(), "500  ");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Delete, AConnectorThatCannotBeMadeIsReported) {
    // The creator throws VbError 429, so DeleteFiles is expected to catch the failure and report
    // it once through RaiseError instead of letting it escape.
    auto broken = std::make_shared<frmDelete>([]() -> std::shared_ptr<IConnector> {
        throw VbError{429, "ActiveX component can't create object"};
    });
    QList<ErrorReport> reports;
    broken->RaiseError = [&](const QString& xml) { reports << readError(xml); };
    broken->DeleteFiles();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].number, 429);
}

class Small : public DialogTest {};

TEST_F(Small, LinkCancelOkAndEnterKeepTheAddressAsTyped) {
    struct Case {
        const char* typed;
        const char* press; // "cancel", "ok" or "enter"
        bool ok;
        const char* url;
    };
    // Cancel discards typed text (false, empty address); OK accepts even an empty box; Enter
    // accepts and keeps the surrounding blanks, so nothing is trimmed.
    const Case cases[] = {{"http://x", "cancel", false, ""},
                          {"", "ok", true, ""},
                          {" http://x ", "enter", true, " http://x "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        auto form = std::make_shared<frmLink>();
        form->LanguageObject = language;
        // The hook runs while Show is blocked in its modal call; returning 0 ends that call once a
        // button or key has closed the form.
        forms.dialogs.onModal = [&](QWidget* w) {
            activate(w);
            EXPECT_EQ(w->windowTitle(), "[DM.AddWebLink]");
            EXPECT_EQ(w->findChild<QPushButton*>("cmdOK")->text(), "[DM.Ok]");
            auto* box = w->findChild<QLineEdit*>("txtURL");
            typeInto(box, c.typed);
            if (QLatin1String(c.press) == QLatin1String("enter"))
                key(box, Qt::Key_Return, "\r");
            else
                w->findChild<QPushButton*>(
                     QLatin1String(c.press) == QLatin1String("ok") ? "cmdOK" : "cmdCancel")
                    ->click();
            return 0;
        };
        form->Show(true);
        // By the time Show returns the form has unloaded, yet OK and URLPath still give the
        // result.
        EXPECT_FALSE(form->isLoaded());
        EXPECT_EQ(form->OK(), c.ok);
        EXPECT_EQ(form->URLPath(), c.url);
    }
}

TEST_F(Small, ProxyTextsTrimmingRefusalAndCancel) {
    auto form = std::make_shared<frmProxy>();
    form->LanguageObject = language;
    QList<QPair<QString, QString>> saved;
    form->SaveProxy = [&](QString& u, QString& p) { saved.append({u, p}); };
    form->Show(true);
    QWidget* w = form->formWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "[DM.EnterProxy]");
    EXPECT_EQ(w->findChild<QLabel*>("lblUserName")->text(), "[Server.CABlblUsername]");
    EXPECT_EQ(w->findChild<QLabel*>("lblPassword")->text(), "[zorJqSr1.HTMLPwd]");
    auto* user = w->findChild<QLineEdit*>("txtProxyUser");
    auto* password = w->findChild<QLineEdit*>("txtProxyPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // An empty user name and Enter released in the password box: the message, and it stays.
    password->setText("secret");
    // With the user box empty, Enter brings up the message and nothing is saved; the title is
    // empty, and the expected sum of buttons and icon is 0.
    key(password, Qt::Key_Return, "\r");
    ASSERT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_EQ(forms.msgBox.calls[0].text, "[DM.EnterProxyUser]");
    EXPECT_EQ(forms.msgBox.calls[0].title, "");
    EXPECT_EQ(forms.msgBox.calls[0].buttons + forms.msgBox.calls[0].icon, 0);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(form->isLoaded());

    // Blanks only: raised with an empty name (tested before trimming); tabs are no blanks.
    user->setText("   ");
    password->setText(" \tpw ");
    w->findChild<QPushButton*>("cmdOk")->click();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], qMakePair(QString(""), QString("\tpw")));
    EXPECT_TRUE(form->isLoaded()); // the receiver unloads

    w->findChild<QPushButton*>("cmdCancel")->click();
    ASSERT_EQ(saved.size(), 2);
    // Cancel reports "Cancel" for both user and password through the same callback, and the form
    // then unloads itself.
    EXPECT_EQ(saved[1], qMakePair(QString("Cancel"), QString("Cancel")));
    EXPECT_FALSE(form->isLoaded());

    // The close box raises nothing.
    form->Show(true);
    form->formWindow()->close();
    EXPECT_EQ(saved.size(), 2);
    EXPECT_FALSE(form->isLoaded());
}

TEST_F(Small, AboutShowsTheBuildVersionAndEnterOrEscapeUnloads) {
    // Each pass uses a new form; Return and Escape, both sent to the focused OK button, must end
    // the modal show with the form unloaded.
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        auto form = std::make_shared<frmAbout>();
        form->LanguageObject = language;
        forms.dialogs.onModal = [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "[DM.AboutDM]");
            EXPECT_EQ(w->findChild<QLabel*>("lblVersion")->text(),
                      "[DM.Version]" + frmAbout::versionText());
            EXPECT_EQ(w->findChild<QLabel*>("lblTitle")->text(), "[DM.JqDocMgt]");
            // A null pixmap here would mean the logo failed to load.
            EXPECT_FALSE(w->findChild<QLabel*>("LogoPicture")->pixmap().isNull());
            w->show();
            w->findChild<QPushButton*>("cmdOK")->setFocus();
            key(w->findChild<QPushButton*>("cmdOK"), k);
            return 0;
        };
        form->Show(true);
        EXPECT_FALSE(form->isLoaded()) << int(k);
    }
    // The logo is drawn from its SVG resource, not left blank.
    const QImage logo = frmAbout::logo(48).toImage();
    // A 48 x 48 render has 2304 pixels; more than 1152 must have nonzero alpha to count as drawn.
    int painted = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            painted += qAlpha(logo.pixel(x, y)) > 0;
    EXPECT_GT(painted, 48 * 48 / 2);
    // The version text must be three dot-separated numbers, such as "2.10.0".
    EXPECT_TRUE(
        QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(frmAbout::versionText()).hasMatch());
}

} // namespace
} // namespace test_deleteandsmall
