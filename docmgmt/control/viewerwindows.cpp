#include "docmgmt/control/viewerwindows.h"
#include "platform/automation/vberror.h"

void ViewerWindows::add(const QString& key, std::shared_ptr<IViewerWindow> window) {
    if (contains(key))
        raiseError(457);
    m_entries.append({key, std::move(window)});
}

void ViewerWindows::remove(const QString& key) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == key) {
            m_entries.removeAt(i);
            return;
        }
    }
    raiseError(VbErr::InvalidCall);
}

bool ViewerWindows::contains(const QString& key) const {
    return bool(window(key));
}

std::shared_ptr<IViewerWindow> ViewerWindows::window(const QString& key) const {
    for (const Entry& e : m_entries)
        if (e.key == key)
            return e.window;
    return nullptr;
}

QList<std::shared_ptr<IViewerWindow>> ViewerWindows::windows() const {
    QList<std::shared_ptr<IViewerWindow>> result;
    for (const Entry& e : m_entries)
        result << e.window;
    return result;
}

int32_t nextViewerHandle() {
    static int32_t last = 0;
    return ++last;
}
