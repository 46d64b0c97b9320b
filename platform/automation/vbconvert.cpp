/*
 * Implements the automation conversions. Text and variants become doubles through one parser, and
 * integers come from that double through a shared rounding and range check. parseNumber tries a
 * fast decimal-integer path, then the "&H"/"&O" forms, then the user's locale and last the C
 * locale. A text that none of them accepts raises type mismatch in the C* functions and makes
 * IsNumeric false. Val is a separate, lenient reader that never raises, and CStr writes numbers
 * back with the locale's decimal separator.
 */
#include "platform/automation/vbconvert.h"

#include "platform/automation/vberror.h"

#include <cmath>
#include <limits>

double roundHalfEven(double value) {
    // nearbyint follows the current rounding mode: to nearest, halves to even, which nothing in
    // the system changes.
    return std::nearbyint(value);
}

namespace {

// Rounding comes before the range check, so for int16_t 32767.4 gives 32767 but 32767.5 rounds to
// 32768 and overflows. NaN is rejected first because it compares false with both bounds and would
// pass the check.
template <typename Int> Int toInteger(double value) {
    if (std::isnan(value))
        raiseError(VbErr::Overflow);
    const double r = roundHalfEven(value);
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        raiseError(VbErr::Overflow);
    return Int(r);
}

// "&H1F" / "&O17" forms, as the automation parser reads them.
std::optional<double> parseRadix(const QString& t) {
    if (t.size() < 3 || t[0] != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = t[1].toUpper();
    int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (!base)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = t.mid(2).toULongLong(&ok, base);
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    // Like the original, up to 4 hex digits are a 16-bit value, more a 32-bit one (both signed).
    if (t.size() - 2 <= (base == 16 ? 4 : 6) && v <= 0xFFFF)
        return double(int16_t(uint16_t(v)));
    // This path takes more than four hex (or six octal) digits, or values above 0xFFFF. For
    // example, "&HFFFF" gives -1 as a 16-bit value, "&H0FFFF" has five digits and gives 65535, and
    // "&HFFFFFFFF" gives -1 as a 32-bit value.
    return double(int32_t(uint32_t(v)));
}

// Plain decimal integers ("-12", "4095") are most of what the readers convert; they read the same
// in every locale, so they skip the locale's parser.
std::optional<double> parsePlainInteger(QStringView t) {
    // Takes an optional sign and at most 15 digits, which a double holds exactly; a lone sign,
    // decimals, longer digit runs and any other character are left to the later parsers.
    qsizetype i = (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) ? 1 : 0;
    if (i == t.size() || t.size() - i > 15)
        return std::nullopt;
    double v = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        const char16_t c = t[k].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    return t[0] == QLatin1Char('-') ? -v : v;
}

std::optional<double> parseNumber(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto r = parsePlainInteger(t))
        return r;
    if (auto r = parseRadix(t.toString()))
        return r;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (ok)
        return v;
    v = QLocale::c().toDouble(t, &ok);
    if (ok)
        return v;
    return std::nullopt;
}

double textToDouble(const QString& text) {
    if (auto v = parseNumber(text))
        return *v;
    raiseError(VbErr::TypeMismatch);
}

// Empty converts to 0 and a Boolean True to -1, as vbTrue. Strings and UTF-8 byte arrays go
// through the text parser. Any other type uses QVariant's own conversion and raises type mismatch
// when that fails.
double variantToDouble(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0; // Empty converts to 0
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
        return textToDouble(value.toString());
    case QMetaType::QByteArray:
        return textToDouble(QString::fromUtf8(value.toByteArray()));
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            raiseError(VbErr::TypeMismatch);
        return d;
    }
    }
}

} // namespace

int16_t CInt(double value) {
    return toInteger<int16_t>(value);
}
int16_t CInt(const QString& text) {
    return toInteger<int16_t>(textToDouble(text));
}
int16_t CInt(const QVariant& value) {
    return toInteger<int16_t>(variantToDouble(value));
}
int32_t CLng(double value) {
    return toInteger<int32_t>(value);
}
int32_t CLng(const QString& text) {
    return toInteger<int32_t>(textToDouble(text));
}
int32_t CLng(const QVariant& value) {
    return toInteger<int32_t>(variantToDouble(value));
}
double CDbl(const QString& text) {
    return textToDouble(text);
}
double CDbl(const QVariant& value) {
    return variantToDouble(value);
}

// The words True and False (any case, blanks around) are matched before any number is read, so
// "true" is true and "0" is false. Any other value is true when its number is non-zero.
bool CBool(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return variantToDouble(value) != 0;
}

// Zero is returned as "0" directly. For example, 1234.5 with a comma locale gives "1234,5", 1e20
// is formatted as "1e+20" and becomes "1E+20", and 1.5e-7 becomes "1.5E-07" because the exponent
// is padded to two digits.
QString CStr(double value, const QLocale& locale) {
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? s : s.left(e);
    QString exponent;
    if (e >= 0) {
        const int ev = s.mid(e + 1).toInt();
        exponent = QStringLiteral("E%1%2")
                       .arg(ev < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(std::abs(ev), 2, 10, QLatin1Char('0'));
    }
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        mantissa.replace(QLatin1Char('.'), point);
    return mantissa + exponent;
}

bool IsNumeric(const QString& text) {
    return parseNumber(text).has_value();
}

bool IsNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return true; // Empty is numeric (0)
    case QMetaType::QString:
        return IsNumeric(value.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Blanks, tabs and line breaks are removed before reading, so "1 2 3" reads as 123.
double Val(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            t.append(c);
    // Reading stops at the first character that is no digit of the base, and the digits read go
    // through parseRadix. So "&H1Fz" gives 31, while "&Hz", a bad kind letter or a value beyond 32
    // bits gives 0.
    if (t.size() >= 2 && t[0] == QLatin1Char('&')) {
        const QChar kind = t[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (!base)
            return 0;
        auto isDigitOf = [base](QChar c) {
            const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                              ? c.toLower().unicode() - 'a' + 10
                              : 99;
            return d < base;
        };
        qsizetype end = 2;
        while (end < t.size() && isDigitOf(t[end]))
            ++end;
        if (end == 2)
            return 0;
        return parseRadix(t.left(end)).value_or(0);
    }
    qsizetype i = 0;
    QString number;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        number.append(t[i++]);
    // Only the first "." is taken and a second one ends the number, so "1.2.3" reads as 1.2.
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) {
            digits = true;
            number.append(t[i]);
        } else if (t[i] == QLatin1Char('.') && !point) {
            point = true;
            number.append(t[i]);
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An "E" or "D" marker counts only when digits follow it: "2E" and "2E+" read as 2, and "2D3"
    // reads as 2000.
    if (i < t.size() &&
        (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exp.append(t[j++]);
        const qsizetype firstDigit = j;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128)
            exp.append(t[j++]);
        if (j > firstDigit)
            number.append(exp);
    }
    return QLocale::c().toDouble(number);
}

QString replaceChrStar(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("chr(*)"), QLatin1String("'"));
    return out;
}

// Rounds half to even: 37.5 twips are 2.5 pixels and give 2, while 52.5 twips are 3.5 pixels and
// give 4.
int twipsToPixels(double twips) {
    return int(roundHalfEven(twips / kTwipsPerPixel));
}
