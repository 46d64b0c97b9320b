#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/transferforms.h"

class QLabel;
class QLineEdit;
class QPushButton;

// frmProxy: asks for the proxy user name and password. OK raises SaveProxy with both texts
// trimmed of blanks and leaves the unloading to the receiver; Cancel raises it with "Cancel"
// and "Cancel" and unloads. The password is never shown and never kept by the dialog.
class frmProxy final : public DialogForm, public IProxyForm {
    Q_OBJECT
public:
    frmProxy() : DialogForm(QStringLiteral("frmProxy")) {}

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* lblUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtProxyUser = nullptr;
    QLineEdit* txtProxyPassword = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
