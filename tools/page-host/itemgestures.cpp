// The rename gesture and the clipboard dump of the document-management control.
//   {"gesture": "edit", "target": "tree"|"list", "key": KEY, "text": T|null}
// selects the item, starts its label edit as F2 does (through the before-edit handler), types T
// and leaves with Enter, or with Esc for a null text; the line answers
// {"event": "edit", "started": true|false}.
//   {"dump": "clipboard"} answers {"dump": "clipboard", "clipboard": null} or
// {"dump": "clipboard", "clipboard": {"xml": XMLData, "items": [{KeyID, ParentKeyID, ItemText,
// ItemType, GUID, TNGUID, Size, Extension, AccessType}, ...]}}.
#include "dossarogestures.h"

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A function-local static: it exists before setItemEventSink is first called and stays empty until
// then, so edit gestures before that report no event.
std::function<void(const QJsonObject&)>& eventSink() {
    static std::function<void(const QJsonObject&)> sink;
    return sink;
}

// Does nothing unless the editor is a QLineEdit. Focus comes first so the key events act on the
// editor as typed keys would.
void finishEdit(QWidget* editor, const QJsonValue& text) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    line->setFocus();
    if (!text.isNull())
        line->setText(text.toString());
    // For example, {"text": "Budget"} sets the text and then sends Return to commit it; {"text":
    // null} leaves the contents as they are and sends Escape to cancel.
    const int key = text.isNull() ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(line, &release);
}

bool editGesture(DossaroCtrl& ctrl, const QJsonObject& line, QString& error) {
    const QString target = line.value("target").toString();
    const QString key = line.value("key").toString();
    // A missing "text" reads as undefined, which is neither a string nor null, so it is rejected
    // here too.
    if (!line.value("text").isString() && !line.value("text").isNull()) {
        error = QStringLiteral("edit takes \"text\": T or null");
        return false;
    }
    bool started = false;
    if (target == QLatin1String("tree")) {
        KeyedTree* tree = ctrl.views().FileTree;
        QTreeWidgetItem* node = tree->findNode(key);
        if (!node) {
            error = QStringLiteral("no tree node ") + key;
            return false;
        }
        tree->setCurrentItem(node);
        node->setSelected(true);
        // Sets the UI state before the key: "Folder" for a node with a parent, "TreeRoot" for a
        // top-level node, as selecting it by hand would.
        ctrl.enabling().SetUIState(node->parent() ? "Folder" : "TreeRoot", key);
        // Code 113 with no shift is the F2 named in the header comment. The edit counts as started
        // only if the tree then shows a label editor.
        ctrl.folderTree().FileTree_KeyDown(113, 0);
        // When no editor opened, started stays false and the gesture still succeeds.
        if (QWidget* editor = tree->labelEditor()) {
            started = true;
            finishEdit(editor, line.value("text"));
        }
    } else if (target == QLatin1String("list")) {
        KeyedList* list = ctrl.views().FileList;
        const ListItem item = list->findItem(key);
        if (item.isNull()) {
            error = QStringLiteral("no list row ") + key;
            return false;
        }
        list->setSelectedItem(item);
        // The item-click handler runs as it does for a user click before the label edit is asked
        // for.
        ctrl.fileList().FileList_ItemClick(item);
        // startLabelEdit reports whether editing began; when it did not, the line answers started
        // false instead of failing.
        if (list->startLabelEdit(item)) {
            started = true;
            finishEdit(list->labelEditor(), line.value("text"));
        }
    } else {
        error = QStringLiteral("edit target is \"tree\" or \"list\"");
        return false;
    }
    // The answer is true whether or not the edit started, because errors are kept for bad lines
    // and items that are not found.
    if (eventSink())
        eventSink()(QJsonObject{{"event", "edit"}, {"started", started}});
    return true;
}

} // namespace

void setItemEventSink(std::function<void(const QJsonObject&)> sink) {
    eventSink() = std::move(sink);
}

// Answers nullopt for any other control or any gesture other than "edit", so the caller can offer
// the line to other handlers.
std::optional<bool> itemGesture(QWidget* control, const QJsonObject& line, QString& error) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || line.value("gesture").toString() != QLatin1String("edit"))
        return std::nullopt;
    return editGesture(*ctrl, line, error);
}

// Follows the same pattern as the gestures: nullopt unless the control is the document-management
// one and the dump is "clipboard".
std::optional<QJsonObject> clipboardDump(QWidget* control, const QString& what) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || what != QLatin1String("clipboard"))
        return std::nullopt;
    const auto& clipboard = ctrl->cutItems().ClipBoard;
    // When ClipBoard is unset, the dump gives "clipboard": null rather than an empty item list.
    if (!clipboard)
        return QJsonObject{{"dump", what}, {"clipboard", QJsonValue::Null}};
    QJsonArray items;
    // Writes one object per clipboard item, in the clipboard's order.
    for (const auto& item : *clipboard)
        items.append(QJsonObject{{"KeyID", item->KeyID},
                                 {"ParentKeyID", item->ParentKeyID},
                                 {"ItemText", item->ItemText},
                                 {"ItemType", item->ItemType},
                                 {"GUID", item->GUID},
                                 {"TNGUID", item->TNGUID},
                                 {"Size", item->Size},
                                 {"Extension", item->Extension},
                                 {"AccessType", item->AccessType}});
    return QJsonObject{{"dump", what},
                       {"clipboard", QJsonObject{{"xml", clipboard->XMLData}, {"items", items}}}};
}
