#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <utility>

// The viewer's commands by name: what each toolbar key, pop-up menu item and the colour key run
// (which key and item run which command is in viewertoolbar.cpp). The control fills the table
// with the parts' members once the parts are made; the toolbar and the menu look a command up
// each time it is chosen, so an entry set later (a test's recorder) runs from then on. A command
// a menu item runs traps its own errors; the toolbar runs its commands inside the control's trap.
class ViewerCommands {
public:
    using Command = std::function<void()>;

    // Adds the named command, or replaces the one of that name.
    void set(const QString& name, Command command) { m_commands[name] = std::move(command); }
    // Runs the named command; nothing when the table has none of that name.
    void run(const QString& name) const {
        if (const auto it = m_commands.constFind(name); it != m_commands.cend())
            it.value()();
    }

private:
    QHash<QString, Command> m_commands;
};
