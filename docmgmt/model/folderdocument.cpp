/*
 * Holds the folder XML together with a FolderIndex and keeps the two in step. A full load reads
 * the session values from the root, installs the new root and rebuilds the index. Every lookup
 * goes through lookup(), which filters an index bucket by liveness and a matcher and rebuilds the
 * index once when any entry fails. Each change bumps m_revision and updates the index before or
 * after the DOM edit, whichever keeps the old key readable. placeOfFolderFiles prunes the loose
 * parent lists as it reads them, and the two scan checks compare the index against a full walk of
 * the document.
 */
#include "docmgmt/model/folderdocument.h"

#include "docmgmt/model/pagereaders.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace {

// The two attributes the index is keyed on; setAttribute and removeAttribute route changes to
// either through the index.
const QString kId = QStringLiteral("ID");
const QString kParentId = QStringLiteral("ParentID");

// Names are compared case-sensitively, so a "Folder" or "FILE" element is neither indexed nor
// matched by any lookup here.
const QString& kindName(FolderIndex::Kind kind) {
    static const QString folder = QStringLiteral("folder");
    static const QString file = QStringLiteral("file");
    return kind == FolderIndex::Folder ? folder : file;
}

// The first element of the bucket in document order among those that match.
XmlNode firstInOrder(const QList<XmlNode>* bucket,
                     const std::function<bool(const XmlNode&)>& matches) {
    XmlNode best;
    if (!bucket)
        return best;
    // Each candidate is compared in document order by walking both ancestor chains, so the cost
    // grows with bucket size times tree depth. Example: with bucket {b, a} and a before b, best
    // becomes b and is then replaced by a.
    for (const XmlNode& candidate : *bucket)
        if (matches(candidate) && (best.isNull() || precedesInDocument(candidate, best)))
            best = candidate;
    return best;
}

} // namespace

void FolderDocument::readSessionAttributes(const XmlNode& root) {
    m_session.CurrentUserID = CLng(attributeRequired(root, QStringLiteral("CurrentUserID")));
    m_session.CurrentGroupID = CLng(attributeRequired(root, QStringLiteral("CurrentGroupID")));
    if (root.hasAttribute(QStringLiteral("AllowedNative")))
        m_session.AllowedNative = root.attribute(QStringLiteral("AllowedNative"));
    if (root.hasAttribute(QStringLiteral("CanSubscribe")))
        m_session.CanSubscribe = CBool(QVariant(root.attribute(QStringLiteral("CanSubscribe"))));
    const QString vnqz = QStringLiteral("VNQZ");
    // VNQZ is recomputed on every load: a missing attribute gives false, and only a value reading
    // as exactly 1 (such as "1" or "1.0") gives true.
    m_session.VNQZ = root.hasAttribute(vnqz) && CDbl(root.attribute(vnqz)) == 1;
    const QString mode = QStringLiteral("Mode");
    // Mode is optional, so a stored 0 still counts as set and only the first load carrying it
    // wins. The "0" prefix makes an empty attribute read as 0: "" becomes "0", and "3" becomes
    // "03", which is 3.
    if (root.hasAttribute(mode) && !m_session.Mode)
        m_session.Mode = CInt(QLatin1String("0") + root.attribute(mode));
}

void FolderDocument::readTransportAttribute(const XmlNode& root) {
    const QString ssl = QStringLiteral("IsUsingSSL");
    // Unlike VNQZ, a missing attribute keeps the previous value.
    if (root.hasAttribute(ssl))
        m_session.IsUsingSSL = CDbl(root.attribute(ssl)) == 1;
}

void FolderDocument::loadRoot(const XmlDocument& parsed) {
    // A large store takes a while to free: the previous document is let go once control is
    // back in the event loop, so the new one is shown first.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [previous = m_doc] {});
    const XmlNode parsedRoot = parsed.documentElement();
    // An empty parse leaves an empty document and an empty index.
    if (parsedRoot.isNull()) {
        m_doc = XmlDocument();
    } else if (parsedRoot.previousSibling().isNull() && parsedRoot.nextSibling().isNull()) {
        m_doc = parsed;
    } else {
        XmlDocument fresh;
        fresh.setDocumentElement(fresh.importNode(parsedRoot, true));
        m_doc = fresh;
    }
    // The revision and the index follow every load, including an empty one.
    ++m_revision;
    rebuildIndex();
}

