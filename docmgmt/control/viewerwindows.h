#pragma once

#include <QList>
#include <QString>
#include <memory>

// A viewer window (frmViewer) as the control keeps it: its file and the markup answers routed to
// it. The window is a loaded form of the component (forms registry, kind ViewerWindow).
class IViewerWindow {
public:
    virtual ~IViewerWindow() = default;
    virtual QString FileID() const = 0;
    virtual void UpdateClientRedlines(const QString& vXML) = 0;
};

// The open viewer windows, keyed by the decimal text of each window's handle, in the order added.
class ViewerWindows {
public:
    // Raises 457 ("This key is already associated with an element of this collection").
    void add(const QString& key, std::shared_ptr<IViewerWindow> window);
    // Raises 5 for a key that is not there, as a collection does.
    void remove(const QString& key);
    bool contains(const QString& key) const;
    std::shared_ptr<IViewerWindow> window(const QString& key) const;
    QList<std::shared_ptr<IViewerWindow>> windows() const;
    int count() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        QString key;
        std::shared_ptr<IViewerWindow> window;
    };
    QList<Entry> m_entries;
};

// A new window handle: a per-process increasing positive number, never 0 or -1, which the
// viewer's answers use for "Refresh" and "Save".
int32_t nextViewerHandle();
