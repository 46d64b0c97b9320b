#pragma once

#include "viewer/control/showhidelist.h"

// The layers dialog: one row per layer of the document (key = the engine's layer index followed
// by "Layer", text = its name, a sub-item with its colour's name), checked while it is shown.
class frmLayers : public ShowHideListForm {
    Q_OBJECT
public:
    frmLayers();
    KeyedList* LayerList() { return list(); }
    // The layer index a row key holds: the number its leading digits form.
    static int16_t layerIndexOfKey(const QString& key);

signals:
    void ShowLayer(int16_t iLayerNum);
    void HideLayer(int16_t iLayerNum);

protected:
    void Form_Load() override;
    void rowChanged(const ListItem& row, bool checked) override;
};
