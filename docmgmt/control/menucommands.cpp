// The menu items' commands, each run under the control's trap.
#include "docmgmt/control/menucommands.h"

#include "docmgmt/model/pagechannel.h"
#include "platform/forms/menus.h"

void connectMenuCommand(PageChannel& page, MenuSet& menus, const char* name,
                        const QString& location, const std::function<void()>& command) {
    MenuItem* item = &menus.item(QLatin1String(name));
    QObject::connect(item, &MenuItem::Click, item,
                     [&page, location, command] { page.trap(location, command); });
}
