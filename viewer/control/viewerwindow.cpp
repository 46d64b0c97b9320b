// The viewer's window: creation (the children and their places from the layout tables in
// viewerlayout.cpp, the parts, the connections), show, resize, the corner grip and the mouse
// over the control's own surface. Layout in twips.
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "viewer/control/markuptools.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/penchoice.h"
#include "viewer/control/redlineexchange.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewerlayout.h"
#include "viewer/control/viewernav.h"
#include "viewer/control/viewerprint.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

// The markup collection, cls_Viewer and the language object are made before buildWidgets, because
// the parts built there are handed them.
ViewerCtrl::ViewerCtrl(std::shared_ptr<Engine> engine, QWidget* parent)
    : QWidget(parent), m_engine(std::move(engine)) {
    setObjectName(QStringLiteral("ViewerCtrl"));
    setMouseTracking(true);
    m_colMarkUps = new col_Markups(this);
    connect(m_colMarkUps, &col_Markups::RaiseError, this, &ViewerCtrl::RaiseError);
    m_clsViewer = std::make_unique<cls_Viewer>(m_engine);
    m_LanguageObject = std::make_shared<cls_Language>();

    // The design: every child exists before the initialisation places and fills them.
    buildWidgets();
    // Commands are added before connectWidgets, which calls connectCommands.
    addCommands();
    connectWidgets();
    placeWidgets();
    // Initialisation runs after placeWidgets because it places the page boxes and the page picture
    // from the toolbar's placed position. The resize then fits the picture and the bars to the
    // design size that placeWidgets gave the control.
    UserControl_Initialize();
    UserControl_Resize();
    installMarkupFeatures();
}

void ViewerCtrl::buildWidgets() {
    // m_views is filled first. Every part below is given the views, or dereferences Viewer and
    // RedLine, so these must exist before any part is made.
    buildViewerWidgets(*this, m_views);
    m_parts.pen = std::make_unique<PenChoice>(*this, m_views, m_menus);
    m_parts.nav = std::make_unique<ViewerNavigation>(*this, m_views, m_clsViewer, m_tools,
                                                     *m_colMarkUps, m_LanguageObject);
    m_parts.toolChoice =
        std::make_unique<ToolChoice>(*this, m_views, m_tools, m_ToolImages, m_clsViewer,
                                     *m_colMarkUps, m_LanguageObject, m_CanRedline);
    m_parts.markupTools = std::make_unique<MarkupTools>(m_tools, *m_views.Viewer, *m_views.RedLine,
                                                        *m_parts.pen, *this, m_LanguageObject);
    m_parts.exchange = std::make_unique<RedlineExchange>(m_tools, *m_colMarkUps, *m_views.Viewer,
                                                         m_clsViewer, m_LanguageObject);
    m_parts.dialogs = std::make_unique<ViewerDialogs>(*this, *this, m_views, m_clsViewer,
                                                      *m_colMarkUps, m_LanguageObject);
    m_parts.printing = std::make_unique<ViewerPrinting>(*this, *this, *m_views.Viewer, m_clsViewer,
                                                        *m_colMarkUps, m_LanguageObject);
    // PageMouse is built last of the parts because it takes references to the navigation, tool
    // choice and markup tools built above.
    m_parts.mouse = std::make_unique<PageMouse>(PageMouse::Parts{
        *this, *this, m_views, m_menus, m_tools, m_clsViewer, *m_colMarkUps, *m_parts.nav,
        *m_parts.toolChoice, *m_parts.markupTools, [this] { return markupPage(); }});
    fillToolImages(m_ToolImages);
    // The corner picture is kept under the key "corner", which UserControl_Resize reads back on
    // every resize.
    m_CornerImageList.add(QStringLiteral("corner"), cornerPicture(25));
    buildViewerMenus(m_menus);
}

