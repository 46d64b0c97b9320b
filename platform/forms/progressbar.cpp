/*
 * Keeps a real-valued Value and Max and shows their ratio on the inherited integer range 0..10000;
 * each setter validates, stores and then redraws.
 */
#include "platform/forms/progressbar.h"
#include "platform/automation/vberror.h"

#include <cmath>

namespace {
constexpr int kSteps = 10000; // the drawn resolution
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    QProgressBar::setRange(0, kSteps);
    QProgressBar::setValue(0);
    setTextVisible(false);
}

void ProgressBar::setValue(double value) {
    if (!(value >= 0 && value <= m_max))
        raiseError(380, QStringLiteral("Invalid property value"));
    m_value = value;
    redraw();
}

void ProgressBar::setMax(double max) {
    if (!(max > 0 && max >= m_value))
        raiseError(380, QStringLiteral("Invalid property value"));
    m_max = max;
    redraw();
}

void ProgressBar::redraw() {
    // Value 2.75 of Max 5.5 draws floor(0.5 × 10000) = 5000 steps.
    QProgressBar::setValue(int(std::floor(m_value / m_max * kSteps)));
}
