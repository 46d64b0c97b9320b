#pragma once

#include <QString>
#include <QStringList>

// Makes a name unique among the names shown in the listed folder (the list's item texts, or
// the thumbnail cells' names), comparing exactly. A clashing name gets " (2)" appended; a name
// that already ends in a bracketed number n gets " (n+1)" in place of it, and so on until no
// shown name equals it. A name nothing clashes with is left as it is. A bracketed text that is
// not a number counts as no number, and a name shorter than its suffix is simply extended.
void EnsureUnique(QString& name, const QStringList& shownNames);