void ViewerCtrl::connectWidgets() {
    Views& v = m_views;
    IRedlineLayer* layer = v.RedLine;
    connect(layer, &IRedlineLayer::RaiseError, this, &ViewerCtrl::RaiseError);
    connect(v.Viewer, &PagePicture::Paint, this, &ViewerCtrl::Viewer_Paint);
    PageMouse* mouse = m_parts.mouse.get();
    // The layer's mouse and click signals are forwarded unchanged (button, shift, position) to the
    // matching RedLine_ handlers of PageMouse.
    connect(
        layer, &IRedlineLayer::MouseDown, this,
        [mouse](int16_t b, int16_t s, float x, float y) { mouse->RedLine_MouseDown(b, s, x, y); });
    connect(
        layer, &IRedlineLayer::MouseMove, this,
        [mouse](int16_t b, int16_t s, float x, float y) { mouse->RedLine_MouseMove(b, s, x, y); });
    connect(layer, &IRedlineLayer::MouseUp, this, [mouse](int16_t b, int16_t s, float x, float y) {
        mouse->RedLine_MouseUp(b, s, x, y);
    });
    connect(layer, &IRedlineLayer::Click, this, [mouse] { mouse->RedLine_Click(); });
    connect(layer, &IRedlineLayer::DblClick, this, [mouse] { mouse->RedLine_DblClick(); });
    // A bar's value runs its handler inside the setter, whoever set it; a click on a bar gives
    // it the focus first (the navigation watches the focus and the page box's keys).
    ViewerNavigation* nav = m_parts.nav.get();
    connect(v.HScroll, &QScrollBar::valueChanged, nav, &ViewerNavigation::HScroll_Change);
    connect(v.VScroll, &QScrollBar::valueChanged, nav, &ViewerNavigation::VScroll_Change);
    for (QWidget* w : {static_cast<QWidget*>(v.HScroll), static_cast<QWidget*>(v.VScroll),
                       static_cast<QWidget*>(v.txtCurPage), static_cast<QWidget*>(v.txtTotPages)})
        w->installEventFilter(nav);
    // StrongFocus lets a bar take the focus on a click as well as by tab.
    v.HScroll->setFocusPolicy(Qt::StrongFocus);
    v.VScroll->setFocusPolicy(Qt::StrongFocus);
    connectCommands();
    // The grip's shift state is dropped; only the button and the position reach the handler.
    connect(v.CornerImage, &CornerGrip::MouseMove, this,
            [this](int button, int, float x, float y) { CornerImage_MouseMove(button, x, y); });
}

void ViewerCtrl::placeWidgets() {
    placeViewerWidgets(m_views);
    // The control keeps its current left and top and takes the design width and height.
    twips::move(this, twips::left(this), twips::top(this), kDesignWidth, kDesignHeight);
}

void ViewerCtrl::UserControl_Initialize() {
    // A failure anywhere in the setup is trapped, and the steps after it are skipped.
    trap([&] {
        Views& v = m_views;
        v.MainToolbar->setImageList(&m_ToolImages);
        v.SubToolbar->setImageList(&m_ToolImages);
        addViewerToolbarButtons(*v.MainToolbar);

        // Page boxes over the page buttons.
        const ToolButton& current = v.MainToolbar->button(QStringLiteral("CurrentPage"));
        // The current-page box sits over the CurrentPage button, 50 twips below the button's top.
        twips::setLeft(v.txtCurPage, twips::left(v.MainToolbar) + current.left());
        twips::setTop(v.txtCurPage, twips::top(v.MainToolbar) + current.top() + 50);
        twips::setLeft(v.txtTotPages, twips::left(v.txtCurPage) + twips::width(v.txtCurPage));
        // The total box sits 50 twips lower than the current-page box, while its back box keeps
        // the current box's top.
        twips::setTop(v.txtTotPages, twips::top(v.txtCurPage) + 50);
        twips::setLeft(v.txtTotPagesBack, twips::left(v.txtTotPages));
        twips::setTop(v.txtTotPagesBack, twips::top(v.txtCurPage));
        // Raising the back box, then the total box, then the current box leaves the current-page
        // box on top where they overlap.
        v.txtTotPagesBack->raise();
        v.txtTotPages->raise();
        v.txtCurPage->raise();

        twips::setLeft(v.Viewer, 0);
        // The page picture starts 50 twips below the toolbar's bottom edge, at the control's left
        // edge.
        twips::setTop(v.Viewer, twips::top(v.MainToolbar) + v.MainToolbar->heightTwips() + 50);
        v.Viewer->setBackColor(RGB(255, 255, 255));

        // The layer covers the page picture, in its pixels.
        v.RedLine->setGeometry(0, 0, v.Viewer->ScaleWidth(), v.Viewer->ScaleHeight());
        v.RedLine->raise();
        v.RedLine->setLineStyle(1);
        v.RedLine->setLineWidth(3);
        v.RedLine->setLineColour(RGB(255, 0, 0));
        v.RedLine->show();

        m_parts.pen->setRedlineColour(RGB(255, 0, 0));
        m_parts.pen->buildLineWidthList();
        // The width menu item whose name carries the pen's width is checked. For example, a width
        // of 3 checks "mnuThick(3)".
        m_menus.item(QStringLiteral("mnuThick(%1)").arg(m_parts.pen->redlineWidth()))
            .setChecked(true);
        // The drop-down is as tall as seven label rows, one for each entry in lblLineWidth. For
        // example, rows 240 twips high give 1680.
        twips::setHeight(v.imgLineWidthDrop, 7 * twips::height(v.lblLineWidth[0]));
        m_tools.setNeedToSave(false);

        // These four controls move right by the same 280 twips that the toolbar gains in width, so
        // the two numbers must change together.
        v.MainToolbar->setExtraWidthTwips(280);
        for (QWidget* w :
             {static_cast<QWidget*>(v.txtColour), static_cast<QWidget*>(v.cmdColour),
              static_cast<QWidget*>(v.imgLineWidth), static_cast<QWidget*>(v.imgLineWidthDrop)})
            twips::setLeft(w, twips::left(w) + 280);
        v.cmdColour->raise();
    });
}

