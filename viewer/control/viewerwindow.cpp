// The viewer's window: creation, show, resize, the corner grip and the mouse over the control's
// own surface. Layout in twips.
#include "layer/scrivelctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

using Style = ToolButton::Style;

struct ButtonSpec {
    const char* key;
    const char* image;
    Style style;
    const char* tip; // language key of the tool tip
};

// The main toolbar, in its order; keyless plain buttons lie under the page total.
const ButtonSpec kMainButtons[] = {
    {"Refresh", "Refresh", Style::Default, "DM.RefreshRed"},
    {"SaveRedlines", "SaveRedlines", Style::Default, "DM.SaveRed"},
    {"Print", "Print", Style::Default, "DM.Print"},
    {"PrintVisible", "PrintVisible", Style::Default, "DM.PrintVisible"},
    {"PrintWithRedLines", "PrintWithRedLines", Style::Default, "DM.PrintWithRedLines"},
    {"", "", Style::Separator, nullptr},
    {"BGColour", "BGColour", Style::Default, "DM.TogBack"},
    {"", "", Style::Separator, nullptr},
    {"PrevPage", "previouspage", Style::Default, "DM.PrevPage"},
    {"CurrentPage", "Black", Style::Default, nullptr},
    {"", "", Style::Default, nullptr},
    {"", "", Style::Default, nullptr},
    {"NextPage", "nextpage", Style::Default, "DM.NextPage"},
    {"", "", Style::Separator, nullptr},
    {"Hand", "HandRealtime", Style::Check, "DM.PanRT"},
    {"Zoom", "ZoomRealtime", Style::Check, "DM.ZoomRT"},
    {"Rotate", "Rotate", Style::Default, "DM.Rotate"},
    {"", "", Style::Separator, nullptr},
    {"Xrefs", "Xrefs", Style::Default, "DM.XFInfo"},
    {"Layers", "Layers", Style::Default, "DM.LayerMan"},
    {"Info", "Info", Style::Default, "DM.FileProps"},
    {"About", "about", Style::Default, "DM.AboutJw"},
    {"", "", Style::Separator, nullptr},
    {"RedlineUsers", "RedlineUsers", Style::Default, "DM.ShowHideRed"},
    {"EditRedlines", "EditRedlines", Style::Default, "DM.SelRed"},
    {"Red", "RedLine", Style::Check, "DM.DrawRed"},
};

// The tool tips set at show, in their order.
const char* const kTipOrder[] = {
    "Refresh",      "SaveRedlines", "Print",    "PrintVisible", "PrintWithRedLines",
    "BGColour",     "NextPage",     "PrevPage", "Hand",         "Zoom",
    "Rotate",       "Xrefs",        "Layers",   "Info",         "About",
    "RedlineUsers", "EditRedlines", "Red"};

struct MenuSpec {
    const char* parent;
    const char* name;
    const char* caption;
    const char* key; // nullptr for separators and the pop-up itself
};

