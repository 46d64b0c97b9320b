/*
 * Splits item keys into their prefix kind and their id, and turns the loosely typed item type
 * argument into an ItemType. A string can name a kind by word or by number. Any other variant must
 * convert to a number, and only 1 and 2 select a kind.
 */
#include "docmgmt/model/itemkeys.h"

#include "platform/automation/vbconvert.h"

QString KeyToNum(const QString& key) {
    return key.mid(2);
}

QString KeyToType(const QString& key) {
    if (ItemKey::isFolder(key))
        return QStringLiteral("Folder");
    if (ItemKey::isFile(key))
        return QStringLiteral("File");
    return QString();
}

ItemType itemTypeFromVariant(const QVariant& itemType) {
    if (!itemType.isValid())
        return ItemType::ByPrefix;
    double number = 0;
    if (itemType.typeId() == QMetaType::QString) {
        const QString text = itemType.toString();
        if (text == QLatin1String("folder"))
            return ItemType::Folder;
        if (text == QLatin1String("file"))
            return ItemType::File;
        if (!IsNumeric(text))
            return ItemType::Nothing;
        number = CDbl(text); // a numeric text compares as a number
    } else {
        bool ok = false;
        number = itemType.toDouble(&ok);
        if (!ok)
            return ItemType::Nothing;
    }
    // A double compares exactly. So the page's "2", passed through CDbl, gives 2.0 and selects
    // folders, while 2.5 selects nothing.
    if (number == 2)
        return ItemType::Folder;
    if (number == 1)
        return ItemType::File;
    return ItemType::Nothing;
}
