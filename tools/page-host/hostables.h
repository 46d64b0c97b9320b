#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;
class Toolbar;
class MenuSet;
class PageHost;
class KeyedTree;

// The controls the page host can place, by the name given with --control. Each entry makes its
// control, wires the control's events to the host, and exposes the views that gestures and dumps
// reach.
struct Hostable {
    QString name;
    std::function<QWidget*(QWidget* parent)> create;
    std::function<void(QWidget* control, PageHost& host)> attach;
    // Answers one page request: the reply code and data given by the script's "answer".
    std::function<void(QWidget* control, const QVariant& code, const QString& data)> answer;
    std::function<QList<Toolbar*>(QWidget* control)> toolbars;
    std::function<MenuSet*(QWidget* control)> menus;
    // The folder tree, for the tree gestures and dump; none when the control has no tree.
    std::function<KeyedTree*(QWidget* control)> folderTree;
    // Runs the control's end sequence before it is destroyed.
    std::function<void(QWidget* control)> terminate;

    // Optional, for a control whose page members are no Qt properties or that has gestures and
    // dumps of its own. set replaces the property path when present (false with the reason in
    // error); gesture and dump answer nullopt for a line that is not theirs.
    std::function<bool(QWidget* control, const QString& name, const QVariant& value,
                       QString& error)>
        set;
    std::function<std::optional<bool>(QWidget* control, const QJsonObject& line, QString& error)>
        gesture;
    std::function<std::optional<QJsonObject>(QWidget* control, const QString& what)> dump;
    // A dump that reads more of its line than the name (a key); asked before dump.
    std::function<std::optional<QJsonObject>(QWidget* control, const QJsonObject& line)> dumpLine;
    // Replaces the member call of "call" lines when present (false with the reason in error).
    std::function<bool(QWidget* control, const QString& name, const QVariantList& args,
                       QVariant& result, QString& error)>
        call;
};

const QList<Hostable>& hostables();
const Hostable* findHostable(const QString& name);
