/*
 * Chains the control's gesture handlers and dump handlers, each in a fixed order; the first
 * handler that answers anything but nullopt wins. A gesture that answers false (failed) therefore
 * also stops the chain. The last handler's answer is returned as it is, nullopt included.
 */
#include "dossarogestures.h"

std::optional<bool> dossaroGesture(QWidget* control, const QJsonObject& line, QString& error) {
    if (auto done = listGesture(control, line, error))
        return done;
    if (auto done = findGesture(control, line, error))
        return done;
    if (auto done = itemGesture(control, line, error))
        return done;
    if (auto done = thumbnailGesture(control, line, error))
        return done;
    return commandGesture(control, line, error);
}

std::optional<QJsonObject> dossaroDump(QWidget* control, const QString& what) {
    if (auto dumped = listDump(control, what))
        return dumped;
    if (auto dumped = findDump(control, what))
        return dumped;
    if (auto dumped = clipboardDump(control, what))
        return dumped;
    if (auto dumped = thumbnailsDump(control, what))
        return dumped;
    if (auto dumped = viewersDump(control, what))
        return dumped;
    return commandsDump(control, what);
}
