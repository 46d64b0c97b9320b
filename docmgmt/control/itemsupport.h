#pragma once

#include <QString>
#include <functional>

struct ControlContext;
class MenuSet;
class XmlNode;

// What the rename, the delete and the cut and paste share: the delete right they test on an
// item, the box that refuses an item for a missing right, and their menu items.

// The delete right on an element of the folder document; the administrator stands in for it.
bool deleteRightOn(const ControlContext& ctx, const XmlNode& element);

// The box of a refused right: the text of specificKey with the item's name, then "access
// denied", under the "permission denied" title.
void refusePermission(const ControlContext& ctx, const QString& specificKey, const QString& name);

// Each click on the menu item with that name runs command inside a trap of its own at location.
void connectMenuCommand(ControlContext& ctx, MenuSet& menus, const char* name,
                        const QString& location, const std::function<void()>& command);
