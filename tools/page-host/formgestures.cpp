/*
 * Drives and reads the forms that the forms registry reports as loaded, for script lines with
 * gesture "form" and for the "forms" and "form" dumps. A form is found by name, taking the last
 * registry entry of that name that has a window. Each form line and form dump first stops that
 * window's timers, so their handlers run only on "tick" lines. Control gestures send synthetic
 * mouse and key events through the gesture-input helpers so widgets react as they would to a user,
 * while disabled and hidden widgets are guarded. List, tree, drop and header gestures first pick
 * their row, node or section, then click it. The dump walks the window's child widgets and
 * describes each named control in twips without descending into composite ones, then adds the
 * form's menu items and keyed trees.
 */
#include "formgestures.h"
#include "gestureinput.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Walks the registry from its end, so when several loaded forms share a name, the one latest in
// the list wins. Forms whose window is null are skipped.
LoadedForm* findForm(const QString& name) {
    const QList<LoadedForm*> forms = formsRegistry().forms();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it)
        if ((*it)->formName() == name && (*it)->formWindow())
            return *it;
    return nullptr;
}

// findChildren searches recursively; the first match in Qt's order is returned, or null when there
// is none.
QWidget* findControl(QWidget* window, const QString& name) {
    for (QWidget* w : window->findChildren<QWidget*>(name))
        return w;
    return nullptr;
}

