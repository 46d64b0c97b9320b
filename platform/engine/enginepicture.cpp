// Decoded pictures drawn through a view: reduced by area averaging when shown smaller than their
// pixels, only the visible part of them in either direction.
#include "platform/engine/enginereaders.h"

#include <QPainter>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>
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

// The number of set bits of each byte value.
constexpr auto kSetBits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
        table[v] = uint8_t(std::popcount(v));
    return table;
}();

// The first source column (from the region's left) of each output column, and one past the last.
std::vector<int> binStarts(const std::vector<int>& colOf, int columns) {
    std::vector<int> starts(size_t(columns) + 1, int(colOf.size()));
    for (int x = int(colOf.size()) - 1; x >= 0; --x)
        starts[size_t(colOf[size_t(x)])] = x;
    return starts;
}

// Where a reduction writes: the output picture's rows.
struct Target {
    uchar* bits;
    qsizetype bpl;
    int width;
};

// Runs reduce(first source row, end) over bands of whole output rows, a large picture's bands
// on threads of their own.
template <class Reduce>
void inBands(const std::vector<int>& rowOf, int outputRows, qint64 sourceBytes,
             const Reduce& reduce) {
    const std::vector<int> starts = binStarts(rowOf, outputRows);
    int bands = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (sourceBytes < (qint64(8) << 20) || outputRows < bands)
        bands = 1;
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i)
        threads.emplace_back(reduce, starts[size_t(outputRows * i / bands)],
                             starts[size_t(outputRows * (i + 1) / bands)]);
    reduce(starts[0], starts[size_t(outputRows / bands)]);
    for (std::thread& t : threads)
        t.join();
}

