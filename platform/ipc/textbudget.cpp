/*
 * Counts the bytes of text held in properties and checks each write against a per-object bound and
 * a program-wide bound. HeldText::hold prices the new value with bytesOf and checks the object's
 * own total first. It then asks the shared TextBudget, under its mutex, to swap the property's old
 * count for the new one, and records the new count only when both checks pass. The destructor
 * hands the object's whole count back to the budget.
 */
#include "platform/ipc/textbudget.h"

#include <QMutexLocker>
#include <QStringList>

qint64 TextBudget::bytesOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QString>())
        return qint64(value.toString().size()) * qint64(sizeof(QChar));
    if (value.metaType() != QMetaType::fromType<QStringList>())
        return -1;
    // Shares the array's data: nothing is copied.
    const QStringList list = value.toStringList();
    // Each entry is charged its QString slot as well as its characters, so a list of many empty
    // strings still costs its length times sizeof(QString) rather than nothing.
    qint64 bytes = qint64(list.size()) * qint64(sizeof(QString));
    for (const QString& entry : list)
        bytes += qint64(entry.size()) * qint64(sizeof(QChar));
    return bytes;
}

qint64 TextBudget::inUse() const {
    QMutexLocker lock(&m_mutex);
    return m_inUse;
}

bool TextBudget::replace(qint64 before, qint64 after, qint64* wouldHold) {
    QMutexLocker lock(&m_mutex);
    const qint64 next = m_inUse - before + after;
    if (wouldHold)
        *wouldHold = next;
    // A write that does not grow the count is always taken, even at the limit. Example: with inUse
    // 90 and total 100, replacing 10 by 25 gives next 105 and is refused with nothing changed.
    if (m_total > 0 && after > before && next > m_total)
        return false;
    m_inUse = next;
    return true;
}

void TextBudget::giveBack(qint64 bytes) {
    QMutexLocker lock(&m_mutex);
    m_inUse -= bytes;
}

HeldText::~HeldText() {
    if (m_budget)
        m_budget->giveBack(m_bytes);
}

bool HeldText::hold(const QString& property, const QVariant& value, QString* why) {
    const qint64 bytes = TextBudget::bytesOf(value);
    // With no budget, or a value without text, the write is accepted and the property's previous
    // count stays as it was.
    if (!m_budget || bytes < 0)
        return true;
    const qint64 before = m_byProperty.value(property);
    const qint64 objectWouldHold = m_bytes - before + bytes;
    // Example: the object holds 40, this property 10, the new value 30, and perObject is 50.
    // objectWouldHold is 40 - 10 + 30 = 60 > 50, so the write is refused before the shared count
    // is touched.
    if (m_budget->perObject() > 0 && bytes > before && objectWouldHold > m_budget->perObject()) {
        *why = QStringLiteral("%1 would make the object hold %2 bytes of text; an object holds "
                              "at most %3")
                   .arg(property)
                   .arg(objectWouldHold)
                   .arg(m_budget->perObject());
        return false;
    }
    qint64 programWouldHold = 0;
    // replace changes the shared count only on success, so a refusal here leaves nothing counted
    // anywhere.
    if (!m_budget->replace(before, bytes, &programWouldHold)) {
        *why = QStringLiteral("%1 would make the program's objects hold %2 bytes of text; they "
                              "hold at most %3 in all")
                   .arg(property)
                   .arg(programWouldHold)
                   .arg(m_budget->total());
        return false;
    }
    // These are updated only after both checks pass, which keeps m_bytes equal to the sum of
    // m_byProperty.
    m_bytes = objectWouldHold;
    m_byProperty.insert(property, bytes);
    return true;
}