// Gives the text a key event carries: a control character for Backspace, Tab, Enter and Escape, a
// space for Space, and the character itself for upper-case letters and digits. Other codes, such
// as arrows or function keys, carry no text, so they type nothing.
QString keyText(int code) {
    switch (code) {
    case 8:
        return QStringLiteral("\b");
    case 9:
        return QStringLiteral("\t");
    case 13:
        return QStringLiteral("\r");
    case 27:
        return QStringLiteral("\x1b");
    case 32:
        return QStringLiteral(" ");
    default:
        break;
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return QString(QChar(code));
    return {};
}

// Sends each character as a press and a release with Key_unknown and the character as text, so
// text boxes insert it without needing a key code. No modifiers are set, so "a" and "A" arrive
// exactly as given.
void typeText(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

// Menu items are tried only for "click" and only when no widget has that name, so a control wins
// over a menu item of the same name.
bool controlGesture(QWidget* window, const QJsonObject& line, QString& error) {
    const QString name = line.value("control").toString();
    const QString action = line.value("do").toString();
    QWidget* control = findControl(window, name);
    if (!control && action == QLatin1String("click")) {
        // A menu item of the form (pop-up items included), chosen as the user chooses it.
        if (MenuSet* menus = formMenus(window))
            if (MenuItem* item = menus->find(name)) {
                item->choose();
                return true;
            }
    }
    if (!control) {
        error = QStringLiteral("no control ") + name;
        return false;
    }
    // Visibility is judged against the form window. A control of a hidden form can still be used,
    // but a control under a hidden parent inside the form cannot.
    if (!control->isVisibleTo(window)) {
        error = QStringLiteral("control not visible ") + name;
        return false;
    }
    if (action == QLatin1String("check") || action == QLatin1String("uncheck")) {
        // A check box left ticked or clear, clicked as the user would when it is not so.
        auto* box = qobject_cast<QCheckBox*>(control);
        if (!box) {
            error = QStringLiteral("not a check box: ") + name;
            return false;
        }
        // Clicks only when the state differs, so "check" on a ticked box does nothing. The click
        // lands 6 pixels in, halfway down, on the box itself.
        if (box->isChecked() != (action == QLatin1String("check")))
            clickAt(box, QPointF(6, box->height() / 2.0), Qt::LeftButton, Qt::NoModifier, false);
        return true;
    }
    if (action == QLatin1String("click")) {
        if (!qobject_cast<QAbstractButton*>(control)) {
            error = QStringLiteral("not a button, check box or option button: ") + name;
            return false;
        }
        // Check boxes and option buttons take clicks on their box and caption only: the box.
        const bool boxed =
            qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
        const QPointF at =
            boxed ? QPointF(6, control->height() / 2.0) : QPointF(control->rect().center());
        clickAt(control, at, Qt::LeftButton, Qt::NoModifier, false);
        return true;
    }
    if (action == QLatin1String("select")) {
        // A choice from a drop-down list by the item's text.
        auto* combo = qobject_cast<QComboBox*>(control);
        // Anything other than a combo box also gives index -1, so it fails with the "no item"
        // message.
        const int index =
            combo ? combo->findText(line.value("text").toString(), Qt::MatchExactly) : -1;
        if (index < 0) {
            error = QStringLiteral("no item \"%1\" in %2").arg(line.value("text").toString(), name);
            return false;
        }
        // A disabled combo is left unchanged but the line still succeeds, as a user's choice would
        // simply have no effect. An unknown text fails even on a disabled combo.
        if (combo->isEnabled())
            combo->setCurrentIndex(index);
        return true;
    }
    if (action == QLatin1String("type")) {
        const QString text = line.value("text").toString();
        // An editable combo types into its inner line edit. A non-editable combo has none and
        // falls through to the "not a text box" error.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            control = combo->lineEdit();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // Focus and select-all come before the enabled check, so typed characters replace the
            // whole existing text.
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
        } else if (auto* text2 = qobject_cast<QTextEdit*>(control)) {
            text2->setFocus(Qt::MouseFocusReason);
            text2->selectAll();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            plain->setFocus(Qt::MouseFocusReason);
            plain->selectAll();
        } else {
            error = QStringLiteral("not a text box: ") + name;
            return false;
        }
        if (!control->isEnabled())
            return true; // a user's typing reaches no disabled box
        // Empty text sends Delete so that the selected old text is cleared, since no characters
        // follow to replace it.
        if (text.isEmpty()) {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(control, &del);
        }
        typeText(control, text);
        return true;
    }
    if (action == QLatin1String("key")) {
        const int code = line.value("code").toInt();
        // Codes that qtKeyOfCode does not map fail the line rather than sending an unknown key.
        const auto key = Qt::Key(qtKeyOfCode(code));
        if (key == Qt::Key_unknown) {
            error = QStringLiteral("no key for code ") + QString::number(code);
            return false;
        }
        // The line's shift value becomes modifiers through modifiersOf; the removals below apply
        // only when the key is itself a modifier.
        Qt::KeyboardModifiers modifiers = modifiersOf(line.value("shift").toInt());
        // A modifier key's own event carries the state before it, which Qt reads with the key.
        if (key == Qt::Key_Shift)
            modifiers &= ~Qt::ShiftModifier;
        else if (key == Qt::Key_Control)
            modifiers &= ~Qt::ControlModifier;
        else if (key == Qt::Key_Alt)
            modifiers &= ~Qt::AltModifier;
        // Focus moves only to controls that can take it, but the key events are sent to the
        // control either way.
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, keyText(code));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, keyText(code));
        QApplication::sendEvent(control, &release);
        return true;
    }
    // Reached for any action other than check, uncheck, click, select, type and key, including
    // "close" on a control.
    error = QStringLiteral("unknown form action ") + action;
    return false;
}

// Files dropped from outside: a drag of their file addresses (text/uri-list) that enters the
// list's view and is dropped at its centre.
bool dropOnList(KeyedList* list, const QJsonArray& paths, QString& error) {
    // The mime data is created here and deleted on both paths. That is possible because sendEvent
    // delivers the enter and drop events synchronously before returning.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls << QUrl::fromLocalFile(path.toString());
    data->setUrls(urls);
    // The events go to the viewport of the view the list currently shows, since that is where item
    // views take drags.
    QWidget* target = list->shownView()->viewport();
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        delete data;
        error = QStringLiteral("the list takes no drops");
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    delete data;
    return true;
}

