#include "docmgmt/model/permissions.h"

#include "docmgmt/model/permhelper.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("Group");
const QString kUser = QStringLiteral("User");
const QString kAll = QStringLiteral("all");
const QString kForDeletion = QStringLiteral("ForDeletion");

using IdAndMask = std::pair<QString, QString>;

// The id (idName) and mask text of each entry, in order.
QList<IdAndMask> idsAndMasks(const QList<XmlNode>& entries, const QString& idName) {
    QList<IdAndMask> result;
    result.reserve(entries.size());
    for (const XmlNode& entry : entries)
        result.append({entry.attribute(idName), entry.attribute(QStringLiteral("AccessType"))});
    return result;
}

// Walks what differs between the baseline's and the current entries of one kind, in the order
// the change report lists it: in baseline order, each baseline entry whose id no current entry
// has (removed(i), an index into before) and each current entry of its id whose mask text
// differs (changed(j), an index into now); then, in current order, each current entry of an id
// the baseline lacks (changed(j)). Entries are found by id through an index, so the walk stays
// linear in the number of entries; several entries may share an id: each is compared, in the
// current order.
template <class Removed, class Changed>
void walkChanges(const QList<IdAndMask>& before, const QList<IdAndMask>& now, Removed removed,
                 Changed changed) {
    QHash<QString, QList<qsizetype>> nowById;
    nowById.reserve(now.size());
    for (qsizetype j = 0; j < now.size(); ++j)
        nowById[now[j].first].append(j);
    QSet<QString> beforeIds;
    beforeIds.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto& [id, mask] = before[i];
        beforeIds.insert(id);
        const auto matches = nowById.constFind(id);
        if (matches == nowById.cend()) {
            removed(i);
            continue;
        }
        for (const qsizetype j : *matches)
            if (now[j].second != mask)
                changed(j);
    }
    for (qsizetype j = 0; j < now.size(); ++j)
        if (!beforeIds.contains(now[j].first))
            changed(j);
}

// Appends to the result the entries of one kind ("User" matched by "UserID", "Group" by
// "GroupID") that differ between the baseline and the current document.
bool appendChanges(XmlDocument& result, const XmlDocument& initial, const XmlDocument& current,
                   const QString& kind, const QString& idName) {
    const QList<XmlNode> before = initial.getElementsByTagName(kind);
    const QList<XmlNode> now = current.getElementsByTagName(kind);
    XmlNode root = result.documentElement();
    bool appended = false;
    auto append = [&](const XmlNode& entry, bool forDeletion) {
        XmlNode copy = result.importNode(entry, true);
        copy.setAttribute(kForDeletion,
                          forDeletion ? QStringLiteral("True") : QStringLiteral("False"));
        root.appendChild(copy);
        appended = true;
    };
    walkChanges(
        idsAndMasks(before, idName), idsAndMasks(now, idName),
        [&](qsizetype i) { append(before[i], true); }, [&](qsizetype j) { append(now[j], false); });
    return appended;
}

// Whether the entries of one kind differ from the baseline's.
bool entriesDiffer(const QList<IdAndMask>& before, const QList<IdAndMask>& now) {
    bool differ = false;
    walkChanges(
        before, now, [&](qsizetype) { differ = true; }, [&](qsizetype) { differ = true; });
    return differ;
}

} // namespace

cls_Permissions::cls_Permissions(QObject* parent) : QObject(parent) {}

cls_Permissions::~cls_Permissions() = default;

bool cls_Permissions::CanChangePermissions() const {
    // A level of -1 means that no entry applies: no rights, not every bit.
    return m_level >= 0 && (m_level & permChangePermissions) != 0;
}

void cls_Permissions::SetItemPermissions(const QString& sItemPermsXML) {
    trap([&] { load(sItemPermsXML); });
}

void cls_Permissions::load(const QString& sItemPermsXML) {
    m_itemLevel = -1;
    XmlDocument doc;
    doc.loadXML(sItemPermsXML);
    const XmlNode root = doc.documentElement();
    col_Permissions& items = mItemPermCollection;
    items.ID = requiredAttribute(root, QStringLiteral("ID"));
    items.OwnerID = requiredAttribute(root, QStringLiteral("OwnerID"));
    items.ItemType = root.nodeName();

    for (const XmlNode& group : root.elementsByTagName(kGroup)) {
        const QString groupID = requiredAttribute(group, QStringLiteral("GroupID"));
        const QString accessText = requiredAttribute(group, QStringLiteral("AccessType"));
        const int32_t accessType = CLng(accessText);
        QString name;
        bool applies;
        if (groupID == kAll) {
            applies = m_itemLevel == -1;
        } else {
            name = requiredAttribute(group, QStringLiteral("Name"));
            applies = CLng(groupID) == m_currentGroup;
        }
        // The level of the current user is read as the old 16-bit mask.
        const int32_t level = applies ? CInt(accessText) : m_itemLevel;
        items.Add(accessType, QString(), name, groupID, QString(), kGroup);
        m_itemLevel = level;
    }

    bool ownerListed = false;
    for (const XmlNode& user : root.elementsByTagName(kUser)) {
        const QString userID = requiredAttribute(user, QStringLiteral("UserID"));
        const QString accessText = requiredAttribute(user, QStringLiteral("AccessType"));
        const int32_t accessType = CLng(accessText);
        const QString name = requiredAttribute(user, QStringLiteral("Name"));
        const QString usersGroup = requiredAttribute(user, QStringLiteral("UsersGroup"));
        const int32_t level = CLng(userID) == m_currentUser ? CInt(accessText) : m_itemLevel;
        items.Add(accessType, usersGroup, name, QString(), userID, kUser);
        m_itemLevel = level;
        ownerListed = ownerListed || userID == items.OwnerID;
    }

    if (!ownerListed && !items.OwnerID.isEmpty()) {
        const QString ownerName = requiredAttribute(root, QStringLiteral("OwnerName"));
        const QString ownerGroup = requiredAttribute(root, QStringLiteral("OwnerGroup"));
        items.Add(permFullAccess, ownerGroup, ownerName, QString(), items.OwnerID, kUser);
    }

    int32_t level = m_itemLevel;
    const bool owner = !items.OwnerID.isEmpty() && CLng(items.OwnerID) == m_currentUser;
    if (owner)
        level = permFullAccess;
    m_level = level;
    m_isOwner = m_isOwner || owner; // never set back
    m_initial = sItemPermsXML;
    m_baseline.reset();
}

