#pragma once

#include "docmgmt/model/pagechannel.h"
#include "docmgmt/model/replytable.h"
#include "kit/trap.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class cls_Language;
class IDeleteForm;
class ILinkForm;
class IPermissionsForm;
class QWidget;

// The control's page channel. Every request to the page leaves through raiseAction (the
// control's SendDataToServer event); every reply arrives through ProcessDataFromServer and
// reaches the handler its part registered in replies(); every trapped error reaches the page as
// an error report (action 11). It also holds the dialog forms whose errors it relays to the page
// (the delete, link and permissions forms), and shows a download's error to the user. It handles
// the page's server-error reply (-1) itself.
class ControlChannel final : public PageChannel {
public:
    // Emits the control's SendDataToServer event; the page may answer from inside it.
    using Send = std::function<void(const QVariant& action, const QVariant& data)>;

    // lang is the slot that holds the control's language object (read at each message, so a
    // language set later is used); surface is the control's widget (its pointer returns to the
    // default after a download error). Both are only stored.
    ControlChannel(const std::shared_ptr<cls_Language>& lang, QWidget& surface, Send send);

    void raiseAction(int16_t action, const QString& data) override;
    void raiseActionValue(int16_t action, const QVariant& data) override;
    // The one request raised with a text code: "1" after a store reply that replaced files.
    void raiseActionText(const QString& action, const QString& data);
    bool trap(const QString& location, const std::function<void()>& body) override;
    // The same trap for a body of any callable type, without wrapping it.
    template <class Body> bool trapBody(const QString& location, Body&& body) {
        return m_errors.trap(location, std::forward<Body>(body));
    }
    // The owner of the error object the trap fills, for code that reports through one.
    ErrorOwner& errorOwner() { return m_errors; }

    // The page's replies by action code; each part registers the handlers of its codes.
    ReplyTable& replies() { return m_replies; }
    // A reply of the page: trapped under " ProcessDataFromServer ", then dispatched.
    void ProcessDataFromServer(const QVariant& code, const QVariant& data);
    // The page's server-error report (an Error element; ID "1" is shown to the user). A text
    // without an Error element or without an ID raises, and the trap reports it to the page.
    void showServerError(const QString& errorXml);

    // Holding a form wires its errors (see the class comment); the previous form of the kind is
    // let go. A null form only lets the previous one go.
    void holdDeleteForm(std::shared_ptr<IDeleteForm> form);
    void holdLinkForm(std::shared_ptr<ILinkForm> form);
    void holdPermissionsForm(std::shared_ptr<IPermissionsForm> form);
    // The forms held; null when none is.
    const std::shared_ptr<ILinkForm>& linkForm() const { return m_linkForm; }

    // A download's error, shown and never sent: the number decides the message. A text that is
    // not an Error XML reads as empty values and gets the general message.
    void showDownloadError(const QString& errorXml);

private:
    // Reports trapped errors to the page.
    class Errors final : public ErrorOwner {
    public:
        explicit Errors(ControlChannel& channel) : m_channel(channel) {}

    protected:
        void oErr_RaiseError(const QString& sXML) override { m_channel.raiseAction(11, sXML); }

    private:
        ControlChannel& m_channel;
    };
    template <class Form>
    void holdRelayingErrors(std::shared_ptr<Form>& member, std::shared_ptr<Form> form);

    const std::shared_ptr<cls_Language>& m_lang;
    QWidget& m_surface;
    Send m_send;
    Errors m_errors{*this};
    ReplyTable m_replies;
    std::shared_ptr<IDeleteForm> m_deleteForm;
    std::shared_ptr<ILinkForm> m_linkForm;
    std::shared_ptr<IPermissionsForm> m_permissionsForm;
};
