/*
 * Maps image-list keys to freedesktop icon names and draws their pictures through the theme
 * helpers. Toolbar keys are looked up first in their own table: the first name is the one
 * controlIconName reports, and the whole list goes to toolbarPixmap. Other keys use the plain
 * table. File keys ending in "filecheckedout" or "fileversion" get an emblem in the lower right
 * corner, and keys starting with "ghosted" get Qt's disabled look. File-type icons come from the
 * MIME database by extension, and showFileTypeIcons feeds them to a KeyedList as names of the form
 * "icon|key".
 */
#include "docmgmt/control/controlicons.h"

#include "platform/forms/keyedlist.h"
#include "platform/forms/themeicons.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace {

// key -> freedesktop name. Keys of files with an emblem and the ghosted keys are composed below.
const QHash<QString, QString>& iconNames() {
    // The table is built once, on the first call, by the lambda that initialises the
    // function-local static.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n;
        const std::pair<const char*, const char*> rows[] = {
            {"root", "folder-remote"},
            {"closed", "folder"},
            {"largefolder", "folder"},
            {"open", "folder-open"},
            {"file", "text-x-generic"},
            {"web", "text-html"},
            {"filecheckedout", "text-x-generic"},
            {"largefilecheckedout", "text-x-generic"},
            {"fileversion", "text-x-generic"},
            {"largefileversion", "text-x-generic"},
            {"ghostedlargefolder", "folder"},
            {"ghostedlargefile", "text-x-generic"},
            {"error", "dialog-error"},
            // The pointer over web links is the pointing-hand cursor; the image stays for
            // anything that reads the key.
            {"hand", "input-mouse"},
            {"mark", "emblem-readonly"},
        };
        for (const auto& [key, name] : rows)
            n.insert(QLatin1String(key), QLatin1String(name));
        return n;
    }();
    return names;
}

// The toolbars' buttons: key -> names in the toolbars' colour theme, then in the theme in force.
const QHash<QString, QStringList>& toolbarIconNames() {
    static const QHash<QString, QStringList> names = [] {
        QHash<QString, QStringList> n;
        // The first name is the colour theme's, a second one for the theme in force.
        struct Row {
            const char* key;
            // A row with a single name leaves the second entry null, and the loop below skips it.
            const char* names[2];
        };
        static constexpr Row rows[] = {
            {"refresh", {"view-refresh"}},
            {"newfolder", {"folder-new"}},
            {"addurllink", {"insert-link"}},
            {"upload", {"go-up"}},
            {"download", {"go-down"}},
            {"tessorviewer", {"document-preview", "document-open"}},
            {"nativeviewer", {"system-run"}},
            {"find", {"edit-find"}},
            {"cut", {"edit-cut"}},
            {"paste", {"edit-paste"}},
            {"delete", {"edit-delete"}},
            {"permissions", {"object-locked", "dialog-password"}},
            {"properties", {"document-properties"}},
            {"about", {"help-about"}},
            {"selectcolumns", {"view-list-details", "view-list-symbolic"}},
            {"view", {"view-list-icons", "view-grid-symbolic"}},
            {"checkout", {"document-open"}},
            {"checkin", {"document-save"}},
            {"undo", {"edit-undo"}},
            {"history", {"document-open-recent"}},
            {"viewdeleted", {"trash-empty", "user-trash"}},
        };
        // Each key's names keep their row order, so first() is the colour theme's name; for
        // example "permissions" gives {"object-locked", "dialog-password"}.
        for (const Row& row : rows)
            for (const char* name : row.names)
                if (name)
                    n[QLatin1String(row.key)] << QLatin1String(name);
        return n;
    }();
    return names;
}

// The suffix test covers the large forms too: "largefilecheckedout" gets emblem-readonly, while
// "ghostedlargefile" and the folder keys get an empty name, meaning no emblem.
QString emblemOf(const QString& key) {
    if (key.endsWith(QLatin1String("filecheckedout")))
        return QStringLiteral("emblem-readonly");
    if (key.endsWith(QLatin1String("fileversion")))
        return QStringLiteral("emblem-documents");
    return {};
}

// The picture with an emblem in its lower right quarter.
QPixmap withEmblem(QPixmap base, const QString& emblem) {
    // With no emblem, the picture is returned as it came, without painting.
    if (emblem.isEmpty())
        return base;
    // Works in logical size, so on a 64-pixel picture at device ratio 2 the size is 32 and the
    // emblem covers the rectangle (16,16,16,16).
    const QSize size = base.size() / base.devicePixelRatio();
    // The emblem side is half the width but at least 8: a 12-wide picture still gets an 8-side
    // emblem.
    const int side = std::max(8, size.width() / 2);
    QPainter p(&base);
    p.drawPixmap(QRect(size.width() - side, size.height() - side, side, side),
                 themePixmap(emblem, QSize(side, side)));
    return base;
}

