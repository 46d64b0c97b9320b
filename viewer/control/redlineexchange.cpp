// The exchange of markups with the host: the save and refresh requests, the deletion of stored
// markups by the Delete key, and the rebuilding of the collection from the markups the host
// hands back.
#include "viewer/control/redlineexchange.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"
#include "platform/xml/xmldom.h"
#include "viewer/control/pagepicture.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markupreader.h"
#include "viewer/model/markuptoolstate.h"
#include "viewer/model/redlinerequest.h"

namespace {

// The collection's last position; the walks by position count in 16 bits.
int16_t lastPosition(const col_Markups& markups) {
    return CInt(double(markups.Count()));
}

RedlineRequest request(const char* root, const QString& fileID, const QString& closeViewer,
                       const QString& viewerHandle) {
    RedlineRequest r{QUtf8StringView(root)};
    r.setAttribute("FileID", fileID);
    r.setAttribute("CloseViewer", closeViewer);
    r.setAttribute("frmViewerHnd", viewerHandle);
    return r;
}

void appendAll(RedlineRequest& r, const col_Markups& markups) {
    for (const std::shared_ptr<cls_MarkUp>& m : markups)
        r.append(*m);
}

} // namespace

RedlineExchange::RedlineExchange(MarkupToolState& tools, col_Markups& markups, PagePicture& page,
                                 const std::unique_ptr<cls_Viewer>& viewer,
                                 const std::shared_ptr<cls_Language>& language)
    : m_tools(tools), m_markups(markups), m_page(page), m_viewer(viewer), m_language(language) {}

std::optional<QString> RedlineExchange::closingSave(int32_t lhWnd) {
    if (!m_tools.needToSave())
        return std::nullopt;
    cls_Language& lang = *m_language;
    const int answer = MsgBox(lang.GetString(QStringLiteral("DM.NewRedlinesAdded"), vbCrLf),
                              MsgBoxStyle::vbYesNo + MsgBoxStyle::vbExclamation,
                              lang.GetString(QStringLiteral("DM.TessorVwr")));
    if (answer != MsgBoxResult::vbYes)
        return std::nullopt;
    RedlineRequest r =
        request("SaveRedLines", m_FileID, QStringLiteral("1"), QString::number(lhWnd));
    appendAll(r, m_markups);
    QString xml = r.xml();
    m_tools.setNeedToSave(false);
    return xml;
}

QString RedlineExchange::saveCommand() {
    RedlineRequest r = request("SaveRedLines", m_FileID, QStringLiteral("0"), QStringLiteral("-1"));
    appendAll(r, m_markups);
    QString xml = r.xml();
    m_tools.setNeedToSave(false);
    return xml;
}

std::optional<QString> RedlineExchange::refreshCommand() {
    RedlineRequest r =
        request("RefreshRedLines", m_FileID, QStringLiteral("0"), QStringLiteral("0"));
    int answer = MsgBoxResult::vbNo;
    if (m_tools.needToSave()) {
        cls_Language& lang = *m_language;
        answer = MsgBox(lang.GetString(QStringLiteral("DM.RedlinesChanged"), vbCrLf),
                        MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbExclamation,
                        lang.GetString(QStringLiteral("DM.TessorVwr")));
    }
    if (answer == MsgBoxResult::vbYes) {
        appendAll(r, m_markups);
    } else if (answer == MsgBoxResult::vbNo) {
        // The stored markups go back last to first; the unsaved ones are dropped.
        for (int16_t i = lastPosition(m_markups); i >= 1; --i) {
            const std::shared_ptr<cls_MarkUp> m = m_markups.Item(QVariant::fromValue<int16_t>(i));
            if (!m->RedlineID().isEmpty())
                r.append(*m);
            else
                m_markups.Remove(QVariant::fromValue<int16_t>(i));
        }
    } else {
        return std::nullopt;
    }
    m_tools.setNeedToSave(false);
    return r.xml();
}

void RedlineExchange::load(const QString& vXML) {
    removeAllMarkups(m_markups);
    XmlDocument doc;
    doc.loadXML(vXML); // not XML: an empty document, so no markups
    // A bad element ends the rebuild there, without the repaint.
    // The host loads markups into the view shown at open, whose zoom shows the whole page (1
    // where the fitted page fits).
    appendRedlineElements(m_markups, doc.getElementsByTagName(QStringLiteral("Redline")),
                          m_viewer->CurrentLeft(), m_viewer->CurrentTop(),
                          m_viewer->OpenZoomLevel());
    m_page.Refresh();
}

// The server's answer replaces the whole collection. An answer that does not parse leaves the
// markups as they are rather than emptying the view.
void RedlineExchange::update(const QString& vXML) {
    XmlDocument doc;
    if (!doc.loadXML(vXML))
        return;
    const QList<XmlNode> elements = doc.getElementsByTagName(QStringLiteral("Redline"));
    removeAllMarkups(m_markups);
    appendRedlineElements(m_markups, elements, m_viewer->CurrentLeft(), m_viewer->CurrentTop(),
                          m_viewer->CurrentZoomLevel());
    m_page.Refresh();
}

// Delete removes the selected markups the user sees (those of the page shown that are not
// hidden); the ones the server stores go to it in one request.
std::optional<QString> RedlineExchange::deleteSelected() {
    RedlineRequest r{QUtf8StringView("RedLines")};
    r.setAttribute("FileID", m_FileID);
    const int16_t page = m_viewer->CurrentPage();
    int stored = 0;
    for (int16_t i = lastPosition(m_markups); i >= 1; --i) {
        const std::shared_ptr<cls_MarkUp> m = m_markups.Item(QVariant::fromValue<int16_t>(i));
        if (!m->Selected() || m->Hidden() || m->Page() != page)
            continue;
        if (!m->RedlineID().isEmpty() && r.append(*m))
            ++stored;
        m_markups.Remove(QVariant::fromValue<int16_t>(i));
    }
    m_page.Refresh();
    if (stored == 0)
        return std::nullopt;
    return r.xml();
}
