// The page channel: the reply dispatch, the server-error reply and the error relays.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/msgbox.h"

void DossaroCtrl::registerReplies() {
    auto reloadAll = [this](const QString& data) { setXml(data); };
    m_replies.setHandler(7, reloadAll);
    m_replies.setHandler(17, reloadAll);
    m_replies.setHandler(-1, [this](const QString& data) { setErrorOnServer(data); });
    m_replies.setHandler(12, [this](const QString& data) { replyRedlinesSaved(data); });
    m_replies.setHandler(14, [this](const QString& data) { UpdateClientRedlines(data); });
    m_replies.setHandler(34, [this](const QString& data) { replyDownloadedFiles(data); });
}

void DossaroCtrl::ProcessDataFromServer(const QVariant& vActionCode, const QVariant& vActionData) {
    trap(QStringLiteral(" ProcessDataFromServer "),
         [&] { m_replies.dispatch(vActionCode, vActionData); });
}

void DossaroCtrl::replyRedlinesSaved(const QString& data) {
    if (data.contains(QLatin1String("CloseViewer=\"1\""))) {
        const QString handle = GetHwndFromXMLStr(data, QStringLiteral("frmViewerHnd=")).toString();
        if (IsNumeric(handle))
            m_viewerWindows.remove(handle);
        raiseAction(21, QString());
    } else if (data != QLatin1String("1")) {
        UpdateClientRedlines(data);
    }
}

void DossaroCtrl::replyDownloadedFiles(const QString&) {
    if (m_versionControl.pendingCheckOut().isEmpty())
        return;
    const QString request = m_versionControl.pendingCheckOut();
    m_versionControl.pendingCheckOut().clear();
    raiseAction(23, request);
}

void DossaroCtrl::setErrorOnServer(const QVariant& value) {
    trap(QStringLiteral("  "), [&] {
        XmlDocument doc;
        doc.loadXML(value.toString());
        const QList<XmlNode> errors = doc.getElementsByTagName(QStringLiteral("Error"));
        if (errors.isEmpty())
            raiseError(VbErr::ObjectNotSet);
        if (!errors.front().hasAttribute(QStringLiteral("ID")))
            raiseError(94, QStringLiteral("Invalid use of Null"));
        if (errors.front().attribute(QStringLiteral("ID")) == QLatin1String("1"))
            MsgBox(QStringLiteral("Error: ") + doc.text(), MsgBoxStyle::vbCritical,
                   m_ctx.lang->GetString(QStringLiteral("DM.JqDocMgt")));
    });
}

void DossaroCtrl::mViewerForm_RaiseError(const QVariant& vXML) {
    raiseAction(11, vXML.toString());
}

// A download error is shown, never sent: the number decides the message. Reading a text that is
// not an Error XML gives empty values, which fall to the general message.
void DossaroCtrl::downloadForm_RaiseError(const QString& vXML) {
    XmlDocument doc;
    doc.loadXML(vXML);
    const XmlNode root = doc.documentElement();
    const QString number = root ? root.firstChild().text() : QString();
    QString message;
    if (number == QLatin1String("404")) {
        message = m_ctx.lang->GetString(QStringLiteral("DM.FileNotOnServer"), vbCrLf + vbCrLf);
    } else if (number == QLatin1String("407")) {
        const QList<XmlNode> descriptions = doc.getElementsByTagName(QStringLiteral("Description"));
        message = descriptions.isEmpty() ? QString() : descriptions.front().text();
    } else {
        message = m_ctx.lang->GetString(QStringLiteral("DM.CantOpenFile"));
    }
    MsgBox(message, MsgBoxStyle::vbExclamation,
           m_ctx.lang->GetString(QStringLiteral("DM.ErrOpenFile2")));
    setMousePointer(this, MousePointer::Default);
}

void DossaroCtrl::holdDownloadForm(std::shared_ptr<IDownloadForm> form) {
    mDownloadForm = std::move(form);
    if (mDownloadForm)
        mDownloadForm->RaiseError = [this](const QString& x) { downloadForm_RaiseError(x); };
}

template <class Form>
void DossaroCtrl::holdRelayingErrors(std::shared_ptr<Form>& member, std::shared_ptr<Form> form) {
    member = std::move(form);
    if (member)
        member->RaiseError = [this](const QString& vXML) { raiseAction(11, vXML); };
}

void DossaroCtrl::holdUploadForm(std::shared_ptr<IUploadForm> form) {
    holdRelayingErrors(mUploadForm, std::move(form));
}

void DossaroCtrl::holdDeleteForm(std::shared_ptr<IDeleteForm> form) {
    holdRelayingErrors(mDeleteForm, std::move(form));
}

void DossaroCtrl::holdLinkForm(std::shared_ptr<ILinkForm> form) {
    holdRelayingErrors(mLinkForm, std::move(form));
}

void DossaroCtrl::holdPermissionsForm(std::shared_ptr<IPermissionsForm> form) {
    holdRelayingErrors(mPermissionsForm, std::move(form));
}
