/*
 * Carries the control's traffic with the page. Requests leave through the stored send function as
 * an action code with its data. Replies come in under a trap and are dispatched through the reply
 * table. Trapped errors, and errors of the held delete, link and permissions forms, go back to the
 * page as action 11. Server and download errors are shown to the user in message boxes.
 */
#include "docmgmt/control/controlchannel.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/replyreaders.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/msgbox.h"

ControlChannel::ControlChannel(const std::shared_ptr<cls_Language>& lang, QWidget& surface,
                               Send send)
    : m_lang(lang), m_surface(surface), m_send(std::move(send)) {
    // Registered in the constructor, so a -1 reply is shown even before any part has registered
    // its handlers.
    m_replies.setHandler(-1, [this](const QString& data) { showServerError(data); });
}

void ControlChannel::raiseAction(int16_t action, const QString& data) {
    // The code is wrapped as qint16, so the page receives a 16-bit integer; raiseActionText sends
    // a text code instead.
    m_send(QVariant::fromValue<qint16>(action), QVariant(data));
}

void ControlChannel::raiseActionValue(int16_t action, const QVariant& data) {
    m_send(QVariant::fromValue<qint16>(action), data);
}

void ControlChannel::raiseActionText(const QString& action, const QString& data) {
    m_send(QVariant(action), QVariant(data));
}

bool ControlChannel::trap(const QString& location, const std::function<void()>& body) {
    return m_errors.trap(location, body);
}

void ControlChannel::ProcessDataFromServer(const QVariant& code, const QVariant& data) {
    trapBody(QStringLiteral(" ProcessDataFromServer "), [&] { m_replies.dispatch(code, data); });
}

void ControlChannel::showServerError(const QString& errorXml) {
    trapBody(QStringLiteral("  "), [&] {
        // When readServerError yields no text, no box is shown.
        if (const std::optional<QString> shown = readServerError(errorXml))
            MsgBox(QStringLiteral("Error: ") + *shown, MsgBoxStyle::vbCritical,
                   m_lang->GetString(QStringLiteral("DM.JqDocMgt")));
    });
}

void ControlChannel::showDownloadError(const QString& errorXml) {
    const DownloadError error = readDownloadError(errorXml);
    QString message;
    if (error.kind == DownloadError::Kind::NotOnServer) {
        message = m_lang->GetString(QStringLiteral("DM.FileNotOnServer"), vbCrLf + vbCrLf);
    } else if (error.kind == DownloadError::Kind::ProxyRefused) {
        message = error.description;
    } else {
        message = m_lang->GetString(QStringLiteral("DM.CantOpenFile"));
    }
    MsgBox(message, MsgBoxStyle::vbExclamation,
           m_lang->GetString(QStringLiteral("DM.ErrOpenFile2")));
    // The mouse pointer returns to the default once the box has returned.
    setMousePointer(&m_surface, MousePointer::Default);
}

template <class Form>
void ControlChannel::holdRelayingErrors(std::shared_ptr<Form>& member, std::shared_ptr<Form> form) {
    member = std::move(form);
    // With a null form the member is only cleared. The lambda captures this, so the channel must
    // outlive any call the form makes to RaiseError.
    if (member)
        member->RaiseError = [this](const QString& vXML) { raiseAction(11, vXML); };
}

void ControlChannel::holdDeleteForm(std::shared_ptr<IDeleteForm> form) {
    holdRelayingErrors(m_deleteForm, std::move(form));
}

void ControlChannel::holdLinkForm(std::shared_ptr<ILinkForm> form) {
    holdRelayingErrors(m_linkForm, std::move(form));
}

void ControlChannel::holdPermissionsForm(std::shared_ptr<IPermissionsForm> form) {
    holdRelayingErrors(m_permissionsForm, std::move(form));
}
