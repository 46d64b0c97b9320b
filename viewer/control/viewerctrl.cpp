/*
 * Runs the control's document and redline work: loading a document into the engine wrapper and
 * setting the page colour and the enabled state of page, layer and cross-reference commands from
 * what the wrapper reports; painting the page then its markups; passing the host's markup calls
 * and the Delete key to the RedlineExchange part; and building the MarkupPage the markup tools
 * work on from the wrapper's view, the user and the pen. Each public member runs inside trap, so a
 * failure reaches the host as RaiseError and the member returns its default.
 */
#include "viewer/control/viewerctrl.h"

#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/markuptools.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/penchoice.h"
#include "viewer/control/redlineexchange.h"
#include "viewer/control/viewernav.h"
#include "viewer/control/viewerprint.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>

ViewerCtrl::~ViewerCtrl() {
    // Termination: the document is closed and the wrapper released.
    trap([&] {
        // The wrapper may already be gone; the close is trapped, and the reset below runs whether
        // the close failed or not.
        if (m_clsViewer)
            m_clsViewer->CloseFile();
    });
    m_clsViewer.reset();
}

// The texts a host may hand through setFileInfo: the file's name and the information dialog's.
void ViewerCtrl::setFileInfo(const QString& name, const QString& value) {
    static const char* const kTexts[] = {"Number",       "Title",      "Description",
                                         "ParentFolder", "Size",       "FileType",
                                         "UploadDate",   "UploadUser", "FileName"};
    trap([&] {
        const QByteArray property = name.toLatin1();
        // A name outside the list raises error 438 before setProperty, so no dynamic property is
        // ever created; the listed names are all declared Q_PROPERTYs and write their members.
        if (std::none_of(std::begin(kTexts), std::end(kTexts),
                         [&](const char* text) { return property == text; }))
            raiseError(438, QStringLiteral("Object doesn't support this property or method"));
        setProperty(property.constData(), value);
    });
}

