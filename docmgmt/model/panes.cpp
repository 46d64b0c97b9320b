/*
 * Finds a list row's sub-item or a row by key, raising "Element not found" (35601) through one
 * shared helper when nothing matches, so hasSubItem is the only non-raising probe.
 */
#include "docmgmt/model/panes.h"

#include "platform/automation/vberror.h"

namespace {

[[noreturn]] void notFound() {
    raiseError(35601, QStringLiteral("Element not found"));
}

// Returns a reference into row's sub-items, so the caller must not keep it past row's lifetime.
const ListRowData::SubItem& subItem(const ListRowData& row, const QString& subKey) {
    for (const ListRowData::SubItem& sub : row.subItems)
        if (sub.key == subKey)
            return sub;
    notFound();
}

} // namespace

bool hasSubItem(const ListRowData& row, const QString& subKey) {
    for (const ListRowData::SubItem& sub : row.subItems)
        if (sub.key == subKey)
            return true;
    return false;
}

QString subItemText(const ListRowData& row, const QString& subKey) {
    return subItem(row, subKey).text;
}

QString subItemTag(const ListRowData& row, const QString& subKey) {
    return subItem(row, subKey).tag;
}

int requireRow(const ListRowAccess& rows, const QString& key) {
    const int row = rows.rowOfKey(key);
    if (row < 0)
        notFound();
    return row;
}
