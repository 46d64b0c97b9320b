// The file list's gestures and dump: real mouse events on the shown view at a row or on a
// column header, and the rows as the list holds them.
#include "dossarogestures.h"
#include "gestureinput.h"

#include "docmgmt/control/controlicons.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/keyedlist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QMouseEvent>
#include <QTreeView>

namespace {

// The control's lists by name: "FileList", "LinkedFileList" and "lvFind".
KeyedList* namedList(QWidget* control, const QString& name) {
    // qobject_cast gives null for any control that is not the document-management control, so
    // every name then yields null and the callers report "no list".
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl)
        return nullptr;
    if (name == QLatin1String("FileList"))
        return ctrl->views().FileList;
    if (name == QLatin1String("LinkedFileList"))
        return ctrl->views().LinkedFileList;
    if (name == QLatin1String("lvFind"))
        return ctrl->findPane().lvFind;
    return nullptr;
}

// The row is found by key, or with "index" by its 1-based place; the "#N" key built for an index
// only names the row in error messages. The gesture fails when the row is absent, or when its
// centre still lies outside the viewport after scrolling to it.
bool rowGesture(KeyedList& list, const QString& kind, const QJsonObject& line, QString& error) {
    // Rows by key, or by place ("index" from 1) in lists whose rows have no keys.
    const QString key = line.contains("index")
                            ? QStringLiteral("#") + QString::number(line.value("index").toInt())
                            : line.value("key").toString();
    // Example: "index": 3 takes itemAt(2); an index of 0, or one above count(), gives a null item
    // and the error "no list row #0".
    const int place = line.value("index").toInt();
    const ListItem item =
        line.contains("index")
            ? (place >= 1 && place <= list.count() ? list.itemAt(place - 1) : ListItem())
            : list.findItem(key);
    if (item.isNull()) {
        error = QStringLiteral("no list row ") + key;
        return false;
    }
    // The model row is taken to be the item's place in the list, column 0, on whichever view the
    // list currently shows.
    QAbstractItemView* view = list.shownView();
    const QModelIndex index = view->model()->index(list.indexOf(item), 0);
    // Scrolling comes first so a row below the visible part gets a rectangle inside the viewport;
    // the check after it catches a row that still cannot be brought into view, such as in a
    // viewport too small to hold it.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    if (!view->viewport()->rect().contains(rect.center())) {
        error = QStringLiteral("list row not on screen ") + key;
        return false;
    }
    // Every kind other than rightclick uses the left button, and dblclick adds the double-click
    // flag; "shift" becomes keyboard modifiers through modifiersOf.
    const Qt::MouseButton button =
        kind == QLatin1String("rightclick") ? Qt::RightButton : Qt::LeftButton;
    clickAt(view->viewport(), rect.center(), button, modifiersOf(line.value("shift").toInt()),
            kind == QLatin1String("dblclick"));
    return true;
}

// The header section is taken to be the key's position in columnKeys(). Only a QTreeView report
// view has a header, so another view, an unknown key (-1) or a hidden section all fail with the
// same message.
bool columnGesture(KeyedList& list, const QString& key, QString& error) {
    const int section = int(list.columnKeys().indexOf(key));
    auto* report = qobject_cast<QTreeView*>(list.shownView());
    if (section < 0 || !report || report->header()->isSectionHidden(section)) {
        error = QStringLiteral("no column header shown for ") + key;
        return false;
    }
    QHeaderView* header = report->header();
    // The click point is the middle of the section. sectionViewportPosition follows horizontal
    // scrolling, so a column scrolled out of sight falls outside the header viewport and fails
    // below.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    if (!header->viewport()->rect().contains(at)) {
        error = QStringLiteral("column header not on screen ") + key;
        return false;
    }
    clickAt(header->viewport(), at, Qt::LeftButton, Qt::NoModifier, false);
    return true;
}

} // namespace

