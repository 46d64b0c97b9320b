#pragma once

#include <QString>
#include <functional>

class MenuSet;
class PageChannel;

// Each click on the menu item with that name runs command under the control's trap at location,
// whose errors reach the page.
void connectMenuCommand(PageChannel& page, MenuSet& menus, const char* name,
                        const QString& location, const std::function<void()>& command);