// A click on the header of a list's column, found by its key.
bool clickHeader(KeyedList* list, const QString& key, QString& error) {
    // The column's position in columnKeys is used as the header section. Only lists shown as a
    // tree (report) view have a header.
    auto* view = qobject_cast<QTreeView*>(list->shownView());
    const int section = int(list->columnKeys().indexOf(key));
    if (!view || section < 0) {
        error = QStringLiteral("no column ") + key;
        return false;
    }
    QHeaderView* header = view->header();
    const int x = header->sectionViewportPosition(section);
    const int width = header->sectionSize(section);
    // The section must have a width and its middle must lie inside the header viewport. For
    // example, x = 300 and width = 100 need a viewport at least 350 pixels wide.
    if (width <= 0 || x < 0 || x + width / 2 > header->viewport()->width()) {
        error = QStringLiteral("column header not on screen: ") + key;
        return false;
    }
    clickAt(header->viewport(), QPointF(x + width / 2.0, header->height() / 2.0), Qt::LeftButton,
            Qt::NoModifier, false);
    return true;
}

bool formListGesture(QWidget* window, const QJsonObject& line, QString& error) {
    const QString name = line.value("list").toString();
    const QString action = line.value("do").toString();
    QWidget* control = findControl(window, name);
    // A header named by its column key, and drops, are the upload wizard's list gestures.
    if (action == QLatin1String("drop") ||
        (action == QLatin1String("header") && line.contains("column"))) {
        auto* list = qobject_cast<KeyedList*>(control);
        if (!list) {
            error = QStringLiteral("no list ") + name;
            return false;
        }
        return action == QLatin1String("drop")
                   ? dropOnList(list, line.value("paths").toArray(), error)
                   : clickHeader(list, line.value("column").toString(), error);
    }
    static const QStringList actions = {"click",      "dblclick", "ctrlclick", "shiftclick",
                                        "rightclick", "check",    "uncheck",   "header"};
    if (!actions.contains(action)) {
        error = QStringLiteral("unknown list action ") + action;
        return false;
    }
    auto* keyed = qobject_cast<KeyedList*>(control);
    // Without a column key, "header" clicks the first section that is not hidden. With sections 0
    // and 1 hidden, it clicks the middle of section 2.
    if (action == QLatin1String("header")) {
        auto* report = keyed ? qobject_cast<QTreeView*>(keyed->shownView()) : nullptr;
        QHeaderView* header = report ? report->header() : nullptr;
        int section = 0;
        while (header && section < header->count() && header->isSectionHidden(section))
            ++section;
        if (!header || header->isHidden() || section >= header->count()) {
            error = QStringLiteral("no column header shown in ") + name;
            return false;
        }
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        clickAt(header->viewport(), at, Qt::LeftButton, Qt::NoModifier, false);
        return true;
    }
    if (action == QLatin1String("check") || action == QLatin1String("uncheck")) {
        // A row is named by key, or by a 1-based index: index 1 is itemAt(0). An index of 0, a
        // missing index, or one past count gives a null item.
        const ListItem item =
            !keyed ? ListItem()
            : line.contains("key")
                ? keyed->findItem(line.value("key").toString())
                : (line.value("index").toInt() >= 1 && line.value("index").toInt() <= keyed->count()
                       ? keyed->itemAt(line.value("index").toInt() - 1)
                       : ListItem());
        if (item.isNull()) {
            error = QStringLiteral("no such row in ") + name;
            return false;
        }
        // The user's toggle of the box: nothing on a disabled list or a box already so.
        if (keyed->isEnabled() && item.checked() != (action == QLatin1String("check")))
            keyed->toggleCheck(item);
        return true;
    }
    QAbstractItemView* view = nullptr;
    QModelIndex index;
    // Keyed lists take a key or an index. Plain tree widgets take only an index, and only over
    // their top-level rows.
    if (auto* list = qobject_cast<KeyedList*>(control)) {
        const ListItem item =
            line.contains("key")
                ? list->findItem(line.value("key").toString())
                : (line.value("index").toInt() >= 1 && line.value("index").toInt() <= list->count()
                       ? list->itemAt(line.value("index").toInt() - 1)
                       : ListItem());
        if (!item.isNull()) {
            view = list->shownView();
            index = view->model()->index(list->indexOf(item), 0);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
        view = tree;
        const int row = line.value("index").toInt() - 1;
        if (row >= 0 && row < tree->topLevelItemCount())
            index = tree->model()->index(row, 0);
    } else {
        error = QStringLiteral("no list ") + name;
        return false;
    }
    if (!index.isValid()) {
        error = QStringLiteral("no such row in ") + name;
        return false;
    }
    // Scrolling first lets a row below the visible area be clicked. If its centre is still outside
    // the viewport, the line fails rather than click elsewhere.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    if (!view->viewport()->rect().contains(rect.center())) {
        error = QStringLiteral("list row not on screen in ") + name;
        return false;
    }
    // ctrlclick ORs in 2 and shiftclick ORs in 1 before modifiersOf turns the value into
    // modifiers. For example, "shift": 4 with ctrlclick gives 6.
    int shift = line.value("shift").toInt();
    if (action == QLatin1String("ctrlclick"))
        shift |= 2;
    else if (action == QLatin1String("shiftclick"))
        shift |= 1;
    clickAt(view->viewport(), rect.center(),
            action == QLatin1String("rightclick") ? Qt::RightButton : Qt::LeftButton,
            modifiersOf(shift), action == QLatin1String("dblclick"));
    return true;
}

