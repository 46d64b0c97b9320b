#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar of text panels, as the common control's: panels numbered from 1, each with a
// fixed width in twips that its owner sets (a long text is cut, never widens the bar).
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(int panels, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    // Raise run-time error 35600 ("Index out of bounds") for a panel that is not there.
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    int panelWidth(int index) const; // twips
    void setPanelWidth(int index, int twips);

private:
    QLabel* panel(int index) const;
    QList<QLabel*> m_panels;
};
