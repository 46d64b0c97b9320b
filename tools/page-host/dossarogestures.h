#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

class QWidget;

// The document-management control's own gestures and dumps. Each answers nullopt for a line
// that is not its own; a gesture answers false (with the reason in error) when it cannot run.
std::optional<bool> dossaroGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> dossaroDump(QWidget* control, const QString& what);

// The file list's ("list" gestures, "column", {"dump": "list"}).
std::optional<bool> listGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> listDump(QWidget* control, const QString& what);

// The thumbnail view's ("cell", "caption", "pane", "scroll", "key", "hover";
// {"dump": "thumbnails"}).
std::optional<bool> thumbnailGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> thumbnailsDump(QWidget* control, const QString& what);

// The layout's and the command states' ("splitter", {"dump": "commands"}).
std::optional<bool> commandGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> commandsDump(QWidget* control, const QString& what);
