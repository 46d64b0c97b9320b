/*
 * Fills the shared show/hide list with layer rows. Each row check change becomes ShowLayer or
 * HideLayer, carrying the index read from the row's key.
 */
#include "viewer/control/frmlayers.h"

#include "platform/automation/vbconvert.h"

frmLayers::frmLayers() : ShowHideListForm(QStringLiteral("frmLayers")) {}

void frmLayers::Form_Load() {
    loadList({"LayerList", 75, 1845});
    list()->addColumn(QStringLiteral("Name"), text(m_language, QStringLiteral("DM.Name")),
                      3735 - 1300);
    list()->addColumn(QStringLiteral("Colour"), text(m_language, QStringLiteral("DM.ColourNoDots")),
                      1000);
    window()->setWindowTitle(text(m_language, QStringLiteral("DM.LayerInfo")));
}

int16_t frmLayers::layerIndexOfKey(const QString& key) {
    qsizetype digits = 0;
    // For example, key "12Layer" gives 12, and a key without leading digits gives 0.
    while (digits < key.size() && key.at(digits).isDigit())
        ++digits;
    return digits ? CInt(key.left(digits)) : int16_t(0);
}

void frmLayers::rowChanged(const ListItem& row, bool checked) {
    const int16_t index = layerIndexOfKey(row.key());
    if (checked)
        emit ShowLayer(index);
    else
        emit HideLayer(index);
}
