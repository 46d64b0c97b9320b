// SVG drawings through QtSvg: one page, drawn as vectors on white paper and clipped to the page.
// The page has the size the root's width and height give, in CSS pixels (96 to the inch), or the
// view box's when they are absent or relative; the view box maps the drawing's coordinates onto
// the page.
//
// Before QtSvg reads it the text is rewritten:
// - an <image> whose reference is not a data URI goes: a drawing never reads a local or remote
//   file;
// - colours with an alpha part (#RGBA, #RRGGBBAA, rgba(), hsla(), rgb(... / a)), which QtSvg
//   takes for opaque black, become #RRGGBB and the matching opacity, as other renderers draw
//   them (a "transparent" background stays transparent).
#include "platform/engine/enginereaders.h"
#include "platform/engine/svgtext.h"

#include <QColor>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace engine {
namespace {

// A length of the root's width or height in CSS pixels, or -1 when it is none or relative.
double pixels(QStringView text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*(px|pt|pc|in|cm|mm)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text.toString());
    if (!m.hasMatch())
        return -1;
    const double value = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    const double perUnit = unit == QLatin1String("pt")   ? 96.0 / 72
                           : unit == QLatin1String("pc") ? 16
                           : unit == QLatin1String("in") ? 96
                           : unit == QLatin1String("cm") ? 96 / 2.54
                           : unit == QLatin1String("mm") ? 96 / 25.4
                                                         : 1;
    const double px = value * perUnit;
    return std::isfinite(px) && px > 0 ? px : -1;
}