// --- Lookups -------------------------------------------------------------------------------

bool FolderDocument::isLive(const XmlNode& node) const {
    // Climbs to the topmost ancestor. A detached node, or a node of another or a previous
    // document, never reaches the current document element. The document element itself counts as
    // live.
    XmlNode top = node;
    for (XmlNode up = node.parentNode(); !up.isNull(); up = up.parentNode())
        top = up;
    return !top.isNull() && top == m_doc.documentElement();
}

// Declared const so that const lookups can repair the index; m_index is mutable.
void FolderDocument::rebuildIndex() const {
    m_index.clear();
    const XmlNode top = m_doc.documentElement();
    if (!top.isNull())
        m_index.addSubtree(top);
}

XmlNode FolderDocument::lookup(const std::function<const QList<XmlNode>*()>& bucket,
                               const std::function<bool(const XmlNode&)>& matches) const {
    // An entry whose element left the document or changed its id behind the index's back
    // means the index is stale: rebuild it once and answer from the fresh one.
    bool stale = false;
    // Every bucket entry is tested, not only the eventual winner, so one dead or renamed entry
    // anywhere in the bucket triggers a rebuild.
    XmlNode found = firstInOrder(bucket(), [&](const XmlNode& e) {
        const bool ok = isLive(e) && matches(e);
        stale = stale || !ok;
        return ok;
    });
    // bucket() is called again because the rebuild clears the hashes that the first pointer
    // pointed into.
    if (stale) {
        qWarning("folder index was stale; rebuilt");
        rebuildIndex();
        found = firstInOrder(bucket(), [&](const XmlNode& e) { return isLive(e) && matches(e); });
    }
    return found;
}

XmlNode FolderDocument::firstByText(FolderIndex::Kind kind, const QString& id) const {
    return lookup([&] { return m_index.byText(kind, id); },
                  [&](const XmlNode& e) {
                      // Rechecking the name and the exact ID text catches elements whose ID was
                      // changed directly on the handle rather than through setAttribute.
                      return e.nodeName() == kindName(kind) && e.hasAttribute(kId) &&
                             e.attribute(kId) == id;
                  });
}

QList<XmlNode> FolderDocument::filesById(const QString& id) const {
    // The first lookup checks the bucket (and rebuilds a stale index); the bucket is then true.
    if (firstByText(FolderIndex::File, id).isNull())
        return {};
    QList<XmlNode> found;
    if (const QList<XmlNode>* bucket = m_index.byText(FolderIndex::File, id))
        for (const XmlNode& e : *bucket)
            if (isLive(e) && e.nodeName() == kindName(FolderIndex::File) && e.attribute(kId) == id)
                found.append(e);
    // Buckets keep insertion order, not document order; for example, an element indexed later may
    // stand earlier in the tree.
    std::sort(found.begin(), found.end(), precedesInDocument);
    return found;
}

XmlNode FolderDocument::GetXMlNode(const QString& key, ItemType itemType) const {
    FolderIndex::Kind kind;
    switch (itemType) {
    case ItemType::ByPrefix:
        // With a prefix that is neither a file key nor a folder key, nothing is found.
        if (ItemKey::isFile(key))
            kind = FolderIndex::File;
        else if (ItemKey::isFolder(key))
            kind = FolderIndex::Folder;
        else
            return XmlNode();
        break;
    case ItemType::Folder:
        kind = FolderIndex::Folder;
        break;
    case ItemType::File:
        kind = FolderIndex::File;
        break;
    default:
        return XmlNode();
    }
    // The id is compared as text, so "007" and "7" are different ids here, unlike in
    // folderByNumber.
    return firstByText(kind, KeyToNum(key));
}

XmlNode FolderDocument::folderByNumber(qint64 n) const {
    const auto valid = [&](const XmlNode& e) {
        // xpathInteger makes " 7", "7.0" and "007" all equal 7, as an XPath numeric comparison
        // would; an ID that is not a whole number never matches.
        return e.nodeName() == kindName(FolderIndex::Folder) &&
               FolderIndex::xpathInteger(e.attribute(kId)) == n;
    };
    return lookup([&] { return m_index.byNumber(FolderIndex::Folder, n); }, valid);
}

