/*
 * Implements a keyed image list whose lookups walk the entries in insertion order with exact,
 * case-sensitive key matches.
 */
#include "platform/forms/imagelist.h"
#include "platform/automation/vberror.h"

void ImageList::add(const QString& key, const QPixmap& image) {
    // The check runs before the append, so a failed add leaves the list unchanged.
    if (contains(key))
        raiseError(CommonControlError::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection"));
    m_images.append({key, image});
}

bool ImageList::contains(const QString& key) const {
    for (const Entry& e : m_images)
        if (e.key == key)
            return true;
    return false;
}

QPixmap ImageList::image(const QString& key) const {
    for (const Entry& e : m_images)
        if (e.key == key)
            return e.image;
    // Reached only when no entry matches; the error takes the place of a return value.
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

QStringList ImageList::keys() const {
    QStringList result;
    for (const Entry& e : m_images)
        result << e.key;
    return result;
}
