// CALS type 1 rasters: a header of 128-byte text records, then one Group 4 image, decoded by
// libtiff's CCITT decoder from an in-memory TIFF wrapped around the data. The image is drawn
// as stored: "rorient" is not applied.
#include "platform/engine/enginereaders.h"

#include <QPainter>
#include <cstring>
#include <tiffio.h>

namespace engine {
namespace {

constexpr qsizetype kRecordBytes = 128;
constexpr qsizetype kHeaderBytes = 2048;

const char* const kKeys[] = {"srcdocid:", "dstdocid:", "txtfilid:", "figid:",   "srcgph:", "docls:",
                             "rtype:",    "rorient:",  "rpelcnt:",  "rdensty:", "notes:"};

bool isRecordKey(QByteArrayView record) {
    for (const char* key : kKeys)
        if (record.startsWith(QByteArrayView(key)))
            return true;
    return false;
}

// The header's size, or an invalid size when it is refused.
QSize readHeader(const QByteArray& bytes) {
    if (bytes.size() < kHeaderBytes)
        return {};
    QByteArray rtype, rpelcnt;
    for (qsizetype offset = 0; offset < kHeaderBytes; offset += kRecordBytes) {
        const QByteArrayView record(bytes.constData() + offset, kRecordBytes);
        for (char c : record)
            if (!(c == ' ' || c == '\r' || c == '\n' || c == '\t' || (c >= 0x21 && c < 0x7F)))
                return {};
        const QByteArray text = record.toByteArray().trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype colon = text.indexOf(':');
        if (colon < 1)
            return {};
        const QByteArray key = text.left(colon).trimmed().toLower();
        const QByteArray value = text.mid(colon + 1).trimmed();
        if (key == "rtype")
            rtype = value;
        else if (key == "rpelcnt")
            rpelcnt = value;
    }
    if (rtype != "1")
        return {};
    const QList<QByteArray> parts = rpelcnt.split(',');
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const qint64 w = parts[0].trimmed().toLongLong(&okW), h = parts[1].trimmed().toLongLong(&okH);
    if (!okW || !okH || w < 1 || h < 1 || w > 1000000 || h > 1000000)
        return {};
    if ((w + 31) / 32 * 4 * h > decodeLimit())
        return {};
    return QSize(int(w), int(h));
}

// An in-memory TIFF file for libtiff to read.
struct MemoryFile {
    QByteArray data;
    toff_t position = 0;
};

tmsize_t memRead(thandle_t h, void* buffer, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->position >= toff_t(f->data.size()))
        return 0;
    const tmsize_t n = std::min<tmsize_t>(size, tmsize_t(f->data.size() - f->position));
    std::memcpy(buffer, f->data.constData() + f->position, size_t(n));
    f->position += toff_t(n);
    return n;
}
tmsize_t memWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t memSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR   ? f->position
                        : whence == SEEK_END ? toff_t(f->data.size())
                                             : 0;
    f->position = base + offset;
    return f->position;
}
int memClose(thandle_t) {
    return 0;
}
toff_t memSize(thandle_t h) {
    return toff_t(static_cast<MemoryFile*>(h)->data.size());
}
int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

void put16(QByteArray& out, uint16_t v) {
    out.append(char(v & 0xFF)).append(char(v >> 8));
}
void put32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A little-endian TIFF of one Group 4 strip: the CALS data as it stands.
QByteArray wrapAsTiff(const QSize& size, QByteArrayView g4) {
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    const uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {{256, kLong, uint32_t(size.width())},
                             {257, kLong, uint32_t(size.height())},
                             {258, kShort, 1},
                             {259, kShort, COMPRESSION_CCITTFAX4},
                             {262, kShort, PHOTOMETRIC_MINISWHITE},
                             {273, kLong, dataOffset},
                             {277, kShort, 1},
                             {278, kLong, uint32_t(size.height())},
                             {279, kLong, uint32_t(g4.size())}};
    QByteArray out("II", 2);
    put16(out, 42);
    put32(out, 8);
    put16(out, uint16_t(std::size(entries)));
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, 1);
        if (e.type == kShort) {
            put16(out, uint16_t(e.value));
            put16(out, 0);
        } else {
            put32(out, e.value);
        }
    }
    put32(out, 0);
    out.append(g4.data(), g4.size());
    return out;
}

class CalsDocument : public ReaderDocument {
public:
    CalsDocument(QSize size, QByteArray bytes)
        : ReaderDocument(QStringLiteral("EngFilterCALS"), 3), m_size(size),
          m_bytes(std::move(bytes)) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override;
    void release() override { m_bytes.clear(); }

private:
    QSize m_size;
    QByteArray m_bytes;
};

class CalsPage : public EnginePage {
public:
    CalsPage(QSize size, QByteArray bytes) : m_size(size), m_bytes(std::move(bytes)) {}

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
            if (m_image.isNull())
                m_image = decodeCals(m_bytes);
            if (m_image.isNull())
                return;
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setWorldTransform(t, true);
            p.drawImage(QPointF(0, 0), m_image);
        });
    }

private:
    QSize m_size;
    QByteArray m_bytes;
    QImage m_image;
};

std::shared_ptr<FixedContents> CalsDocument::makeContents() {
    const QSize size = m_size;
    const QByteArray bytes = m_bytes;
    return std::make_shared<FixedContents>(
        1, [size, bytes](int32_t) { return std::make_shared<CalsPage>(size, bytes); });
}

} // namespace

bool looksLikeCals(const QByteArray& head) {
    return isRecordKey(QByteArrayView(head.constData(), std::min(head.size(), kRecordBytes)));
}

QImage decodeCals(const QByteArray& bytes) {
    const QSize size = readHeader(bytes);
    if (!size.isValid())
        return QImage();
    QImage image(size, QImage::Format_Mono);
    if (image.isNull())
        return QImage();
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    MemoryFile file{wrapAsTiff(size, QByteArrayView(bytes.constData() + kHeaderBytes,
                                                    bytes.size() - kHeaderBytes)),
                    0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("cals", "rm", &file, memRead, memWrite, memSeek, memClose,
                                  memSize, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return image;
    // Rows that do not decode (data cut short) stay white.
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    if (rowBytes > 0 && rowBytes <= image.bytesPerLine()) {
        for (int y = 0; y < size.height(); ++y)
            if (TIFFReadScanline(tif, image.scanLine(y), uint32_t(y), 0) < 0) {
                std::memset(image.scanLine(y), 0, size_t(image.bytesPerLine()));
                break;
            }
    }
    TIFFClose(tif);
    return image;
}

std::shared_ptr<EngineDocument> openCals(const QByteArray& bytes) {
    const QSize size = readHeader(bytes);
    if (!size.isValid()) {
        qCInfo(lcEngine) << "CALS header refused";
        return nullptr;
    }
    return std::make_shared<CalsDocument>(size, bytes);
}

} // namespace engine