// Returns nullopt for a line without "list", so the caller goes on to its other handlers.
// Otherwise it returns whether the gesture ran, with the reason in error when it did not.
std::optional<bool> listGesture(QWidget* control, const QJsonObject& line, QString& error) {
    if (!line.contains("list"))
        return std::nullopt;
    const QString kind = line.value("gesture").toString();
    KeyedList* list = namedList(control, line.value("list").toString());
    if (!list) {
        error = QStringLiteral("no list ") + line.value("list").toString();
        return false;
    }
    if (kind == QLatin1String("click") || kind == QLatin1String("dblclick") ||
        kind == QLatin1String("rightclick"))
        return rowGesture(*list, kind, line, error);
    // A hover finds its row only by key, never by index. It sends one move with no buttons and
    // does not scroll, so a row out of view gets a point outside the viewport.
    if (kind == QLatin1String("hover")) {
        // The pointer over the row; {"dump": "list"} tells the shape it took.
        const ListItem item = list->findItem(line.value("key").toString());
        if (item.isNull()) {
            error = QStringLiteral("no list row ") + line.value("key").toString();
            return false;
        }
        QAbstractItemView* view = list->shownView();
        const QRect rect = view->visualRect(view->model()->index(list->indexOf(item), 0));
        sendMouse(view->viewport(), QEvent::MouseMove, rect.center(), Qt::NoButton, Qt::NoButton);
        return true;
    }
    if (kind == QLatin1String("column"))
        return columnGesture(*list, line.value("key").toString(), error);
    error = QStringLiteral("unknown list gesture ") + kind;
    return false;
}

// "list" alone means FileList, and "list:NAME" names the list, with mid(5) dropping the "list:"
// prefix. An unknown name gives nullopt, so the host falls through to its own dumps.
std::optional<QJsonObject> listDump(QWidget* control, const QString& what) {
    if (what != QLatin1String("list") && !what.startsWith(QLatin1String("list:")))
        return std::nullopt;
    KeyedList* list = namedList(control, what == QLatin1String("list") ? QStringLiteral("FileList")
                                                                       : what.mid(5));
    if (!list)
        return std::nullopt;
    QJsonArray columns;
    for (const QString& key : list->columnKeys())
        columns.append(QJsonObject{
            {"key", key}, {"text", list->columnText(key)}, {"width", list->columnWidth(key)}});
    QJsonArray rows;
    for (int r = 0; r < list->count(); ++r) {
        const ListItem item = list->itemAt(r);
        QJsonObject subItems;
        // Cells are keyed by sub-item key, each with its text and tag; a tool tip is added only
        // when it is not empty.
        for (int s = 0; s < item.subItemCount(); ++s) {
            const QString key = item.subItemKey(s);
            QJsonObject cell{{"text", item.subItemText(key)}, {"tag", item.subItemTag(key)}};
            if (!item.subItemToolTipText(key).isEmpty())
                cell.insert("toolTip", item.subItemToolTipText(key));
            subItems.insert(key, cell);
        }
        // The row's own icon (a file's type, with its emblem after "|"), else its image's.
        QString iconTheme = list->iconName(item);
        // Without a named icon, the image follows the view mode: the large icon in Icon view, the
        // small one in every other view.
        if (iconTheme.isEmpty())
            iconTheme = controlIconName(list->view() == KeyedList::View::Icon ? item.icon()
                                                                              : item.smallIcon());
        QJsonObject row{{"key", item.key()},
                        {"text", item.text()},
                        {"iconTheme", iconTheme},
                        {"icon", item.icon()},
                        {"smallIcon", item.smallIcon()},
                        {"subItems", subItems},
                        {"selected", item.selected()},
                        {"ghosted", item.ghosted()}};
        // A zero colour is left out, as is an empty tool tip.
        if (item.foreColor() != 0)
            row.insert("foreColor", qint64(item.foreColor()));
        if (!item.toolTipText().isEmpty())
            row.insert("toolTip", item.toolTipText());
        rows.append(row);
    }
    // "pointer" reports only whether the list's cursor is the pointing hand; every other shape is
    // "default".
    return QJsonObject{
        {"dump", "list"},
        {"columns", columns},
        {"rows", rows},
        {"tag", list->tag()},
        {"pointer", list->cursor().shape() == Qt::PointingHandCursor ? "hand" : "default"}};
}
