// The viewer window's layout tables: the children with their names and design places, the main
// toolbar's keys and the pop-up menu, with their captions and tool tips.
#include "viewer/control/viewerlayout.h"

#include "kit/cls_language.h"
#include "layer/scrivelctrl.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerimages.h"
#include "viewer/control/viewerviews.h"
#include "viewer/control/viewerwidgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

using Style = ToolButton::Style;

// One main-toolbar entry. key is its toolbar key, empty for separators and the two placeholders.
// image is the ToolImages key of its picture. tip is null where no tool tip is set, as on
// CurrentPage and the separators.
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

// One pop-up menu entry. parent is the name of the item it hangs under, empty for the top pop-up.
// caption is the design text, and "-" marks a separator.
struct MenuSpec {
    const char* parent;
    const char* name;
    const char* caption;
    const char* key; // nullptr for separators and the pop-up itself
};

// Each parent comes before its children, so buildViewerMenus always adds an item under one already
// made. Names are distinct because captionViewerCommands looks items up by name.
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

// A new line edit as a child of parent, with its object name set from the Latin-1 name.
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
    // The disabled group gets the same colour because txtTotPagesBack is disabled after this call;
    // without it, that box would show the style's disabled base instead of the menu colour.
    pal.setColor(QPalette::Disabled, QPalette::Base, colorFromBgr(0x80000004u));
    box->setPalette(pal);
}

} // namespace

void buildViewerWidgets(QWidget& control, ViewerViews& views) {
    ViewerViews& v = views;
    v.MainToolbar = new Toolbar(&control);
    v.MainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    v.SubToolbar = new Toolbar(&control);
    v.SubToolbar->setObjectName(QStringLiteral("SubToolbar"));
    // Starts hidden; RotateView also keeps it hidden while the page is turned.
    v.SubToolbar->hide();
    v.txtCurPage = textBox(&control, "txtCurPage");
    // Digits and a sign only; its length follows the page count (fitPageBox).
    v.txtCurPage->setMaxLength(3);
    // The pattern admits an empty box and a lone sign, so the text may still not be a number;
    // txtCurPage_KeyPress checks IsNumeric before jumping.
    v.txtCurPage->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-9]*")), v.txtCurPage));
    v.txtTotPagesBack = textBox(&control, "txtTotPagesBack");
    plainBack(v.txtTotPagesBack);
    // Disabled, it takes no input. sizePageBoxes lays it at the left edge of txtTotPages, 45 twips
    // wider, so it sits behind the total.
    v.txtTotPagesBack->setEnabled(false);
    v.txtTotPages = textBox(&control, "txtTotPages");
    plainBack(v.txtTotPages);
    v.txtColour = textBox(&control, "txtColour");
    // Disabled so it cannot be typed into; the arrow cursor keeps the text cursor from appearing
    // over it.
    v.txtColour->setEnabled(false);
    v.txtColour->setCursor(Qt::ArrowCursor);
    v.cmdColour = new QPushButton(&control);
    v.cmdColour->setObjectName(QStringLiteral("cmdColour"));
    v.cmdColour->setIcon(QIcon(colourButtonPicture()));
    v.imgLineWidth = new LinePicture(&control);
    v.imgLineWidth->setObjectName(QStringLiteral("imgLineWidth"));
    // A child of imgLineWidth, not of the control. Its place in placeViewerWidgets is therefore
    // inside the line picture, and it moves with that picture when sizePageBoxes shifts
    // imgLineWidth.
    v.cmdLineWidth = new QPushButton(v.imgLineWidth);
    v.cmdLineWidth->setObjectName(QStringLiteral("cmdLineWidth"));
    v.cmdLineWidth->setIcon(QIcon(lineWidthButtonPicture()));
    v.imgLineWidthDrop = new LinePicture(&control);
    v.imgLineWidthDrop->setObjectName(QStringLiteral("imgLineWidthDrop"));
    // The drop-down below imgLineWidth paints with the Base role and stays hidden until opened.
    v.imgLineWidthDrop->setBackgroundRole(QPalette::Base);
    v.imgLineWidthDrop->hide();
    v.Viewer = new PagePicture(&control);
    v.HScroll = new QScrollBar(Qt::Horizontal, &control);
    v.HScroll->setObjectName(QStringLiteral("HScroll"));
    v.VScroll = new QScrollBar(Qt::Vertical, &control);
    v.VScroll->setObjectName(QStringLiteral("VScroll"));
    // Both bars start at 0 to 32767, the same bound as kBarLimit in the navigation code;
    // UpdateScrollBars later replaces this with a range symmetric about zero.
    for (QScrollBar* bar : {v.HScroll, v.VScroll}) {
        bar->setRange(0, 32767);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    v.CornerImage = new CornerGrip(&control);
    v.Picture1 = new QWidget(&control);
    v.Picture1->setObjectName(QStringLiteral("Picture1"));
    v.Picture1->hide();
    // The layer is part of the window: created with it, inside the page picture.
    v.RedLine = new ScrivelCtrl(v.Viewer);
}

