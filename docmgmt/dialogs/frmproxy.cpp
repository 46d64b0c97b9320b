/*
 * Builds a small fixed-size dialog asking for a proxy user name and password, and reports the
 * answer through the SaveProxy callback set by connectEvents. OK sends the trimmed texts and
 * leaves the dialog open for the receiver to close; Cancel sends "Cancel" for both and unloads it.
 * Enter released in the password box acts as OK. Form_Unload empties the control pointers, and
 * cmdOk_Click tests one of them before reading the boxes.
 */
#include "docmgmt/dialogs/frmproxy.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

void frmProxy::Form_Load() {
    FormDialog* w = window();
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    // The design caption is replaced below by the localized "DM.EnterProxy" text only while it is
    // still the design caption.
    w->setWindowTitle(QStringLiteral("Form1")); // the design caption
    setFormSize(4530, 1995);
    w->setFixedSize(w->size());
    lblUserName = new QLabel(w);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    twips::move(lblUserName, 120, 180, 1455, 255);
    txtProxyUser = new QLineEdit(w);
    txtProxyUser->setObjectName(QStringLiteral("txtProxyUser"));
    twips::move(txtProxyUser, 1620, 135, 2655, 315);
    lblPassword = new QLabel(w);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    twips::move(lblPassword, 120, 630, 1455, 255);
    txtProxyPassword = new QLineEdit(w);
    txtProxyPassword->setObjectName(QStringLiteral("txtProxyPassword"));
    // Typed characters are masked.
    txtProxyPassword->setEchoMode(QLineEdit::Password);
    twips::move(txtProxyPassword, 1620, 585, 2655, 315);
    cmdOk = new QPushButton(w);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    twips::move(cmdOk, 1020, 1065, 1095, 375);
    cmdCancel = new QPushButton(w);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::move(cmdCancel, 2295, 1065, 1095, 375);
    // Without auto-default, Enter does not press a button; the password box's Enter goes through
    // eventFilter instead.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);

    if (w->windowTitle() == QLatin1String("Form1"))
        w->setWindowTitle(GetString(LanguageObject, QStringLiteral("DM.EnterProxy")));
    lblUserName->setText(GetString(LanguageObject, QStringLiteral("Server.CABlblUsername")));
    lblPassword->setText(GetString(LanguageObject, QStringLiteral("zorJqSr1.HTMLPwd")));
    cmdOk->setText(GetString(LanguageObject, QStringLiteral("DM.Ok")));
    cmdCancel->setText(GetString(LanguageObject, QStringLiteral("DM.Cancel")));

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    txtProxyPassword->installEventFilter(this);
    w->onCloseBox = [this] { unloadWindow(); };
    centreOnScreen();
}

void frmProxy::Form_Unload() {
    // Handlers that run after unload see the null pointers; cmdOk_Click returns early on them.
    lblUserName = lblPassword = nullptr;
    txtProxyUser = txtProxyPassword = nullptr;
    cmdOk = cmdCancel = nullptr;
}

bool frmProxy::eventFilter(QObject* watched, QEvent* event) {
    // Enter released in the password box is OK.
    if (watched == txtProxyPassword && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            cmdOk_Click();
    }
    return DialogForm::eventFilter(watched, event);
}

void frmProxy::cmdOk_Click() {
    if (!txtProxyUser)
        return;
    // An empty user name shows a message and raises no event. The check uses the text before
    // trimming.
    if (txtProxyUser->text().isEmpty()) {
        MsgBox(GetString(LanguageObject, QStringLiteral("DM.EnterProxyUser")),
               MsgBoxStyle::vbOKOnly);
        return;
    }
    QString user = trimBlanks(txtProxyUser->text());
    QString password = trimBlanks(txtProxyPassword->text());
    if (SaveProxy)
        SaveProxy(user, password);
}

void frmProxy::cmdCancel_Click() {
    // "Cancel" in both fields tells the receiver that the user cancelled.
    QString user = QStringLiteral("Cancel");
    QString password = QStringLiteral("Cancel");
    // SaveProxy may delete the form, so unloading happens only if it still exists.
    QPointer<frmProxy> self(this);
    if (SaveProxy)
        SaveProxy(user, password);
    if (self)
        unloadWindow();
}

void frmProxy::connectEvents(const EventSink& sink) {
    // The password is the receiver's alone: a host sees only whether one was given.
    SaveProxy = [sink](QString& user, QString& password) {
        sink(QStringLiteral("SaveProxy"),
             {user, password.isEmpty() ? QString() : QStringLiteral("(given)")});
    };
}