// Columns follow columnKeys order. Each row shows its small icon when it has one and its icon
// otherwise, and "checked" appears only on lists that show checkboxes.
QJsonObject listOf(KeyedList* list) {
    QJsonArray columns;
    for (const QString& key : list->columnKeys())
        columns.append(QJsonObject{{"key", key},
                                   {"text", list->columnText(key)},
                                   {"width", list->columnWidth(key)},
                                   {"alignment", int(list->columnAlignment(key))}});
    QJsonArray rows;
    for (int r = 0; r < list->count(); ++r) {
        const ListItem item = list->itemAt(r);
        QJsonObject subItems;
        for (int s = 0; s < item.subItemCount(); ++s) {
            const QString key = item.subItemKey(s);
            subItems.insert(
                key, QJsonObject{{"text", item.subItemText(key)}, {"tag", item.subItemTag(key)}});
        }
        QJsonObject row{{"key", item.key()},
                        {"text", item.text()},
                        {"icon", item.smallIcon().isEmpty() ? item.icon() : item.smallIcon()},
                        {"tag", item.tag()},
                        {"toolTip", item.toolTipText()},
                        {"selected", item.selected()},
                        {"subItems", subItems}};
        if (list->checkboxes())
            row.insert("checked", item.checked());
        rows.append(row);
    }
    return QJsonObject{{"columns", columns}, {"rows", rows}};
}

// Column widths are converted from pixels to twips. Column 0 gives the row's text and tick.
QJsonObject treeListOf(QTreeWidget* tree) {
    QJsonArray columns;
    for (int c = 0; c < tree->columnCount(); ++c)
        columns.append(QJsonObject{{"text", tree->headerItem()->text(c)},
                                   {"width", pixelsToTwips(tree->columnWidth(c))}});
    QJsonArray rows;
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        QJsonArray cells;
        // Cells start at column 1, so a three-column tree gives two cells per row.
        for (int c = 1; c < tree->columnCount(); ++c)
            cells.append(item->text(c));
        rows.append(QJsonObject{{"text", item->text(0)},
                                {"checked", item->checkState(0) == Qt::Checked},
                                {"selected", item->isSelected()},
                                {"cells", cells}});
    }
    return QJsonObject{{"columns", columns}, {"rows", rows}};
}

