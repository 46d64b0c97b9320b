#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;
class Toolbar;
class MenuSet;
class PageHost;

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
    // Runs the control's end sequence before it is destroyed.
    std::function<void(QWidget* control)> terminate;
};

const QList<Hostable>& hostables();
const Hostable* findHostable(const QString& name);
