#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <cstdint>

// Automation conversions, used everywhere the system turns one type into another. Fractions
// round half to even; a result outside the target type raises VbError 6 (overflow); a text that
// is not a number raises VbError 13 (type mismatch). Never static_cast a float to an integer.

inline const QString vbCrLf = QStringLiteral("\r\n");
inline const QString vbCr = QStringLiteral("\r");
inline const QString vbLf = QStringLiteral("\n");
inline const QString vbTab = QStringLiteral("\t");

// Automation Booleans: True is -1.
constexpr int16_t vbTrue = -1;
constexpr int16_t vbFalse = 0;

double roundHalfEven(double value);

int16_t CInt(double value);
int16_t CInt(const QString& text);
int16_t CInt(const QVariant& value);
int32_t CLng(double value);
int32_t CLng(const QString& text);
int32_t CLng(const QVariant& value);
double CDbl(const QString& text);
double CDbl(const QVariant& value);
bool CBool(const QVariant& value);

// Text of a number as the automation world writes it: up to 15 significant digits, the given
// locale's decimal separator, no group separators, "E+nn" exponents for very large or small values.
QString CStr(double value, const QLocale& locale = QLocale());

// True when the text reads as a number under the user's locale or the C locale: blanks around
// it, a sign, a decimal part, an exponent and "&H"/"&O" forms are accepted; "" is not a number.
bool IsNumeric(const QString& text);
bool IsNumeric(const QVariant& value);

// The number at the start of a text: blanks anywhere are skipped, then a sign, digits, one
// decimal point (always "."), an exponent; reading stops at the first other character.
// "&H"/"&O" prefixes read hexadecimal and octal. A text with no leading number gives 0.
double Val(const QString& text);

// Outside texts write an apostrophe as the literal "chr(*)"; this restores it (exact case,
// every occurrence). Applied to inputs before they are parsed, never to output.
QString replaceChrStar(const QString& text);

// COLORREF values: 0x00BBGGRR. Their conversion to Qt colours is in platform/gdi/colors.h.
constexpr uint32_t RGB(int r, int g, int b) {
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

// Form layout units: 15 twips per pixel, fixed. Convert only at the widget boundary.
constexpr int kTwipsPerPixel = 15;
int twipsToPixels(double twips);
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
