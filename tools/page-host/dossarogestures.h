#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The document-management control's own gestures and dumps. Each answers nullopt for a line
// that is not its own; a gesture answers false (with the reason in error) when it cannot run.
std::optional<bool> dossaroGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> dossaroDump(QWidget* control, const QString& what);

// The file list's ("list" gestures, "column", {"dump": "list"}).
std::optional<bool> listGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> listDump(QWidget* control, const QString& what);

// The list lines name "FileList", "LinkedFileList" or "lvFind"; a list dump names its list as
// "list:NAME" (the file list when only "list").

// The band's and the find pane's ("button", "find", "key" on "find", "findsplitter",
// {"dump": "find"}).
std::optional<bool> findGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> findDump(QWidget* control, const QString& what);
// Rename, delete, cut and paste ("edit", {"dump": "clipboard"}); the edit gesture's answer
// line goes to the sink.
std::optional<bool> itemGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> clipboardDump(QWidget* control, const QString& what);
void setItemEventSink(std::function<void(const QJsonObject&)> sink);
// The thumbnail view's ("cell", "caption", "pane", "scroll", "key", "hover";
// {"dump": "thumbnails"}).
std::optional<bool> thumbnailGesture(QWidget* w, const QJsonObject& line, QString& error);
std::optional<QJsonObject> thumbnailsDump(QWidget* w, const QString& what);

// The layout's and the command states' ("splitter", {"dump": "commands"}).
std::optional<bool> commandGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> commandsDump(QWidget* control, const QString& what);

// The version-control state and the folder document's elements ({"dump": "vcstate"},
// {"dump": "element", "key": KEY}), and the host setting "connectedThroughProxy" that answers
// the proxy check of every control this host makes (until set, the environment's proxy settings
// answer for the control's server path).
std::optional<QJsonObject> versionDump(QWidget* control, const QJsonObject& line);
bool setDossaroMember(QWidget* control, const QString& name, const QVariant& value, QString& error);

// The control's viewer windows by key ("form" gestures with "window", {"dump": "viewers"}); the
// window of a key, or null.
std::optional<bool> viewerWindowGesture(QWidget* control, const QJsonObject& line, QString& error);
std::optional<QJsonObject> viewersDump(QWidget* control, const QString& what);
QWidget* viewerWindowByKey(QWidget* control, const QString& key);
// The viewer control inside the viewer window of a key, or null.
QWidget* viewerInWindow(QWidget* control, const QString& key);