void placeViewerWidgets(const ViewerViews& v) {
    // The toolbar keeps its current width; only its place and height are set here.
    twips::move(v.MainToolbar, 0, 45, v.MainToolbar->widthTwips(), 330);
    twips::move(v.SubToolbar, 840, 360, 375, 330);
    // These are design places only. sizePageBoxes re-derives them: txtCurPage ends at 1560 + 375 =
    // 1935 twips, and txtTotPages is then moved to that edge rather than 1920.
    twips::move(v.txtCurPage, 1560, 120, 375, 330);
    twips::move(v.txtTotPages, 1920, 120, 615, 285);
    twips::move(v.txtTotPagesBack, 2280, 120, 660, 330);
    twips::move(v.txtColour, 7605, 45, 480, 330);
    twips::move(v.cmdColour, 7845, 75, 210, 270);
    twips::move(v.imgLineWidth, 8115, 45, 975, 330);
    // Relative to imgLineWidth, its parent: 690 twips in from that picture's left edge, within its
    // 975-twip width.
    twips::move(v.cmdLineWidth, 690, 0, 210, 270);
    twips::move(v.imgLineWidthDrop, 8115, 360, 780, 345);
    // The page picture is 1935 twips square at (360, 1560). HScroll sits right under it at 1560 +
    // 1935 = 3495, and VScroll right beside it at 360 + 1935 = 2295.
    twips::move(v.Viewer, 360, 1560, 1935, 1935);
    twips::move(v.CornerImage, 6720, 4920, 375, 375);
    twips::move(v.HScroll, 360, 3495, 1935, 255);
    twips::move(v.VScroll, 2295, 1560, 255, 1935);
}

// Adds every entry in table order, separators and the two empty-key placeholders too; the
// placeholders keep the gap the page boxes cover between CurrentPage and NextPage.
void addViewerToolbarButtons(Toolbar& bar) {
    for (const ButtonSpec& b : kMainButtons)
        bar.addButton(QString::fromLatin1(b.key), b.style, QString::fromLatin1(b.image));
}

// A caption of "-" makes a separator. Every other entry, the top pop-up with its empty parent
// included, becomes an item with its design caption, which captionViewerCommands replaces wherever
// a language key is given.
void buildViewerMenus(MenuSet& menus) {
    for (const MenuSpec& m : kMenus) {
        const QString parent = QString::fromLatin1(m.parent);
        const QString name = QString::fromLatin1(m.name);
        if (qstrcmp(m.caption, "-") == 0)
            menus.addSeparator(parent, name);
        else
            menus.add(parent, name, QString::fromLatin1(m.caption));
    }
}

void captionViewerCommands(MenuSet& menus, Toolbar& bar, cls_Language& lang) {
    // Entries with no language key, the separators and mnuPopUp, keep their design caption.
    for (const MenuSpec& m : kMenus)
        if (m.key)
            menus.item(QString::fromLatin1(m.name))
                .setCaption(lang.GetString(QString::fromLatin1(m.key)));
    // Tips are set in kTipOrder's order, NextPage before PrevPage, each key's tip key being found
    // in kMainButtons. A listed key with no matching button is skipped; every key listed here has
    // a non-null tip.
    for (const char* key : kTipOrder)
        for (const ButtonSpec& b : kMainButtons)
            if (qstrcmp(b.key, key) == 0)
                bar.button(QString::fromLatin1(key))
                    .setToolTipText(lang.GetString(QString::fromLatin1(b.tip)));
}