XmlNode FolderDocument::fileInFolderByNumber(qint64 n) const {
    const auto valid = [&](const XmlNode& e) {
        return e.nodeName() == kindName(FolderIndex::File) &&
               e.parentNode().nodeName() == kindName(FolderIndex::Folder) &&
               FolderIndex::xpathInteger(e.attribute(kId)) == n;
    };
    return lookup([&] { return m_index.byNumber(FolderIndex::File, n); }, valid);
}

QString FolderDocument::GetParentXML(const XmlNode& element) const {
    // compare returns nonzero on a mismatch, so anything but a "file" element, in any letter case,
    // gives an empty string.
    if (element.isNull() || element.nodeName().compare(QLatin1String("File"), Qt::CaseInsensitive))
        return QString();
    const XmlNode folder =
        GetXMlNode(ItemKey::folder(element.attribute(QStringLiteral("ParentID"))));
    return folder.isNull() ? QString() : folder.xml();
}

bool FolderDocument::IsAllowedNative(const QString& fileType, const QString& fileName) const {
    // With no list, only the mode decides: allowed unless VNQZ.
    if (m_session.AllowedNative.isEmpty())
        return !m_session.VNQZ;
    if (fileType.isEmpty())
        return false;
    // Wrapping both sides in separators makes only whole entries match: with "doc;pdf", the type
    // "do" looks for ";do;" in ";doc;pdf;" and is refused.
    const QString list = QLatin1Char(';') + m_session.AllowedNative + QLatin1Char(';');
    if (!list.contains(QLatin1Char(';') + fileType + QLatin1Char(';'), Qt::CaseInsensitive))
        return false;
    // The file name's extension must also be the type itself: "report.PDF" with type "pdf" passes,
    // while "report" and "report.pdf.txt" fail.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return fileName.mid(dot + 1).compare(fileType, Qt::CaseInsensitive) == 0;
}

bool IsParentNode(const XmlNode& candidate, const XmlNode& node) {
    if (candidate.isNull())
        return false;
    const QString name = candidate.nodeName();
    const auto attributes = candidate.attributes();
    // Starts at node itself and stops before the document node. Because matching is by name and
    // attribute set, a different element with equal name and attributes also counts as a parent.
    for (XmlNode n = node; !n.isNull() && n.nodeType() != XmlNodeType::Document;
         n = n.parentNode()) {
        if (n.nodeName() == name && n.attributes() == attributes)
            return true;
    }
    return false;
}

// --- Changes -------------------------------------------------------------------------------

XmlNode FolderDocument::appendChild(const XmlNode& parent, const XmlNode& child) {
    // The index holds elements, not places: a move inside the document leaves it as it is.
    const bool wasLive = isLive(child);
    // The revision counts the attempt even when the append fails below.
    ++m_revision;
    XmlNode target = parent;
    XmlNode appended = target.appendChild(child);
    if (appended.isNull())
        return appended;
    const bool nowLive = isLive(appended);
    // A move within the tree, or between detached places, leaves the index as it is. Appending to
    // a detached parent unindexes the subtree, and entering the tree indexes it.
    if (wasLive && !nowLive)
        m_index.removeSubtree(appended);
    else if (!wasLive && nowLive)
        m_index.addSubtree(appended);
    return appended;
}

XmlNode FolderDocument::appendCopy(const XmlNode& parent, const XmlNode& foreign) {
    // The imported copy starts detached, so appendChild indexes it exactly when the parent is
    // live.
    return appendChild(parent, m_doc.importNode(foreign, true));
}

QList<XmlNode> FolderDocument::mergeChildren(const XmlNode& folder, const XmlNode& replyFolder) {
    QList<XmlNode> added;
    for (XmlNode child = replyFolder.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const auto kind = FolderIndex::kindOf(child);
        // Duplicates are checked against the whole document, not just this folder. Children
        // appended earlier in this loop are already indexed when the folder is live: with two
        // reply files with ID "5", the first is copied and the second skipped. Children that are
        // not folder or file elements are always copied.
        if (kind && child.hasAttribute(kId) && !firstByText(*kind, child.attribute(kId)).isNull())
            continue;
        added.append(appendCopy(folder, child));
    }
    return added;
}

void FolderDocument::removeElement(const XmlNode& element) {
    XmlNode parent = element.parentNode();
    // A parentless node is left untouched and the revision does not change.
    if (parent.isNull())
        return;
    // The subtree is unindexed before removal, while isLive can still reach the root through it.
    if (isLive(element))
        m_index.removeSubtree(element);
    ++m_revision;
    parent.removeChild(element);
}

