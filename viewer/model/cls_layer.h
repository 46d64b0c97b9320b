#pragma once

#include <QString>
#include <cstdint>

// One layer of the open document's first page as the engine reports it. Plain storage: setting
// CurrentState records the state the viewer chose; it does not show or hide the layer.
class cls_Layer {
public:
    int16_t LayerIndex() const { return m_LayerIndex; }
    void setLayerIndex(int16_t iNewValue) { m_LayerIndex = iNewValue; }
    QString LayerName() const { return m_LayerName; }
    void setLayerName(const QString& sNewValue) { m_LayerName = sNewValue; }
    // The colour as the engine reports it.
    int32_t Colour() const { return m_Colour; }
    void setColour(int32_t lNewValue) { m_Colour = lNewValue; }
    bool DefaultState() const { return m_DefaultState; }
    void setDefaultState(bool bNewValue) { m_DefaultState = bNewValue; }
    bool CurrentState() const { return m_CurrentState; }
    void setCurrentState(bool bNewValue) { m_CurrentState = bNewValue; }

private:
    int16_t m_LayerIndex = 0;
    QString m_LayerName;
    int32_t m_Colour = 0;
    bool m_DefaultState = false;
    bool m_CurrentState = false;
};
