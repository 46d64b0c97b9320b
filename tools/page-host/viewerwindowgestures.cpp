// The control's viewer windows, addressed by key (the decimal text of the window handle)
// because several share the form name "frmViewer".
//
// {"gesture": "form", "form": "frmViewer", "window": KEY, "do": "close"}: the window's close box.
// {"screenshot": PATH, "window": KEY}: the window's picture.
// The viewer's own gestures and dumps take "window": KEY to reach the viewer inside that window.
// {"dump": "viewers"} answers {"dump": "viewers", "viewers": [{key, FileID, caption, left, top,
// width, height (twips), visible, modal, waitsForCloseAnswer}]}, in the collection's order.
#include "dossarogestures.h"

#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/frmviewer.h"
#include "platform/forms/twips.h"
#include "viewer/control/iviewercontrol.h"

#include <QJsonArray>

namespace {

std::shared_ptr<frmViewer> viewerWindow(QWidget* control, const QString& key) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl)
        return nullptr;
    return std::dynamic_pointer_cast<frmViewer>(ctrl->viewerWindows().window(key));
}

} // namespace

QWidget* viewerInWindow(QWidget* control, const QString& key) {
    const auto form = viewerWindow(control, key);
    return form ? dynamic_cast<QWidget*>(form->viewer()) : nullptr;
}

QWidget* viewerWindowByKey(QWidget* control, const QString& key) {
    const auto form = viewerWindow(control, key);
    return form ? form->window() : nullptr;
}

std::optional<bool> viewerWindowGesture(QWidget* control, const QJsonObject& line, QString& error) {
    if (line.value("gesture").toString() != QLatin1String("form") || !line.contains("window"))
        return std::nullopt;
    const QString key = line.value("window").toVariant().toString();
    QWidget* window = viewerWindowByKey(control, key);
    if (!window) {
        error = QStringLiteral("no open viewer window ") + key;
        return false;
    }
    if (line.value("do").toString() != QLatin1String("close")) {
        error = QStringLiteral("a viewer window takes \"do\": \"close\"");
        return false;
    }
    window->close();
    return true;
}

std::optional<QJsonObject> viewersDump(QWidget* control, const QString& what) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    if (!ctrl || what != QLatin1String("viewers"))
        return std::nullopt;
    QJsonArray entries;
    for (const auto& entry : ctrl->viewerWindows().windows()) {
        const auto form = std::dynamic_pointer_cast<frmViewer>(entry);
        if (!form)
            continue;
        const QWidget* w = form->window();
        entries.append(QJsonObject{{"key", form->key()},
                                   {"FileID", form->FileID()},
                                   {"caption", w ? w->windowTitle() : QString()},
                                   {"left", w ? twips::left(w) : 0},
                                   {"top", w ? twips::top(w) : 0},
                                   {"width", w ? twips::width(w) : 0},
                                   {"height", w ? twips::height(w) : 0},
                                   {"visible", w && w->isVisible()},
                                   {"modal", form->shownModal()},
                                   {"waitsForCloseAnswer", form->waitsForCloseAnswer()}});
    }
    return QJsonObject{{"dump", "viewers"}, {"viewers", entries}};
}
