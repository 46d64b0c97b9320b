#include "login/logintoken.h"

#include "login/logging.h"
#include "login/stringutils.h"
#include "login/windows1252.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace {

// Reads an integer setting in [low, high]; keeps fallback when absent or invalid.
template <typename Int> Int integerSetting(const char* name, Int fallback, Int low, Int high) {
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    if (ok && value >= low && value <= high)
        return Int(value);
    qCWarning(lcLogin, "Setting %s is not valid; its default is used", name);
    return fallback;
}

} // namespace

LoginTokenScheme LoginTokenScheme::fromEnvironment() {
    LoginTokenScheme scheme;
    scheme.sessionAddend = integerSetting<int32_t>("DOCSTORE_LOGIN_SESSION_ADDEND",
                                                   scheme.sessionAddend, 100000, 999999);
    scheme.characterMultiplier =
        integerSetting<int32_t>("DOCSTORE_LOGIN_MULTIPLIER", scheme.characterMultiplier, 1, 9);
    scheme.pieceWidth =
        integerSetting<int16_t>("DOCSTORE_LOGIN_PIECE_WIDTH", scheme.pieceWidth, 1, 9);
    const char* leadName = "DOCSTORE_LOGIN_FOLD_LEAD";
    if (qEnvironmentVariableIsSet(leadName)) {
        const QString lead = qEnvironmentVariable(leadName).trimmed().toLower();
        if (lead == QLatin1String("front"))
            scheme.foldLead = FoldLead::Front;
        else if (lead == QLatin1String("back"))
            scheme.foldLead = FoldLead::Back;
        else
            qCWarning(lcLogin, "Setting %s is not valid; its default is used", leadName);
    }
    return scheme;
}

QString FoldString(const QString& text, const LoginTokenScheme& scheme) {
    QString folded;
    folded.reserve(text.size());
    qsizetype front = 0;
    qsizetype back = text.size() - 1;
    bool takeFront = scheme.foldLead == LoginTokenScheme::FoldLead::Front;
    while (front <= back) {
        folded += takeFront ? text[front++] : text[back--];
        takeFront = !takeFront;
    }
    return folded;
}

QList<int> sessionDigits(const QString& sessionID, const LoginTokenScheme& scheme) {
    int32_t n = 0;
    try {
        n = CLng(sessionID);
    } catch (const VbError&) {
        n = 0;
    }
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

QString BuildLoginToken(const QString& userName, const QString& password, const QString& sessionID,
                        const LoginTokenScheme& scheme) {
    const QList<int> digits = sessionDigits(sessionID, scheme);
    const QString combined =
        FoldString(password, scheme) + QLatin1Char('~') + FoldString(userName, scheme);

    QString raw;
    qsizetype k = 0;
    for (const QChar ch : combined) {
        // Codes are at most 255 and the multiplier one digit: the product stays far inside 32 bits.
        const int32_t v = (int32_t(windows1252Code(ch)) + digits[k]) * scheme.characterMultiplier;
        raw += StringUtils::PadLeft(QString::number(v), QLatin1Char('0'), scheme.pieceWidth);
        raw += QLatin1Char('|');
        k = (k + 1) % digits.size();
    }
    return FoldString(raw, scheme);
}
