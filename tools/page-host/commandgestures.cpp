// The control's border drag as the user's mouse makes it, and the state of every command.
//
// {"gesture": "splitter", "x": TWIPS}: a left press in the gap between the tree and the list,
// a move to x (control coordinates) and the release there, as mouse events on the control.
// {"dump": "commands"} answers {"dump": "commands", "menus": [{name, enabled, checked, visible,
// caption}], "toolbars": {NAME: {visible, buttons: [{key, enabled, value, visible, toolTip}]}}
// for FileTool, ViewTool and VCTool, "linkButtons": [{name, enabled, visible, caption, left,
// top, width}]} (geometry in twips).
#include "dossarogestures.h"
#include "gestureinput.h"

#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QPointF pixelsOf(double xTwips, double yTwips) {
    return {xTwips / kTwipsPerPixel, yTwips / kTwipsPerPixel};
}

// A press in the gap between the tree and the list, a move to x (twips, control coordinates)
// and the release, all on the control's own surface.
bool dragBorder(DossaroCtrl* control, const QJsonObject& line, QString& error) {
    if (!line.value("x").isDouble()) {
        error = QStringLiteral("splitter takes a number x in twips");
        return false;
    }
    const ControlViews& v = control->views();
    if (v.FileTree->isHidden()) {
        error = QStringLiteral("no border to drag: the tree is not shown");
        return false;
    }
    const double gapX =
        (twips::left(v.FileTree) + twips::width(v.FileTree) + twips::left(v.FileList)) / 2.0;
    const double y = twips::top(v.FileTree) + twips::height(v.FileTree) / 2.0;
    const double x = line.value("x").toDouble();
    sendMouse(control, QEvent::MouseButtonPress, pixelsOf(gapX, y), Qt::LeftButton, Qt::LeftButton);
    sendMouse(control, QEvent::MouseMove, pixelsOf(x, y), Qt::NoButton, Qt::LeftButton);
    sendMouse(control, QEvent::MouseButtonRelease, pixelsOf(x, y), Qt::LeftButton, Qt::NoButton);
    return true;
}

QJsonArray toolbarState(const Toolbar* bar) {
    QJsonArray buttons;
    for (const ToolButton* b : bar->buttons())
        buttons.append(QJsonObject{{"key", b->key()},
                                   {"enabled", b->enabled()},
                                   {"value", b->value()},
                                   {"visible", b->visible()},
                                   {"toolTip", b->toolTipText()}});
    return buttons;
}

QJsonObject linkButtonState(const QPushButton* button) {
    return {{"name", button->objectName()},   {"enabled", button->isEnabled()},
            {"visible", !button->isHidden()}, {"caption", button->text()},
            {"left", twips::left(button)},    {"top", twips::top(button)},
            {"width", twips::width(button)}};
}

} // namespace

std::optional<bool> commandGesture(QWidget* control, const QJsonObject& line, QString& error) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || line.value("gesture").toString() != QLatin1String("splitter"))
        return std::nullopt;
    return dragBorder(ctrl, line, error);
}

std::optional<QJsonObject> commandsDump(QWidget* control, const QString& what) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || what != QLatin1String("commands"))
        return std::nullopt;
    ControlViews& v = ctrl->views();
    QJsonArray menus;
    for (const MenuItem* item : v.menus.all())
        menus.append(QJsonObject{{"name", item->name()},
                                 {"enabled", item->enabled()},
                                 {"checked", item->checked()},
                                 {"visible", item->visible()},
                                 {"caption", item->caption()}});
    QJsonObject toolbars;
    for (const Toolbar* bar : {v.FileTool, v.ViewTool, v.VCTool})
        toolbars.insert(bar->objectName(),
                        QJsonObject{{"visible", !bar->isHidden()}, {"buttons", toolbarState(bar)}});
    return QJsonObject{{"dump", what},
                       {"menus", menus},
                       {"toolbars", toolbars},
                       {"linkButtons", QJsonArray{linkButtonState(v.cmdAddLink),
                                                  linkButtonState(v.cmdRemoveLink)}}};
}