const MenuSpec kMenus[] = {
    {"", "mnuPopUp", "PopUp", nullptr},
    {"mnuPopUp", "mnuPan", "Pan", "DM.Pan"},
    {"mnuPopUp", "mnuZoom", "Zoom", "DM.Zoom"},
    {"mnuZoom", "mnuZoomRealtime", "Zoom Realtime", "DM.ZoomRT"},
    {"mnuZoom", "mnuZoomWindow", "Zoom Window", "DM.MnuZoomWin"},
    {"mnuZoom", "mnuZoomIn", "Zoom In", "DM.ZoomIn"},
    {"mnuZoom", "mnuZoomOut", "Zoom Out", "DM.ZoomOut"},
    {"mnuZoom", "mnuZoomAll", "Zoom All", "DM.ZoomAll"},
    {"mnuPopUp", "mnuRotate", "Rotate", "DM.Rotate"},
    {"mnuPopUp", "mnuSeparator1", "-", nullptr},
    {"mnuPopUp", "mnuBackground", "Toggle Background", "DM.TogBack"},
    {"mnuPopUp", "mnuNextPage", "Next Page", "DM.NextPage"},
    {"mnuPopUp", "mnuPreviousPage", "Previous Page", "DM.PrevPage"},
    {"mnuPopUp", "mnuSeparator2", "-", nullptr},
    {"mnuPopUp", "mnuXrefInfo", "Xref Info...", "DM.XrefInfo"},
    {"mnuPopUp", "mnuLayerInfo", "Layer Info...", "DM.LayerInfo"},
    {"mnuPopUp", "mnuFileInfo", "File Info...", "DM.FileInfo"},
    {"mnuPopUp", "mnuSeparator3", "-", nullptr},
    {"mnuPopUp", "mnuDraw", "Draw", "DM.Draw"},
    {"mnuDraw", "mnuFreeHand", "FreeHand", "DM.Freehand"},
    {"mnuDraw", "mnuRevCloud", "Revision Cloud", "DM.RevCloud"},
    {"mnuDraw", "mnuLine", "Line", "DM.Line"},
    {"mnuDraw", "mnuArrow", "Arrow", "DM.Arrow"},
    {"mnuDraw", "mnuText", "Text", "DM.Text"},
    {"mnuDraw", "mnuRect", "Rectangle", "DM.Rect"},
    {"mnuDraw", "mnuOval", "Oval", "DM.Oval"},
    {"mnuPopUp", "mnuChangeColour", "Colour...", "DM.Colour"},
    {"mnuPopUp", "mnuThickness", "Line Thickness", "DM.LnThk"},
    {"mnuThickness", "mnuThick(1)", "1", "DM.LnThk1"},
    {"mnuThickness", "mnuThick(2)", "2", "DM.LnThk2"},
    {"mnuThickness", "mnuThick(3)", "3", "DM.LnThk3"},
    {"mnuThickness", "mnuThick(4)", "4", "DM.LnThk4"},
    {"mnuThickness", "mnuThick(5)", "5", "DM.LnThk5"},
    {"mnuThickness", "mnuThick(6)", "6", "DM.LnThk6"},
    {"mnuThickness", "mnuThick(7)", "7", "DM.LnThk7"},
    {"mnuPopUp", "mnuShowRedlineUsers", "Show/Hide Redlines", "DM.ShowHideRed"},
    {"mnuPopUp", "mnuSelect", "Select Redlines", "DM.SelRed"},
    {"mnuPopUp", "mnuRefresh", "Refresh Redlines", "DM.RefreshRed"},
    {"mnuPopUp", "mnuSave", "Save Redlines", "DM.SaveRed"},
    {"mnuPopUp", "mnuPrint", "Print", "DM.Print"},
    {"mnuPopUp", "mnuPrintVisible", "Print Visible", "DM.PrintVisible"},
    {"mnuPopUp", "mnuPrintWithRedLines", "Print With RedLines", "DM.PrintWithRedLines"},
};

QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A text box in the system menu colour without a border, centred and locked.
void plainBack(QLineEdit* box) {
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setCursor(Qt::ArrowCursor);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, colorFromBgr(0x80000004u));
    pal.setColor(QPalette::Disabled, QPalette::Base, colorFromBgr(0x80000004u));
    box->setPalette(pal);
}

void setBoxBackColor(QLineEdit* box, uint32_t bgr) {
    QPalette pal = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colorFromBgr(bgr));
    box->setPalette(pal);
}

} // namespace

