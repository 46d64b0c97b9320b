#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// A list of images looked up by key (keys are case-sensitive). Asking for a key that is not
// there raises run-time error 35601, "Element not found", as the common controls do.
class ImageList {
public:
    explicit ImageList(QSize imageSize = QSize(16, 16)) : m_size(imageSize) {}

    QSize imageSize() const { return m_size; }
    // Adds an image at the end; raises 35602 ("Key is not unique in collection") for a key in use.
    void add(const QString& key, const QPixmap& image);
    bool contains(const QString& key) const;
    QPixmap image(const QString& key) const;
    QIcon icon(const QString& key) const { return QIcon(image(key)); }
    QStringList keys() const;
    int count() const { return int(m_images.size()); }
    void clear() { m_images.clear(); }

private:
    struct Entry {
        QString key;
        QPixmap image;
    };
    QSize m_size;
    QList<Entry> m_images;
};

namespace CommonControlError {
constexpr int ElementNotFound = 35601;
constexpr int KeyNotUnique = 35602;
} // namespace CommonControlError
