// Decoded pictures drawn through a view: reduced by area averaging when shown smaller than their
// pixels, only the visible part of them in either direction.
#include "platform/engine/enginereaders.h"

#include <QPainter>
#include <bit>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Output row and column of each source row and column of the region: whole-pixel binning.
std::vector<int> bins(int from, int to) {
    std::vector<int> out(static_cast<size_t>(from));
    for (int i = 0; i < from; ++i)
        out[size_t(i)] = int(qint64(i) * to / from);
    return out;
}

// Sums of one output row being gathered: per output column, per channel.
struct RowSums {
    RowSums(int columns, int channels)
        : sums(size_t(columns) * size_t(channels)), counts(size_t(columns)), channels(channels) {}
    std::vector<quint64> sums;
    std::vector<quint64> counts; // source pixels per output column so far
    int channels;
    void clear() {
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
    }
};

void reduceMono(const QImage& src, const QRect& region, QImage& out, const std::vector<int>& colOf,
                const std::vector<int>& rowOf) {
    const int g0 = qGray(src.color(0));
    const int g1 = src.colorCount() > 1 ? qGray(src.color(1)) : g0;
    const bool lsb = src.format() == QImage::Format_MonoLSB;
    const int x0 = region.left(), w = region.width();
    RowSums row(out.width(), 1);
    auto bit = [lsb](const uchar* line, int x) {
        return lsb ? (line[x >> 3] >> (x & 7)) & 1 : (line[x >> 3] >> (7 - (x & 7))) & 1;
    };
    auto flush = [&](int oy) {
        uchar* line = out.scanLine(oy);
        for (int c = 0; c < out.width(); ++c) {
            const quint64 n = row.counts[size_t(c)];
            const quint64 ones = row.sums[size_t(c)];
            line[c] = n ? uchar((ones * quint64(g1) + (n - ones) * quint64(g0) + n / 2) / n) : 255;
        }
        row.clear();
    };
    std::vector<quint64> perColumn(size_t(out.width()));
    for (int c = 0; c < w; ++c)
        ++perColumn[size_t(colOf[size_t(c)])];
    int current = 0;
    for (int r = 0; r < region.height(); ++r) {
        if (rowOf[size_t(r)] != current) {
            flush(current);
            current = rowOf[size_t(r)];
        }
        const uchar* line = src.constScanLine(region.top() + r);
        for (size_t c = 0; c < perColumn.size(); ++c)
            row.counts[c] += perColumn[c];
        int x = x0;
        const int end = x0 + w;
        // Bit by bit up to a byte boundary, then whole bytes: a byte of white is skipped, a byte
        // within one output column counted at once.
        for (; x < end && (x & 7); ++x)
            row.sums[size_t(colOf[size_t(x - x0)])] += bit(line, x);
        for (; x + 8 <= end; x += 8) {
            const uchar b = line[x >> 3];
            if (!b)
                continue;
            const int first = colOf[size_t(x - x0)];
            if (first == colOf[size_t(x + 7 - x0)]) {
                row.sums[size_t(first)] += quint64(std::popcount(unsigned(b)));
            } else {
                for (int k = 0; k < 8; ++k)
                    row.sums[size_t(colOf[size_t(x + k - x0)])] += bit(line, x + k);
            }
        }
        for (; x < end; ++x)
            row.sums[size_t(colOf[size_t(x - x0)])] += bit(line, x);
    }
    flush(current);
}

