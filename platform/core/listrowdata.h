#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// A whole row of a keyed list as data, for adding many rows at once or building a row again in
// place. Plain data (Qt Core only), so row builders need no widgets.
struct ListRowData {
    struct SubItem {
        QString key, text, tag;
        QString toolTip{}; // the cell's own; the row's tool tip shows when empty
    };
    QString key, text, tag, largeIcon, smallIcon, toolTip;
    std::optional<uint32_t> foreColor; // BGR; the view's own colour when none
    QList<SubItem> subItems;
};
