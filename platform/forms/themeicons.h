#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>

class QPainter;

// Images from the desktop's icon theme by freedesktop name. Each name is tried as it is and as
// its "-symbolic" form (themes such as Adwaita ship only those); when no installed theme has
// any of them, the fallback draws the image in code, so nothing shows a placeholder. Without a
// desktop that names a theme, Adwaita (then hicolor) is searched.
using IconPainter = std::function<void(QPainter& p, const QRect& box)>;

QPixmap themePixmap(const QStringList& names, QSize size, const IconPainter& fallback);
// True when the theme has one of the names (the fallback would not be used).
bool themeHas(const QStringList& names);
