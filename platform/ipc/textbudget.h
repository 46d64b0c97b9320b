#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <memory>

// The bytes of text a serving program's objects hold in their properties (texts and arrays of
// texts), bounded per object and for the whole program, so that no client can make the program
// grow past a known size however many objects it fills. Shared by the objects of one server;
// its members may be called from any thread.
class TextBudget {
public:
    // 0 for no bound.
    TextBudget(qint64 perObject, qint64 total) : m_perObject(perObject), m_total(total) {}

    // What a value costs once held: each text's UTF-16 units, and for an array each entry's
    // place as well. -1 for a value that holds no text (it leaves what a property held as it
    // was).
    static qint64 bytesOf(const QVariant& value);

    qint64 perObject() const { return m_perObject; }
    qint64 total() const { return m_total; }
    qint64 inUse() const;

    // Moves the program's count from `before` to `after` bytes when the new count stays within
    // the total; false (and nothing changed) otherwise, with the count it would have reached.
    bool replace(qint64 before, qint64 after, qint64* wouldHold = nullptr);
    void giveBack(qint64 bytes);

private:
    const qint64 m_perObject;
    const qint64 m_total;
    mutable QMutex m_mutex;
    qint64 m_inUse = 0;
};

// One object's share of a TextBudget: what each of its properties holds. Used on one thread at a
// time (the one its property writes arrive on); what it held goes back when it ends.
class HeldText {
public:
    HeldText() = default;
    ~HeldText();
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;

    void setBudget(std::shared_ptr<TextBudget> budget) { m_budget = std::move(budget); }
    // Counts `value` as what `property` holds from now on, in place of what it held. False, with
    // the reason, when the object or the program would then hold more than its bound; nothing
    // is counted then. A value that holds no text changes nothing and is always taken.
    bool hold(const QString& property, const QVariant& value, QString* why);
    qint64 bytes() const { return m_bytes; }

private:
    std::shared_ptr<TextBudget> m_budget;
    QHash<QString, qint64> m_byProperty;
    qint64 m_bytes = 0;
};