int16_t ViewerCtrl::LoadImage(const QString& sFile, const QString& sFileID) {
    int16_t result = 0;
    trap([&] {
        // The store's id is set even when the open fails below.
        m_parts.exchange->setFileID(sFileID);
        // One wrapper per document: a second load closes the first document and starts anew.
        if (m_loadCalled) {
            m_clsViewer->CloseFile();
            m_clsViewer = std::make_unique<cls_Viewer>(m_engine);
        }
        m_loadCalled = true;
        PagePicture* Viewer = m_views.Viewer;
        m_clsViewer->setDrawingSurface(&Viewer->box());
        // Fonts of later pages arrive after the first page shows: the first one known enables
        // the cross-reference command.
        connect(m_clsViewer.get(), &cls_Viewer::referencesFound, this, [this] {
            m_views.MainToolbar->button(QStringLiteral("Xrefs")).setEnabled(true);
            m_menus.item(QStringLiteral("mnuXrefInfo")).setEnabled(true);
        });
        // A zero from OpenFile means the engine could not read the file: the user is told and
        // result stays 0.
        if (m_clsViewer->OpenFile(sFile, true) == 0) {
            cls_Language& lang = *m_LanguageObject;
            MsgBox(lang.GetString(QStringLiteral("DM.CantOpenJw"), m_FileName) + vbCrLf + vbCrLf +
                       lang.GetString(QStringLiteral("DM.TryWinViewer")),
                   MsgBoxStyle::vbExclamation + MsgBoxStyle::vbOKOnly,
                   lang.GetString(QStringLiteral("DM.CantOpenFile")));
            return;
        }
        const int32_t type = m_clsViewer->DocumentType();
        const QString filter = m_clsViewer->FilterName();
        // Document types 0, 1, 2 and 6 get a white page; a CALS file gets grey and is turned; any
        // other gets black.
        if (type == 0 || type == 1 || type == 2 || type == 6) {
            Viewer->setBackColor(RGB(255, 255, 255));
        } else if (filter == QLatin1String("EngFilterCALS")) {
            Viewer->setBackColor(RGB(200, 200, 200));
            m_clsViewer->Rotate(90);
            // The page was fitted lying on its side: the turned page is fitted whole again.
            m_clsViewer->ZoomAll();
        } else {
            Viewer->setBackColor(0);
        }

        Toolbar& bar = *m_views.MainToolbar;
        const int32_t total = m_clsViewer->TotalPages();
        // Word documents keep their page commands whatever the count; others with fewer than two
        // pages lose them.
        if (filter != QLatin1String("EngFilterWord97") &&
            filter != QLatin1String("EngFilterWord2000") && total < 2) {
            m_menus.item(QStringLiteral("mnuNextPage")).setEnabled(false);
            m_menus.item(QStringLiteral("mnuPreviousPage")).setEnabled(false);
            m_views.txtCurPage->setEnabled(false);
            bar.button(QStringLiteral("NextPage")).setEnabled(false);
            bar.button(QStringLiteral("PrevPage")).setEnabled(false);
        }
        // Previous page is off after every load, whatever the page count.
        bar.button(QStringLiteral("PrevPage")).setEnabled(false);

        m_views.txtTotPages->setText(m_parts.nav->pageTotalText());
        m_parts.nav->fitPageBox();
        m_views.txtCurPage->setText(QString::number(m_clsViewer->CurrentPage()));

        if (!m_clsViewer->LayerCollection()) {
            bar.button(QStringLiteral("Layers")).setEnabled(false);
            m_menus.item(QStringLiteral("mnuLayerInfo")).setEnabled(false);
        }
        const std::shared_ptr<QStringList> fonts = m_clsViewer->FontPaths();
        const std::shared_ptr<QStringList> xrefs = m_clsViewer->XrefPaths();
        // The command goes off only when both lists are missing or empty; referencesFound can turn
        // it back on later.
        if ((!fonts || fonts->isEmpty()) && (!xrefs || xrefs->isEmpty())) {
            bar.button(QStringLiteral("Xrefs")).setEnabled(false);
            m_menus.item(QStringLiteral("mnuXrefInfo")).setEnabled(false);
        }
        // Set before the scroll bars and repaint, so a failure in them still returns 1.
        result = 1;
        m_parts.nav->UpdateScrollBars();
        Viewer->Refresh();
    });
    return result;
}

void ViewerCtrl::CloseFile() {
    trap([&] {
        if (m_clsViewer)
            m_clsViewer->CloseFile();
    });
}

// The redline commands, in their order: the toolbar buttons, then the menu items.
namespace {
// The same keys and items are switched by setRedlining in both directions.
const char* const kRedlineButtons[] = {"Refresh", "SaveRedlines", "Red", "EditRedlines",
                                       "RedlineUsers"};
const char* const kRedlineMenus[] = {"mnuDraw", "mnuShowRedlineUsers", "mnuSelect", "mnuRefresh",
                                     "mnuSave"};
} // namespace

// Errors here go to the caller's trap.
void ViewerCtrl::setRedlining(bool on) {
    for (const char* key : kRedlineButtons)
        m_views.MainToolbar->button(QString::fromLatin1(key)).setEnabled(on);
    for (const char* name : kRedlineMenus)
        m_menus.item(QString::fromLatin1(name)).setEnabled(on);
}

void ViewerCtrl::EnableRedlining() {
    // Without the right this leaves the commands as they are.
    if (m_CanRedline)
        setRedlining(true);
}

void ViewerCtrl::Viewer_Paint() {
    trap([&] {
        // The paint may come before any wrapper exists.
        if (!m_clsViewer)
            return;
        m_clsViewer->Draw();
        DrawRedlines();
    });
}

