/*
 * Supplies icon pictures from installed freedesktop icon themes, with a picture drawn in code when
 * no theme has one. Every theme lookup first runs ensureThemeName, which widens Qt's search path
 * once and picks a theme when the platform names none. Single-name lookups go through QIcon and
 * fall back to drawnIcon by name family. Name-list lookups try each name and its -symbolic form
 * before a caller's painter. namedThemePixmap bypasses QIcon: it parses a theme's index.theme
 * once, caches it under a mutex and picks the file from the folder that best serves the size.
 */
#include "platform/forms/themeicons.h"
#include "platform/forms/imagelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

// Gives the platform a theme when it names none: the first installed of the usual ones.
void ensureThemeName() {
    // The static initialiser runs the lambda once per process, and C++ makes that first run
    // thread-safe; later calls do nothing.
    static const bool done = [] {
        // Platforms without a desktop theme (offscreen, a bare X session) search Qt's own
        // resources only: add the freedesktop icon folders ($XDG_DATA_DIRS/icons, ~/.icons).
        QStringList paths = QIcon::themeSearchPaths();
        QStringList folders =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory);
        // The home .icons folder is searched before the system data folders; a folder already
        // listed or absent is not added.
        folders.prepend(QDir::homePath() + QStringLiteral("/.icons"));
        for (const QString& folder : folders)
            if (!paths.contains(folder) && QDir(folder).exists())
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        // A theme the platform already chose is kept; hicolor alone counts as none, since it is
        // only the fallback set just above.
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
            return true;
        // The first listed theme whose index.theme exists in any search folder wins, so Adwaita
        // beats breeze when both are installed.
        for (const QString& name : {QStringLiteral("Adwaita"), QStringLiteral("breeze"),
                                    QStringLiteral("gnome"), QStringLiteral("hicolor")}) {
            for (const QString& dir : QIcon::themeSearchPaths()) {
                if (QDir(dir).exists(name + QStringLiteral("/index.theme"))) {
                    QIcon::setThemeName(name);
                    return true;
                }
            }
        }
        return false;
    }();
    Q_UNUSED(done);
}

enum class Family { Ok, Error, Warning, Information, Question, User, Group, Folder, Document };

// The first matching part decides, so order matters. system-users also contains user and is a
// Group only because users is tested earlier. A name without any listed part, such as edit-copy,
// is a Document.
Family familyOf(const QString& name) {
    const auto has = [&](const char* part) { return name.contains(QLatin1String(part)); };
    if (has("-ok") || has("check") || has("emblem-default") || has("object-select"))
        return Family::Ok;
    if (has("error") || has("stop") || has("delete"))
        return Family::Error;
    if (has("warning"))
        return Family::Warning;
    if (has("information"))
        return Family::Information;
    if (has("question") || has("help"))
        return Family::Question;
    if (has("users") || has("group"))
        return Family::Group;
    if (has("user") || has("avatar") || has("person"))
        return Family::User;
    if (has("folder"))
        return Family::Folder;
    return Family::Document;
}

// The picture at exactly the size: as it is when it has that size, else centred on a clear one.
QPixmap fittedTo(const QPixmap& picture, QSize size) {
    // A larger picture is clipped at both sides by the negative centring offset, not scaled.
    if (picture.size() == size)
        return picture;
    QPixmap centred(size);
    centred.fill(Qt::transparent);
    QPainter p(&centred);
    p.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2,
                 picture);
    return centred;
}

void drawPerson(QPainter& p, QRectF r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The head's diameter is 0.42 of the box width. The shoulders are the upper half (0° to 180°,
    // given in sixteenths of a degree) of an ellipse as wide as the box, starting just below the
    // head.
    const qreal head = r.width() * 0.42;
    p.drawEllipse(QRectF(r.center().x() - head / 2, r.top(), head, head));
    p.drawChord(QRectF(r.left(), r.top() + head * 1.1, r.width(), r.height()), 0, 180 * 16);
}

} // namespace

