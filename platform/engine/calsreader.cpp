// CALS type 1 rasters: a header of 128-byte text records, then one Group 4 image, decoded by
// libtiff's CCITT decoder from an in-memory TIFF wrapped around the data, once per document.
//
// Orientation: "rorient: P,L" gives the direction of the pel path (P degrees counter-clockwise
// from the page's x axis) and of the line progression (L degrees counter-clockwise from the pel
// path); the standard "000,270" runs the pels left to right and the lines downwards. The picture
// is set upright by it, and the page then lies a quarter turn clockwise from upright: the frame
// in which CALS pages are handed to the viewer, whose quarter turn counter-clockwise for the
// CALS filter brings them upright (the image object of the upload wizard turns them the same
// way). The pixels are never turned: the orientation is a transform of the drawing.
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

// What the header gives: the raster's size (invalid when the header is refused) and its
// orientation.
struct Header {
    QSize size;
    int pelPath = 0;
    int lineProgression = 270;
};

// "P,L" with P one of 0, 90, 180, 270 and L one of 90, 270; anything else is the standard.
void readOrientation(const QByteArray& value, Header& header) {
    const QList<QByteArray> parts = value.split(',');
    if (parts.size() != 2)
        return;
    bool okP = false, okL = false;
    const int p = parts[0].trimmed().toInt(&okP), l = parts[1].trimmed().toInt(&okL);
    if (!okP || !okL || p < 0 || p % 90 != 0 || p > 270 || (l != 90 && l != 270)) {
        qCInfo(lcEngine) << "CALS orientation" << value << "not understood; standard taken";
        return;
    }
    header.pelPath = p;
    header.lineProgression = l;
}

QSize readSize(const QByteArray& bytes, Header& header);

Header readHeader(const QByteArray& bytes) {
    Header header;
    header.size = readSize(bytes, header);
    return header;
}

// The transform from the raster's pixels to the page: upright by the orientation, then a quarter
// turn clockwise. The page's size is the transformed raster's.
QTransform pageTransform(const Header& header, QSizeF* pageSize) {
    auto direction = [](int degrees) {
        // Counter-clockwise on the page is upwards, against the device's y.
        switch (((degrees % 360) + 360) % 360) {
        case 0:
            return QPointF(1, 0);
        case 90:
            return QPointF(0, -1);
        case 180:
            return QPointF(-1, 0);
        default:
            return QPointF(0, 1);
        }
    };
    const QPointF pel = direction(header.pelPath);
    const QPointF line = direction(header.pelPath + header.lineProgression);
    QTransform upright(pel.x(), pel.y(), line.x(), line.y(), 0, 0);
    const QRectF box = upright.mapRect(QRectF(QPointF(0, 0), QSizeF(header.size)));
    upright *= QTransform::fromTranslate(-box.left(), -box.top());
    // A quarter turn clockwise: (x, y) -> (upright height - y, x).
    const QTransform quarter(0, 1, -1, 0, box.height(), 0);
    if (pageSize)
        *pageSize = QSizeF(box.height(), box.width());
    return upright * quarter;
}

// The header's size, or an invalid size when it is refused.
QSize readSize(const QByteArray& bytes, Header& header) {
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
        else if (key == "rorient")
            readOrientation(value, header);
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

// The decoded raster, shared by the document and its page objects: decoded at the first draw,
// kept until the document closes.
struct CalsRaster {
    Header header;
    QByteArray bytes;
    QImage image;
    bool decoded = false;
    const QImage& picture() {
        if (!decoded) {
            decoded = true;
            image = decodeCals(bytes);
            if (decodeHook)
                decodeHook(image.size());
            if (image.isNull())
                qCWarning(lcEngine) << "CALS raster cannot be decoded";
        }
        return image;
    }
};

class CalsDocument : public ReaderDocument {
public:
    explicit CalsDocument(std::shared_ptr<CalsRaster> raster)
        : ReaderDocument(QStringLiteral("EngFilterCALS"), 3), m_raster(std::move(raster)) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override;
    void release() override {
        m_raster->bytes.clear();
        m_raster->image = QImage();
    }

private:
    std::shared_ptr<CalsRaster> m_raster;
};

class CalsPage : public EnginePage {
public:
    explicit CalsPage(std::shared_ptr<CalsRaster> raster)
        : m_raster(std::move(raster)), m_toPage(pageTransform(m_raster->header, &m_size)) {}

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_size.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_size.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return nullptr; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return 1; }

    void Draw(EngineView& view) override {
        paintPage(view, [&](QPainter& p, const QRect& clip, const QTransform& t, bool) {
            m_drawer.draw(p, clip, m_toPage * t, m_raster->picture());
        });
    }

private:
    std::shared_ptr<CalsRaster> m_raster;
    QSizeF m_size;
    QTransform m_toPage;
    PictureDrawer m_drawer;
};

std::shared_ptr<FixedContents> CalsDocument::makeContents() {
    auto raster = m_raster;
    return std::make_shared<FixedContents>(
        1, [raster](int32_t) { return std::make_shared<CalsPage>(raster); });
}

} // namespace

bool looksLikeCals(const QByteArray& head) {
    return isRecordKey(QByteArrayView(head.constData(), std::min(head.size(), kRecordBytes)));
}

QImage decodeCals(const QByteArray& bytes) {
    const QSize size = readHeader(bytes).size;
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
    auto raster = std::make_shared<CalsRaster>();
    raster->header = readHeader(bytes);
    if (!raster->header.size.isValid()) {
        qCInfo(lcEngine) << "CALS header refused";
        return nullptr;
    }
    raster->bytes = bytes;
    return std::make_shared<CalsDocument>(std::move(raster));
}

} // namespace engine
