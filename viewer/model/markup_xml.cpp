// The stored form of a markup: the "Redline" element in both directions, and the compressed
// point string it carries.
#include "viewer/model/cls_markup.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "viewer/model/cls_points.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// An optionally signed decimal number with "." as the only separator, blanks around it allowed;
// whatever the user's locale, since point strings are written without one.
std::optional<double> plainNumber(QStringView text) {
    const char16_t* b = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* e = b + text.size();
    while (b < e && QChar(*b).isSpace())
        ++b;
    while (e > b && QChar(e[-1]).isSpace())
        --e;
    const char16_t* p = b;
    bool negative = false;
    if (p < e && (*p == u'+' || *p == u'-'))
        negative = *p++ == u'-';
    // Whole numbers of up to 18 digits are read here; others through the C locale.
    qint64 whole = 0;
    int digits = 0;
    bool point = false;
    for (; p < e; ++p) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            if (!point && digits < 18)
                whole = whole * 10 + (c - u'0');
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (!point && digits <= 18)
        return double(negative ? -whole : whole);
    return QLocale::c().toDouble(QStringView(b, e));
}

// A whole number that fits 32 bits, when the plain number is one.
std::optional<int32_t> plainLong(const std::optional<double>& v) {
    if (v && *v == std::trunc(*v) && *v >= -2147483648.0 && *v <= 2147483647.0)
        return int32_t(*v);
    return std::nullopt;
}

// Whole-number attributes: plain integers directly, anything else (fractions, signs and
// separators of the user's locale) through the automation conversion.
int32_t longAttribute(const QString& text) {
    if (const auto v = plainLong(plainNumber(text)))
        return *v;
    return CLng(text);
}

int16_t intAttribute(const QString& text) {
    if (const auto v = plainLong(plainNumber(text)); v && *v >= -32768 && *v <= 32767)
        return int16_t(*v);
    return CInt(text);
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
        auto number = [](qint64 v) { return QString::number(v); };
        e.setAttribute(QStringLiteral("RedlineID"), m_RedlineID);
        e.setAttribute(QStringLiteral("ContactID"), m_ContactID);
        e.setAttribute(QStringLiteral("UserName"), m_UserName);
        e.setAttribute(QStringLiteral("Type"), number(m_MarkUpType));
        e.setAttribute(QStringLiteral("X1"), number(m_x1));
        e.setAttribute(QStringLiteral("X2"), number(m_x2));
        e.setAttribute(QStringLiteral("Y1"), number(m_y1));
        e.setAttribute(QStringLiteral("Y2"), number(m_y2));
        e.setAttribute(QStringLiteral("LineWidth"), number(m_LineWidth));
        e.setAttribute(QStringLiteral("LineColour"), number(int32_t(m_LineColour)));
        e.setAttribute(QStringLiteral("Page"), number(m_Page));
        // Always "." as the separator, so that a file reads the same under every locale.
        e.setAttribute(QStringLiteral("ZoomLevel"), CStr(m_DrawnAtZoomLevel, QLocale::c()));
        if (m_MarkUpType == MarkUpTypes::Text) {
            e.setAttribute(QStringLiteral("Text"), m_Text);
            e.setAttribute(QStringLiteral("FontName"), m_RedlineFontName);
            e.setAttribute(QStringLiteral("FontSize"), number(m_RedlineFontSize));
            e.setAttribute(QStringLiteral("Bold"), m_RedlineBoldText ? kTrue : kFalse);
            e.setAttribute(QStringLiteral("Italics"), m_RedlineItalicsText ? kTrue : kFalse);
            e.setAttribute(QStringLiteral("Underline"), m_RedlineUnderlineText ? kTrue : kFalse);
            e.setAttribute(QStringLiteral("Rotation"), number(m_Rotation));
        } else if (m_MarkUpType == MarkUpTypes::FreeHand ||
                   m_MarkUpType == MarkUpTypes::RevisionCloud) {
            if (!m_Points)
                raiseError(VbErr::ObjectNotSet);
            e.setAttribute(QStringLiteral("Points"), m_Points->CompressedPointsToString());
        }
        result = e;
    });
    return result;
}

void cls_MarkUp::readRedlineElement(const XmlNode& element) {
    const QList<QPair<QString, QString>> attributes = element.attributes();
    auto required = [&attributes](const QString& name) -> const QString& {
        for (const auto& [n, v] : attributes)
            if (n == name)
                return v;
        raiseError(VbErr::ObjectNotSet);
    };
    m_RedlineID = required(QStringLiteral("RedlineID"));
    const QString type = required(QStringLiteral("Type"));
    m_MarkUpType = longAttribute(type);
    m_LineColour = uint32_t(longAttribute(required(QStringLiteral("LineColour"))));
    m_LineWidth = intAttribute(required(QStringLiteral("LineWidth")));
    m_x1 = longAttribute(required(QStringLiteral("X1")));
    m_x2 = longAttribute(required(QStringLiteral("X2")));
    m_y1 = longAttribute(required(QStringLiteral("Y1")));
    m_y2 = longAttribute(required(QStringLiteral("Y2")));
    m_UserName = required(QStringLiteral("UserName"));
    m_ContactID = required(QStringLiteral("ContactID"));
    m_Page = intAttribute(required(QStringLiteral("Page")));
    m_DrawnAtZoomLevel = readZoom(required(QStringLiteral("ZoomLevel")));
    const std::optional<double> plainKind = plainNumber(type);
    const double kind = plainKind ? *plainKind : CDbl(type);
    if (kind == MarkUpTypes::Text) {
        m_Text = replaceChrStar(required(QStringLiteral("Text")));
        m_RedlineFontName = required(QStringLiteral("FontName"));
        m_RedlineFontSize = longAttribute(required(QStringLiteral("FontSize")));
        m_RedlineBoldText = CBool(QVariant(required(QStringLiteral("Bold"))));
        m_RedlineItalicsText = CBool(QVariant(required(QStringLiteral("Italics"))));
        m_RedlineUnderlineText = CBool(QVariant(required(QStringLiteral("Underline"))));
        m_Rotation = longAttribute(required(QStringLiteral("Rotation")));
    } else if (kind == MarkUpTypes::FreeHand || kind == MarkUpTypes::RevisionCloud) {
        setPointsString(required(QStringLiteral("Points")));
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
            dx = ParseLongOr(part.x, dx);
            dy = ParseLongOr(part.y, dy);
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