// One control as the dump shows it; null for a widget that is no control of the form's own.
std::optional<QJsonObject> controlOf(QWidget* w) {
    // "visible" is true for a widget shown now or one that would show with its window, so a hidden
    // form still reports which of its controls are set to show.
    QJsonObject c{{"name", w->objectName()},
                  {"enabled", w->isEnabled()},
                  {"visible", w->isVisible() || w->isVisibleTo(w->window())},
                  {"left", twips::left(w)},
                  {"top", twips::top(w)},
                  {"width", twips::width(w)},
                  {"height", twips::height(w)}};
    if (auto* list = qobject_cast<KeyedList*>(w)) {
        c.insert("kind", "list");
        const QJsonObject l = listOf(list);
        c.insert("columns", l.value("columns"));
        c.insert("rows", l.value("rows"));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        c.insert("kind", "list");
        const QJsonObject l = treeListOf(tree);
        c.insert("columns", l.value("columns"));
        c.insert("rows", l.value("rows"));
    } else if (auto* bar = qobject_cast<PanelStatusBar*>(w)) {
        c.insert("kind", "status");
        QJsonArray panels;
        for (int p = 1; p <= bar->panelCount(); ++p)
            panels.append(QJsonObject{{"text", bar->panelText(p)}, {"width", bar->panelWidth(p)}});
        c.insert("panels", panels);
    } else if (auto* progress = qobject_cast<ProgressBar*>(w)) {
        c.insert("kind", "progress");
        c.insert("value", progress->Value());
        c.insert("max", progress->Max());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        c.insert("kind", "option");
        c.insert("caption", radio->text());
        c.insert("checked", radio->isChecked());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        c.insert("kind", "checkbox");
        c.insert("caption", check->text());
        c.insert("checked", check->isChecked());
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
        c.insert("kind", "toolbutton");
        c.insert("toolTip", tool->toolTip());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        c.insert("kind", "button");
        c.insert("caption", button->text());
        c.insert("default", button->isDefault());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        c.insert("kind", "textbox");
        // A password box shows its mask, never its text.
        c.insert("text",
                 edit->echoMode() == QLineEdit::Normal ? edit->text() : edit->displayText());
        c.insert("readOnly", edit->isReadOnly());
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
        c.insert("kind", "textbox");
        c.insert("text", text->toPlainText());
        c.insert("readOnly", text->isReadOnly());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        c.insert("kind", "textbox");
        c.insert("text", plain->toPlainText());
        c.insert("readOnly", plain->isReadOnly());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        c.insert("kind", "combo");
        c.insert("text", combo->currentText());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // A label that holds a pixmap is reported as a picture; its caption is still the label's
        // text.
        c.insert("kind", label->pixmap().isNull() ? "label" : "picture");
        c.insert("caption", label->text());
    } else if (auto* frame = qobject_cast<QFrame*>(w);
               frame &&
               (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)) {
        // Only horizontal and vertical line frames count. Other frames answer nullopt, but
        // collectControls still searches inside them.
        c.insert("kind", "line");
    } else {
        return std::nullopt;
    }
    return c;
}

// These widgets have inner child widgets such as viewports, inner edits and scroll bars.
// collectControls lists them but does not descend into them.
bool isComposite(QWidget* w) {
    return qobject_cast<KeyedList*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<PanelStatusBar*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// Visits direct children level by level and skips top-level windows, such as child dialogs.
// Controls inside unnamed containers are still found, because searching goes on below widgets that
// are not reported.
void collectControls(QWidget* parent, QJsonArray& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const QString name = w->objectName();
        // Unnamed widgets and Qt's internal "qt_" children are not reported, nor are widgets whose
        // kind controlOf does not know.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            if (const auto c = controlOf(w))
                out.append(*c);
        // Search continues below any widget that is not composite, whether or not it was reported.
        if (!isComposite(w))
            collectControls(w, out);
    }
}

// A script's form lines run with the form's own timers stopped, so that what they show changes
// only by the script's "tick" lines.
void stopFormTimers(QWidget* window) {
    // Stops every QTimer under the window, at any depth. This runs again on each form line, so a
    // timer the form restarts is stopped again by the next line.
    for (QTimer* timer : window->findChildren<QTimer*>())
        timer->stop();
}

} // namespace