XmlNode FolderDocument::replaceElement(const XmlNode& replacement, const XmlNode& oldElement) {
    XmlNode parent = oldElement.parentNode();
    if (parent.isNull())
        return XmlNode();
    const bool live = isLive(oldElement);
    ++m_revision;
    // importNode copies nodes of this document too, so the replacement itself never moves.
    XmlNode copy = m_doc.importNode(replacement, true);
    // The old subtree is unindexed while still attached, and the copy is indexed only once it is
    // in place.
    if (live)
        m_index.removeSubtree(oldElement);
    parent.replaceChild(copy, oldElement);
    if (live)
        m_index.addSubtree(copy);
    return copy;
}

void FolderDocument::setAttribute(const XmlNode& node, const QString& name, const QString& value) {
    XmlNode element = node;
    ++m_revision;
    const auto kind = FolderIndex::kindOf(element);
    // Only "ID" and "ParentID" on a live folder or file touch the index; any other attribute,
    // element or detached node is just written.
    if (!kind || (name != kId && name != kParentId) || !isLive(element)) {
        element.setAttribute(name, value);
        return;
    }
    // On a file, "ParentID" appends the element to its new parent list without taking it off the
    // old one; the loose lists allow that until placeOfFolderFiles prunes them. On a folder,
    // "ParentID" is not indexed.
    if (name == kParentId) {
        element.setAttribute(name, value);
        if (kind == FolderIndex::File)
            m_index.addToParent(element);
        return;
    }
    // The old id is read before it is overwritten, because remove needs the key the element was
    // indexed under. Example: "7" becomes "8", so the element leaves text "7" and number 7 and
    // joins "8" and 8.
    if (element.hasAttribute(kId))
        m_index.remove(*kind, element, element.attribute(kId));
    element.setAttribute(name, value);
    m_index.add(*kind, element, value);
}

void FolderDocument::removeAttribute(const XmlNode& node, const QString& name) {
    XmlNode element = node;
    ++m_revision;
    const auto kind = FolderIndex::kindOf(element);
    // The element is unindexed before the attribute goes, while its old id can still be read.
    if (name == kId && kind && element.hasAttribute(kId) && isLive(element))
        m_index.remove(*kind, element, element.attribute(kId));
    // This is decided before the removal, since hasAttribute is false afterwards; the file then
    // joins the no-number list.
    const bool reparent = name == kParentId && kind == FolderIndex::File &&
                          element.hasAttribute(kParentId) && isLive(element);
    element.removeAttribute(name);
    if (reparent)
        m_index.addToParent(element);
}

std::optional<XmlNode> FolderDocument::placeOfFolderFiles(qint64 folder,
                                                          const XmlNode& folderElement) const {
    // Whether an indexed file still belongs to the folder, and where it stands.
    const auto belongs = [&](const XmlNode& file, FolderIndex::Parent expected) {
        qint64 named = 0;
        const FolderIndex::Parent parent =
            FolderIndex::parentOf(file.attributeView().find("ParentID"), named);
        // A file listed by number must still name this folder; a listed no-number file must still
        // have no number; both must still be in the document.
        return parent == expected && (parent != FolderIndex::Parent::Folder || named == folder) &&
               isLive(file);
    };
    XmlNode place;
    bool several = false;
    const auto standsUnder = [&](const XmlNode& parent) {
        if (place.isNull())
            place = parent;
        else if (!(parent == place))
            several = true;
    };
    // The folder's own list, with what left it dropped.
    if (QList<XmlNode>* naming = m_index.filesNaming(folder)) {
        QList<XmlNode> kept;
        kept.reserve(naming->size());
        // Pruning writes to the index from a const member, which m_index being mutable allows.
        for (const XmlNode& file : std::as_const(*naming)) {
            const XmlNode parent = file.parentNode();
            // A file beside the others is checked once its parent is; the first one always.
            if (!place.isNull() && parent == place) {
                kept.append(file);
                continue;
            }
            if (!belongs(file, FolderIndex::Parent::Folder))
                continue;
            kept.append(file);
            standsUnder(parent);
        }
        *naming = std::move(kept);
    }
    // No-number files count only as direct children of the folder's element. The loose list is
    // pruned for every folder, not only this one.
    if (!folderElement.isNull()) {
        QList<XmlNode>& loose = m_index.filesWithoutParentNumber();
        QList<XmlNode> kept;
        for (const XmlNode& file : std::as_const(loose)) {
            if (!belongs(file, FolderIndex::Parent::NoNumber))
                continue;
            kept.append(file);
            if (file.parentNode() == folderElement)
                standsUnder(folderElement);
        }
        loose = std::move(kept);
    }
    // Several parents give nullopt; no belonging file leaves place null.
    if (several)
        return std::nullopt;
    return place;
}

