#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One permission entry of an item: a group (GroupID a number or "all") or a user.
struct cls_PermItem {
    QString KeyID;    // held for the caller, never written to XML
    QString PermType; // "Group" or "User"
    QString UserID;
    QString GroupID;
    QString Name;
    QString UsersGroup; // the user's group (User entries)
    int32_t AccessType = 0;
};

// The permission entries of one item, in insertion order, with the item's id, type and owner.
// Indexes count from 1. Entries are shared: one taken out with Item stays valid after Remove.
// Errors are raised to the caller: an index outside 1..Count raises 9, an unknown key 5, a
// key added twice 457. Keys compare without regard to case.
class col_Permissions {
public:
    using Entry = std::shared_ptr<cls_PermItem>;

    QString ID;
    QString ItemType; // the name of the ItemPermissions root: "folder" or "file"
    QString OwnerID;

    // Appends an entry with these values, under the key sKey unless it is empty.
    Entry Add(int32_t AccessType = 0, const QString& UsersGroup = QString(),
              const QString& Name = QString(), const QString& GroupID = QString(),
              const QString& UserID = QString(), const QString& PermType = QString(),
              const QString& KeyID = QString(), const QString& sKey = QString());
    Entry Item(int32_t index) const;
    Entry Item(const QString& key) const;
    int32_t Count() const { return int32_t(m_entries.size()); }
    void Remove(int32_t index);
    void Remove(const QString& key);
    void Clear() {
        m_entries.clear();
        m_keys.clear();
    }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    std::size_t slotOf(int32_t index) const;
    std::size_t slotOf(const QString& key) const;

    std::vector<Entry> m_entries;
    std::vector<QString> m_keys; // parallel to m_entries; "" for an entry without a key
};