// An empty name counts as absent without asking the theme.
bool themeHasIcon(const QString& name) {
    return !name.isEmpty() && themeHas({name});
}

} // namespace

QString controlIconName(const QString& key) {
    // Toolbar keys take precedence, and only their first name is reported; for example
    // "tessorviewer" gives "document-preview".
    if (const auto tool = toolbarIconNames().constFind(key); tool != toolbarIconNames().cend())
        return tool->first();
    // An unknown key yields an empty string.
    return iconNames().value(key);
}

QPixmap controlIcon(const QString& key, QSize size) {
    // Toolbar pictures get the whole name list and never an emblem or the ghosted look.
    if (const auto tool = toolbarIconNames().constFind(key); tool != toolbarIconNames().cend())
        return toolbarPixmap(*tool, size);
    const QString name = controlIconName(key);
    // A key with no name falls back to the generic text icon.
    if (name.isEmpty())
        return themePixmap(QStringLiteral("text-x-generic"), size);
    QPixmap pixmap = withEmblem(themePixmap(name, size), emblemOf(key));
    // Ghosting is applied after the emblem, so the emblem is dimmed as well.
    if (key.startsWith(QLatin1String("ghosted")))
        pixmap = QIcon(pixmap).pixmap(size, QIcon::Disabled);
    return pixmap;
}

QString fileTypeIconName(const QString& fileName, const QString& type) {
    static QMimeDatabase db;
    // "report.pdf" has a suffix, while "README" and "notes." do not; with the type "PDF", "README"
    // is probed as "x.pdf".
    const bool hasSuffix = fileName.contains(QLatin1Char('.')) && !fileName.endsWith('.');
    QString probe = fileName;
    if (!hasSuffix && !type.isEmpty())
        probe = QStringLiteral("x.") + type.toLower();
    // The match uses the name only and never reads the file's contents.
    const QMimeType mime = db.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    // The default MIME type is the fallback for no match, so it is treated as unknown. The type's
    // own icon is tried before its generic one.
    if (mime.isValid() && !mime.isDefault()) {
        if (themeHasIcon(mime.iconName()))
            return mime.iconName();
        if (themeHasIcon(mime.genericIconName()))
            return mime.genericIconName();
    }
    return QStringLiteral("text-x-generic");
}

QPixmap fileTypeIcon(const QString& fileName, const QString& type, QSize size,
                     const QString& emblemKey) {
    // An empty emblem key gives no emblem.
    return withEmblem(themePixmap(fileTypeIconName(fileName, type), size), emblemOf(emblemKey));
}

void showFileTypeIcons(KeyedList& list) {
    // The image keys that stand for files; rows with any other key keep their image-list image.
    static const QStringList fileKeys = {"file",        "filecheckedout",   "largefilecheckedout",
                                         "fileversion", "largefileversion", "ghostedlargefile"};
    list.setIconNamer(
        [](const ListItem& item, const QString& key) {
            // Rows with no sub-items or a non-file key get an empty name, which leaves their own
            // image.
            if (item.subItemCount() == 0 || !fileKeys.contains(key))
                return QString();
            const QString type = item.hasSubItem(QStringLiteral("type"))
                                     ? item.subItemTag(QStringLiteral("type"))
                                     : QString();
            const QString name = fileTypeIconName(item.text(), type);
            // Plain "file" rows get the bare icon name; other rows get "|key" appended, for
            // example "application-pdf|fileversion", so the drawer can add the emblem.
            return key == QLatin1String("file") ? name : name + QLatin1Char('|') + key;
        },
        [](const QString& name, QSize size) {
            // The drawer splits at the first bar; a name without one is drawn as a plain theme
            // icon.
            const qsizetype bar = name.indexOf(QLatin1Char('|'));
            if (bar < 0)
                return themePixmap(name, size);
            const QString key = name.mid(bar + 1);
            // Applies the same emblem and ghosted look as controlIcon.
            QPixmap pixmap = withEmblem(themePixmap(name.left(bar), size), emblemOf(key));
            if (key.startsWith(QLatin1String("ghosted")))
                pixmap = QIcon(pixmap).pixmap(size, QIcon::Disabled);
            return pixmap;
        });
}
