/*
 * Builds a fixed set of sunken plain-text label panels at construction and exposes them by a
 * 1-based index. Widths are converted between the labels' pixels and the callers' twips. Every
 * accessor goes through the bounds-checked panel lookup.
 */
#include "platform/forms/statuspanels.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(int panels, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // No panels are added for a count of 0 or less.
    for (int i = 0; i < panels; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel(%1)").arg(i + 1));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // Fixed widths: a long text is cut off, never widens the panel or the window.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        addWidget(label, 0);
        m_panels << label;
    }
}

// Index 1 is the first label; 0 or anything past panelCount raises 35600.
QLabel* PanelStatusBar::panel(int index) const {
    if (index < 1 || index > m_panels.size())
        raiseError(35600, QStringLiteral("Index out of bounds"));
    return m_panels[index - 1];
}

QString PanelStatusBar::panelText(int index) const {
    return panel(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    panel(index)->setText(text);
}

int PanelStatusBar::panelWidth(int index) const {
    return pixelsToTwips(panel(index)->width());
}

void PanelStatusBar::setPanelWidth(int index, int twips) {
    // A negative twip width is clamped to 0 pixels.
    panel(index)->setFixedWidth(qMax(0, twipsToPixels(twips)));
}
