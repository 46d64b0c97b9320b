// The host interface's properties and USERNAME.
#include "docmgmt/control/dossaroctrl.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/twips.h"

namespace {
const QString kAccessor = QStringLiteral("  ");
}

QVariant DossaroCtrl::VCState() const { return m_vcOn; }

void DossaroCtrl::setVCState(const QVariant& value) {
    trap(kAccessor, [&] { m_vcOn = value.toString() == QLatin1String("Yes"); });
}

QString DossaroCtrl::CurrentXML() {
    QString result;
    trap(kAccessor, [&] { result = m_folders.CurrentXML(); });
    return result;
}

void DossaroCtrl::setXml(const QString& value) {
    trap(kAccessor, [&] {
        m_xml = replaceChrStar(value);
        emit PropertyChanged(QStringLiteral("xml"));
        RefreshData();
    });
}


void DossaroCtrl::setXMLUserList(const QVariant& value) {
    trap(kAccessor, [&] {
        m_xmlUserList = replaceChrStar(value.toString());
        emit PropertyChanged(QStringLiteral("XMLUserList"));
        m_currentUserName = USERNAME(m_xmlUserList.toString());
    });
}

void DossaroCtrl::setXMLLanguage(const QVariant& value) {
    trap(kAccessor, [&] {
        m_xmlLanguage = replaceChrStar(value.toString());
        emit PropertyChanged(QStringLiteral("XMLLanguage"));
        m_lang->SetLanguageStrings(m_xmlLanguage.toString());
    });
}

void DossaroCtrl::setServerPath(const QString& value) {
    m_serverPath = value;
    emit PropertyChanged(QStringLiteral("ServerPath"));
}

void DossaroCtrl::setCanSubscribe(const QVariant& value) {
    m_canSubscribe = value;
    emit PropertyChanged(QStringLiteral("CanSubscribe"));
}

QVariant DossaroCtrl::Width() {
    trap(kAccessor, [&] { m_width = CInt(double(twips::width(this))); });
    return QVariant::fromValue<qint16>(m_width);
}

void DossaroCtrl::setWidth(const QVariant& value) {
    trap(kAccessor, [&] {
        m_width = CInt(value);
        emit PropertyChanged(QStringLiteral("Width"));
        twips::setWidth(this, m_width);
    });
}

QVariant DossaroCtrl::Height() {
    trap(kAccessor, [&] { m_height = CInt(double(twips::height(this))); });
    return QVariant::fromValue<qint16>(m_height);
}

void DossaroCtrl::setHeight(const QVariant& value) {
    trap(kAccessor, [&] {
        m_height = CInt(value);
        emit PropertyChanged(QStringLiteral("Height"));
        twips::setHeight(this, m_height);
    });
}

QString DossaroCtrl::USERNAME(const QString& sUsers) {
    QString result;
    const bool ok = trap(QStringLiteral(" USERNAME"), [&] {
        XmlDocument users;
        users.loadXML(sUsers.isEmpty() ? m_xmlUserList.toString() : sUsers);
        const XmlNode root = m_folders.root();
        const int32_t userId = root ? CLng(root.attribute(QStringLiteral("CurrentUserID"))) : 0;
        // The id is an integer here, so the expression holds no outside text.
        const XmlNode user = users.selectSingleNode(
            QStringLiteral("//UserList/User[@UserID = %1]").arg(userId));
        if (!user)
            raiseError(VbErr::ObjectNotSet);
        m_currentUserName = user.attribute(QStringLiteral("UserName"));
        result = m_currentUserName;
    });
    return ok ? result : QStringLiteral("Error!");
}