ViewerCtrl::ViewerCtrl(std::shared_ptr<Engine> engine, QWidget* parent)
    : QWidget(parent), m_engine(std::move(engine)) {
    setObjectName(QStringLiteral("ViewerCtrl"));
    setMouseTracking(true);
    // The host's events object hears each event before the signal's other receivers.
    connect(this, &ViewerCtrl::SendRedlinesToServer, this, [this](const QString& x) {
        if (m_events)
            m_events->SendRedlinesToServer(x);
    });
    connect(this, &ViewerCtrl::DeleteRedlines, this, [this](const QString& x) {
        if (m_events)
            m_events->DeleteRedlines(x);
    });
    connect(this, &ViewerCtrl::RaiseError, this, [this](const QString& x) {
        if (m_events)
            m_events->RaiseError(x);
    });
    connect(this, &ViewerCtrl::ResizeWindow, this, [this](float x, float y) {
        if (m_events)
            m_events->ResizeWindow(x, y);
    });

    // The design: every child exists before the initialisation places and fills them.
    Views& v = m_views;
    v.MainToolbar = new Toolbar(this);
    v.MainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    v.SubToolbar = new Toolbar(this);
    v.SubToolbar->setObjectName(QStringLiteral("SubToolbar"));
    v.SubToolbar->hide();
    v.txtCurPage = textBox(this, "txtCurPage");
    // Digits and a sign only; its length follows the page count (fitPageBox).
    v.txtCurPage->setMaxLength(3);
    v.txtCurPage->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-9]*")), v.txtCurPage));
    v.txtTotPagesBack = textBox(this, "txtTotPagesBack");
    plainBack(v.txtTotPagesBack);
    v.txtTotPagesBack->setEnabled(false);
    v.txtTotPages = textBox(this, "txtTotPages");
    plainBack(v.txtTotPages);
    v.txtColour = textBox(this, "txtColour");
    v.txtColour->setEnabled(false);
    v.txtColour->setCursor(Qt::ArrowCursor);
    v.cmdColour = new QPushButton(this);
    v.cmdColour->setObjectName(QStringLiteral("cmdColour"));
    v.cmdColour->setIcon(QIcon(colourButtonPicture()));
    v.imgLineWidth = new LinePicture(this);
    v.imgLineWidth->setObjectName(QStringLiteral("imgLineWidth"));
    m_SelLineWidth = std::make_unique<LineElement>();
    m_SelLineWidth->BorderWidth = 3;
    v.imgLineWidth->addLine(m_SelLineWidth.get());
    v.cmdLineWidth = new QPushButton(v.imgLineWidth);
    v.cmdLineWidth->setObjectName(QStringLiteral("cmdLineWidth"));
    v.cmdLineWidth->setIcon(QIcon(lineWidthButtonPicture()));
    v.imgLineWidthDrop = new LinePicture(this);
    v.imgLineWidthDrop->setObjectName(QStringLiteral("imgLineWidthDrop"));
    v.imgLineWidthDrop->setBackgroundRole(QPalette::Base);
    v.imgLineWidthDrop->hide();
    v.Viewer = new PagePicture(this);
    v.HScroll = new QScrollBar(Qt::Horizontal, this);
    v.HScroll->setObjectName(QStringLiteral("HScroll"));
    v.VScroll = new QScrollBar(Qt::Vertical, this);
    v.VScroll->setObjectName(QStringLiteral("VScroll"));
    for (QScrollBar* bar : {v.HScroll, v.VScroll}) {
        bar->setRange(0, 32767);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    v.CornerImage = new CornerGrip(this);
    v.Picture1 = new QWidget(this);
    v.Picture1->setObjectName(QStringLiteral("Picture1"));
    v.Picture1->hide();
    buildImages();
    buildMenus();

    // The layer is part of the window: created with it, inside the page picture.
    auto* layer = new ScrivelCtrl(v.Viewer);
    v.RedLine = layer;
    connect(layer, &IRedlineLayer::RaiseError, this, &ViewerCtrl::RaiseError);
    connect(v.Viewer, &PagePicture::Paint, this, &ViewerCtrl::Viewer_Paint);
    connect(layer, &IRedlineLayer::MouseDown, this, &ViewerCtrl::RedLine_MouseDown);
    connect(layer, &IRedlineLayer::MouseMove, this, &ViewerCtrl::RedLine_MouseMove);
    connect(layer, &IRedlineLayer::MouseUp, this, &ViewerCtrl::RedLine_MouseUp);
    connect(layer, &IRedlineLayer::Click, this, &ViewerCtrl::RedLine_Click);
    connect(layer, &IRedlineLayer::DblClick, this, &ViewerCtrl::RedLine_DblClick);
    // A bar's value runs its handler inside the setter, whoever set it; a click on a bar gives
    // it the focus first.
    connect(v.HScroll, &QScrollBar::valueChanged, this, &ViewerCtrl::HScroll_Change);
    connect(v.VScroll, &QScrollBar::valueChanged, this, &ViewerCtrl::VScroll_Change);
    for (QWidget* w : {static_cast<QWidget*>(v.HScroll), static_cast<QWidget*>(v.VScroll),
                       static_cast<QWidget*>(v.txtCurPage), static_cast<QWidget*>(v.txtTotPages)})
        w->installEventFilter(this);
    v.HScroll->setFocusPolicy(Qt::StrongFocus);
    v.VScroll->setFocusPolicy(Qt::StrongFocus);
    connectCommands();
    connect(v.CornerImage, &CornerGrip::MouseMove, this,
            [this](int button, int, float x, float y) { CornerImage_MouseMove(button, x, y); });

    // Design positions and sizes, in twips.
    twips::move(v.MainToolbar, 0, 45, v.MainToolbar->widthTwips(), 330);
    twips::move(v.SubToolbar, 840, 360, 375, 330);
    twips::move(v.txtCurPage, 1560, 120, 375, 330);
    twips::move(v.txtTotPages, 1920, 120, 615, 285);
    twips::move(v.txtTotPagesBack, 2280, 120, 660, 330);
    twips::move(v.txtColour, 7605, 45, 480, 330);
    twips::move(v.cmdColour, 7845, 75, 210, 270);
    twips::move(v.imgLineWidth, 8115, 45, 975, 330);
    twips::move(v.cmdLineWidth, 690, 0, 210, 270);
    twips::move(v.imgLineWidthDrop, 8115, 360, 780, 345);
    twips::move(v.Viewer, 360, 1560, 1935, 1935);
    twips::move(v.CornerImage, 6720, 4920, 375, 375);
    twips::move(v.HScroll, 360, 3495, 1935, 255);
    twips::move(v.VScroll, 2295, 1560, 255, 1935);
    twips::move(this, twips::left(this), twips::top(this), kDesignWidth, kDesignHeight);

    UserControl_Initialize();
    UserControl_Resize();
    installMarkupFeatures();
}

