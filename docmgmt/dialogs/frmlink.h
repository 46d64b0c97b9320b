#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/transferforms.h"

class QLineEdit;
class QPushButton;

// frmLink: asks for the web address of a new link. OK and URLPath (exactly as typed) stay
// readable after the dialog unloads. The address is checked by the caller, not here.
class frmLink final : public DialogForm, public ILinkForm {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString URLPath READ URLPath)
public:
    frmLink() : DialogForm(QStringLiteral("frmLink")) {}

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }
    bool OK() const override { return m_ok; }
    QString URLPath() const override { return m_url; }

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void Form_Activate();
    void confirm();

    QLineEdit* txtURL = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool m_ok = false;
    QString m_url;
};
