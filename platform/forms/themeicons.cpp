#include "platform/forms/themeicons.h"
#include "platform/forms/imagelist.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

namespace {

// Gives the platform a theme when it names none: the first installed of the usual ones.
void ensureThemeName() {
    static const bool done = [] {
        // Platforms without a desktop theme (offscreen, a bare X session) search Qt's own
        // resources only: add the freedesktop icon folders ($XDG_DATA_DIRS/icons, ~/.icons).
        QStringList paths = QIcon::themeSearchPaths();
        QStringList folders =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory);
        folders.prepend(QDir::homePath() + QStringLiteral("/.icons"));
        for (const QString& folder : folders)
            if (!paths.contains(folder) && QDir(folder).exists())
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
            return true;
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

void drawPerson(QPainter& p, QRectF r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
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
    const QRectF box(w * 0.06, h * 0.06, w * 0.88, h * 0.88);
    const qreal stroke = qMax<qreal>(1.5, w / 8);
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
    QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(size);
    if (pixmap.isNull())
        return drawnIcon(themeName, size);
    if (pixmap.size() == size)
        return pixmap;
    QPixmap centred(size);
    centred.fill(Qt::transparent);
    QPainter p(&centred);
    p.drawPixmap((size.width() - pixmap.width()) / 2, (size.height() - pixmap.height()) / 2,
                 pixmap);
    return centred;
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
        for (const QString& candidate : {name, name + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(candidate)) {
                QIcon icon = QIcon::fromTheme(candidate);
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
        fallback(p, QRect(QPoint(0, 0), size).adjusted(1, 1, -2, -2));
    }
    return pixmap;
}
