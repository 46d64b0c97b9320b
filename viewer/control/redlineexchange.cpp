// The exchange of markups with the host: the save and refresh requests raised as
// SendRedlinesToServer, the deletion of stored markups raised as DeleteRedlines by the Delete
// key, and the rebuilding of the collection from the markups the host hands back.
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "platform/xml/xmldom.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markupreader.h"
#include "viewer/model/redlinerequest.h"

namespace {

constexpr int16_t kDeleteKey = 46;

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

void ViewerCtrl::SaveRedlines(int32_t lhWnd) {
    trap([&] {
        if (!m_tools.needToSave())
            return;
        cls_Language& lang = *m_LanguageObject;
        const int answer = MsgBox(lang.GetString(QStringLiteral("DM.NewRedlinesAdded"), vbCrLf),
                                  MsgBoxStyle::vbYesNo + MsgBoxStyle::vbExclamation,
                                  lang.GetString(QStringLiteral("DM.TessorVwr")));
        if (answer != MsgBoxResult::vbYes)
            return;
        RedlineRequest r =
            request("SaveRedLines", m_FileID, QStringLiteral("1"), QString::number(lhWnd));
        appendAll(r, *m_colMarkUps);
        const QString xml = r.xml();
        m_tools.setNeedToSave(false);
        m_NeedToWait = true;
        emit SendRedlinesToServer(xml);
    });
}

// The "Hand", "Zoom" and "Red" buttons unpressed and the drop-down closed; the tool stays.
void ViewerCtrl::resetDropDowns() {
    Toolbar& main = *m_views.MainToolbar;
    for (const char* key : {"Hand", "Zoom", "Red"})
        main.button(QString::fromLatin1(key)).setValue(false);
    m_views.SubToolbar->setVisible(false);
}

void ViewerCtrl::SaveRedlinesCommand() {
    trap([&] {
        resetDropDowns();
        RedlineRequest r =
            request("SaveRedLines", m_FileID, QStringLiteral("0"), QStringLiteral("-1"));
        appendAll(r, *m_colMarkUps);
        const QString xml = r.xml();
        m_tools.setNeedToSave(false);
        emit SendRedlinesToServer(xml);
    });
}

void ViewerCtrl::RefreshRedlinesCommand() {
    trap([&] {
        resetDropDowns();
        RedlineRequest r =
            request("RefreshRedLines", m_FileID, QStringLiteral("0"), QStringLiteral("0"));
        int answer = MsgBoxResult::vbNo;
        if (m_tools.needToSave()) {
            cls_Language& lang = *m_LanguageObject;
            answer = MsgBox(lang.GetString(QStringLiteral("DM.RedlinesChanged"), vbCrLf),
                            MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbExclamation,
                            lang.GetString(QStringLiteral("DM.TessorVwr")));
        }
        if (answer == MsgBoxResult::vbYes) {
            appendAll(r, *m_colMarkUps);
        } else if (answer == MsgBoxResult::vbNo) {
            // The stored markups go back last to first; the unsaved ones are dropped.
            for (int16_t i = lastPosition(*m_colMarkUps); i >= 1; --i) {
                const std::shared_ptr<cls_MarkUp> m =
                    m_colMarkUps->Item(QVariant::fromValue<int16_t>(i));
                if (!m->RedlineID().isEmpty())
                    r.append(*m);
                else
                    m_colMarkUps->Remove(QVariant::fromValue<int16_t>(i));
            }
        } else {
            return;
        }
        m_tools.setNeedToSave(false);
        emit SendRedlinesToServer(r.xml());
    });
}

void ViewerCtrl::LoadRedlines(const QString& vXML) {
    trap([&] {
        removeAllMarkups(*m_colMarkUps);
        XmlDocument doc;
        doc.loadXML(vXML); // not XML: an empty document, so no markups
        // A bad element ends the rebuild there, without the repaint.
        appendRedlineElements(*m_colMarkUps, doc.getElementsByTagName(QStringLiteral("Redline")),
                              m_clsViewer->CurrentLeft(), m_clsViewer->CurrentTop(), 1);
        m_views.Viewer->Refresh();
    });
}

// The server's answer replaces the whole collection. An answer that does not parse leaves the
// markups as they are rather than emptying the view.
void ViewerCtrl::UpdateClientRedlines(const QString& vXML) {
    trap([&] {
        XmlDocument doc;
        if (!doc.loadXML(vXML))
            return;
        const QList<XmlNode> elements = doc.getElementsByTagName(QStringLiteral("Redline"));
        removeAllMarkups(*m_colMarkUps);
        appendRedlineElements(*m_colMarkUps, elements, m_clsViewer->CurrentLeft(),
                              m_clsViewer->CurrentTop(), m_clsViewer->CurrentZoomLevel());
        m_views.Viewer->Refresh();
    });
}

// Delete removes the selected markups the user sees (those of the page shown that are not
// hidden); the ones the server stores go to it in one request.
void ViewerCtrl::RedLine_KeyDown(int16_t KeyCode, int16_t) {
    trap([&] {
        if (KeyCode != kDeleteKey || !redliningOn())
            return;
        RedlineRequest r{QUtf8StringView("RedLines")};
        r.setAttribute("FileID", m_FileID);
        const int16_t page = m_clsViewer->CurrentPage();
        int stored = 0;
        for (int16_t i = lastPosition(*m_colMarkUps); i >= 1; --i) {
            const std::shared_ptr<cls_MarkUp> m =
                m_colMarkUps->Item(QVariant::fromValue<int16_t>(i));
            if (!m->Selected() || m->Hidden() || m->Page() != page)
                continue;
            if (!m->RedlineID().isEmpty() && r.append(*m))
                ++stored;
            m_colMarkUps->Remove(QVariant::fromValue<int16_t>(i));
        }
        m_views.Viewer->Refresh();
        if (stored > 0)
            emit DeleteRedlines(r.xml());
    });
}

// Drawing, selecting and deleting markups need the redline right and the redline commands on.
bool ViewerCtrl::redliningOn() {
    return m_CanRedline && m_views.MainToolbar->button(QStringLiteral("Red")).enabled();
}