// Grayscale8 (one channel) or a 32-bit format (four), each channel averaged.
void reduceBytes(const QImage& src, const QRect& region, QImage& out, const std::vector<int>& colOf,
                 const std::vector<int>& rowOf, int channels) {
    RowSums row(out.width(), channels);
    const bool convert = channels == 4 && src.format() != QImage::Format_RGB32 &&
                         src.format() != QImage::Format_ARGB32_Premultiplied;
    auto flush = [&](int oy) {
        uchar* line = out.scanLine(oy);
        for (int c = 0; c < out.width(); ++c) {
            const quint64 n = row.counts[size_t(c)];
            for (int k = 0; k < channels; ++k)
                line[c * channels + k] =
                    n ? uchar((row.sums[size_t(c * channels + k)] + n / 2) / n) : 255;
        }
        row.clear();
    };
    int current = 0;
    QImage converted;
    for (int r = 0; r < region.height(); ++r) {
        if (rowOf[size_t(r)] != current) {
            flush(current);
            current = rowOf[size_t(r)];
        }
        const uchar* line = nullptr;
        if (convert) {
            // One row of another format, converted on its own: never the whole picture.
            QImage one(src.constScanLine(region.top() + r), src.width(), 1, src.bytesPerLine(),
                       src.format());
            if (src.colorCount())
                one.setColorTable(src.colorTable());
            converted = one.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            line = converted.constScanLine(0) + size_t(region.left()) * 4;
        } else {
            line = src.constScanLine(region.top() + r) + size_t(region.left()) * size_t(channels);
        }
        for (int x = 0; x < region.width(); ++x) {
            const size_t c = size_t(colOf[size_t(x)]);
            ++row.counts[c];
            for (int k = 0; k < channels; ++k)
                row.sums[c * size_t(channels) + size_t(k)] += line[x * channels + k];
        }
    }
    flush(current);
}

} // namespace

QImage reduceByArea(const QImage& image, const QRect& region, const QSize& size) {
    const QRect r = region.intersected(image.rect());
    if (image.isNull() || r.isEmpty() || size.isEmpty())
        return QImage();
    const int ow = std::min(size.width(), r.width()), oh = std::min(size.height(), r.height());
    const std::vector<int> colOf = bins(r.width(), ow), rowOf = bins(r.height(), oh);
    const QImage::Format f = image.format();
    if (f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
        QImage out(ow, oh, QImage::Format_Grayscale8);
        if (!out.isNull())
            reduceMono(image, r, out, colOf, rowOf);
        return out;
    }
    if (f == QImage::Format_Grayscale8) {
        QImage out(ow, oh, QImage::Format_Grayscale8);
        if (!out.isNull())
            reduceBytes(image, r, out, colOf, rowOf, 1);
        return out;
    }
    QImage out(ow, oh,
               f == QImage::Format_RGB32 ? QImage::Format_RGB32
                                         : QImage::Format_ARGB32_Premultiplied);
    if (!out.isNull())
        reduceBytes(image, r, out, colOf, rowOf, 4);
    return out;
}

void PictureDrawer::draw(QPainter& p, const QRect& clip, const QTransform& t, const QImage& image) {
    if (image.isNull())
        return;
    const QRect whole = image.rect();
    const QRect visible = t.mapRect(QRectF(whole)).toAlignedRect().intersected(clip);
    if (visible.isEmpty())
        return;
    // The picture's pixels under the visible part, with a pixel of margin for the smoothing.
    const QRect region = t.inverted()
                             .mapRect(QRectF(visible))
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1)
                             .intersected(whole);
    if (region.isEmpty())
        return;
    // Device pixels per picture pixel along the picture's own axes.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (sx >= 1 && sy >= 1) {
        const QImage part = image.copy(region);
        p.setWorldTransform(QTransform::fromTranslate(region.x(), region.y()) * t, true);
        p.drawImage(QPoint(0, 0), part);
        return;
    }
    if (m_last.image.isNull() || m_last.key != image.cacheKey() || m_last.t != t ||
        m_last.clip != clip || m_last.region != region) {
        const QSize size(std::max(1, int(std::ceil(region.width() * std::min(sx, 1.0)))),
                         std::max(1, int(std::ceil(region.height() * std::min(sy, 1.0)))));
        m_last = {image.cacheKey(), t, clip, region, reduceByArea(image, region, size)};
    }
    const QImage& reduced = m_last.image;
    if (reduced.isNull())
        return;
    const QTransform toDevice = QTransform::fromScale(double(region.width()) / reduced.width(),
                                                      double(region.height()) / reduced.height()) *
                                QTransform::fromTranslate(region.x(), region.y()) * t;
    p.setWorldTransform(toDevice, true);
    p.drawImage(QPoint(0, 0), reduced);
}

} // namespace engine