bool FolderDocument::indexAgreesWithScan() const {
    FolderIndex fresh;
    const XmlNode top = m_doc.documentElement();
    if (!top.isNull())
        fresh.addSubtree(top);
    // size() counts text-bucket entries, so an extra or a missing entry shows here before the
    // per-element checks.
    if (fresh.size() != m_index.size())
        return false;
    // 0 and 1 are Folder and File.
    for (const int k : {0, 1}) {
        const auto kind = FolderIndex::Kind(k);
        // Quadratic: for each element, the inner scan looks again for the first element with that
        // id.
        for (const XmlNode& e : m_doc.getElementsByTagName(kindName(kind))) {
            if (!e.hasAttribute(kId))
                continue;
            const QString id = e.attribute(kId);
            // The scan's answer is the first element of this kind with this id.
            XmlNode first;
            for (const XmlNode& s : m_doc.getElementsByTagName(kindName(kind)))
                if (s.hasAttribute(kId) && s.attribute(kId) == id) {
                    first = s;
                    break;
                }
            const auto* bucket = m_index.byText(kind, id);
            if (!bucket || !bucket->contains(e))
                return false;
            // The index's first entry in document order must be the scan's first; the always-true
            // matcher leaves out liveness on purpose, so dead entries show up.
            if (!(firstInOrder(bucket, [](const XmlNode&) { return true; }) == first))
                return false;
            const auto number = FolderIndex::xpathInteger(id);
            const auto* numbered = number ? m_index.byNumber(kind, *number) : nullptr;
            // Whole-number ids must also sit in the number bucket: "07" is in text bucket "07" and
            // number bucket 7.
            if (number && (!numbered || !numbered->contains(e)))
                return false;
        }
    }
    return filesByFolderAgreeWithScan();
}

bool FolderDocument::filesByFolderAgreeWithScan() const {
    const XmlNode top = m_doc.documentElement();
    if (top.isNull())
        return true;
    // Every folder a file or a folder element names.
    QList<qint64> folders;
    // Candidate folders come from file "ParentID"s and folder ids; a folder named several times is
    // checked again each time.
    for (const XmlNode& f : m_doc.getElementsByTagName(kindName(FolderIndex::File))) {
        qint64 named = 0;
        if (FolderIndex::parentOf(f.attributeView().find("ParentID"), named) ==
            FolderIndex::Parent::Folder)
            folders.append(named);
    }
    for (const XmlNode& f : m_doc.getElementsByTagName(kindName(FolderIndex::Folder)))
        if (const auto number = FolderIndex::xpathInteger(f.attribute(kId)))
            folders.append(*number);
    for (const qint64 folder : std::as_const(folders)) {
        const XmlNode element = folderByNumber(folder);
        // Mirrors placeOfFolderFiles: a file belongs when its "ParentID" names the folder, or when
        // it has no number and inFolder, as supplied by elementsByTagName, is true.
        const auto keep = [folder](std::optional<QByteArrayView> parentId, bool inFolder) {
            qint64 named = 0;
            const FolderIndex::Parent parent = FolderIndex::parentOf(parentId, named);
            return (parent == FolderIndex::Parent::Folder && named == folder) ||
                   (inFolder && parent == FolderIndex::Parent::NoNumber);
        };
        const QList<XmlNode> scanned = top.elementsByTagName("file", "ParentID", element, keep);
        // placeOfFolderFiles also prunes the index as a side effect of this check.
        const std::optional<XmlNode> place = placeOfFolderFiles(folder, element);
        // With nullopt, the full scan is reused, so the comparison passes trivially. A null place
        // means the scan must also find nothing. Otherwise, scanning under the one place must give
        // the same list, in the same order, as scanning from the top.
        const QList<XmlNode> found =
            !place            ? scanned
            : place->isNull() ? QList<XmlNode>()
                              : place->elementsByTagName("file", "ParentID", element, keep);
        if (found != scanned)
            return false;
    }
    return true;
}
