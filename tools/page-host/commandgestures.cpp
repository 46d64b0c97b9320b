#include "dossarogestures.h"

std::optional<bool> commandGesture(QWidget*, const QJsonObject&, QString&) {
    return std::nullopt;
}

std::optional<QJsonObject> commandsDump(QWidget*, const QString&) {
    return std::nullopt;
}