// A markup that fails to draw has reported its fault through the collection's relay already;
// the repaint of the markups ends there, with the page's ForeColor given back.
void ViewerCtrl::DrawRedlines() {
    trap([&] {
        PictureBox& Viewer = m_views.Viewer->box();
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
            if (markup->Hidden())
                continue;
            // The page's ForeColor is saved and given back around each markup, since a markup's
            // Draw may change it.
            const uint32_t foreColor = Viewer.ForeColor();
            const bool drawn = markup->Draw(Viewer, m_clsViewer->CurrentPage());
            Viewer.setForeColor(foreColor);
            if (!drawn)
                return;
            // Handles are drawn only in select mode and only on selected markups; a failed handle
            // draw also ends the repaint.
            if (m_tools.tool() == ToolState::SelectRedlines && markup->Selected() &&
                !markup->DrawCornerBoxes(Viewer, m_clsViewer->CurrentPage()))
                return;
        }
    });
}

int32_t ViewerCtrl::GetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t& supported,
                                              uint32_t& enabled) {
    return ::GetInterfaceSafetyOptions(ViewerSafety, riid, supported, enabled, this);
}

int32_t ViewerCtrl::SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t mask,
                                              uint32_t enabled) {
    return ::SetInterfaceSafetyOptions(ViewerSafety, riid, mask, enabled, this);
}

// --- The markups' exchange with the host ------------------------------------------------------

QString ViewerCtrl::SaveRedlines(int32_t lhWnd) {
    QString request;
    trap([&] {
        // m_NeedToWait is set only when a request comes back; a declined or unchanged save leaves
        // it and returns an empty string.
        if (std::optional<QString> xml = m_parts.exchange->closingSave(lhWnd)) {
            m_NeedToWait = true;
            request = std::move(*xml);
        }
    });
    return request;
}

void ViewerCtrl::LoadRedlines(const QString& vXML) {
    trap([&] { m_parts.exchange->load(vXML); });
}

void ViewerCtrl::UpdateClientRedlines(const QString& vXML) {
    trap([&] { m_parts.exchange->update(vXML); });
}

void ViewerCtrl::RedLine_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
    trap([&] {
        constexpr int16_t kDeleteKey = 46;
        // Redlining counts as on only with the right and the Red key enabled, so a turned page,
        // with its commands off, ignores Delete.
        if (KeyCode != kDeleteKey || !redliningOn())
            return;
        if (const std::optional<QString> xml = m_parts.exchange->deleteSelected())
            emit DeleteRedlines(*xml);
    });
}

bool ViewerCtrl::redliningOn() {
    return m_CanRedline && m_views.MainToolbar->button(QStringLiteral("Red")).enabled();
}

MarkupPage ViewerCtrl::markupPage() {
    cls_Viewer& viewer = *m_clsViewer;
    MarkupPage page{*m_colMarkUps};
    page.left = viewer.CurrentLeft();
    page.top = viewer.CurrentTop();
    page.zoom = viewer.CurrentZoomLevel();
    page.rotation = viewer.CurrentRotation();
    page.page = viewer.CurrentPage();
    page.userName = m_CurrentUserName;
    page.contactId = m_CurrentContactID;
    page.redlining = redliningOn();
    // Colour and width are filled only when redlining is on; otherwise they keep MarkupPage's own
    // values.
    if (page.redlining) {
        page.colour = m_parts.pen->redlineColour();
        page.width = m_parts.pen->redlineWidth();
    }
    return page;
}

void ViewerCtrl::installMarkupFeatures() {
    // A double click on the layer goes to the markup tools' state, not through the command table.
    connect(m_views.RedLine, &IRedlineLayer::DblClick, this, [this] { m_tools.doubleClicked(); });
    connect(m_views.RedLine, &IRedlineLayer::KeyDown, this, &ViewerCtrl::RedLine_KeyDown);
    connect(m_views.cmdColour, &QPushButton::clicked, this,
            [this] { m_commands.run(QStringLiteral("Colour")); });
    m_parts.pen->connectWidgets();
}
