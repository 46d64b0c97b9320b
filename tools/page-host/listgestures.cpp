#include "dossarogestures.h"

std::optional<bool> listGesture(QWidget*, const QJsonObject&, QString&) {
    return std::nullopt;
}

std::optional<QJsonObject> listDump(QWidget*, const QString&) {
    return std::nullopt;
}
