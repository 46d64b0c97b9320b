/*
 * Builds the web-link dialog in code: a line edit with OK and Cancel buttons, where OK or Return
 * stores the typed text and unloads, while Cancel, the close box or Escape unload without storing
 * it. Form_Activate fills the title and button texts from the language object. Form_Unload only
 * nulls the widget pointers, so m_ok and m_url stay readable after the window is gone.
 */
#include "docmgmt/dialogs/frmlink.h"
#include "platform/forms/twips.h"

#include <QLineEdit>
#include <QPushButton>

void frmLink::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sizes and positions here are in twips; the frame height is added to the client height.
    setFormSize(5355, 795 + kFormFrameHeight);
    txtURL = new QLineEdit(w);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    twips::move(txtURL, 60, 60, 5115, 315);
    cmdOK = new QPushButton(w);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    twips::move(cmdOK, 2895, 435, 1095, 315);
    cmdCancel = new QPushButton(w);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::move(cmdCancel, 4080, 435, 1095, 315);
    // With auto-default off, a focused button does not turn into the default, so Return in the
    // text box is left to returnPressed.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    // Reset on every load so a dialog shown again does not report an earlier OK or address.
    m_ok = false;
    m_url.clear();

    connect(cmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unloadWindow(); });
    connect(txtURL, &QLineEdit::returnPressed, this, [this] { confirm(); });
    w->onActivate = [this] { Form_Activate(); };
    w->onCloseBox = [this] { unloadWindow(); };
    w->onEscape = [this] { unloadWindow(); };
    centreOnScreen();
}

void frmLink::Form_Unload() {
    txtURL = nullptr;
    cmdOK = cmdCancel = nullptr;
}

void frmLink::Form_Activate() {
    // Activation can arrive after Form_Unload has nulled the controls; this check skips it then.
    if (!cmdOK)
        return;
    window()->setWindowTitle(GetString(LanguageObject, QStringLiteral("DM.AddWebLink")));
    cmdOK->setText(GetString(LanguageObject, QStringLiteral("DM.Ok")));
    cmdCancel->setText(GetString(LanguageObject, QStringLiteral("DM.Cancel")));
}

void frmLink::confirm() {
    m_ok = true;
    // The text is taken before unloading, because Form_Unload drops the line edit pointer.
    m_url = txtURL->text();
    unloadWindow();
}

void frmLink::connectEvents(const EventSink& sink) {
    // Errors go to the sink as a "RaiseError" event with the XML as its only argument.
    RaiseError = [sink](const QString& xml) { sink(QStringLiteral("RaiseError"), {xml}); };
}
