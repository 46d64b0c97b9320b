// The host interface's properties and USERNAME.
#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/permrequest.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/twips.h"

#include <algorithm>

namespace {
const QString kAccessor = QStringLiteral("  ");
}

// The host's reference to the permission object; the control keeps it alive.
QObject* DossaroCtrl::permissionObjectRef() const {
    return m_panes.examined.request().get();
}

QVariant DossaroCtrl::VCState() const {
    QVariant result;
    // Reporting fills the error object; the flag itself is not changed.
    const_cast<DossaroCtrl*>(this)->trap(QStringLiteral(" VCState"),
                                         [&] { result = QVariant(m_ctx.vcOn); });
    return result;
}

// Exactly the text "Yes" (case counts) turns version control on; the set-up runs every time.
void DossaroCtrl::setVCState(const QVariant& value) {
    trap(kAccessor, [&] {
        m_ctx.vcOn = value.toString() == QLatin1String("Yes");
        emit PropertyChanged(QStringLiteral("VCState"));
        // The history version queue, once version control is on.
        if (m_ctx.vcOn)
            m_vcWindows.startHistoryQueue();
        m_listing.versionControl.InitVC();
    });
}

QString DossaroCtrl::CurrentXML() {
    QString result;
    trap(kAccessor, [&] { result = m_ctx.folders.CurrentXML(); });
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
        m_ctx.xmlUserList = replaceChrStar(value.toString());
        emit PropertyChanged(QStringLiteral("XMLUserList"));
        m_ctx.currentUserName = USERNAME(m_ctx.xmlUserList.toString());
    });
}

void DossaroCtrl::setXMLLanguage(const QVariant& value) {
    trap(kAccessor, [&] {
        m_xmlLanguage = replaceChrStar(value.toString());
        emit PropertyChanged(QStringLiteral("XMLLanguage"));
        m_ctx.lang->SetLanguageStrings(m_xmlLanguage.toString());
    });
}

void DossaroCtrl::setServerPath(const QString& value) {
    m_ctx.serverPath = value;
    emit PropertyChanged(QStringLiteral("ServerPath"));
}

void DossaroCtrl::setCanSubscribe(const QVariant&) {
    // The page lets it; nothing in the control reads it.
    emit PropertyChanged(QStringLiteral("CanSubscribe"));
}

// Width and height pass through 16 bits both ways: a let above 32767, or a control larger than
// that when read, is an overflow (reported, nothing changed, an empty value read).
QVariant DossaroCtrl::readDimension(int16_t& kept, int twipsValue) {
    QVariant result;
    trap(kAccessor, [&] {
        kept = CInt(double(twipsValue));
        result = QVariant::fromValue<qint16>(kept);
    });
    return result;
}

void DossaroCtrl::letDimension(int16_t& kept, const QVariant& value, const QString& name,
                               void (*apply)(QWidget*, int)) {
    trap(kAccessor, [&] {
        kept = CInt(value);
        emit PropertyChanged(name);
        apply(this, kept);
    });
}

QVariant DossaroCtrl::Width() {
    return readDimension(m_width, twips::width(this));
}
QVariant DossaroCtrl::Height() {
    return readDimension(m_height, twips::height(this));
}

void DossaroCtrl::setWidth(const QVariant& value) {
    letDimension(m_width, value, QStringLiteral("Width"), twips::setWidth);
}

void DossaroCtrl::setHeight(const QVariant& value) {
    letDimension(m_height, value, QStringLiteral("Height"), twips::setHeight);
}

QString DossaroCtrl::USERNAME(const QString& sUsers) {
    QString result;
    const bool ok = trap(QStringLiteral(" USERNAME"), [&] {
        const QList<UserEntry> users =
            readUserEntries(sUsers.isEmpty() ? m_ctx.xmlUserList.toString() : sUsers);
        const XmlNode root = m_ctx.folders.root();
        const int32_t userId = root ? CLng(root.attribute(QStringLiteral("CurrentUserID"))) : 0;
        // The first user on the list's path whose id is the current user's, as a number XPath
        // reads.
        const auto user = std::find_if(users.begin(), users.end(), [&](const UserEntry& u) {
            return u.onListPath && xpathNumber(u.id) == double(userId);
        });
        if (user == users.end())
            raiseError(VbErr::ObjectNotSet);
        m_ctx.currentUserName = user->name;
        result = m_ctx.currentUserName;
    });
    return ok ? result : QStringLiteral("Error!");
}
