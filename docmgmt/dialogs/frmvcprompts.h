#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/rightsforms.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;

// frmVCPrompt1: a file of the upload exists on the server; new file (7) or overwrite and delete
// its history (6), set into the parent's VCResult. Cancel and the close box set nothing. Each
// answer unloads the prompt, so the next show loads it afresh with no option selected.
class frmVCPrompt1 final : public DialogForm, public IVCPrompt1 {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
public:
    frmVCPrompt1() : DialogForm(QStringLiteral("frmVCPrompt1")) {}

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void cmdOk_Click();
    void ReturnAnswer(int32_t choice);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* chkNewFile = nullptr;
    QRadioButton* chkOverwrite = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::shared_ptr<IVCPromptParent> m_hostParent; // a host's stand-in for the wizard
};

// frmVCPrompt2: confirms a deletion under version control, with "destroy permanently". OK raises
// ProcessDelete (6, box) and leaves the closing to the handler; Cancel raises (7, box) and
// unloads; the close box raises nothing.
class frmVCPrompt2 final : public DialogForm, public IVCPrompt2 {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString DefaultDeletionMode MEMBER DefaultDeletionMode)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString lblMessage MEMBER lblMessage)
public:
    frmVCPrompt2() : DialogForm(QStringLiteral("frmVCPrompt2")) {}

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    int16_t destroyState() const;

    QLabel* lblMessageLabel = nullptr;
    QCheckBox* chkDestroy = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
