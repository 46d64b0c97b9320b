#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class ImageList;
class QPainter;

// Images of the desktop's icon theme under the keys the system looks up. A system's image list
// is a table of rows as data, kept next to the form or control that uses it; adding an image is
// adding a row. An icon the theme lacks (or every icon, when no theme is installed) is drawn in
// code from the family its freedesktop name belongs to, so a row never shows a blank.
struct ThemeIconRow {
    const char* key;       // the system's image key ("check", "error", ...)
    const char* themeName; // the freedesktop icon name ("emblem-ok-symbolic", ...)
};

// The theme icon of that freedesktop name, or the built-in drawing when the theme has none. When
// the platform names no theme (offscreen, a bare session), the first installed of the usual
// desktop themes is used.
QIcon themeIcon(const QString& themeName);
QPixmap themePixmap(const QString& themeName, QSize size);

// The drawing used when no theme has the icon; public so tests can compare against it.
QPixmap drawnIcon(const QString& themeName, QSize size);

// Adds one image per row, at the list's image size, in the rows' order.
void addThemeImages(ImageList& list, const QList<ThemeIconRow>& rows);

// For images whose drawing is the system's own (the viewer's tool pictures): the first of the
// names that the theme has, each tried as it is and as its "-symbolic" form (themes such as
// Adwaita ship only those); otherwise the given painter draws the image in code.
using IconPainter = std::function<void(QPainter& p, const QRect& box)>;

QPixmap themePixmap(const QStringList& names, QSize size, const IconPainter& fallback);
// True when the theme has one of the names (the fallback would not be used).
bool themeHas(const QStringList& names);

// A toolbar button's picture: the first of the names in the toolbars' colour theme, the same on
// every desktop (a desktop theme often draws actions monochrome or light grey, so that an
// enabled button looks disabled); without that theme, the theme in force, then the painter (by
// default the drawing of the first name's family).
QPixmap toolbarPixmap(const QStringList& names, QSize size, const IconPainter& fallback = {});

// The picture of the first of the names that the installed freedesktop icon theme of that folder
// name has (searched in the theme alone, whatever theme is in force), at the size or from the
// nearest size it holds; null when the theme is not installed or has none of the names.
QPixmap namedThemePixmap(const QString& theme, const QStringList& names, QSize size);

// A disabled button's picture: the shape in light, flat grey, with no dark or coloured pixel,
// so that it differs plainly from the enabled picture.
QPixmap greyedPixmap(const QPixmap& source);