QString cls_Permissions::ItemPermissions() {
    QString text;
    trap([&] { text = writeItemPermissions(); });
    return text;
}

QString cls_Permissions::writeItemPermissions() const {
    const col_Permissions& items = mItemPermCollection;
    XmlDocument doc;
    XmlNode root = doc.createElement(items.ItemType);
    if (root.isNull()) // no item type read yet
        raiseError(VbErr::InvalidCall);
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("ID"), items.ID);
    root.setAttribute(QStringLiteral("OwnerID"), items.OwnerID);
    for (const auto& item : items) {
        if (item->PermType == kGroup) {
            XmlNode group = doc.createElement(kGroup);
            group.setAttribute(QStringLiteral("GroupID"), item->GroupID);
            group.setAttribute(QStringLiteral("Name"), item->Name);
            group.setAttribute(QStringLiteral("AccessType"), QString::number(item->AccessType));
            root.appendChild(group);
        } else if (item->PermType == kUser) {
            XmlNode user = doc.createElement(kUser);
            user.setAttribute(QStringLiteral("UserID"), item->UserID);
            user.setAttribute(QStringLiteral("Name"), item->Name);
            user.setAttribute(QStringLiteral("AccessType"), QString::number(item->AccessType));
            user.setAttribute(QStringLiteral("UsersGroup"), item->UsersGroup);
            root.appendChild(user);
        }
    }
    return root.xml();
}

void cls_Permissions::ReInitializePermissions() {
    m_initial = ItemPermissions();
    m_baseline.reset();
}

void cls_Permissions::ItemCollectionInsert(int32_t iAccessType, const QString& sName,
                                           const QString& sGroupID, const QString& sUserID,
                                           const QString& sUsersGroup, const QString& sPermType,
                                           const QString& sKeyID) {
    mItemPermCollection.Add(iAccessType, sUsersGroup, sName, sGroupID, sUserID, sPermType, sKeyID);
}

void cls_Permissions::ItemCollectionClear() {
    mItemPermCollection.Clear();
}

QString cls_Permissions::ExtractChanges(bool* bHasChanged) {
    QString text;
    bool changed = false;
    trap(QStringLiteral(" ExtractChanges"), [&] {
        const QString currentText = writeItemPermissions();
        XmlDocument initial;
        initial.loadXML(m_initial); // a baseline that does not parse holds no entries
        XmlDocument current;
        current.loadXML(currentText);
        const XmlNode currentRoot = current.documentElement();
        XmlDocument result;
        XmlNode root = result.createElement(currentRoot.nodeName());
        for (const auto& [name, value] : currentRoot.attributes())
            root.setAttribute(name, value);
        result.appendChild(root);
        const bool users = appendChanges(result, initial, current, kUser, QStringLiteral("UserID"));
        const bool groups =
            appendChanges(result, initial, current, kGroup, QStringLiteral("GroupID"));
        changed = users || groups;
        text = root.xml();
    });
    if (bHasChanged)
        *bHasChanged = changed;
    return text;
}

const cls_Permissions::BaselineEntries& cls_Permissions::baseline() {
    if (!m_baseline) {
        XmlDocument initial;
        initial.loadXML(m_initial); // a baseline that does not parse holds no entries
        m_baseline = BaselineEntries{
            idsAndMasks(initial.getElementsByTagName(kUser), QStringLiteral("UserID")),
            idsAndMasks(initial.getElementsByTagName(kGroup), QStringLiteral("GroupID"))};
    }
    return *m_baseline;
}

// The dialog asks at each tick; with thousands of entries, writing the current document and
// reading it and the baseline back each time (as ExtractChanges does) would cost far more than
// the tick itself.
bool cls_Permissions::HasChanged() {
    bool changed = false;
    trap(QStringLiteral(" ExtractChanges"), [&] {
        const col_Permissions& items = mItemPermCollection;
        if (items.ItemType.isEmpty()) // no item type read yet, as ExtractChanges finds
            raiseError(VbErr::InvalidCall);
        QList<IdAndMask> users, groups;
        for (const auto& item : items) {
            if (item->PermType == kGroup)
                groups.append({item->GroupID, QString::number(item->AccessType)});
            else if (item->PermType == kUser)
                users.append({item->UserID, QString::number(item->AccessType)});
        }
        const BaselineEntries& base = baseline();
        changed = entriesDiffer(base.users, users) || entriesDiffer(base.groups, groups);
    });
    return changed;
}
