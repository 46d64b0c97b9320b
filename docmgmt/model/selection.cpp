/*
 * Two helpers collect, in view order, the keys or the folder document's elements of the items the
 * Selection reports as selected; neither changes the selection.
 */
#include "docmgmt/model/selection.h"

#include "docmgmt/model/folderdocument.h"

QStringList selectedKeys(const Selection& selection) {
    QStringList keys;
    for (const ShownItem& item : selection.selectedItems())
        keys << item.key;
    return keys;
}

QList<XmlNode> selectedElements(const Selection& selection, const FolderDocument& folders) {
    QList<XmlNode> elements;
    for (const ShownItem& item : selection.selectedItems())
        elements << folders.GetXMlNode(item.key);
    return elements;
}