void ViewerCtrl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program reruns the captions and the focus.
    if (!e->spontaneous())
        UserControl_Show();
}

// Captions and tips are read from the language object on each show, so a language change takes
// effect on the next show.
void ViewerCtrl::UserControl_Show() {
    trap([&] {
        cls_Language& lang = *m_LanguageObject;
        captionViewerCommands(m_menus, *m_views.MainToolbar, lang);
        const QString colourTip = lang.GetString(QStringLiteral("DM.ChgRedColour"));
        m_views.txtColour->setToolTip(colourTip);
        m_views.cmdColour->setToolTip(colourTip);
        const QString widthTip = lang.GetString(QStringLiteral("DM.ChgRedWidth"));
        m_views.imgLineWidth->setToolTip(widthTip);
        m_views.cmdLineWidth->setToolTip(widthTip);
        // Without redline rights, redlining is switched off every time the control is shown.
        if (!m_CanRedline)
            setRedlining(false);
        // The focus goes to the redline layer, so keys reach the page and not a toolbar box.
        m_views.RedLine->setFocus(Qt::OtherFocusReason);
    });
}

void ViewerCtrl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    UserControl_Resize();
}

void ViewerCtrl::UserControl_Resize() {
    trap([&] {
        Views& v = m_views;
        const int height = twips::height(this), width = twips::width(this);
        // The picture fills the control down to the horizontal bar. For example, a height of 6000,
        // a picture top of 700 and a bar height of 255 give a picture 5045 high. When the control
        // is too small, the picture keeps its old size.
        if (twips::top(v.Viewer) + twips::height(v.HScroll) < height)
            twips::setHeight(v.Viewer, height - (twips::top(v.Viewer) + twips::height(v.HScroll)));
        if (twips::left(v.Viewer) + twips::width(v.VScroll) < width)
            twips::setWidth(v.Viewer, width - (twips::left(v.Viewer) + twips::width(v.VScroll)));
        // Each bar is laid along the picture's bottom or right edge and matches the picture's
        // length.
        twips::move(v.HScroll, twips::left(v.Viewer),
                    twips::top(v.Viewer) + twips::height(v.Viewer), twips::width(v.Viewer),
                    twips::height(v.HScroll));
        twips::move(v.VScroll, twips::left(v.Viewer) + twips::width(v.Viewer), twips::top(v.Viewer),
                    twips::width(v.VScroll), twips::height(v.Viewer));
        v.CornerImage->setPixmap(m_CornerImageList.image(QStringLiteral("corner")));
        // The grip is pinned to the control's bottom-right corner and raised above the bars it
        // overlaps.
        twips::move(v.CornerImage, width - twips::width(v.CornerImage),
                    height - twips::height(v.CornerImage), twips::width(v.CornerImage),
                    twips::height(v.CornerImage));
        v.CornerImage->raise();
        // The layer always covers the page picture, so the whole page takes the mouse.
        v.RedLine->setGeometry(0, 0, v.Viewer->ScaleWidth(), v.Viewer->ScaleHeight());
        // Every resize drops the current tool, releases every main toolbar key and restores the
        // default pointer.
        ResetTool();
        v.Viewer->Refresh();
    });
}

void ViewerCtrl::ResetTool() {
    m_tools.setTool(ToolState::None);
    // Every main toolbar button is released, not only the three tool keys that releaseToolButtons
    // touches.
    for (ToolButton* b : m_views.MainToolbar->buttons())
        b->setValue(false);
    setMousePointer(m_views.Viewer, MousePointer::Default);
}

void ViewerCtrl::CornerImage_MouseMove(int button, float x, float y) {
    trap([&] {
        // The sizing cursor is shown on any move over the grip, and the resize request only while
        // button 1 is held. The position is the grip's own, in twips.
        setMousePointer(m_views.CornerImage, MousePointer::SizeNWSE);
        if (button == 1)
            emit ResizeWindow(x, y);
    });
}

void ViewerCtrl::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    // Any mouse move that reaches the control closes the sub toolbar's drop-down.
    trap([&] { m_views.SubToolbar->setVisible(false); });
}

void ViewerCtrl::setGeometryTwips(int left, int top, int width, int height) {
    trap([&] {
        twips::move(this, left, top, width, height);
        // A hidden control hears of its size only when shown; lay it out now.
        if (!isVisible())
            UserControl_Resize();
    });
}
