#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class KeyedList;

// The control's images: each image-list key has a freedesktop icon, drawn in code when no theme
// has it. File images take the file type's own icon where the name tells it.

// The theme name of a key's icon ("" for a key without one).
QString controlIconName(const QString& key);
// A key's image at size: checked-out and versioned files carry an emblem, the ghosted ones are
// the disabled look of the folder or file icon.
QPixmap controlIcon(const QString& key, QSize size);
// The icon name of a file's type from its name's suffix, or from its type text ("Type") when the
// name has none; "text-x-generic" when neither tells a type the theme can show.
QString fileTypeIconName(const QString& fileName, const QString& type = QString());
// A file's picture of its type at size, with the emblem of a key ("filecheckedout",
// "fileversion" and their large forms) when given.
QPixmap fileTypeIcon(const QString& fileName, const QString& type, QSize size,
                     const QString& emblemKey = QString());

// Gives the list's file rows (rows with sub-items whose image is a file's) the icon of their
// file's type, with the emblem of their image key; other rows keep their image-list image.
void showFileTypeIcons(KeyedList& list);