void ViewerCtrl::buildImages() {
    fillToolImages(m_ToolImages);
    m_CornerImageList.add(QStringLiteral("corner"), cornerPicture(25));
}

void ViewerCtrl::buildMenus() {
    for (const MenuSpec& m : kMenus) {
        const QString parent = QString::fromLatin1(m.parent);
        const QString name = QString::fromLatin1(m.name);
        if (qstrcmp(m.caption, "-") == 0)
            m_menus.addSeparator(parent, name);
        else
            m_menus.add(parent, name, QString::fromLatin1(m.caption));
    }
}

void ViewerCtrl::addToolbarButtons() {
    Toolbar& bar = *m_views.MainToolbar;
    for (const ButtonSpec& b : kMainButtons)
        bar.addButton(QString::fromLatin1(b.key), b.style, QString::fromLatin1(b.image));
}

void ViewerCtrl::UserControl_Initialize() {
    trap([&] {
        Views& v = m_views;
        m_colMarkUps = new col_Markups(this);
        connect(m_colMarkUps, &col_Markups::RaiseError, this, &ViewerCtrl::RaiseError);
        m_clsViewer = std::make_unique<cls_Viewer>(m_engine);
        m_LanguageObject = std::make_shared<cls_Language>();

        v.MainToolbar->setImageList(&m_ToolImages);
        v.SubToolbar->setImageList(&m_ToolImages);
        addToolbarButtons();

        // Page boxes over the page buttons.
        const ToolButton& current = v.MainToolbar->button(QStringLiteral("CurrentPage"));
        twips::setLeft(v.txtCurPage, twips::left(v.MainToolbar) + current.left());
        twips::setTop(v.txtCurPage, twips::top(v.MainToolbar) + current.top() + 50);
        twips::setLeft(v.txtTotPages, twips::left(v.txtCurPage) + twips::width(v.txtCurPage));
        twips::setTop(v.txtTotPages, twips::top(v.txtCurPage) + 50);
        twips::setLeft(v.txtTotPagesBack, twips::left(v.txtTotPages));
        twips::setTop(v.txtTotPagesBack, twips::top(v.txtCurPage));
        v.txtTotPagesBack->raise();
        v.txtTotPages->raise();
        v.txtCurPage->raise();

        twips::setLeft(v.Viewer, 0);
        twips::setTop(v.Viewer, twips::top(v.MainToolbar) + v.MainToolbar->heightTwips() + 50);
        v.Viewer->setBackColor(RGB(255, 255, 255));

        // The layer covers the page picture, in its pixels.
        v.RedLine->setGeometry(0, 0, v.Viewer->ScaleWidth(), v.Viewer->ScaleHeight());
        v.RedLine->raise();
        v.RedLine->setLineStyle(1);
        v.RedLine->setLineWidth(3);
        v.RedLine->setLineColour(RGB(255, 0, 0));
        v.RedLine->show();

        setBoxBackColor(v.txtColour, RGB(255, 0, 0));
        buildLineWidthList();
        m_menus.item(QStringLiteral("mnuThick(%1)").arg(m_SelLineWidth->BorderWidth))
            .setChecked(true);
        twips::setHeight(v.imgLineWidthDrop, 7 * twips::height(v.lblLineWidth[0]));
        m_tools.setNeedToSave(false);

        v.MainToolbar->setExtraWidthTwips(280);
        for (QWidget* w :
             {static_cast<QWidget*>(v.txtColour), static_cast<QWidget*>(v.cmdColour),
              static_cast<QWidget*>(v.imgLineWidth), static_cast<QWidget*>(v.imgLineWidthDrop)})
            twips::setLeft(w, twips::left(w) + 280);
        v.cmdColour->raise();
    });
}

