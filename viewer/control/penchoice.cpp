// The pen of new markups: the width list under the width box and the menu's thickness items,
// the colour dialog, and the copies of both on the redline layer.
#include "layer/iredlinelayer.h"
#include "platform/forms/colourdialog.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/gdi/colors.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerwidgets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr uint32_t kHighlight = 0x8000000D;
constexpr uint32_t kMenu = 0x80000004;
constexpr uint32_t kWhite = 0xFFFFFF;

// Relays the mouse over the pen's controls (labels and a disabled box have no signals of their
// own) to the control's handlers.
class PenEvents final : public QObject {
public:
    PenEvents(QObject* parent, std::function<void(QObject*, QEvent::Type)> handler)
        : QObject(parent), m_handler(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
            m_handler(watched, type);
        return false;
    }

private:
    std::function<void(QObject*, QEvent::Type)> m_handler;
};

void setLabelBackColor(QLabel* label, uint32_t bgr) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    label->setPalette(pal); // the list paints it under the row's line
}

} // namespace

uint32_t ViewerCtrl::redlineColour() const {
    return bgrFromColor(m_views.txtColour->palette().color(QPalette::Base)) & 0x00FFFFFFu;
}

int16_t ViewerCtrl::redlineWidth() const {
    return m_SelLineWidth->BorderWidth;
}

void ViewerCtrl::setRedlineColour(uint32_t bgr) {
    QPalette pal = m_views.txtColour->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colorFromBgr(bgr));
    m_views.txtColour->setPalette(pal);
}

void ViewerCtrl::connectPenChoice() {
    Views& v = m_views;
    connect(v.cmdLineWidth, &QPushButton::clicked, this, [this] { cmdLineWidth_Click(); });
    connect(v.cmdColour, &QPushButton::clicked, this, [this] { ChooseRedlineColour(); });
    auto* events = new PenEvents(this, [this](QObject* watched, QEvent::Type type) {
        Views& v = m_views;
        if (watched == v.cmdLineWidth && type == QEvent::MouseMove)
            cmdLineWidth_MouseMove();
        else if (watched == v.imgLineWidth && type == QEvent::MouseButtonRelease)
            cmdLineWidth_Click(); // the width box opens and closes the list as its button does
        else if (watched == v.txtColour && type == QEvent::MouseMove)
            txtColour_MouseMove();
        for (int i = 0; i < 7; ++i) {
            if (watched != v.lblLineWidth[i])
                continue;
            if (type == QEvent::MouseMove)
                lblLineWidth_MouseMove(int16_t(i + 1));
            else
                lblLineWidth_Click(int16_t(i + 1));
        }
    });
    v.cmdLineWidth->setMouseTracking(true);
    v.cmdLineWidth->installEventFilter(events);
    v.imgLineWidth->installEventFilter(events);
    v.txtColour->setMouseTracking(true);
    v.txtColour->installEventFilter(events);
    for (QLabel* label : v.lblLineWidth) {
        label->setMouseTracking(true);
        label->installEventFilter(events);
    }
}

void ViewerCtrl::cmdLineWidth_Click() {
    trap([&] {
        LinePicture* list = m_views.imgLineWidthDrop;
        list->setVisible(list->isHidden());
        if (list->isVisible())
            list->raise(); // over the page
    });
}

void ViewerCtrl::cmdLineWidth_MouseMove() {
    trap([&] { m_views.Viewer->Refresh(); });
}

void ViewerCtrl::txtColour_MouseMove() {
    trap([&] { setMousePointer(m_views.txtColour, MousePointer::Arrow); });
}

// The row under the pointer is highlighted with a white sample; the others show the menu's
// colour and a black one. The highlight stays when the pointer leaves.
void ViewerCtrl::lblLineWidth_MouseMove(int16_t Index) {
    trap([&] {
        for (int i = 1; i <= int(m_views.lblLineWidth.size()); ++i) {
            const bool current = i == Index;
            setLabelBackColor(m_views.lblLineWidth[size_t(i - 1)], current ? kHighlight : kMenu);
            m_LineWidth[size_t(i - 1)]->BorderColor = current ? kWhite : 0;
        }
        m_views.imgLineWidthDrop->update();
    });
}

void ViewerCtrl::lblLineWidth_Click(int16_t Index) {
    trap([&] { setLineWidthChoice(Index); });
}

void ViewerCtrl::mnuThick_Click(int16_t Index) {
    trap([&] { setLineWidthChoice(Index); });
}

// Errors go to the caller's trap.
void ViewerCtrl::setLineWidthChoice(int16_t Index) {
    m_views.RedLine->setLineWidth(Index);
    m_SelLineWidth->BorderWidth = Index;
    m_views.imgLineWidth->update();
    m_views.imgLineWidthDrop->setVisible(false);
    for (int i = 1; i <= 7; ++i)
        m_menus.item(QStringLiteral("mnuThick(%1)").arg(i)).setChecked(false);
    m_menus.item(QStringLiteral("mnuThick(%1)").arg(m_SelLineWidth->BorderWidth)).setChecked(true);
}

// Cancelling the dialog changes nothing and is no error.
void ViewerCtrl::ChooseRedlineColour() {
    trap([&] {
        const std::optional<uint32_t> chosen = colourDialogService().chooseColour(redlineColour());
        if (!chosen)
            return;
        m_views.RedLine->setLineColour(*chosen);
        setRedlineColour(*chosen);
    });
}
