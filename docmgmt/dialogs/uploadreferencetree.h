#pragma once

#include "docmgmt/dialogs/uploadformpart.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QList>

class QTreeWidgetItem;

// The upload wizard's page 2: the drawings of the batch with the files and fonts they reference,
// in the tree with check boxes and in the references document ("UploadedFiles"). It owns that
// document, the tree's nodes in the order they were added (the sort moves the drawings) and each
// node's place in the session's tree, where the node's name and path are kept.
//
// frmUpload owns one and calls it: build() from its page builder BuildReferenceTree, the tree's
// check and click events, GetParentFileName and xrefDoc() for the form's members; reset() at load
// and forgetNodes() when the tree drops its nodes. Page 3 (UploadDetailsPages) reads the nodes
// and their paths, the upload run and page 5 the document.
class UploadReferenceTree : UploadFormPart {
public:
    explicit UploadReferenceTree(frmUpload& form);

    // Load: no nodes yet.
    void reset();
    // The tree dropped its nodes: they leave the index with them.
    void forgetNodes() { m_nodeIndex.clear(); }

    void build();
    // The drawing whose "Xref" (failing that, "Font") element names the file; "" when none.
    QString GetParentFileName(const QString& fileName);
    void UploadTree_NodeCheck(QTreeWidgetItem* node);
    void UploadTree_NodeClick(QTreeWidgetItem* node);

    XmlDocument& xrefDoc() { return oXrefDoc; }
    const XmlDocument& xrefDoc() const { return oXrefDoc; }
    const QList<QTreeWidgetItem*>& nodesAdded() const { return m_nodesAdded; }
    // The path kept for the node in the session; "" for a node of no place.
    QString nodePath(QTreeWidgetItem* node) const;
    // The name the node was added with, kept in the session; "" for a node of no place.
    QString nodeName(QTreeWidgetItem* node) const;

private:
    void setNodePath(QTreeWidgetItem* node, const QString& path);

    XmlDocument oXrefDoc;
    QList<QTreeWidgetItem*> m_nodesAdded;
    QHash<QTreeWidgetItem*, int> m_nodeIndex;
};
