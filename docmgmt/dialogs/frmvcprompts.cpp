/*
 * Builds and runs two modal version-control prompts. frmVCPrompt1 asks whether an uploaded file
 * that already exists should overwrite (6) or become a new file (7); frmVCPrompt2 confirms a
 * deletion, with a "destroy permanently" box. Each Form_Load lays out widgets in twips on a
 * fixed-size window, fills texts from LanguageObject and wires the buttons, and Form_Unload nulls
 * the widget pointers. Answers leave through Parent->setVCResult or the ProcessDelete callback,
 * and connectEvents can route both to a host's event sink instead.
 */
#include "docmgmt/dialogs/frmvcprompts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every button is 1095 by 375 twips; autoDefault is off, so a focused button does not become the
// default.
QPushButton* button(QWidget* parent, const char* name, int left, int top) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    twips::move(b, left, top, 1095, 375);
    return b;
}

QLabel* centredLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Plain text, so a file name that looks like markup is shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The host's wizard stand-in: the answer goes to the host as an event.
class HostParent final : public IVCPromptParent {
public:
    explicit HostParent(DialogForm::EventSink sink) : m_sink(std::move(sink)) {}
    // The answer leaves as a "VCResult" event carrying the choice, for example {6} for overwrite.
    void setVCResult(int32_t vResult) override { m_sink(QStringLiteral("VCResult"), {vResult}); }

private:
    DialogForm::EventSink m_sink;
};

} // namespace

void frmVCPrompt1::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    setFormSize(6930, 2490);
    // The size is fixed only after setFormSize has set it, so the window cannot be resized.
    w->setFixedSize(w->size());
    Label1 = centredLabel(w, "Label1");
    twips::move(Label1, 120, 90, 6570, 435);
    Label2 = centredLabel(w, "Label2");
    twips::move(Label2, 120, 570, 6570, 255);
    Frame1 = new QGroupBox(w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    twips::move(Frame1, 840, 855, 5130, 660);
    chkNewFile = new QRadioButton(Frame1);
    chkNewFile->setObjectName(QStringLiteral("chkNewFile"));
    twips::move(chkNewFile, 120, 60, 4890, 270);
    chkOverwrite = new QRadioButton(Frame1);
    chkOverwrite->setObjectName(QStringLiteral("chkOverwrite"));
    twips::move(chkOverwrite, 120, 345, 4890, 270);
    cmdOk = button(w, "cmdOk", 2250, 1620);
    cmdCancel = button(w, "cmdCancel", 3540, 1620);

    // The label reads as the localized prompt, then ": ", the file name and a full stop.
    Label1->setText(GetString(LanguageObject, QStringLiteral("DM.VC.NFOpt1")) +
                    QStringLiteral(": ") + FileName + QStringLiteral("."));
    Label2->setText(GetString(LanguageObject, QStringLiteral("DM.VC.NFOpt2")));
    chkNewFile->setText(GetString(LanguageObject, QStringLiteral("DM.VC.NFOpt3")));
    chkOverwrite->setText(GetString(LanguageObject, QStringLiteral("DM.VC.NFOpt4")));
    cmdOk->setText(QStringLiteral("OK"));
    cmdCancel->setText(QStringLiteral("Cancel"));
    w->setWindowTitle(FileName);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unloadWindow(); });
    // The close box unloads exactly as Cancel does and sets no answer.
    w->onCloseBox = [this] { unloadWindow(); };
    centreOnScreen();
}

void frmVCPrompt1::Form_Unload() {
    Label1 = Label2 = nullptr;
    Frame1 = nullptr;
    chkNewFile = chkOverwrite = nullptr;
    cmdOk = cmdCancel = nullptr;
}

void frmVCPrompt1::cmdOk_Click() {
    // Overwrite is tested first and gives 6, new file gives 7; with neither chosen a message box
    // appears and the prompt stays open.
    if (chkOverwrite->isChecked()) {
        ReturnAnswer(6);
    } else if (chkNewFile->isChecked()) {
        ReturnAnswer(7);
    } else {
        const QString text = GetString(LanguageObject, QStringLiteral("DM.VC.SelectOption"));
        MsgBox(text, MsgBoxStyle::vbOKOnly + MsgBoxStyle::vbInformation, text);
    }
}

void frmVCPrompt1::ReturnAnswer(int32_t choice) {
    // A failure to set the answer is ignored; the prompt closes either way.
    try {
        // With no Parent the prompt still closes, just without an answer.
        if (Parent)
            Parent->setVCResult(choice);
    } catch (...) {
    }
    unloadWindow();
}

void frmVCPrompt1::connectEvents(const EventSink& sink) {
    m_hostParent = std::make_shared<HostParent>(sink);
    Parent = m_hostParent.get();
}

void frmVCPrompt2::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    // The base height of 1410 twips is 360 taller.
    setFormSize(4080, 1410 + 360);
    w->setFixedSize(w->size());
    lblMessageLabel = centredLabel(w, "lblMessage");
    twips::move(lblMessageLabel, 120, 90, 3720, 480);
    chkDestroy = new QCheckBox(w);
    chkDestroy->setObjectName(QStringLiteral("chkDestroy"));
    twips::move(chkDestroy, 240, 615, 3600, 270);
    cmdOk = button(w, "cmdOk", 840, 945);
    cmdCancel = button(w, "cmdCancel", 2130, 945);

    w->setWindowTitle(Caption);
    lblMessageLabel->setText(lblMessage);
    chkDestroy->setText(GetString(LanguageObject, QStringLiteral("DM.VC.DestroyPerm")));
    cmdOk->setText(GetString(LanguageObject, QStringLiteral("DM.Ok")));
    cmdCancel->setText(GetString(LanguageObject, QStringLiteral("DM.Cancel")));
    // The box starts checked only when DefaultDeletionMode equals "Yes" exactly, case included.
    chkDestroy->setChecked(DefaultDeletionMode == QLatin1String("Yes"));

    // OK leaves the window open; closing it is up to the ProcessDelete handler.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (ProcessDelete)
            ProcessDelete(6, destroyState());
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // The state is read before the callback, because the handler may unload or destroy the
        // form; the QPointer lets unloadWindow run only if the form still exists.
        const int16_t state = destroyState();
        QPointer<frmVCPrompt2> self(this);
        if (ProcessDelete)
            ProcessDelete(7, state);
        if (self)
            unloadWindow();
    });
    w->onCloseBox = [this] { unloadWindow(); };
    centreOnScreen();
}

void frmVCPrompt2::Form_Unload() {
    lblMessageLabel = nullptr;
    chkDestroy = nullptr;
    cmdOk = cmdCancel = nullptr;
}

int16_t frmVCPrompt2::destroyState() const {
    // Gives 0 once Form_Unload has nulled the box, so a late call cannot dereference a null
    // pointer.
    return chkDestroy && chkDestroy->isChecked() ? 1 : 0;
}

void frmVCPrompt2::connectEvents(const EventSink& sink) {
    // The sink is captured by value, and both values are widened to int for the event.
    ProcessDelete = [sink](int16_t vResult, int16_t iMode) {
        sink(QStringLiteral("ProcessDelete"), {int(vResult), int(iMode)});
    };
}
