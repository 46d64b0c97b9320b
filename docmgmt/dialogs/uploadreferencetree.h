#pragma once

#include "docmgmt/dialogs/uploadformpart.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QList>
#include <memory>

class Engine;
class QTreeWidgetItem;

// The upload wizard's page 2: the drawings of the batch with the files and fonts they reference,
// in the tree with check boxes and in the references document ("UploadedFiles"). It owns that
// document, the tree's nodes in the order they were added (the sort moves the drawings) and each
// node's place in the session's tree, where the node's name, path and tick are kept. It is given
// the session, the window's tree (page 2) and path box, the check-in (a check-in scans no DWG)
// and the image engine the form's host may set.
//
// frmUpload owns one and calls it: build() from its page builder BuildReferenceTree, the tree's
// check and click events, GetParentFileName and xrefDoc() for the form's members; reset() at load
// and forgetNodes() when the tree drops its nodes. Page 3 (UploadDetailsPages) reads the nodes
// with their names, paths and ticks, the upload run and page 5 the document.
class UploadReferenceTree : UploadFormPart {
public:
    UploadReferenceTree(UploadFormLink& form, UploadSession& session,
                        const QPointer<UploadWindow>& window, UploadCheckIn& checkIn,
                        const std::shared_ptr<Engine>& imageEngine);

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
    // The node's tick as the session keeps it; false for a node of no place.
    bool nodeChecked(QTreeWidgetItem* node) const;

private:
    void setNodePath(QTreeWidgetItem* node, const QString& path);
    void checkNode(QTreeWidgetItem* node);

    UploadCheckIn& m_checkIn;
    const std::shared_ptr<Engine>& m_imageEngine;

    XmlDocument oXrefDoc;
    QList<QTreeWidgetItem*> m_nodesAdded;
    QHash<QTreeWidgetItem*, int> m_nodeIndex;
};