QPixmap drawnIcon(const QString& themeName, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // The glyphs sit in a box inset 6% on every side. The stroke grows with the width but never
    // drops below 1.5, so 16 px gives 2 and 48 px gives 6.
    const QRectF box(w * 0.06, h * 0.06, w * 0.88, h * 0.88);
    const qreal stroke = qMax<qreal>(1.5, w / 8);
    // Fills the badge circle, then leaves a white round-capped pen and no brush for the glyph
    // drawn over it.
    const auto badge = [&](const QColor& fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    switch (familyOf(themeName)) {
    case Family::Ok: {
        badge(QColor(0x2e, 0xa0, 0x43));
        QPainterPath tick;
        tick.moveTo(w * 0.28, h * 0.52);
        tick.lineTo(w * 0.44, h * 0.68);
        tick.lineTo(w * 0.73, h * 0.34);
        p.drawPath(tick);
        break;
    }
    case Family::Error:
        badge(QColor(0xc0, 0x1c, 0x28));
        p.drawLine(QPointF(w * 0.33, h * 0.33), QPointF(w * 0.67, h * 0.67));
        p.drawLine(QPointF(w * 0.67, h * 0.33), QPointF(w * 0.33, h * 0.67));
        break;
    case Family::Warning: {
        QPainterPath triangle;
        triangle.moveTo(w / 2, box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe5, 0xa5, 0x0a));
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w / 2, h * 0.40), QPointF(w / 2, h * 0.64));
        p.drawPoint(QPointF(w / 2, h * 0.80));
        break;
    }
    case Family::Information:
    case Family::Question:
        badge(QColor(0x35, 0x84, 0xe4));
        p.drawLine(QPointF(w / 2, h * 0.45), QPointF(w / 2, h * 0.72));
        p.drawPoint(QPointF(w / 2, h * 0.29));
        break;
    case Family::User:
        drawPerson(p, box, QColor(0x5e, 0x5c, 0x64));
        break;
    case Family::Group:
        drawPerson(p, QRectF(box.left() + w * 0.3, box.top(), w * 0.58, h * 0.7),
                   QColor(0x9a, 0x99, 0x96));
        drawPerson(p, QRectF(box.left(), box.top() + h * 0.18, w * 0.62, h * 0.7),
                   QColor(0x5e, 0x5c, 0x64));
        break;
    case Family::Folder: {
        p.setPen(QPen(QColor(0x99, 0x6c, 0x1b), 1));
        p.setBrush(QColor(0xf6, 0xc3, 0x4c));
        QPainterPath folder;
        folder.moveTo(box.left(), box.top() + h * 0.12);
        folder.lineTo(box.left() + w * 0.35, box.top() + h * 0.12);
        folder.lineTo(box.left() + w * 0.45, box.top() + h * 0.24);
        folder.lineTo(box.right(), box.top() + h * 0.24);
        folder.lineTo(box.right(), box.bottom() - h * 0.08);
        folder.lineTo(box.left(), box.bottom() - h * 0.08);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case Family::Document: {
        p.setPen(QPen(QColor(0x77, 0x76, 0x7b), 1));
        p.setBrush(Qt::white);
        const QRectF page(w * 0.2, h * 0.06, w * 0.6, h * 0.88);
        p.drawRect(page);
        for (int line = 1; line <= 3; ++line)
            p.drawLine(QPointF(page.left() + w * 0.1, page.top() + h * 0.2 * line),
                       QPointF(page.right() - w * 0.1, page.top() + h * 0.2 * line));
        break;
    }
    }
    return pixmap;
}

QIcon themeIcon(const QString& themeName) {
    ensureThemeName();
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull())
        return icon;
    QIcon drawn;
    for (int side : {16, 24, 32, 48})
        drawn.addPixmap(drawnIcon(themeName, QSize(side, side)));
    return drawn;
}

QPixmap themePixmap(const QString& themeName, QSize size) {
    ensureThemeName();
    const QIcon icon = QIcon::fromTheme(themeName);
    // A theme pixmap may come back smaller than asked for; fittedTo centres it on a clear canvas
    // of the exact size.
    QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(size);
    if (pixmap.isNull())
        return drawnIcon(themeName, size);
    return fittedTo(pixmap, size);
}

void addThemeImages(ImageList& list, const QList<ThemeIconRow>& rows) {
    for (const ThemeIconRow& row : rows)
        list.add(QString::fromLatin1(row.key),
                 themePixmap(QString::fromLatin1(row.themeName), list.imageSize()));
}

