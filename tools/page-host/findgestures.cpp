// The linked-file band's and the find pane's gestures and dump.
//
// {"gesture": "button", "name": "cmdAddLink"|"cmdRemoveLink"|"cmdFind"|"cmdCancelFind"}: a left
// click on the shown button (a disabled one does nothing, as for the user).
// {"gesture": "find", "text": T, "kind": N}: types T into txtFind (its Change runs) and chooses
// entry N of comboSearchFor; either may be left out.
// {"gesture": "key", "target": "find", "code": 13}: Enter in txtFind.
// {"gesture": "findsplitter", "y": TWIPS}: a press on the splitter and its release y twips below
// (negative: above) the splitter's top.
// {"dump": "find"} answers {"dump": "find", "visible", "controls": {NAME: {left, top, width,
// height, visible}}, "text", "kind", "cmdFind", "cmdCancelFind" (enabled), "PendingFindPath"}.
#include "dossarogestures.h"
#include "gestureinput.h"

#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are the names the find dump reports. The dump puts them into a JSON object, which orders
// its keys itself, so this list's order is not kept.
QList<std::pair<const char*, QWidget*>> paneControls(DossaroCtrl& ctrl) {
    FindPane& f = ctrl.findPane();
    return {{"FindSplitter", f.FindSplitter},
            {"lblFind", f.lblFind},
            {"txtFind", f.txtFind},
            {"cmdFind", f.cmdFind},
            {"cmdCancelFind", f.cmdCancelFind},
            {"lblFindHelp", f.lblFindHelp},
            {"lblSearchFor", f.lblSearchFor},
            {"comboSearchFor", f.comboSearchFor},
            {"lvFind", f.lvFind}};
}

// The link buttons belong to the views and the find buttons to the find pane. Any other name gives
// null, which findGesture reports as no button shown.
QPushButton* namedButton(DossaroCtrl& ctrl, const QString& name) {
    if (name == QLatin1String("cmdAddLink"))
        return ctrl.views().cmdAddLink;
    if (name == QLatin1String("cmdRemoveLink"))
        return ctrl.views().cmdRemoveLink;
    if (name == QLatin1String("cmdFind"))
        return ctrl.findPane().cmdFind;
    if (name == QLatin1String("cmdCancelFind"))
        return ctrl.findPane().cmdCancelFind;
    return nullptr;
}

} // namespace

// Answers nullopt for a control that is not a DossaroCtrl and for kinds it does not own, so
// dossaroGesture moves on to the next handler. A "key" line with any target other than "find"
// passes on as well.
std::optional<bool> findGesture(QWidget* control, const QJsonObject& line, QString& error) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl)
        return std::nullopt;
    const QString kind = line.value("gesture").toString();
    FindPane& pane = ctrl->findPane();
    if (kind == QLatin1String("button")) {
        QPushButton* button = namedButton(*ctrl, line.value("name").toString());
        if (!button || !button->isVisible()) {
            error = QStringLiteral("no button shown named ") + line.value("name").toString();
            return false;
        }
        // The click goes through clickAt at the button's centre rather than a direct click call,
        // so the button goes through its mouse event handling as for a pointer press.
        clickAt(button, QPointF(button->rect().center()), Qt::LeftButton, Qt::NoModifier, false);
        return true;
    }
    if (kind == QLatin1String("find")) {
        if (!pane.txtFind->isVisible()) {
            error = QStringLiteral("the find pane is not open");
            return false;
        }
        // Text and kind are each optional. A kind out of range fails the line after any text has
        // already been put into the box.
        if (line.contains("text"))
            pane.txtFind->setText(line.value("text").toString());
        if (line.contains("kind")) {
            // A missing or non-numeric kind reads as -1 and fails as "no search kind -1".
            const int index = line.value("kind").toInt(-1);
            if (index < 0 || index >= pane.comboSearchFor->count()) {
                error = QStringLiteral("no search kind %1").arg(index);
                return false;
            }
            pane.comboSearchFor->setCurrentIndex(index);
        }
        return true;
    }
    if (kind == QLatin1String("key") && line.value("target").toString() == QLatin1String("find")) {
        const int code = line.value("code").toInt();
        // Code 13 becomes Return with "\r" as its text, as Enter. Any other code is taken directly
        // as a Qt::Key value and carries no text. Only the press is sent.
        const Qt::Key key = code == 13 ? Qt::Key_Return : Qt::Key(code);
        QKeyEvent press(QEvent::KeyPress, key, modifiersOf(line.value("shift").toInt()),
                        code == 13 ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(pane.txtFind, &press);
        return true;
    }
    if (kind == QLatin1String("findsplitter")) {
        // A missing or string y fails the isDouble test. y is in twips, so the release lands y /
        // kTwipsPerPixel pixels from the top: a y of 3 × kTwipsPerPixel lands 3 pixels below.
        if (!pane.FindSplitter->isVisible() || !line.value("y").isDouble()) {
            error = QStringLiteral("findsplitter takes a number y in twips on the open pane");
            return false;
        }
        // The press is at the splitter's top edge, halfway across, so the drag distance equals the
        // requested offset.
        const QPointF from(pane.FindSplitter->width() / 2.0, 0);
        const QPointF to(from.x(), line.value("y").toDouble() / kTwipsPerPixel);
        sendMouse(pane.FindSplitter, QEvent::MouseButtonPress, from, Qt::LeftButton,
                  Qt::LeftButton);
        sendMouse(pane.FindSplitter, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        return true;
    }
    return std::nullopt;
}

// Answers only for DossaroCtrl and "find", so other dumps pass on down the chain.
std::optional<QJsonObject> findDump(QWidget* control, const QString& what) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || what != QLatin1String("find"))
        return std::nullopt;
    FindPane& pane = ctrl->findPane();
    QJsonObject controls;
    for (const auto& [name, widget] : paneControls(*ctrl))
        controls.insert(QLatin1String(name), QJsonObject{{"left", twips::left(widget)},
                                                         {"top", twips::top(widget)},
                                                         {"width", twips::width(widget)},
                                                         {"height", twips::height(widget)},
                                                         {"visible", widget->isVisible()}});
    // "visible" follows the find list lvFind rather than the pane's other controls; "kind" is the
    // combo's current index, -1 when nothing is chosen.
    return QJsonObject{{"dump", "find"},
                       {"visible", pane.lvFind->isVisible()},
                       {"controls", controls},
                       {"text", pane.txtFind->text()},
                       {"kind", pane.comboSearchFor->currentIndex()},
                       {"cmdFind", pane.cmdFind->isEnabled()},
                       {"cmdCancelFind", pane.cmdCancelFind->isEnabled()},
                       {"PendingFindPath", pane.PendingFindPath()}};
}