// Maps script key codes to Qt keys. Codes 112 to 123 give consecutive function keys from F1 (115
// gives F4). Upper-case letters and digits are their own Qt key values. The listed editing and
// navigation codes map one by one, and any other code gives Key_unknown.
int qtKeyOfCode(int code) {
    if (code >= 112 && code <= 123)
        return Qt::Key_F1 + (code - 112);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    switch (code) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 16:
        return Qt::Key_Shift;
    case 17:
        return Qt::Key_Control;
    case 18:
        return Qt::Key_Alt;
    case 27:
        return Qt::Key_Escape;
    case 32:
        return Qt::Key_Space;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    case 45:
        return Qt::Key_Insert;
    case 46:
        return Qt::Key_Delete;
    default:
        return Qt::Key_unknown;
    }
}

// Null when no loaded form of that name has a window.
QWidget* loadedFormWindow(const QString& name) {
    LoadedForm* form = findForm(name);
    return form ? form->formWindow() : nullptr;
}

namespace {

// {"tree": NAME, "node": TEXT-OR-INDEX, "do": "check"|"uncheck"|"click"}: a tick is the user's
// (NodeCheck follows); a click selects the node and raises NodeClick. An index counts the nodes
// in display order from 0.
bool treeGesture(QWidget* window, const QJsonObject& line, QString& error) {
    // Only KeyedTree widgets are looked up, searching the whole window.
    const QString name = line.value("tree").toString();
    auto* tree = window->findChild<KeyedTree*>(name);
    if (!tree) {
        error = QStringLiteral("no tree ") + name;
        return false;
    }
    const QList<QTreeWidgetItem*> nodes = tree->allNodes();
    QTreeWidgetItem* node = nullptr;
    const QJsonValue which = line.value("node");
    // A JSON number picks by position in allNodes, and an out-of-range index gives null. Any other
    // value matches the first node whose text equals it.
    if (which.isDouble()) {
        node = nodes.value(which.toInt(), nullptr);
    } else {
        for (QTreeWidgetItem* n : nodes)
            if (n->text(0) == which.toString()) {
                node = n;
                break;
            }
    }
    if (!node) {
        error = QStringLiteral("no node ") + which.toVariant().toString();
        return false;
    }
    const QString what = line.value("do").toString();
    if (what == QLatin1String("check") || what == QLatin1String("uncheck")) {
        node->setCheckState(0, what == QLatin1String("check") ? Qt::Checked : Qt::Unchecked);
    } else if (what == QLatin1String("click")) {
        tree->setCurrentItem(node);
        // The node is made current before NodeClick is emitted, so handlers that read the current
        // node see it.
        emit tree->NodeClick(node);
    } else {
        error = QStringLiteral("unknown tree gesture ") + what;
        return false;
    }
    return true;
}

// Each keyed tree of the window with its nodes in display order.
QJsonObject treeDump(QWidget* window) {
    // Trees are keyed by object name, so trees sharing a name keep only the last one found.
    QJsonObject trees;
    for (KeyedTree* tree : window->findChildren<KeyedTree*>()) {
        QJsonArray nodes;
        for (QTreeWidgetItem* node : tree->allNodes())
            nodes.append(QJsonObject{{"text", node->text(0)},
                                     {"tag", KeyedTree::tag(node)},
                                     {"image", KeyedTree::imageKey(node)},
                                     {"checked", KeyedTree::checked(node)},
                                     {"expanded", node->isExpanded()}});
        // Each tree's nodes are in allNodes order, with tag, image key, tick and expansion state
        // for each.
        trees.insert(tree->objectName(), nodes);
    }
    return trees;
}

} // namespace

