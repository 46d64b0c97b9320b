/*
 * Turns a user name and password into a token of digit fields keyed by a session identifier, and
 * reads such a token back. fromEnvironment supplies the numbers and the fold direction.
 * ScrambleCredentials folds each text, joins them with "~", and turns each character into its
 * Windows-1252 code plus a session digit, times the multiplier, padded and ended by "|". It then
 * folds the whole field string. UnscrambleCredentials runs the same steps backwards, so the text
 * comes back only under the same scheme and session identifier.
 */
#include "kit/credentialscheme.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QLoggingCategory>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcCredentials, "docstore.kit.credentials")

namespace {

// Unicode of the bytes 0x80 to 0x9F; the unassigned bytes map to the control character itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Used both ways: as the code given for an unmappable character, and as the character given for a
// code outside 0-255.
constexpr int16_t kUnmappable = 63;

// Reads an integer setting in [low, high]; keeps fallback when absent or invalid.
template <typename Int> Int integerSetting(const char* name, Int fallback, Int low, Int high) {
    // An absent variable falls back silently; only a variable that is present but bad gets the
    // warning.
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    // ok is false for a text that is not an integer, so such a text takes the warning path like an
    // out-of-range number. The range is checked in int before narrowing to Int, so the cast never
    // truncates.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    if (ok && value >= low && value <= high)
        return Int(value);
    // Only the variable's name is logged, never its value.
    qCWarning(lcCredentials, "Setting %s is not valid; its default is used", name);
    return fallback;
}

} // namespace

CredentialScheme CredentialScheme::fromEnvironment() {
    CredentialScheme scheme;
    // Each default is passed as its own fallback, so an absent or bad variable leaves the struct's
    // initial value in place.
    scheme.sessionAddend = integerSetting<int32_t>("DOCSTORE_LOGIN_SESSION_ADDEND",
                                                   scheme.sessionAddend, 100000, 999999);
    scheme.characterMultiplier =
        integerSetting<int32_t>("DOCSTORE_LOGIN_MULTIPLIER", scheme.characterMultiplier, 1, 9);
    scheme.pieceWidth =
        integerSetting<int16_t>("DOCSTORE_LOGIN_PIECE_WIDTH", scheme.pieceWidth, 1, 9);
    const char* leadName = "DOCSTORE_LOGIN_FOLD_LEAD";
    if (qEnvironmentVariableIsSet(leadName)) {
        // Trimmed and lower-cased, so " BACK " selects Back; any other word keeps the default and
        // is logged.
        const QString lead = qEnvironmentVariable(leadName).trimmed().toLower();
        if (lead == QLatin1String("front"))
            scheme.foldLead = FoldLead::Front;
        else if (lead == QLatin1String("back"))
            scheme.foldLead = FoldLead::Back;
        else
            qCWarning(lcCredentials, "Setting %s is not valid; its default is used", leadName);
    }
    return scheme;
}

int16_t windows1252Code(QChar ch) {
    const char16_t u = ch.unicode();
    // These units are their own codes: 'A' (0x41) gives 65 and 0xE9 gives 233.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int16_t(u);
    // A linear search of the 32 table entries; the index of the match, added to 0x80, is the byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == u)
            return int16_t(0x80 + i);
    return kUnmappable;
}

QChar windows1252Char(int32_t code) {
    // Checked before the table is indexed, so a negative or large code cannot read past it.
    if (code < 0 || code > 0xFF)
        return QChar(char16_t(kUnmappable));
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHighControls[std::size_t(code - 0x80)]);
    return QChar(char16_t(code));
}

QString PadLeft(const QString& text, QChar pad, int16_t width) {
    // A text longer than the width, such as "12345" at width 4, stays whole; fields are still told
    // apart by their "|".
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), pad) + text;
}

namespace {

// The source position of each position of a folded text of that length.
QList<qsizetype> foldOrder(qsizetype length, const CredentialScheme& scheme) {
    QList<qsizetype> order;
    order.reserve(length);
    qsizetype front = 0;
    qsizetype back = length - 1;
    bool takeFront = scheme.foldLead == CredentialScheme::FoldLead::Front;
    // For length 5 and Front the order is 0, 4, 1, 3, 2; for Back it is 4, 0, 3, 1, 2. For length
    // 0, back starts at -1 and the list stays empty.
    while (front <= back) {
        order.append(takeFront ? front++ : back--);
        takeFront = !takeFront;
    }
    return order;
}

} // namespace

