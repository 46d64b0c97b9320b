#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

class QWidget;

// Gestures and dumps of the loaded forms, found by name in the forms registry whatever opened
// them (the newest of that name when several are loaded). Controls are found by their names
// (control arrays as "cmdNav(3)"); lists by name, their rows by key or by 1-based index.
//   {"gesture": "form", "form": F, "control": C, "do": "click"}            buttons, boxes, options
//   {"gesture": "form", "form": F, "control": C, "do": "check"|"uncheck"}  a check box left so
//   {"gesture": "form", "form": F, "control": C, "do": "type", "text": T}  types over a box
//   {"gesture": "form", "form": F, "control": C, "do": "key", "code": N, "shift": N}
//   {"gesture": "form", "form": F, "do": "close"}                          the close box
//   {"gesture": "form", "form": F, "list": L, "index"|"key": ..., "do": "click"|"dblclick"|
//    "ctrlclick"|"shiftclick"|"rightclick"|"check"|"uncheck"}  a row; check boxes as the user
//   {"gesture": "form", "form": F, "list": L, "do": "header"}             the first shown header
//   {"gesture": "form", "form": F, "list": L, "do": "header", "column": KEY}  that column's header
//   {"gesture": "form", "form": F, "list": L, "do": "drop", "paths": [PATH, ...]}  files dropped
//   {"gesture": "form", "form": F, "do": "tick", "count": N}              the timers' handlers
// "control" also names a toolbar button by its key or a menu item of the form. The form's
// timers are stopped whenever a line reaches the form, so dumps change only by the script.
//   {"dump": "forms"}, {"dump": "form", "form": F}

// nullopt for a line that is not a form gesture; false with the reason when it cannot run.
std::optional<bool> formGesture(const QJsonObject& line, QString& error);
// nullopt for a dump that is not a form dump; an object with "error" when the form is not loaded.
std::optional<QJsonObject> formDump(const QJsonObject& line);
// The window of the loaded form of that name; null when none is loaded.
QWidget* loadedFormWindow(const QString& name);

// The Qt key of an old virtual-key number (function keys, editing keys, letters, digits and the
// modifier keys); Qt::Key_unknown for others.
int qtKeyOfCode(int code);
