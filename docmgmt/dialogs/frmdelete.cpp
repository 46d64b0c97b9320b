/*
 * Drives one batch of server deletions. DeleteFiles makes a Connector, connects its FileDeleted
 * and Error signals, passes the settings and the GUIDs, then starts it. Each deletion, and each
 * 404 error, calls step, which advances the hidden progress bar and unloads the form when the
 * count reaches progressMax. Both the destructor and Form_Unload release the Connector.
 */
#include "docmgmt/dialogs/frmdelete.h"
#include "connector/iconnector.h"
#include "platform/automation/vbarray.h"
#include "platform/automation/vberror.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/twips.h"

#include <QLabel>

frmDelete::frmDelete(ConnectorCreator newConnector)
    : DialogForm(QStringLiteral("frmDelete")), m_newConnector(std::move(newConnector)) {}

frmDelete::~frmDelete() {
    releaseConnector(mConnector, this);
}

void frmDelete::Form_Load() {
    trap([&] {
        FormDialog* w = window();
        w->setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setFormSize(5730, 975);
        lblErrorMsg = new QLabel(w);
        lblErrorMsg->setObjectName(QStringLiteral("lblErrorMsg"));
        lblErrorMsg->setTextFormat(Qt::PlainText);
        twips::move(lblErrorMsg, 120, 60, 5370, 255);
        ProgBar = new ProgressBar(w);
        ProgBar->setObjectName(QStringLiteral("ProgBar"));
        twips::move(ProgBar, 120, 330, 5370, 195);
        w->setWindowTitle(GetString(settings.LanguageObject, QStringLiteral("DM.DelEllipses")));
        lblErrorMsg->setText(GetString(settings.LanguageObject, QStringLiteral("DM.DelFromSvr")));
    });
}

void frmDelete::Form_Unload() {
    releaseConnector(mConnector, this);
    lblErrorMsg = nullptr;
    ProgBar = nullptr;
}

void frmDelete::DeleteFiles() {
    trap([&] {
        window();
        // A progressMax of zero or less leaves the bar's maximum as it was.
        if (progressMax > 0)
            ProgBar->setMax(progressMax);
        // Each call makes a new Connector from the creator given at construction; with no creator
        // or a null result, error 429 is raised before any signal is connected.
        mConnector = m_newConnector ? m_newConnector() : nullptr;
        if (!mConnector)
            raiseError(429, QStringLiteral("ActiveX component can't create object"));
        IConnector* c = mConnector.get();
        connect(c, &IConnector::FileDeleted, this, [this] { mConnector_FileDeleted(); });
        connect(c, &IConnector::Error, this, [this](int32_t n, const QString& d, const QString& f) {
            mConnector_Error(n, d, f);
        });
        c->setIsUsingSSL(settings.IsUsingSSL);
        c->setServerPath(settings.ServerPath);
        c->setSavedGUIDs(QVariant::fromValue(VbStringArray(GUIDs, 1)));
        c->setProxyPassword(settings.ProxyPassword);
        c->setProxyUser(settings.ProxyUser);
        c->setStartDelete(true);
    });
}

// With progressMax 3, the third counted deletion makes progressValue 3 and unloads the form. The
// bar is never set past its own maximum, and a count that never equals progressMax exactly leaves
// the form loaded.
void frmDelete::step() {
    ++progressValue;
    if (ProgBar && progressValue <= ProgBar->Max())
        ProgBar->setValue(progressValue);
    if (progressValue == progressMax)
        unloadWindow();
}

void frmDelete::mConnector_FileDeleted() {
    trap([&] { step(); });
}

void frmDelete::mConnector_Error(int32_t lNumber, const QString& sDesc, const QString&) {
    trap([&] {
        if (lNumber == 404)
            step();
        if (isLoaded() && lblErrorMsg)
            lblErrorMsg->setText(QString::number(lNumber) + QStringLiteral("  ") + sDesc);
    });
}

void frmDelete::oErr_RaiseError(const QString& sXML) {
    if (RaiseError)
        RaiseError(sXML);
}

void frmDelete::connectEvents(const EventSink& sink) {
    RaiseError = [sink](const QString& xml) { sink(QStringLiteral("RaiseError"), {xml}); };
}
