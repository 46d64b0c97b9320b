#pragma once

#include "docmgmt/model/permcollection.h"

#include "kit/trap.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// The editable permission set of one item, as the permissions dialog edits it.
//
// SetItemPermissions loads an ItemPermissions document: a root named after the item type
// ("folder" or "file") with "ID", "OwnerID" and, for an owner without a User entry,
// "OwnerName" and "OwnerGroup"; "Group" elements ("GroupID", "Name", "AccessType") and "User"
// elements ("UserID", "Name", "AccessType", "UsersGroup") anywhere below it. The loaded text is
// the baseline against which ExtractChanges reports what the dialog changed; the dialog moves
// the baseline with ReInitializePermissions once it has sent the changes.
//
// Failures are logged through the object's own error object, which nobody relays; the member
// then answers its default ("", False, 0).
class cls_Permissions : public QObject, public ErrorOwner {
    Q_OBJECT

public:
    explicit cls_Permissions(QObject* parent = nullptr);
    ~cls_Permissions() override;

    // The entries in the dialog's order; read and enumerated by the dialog.
    col_Permissions mItemPermCollection;

    int32_t CurrentUser() const { return m_currentUser; }
    void setCurrentUser(int32_t value) { m_currentUser = value; }
    int32_t CurrentGroup() const { return m_currentGroup; }
    void setCurrentGroup(int32_t value) { m_currentGroup = value; }

    bool IsOwner() const { return m_isOwner; }
    // Bit 128 of PermLevel; False when no entry applies to the current user.
    bool CanChangePermissions() const;
    // The mask of the entry that applies to the current user (own User entry over the group's
    // entry over "all"), -1 when none applies.
    int32_t ItemPermLevel() const { return m_itemLevel; }
    // ItemPermLevel, or full access for the item's owner.
    int32_t PermLevel() const { return m_level; }
    // The current entries as an ItemPermissions document (root, then the entries in
    // collection order); "" before any item type was read.
    QString ItemPermissions();
    // The baseline: the text loaded last, or the state made the baseline last.
    QString InitialItemPermissions() const { return m_initial; }
    // The mask shown for owners and the administrator.
    int32_t FullAccessLevel() const { return 4095; }
    // Whether ExtractChanges reports a change, found without writing or reading a document: the
    // entries' ids and mask texts against the baseline's, which are read once per baseline.
    bool HasChanged();

    // Adds the entries of the text to those already held (the collection is not emptied),
    // works out the levels and makes the text the baseline. Stops at the first failure,
    // keeping the entries added before it and the earlier levels and baseline.
    void SetItemPermissions(const QString& sItemPermsXML);
    void ReInitializePermissions();
    void ItemCollectionInsert(int32_t iAccessType, const QString& sName, const QString& sGroupID,
                              const QString& sUserID, const QString& sUsersGroup,
                              const QString& sPermType, const QString& sKeyID);
    // Removes every entry; the item's id, type and owner stay.
    void ItemCollectionClear();
    // The PermissionChanges document of the current entries against the baseline: the childless
    // current root, then copies of the entries whose mask text changed or that are new (from
    // the current state, "ForDeletion" "False") or removed (from the baseline, "ForDeletion"
    // "True"); users before groups, changed and removed ones in baseline order before new ones
    // in current order. Users match by "UserID" and groups by "GroupID", compared as texts.
    QString ExtractChanges(bool* bHasChanged = nullptr);

private:
    // The baseline's entries of each kind in document order: id and mask text.
    struct BaselineEntries {
        QList<std::pair<QString, QString>> users, groups;
    };

    void load(const QString& sItemPermsXML);
    QString writeItemPermissions() const;
    const BaselineEntries& baseline();

    int32_t m_currentUser = 0;
    int32_t m_currentGroup = 0;
    int32_t m_itemLevel = 0;
    int32_t m_level = 0;
    bool m_isOwner = false;
    QString m_initial;
    std::optional<BaselineEntries> m_baseline; // of m_initial, read when first asked for
};
