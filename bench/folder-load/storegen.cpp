/*
 * Builds one synthetic folder-tree XML text from a fixed-seed generator, so equal arguments give
 * equal text. generateStore walks a fixed shape (root, 20 top folders, subfolders, then overflow
 * folders under the root) and asks Writer for folder opening tags and file elements, collecting
 * the pieces in one list. The big folder's children sit in one list entry, so the same list is
 * joined twice: once whole, and once with that entry emptied. Counts actually produced are
 * returned with the texts.
 */
#include "bench/folder-load/storegen.h"

#include <QStringList>
#include <random>

namespace {

struct Writer {
    // The fixed seed makes every pick, GUID and therefore every output string repeat from run to
    // run.
    std::mt19937 random{20240102};
    int nextFileId = 100000;

    // Both bounds are inclusive, so pick(0, 5) indexes all six file types.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    QString guid() {
        static const char hex[] = "0123456789ABCDEF";
        QString g(32, QLatin1Char('0'));
        for (QChar& c : g)
            c = QLatin1Char(hex[pick(0, 15)]);
        return g;
    }

    // Each call consumes the next file ID, starting at 100000, so the big folder's files
    // (generated first) take the lowest IDs.
    QString file(const QString& parentId) {
        static const char* const types[] = {"pdf", "dwg", "docx", "tif", "png", "xlsx"};
        const int id = nextFileId++;
        const QString type = QLatin1String(types[pick(0, 5)]);
        const bool versioned = pick(0, 4) == 0;
        // QString::arg fills the lowest remaining placeholder everywhere it occurs, so %3 sets
        // both the name's extension and Type, %4 both ID and Title, %11 both UserID and OwnerID;
        // one file in five gets a VersionNumber from 2 to 9, the rest 1.
        return QStringLiteral(
                   R"(<file Name="Drawing %1 rev %2.%3" ID="%4" ParentID="%5" Type="%3" )"
                   R"(AccessType="%6" Number="DOC-%7" Title="Title of document %4" )"
                   R"(Description="Generated for the folder benchmark" )"
                   R"(UploadDate="2024-%8-%9 10:%10:00" UserID="%11" IsUploaded="True" )"
                   R"(XRefID="" OwnerID="%11" Size="%12" GUID="%13" TNGUID="%14" )"
                   R"(VersionNumber="%15" WF="" RevisionNumber="%16" RevisionDate="2024-01-02" )"
                   R"(FileStatus="ACTIVE" CheckedOutTo="" CheckedOutToUserID=""/>)")
            .arg(id)
            .arg(pick(1, 9))
            .arg(type)
            .arg(id)
            .arg(parentId)
            .arg(pick(0, 1) ? 4095 : 15)
            .arg(pick(10000, 99999))
            .arg(pick(1, 12), 2, 10, QLatin1Char('0'))
            .arg(pick(1, 28), 2, 10, QLatin1Char('0'))
            .arg(pick(0, 59), 2, 10, QLatin1Char('0'))
            .arg(pick(2, 40))
            .arg(pick(1000, 50000000))
            .arg(guid())
            .arg(pick(0, 1) ? guid() : QString())
            .arg(versioned ? pick(2, 9) : 1)
            .arg(QLatin1Char(char('A' + pick(0, 5))));
    }

    // Only the opening tag: callers append the children and the closing tag themselves.
    static QString folderOpen(int id, int parentId, const QString& name, int mask) {
        return QStringLiteral(R"(<folder ID="%1" Name="%2" ParentID="%3" AccessType="%4">)")
            .arg(id)
            .arg(name)
            .arg(parentId)
            .arg(mask);
    }
};

} // namespace

GeneratedStore generateStore(int folders, int files, int bigFolderFiles) {
    // The root, 20 top folders (the first is the big one) and the rest below them, 99 each.
    Writer w;
    GeneratedStore store;
    const int topFolders = 20;
    const int below = folders - 1 - topFolders;
    // Rounds up. With 2000 folders: below = 1979, perTop = 99; the big folder takes none, so 19 ×
    // 99 = 1881 subfolders are made.
    const int perTop = (below + topFolders - 1) / topFolders;
    const int ordinaryFolders = folders - 2; // every folder but the root and the big one
    const int spread = files - bigFolderFiles;

    QStringList out;
    out << QStringLiteral(R"(<folder ID="1" Name="Store" ParentID="0" AccessType="4095" )"
                          R"(CurrentUserID="5" CurrentGroupID="3" AllowedNative="pdf;dwg" )"
                          R"(CanSubscribe="True" VNQZ="0" Mode="0" IsUsingSSL="0" ProxyUser="" )"
                          R"(SessionID="S1" DefaultDeletionMode="No" CanAddLink="1" )"
                          R"(CanRemoveLink="1">)");
    int nextFolderId = 2;
    int ordinaryIndex = 0;
    int filesPlaced = 0;
    // Cumulative targets make the last ordinary folder end exactly at spread. With 45000 files
    // over 1998 folders, index 1 gives 22, index 2 gives 45, so each folder gets 22 or 23.
    auto filesFor = [&](const QString& parentId) {
        // Spread the remaining files evenly over the ordinary folders.
        ++ordinaryIndex;
        // The 64-bit product keeps spread × index from overflowing for large inputs.
        const int upTo = int(qint64(spread) * ordinaryIndex / ordinaryFolders);
        QStringList part;
        for (; filesPlaced < upTo; ++filesPlaced)
            part << w.file(parentId);
        return part.join(QString());
    };
    int made = 1;
    qsizetype bigAt = -1;
    for (int t = 0; t < topFolders; ++t) {
        const int topId = nextFolderId++;
        ++made;
        out << Writer::folderOpen(topId, 1, QStringLiteral("Project %1").arg(t + 1), 4095);
        if (t == 0) {
            store.bigFolderId = QString::number(topId);
            QStringList big;
            for (int i = 0; i < bigFolderFiles; ++i)
                big << w.file(store.bigFolderId);
            const QString children = big.join(QString());
            // Remembers which list entry holds the big folder's children, so they can be blanked
            // later while its own tags stay.
            bigAt = out.size();
            out << children;
            store.bigSubtree = Writer::folderOpen(topId, 1, QStringLiteral("Project 1"), 4095) +
                               children + QStringLiteral("</folder>");
        } else {
            out << filesFor(QString::number(topId));
            for (int s = 0; s < perTop && made < folders; ++s, ++made) {
                const int subId = nextFolderId++;
                // Every seventh subfolder, starting with the first of each top folder, gets access
                // mask 0.
                out << Writer::folderOpen(subId, topId, QStringLiteral("Folder %1").arg(subId),
                                          s % 7 == 0 ? 0 : 4095)
                    << filesFor(QString::number(subId)) << QStringLiteral("</folder>");
            }
        }
        out << QStringLiteral("</folder>");
    }
    // Folders the top folders could not take go directly under the root.
    while (made < folders) {
        const int id = nextFolderId++;
        ++made;
        out << Writer::folderOpen(id, 1, QStringLiteral("Folder %1").arg(id), 4095)
            << filesFor(QString::number(id)) << QStringLiteral("</folder>");
    }
    out << QStringLiteral("</folder>");
    store.folderXml = out.join(QString());
    out[bigAt].clear();
    store.folderXmlBigUnloaded = out.join(QString());
    store.folders = made;
    store.files = bigFolderFiles + filesPlaced;
    return store;
}
