/*
 * Keeps entries and their keys in two parallel vectors that Add, Remove and Clear always change
 * together, so slot i of m_keys names m_entries[i]. Both Item and Remove reduce an index or key to
 * one zero-based slot through slotOf.
 */
#include "docmgmt/model/permcollection.h"

#include "platform/automation/vberror.h"

namespace {
constexpr int32_t kKeyInUse = 457;
}

col_Permissions::Entry col_Permissions::Add(int32_t AccessType, const QString& UsersGroup,
                                            const QString& Name, const QString& GroupID,
                                            const QString& UserID, const QString& PermType,
                                            const QString& KeyID, const QString& sKey) {
    // An empty key skips the duplicate check, so any number of entries may go unkeyed.
    if (!sKey.isEmpty()) {
        for (const QString& key : m_keys) {
            if (key.compare(sKey, Qt::CaseInsensitive) == 0)
                raiseError(kKeyInUse,
                           QStringLiteral("This key is already associated with an element of "
                                          "this collection"));
        }
    }
    auto entry = std::make_shared<cls_PermItem>();
    entry->KeyID = KeyID;
    entry->PermType = PermType;
    entry->UserID = UserID;
    entry->GroupID = GroupID;
    entry->Name = Name;
    entry->UsersGroup = UsersGroup;
    entry->AccessType = AccessType;
    m_entries.push_back(entry);
    m_keys.push_back(sKey);
    return entry;
}

std::size_t col_Permissions::slotOf(int32_t index) const {
    // Index 1 maps to slot 0; with three entries, 0 and 4 raise 9.
    if (index < 1 || index > Count())
        raiseError(VbErr::SubscriptRange);
    return std::size_t(index - 1);
}

std::size_t col_Permissions::slotOf(const QString& key) const {
    // The empty-key test in the loop condition makes an empty key match nothing, not even unkeyed
    // entries, and raise 5.
    for (std::size_t i = 0; !key.isEmpty() && i < m_keys.size(); ++i) {
        if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    raiseError(VbErr::InvalidCall);
}

col_Permissions::Entry col_Permissions::Item(int32_t index) const {
    return m_entries[slotOf(index)];
}

col_Permissions::Entry col_Permissions::Item(const QString& key) const {
    return m_entries[slotOf(key)];
}

void col_Permissions::Remove(int32_t index) {
    const std::size_t slot = slotOf(index);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(slot));
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(slot));
}

void col_Permissions::Remove(const QString& key) {
    // Goes back to a 1-based index so both vectors are erased by one path.
    Remove(int32_t(slotOf(key)) + 1);
}
