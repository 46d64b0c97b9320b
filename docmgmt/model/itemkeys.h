#pragma once

#include <QString>
#include <QVariant>

// Item keys of tree nodes and list rows: "ID" followed by a folder's id, "FI" followed by a
// file's id. Ids are decimal integers written as text and compared as text, so "ID12" and
// "ID012" name different items.

namespace ItemKey {
inline const QString folderPrefix = QStringLiteral("ID");
inline const QString filePrefix = QStringLiteral("FI");

inline QString folder(const QString& id) {
    return folderPrefix + id;
}
inline QString file(const QString& id) {
    return filePrefix + id;
}
inline bool isFolder(const QString& key) {
    return key.startsWith(folderPrefix);
}
inline bool isFile(const QString& key) {
    return key.startsWith(filePrefix);
}
// "Folder" for a folder's key, "File" for any other.
inline QString kindName(const QString& key) {
    return isFolder(key) ? QStringLiteral("Folder") : QStringLiteral("File");
}
} // namespace ItemKey

// The key without its two-character prefix; "" for a key shorter than that.
QString KeyToNum(const QString& key);
// "Folder" for an "ID" key, "File" for an "FI" key, "" otherwise.
QString KeyToType(const QString& key);

// Which elements a lookup by key considers.
enum class ItemType {
    ByPrefix, // decided by the key's prefix
    Folder,
    File,
    Nothing, // an item type that names neither: the lookup finds nothing
};

// The item type argument as the page and the commands pass it: 2 or "folder" for folders,
// 1 or "file" for files, missing (an invalid variant) for "by the key's prefix"; anything
// else selects nothing.
ItemType itemTypeFromVariant(const QVariant& itemType);
