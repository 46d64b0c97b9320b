// The thumbnail view's gestures and dump: real pointer and key events on the pane at a cell,
// its caption or beside the cells, and the cells as the view holds them.
#include "dossarogestures.h"
#include "gestureinput.h"

#include "docmgmt/control/dossaroctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QThread>

namespace {

DossaroCtrl* control(QWidget* w) {
    return qobject_cast<DossaroCtrl*>(w);
}

// The thumbnail view's pane (ThumbBack) and scroll bar (VScroll) lie on the control under their
// names.
template <class Widget> Widget* viewWidget(DossaroCtrl* ctrl, const char* name) {
    // FindDirectChildrenOnly limits the search to the control's own children, so a nested widget
    // with the same name is never picked.
    return ctrl->findChild<Widget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Each coordinate is divided by kTwipsPerPixel with integer division, which truncates toward zero.
// A point just short of the next pixel therefore lands on the previous one.
QPoint pixels(QPoint twips) {
    return QPoint(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel);
}

// Cells are numbered from 1, so a cellIndex of 0 means the key has no cell. In that case error is
// set, and every caller treats 0 as failure.
int cellOf(const ThumbnailPart& part, const QJsonObject& line, QString& error) {
    const QString key = line.value("key").toString();
    const int index = part.cellIndex(key);
    if (index == 0)
        error = QStringLiteral("no cell ") + key;
    return index;
}

// Only three codes get special Qt keys. Codes 65 to 90 map in order from Qt::Key_A, so 67 gives
// Key_A + 2, which is Key_C. Any other code is cast straight to Qt::Key.
Qt::Key qtKey(int code) {
    switch (code) {
    case 113:
        return Qt::Key_F2;
    case 46:
        return Qt::Key_Delete;
    case 13:
        return Qt::Key_Return;
    default:
        return code >= 65 && code <= 90 ? Qt::Key(Qt::Key_A + (code - 65)) : Qt::Key(code);
    }
}

// The press and the release are both delivered synchronously. The same shift mask, turned into
// modifiers by modifiersOf, goes with each.
void sendKey(QWidget* target, int code, int shift) {
    QKeyEvent press(QEvent::KeyPress, qtKey(code), modifiersOf(shift));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey(code), modifiersOf(shift));
    QApplication::sendEvent(target, &release);
}

// Names the picture a cell shows when it has no picture file. A kind not listed here yields an
// empty name.
const char* pictureKind(ThumbnailGrid::Picture p) {
    switch (p) {
    case ThumbnailGrid::Picture::FolderIcon:
        return "largefolder";
    case ThumbnailGrid::Picture::VersionIcon:
        return "largefileversion";
    case ThumbnailGrid::Picture::FileIcon:
        return "file";
    default:
        return "";
    }
}

} // namespace