QString FoldString(const QString& text, const CredentialScheme& scheme) {
    QString folded;
    folded.reserve(text.size());
    for (const qsizetype from : foldOrder(text.size(), scheme))
        folded += text[from];
    return folded;
}

QString UnfoldString(const QString& text, const CredentialScheme& scheme) {
    // Pre-sized with null characters so each position can be assigned; order is a permutation, so
    // every one is overwritten by the character folded into it.
    QString unfolded(text.size(), QChar());
    const QList<qsizetype> order = foldOrder(text.size(), scheme);
    for (qsizetype i = 0; i < order.size(); ++i)
        unfolded[order[i]] = text[i];
    return unfolded;
}

QList<int> sessionDigits(const QString& sessionID, const CredentialScheme& scheme) {
    int32_t n = 0;
    try {
        // Only VbError from CLng is caught and counts as 0; any other exception goes on to the
        // caller.
        n = CLng(sessionID);
    } catch (const VbError&) {
        n = 0;
    }
    // Summed in 64 bits so the range test cannot overflow. Example: "1000" plus 482917 gives
    // 483917, which is odd, so its digits 4,8,3,9,1,7 are reversed to 7,1,9,3,8,4.
    const int64_t sum = int64_t(n) + scheme.sessionAddend;
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max())
        n = int32_t(sum);

    const QString text = QString::number(n);
    QList<int> digits;
    digits.reserve(text.size());
    for (const QChar ch : text)
        digits.append(ch.isDigit() ? ch.digitValue() : 0);
    if (n % 2 != 0)
        std::reverse(digits.begin(), digits.end());
    return digits;
}

QString ScrambleCredentials(const QString& user, const QString& password, const QString& sessionID,
                            const CredentialScheme& scheme) {
    const QList<int> digits = sessionDigits(sessionID, scheme);
    const QString inner =
        FoldString(password, scheme) + QLatin1Char('~') + FoldString(user, scheme);
    QString fields;
    qsizetype k = 0;
    for (const QChar ch : inner) {
        // Codes are at most 255 and the multiplier one digit: the product stays far inside 32 bits.
        const int32_t v = (int32_t(windows1252Code(ch)) + digits[k]) * scheme.characterMultiplier;
        fields += PadLeft(QString::number(v), QLatin1Char('0'), scheme.pieceWidth);
        fields += QLatin1Char('|');
        // QString::number always gives at least one character, so digits is never empty and the
        // modulo is defined.
        k = (k + 1) % digits.size();
    }
    return FoldString(fields, scheme);
}

void UnscrambleCredentials(QString& user, QString& password, const QString& scrambled,
                           const QString& sessionID, const CredentialScheme& scheme) {
    const QList<int> digits = sessionDigits(sessionID, scheme);
    const QString fields = UnfoldString(scrambled, scheme);
    QString inner;
    qsizetype k = 0;
    qsizetype start = 0;
    // Each field runs up to its "|"; text after the last one is not a field.
    for (qsizetype bar = fields.indexOf(QLatin1Char('|')); bar >= 0;
         start = bar + 1, bar = fields.indexOf(QLatin1Char('|'), start)) {
        bool ok = false;
        // A field that is not a number gives ok false and decodes to "?".
        const qlonglong value = fields.mid(start, bar - start).toLongLong(&ok);
        const double code =
            ok ? std::nearbyint(double(value) / scheme.characterMultiplier - digits[k])
               : double(kUnmappable);
        inner += windows1252Char(code >= 0 && code <= 255 ? int32_t(code) : kUnmappable);
        // The digit index advances once per field, as in scrambling, so the digits line up only
        // under the same session identifier.
        k = (k + 1) % digits.size();
    }
    const qsizetype tilde = inner.indexOf(QLatin1Char('~'));
    // Without a "~", the whole inner text becomes the password and the user name is empty.
    password = UnfoldString(tilde < 0 ? inner : inner.left(tilde), scheme);
    user = tilde < 0 ? QString() : UnfoldString(inner.mid(tilde + 1), scheme);
}
