// The stored form of a markup: the "Redline" element in both directions, and the compressed
// point string it carries.
#include "viewer/model/cls_markup.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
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
double readZoom(const QString& text) {
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        raiseError(VbErr::TypeMismatch);
    return v;
}

// A part of a point string: the X text stands before its first ",", the Y text after its last
// one; a part without "," is an invalid argument.
struct PointPart {
    QStringView x, y;
};

PointPart splitPart(QStringView part) {
    const char16_t* b = reinterpret_cast<const char16_t*>(part.utf16());
    const char16_t* e = b + part.size();
    const char16_t* first = nullptr;
    const char16_t* last = nullptr;
    for (const char16_t* p = b; p < e; ++p)
        if (*p == u',') {
            if (!first)
                first = p;
            last = p;
        }
    if (!first)
        raiseError(VbErr::InvalidCall);
    return {QStringView(b, first), QStringView(last + 1, e)};
}

// A step as the writer gives it, an optional "-" and up to 9 digits, read directly; nullopt for
// any other text, which ParseLongOr reads.
std::optional<int32_t> writtenStep(QStringView text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    const bool negative = p < end && *p == u'-';
    if (negative)
        ++p;
    if (p == end || end - p > 9)
        return std::nullopt;
    int32_t value = 0;
    for (; p < end; ++p) {
        if (*p < u'0' || *p > u'9')
            return std::nullopt;
        value = value * 10 + (*p - u'0');
    }
    return negative ? -value : value;
}

// The end of the part that starts at p: the next "|" or the end of the text.
const char16_t* partEnd(const char16_t* p, const char16_t* end) {
    while (p < end && *p != u'|')
        ++p;
    return p;
}

} // namespace

XmlNode cls_MarkUp::ConvertToXMLNode() {
    XmlDocument doc;
    return ConvertToXMLNode(doc);
}

XmlNode cls_MarkUp::ConvertToXMLNode(XmlDocument& owner) {
    XmlNode result;
    trap([&] {
        XmlNode e = owner.createElement(QStringLiteral("Redline"));
        auto text = [&e](QUtf8StringView name, const QString& value) {
            e.setAttributeUtf8(name, value.toUtf8());
        };
        auto number = [&e](QUtf8StringView name, qint64 value) {
            char digits[24];
            const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            e.setAttributeUtf8(name, QUtf8StringView(digits, end));
        };
        auto flag = [&e](QUtf8StringView name, bool value) {
            e.setAttributeUtf8(name, value ? "True" : "False");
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
        // Always "." as the separator, so that a file reads the same under every locale.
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
            e.setAttributeUtf8("Points", m_Points->compressedPoints());
        }
        result = e;
    });
    return result;
}

void cls_MarkUp::readRedlineElement(const XmlNode& element) {
    const XmlAttributeList attributes = element.attributeList();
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
    m_DrawnAtZoomLevel = readZoom(text("ZoomLevel"));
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
        setPointsString(text("Points"));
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
    m_Points = std::make_shared<cls_Points>();
    trap([&] {
        const char16_t* const begin = reinterpret_cast<const char16_t*>(sNewPoints.utf16());
        const char16_t* const end = begin + sNewPoints.size();
        const char16_t* bar = partEnd(begin, end);
        // No "|": not even the first point is read.
        if (bar == end)
            return;
        // A first point the list refuses ends the reading: later steps would start from (0,0).
        const PointPart first = splitPart(QStringView(begin, bar));
        const auto x0 = plainNumber(first.x);
        const auto y0 = plainNumber(first.y);
        if (!x0 || !y0)
            raiseError(VbErr::TypeMismatch);
        m_Points->AddPt(*x0, *y0);
        if (m_Points->NumPts() != 1)
            raiseError(VbErr::Overflow);
        // Each point is the one added just before plus the step.
        qint64 x = m_Points->GetXPt(1), y = m_Points->GetYPt(1);
        int32_t dx = 0, dy = 0;
        while (bar < end) {
            const char16_t* start = bar + 1;
            bar = partEnd(start, end);
            const PointPart part = splitPart(QStringView(start, bar));
            const auto stepX = writtenStep(part.x);
            const auto stepY = writtenStep(part.y);
            dx = stepX ? *stepX : ParseLongOr(part.x, dx);
            dy = stepY ? *stepY : ParseLongOr(part.y, dy);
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
