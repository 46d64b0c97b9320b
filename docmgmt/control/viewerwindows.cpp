#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/model/pagechannel.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"

void ViewerWindows::registerReplies(ReplyTable& replies) {
    replies.setHandler(12, [this](const QString& data) { redlinesSaved(data); });
    replies.setHandler(14, [this](const QString& data) { UpdateClientRedlines(data); });
}

void ViewerWindows::redlinesSaved(const QString& data) {
    if (data.contains(QLatin1String("CloseViewer=\"1\""))) {
        const QString handle = valueAfterName(data, QStringLiteral("frmViewerHnd="));
        if (IsNumeric(handle))
            remove(handle);
        m_page.raiseAction(21, QString());
    } else if (data != QLatin1String("1")) {
        UpdateClientRedlines(data);
    }
}

void ViewerWindows::UpdateClientRedlines(const QString& xml) {
    m_page.trap(QStringLiteral(" UpdateClientRedlines "), [&] {
        XmlDocument doc;
        if (!doc.loadXML(xml))
            raiseError(VbErr::ObjectNotSet);
        const XmlNode root = doc.documentElement();
        if (!root.hasAttribute(QStringLiteral("FileID")))
            return;
        const QString fileId = root.attribute(QStringLiteral("FileID"));
        for (const auto& window : windows())
            if (window->FileID() == fileId)
                window->UpdateClientRedlines(xml);
    });
}

void ViewerWindows::add(const QString& key, std::shared_ptr<IViewerWindow> window) {
    if (contains(key))
        raiseError(457);
    m_entries.append({key, std::move(window)});
}

void ViewerWindows::sendRedlines(const QString& xml) {
    m_page.trap(QStringLiteral(" mViewerForm_SendRedlinesToServer "),
                [&] { m_page.raiseAction(12, QStringLiteral("Param1=") + xml); });
}

void ViewerWindows::mViewerForm_RaiseError(const QVariant& vXML) {
    m_page.raiseAction(11, vXML.toString());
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

QString valueAfterName(const QString& text, const QString& name) {
    // Positions are 16-bit in the original: a position beyond that, or no closing quote, gives "".
    const qsizetype found = text.indexOf(name);
    if (found < 0)
        return QString();
    const qsizetype start = found + name.size() + 1;
    const qsizetype end = start <= text.size() ? text.indexOf(QLatin1Char('"'), start) : -1;
    if (end < 0 || end + 1 > 32767)
        return QString();
    return text.mid(start, end - start);
}