// After timers are stopped, "tick" and "close" (without a control) act on the form itself.
// Otherwise a line with "list" goes to the list gestures, then one with "tree" to the tree
// gesture, and everything else to the control gestures.
std::optional<bool> formGesture(const QJsonObject& line, QString& error) {
    if (line.value("gesture").toString() != QLatin1String("form"))
        return std::nullopt;
    const QString name = line.value("form").toString();
    QWidget* window = loadedFormWindow(name);
    if (!window) {
        error = QStringLiteral("no loaded form ") + name;
        return false;
    }
    // Stopping first means that neither this line nor a tick count can be disturbed by a timer
    // firing on its own.
    stopFormTimers(window);
    if (line.value("do").toString() == QLatin1String("tick")) {
        // The form's timers' handlers ("tmrPerm" runs tmrPerm_Timer), as many times as asked.
        LoadedForm* form = findForm(name);
        auto* object = dynamic_cast<QObject*>(form);
        // count defaults to 1; 0 or a negative count runs no handler but still succeeds.
        const int count = line.value("count").toInt(1);
        // Every timer under the window must have a handler slot. The first one missing fails the
        // line after the handlers of earlier timers have already run.
        for (QTimer* timer : window->findChildren<QTimer*>()) {
            const QByteArray handler = timer->objectName().toLatin1() + "_Timer";
            if (!object || object->metaObject()->indexOfMethod(handler + "()") < 0) {
                error = QStringLiteral("no timer handler ") + QString::fromLatin1(handler);
                return false;
            }
            // The loop stops early once the name no longer finds this window, for example when a
            // handler has unloaded the form.
            for (int i = 0; i < count && loadedFormWindow(name) == window; ++i)
                QMetaObject::invokeMethod(object, handler.constData());
        }
        return true;
    }
    // "close" with a control goes to controlGesture instead, which does not know that action.
    if (line.value("do").toString() == QLatin1String("close") && !line.contains("control")) {
        window->close();
        return true;
    }
    // "list" is tested before "tree", so a line carrying both is treated as a list gesture.
    if (line.contains("list"))
        return formListGesture(window, line, error);
    if (line.contains("tree"))
        return treeGesture(window, line, error);
    return controlGesture(window, line, error);
}

// "forms" lists every registered form. A form without a window shows an empty caption and is
// reported as neither visible nor modal.
std::optional<QJsonObject> formDump(const QJsonObject& line) {
    const QString what = line.value("dump").toString();
    if (what == QLatin1String("forms")) {
        QJsonArray forms;
        for (LoadedForm* form : formsRegistry().forms()) {
            QWidget* w = form->formWindow();
            forms.append(QJsonObject{{"name", form->formName()},
                                     {"caption", w ? w->windowTitle() : QString()},
                                     {"visible", w && w->isVisible()},
                                     {"modal", w && w->isModal()}});
        }
        return QJsonObject{{"dump", "forms"}, {"forms", forms}};
    }
    if (what != QLatin1String("form"))
        return std::nullopt;
    const QString name = line.value("form").toString();
    QWidget* window = loadedFormWindow(name);
    // A missing form answers an error object rather than nullopt, so no other dump handler is
    // tried.
    if (!window)
        return QJsonObject{{"error", QStringLiteral("no loaded form ") + name}};
    // Stopping the timers here keeps the form from changing between this dump and the next script
    // line.
    stopFormTimers(window);
    QJsonArray controls;
    collectControls(window, controls);
    // Menu items follow the widget controls with kind "menu", including items of pop-up menus if
    // the menu set lists them.
    if (MenuSet* menus = formMenus(window))
        for (MenuItem* item : menus->all())
            controls.append(QJsonObject{{"name", item->name()},
                                        {"kind", "menu"},
                                        {"caption", item->caption()},
                                        {"enabled", item->enabled()},
                                        {"visible", item->visible()}});
    // The mouse pointer is given as the integer value of the window's pointer setting.
    QJsonObject dump{{"dump", "form"},
                     {"mousePointer", int(mousePointer(window))},
                     {"form", name},
                     {"caption", window->windowTitle()},
                     {"visible", window->isVisible()},
                     {"modal", window->isModal()},
                     {"width", twips::width(window)},
                     {"height", twips::height(window)},
                     {"controls", controls}};
    // "trees" is added only when the window has at least one keyed tree.
    if (const QJsonObject trees = treeDump(window); !trees.isEmpty())
        dump.insert("trees", trees);
    return dump;
}
