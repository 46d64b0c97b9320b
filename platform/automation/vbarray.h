#pragma once

#include "platform/automation/vberror.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdint>

// A one-dimensional String array as automation code holds it: a lower bound and the items, entry
// i being items[i - lowerBound]. Arrays the forms build with "ReDim a(1 To n)" start at 1; those
// made by Split or Array start at 0. Reading an entry outside the bounds raises error 9.
struct VbStringArray {
    int32_t lowerBound = 1;
    QStringList items;

    VbStringArray() = default;
    explicit VbStringArray(QStringList list, int32_t lower = 1)
        : lowerBound(lower), items(std::move(list)) {}

    int32_t upperBound() const { return lowerBound + int32_t(items.size()) - 1; }
    const QString& at(int32_t i) const {
        if (i < lowerBound || i > upperBound())
            raiseError(VbErr::SubscriptRange);
        return items[i - lowerBound];
    }
    // Grows the array by one entry at its end ("ReDim Preserve a(UBound(a) + 1)").
    void append(const QString& item) { items.append(item); }
    // The entries from index `from` to the upper bound, in order.
    QStringList from(int32_t from) const {
        const int32_t skip = std::max<int32_t>(0, from - lowerBound);
        return skip >= items.size() ? QStringList() : items.mid(skip);
    }

    friend bool operator==(const VbStringArray&, const VbStringArray&) = default;
};
Q_DECLARE_METATYPE(VbStringArray)