// Returns nullopt for lines this handler does not take (a widget that is not a DossaroCtrl, or an
// unknown gesture), so the caller can try others. Otherwise it returns true, or false with error
// set.
std::optional<bool> thumbnailGesture(QWidget* w, const QJsonObject& line, QString& error) {
    DossaroCtrl* ctrl = control(w);
    const QString kind = line.value("gesture").toString();
    static const QStringList kinds = {"cell", "caption", "pane", "scroll", "key", "settle"};
    if (!ctrl || !kinds.contains(kind))
        return std::nullopt;
    if (kind == QLatin1String("settle")) {
        // Runs the event loop until no thumbnail is being fetched and every cell's picture is
        // loaded, or fails after the timeout (seconds, default 60).
        const double timeout = line.value("timeout").toDouble(60);
        QElapsedTimer timer;
        timer.start();
        const ThumbnailPart& part = ctrl->thumbnails();
        // Polls settled(): each pass runs pending events for up to 50 ms, then sleeps 10 ms. The
        // timeout is therefore checked about every 60 ms.
        while (!part.settled()) {
            if (timer.elapsed() > timeout * 1000) {
                error = QStringLiteral("the thumbnails did not settle");
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        // One last pass delivers anything posted during the final check before the line reports
        // success.
        QCoreApplication::processEvents();
        return true;
    }
    static const QStringList keyTargets = {"list", "cell", "pane"};
    // Key lines for any other target return nullopt so that another handler can take them.
    if (kind == QLatin1String("key") && !keyTargets.contains(line.value("target").toString()))
        return std::nullopt; // the tree's keys are the host's own
    ThumbnailPart& part = ctrl->thumbnails();
    QWidget* pane = viewWidget<QWidget>(ctrl, "ThumbBack");
    const Qt::MouseButton button =
        line.value("button").toInt(1) == 2 ? Qt::RightButton : Qt::LeftButton;
    const Qt::KeyboardModifiers mods = modifiersOf(line.value("shift").toInt());
    if (kind == QLatin1String("key")) {
        const QString target = line.value("target").toString();
        const int code = line.value("code").toInt();
        const int shift = line.value("shift").toInt();
        if (target == QLatin1String("list")) {
            sendKey(ctrl->views().FileList->shownView(), code, shift);
        } else if (target == QLatin1String("cell")) {
            const int index = cellOf(part, line, error);
            if (index == 0)
                return false;
            // The cell is made the focus cell first, so the key sent to the pane acts on that
            // cell.
            part.setFocusCell(index);
            sendKey(pane, code, shift);
        } else {
            // Focus cell 0 names no cell, so the key reaches the pane without a cell in focus.
            part.setFocusCell(0);
            sendKey(pane, code, shift);
        }
        return true;
    }
    // Keys above are sent even when the view is hidden. Every pointer gesture below needs the view
    // showing.
    if (!part.active()) {
        error = QStringLiteral("the thumbnail view is not showing");
        return false;
    }
    if (kind == QLatin1String("scroll")) {
        // Setting the bar's value goes through the scroll bar's own signals, as a user scroll
        // would.
        viewWidget<QScrollBar>(ctrl, "VScroll")->setValue(line.value("value").toInt());
        return true;
    }
    if (kind == QLatin1String("pane")) {
        // The pane's top left corner lies outside every cell.
        clickAt(pane, QPointF(1, 1), button, mods, false);
        return true;
    }
    const int index = cellOf(part, line, error);
    if (index == 0)
        return false;
    if (kind == QLatin1String("cell")) {
        // Clicks at the centre of the cell's picture rectangle, converted from twips into pane
        // pixels.
        const QPoint at = pixels(part.pictureRect(index).center());
        const QString action = line.value("action").toString("click");
        // "press" sends only a button press with no release. Any other action clicks, as a double
        // click when it is "dblclick".
        if (action == QLatin1String("press"))
            sendMouse(pane, QEvent::MouseButtonPress, at, button, button, mods);
        else
            clickAt(pane, at, button, mods, action == QLatin1String("dblclick"));
        return true;
    }
    // "caption": press it, type the text and move the focus away (null: only the press).
    const QPoint at = pixels(part.captionRect(index).center());
    clickAt(pane, at, button, mods, false);
    if (line.value("text").isNull())
        return true;
    auto* edit = pane->findChild<QLineEdit*>(QStringLiteral("txtThumbName"));
    // Text is typed only into a visible, writable edit: selectAll plus insert replaces the whole
    // caption.
    if (edit->isVisible() && !edit->isReadOnly()) {
        edit->selectAll();
        edit->insert(line.value("text").toString());
    }
    // The focus moves to the pane even when nothing was typed. If the cell is still being edited
    // after that move, captionLostFocus is called for it directly.
    pane->setFocus(Qt::OtherFocusReason);
    if (part.editingIndex() == index)
        part.captionLostFocus(index);
    return true;
}

std::optional<QJsonObject> thumbnailsDump(QWidget* w, const QString& what) {
    DossaroCtrl* ctrl = control(w);
    if (!ctrl || what != QLatin1String("thumbnails"))
        return std::nullopt;
    const ThumbnailPart& part = ctrl->thumbnails();
    QJsonArray cells;
    // Cells are numbered from 1 to cellCount, the same numbers cellIndex returns.
    for (int i = 1; i <= part.cellCount(); ++i) {
        const ThumbnailGrid::Cell c = part.cell(i);
        const QRect r = part.pictureRect(i);
        const QString path = part.picturePath(i);
        cells.append(QJsonObject{
            {"index", i},
            {"key", c.key},
            {"caption", part.captionText(i)},
            {"fullName", c.fullName},
            {"toolTip", c.fullName},
            {"frame", c.selected},
            {"frameTag", c.frameTag},
            {"picture", path.isEmpty() ? QString::fromLatin1(pictureKind(c.picture)) : path},
            {"pictureLoaded", !path.isEmpty() && part.pictureRead(path)},
            {"cut", c.cut},
            {"mark", c.mark},
            {"rect", QJsonArray{r.left(), r.top(), r.width(), r.height()}},
        });
    }
    // "visible" uses isHidden, so it reflects the bar's own hidden flag, not whether its parents
    // are showing.
    const auto* bar = viewWidget<QScrollBar>(ctrl, "VScroll");
    return QJsonObject{
        {"dump", "thumbnails"},
        {"view", int(ctrl->currentView())},
        {"cells", cells},
        {"scroll", QJsonObject{{"visible", !bar->isHidden()},
                               {"value", part.scrollValue()},
                               {"max", part.scrollMax()},
                               {"largeChange", part.largeChange()}}},
        {"currentCellIndex", part.currentIndex()},
        {"selectionAnchor", part.selectionAnchor()},
        {"updaterIdle", part.picturesIdle()},
    };
}
