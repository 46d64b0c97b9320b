#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/itemkeys.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"
#include "readers.h"

// The folder document as the page's folder XML (the "xml" property) fills it, and as a subtree
// reply (reply 3) merges into it: the session attributes are read or refused by their own
// errors, and the key index agrees with a scan of the document after the load and the merge.
void readFolders(const QString& text) {
    XmlDocument parsed;
    // The page's folder XML has a folder at its root. (A file there stands under the document,
    // which the index's places of folder files do not cover.)
    if (!parsed.loadXML(text) || parsed.documentElement().nodeName() != QLatin1String("folder"))
        return;
    FolderDocument folders;
    try {
        folders.readSessionAttributes(parsed.documentElement());
        folders.readTransportAttribute(parsed.documentElement());
    } catch (const VbError& e) {
        fuzzCheck(e.number == VbErr::TypeMismatch || e.number == VbErr::Overflow ||
                      e.number == VbErr::InvalidUseOfNull,
                  "a session attribute is read or refused by its own errors");
    }
    folders.loadRoot(parsed);
    fuzzCheck(folders.indexAgreesWithScan(), "the index agrees with the loaded document");
    fuzzCheck(folders.filesByFolderAgreeWithScan(), "each folder's files agree after the load");

    // The same text as the reply for its root folder: what the document holds is not added
    // twice.
    XmlDocument reply;
    fuzzCheck(reply.loadXML(text), "a text that parsed once parses again");
    const XmlNode root = folders.root();
    const XmlNode folder =
        folders.GetXMlNode(ItemKey::folder(root.attribute(QStringLiteral("ID"))));
    if (folder.isNull())
        return;
    const qsizetype before = folder.childElements().size();
    const QList<XmlNode> added = folders.mergeChildren(folder, reply.documentElement());
    for (const XmlNode& element : added)
        fuzzCheck(!element.hasAttribute(QStringLiteral("ID")) ||
                      (element.nodeName() != QLatin1String("folder") &&
                       element.nodeName() != QLatin1String("file")) ||
                      folder != root,
                  "a repeated reply adds no folder or file of the root twice");
    fuzzCheck(folder.childElements().size() <= before + added.size(),
              "a merge only appends what it reports");
    fuzzCheck(folders.indexAgreesWithScan(), "the index agrees with the merged document");
    fuzzCheck(folders.filesByFolderAgreeWithScan(), "each folder's files agree after the merge");
}
