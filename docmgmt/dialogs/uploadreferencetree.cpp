// The upload wizard's page 2: the drawings of the batch with the files and fonts they
// reference, in a tree with check boxes and in the references document.
#include "docmgmt/dialogs/uploadreferencetree.h"
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/uploadsession.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/shell/paths.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only the last three characters are compared, ignoring case: "plan.dgn" gives "dgn", which
// matches "DGN". A name shorter than three characters is compared whole, so it cannot match.
bool endsWithType(const QString& name, const char* type) {
    return name.right(3).compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

// The hourglass for as long as it lives.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set here is paired with exactly one restore in
    // the destructor, however the scope is left.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The engine pointer is held by reference, not copied, so build() uses whatever the referenced
// pointer holds when it runs. That pointer has to outlive this object.
UploadReferenceTree::UploadReferenceTree(UploadFormLink& form, UploadSession& session,
                                         const QPointer<UploadWindow>& window,
                                         UploadCheckIn& checkIn,
                                         const std::shared_ptr<Engine>& imageEngine)
    : UploadFormPart(form, session, window), m_checkIn(checkIn), m_imageEngine(imageEngine) {}

// Only the node list and the index are cleared here. The references document, the tree widget and
// the session's tree are left for build(), which clears all of them.
void UploadReferenceTree::reset() {
    m_nodesAdded.clear();
    m_nodeIndex.clear();
}

void UploadReferenceTree::build() {
    // The token is tested after every processEvents call, because any event handled there may
    // unload the wizard and destroy the window and this object.
    const Alive alive = this->alive();
    if (!alive)
        return;
    UploadWindow& w = *m_window;
    KeyedTree& tree = *w.UploadTree;
    // Yields, then shows the tree's end; false when the wizard unloaded meanwhile.
    auto yieldAndScroll = [&] {
        QCoreApplication::processEvents();
        if (!alive)
            return false;
        tree.scrollToBottom();
        return true;
    };
    trap([&] {
        // Each build starts a fresh document, so a second build does not append a second set of
        // "file" elements under the old root.
        oXrefDoc = XmlDocument();
        XmlNode root =
            oXrefDoc.appendChild(oXrefDoc.createElement(QStringLiteral("UploadedFiles")));
        // The tree, the node list, the index and the session's tree are emptied together, and
        // addNode grows them in step. This matters because UploadTree_NodeCheck uses a session
        // index as a position in m_nodesAdded.
        tree.clearNodes();
        m_nodesAdded.clear();
        m_nodeIndex.clear();
        m_session.clearTree();
        auto addNode = [&](QTreeWidgetItem* parent, const QString& text, const QString& image) {
            QTreeWidgetItem* node = tree.addNode(parent, QString(), text, image);
            m_nodesAdded << node;
            m_nodeIndex.insert(node, m_session.addTreeNode(text));
            return node;
        };
        // A blank first node, with no text or image, takes the first slot in both the list and the
        // session before any drawing is added.
        addNode(nullptr, QString(), QString());

        // This is the sum of the reference list sizes over all scanned drawings. It decides below
        // whether the other files are listed at all.
        qsizetype refCount = 0;
        // The cursor is emplaced for each drawing. Emplace destroys the previous cursor before
        // making the new one, so the override stack stays one deep. An early return restores the
        // cursor through the optional's destructor.
        std::optional<WaitCursor> hourglass;
        for (size_t i = 0; i < m_session.files().size(); ++i) {
            const QString path = m_session.files()[i].path;
            const QString name = shell::baseName(path);
            // Without version control the check-in flag is forced off, so DWG files are scanned as
            // drawings too.
            if (!m_form.versionControl())
                m_checkIn.on = false;
            // DGN files are always scanned, and DWG files only outside a check-in. During a
            // check-in, "a.dwg" is not scanned here and is also skipped by the second loop, which
            // passes over both types, so it gets no node.
            const bool drawing =
                endsWithType(name, "DGN") || (!m_checkIn.on && endsWithType(name, "DWG"));
            if (drawing) {
                hourglass.emplace();
                // Each drawing gets its own image object, on the injected engine when one was set,
                // otherwise on realEngine().
                auto image =
                    std::make_shared<cls_Image>(m_imageEngine ? m_imageEngine : realEngine());
                // The form's context object is the connection's context, so the connection ends
                // when that object is destroyed. Errors the image raises reach the form's
                // relayError.
                QObject::connect(image.get(), &cls_Image::RaiseError, m_form.context(),
                                 [this](const QString& xml) { m_form.relayError(xml); });
                // Returning here leaves the lambda given to trap, and with it build(); the
                // hourglass is restored on the way out.
                QCoreApplication::processEvents();
                if (!alive)
                    return;
                image->OpenFile(path, true);
                image->CloseFile();
                const QStringList xrefs = image->XrefPaths();
                const QStringList fonts = image->FontPaths();
                // A drawing with neither xrefs nor fonts gets no node and no "file" element. For
                // example, two xrefs and one font add 3 to refCount, one drawing node and up to
                // three child nodes.
                if (!xrefs.isEmpty() || !fonts.isEmpty()) {
                    refCount += xrefs.size() + fonts.size();
                    QTreeWidgetItem* drawingNode = addNode(nullptr, name, QStringLiteral("file"));
                    setNodePath(drawingNode, path);
                    XmlNode file = oXrefDoc.createElement(QStringLiteral("file"));
                    file.setAttribute(QStringLiteral("Name"), name);
                    file.setAttribute(QStringLiteral("Path"), path);
                    file.setAttribute(QStringLiteral("IsUploaded"), QStringLiteral("False"));
                    auto addChildren = [&](const QStringList& paths, bool xref) {
                        for (const QString& refPath : paths) {
                            const QString refName = shell::baseName(refPath);
                            // A reference whose base name equals the drawing's own is skipped,
                            // although refCount already counted it above.
                            if (refName == name)
                                continue;
                            QTreeWidgetItem* node =
                                addNode(drawingNode, refName,
                                        xref ? QStringLiteral("xref") : QStringLiteral("font"));
                            // The suffix keeps the kind in the path: an xref at "C:/p/border.dgn"
                            // is stored as "C:/p/border.dgn|xref", and nodePath returns it with
                            // the suffix.
                            setNodePath(node, refPath + (xref ? QStringLiteral("|xref")
                                                              : QStringLiteral("|font")));
                            checkNode(node);
                            node->setExpanded(true);
                            XmlNode element = oXrefDoc.createElement(xref ? QStringLiteral("Xref")
                                                                          : QStringLiteral("Font"));
                            element.setAttribute(QStringLiteral("Name"), refName);
                            element.setAttribute(QStringLiteral("IsUploaded"),
                                                 QStringLiteral("False"));
                            // Only xrefs carry their full path, in "WF"; a font element keeps just
                            // its name.
                            if (xref)
                                element.setAttribute(QStringLiteral("WF"), refPath);
                            file.appendChild(element);
                        }
                    };
                    // Xrefs are added before fonts, both in the tree and in the drawing's element,
                    // and GetParentFileName searches them in the same order.
                    addChildren(xrefs, true);
                    addChildren(fonts, false);
                    checkNode(drawingNode);
                    drawingNode->setExpanded(true);
                    // The "file" element joins the root only once its children are in, and only
                    // for drawings that have references.
                    root.appendChild(file);
                }
            }
            // The loop yields after every file, drawing or not, and stops when the wizard has
            // gone.
            if (!yieldAndScroll())
                return;
        }
        // With no reference at all, the tree keeps only the blank first node: no drawing got a
        // node, and the other files are not listed.
        if (refCount > 0) {
            // Sorting happens before the other files are added, so they follow the sorted drawings
            // in session order. m_nodesAdded keeps the order of adding, not the sorted order.
            tree.sortRootNodesOnce();
            for (size_t i = 0; i < m_session.files().size(); ++i) {
                const QString path = m_session.files()[i].path;
                const QString name = shell::baseName(path);
                if (endsWithType(name, "DGN") || endsWithType(name, "DWG"))
                    continue;
                QTreeWidgetItem* node = addNode(nullptr, name, QStringLiteral("file"));
                setNodePath(node, path);
                checkNode(node);
                node->setExpanded(true);
                if (!yieldAndScroll())
                    return;
            }
            w.cmdColumn3->setVisible(tree.nodeCount() < 9);
        }
        // The cursor is restored before the last yield, so the final repaint and scroll happen
        // under the normal cursor.
        hourglass.reset();
        yieldAndScroll();
    });
}

// The document is scanned linearly: every "Xref" element is tried before any "Font", and names are
// compared exactly, including case. The first hit returns the Name of its parent "file" element.
// For example, "border.dgn" listed under "plan.dgn" returns "plan.dgn".
QString UploadReferenceTree::GetParentFileName(const QString& fileName) {
    QString parent;
    trap([&] {
        // Names are compared in code, never pasted into a query.
        for (const char* tag : {"Xref", "Font"})
            for (const XmlNode& element : oXrefDoc.getElementsByTagName(QLatin1String(tag)))
                if (element.attribute(QStringLiteral("Name")) == fileName) {
                    parent = element.parentNode().attribute(QStringLiteral("Name"));
                    // Returning leaves the trapped lambda, which ends both loops at the first
                    // match.
                    return;
                }
    });
    return parent;
}

// The tree's tags carry the paths for hosts; the wizard reads them, and the names the tree
// shows, from the session.
void UploadReferenceTree::setNodePath(QTreeWidgetItem* node, const QString& path) {
    // The tag is set for any node, but the session's path only for a node that has an index entry.
    KeyedTree::setTag(node, path);
    if (const auto it = m_nodeIndex.constFind(node); it != m_nodeIndex.cend())
        m_session.setTreePath(*it, path);
}

QString UploadReferenceTree::nodePath(QTreeWidgetItem* node) const {
    const auto it = m_nodeIndex.constFind(node);
    return it == m_nodeIndex.cend() ? QString() : m_session.treePaths().value(*it);
}

QString UploadReferenceTree::nodeName(QTreeWidgetItem* node) const {
    const auto it = m_nodeIndex.constFind(node);
    return it == m_nodeIndex.cend() ? QString() : m_session.treeNames().value(*it);
}

bool UploadReferenceTree::nodeChecked(QTreeWidgetItem* node) const {
    const auto it = m_nodeIndex.constFind(node);
    return it != m_nodeIndex.cend() && m_session.treeChecked(*it);
}

// A tick of the scan: the tree shows it, the session keeps it.
void UploadReferenceTree::checkNode(QTreeWidgetItem* node) {
    // The tree and the session are ticked together, so nodeChecked agrees with what the tree
    // shows.
    m_window->UploadTree->setChecked(node, true);
    if (const auto it = m_nodeIndex.constFind(node); it != m_nodeIndex.cend())
        m_session.setTreeChecked(*it, true);
}

// The new state is read back from the tree and written to the session for the node and each of its
// namesakes. A namesake index with no entry in m_nodesAdded gets nullptr from value() and is
// updated in the session only.
void UploadReferenceTree::UploadTree_NodeCheck(QTreeWidgetItem* node) {
    trap([&] {
        if (!m_window || !node)
            return;
        KeyedTree& tree = *m_window->UploadTree;
        // The user's tick, as the tree reports it, goes to the node and to its namesakes.
        if (const auto it = m_nodeIndex.constFind(node); it != m_nodeIndex.cend()) {
            const bool on = KeyedTree::checked(node);
            m_session.setTreeChecked(*it, on);
            for (const int other : m_session.treeNamesakes(*it)) {
                m_session.setTreeChecked(other, on);
                if (QTreeWidgetItem* namesake = m_nodesAdded.value(other))
                    tree.setChecked(namesake, on);
            }
        }
        // Pages 3 and 4 are told of the change even when the node had no index entry.
        m_form.pageChanged(3);
        m_form.pageChanged(4);
    });
}

// A click shows the node's session path in txtPath, the path box on page 3, with the "|xref" or
// "|font" suffix for a reference. A node that is not in the index leaves the box empty.
void UploadReferenceTree::UploadTree_NodeClick(QTreeWidgetItem* node) {
    trap([&] {
        if (m_window && node)
            m_window->txtPath->setText(nodePath(node));
    });
}