void ViewerCtrl::buildLineWidthList() {
    Views& v = m_views;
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

const LineElement& ViewerCtrl::SelLineWidth() const {
    return *m_SelLineWidth;
}

const LineElement& ViewerCtrl::LineWidthRow(int index) const {
    return *m_LineWidth.at(index - 1);
}

void ViewerCtrl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        UserControl_Show();
}

void ViewerCtrl::UserControl_Show() {
    trap([&] {
        cls_Language& lang = *m_LanguageObject;
        for (const MenuSpec& m : kMenus)
            if (m.key)
                m_menus.item(QString::fromLatin1(m.name))
                    .setCaption(lang.GetString(QString::fromLatin1(m.key)));
        Toolbar& bar = *m_views.MainToolbar;
        for (const char* key : kTipOrder)
            for (const ButtonSpec& b : kMainButtons)
                if (qstrcmp(b.key, key) == 0)
                    bar.button(QString::fromLatin1(key))
                        .setToolTipText(lang.GetString(QString::fromLatin1(b.tip)));
        const QString colourTip = lang.GetString(QStringLiteral("DM.ChgRedColour"));
        m_views.txtColour->setToolTip(colourTip);
        m_views.cmdColour->setToolTip(colourTip);
        const QString widthTip = lang.GetString(QStringLiteral("DM.ChgRedWidth"));
        m_views.imgLineWidth->setToolTip(widthTip);
        m_views.cmdLineWidth->setToolTip(widthTip);
        if (!m_CanRedline)
            DisableRedlining();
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
        if (twips::top(v.Viewer) + twips::height(v.HScroll) < height)
            twips::setHeight(v.Viewer, height - (twips::top(v.Viewer) + twips::height(v.HScroll)));
        if (twips::left(v.Viewer) + twips::width(v.VScroll) < width)
            twips::setWidth(v.Viewer, width - (twips::left(v.Viewer) + twips::width(v.VScroll)));
        twips::move(v.HScroll, twips::left(v.Viewer),
                    twips::top(v.Viewer) + twips::height(v.Viewer), twips::width(v.Viewer),
                    twips::height(v.HScroll));
        twips::move(v.VScroll, twips::left(v.Viewer) + twips::width(v.Viewer), twips::top(v.Viewer),
                    twips::width(v.VScroll), twips::height(v.Viewer));
        v.CornerImage->setPixmap(m_CornerImageList.image(QStringLiteral("corner")));
        twips::move(v.CornerImage, width - twips::width(v.CornerImage),
                    height - twips::height(v.CornerImage), twips::width(v.CornerImage),
                    twips::height(v.CornerImage));
        v.CornerImage->raise();
        // The layer always covers the page picture, so the whole page takes the mouse.
        v.RedLine->setGeometry(0, 0, v.Viewer->ScaleWidth(), v.Viewer->ScaleHeight());
        ResetTool();
        v.Viewer->Refresh();
    });
}

void ViewerCtrl::ResetTool() {
    m_tools.setTool(ToolState::None);
    for (ToolButton* b : m_views.MainToolbar->buttons())
        b->setValue(false);
    setMousePointer(m_views.Viewer, MousePointer::Default);
}

void ViewerCtrl::CornerImage_MouseMove(int button, float x, float y) {
    trap([&] {
        setMousePointer(m_views.CornerImage, MousePointer::SizeNWSE);
        if (button == 1)
            emit ResizeWindow(x, y);
    });
}

void ViewerCtrl::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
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
