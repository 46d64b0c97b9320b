#pragma once

#include <QProgressBar>

// A progress bar whose value and maximum are real numbers, as the common control's are (a
// download's maximum may be 5.5). The bar draws value / maximum; setting either only repaints,
// so stepping it per transfer chunk never lays the window out again.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    double Value() const { return m_value; }
    double Max() const { return m_max; }
    // Raise run-time error 380 ("Invalid property value") for a value outside 0..Max, or a
    // maximum below the value or not above 0, as the control does.
    void setValue(double value);
    void setMax(double max);

private:
    void redraw();
    double m_value = 0;
    double m_max = 100;
};
