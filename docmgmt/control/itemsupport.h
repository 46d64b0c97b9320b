#pragma once

#include <QString>

struct ControlContext;
class XmlNode;

// What the rename, the delete and the cut and paste share: the delete right they test on an
// item and the box that refuses an item for a missing right.

// The delete right on an element of the folder document; the administrator stands in for it.
bool deleteRightOn(const ControlContext& ctx, const XmlNode& element);

// The box of a refused right: the text of specificKey with the item's name, then "access
// denied", under the "permission denied" title.
void refusePermission(const ControlContext& ctx, const QString& specificKey, const QString& name);