namespace {

QIcon findIcon(const QStringList& names) {
    ensureThemeName();
    for (const QString& name : names) {
        // Each name is tried bare and then as -symbolic before the next name, so the list order
        // outranks the symbolic form.
        for (const QString& candidate : {name, name + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(candidate)) {
                QIcon icon = QIcon::fromTheme(candidate);
                // A name the theme reports but that yields no sizes and no 16 px picture is passed
                // over, so the caller's fallback still runs.
                if (!icon.availableSizes().isEmpty() || !icon.pixmap(16).isNull())
                    return icon;
            }
        }
    }
    return {};
}

} // namespace

bool themeHas(const QStringList& names) {
    return !findIcon(names).isNull();
}

QPixmap themePixmap(const QStringList& names, QSize size, const IconPainter& fallback) {
    const QIcon icon = findIcon(names);
    if (!icon.isNull()) {
        QPixmap pixmap = icon.pixmap(size);
        if (!pixmap.isNull())
            return pixmap;
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (fallback) {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The painter gets the pixmap inset by 1 px at the top and left and 2 px at the right and
        // bottom: 16×16 gives a 13×13 box at (1,1). Without a painter, the result is a transparent
        // picture of the size.
        fallback(p, QRect(QPoint(0, 0), size).adjusted(1, 1, -2, -2));
    }
    return pixmap;
}

namespace {

// The theme whose full-colour action icons the toolbars show.
constexpr char kToolbarTheme[] = "oxygen";

// One folder of a theme's index and the sizes its icons serve, from `low` to `high` pixels.
struct ThemeDir {
    QString path;
    // For a folder serving 22..26, a wanted size of 16 is 6 away, 32 is 6 away and 24 is 0.
    int low = 0;
    int high = 0;

    // How far a size lies outside the folder's sizes: 0 when the folder serves it.
    int distance(int want) const { return want < low ? low - want : want > high ? want - high : 0; }
};

struct ThemeIndex {
    QStringList roots; // the theme's folder under each icon base folder that holds it
    QList<ThemeDir> dirs;
};

// The sections of an index.theme file: section name -> key -> value.
QHash<QString, QHash<QString, QString>> readIniSections(const QString& path) {
    QHash<QString, QHash<QString, QString>> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    // Lines before the first [section] go under the empty section name, and a later duplicate key
    // replaces the earlier value.
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with no key, and # comments are dropped; blank lines have no =
        // and are skipped too.
        if (equals > 0 && !line.startsWith(QLatin1Char('#')))
            sections[section].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

ThemeIndex readThemeIndex(const QString& theme) {
    ensureThemeName(); // the freedesktop icon folders are on the search path from here on
    ThemeIndex index;
    // Every search folder holding the theme becomes a root, in search-path order, so icon files
    // can come from any of them; only the first root's index.theme is read.
    for (const QString& base : QIcon::themeSearchPaths()) {
        const QString root = base + QLatin1Char('/') + theme;
        if (QFileInfo::exists(root + QStringLiteral("/index.theme")) && !index.roots.contains(root))
            index.roots << root;
    }
    if (index.roots.isEmpty())
        return index;
    const auto sections = readIniSections(index.roots.first() + QStringLiteral("/index.theme"));
    const QString listed =
        sections.value(QStringLiteral("Icon Theme")).value(QStringLiteral("Directories"));
    for (const QString& name : listed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QHash<QString, QString> keys = sections.value(name.trimmed());
        // A missing or unreadable Size reads as 0 and drops the folder.
        const int size = keys.value(QStringLiteral("Size")).toInt();
        if (size <= 0)
            continue;
        ThemeDir dir{name.trimmed(), size, size};
        const QString type = keys.value(QStringLiteral("Type"));
        // Scalable folders serve MinSize..MaxSize, each defaulting to Size. Fixed folders serve
        // Size alone. Any other type serves Size ± Threshold, so Size 24 with the default
        // threshold 2 gives 22..26.
        if (type == QLatin1String("Scalable")) {
            dir.low = keys.value(QStringLiteral("MinSize"), QString::number(size)).toInt();
            dir.high = keys.value(QStringLiteral("MaxSize"), QString::number(size)).toInt();
        } else if (type != QLatin1String("Fixed")) { // Threshold, the default
            const int threshold =
                keys.value(QStringLiteral("Threshold"), QStringLiteral("2")).toInt();
            dir.low = size - threshold;
            dir.high = size + threshold;
        }
        index.dirs << dir;
    }
    return index;
}

// Each theme's index is read once per process and cached under the mutex, so a theme installed
// later is not seen; callers get a copy.
ThemeIndex themeIndex(const QString& theme) {
    static QMutex mutex;
    static QHash<QString, ThemeIndex> indexes;
    const QMutexLocker lock(&mutex);
    auto found = indexes.constFind(theme);
    if (found == indexes.cend())
        found = indexes.insert(theme, readThemeIndex(theme));
    return *found;
}

// The file of one icon: in the first folder that serves the size, else in the nearest one.
QString themeIconFile(const ThemeIndex& index, const QString& name, int size) {
    const auto fileIn = [&](const ThemeDir& dir) {
        for (const QString& root : index.roots)
            for (const char* suffix : {".png", ".svg"}) {
                QString file = root + QLatin1Char('/') + dir.path + QLatin1Char('/') + name +
                               QLatin1String(suffix);
                if (QFileInfo::exists(file))
                    return file;
            }
        return QString();
    };
    QString nearest;
    int best = std::numeric_limits<int>::max();
    // Folders are scanned in index order, skipping any no closer than the best so far, so ties
    // keep the earlier folder; a serving folder with the file returns at once. Wanting 20 from
    // folders 16 (Fixed) and 22 (Threshold 2) takes 16 at distance 4, then returns 22's file at
    // distance 0.
    for (const ThemeDir& dir : index.dirs) {
        const int distance = dir.distance(size);
        if (distance >= best)
            continue;
        if (QString file = fileIn(dir); !file.isEmpty()) {
            if (distance == 0)
                return file;
            nearest = std::move(file);
            best = distance;
        }
    }
    return nearest;
}

// A picture read from a file at exactly the size, scaled down or centred when it is not.
QPixmap pictureOfSize(const QString& file, QSize size) {
    QPixmap picture =
        file.endsWith(QLatin1String(".svg")) ? QIcon(file).pixmap(size) : QPixmap(file);
    if (picture.isNull())
        return picture;
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return fittedTo(picture, size);
}

} // namespace

QPixmap namedThemePixmap(const QString& theme, const QStringList& names, QSize size) {
    const ThemeIndex index = themeIndex(theme);
    for (const QString& name : names) {
        // The longer side picks the folder, so a 24×16 request looks for 24 px files.
        const QString file = themeIconFile(index, name, std::max(size.width(), size.height()));
        if (!file.isEmpty())
            if (QPixmap picture = pictureOfSize(file, size); !picture.isNull())
                return picture;
    }
    return {};
}

QPixmap toolbarPixmap(const QStringList& names, QSize size, const IconPainter& fallback) {
    // The fixed toolbar theme is tried first. Without a picture there, the names go through the
    // theme in force and then the painter.
    if (QPixmap picture = namedThemePixmap(QLatin1String(kToolbarTheme), names, size);
        !picture.isNull())
        return picture;
    const QString first = names.value(0);
    return themePixmap(
        names, size, fallback ? fallback : [first](QPainter& p, const QRect& box) {
            p.drawPixmap(box, drawnIcon(first, box.size()));
        });
}

QPixmap greyedPixmap(const QPixmap& source) {
    // ARGB32 gives one unpremultiplied 32-bit value per pixel, so each scan line can be rewritten
    // in place as QRgb.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A faint, flat grey from 160 (black) to 208 (white), half opaque: on any light
            // toolbar no pixel reads as dark or coloured, and even a light picture fades.
            const int grey = 160 + qGray(line[x]) * 48 / 255;
            // Black maps to 160, white to 208 and a mid grey of 128 to 160 + 6144 / 255 = 184; an
            // opaque alpha of 255 becomes 127.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    QPixmap greyed = QPixmap::fromImage(image);
    // Keeping the ratio makes the greyed picture draw at the same logical size as the source on
    // high-DPI screens.
    greyed.setDevicePixelRatio(source.devicePixelRatio());
    return greyed;
}
