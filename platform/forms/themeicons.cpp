#include "platform/forms/themeicons.h"

#include <QIcon>
#include <QPainter>

namespace {

void ensureTheme() {
    static const bool once = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        return true;
    }();
    Q_UNUSED(once);
}

QIcon findIcon(const QStringList& names) {
    ensureTheme();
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
        const QPixmap pixmap = icon.pixmap(size);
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
