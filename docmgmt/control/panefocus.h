#pragma once

#include <QObject>
#include <QString>

// Where the user works: the pane last worked in ("tree" or "list", "" before either) and the
// last mouse button pressed on the tree or the list (0 once its release was handled). The tree,
// the list, the thumbnail cells and find write it; the commands that act on "the selection" read
// it to know which pane's selection that is. Each change is signalled.
class PaneFocus final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& activePane() const { return m_activePane; }
    bool listActive() const { return m_activePane == QLatin1String("list"); }
    bool treeActive() const { return m_activePane == QLatin1String("tree"); }
    void setActivePane(const QString& pane) {
        if (pane == m_activePane)
            return;
        m_activePane = pane;
        emit activePaneChanged(pane);
    }
    void setListActive() { setActivePane(QStringLiteral("list")); }
    void setTreeActive() { setActivePane(QStringLiteral("tree")); }

    int lastButton() const { return m_lastButton; }
    void setLastButton(int button) {
        if (button == m_lastButton)
            return;
        m_lastButton = button;
        emit lastButtonChanged(button);
    }

signals:
    void activePaneChanged(const QString& pane);
    void lastButtonChanged(int button);

private:
    QString m_activePane;
    int m_lastButton = 0;
};
