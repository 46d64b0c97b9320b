// The pen of new markups: the width list under the width box and the menu's thickness items,
// the colour dialog, and the copies of both on the redline layer.
#include "viewer/control/penchoice.h"

#include "kit/trap.h"
#include "layer/iredlinelayer.h"
#include "platform/forms/colourdialog.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerviews.h"
#include "viewer/control/viewerwidgets.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr uint32_t kHighlight = 0x8000000D;
constexpr uint32_t kMenu = 0x80000004;
constexpr uint32_t kWhite = 0xFFFFFF;

void setLabelBackColor(QLabel* label, uint32_t bgr) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    label->setPalette(pal); // the list paints it under the row's line
}

} // namespace

PenChoice::PenChoice(ErrorOwner& errors, ViewerViews& views, MenuSet& menus)
    : m_errors(errors), m_views(views), m_menus(menus),
      m_SelLineWidth(std::make_unique<LineElement>()) {
    m_SelLineWidth->BorderWidth = 3;
    views.imgLineWidth->addLine(m_SelLineWidth.get());
}

PenChoice::~PenChoice() = default;

void PenChoice::buildLineWidthList() {
    ViewerViews& v = m_views;
    twips::setTop(v.imgLineWidthDrop, twips::top(v.imgLineWidth) + twips::height(v.imgLineWidth));
    twips::setWidth(v.imgLineWidthDrop,
                    twips::width(v.imgLineWidth) - twips::width(v.cmdLineWidth));
    // The sample of the current width, across the picture left of its button.
    m_SelLineWidth->X1 = 100;
    m_SelLineWidth->X2 = twips::width(v.imgLineWidth) - 350;
    m_SelLineWidth->Y1 = m_SelLineWidth->Y2 = twips::height(v.imgLineWidth) / 2;
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(v.imgLineWidthDrop);
        label->setObjectName(QStringLiteral("lblLineWidth(%1)").arg(i + 1));
        const int top =
            i == 0 ? 0 : twips::top(v.lblLineWidth[i - 1]) + twips::height(v.lblLineWidth[i - 1]);
        twips::move(label, 0, top, twips::width(v.imgLineWidth), twips::height(v.imgLineWidth));
        label->show();
        v.lblLineWidth[i] = label;
        auto line = std::make_unique<LineElement>();
        line->X1 = twips::left(label) + 100;
        line->X2 = twips::width(label) - 350;
        line->Y1 = line->Y2 = top + twips::height(label) / 2;
        line->BorderWidth = int16_t(i + 1);
        v.imgLineWidthDrop->addLine(line.get());
        m_LineWidth[i] = std::move(line);
    }
}

uint32_t PenChoice::redlineColour() const {
    return bgrFromColor(m_views.txtColour->palette().color(QPalette::Base)) & 0x00FFFFFFu;
}

int16_t PenChoice::redlineWidth() const {
    return m_SelLineWidth->BorderWidth;
}

void PenChoice::setRedlineColour(uint32_t bgr) {
    QPalette pal = m_views.txtColour->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colorFromBgr(bgr));
    m_views.txtColour->setPalette(pal);
}

void PenChoice::connectWidgets() {
    ViewerViews& v = m_views;
    connect(v.cmdLineWidth, &QPushButton::clicked, this, [this] { cmdLineWidth_Click(); });
    v.cmdLineWidth->setMouseTracking(true);
    v.cmdLineWidth->installEventFilter(this);
    v.imgLineWidth->installEventFilter(this);
    v.txtColour->setMouseTracking(true);
    v.txtColour->installEventFilter(this);
    for (QLabel* label : v.lblLineWidth) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
}

// The mouse over the pen's widgets (labels and a disabled box have no signals of their own).
bool PenChoice::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const ViewerViews& v = m_views;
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
    return false;
}

void PenChoice::cmdLineWidth_Click() {
    m_errors.trap([&] {
        LinePicture* list = m_views.imgLineWidthDrop;
        list->setVisible(list->isHidden());
        if (list->isVisible())
            list->raise(); // over the page
    });
}

void PenChoice::cmdLineWidth_MouseMove() {
    m_errors.trap([&] { m_views.Viewer->Refresh(); });
}

void PenChoice::txtColour_MouseMove() {
    m_errors.trap([&] { setMousePointer(m_views.txtColour, MousePointer::Arrow); });
}

// The row under the pointer is highlighted with a white sample; the others show the menu's
// colour and a black one. The highlight stays when the pointer leaves.
void PenChoice::lblLineWidth_MouseMove(int16_t Index) {
    m_errors.trap([&] {
        for (int i = 1; i <= int(m_views.lblLineWidth.size()); ++i) {
            const bool current = i == Index;
            setLabelBackColor(m_views.lblLineWidth[size_t(i - 1)], current ? kHighlight : kMenu);
            m_LineWidth[size_t(i - 1)]->BorderColor = current ? kWhite : 0;
        }
        m_views.imgLineWidthDrop->update();
    });
}

void PenChoice::lblLineWidth_Click(int16_t Index) {
    m_errors.trap([&] { setLineWidthChoice(Index); });
}

// Errors go to the caller's trap.
void PenChoice::setLineWidthChoice(int16_t Index) {
    m_views.RedLine->setLineWidth(Index);
    m_SelLineWidth->BorderWidth = Index;
    m_views.imgLineWidth->update();
    m_views.imgLineWidthDrop->setVisible(false);
    for (int i = 1; i <= 7; ++i)
        m_menus.item(QStringLiteral("mnuThick(%1)").arg(i)).setChecked(false);
    m_menus.item(QStringLiteral("mnuThick(%1)").arg(m_SelLineWidth->BorderWidth)).setChecked(true);
}

void PenChoice::chooseColour() {
    m_errors.trap([&] {
        const std::optional<uint32_t> chosen = colourDialogService().chooseColour(redlineColour());
        if (!chosen)
            return;
        m_views.RedLine->setLineColour(*chosen);
        setRedlineColour(*chosen);
    });
}