void reduceMono(const QImage& src, const QRect& region, const Target& out,
                const std::vector<int>& colOf, const std::vector<int>& rowOf, int rowBegin,
                int rowEnd) {
    const int g0 = qGray(src.color(0));
    const int g1 = src.colorCount() > 1 ? qGray(src.color(1)) : g0;
    const bool lsb = src.format() == QImage::Format_MonoLSB;
    const int x0 = region.left(), w = region.width(), columns = out.width;
    const std::vector<int> starts = binStarts(colOf, columns);
    std::vector<quint64> ones(static_cast<size_t>(columns)),
        perColumn(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        perColumn[size_t(c)] = quint64(starts[size_t(c) + 1] - starts[size_t(c)]);
    quint64 rows = 0;
    // Counted against the background: with a background of set bits, the clear ones.
    auto flush = [&](int oy, uchar background) {
        uchar* line = out.bits + qsizetype(oy) * out.bpl;
        for (int c = 0; c < columns; ++c) {
            const quint64 n = perColumn[size_t(c)] * rows;
            const quint64 set = background ? n - ones[size_t(c)] : ones[size_t(c)];
            line[c] = n ? uchar((set * quint64(g1) + (n - set) * quint64(g0) + n / 2) / n) : 255;
        }
        std::fill(ones.begin(), ones.end(), 0);
        rows = 0;
    };
    // Each byte of a row split once into the parts that fall into each output column (its
    // masks), so that a byte costs a table look-up per column it touches.
    const int firstByte = x0 >> 3, lastByte = (x0 + w - 1) >> 3;
    struct Part {
        int column;
        uchar mask;
    };
    std::vector<Part> parts;
    std::vector<int> firstPart(size_t(lastByte - firstByte) + 2, 0);
    for (int bx = firstByte; bx <= lastByte; ++bx) {
        firstPart[size_t(bx - firstByte)] = int(parts.size());
        for (int k = 0; k < 8; ++k) {
            const int x = bx * 8 + k;
            if (x < x0 || x >= x0 + w)
                continue;
            const int c = colOf[size_t(x - x0)];
            const uchar mask = uchar(lsb ? 1u << k : 0x80u >> k);
            if (parts.empty() || int(parts.size()) == firstPart[size_t(bx - firstByte)] ||
                parts.back().column != c)
                parts.push_back({c, mask});
            else
                parts.back().mask |= mask;
        }
    }
    firstPart[size_t(lastByte - firstByte) + 1] = int(parts.size());
    // The background (the value of most bytes, all bits clear or all set) costs nothing: the
    // bits that differ from it are counted, eight bytes of background skipped at once.
    int full = 0, sampled = 0;
    for (int r = 0; r < region.height(); r += std::max(1, region.height() / 64)) {
        const uchar* line = src.constScanLine(region.top() + r);
        for (int bx = firstByte; bx <= lastByte; bx += std::max(1, (lastByte - firstByte) / 64)) {
            full += line[bx] == 0xFF;
            ++sampled;
        }
    }
    const uchar background = full * 2 > sampled ? 0xFF : 0x00;
    const quint64 backgroundWord = background ? ~quint64(0) : 0;
    int current = rowOf[size_t(rowBegin)];
    for (int r = rowBegin; r < rowEnd; ++r) {
        if (rowOf[size_t(r)] != current) {
            flush(current, background);
            current = rowOf[size_t(r)];
        }
        ++rows;
        const uchar* line = src.constScanLine(region.top() + r);
        for (int bx = firstByte; bx <= lastByte; ++bx) {
            if (bx + 8 <= lastByte) {
                quint64 word;
                std::memcpy(&word, line + bx, sizeof word);
                if (word == backgroundWord) {
                    bx += 7;
                    continue;
                }
            }
            const uchar b = line[bx] ^ background;
            if (!b)
                continue;
            const int end = firstPart[size_t(bx - firstByte) + 1];
            for (int i = firstPart[size_t(bx - firstByte)]; i < end; ++i)
                ones[size_t(parts[size_t(i)].column)] += kSetBits[b & parts[size_t(i)].mask];
        }
    }
    flush(current, background);
}

// Grayscale8 (one channel) or a 32-bit format (four), each channel averaged: the rows of an
// output row are summed per source byte first (a loop the compiler vectorises), then the sums
// are binned into the output columns once per output row.
template <int Channels>
void reduceBytes(const QImage& src, const QRect& region, const Target& out,
                 const std::vector<int>& colOf, const std::vector<int>& rowOf, int rowBegin,
                 int rowEnd) {
    const int columns = out.width;
    const size_t width = size_t(region.width()) * Channels;
    const std::vector<int> starts = binStarts(colOf, columns);
    std::vector<quint32> sums(width);
    quint64 rows = 0;
    const bool convert = Channels == 4 && src.format() != QImage::Format_RGB32 &&
                         src.format() != QImage::Format_ARGB32_Premultiplied;
    auto flush = [&](int oy) {
        uchar* line = out.bits + qsizetype(oy) * out.bpl;
        for (int c = 0; c < columns; ++c) {
            const quint64 n = quint64(starts[size_t(c) + 1] - starts[size_t(c)]) * rows;
            quint64 total[Channels] = {};
            const quint32* sum = sums.data() + size_t(starts[size_t(c)]) * Channels;
            const quint32* end = sums.data() + size_t(starts[size_t(c) + 1]) * Channels;
            for (; sum < end; sum += Channels)
                for (int k = 0; k < Channels; ++k)
                    total[k] += sum[k];
            for (int k = 0; k < Channels; ++k)
                line[c * Channels + k] = n ? uchar((total[k] + n / 2) / n) : 255;
        }
        std::fill(sums.begin(), sums.end(), 0);
        rows = 0;
    };
    int current = rowOf[size_t(rowBegin)];
    QImage converted;
    for (int r = rowBegin; r < rowEnd; ++r) {
        if (rowOf[size_t(r)] != current) {
            flush(current);
            current = rowOf[size_t(r)];
        }
        ++rows;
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
            line = src.constScanLine(region.top() + r) + size_t(region.left()) * Channels;
        }
        quint32* sum = sums.data();
        for (size_t i = 0; i < width; ++i)
            sum[i] += line[i];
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
    const bool mono = f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
    const bool grey = f == QImage::Format_Grayscale8;
    QImage out(ow, oh,
               mono || grey                ? QImage::Format_Grayscale8
               : f == QImage::Format_RGB32 ? QImage::Format_RGB32
                                           : QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    const Target target{out.bits(), out.bytesPerLine(), ow};
    const qint64 bytes = qint64(image.bytesPerLine()) * r.height();
    inBands(rowOf, oh, bytes, [&](int begin, int end) {
        if (mono)
            reduceMono(image, r, target, colOf, rowOf, begin, end);
        else if (grey)
            reduceBytes<1>(image, r, target, colOf, rowOf, begin, end);
        else
            reduceBytes<4>(image, r, target, colOf, rowOf, begin, end);
    });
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
