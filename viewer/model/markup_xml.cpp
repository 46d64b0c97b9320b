// The stored form of a markup: the "Redline" element in both directions, and the compressed
// point string it carries.
#include "viewer/model/cls_markup.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmltext.h"
#include "viewer/model/cls_points.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

bool isBlank(char16_t c) {
    return QChar(c).isSpace();
}
bool isBlank(char c) { // the blanks of ASCII, read as above
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An optionally signed decimal number with "." as the only separator, blanks around it allowed;
// whatever the user's locale, since point strings are written without one. Read from UTF-16 or
// from ASCII bytes.
template <typename Char> std::optional<double> plainNumber(const Char* b, const Char* e) {
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    const Char* p = b;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Whole numbers of up to 18 digits are read here; others through the C locale.
    qint64 whole = 0;
    int digits = 0;
    bool point = false;
    for (; p < e; ++p) {
        const Char c = *p;
        if (c >= '0' && c <= '9') {
            if (!point && digits < 18)
                whole = whole * 10 + (c - '0');
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (!point && digits <= 18)
        return double(negative ? -whole : whole);
    if constexpr (std::is_same_v<Char, char>)
        return QLocale::c().toDouble(QString::fromLatin1(b, e - b));
    else
        return QLocale::c().toDouble(QStringView(b, e));
}

std::optional<double> plainNumber(QStringView text) {
    const char16_t* b = reinterpret_cast<const char16_t*>(text.utf16());
    return plainNumber(b, b + text.size());
}

// A whole number that fits 32 bits, when the plain number is one.
std::optional<int32_t> plainLong(const std::optional<double>& v) {
    if (v && *v == std::trunc(*v) && *v >= -2147483648.0 && *v <= 2147483647.0)
        return int32_t(*v);
    return std::nullopt;
}

// The same for an attribute value: ASCII, the usual case, is read in place.
std::optional<double> plainNumber(QByteArrayView utf8) {
    for (const char c : utf8)
        if (c & 0x80)
            return plainNumber(QString::fromUtf8(utf8));
    return plainNumber(utf8.begin(), utf8.end());
}

// Whole-number attributes: plain integers directly, anything else (fractions, signs and
// separators of the user's locale) through the automation conversion.
int32_t longAttribute(QByteArrayView utf8) {
    if (const auto v = plainLong(plainNumber(utf8)))
        return *v;
    return CLng(QString::fromUtf8(utf8));
}

int16_t intAttribute(QByteArrayView utf8) {
    if (const auto v = plainLong(plainNumber(utf8)); v && *v >= -32768 && *v <= 32767)
        return int16_t(*v);
    return CInt(QString::fromUtf8(utf8));
}

// "ZoomLevel" was written with the writer's decimal separator by older clients: read one "."
// or "," as the separator, no grouping.
double readZoom(QByteArrayView utf8) {
    // The writer's form, digits with at most one "." between digits, read directly: correctly
    // rounded, as the general reading below; a value beyond the double range is left to it.
    const char* const b = utf8.begin();
    const char* const e = utf8.end();
    const char* p = b;
    while (p < e && *p >= '0' && *p <= '9')
        ++p;
    if (p > b && p < e && *p == '.' && p + 1 < e) {
        const char* q = p + 1;
        while (q < e && *q >= '0' && *q <= '9')
            ++q;
        p = q == p + 1 ? b : q;
    }
    if (p > b && p == e) {
        double v = 0;
        const auto [end, error] = std::from_chars(b, e, v);
        if (error == std::errc() && end == e)
            return v;
    }
    QString t = QString::fromUtf8(utf8).trimmed();
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        raiseError(VbErr::TypeMismatch);
    return v;
}

// A part of a point string: the X text stands before its first ",", the Y text after its last
// one; a part without "," is an invalid argument. Read from UTF-16 or from UTF-8 bytes (the
// separators are ASCII, so a split of the bytes is the split of the text).
template <typename Char> struct PointPart { const Char *xBegin, *xEnd, *yBegin, *yEnd; };

template <typename Char> PointPart<Char> splitPart(const Char* b, const Char* e) {
    const Char* first = nullptr;
    const Char* last = nullptr;
    for (const Char* p = b; p < e; ++p)
        if (*p == ',') {
            if (!first)
                first = p;
            last = p;
        }
    if (!first)
        raiseError(VbErr::InvalidCall);
    return {b, first, last + 1, e};
}

// A step as the writer gives it, an optional "-" and up to 9 digits, read directly; nullopt for
// any other text, which ParseLongOr reads.
template <typename Char> std::optional<int32_t> writtenStep(const Char* p, const Char* end) {
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 9)
        return std::nullopt;
    int32_t value = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

// A component in the writer's form read at p: empty (the value stays) or an optional "-" and 1 to
// 9 digits. Moves p past it; false, with p and the value unchanged, for any other form.
template <typename Char> bool writtenComponent(const Char*& p, const Char* end, int32_t& value) {
    const Char* q = p;
    // Without branching on the sign, which a drawn line's steps change at random.
    const int negative = q < end ? int(*q == '-') : 0;
    q += negative;
    const Char* const digits = q;
    int32_t v = 0;
    while (q < end && q - digits < 9 && *q >= '0' && *q <= '9') {
        v = v * 10 + (*q - '0');
        ++q;
    }
    if (q < end && *q >= '0' && *q <= '9')
        return false; // ten digits or more
    if (q == digits) {
        if (negative)
            return false;
    } else {
        value = (v ^ -negative) + negative;
    }
    p = q;
    return true;
}

// The end of the part that starts at p: the next "|" or the end of the text.
template <typename Char> const Char* partEnd(const Char* p, const Char* end) {
    while (p < end && *p != '|')
        ++p;
    return p;
}

// A point-string component as a number, from either form.
std::optional<double> componentNumber(const char16_t* b, const char16_t* e) {
    return plainNumber(QStringView(b, e));
}
std::optional<double> componentNumber(const char* b, const char* e) {
    return plainNumber(QByteArrayView(b, e));
}

} // namespace

XmlNode cls_MarkUp::ConvertToXMLNode() {
    XmlDocument doc;
    return ConvertToXMLNode(doc);
}

// The Redline element's attributes in their stored order and forms, each handed to put(name,
// UTF-8 value): the one description of the element for the tree and for the text writer. Raises
// 91 for a freehand line or cloud without a point list, after the common attributes.
template <typename Put> void cls_MarkUp::writeRedlineAttributes(Put&& put) {
    auto text = [&put](const char* name, const QString& value) { put(name, value.toUtf8()); };
    auto number = [&put](const char* name, qint64 value) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(name, QByteArrayView(digits, end));
    };
    auto flag = [&put](const char* name, bool value) {
        put(name, QByteArrayView(value ? "True" : "False"));
    };
    text("RedlineID", m_RedlineID);
    text("ContactID", m_ContactID);
    text("UserName", m_UserName);
    number("Type", m_MarkUpType);
    number("X1", m_x1);
    number("X2", m_x2);
    number("Y1", m_y1);
    number("Y2", m_y2);
    number("LineWidth", m_LineWidth);
    number("LineColour", int32_t(m_LineColour));
    number("Page", m_Page);
    // Always "." as the separator, so that a file reads the same under every locale. A whole
    // zoom is written as its digits, as the general form gives it.
    if (m_DrawnAtZoomLevel == std::trunc(m_DrawnAtZoomLevel) && std::abs(m_DrawnAtZoomLevel) < 1e15)
        number("ZoomLevel", qint64(m_DrawnAtZoomLevel));
    else
        text("ZoomLevel", CStr(m_DrawnAtZoomLevel, QLocale::c()));
    if (m_MarkUpType == MarkUpTypes::Text) {
        text("Text", m_Text);
        text("FontName", m_RedlineFontName);
        number("FontSize", m_RedlineFontSize);
        flag("Bold", m_RedlineBoldText);
        flag("Italics", m_RedlineItalicsText);
        flag("Underline", m_RedlineUnderlineText);
        number("Rotation", m_Rotation);
    } else if (m_MarkUpType == MarkUpTypes::FreeHand ||
               m_MarkUpType == MarkUpTypes::RevisionCloud) {
        if (!m_Points)
            raiseError(VbErr::ObjectNotSet);
        put("Points", m_Points->compressedPoints());
    }
}

XmlNode cls_MarkUp::ConvertToXMLNode(XmlDocument& owner) {
    XmlNode result;
    trap([&] {
        XmlNode e = owner.createElement(QStringLiteral("Redline"));
        writeRedlineAttributes([&e](const char* name, QByteArrayView value) {
            e.setAttributeUtf8(QUtf8StringView(name), QUtf8StringView(value.data(), value.size()));
        });
        result = e;
    });
    return result;
}

bool cls_MarkUp::appendRedlineXml(QByteArray& out) {
    const qsizetype start = out.size();
    const bool ok = trap([&] {
        out += "<Redline";
        writeRedlineAttributes([&out](const char* name, QByteArrayView value) {
            xmltext::appendAttribute(out, name, value);
        });
        out += "/>";
    });
    if (!ok)
        out.truncate(start);
    return ok;
}

void cls_MarkUp::readRedlineElement(const XmlNode& element) {
    const XmlAttributeView attributes = element.attributeView();
    auto required = [&attributes](const char* name) -> QByteArrayView {
        if (const auto value = attributes.find(name))
            return *value;
        raiseError(VbErr::ObjectNotSet);
    };
    auto text = [&required](const char* name) { return QString::fromUtf8(required(name)); };
    m_RedlineID = text("RedlineID");
    const QByteArrayView type = required("Type");
    m_MarkUpType = longAttribute(type);
    m_LineColour = uint32_t(longAttribute(required("LineColour")));
    m_LineWidth = intAttribute(required("LineWidth"));
    m_x1 = longAttribute(required("X1"));
    m_x2 = longAttribute(required("X2"));
    m_y1 = longAttribute(required("Y1"));
    m_y2 = longAttribute(required("Y2"));
    m_UserName = text("UserName");
    m_ContactID = text("ContactID");
    m_Page = intAttribute(required("Page"));
    m_DrawnAtZoomLevel = readZoom(required("ZoomLevel"));
    const std::optional<double> plainKind = plainNumber(type);
    const double kind = plainKind ? *plainKind : CDbl(QString::fromUtf8(type));
    if (kind == MarkUpTypes::Text) {
        m_Text = replaceChrStar(text("Text"));
        m_RedlineFontName = text("FontName");
        m_RedlineFontSize = longAttribute(required("FontSize"));
        m_RedlineBoldText = CBool(QVariant(text("Bold")));
        m_RedlineItalicsText = CBool(QVariant(text("Italics")));
        m_RedlineUnderlineText = CBool(QVariant(text("Underline")));
        m_Rotation = longAttribute(required("Rotation"));
    } else if (kind == MarkUpTypes::FreeHand || kind == MarkUpTypes::RevisionCloud) {
        const QByteArrayView points = required("Points");
        readPointsString(points.begin(), points.end());
    }
}

// The default for an empty text, the number rounded half to even when it is one, else 0.
// A number outside 32 bits is reported here and gives 0.
int32_t cls_MarkUp::ParseLongOr(QStringView text, int32_t fallback) {
    if (text.isEmpty())
        return fallback;
    const std::optional<double> number = plainNumber(text);
    if (!number)
        return 0;
    if (const auto whole = plainLong(number))
        return *whole;
    int32_t result = 0;
    trap([&] { result = CLng(*number); });
    return result;
}

void cls_MarkUp::setPointsString(const QString& sNewPoints) {
    const char16_t* const begin = reinterpret_cast<const char16_t*>(sNewPoints.utf16());
    readPointsString(begin, begin + sNewPoints.size());
}

template <typename Char> void cls_MarkUp::readPointsString(const Char* begin, const Char* end) {
    m_Points = std::make_shared<cls_Points>();
    trap([&] {
        const Char* bar = partEnd(begin, end);
        // No "|": not even the first point is read.
        if (bar == end)
            return;
        // A first point the list refuses ends the reading: later steps would start from (0,0).
        const PointPart<Char> first = splitPart(begin, bar);
        const auto x0 = componentNumber(first.xBegin, first.xEnd);
        const auto y0 = componentNumber(first.yBegin, first.yEnd);
        if (!x0 || !y0)
            raiseError(VbErr::TypeMismatch);
        m_Points->AddPt(*x0, *y0);
        if (m_Points->NumPts() != 1)
            raiseError(VbErr::Overflow);
        // Room for the points the text can give (a list holds at most 32767).
        m_Points->reserve(int16_t(std::min<qsizetype>(1 + std::count(bar, end, Char('|')), 32767)));
        // Each point is the one added just before plus the step.
        qint64 x = m_Points->GetXPt(1), y = m_Points->GetYPt(1);
        int32_t dx = 0, dy = 0;
        auto step = [this](const Char* b, const Char* e, int32_t previous) {
            if (const auto written = writtenStep(b, e))
                return *written;
            if constexpr (std::is_same_v<Char, char>)
                return ParseLongOr(QString::fromUtf8(b, e - b), previous);
            else
                return ParseLongOr(QStringView(b, e), previous);
        };
        while (bar < end) {
            const Char* start = bar + 1;
            // A part in the writer's form is read in one pass; any other through the rules.
            const Char* p = start;
            int32_t nx = dx, ny = dy;
            if (writtenComponent(p, end, nx) && p < end && *p == ',' &&
                writtenComponent(++p, end, ny) && (p == end || *p == '|')) {
                bar = p;
                dx = nx;
                dy = ny;
            } else {
                bar = partEnd(start, end);
                const PointPart<Char> part = splitPart(start, bar);
                dx = step(part.xBegin, part.xEnd, dx);
                dy = step(part.yBegin, part.yEnd, dy);
            }
            x += dx;
            y += dy;
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
                raiseError(VbErr::Overflow);
            const int16_t n = m_Points->NumPts();
            m_Points->appendPoint(int32_t(x), int32_t(y));
            if (m_Points->NumPts() == n)
                raiseError(VbErr::Overflow);
        }
    });
}