// A CSS colour with an alpha part, or an invalid colour for anything else (left as it is).
QColor colourWithAlpha(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v.startsWith(QLatin1Char('#')) && (v.size() == 5 || v.size() == 9)) {
        bool ok = false;
        const uint n = v.mid(1).toUInt(&ok, 16);
        if (!ok)
            return QColor();
        if (v.size() == 5)
            return QColor(int((n >> 12) & 0xF) * 17, int((n >> 8) & 0xF) * 17,
                          int((n >> 4) & 0xF) * 17, int(n & 0xF) * 17);
        return QColor(int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
    }
    static const QRegularExpression function(QStringLiteral("^(rgba?|hsla?)\\(([^)]*)\\)$"));
    const QRegularExpressionMatch m = function.match(v);
    if (!m.hasMatch())
        return QColor();
    QStringList parts =
        m.captured(2).split(QRegularExpression(QStringLiteral("[\\s,/]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QColor();
    auto number = [](const QString& part, double whole, bool& ok) {
        const bool percent = part.endsWith(QLatin1Char('%'));
        double n = (percent ? part.chopped(1) : part).toDouble(&ok);
        if (percent)
            n = n / 100 * whole;
        return n;
    };
    bool ok[4] = {};
    const double alpha = std::clamp(number(parts[3], 1, ok[3]), 0.0, 1.0);
    QColor c;
    if (m.captured(1).startsWith(QLatin1String("rgb"))) {
        const double r = number(parts[0], 255, ok[0]), g = number(parts[1], 255, ok[1]),
                     b = number(parts[2], 255, ok[2]);
        c = QColor::fromRgbF(float(std::clamp(r / 255, 0.0, 1.0)),
                             float(std::clamp(g / 255, 0.0, 1.0)),
                             float(std::clamp(b / 255, 0.0, 1.0)));
    } else {
        QString hue = parts[0];
        hue.remove(QLatin1String("deg"));
        const double h = number(hue, 360, ok[0]), sl = number(parts[1], 1, ok[1]),
                     l = number(parts[2], 1, ok[2]);
        c = QColor::fromHslF(float(std::fmod(std::fmod(h, 360) + 360, 360) / 360),
                             float(std::clamp(sl, 0.0, 1.0)), float(std::clamp(l, 0.0, 1.0)));
    }
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return QColor();
    c.setAlphaF(float(alpha));
    return c;
}

// The opacity property that goes with a colour property, or empty when none does.
QString opacityOf(QStringView property) {
    if (property == u"fill")
        return QStringLiteral("fill-opacity");
    if (property == u"stroke")
        return QStringLiteral("stroke-opacity");
    if (property == u"stop-color")
        return QStringLiteral("stop-opacity");
    return QString();
}

// Properties (attribute or style declarations) with alpha colours rewritten, in order.
using Properties = QList<std::pair<QString, QString>>;
bool rewriteColours(Properties& properties) {
    bool changed = false;
    for (qsizetype i = 0; i < properties.size(); ++i) {
        const QString opacity = opacityOf(properties[i].first);
        if (opacity.isEmpty())
            continue;
        const QColor c = colourWithAlpha(properties[i].second);
        if (!c.isValid())
            continue;
        properties[i].second = c.name(QColor::HexRgb);
        double factor = c.alphaF();
        qsizetype at = -1;
        for (qsizetype k = 0; k < properties.size(); ++k)
            if (properties[k].first == opacity)
                at = k;
        if (at >= 0) {
            bool ok = false;
            const double before = properties[at].second.toDouble(&ok);
            properties[at].second = QString::number(ok ? before * factor : factor);
        } else {
            properties.append({opacity, QString::number(factor)});
        }
        changed = true;
    }
    return changed;
}

} // namespace

SvgText prepareSvgText(const QByteArray& bytes) {
    SvgText out;
    QXmlStreamReader reader(bytes);
    QXmlStreamWriter writer(&out.text);
    bool root = true;
    int skipped = 0; // depth inside an element left out
    while (!reader.atEnd()) {
        reader.readNext();
        if (skipped) {
            if (reader.isStartElement())
                ++skipped;
            else if (reader.isEndElement())
                --skipped;
            continue;
        }
        if (reader.tokenType() == QXmlStreamReader::DTD)
            continue; // what it declares is already in the text the reader hands on
        if (!reader.isStartElement()) {
            writer.writeCurrentToken(reader);
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        if (root) {
            root = false;
            const double w = pixels(attributes.value(QLatin1String("width")));
            const double h = pixels(attributes.value(QLatin1String("height")));
            if (w > 0 && h > 0)
                out.size = QSizeF(w, h);
        }
        if (reader.name() == u"image") {
            QStringView href = attributes.value(QLatin1String("http://www.w3.org/1999/xlink"),
                                                QLatin1String("href"));
            if (href.isEmpty())
                href = attributes.value(QLatin1String("href"));
            if (!href.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                qCInfo(lcEngine) << "SVG image" << href.left(200) << "left out: not a data URI";
                skipped = 1;
                continue;
            }
        }
        Properties plain;
        for (const QXmlStreamAttribute& a : attributes)
            if (a.namespaceUri().isEmpty())
                plain.append({a.name().toString(), a.value().toString()});
        bool changed = rewriteColours(plain);
        for (auto& [name, value] : plain) {
            if (name != QLatin1String("style"))
                continue;
            Properties declarations;
            for (const QString& d : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const qsizetype colon = d.indexOf(QLatin1Char(':'));
                if (colon > 0)
                    declarations.append({d.left(colon).trimmed(), d.mid(colon + 1).trimmed()});
            }
            if (rewriteColours(declarations)) {
                QStringList joined;
                for (const auto& [k, v] : declarations)
                    joined << k + QLatin1Char(':') + v;
                value = joined.join(QLatin1Char(';'));
                changed = true;
            }
        }
        if (!changed) {
            writer.writeCurrentToken(reader);
            continue;
        }
        writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations())
            writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
        for (const QXmlStreamAttribute& a : attributes)
            if (!a.namespaceUri().isEmpty())
                writer.writeAttribute(a);
        for (const auto& [name, value] : plain)
            writer.writeAttribute(name, value);
    }
    if (reader.hasError()) {
        // Left to QtSvg, which refuses what does not parse.
        out.text = bytes;
    }
    return out;
}

namespace {

class SvgPage : public EnginePage {
public:
    SvgPage(std::shared_ptr<QSvgRenderer> renderer, QSizeF size)
        : m_renderer(std::move(renderer)), m_size(size) {}

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_size.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_size.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return nullptr; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return 1; }

    void Draw(EngineView& view) override {
        paintPage(view, [&](QPainter& p, const QRect&, const QTransform& t, bool) {
            // On white paper, and nothing of the drawing beyond its page.
            const QRectF page(QPointF(0, 0), m_size);
            fillPaper(p, t, m_size);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setWorldTransform(t, true);
            p.setClipRect(page, Qt::IntersectClip);
            m_renderer->render(&p, page);
        });
    }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    QSizeF m_size;
};

class SvgDocument : public ReaderDocument {
public:
    SvgDocument(std::shared_ptr<QSvgRenderer> renderer, QSizeF size)
        : ReaderDocument(QStringLiteral("EngFilterSVG"), 2), m_renderer(std::move(renderer)),
          m_size(size) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto renderer = m_renderer;
        const QSizeF size = m_size;
        return std::make_shared<FixedContents>(
            1, [renderer, size](int32_t) { return std::make_shared<SvgPage>(renderer, size); });
    }
    void release() override { m_renderer.reset(); }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
    QSizeF m_size;
};

} // namespace

bool looksLikeSvg(const QByteArray& head) {
    const QByteArray t = head.trimmed();
    return (t.startsWith("<?xml") || t.startsWith("<svg") || t.startsWith("<!--") ||
            t.startsWith("<!DOCTYPE")) &&
           t.contains("<svg");
}

std::shared_ptr<EngineDocument> openSvg(const QByteArray& bytes) {
    const SvgText prepared = prepareSvgText(bytes);
    auto renderer = std::make_shared<QSvgRenderer>(prepared.text);
    if (!renderer->isValid())
        return nullptr;
    const QRectF box = renderer->viewBoxF();
    const QSizeF size = prepared.size.isValid() ? prepared.size : box.size();
    if (!(size.width() > 0) || !(size.height() > 0))
        return nullptr;
    return std::make_shared<SvgDocument>(std::move(renderer), size);
}

} // namespace engine
