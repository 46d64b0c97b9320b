/*
 * Keeps the open viewer windows as key and window entries, in the order added, and routes the
 * page's markup replies 12 and 14 to them. The windows' own requests go out through
 * m_page.raiseAction inside the page's trap, so an error there is reported under that location.
 * Lookups scan the list, and add and remove raise collection errors for a duplicate or unknown
 * key.
 */
#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/model/pagechannel.h"
#include "docmgmt/model/replyreaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vberror.h"

ViewerWindows::ViewerWindows(const Parts& parts) : m_page(parts.page) {
    parts.replies.setHandler(12, [this](const QString& data) { redlinesSaved(data); });
    parts.replies.setHandler(14, [this](const QString& data) { UpdateClientRedlines(data); });
}

void ViewerWindows::redlinesSaved(const QString& data) {
    using Kind = RedlineSaveAnswer::Kind;
    const RedlineSaveAnswer answer = readRedlineSaveAnswer(data);
    // The handle is optional: without one no window is let go, but 21 is still raised. If remove
    // raises 5, the error leaves before 21 is sent.
    if (answer.kind == Kind::CloseViewer) {
        if (answer.handle)
            remove(*answer.handle);
        m_page.raiseAction(21, QString());
    } else if (answer.kind == Kind::Redlines) {
        UpdateClientRedlines(data);
    }
}

void ViewerWindows::UpdateClientRedlines(const QString& xml) {
    m_page.trap(QStringLiteral(" UpdateClientRedlines "), [&] {
        const std::optional<QString> fileId = readRedlinesFileId(xml);
        if (!fileId)
            return;
        // Several windows showing the same file each receive the answer.
        for (const auto& window : windows())
            if (window->FileID() == *fileId)
                window->UpdateClientRedlines(xml);
    });
}

void ViewerWindows::add(const QString& key, std::shared_ptr<IViewerWindow> window) {
    // The check comes before the append, so a duplicate key leaves the list unchanged.
    if (contains(key))
        raiseError(457);
    m_entries.append({key, std::move(window)});
}

void ViewerWindows::sendRedlines(const QString& xml) {
    m_page.trap(QStringLiteral(" mViewerForm_SendRedlinesToServer "),
                [&] { m_page.raiseAction(12, QStringLiteral("Param1=") + xml); });
}

void ViewerWindows::viewerError(const QString& xml) {
    m_page.raiseAction(11, xml);
}

void ViewerWindows::deleteRedlines(const QString& xml) {
    m_page.trap(QStringLiteral(" mViewerForm_DeleteRedlines "),
                [&] { m_page.raiseAction(14, xml); });
}

void ViewerWindows::viewerOpened() {
    m_page.trap(QStringLiteral(" OpenTessorViewer "), [&] { m_page.raiseAction(20, QString()); });
}

void ViewerWindows::closeWindow(const QString& key) {
    m_page.trap(QStringLiteral(" CloseTessorViewer "), [&] {
        if (!key.isEmpty())
            remove(key);
        m_page.raiseAction(21, QString());
    });
}

void ViewerWindows::remove(const QString& key) {
    // Only the first matching entry is removed.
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
    // The counter starts at 0 and is incremented before it is returned, so the first handle is 1.
    static int32_t last = 0;
    return ++last;
}
