// The proxy check on show.
#include "docmgmt/control/proxycheck.h"
#include "docmgmt/control/controlcontext.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "kit/credentialscheme.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/msgbox.h"
#include "platform/http/httpsettings.h"
#include "transfer/itransfer.h"

#include <QUrl>

namespace {
const QString kCancel = QStringLiteral("Cancel");
}

bool proxyAppliesToServer(const QString& serverPath, bool secure) {
    QUrl url(serverPath.trimmed());
    if (url.scheme().isEmpty() || url.host().isEmpty())
        url = QUrl((secure ? QStringLiteral("https://") : QStringLiteral("http://")) +
                   serverPath.trimmed());
    return ProxyConfig::fromEnvironment().appliesTo(url.scheme() == QLatin1String("https"),
                                                    url.host());
}

void ProxyCheck::CheckProxy(const QString& serverPath) {
    ControlContext& ctx = m_ctx;
    std::shared_ptr<ITransfer> transfer;
    // The transfer is declared outside the trapped body, so it is reset after the trap returns,
    // whether the body passed, failed or raised.
    ctx.page.trap(QStringLiteral(" CheckProxy "), [&] {
        const ControlServices& services = ctx.services;
        // A connectedThroughProxy service, when set, decides instead of the environment, and the
        // server path is then not looked at.
        const bool proxied =
            services.connectedThroughProxy
                ? services.connectedThroughProxy()
                : proxyAppliesToServer(serverPath, ctx.folders.session().IsUsingSSL);
        if (!proxied)
            return;
        const XmlNode root = ctx.folders.root();
        // The root must carry a ProxyUser attribute even when its value is empty; otherwise the
        // check raises before any dialog.
        if (root.isNull() || !root.hasAttribute(QStringLiteral("ProxyUser")))
            raiseError(VbErr::ObjectNotSet);
        const CredentialScheme scheme = CredentialScheme::fromEnvironment();
        QString user;
        QString password;
        const QString stored = root.attribute(QStringLiteral("ProxyUser")).trimmed();
        // Stored credentials are unscrambled with the trimmed session id. An empty attribute
        // leaves user empty, so the first attempt shows the dialog.
        if (!stored.isEmpty())
            UnscrambleCredentials(user, password, stored,
                                  root.attribute(QStringLiteral("SessionID")).trimmed(), scheme);
        auto keep = [&] {
            ctx.proxyUser = user;
            ctx.proxyPassword = password;
        };
        // The context gets the credentials before any test. keep runs again after every change, so
        // each transfer made from the context sees the current pair.
        keep();
        bool passed = false;
        // At most three tests. A failed test clears the pair, so the next attempt asks again
        // through the dialog.
        for (int attempt = 0; attempt < 3 && !passed; ++attempt) {
            if (user.isEmpty()) {
                std::shared_ptr<IProxyForm> frmProxyLocal = ctx.dialogs().createProxyForm();
                if (!frmProxyLocal)
                    raiseError(VbErr::CantCreate);
                frmProxyLocal->LanguageObject = ctx.lang;
                IProxyForm* form = frmProxyLocal.get();
                // The dialog's save copies the entered pair into the locals and the context, then
                // unloads the dialog. The handler is cleared once Show returns, because it
                // captures locals by reference.
                frmProxyLocal->SaveProxy = [&, form](QString& sUser, QString& sPassword) {
                    user = sUser;
                    password = sPassword;
                    keep();
                    form->Unload();
                };
                frmProxyLocal->Show(true);
                frmProxyLocal->SaveProxy = nullptr;
            }
            // A Cancel/Cancel pair ends the loop untested, so passed stays false and the bad-logon
            // message follows.
            if (user == kCancel && password == kCancel)
                break;
            if (!services.newTransfer)
                raiseError(VbErr::CantCreate);
            transfer = services.newTransfer();
            if (!transfer)
                raiseError(VbErr::CantCreate);
            transfer->setProxyPassword(password);
            transfer->setProxyUser(user);
            transfer->setIsUsingSSL(ctx.folders.session().IsUsingSSL);
            // Each attempt builds a new transfer that gets the proxy pair and the session's SSL
            // setting.
            passed = CBool(transfer->CheckProxyConnection(serverPath, user, password));
            if (!passed) {
                MsgBox(ctx.GetString(QStringLiteral("DM.InvalidProxy")), MsgBoxStyle::vbCritical,
                       QStringLiteral("Tessor Website"));
                user.clear();
                password.clear();
                keep();
                transfer.reset();
            }
        }
        // Only a passed test sends the pair to the page, scrambled with the session id, as action
        // 37. A cancel or three failures show the bad-logon message instead.
        if (passed) {
            if (!root.hasAttribute(QStringLiteral("SessionID")))
                raiseError(VbErr::ObjectNotSet);
            ctx.page.raiseAction(
                37,
                ScrambleCredentials(user, password,
                                    root.attribute(QStringLiteral("SessionID")).trimmed(), scheme));
        } else {
            MsgBox(ctx.GetString(QStringLiteral("DM.Badlogon")), MsgBoxStyle::vbOKOnly);
        }
    });
    transfer.reset();
}
