// Raster images through QImageReader: PNG, JPEG, BMP, GIF, WebP and TIFF, a multi-page TIFF as
// pages. Sizes are checked against the decode limit before anything is decoded; a page decodes
// its frame at its first Draw and keeps it while the page object lives.
#include "platform/engine/enginereaders.h"

#include <QImageReader>
#include <QPainter>

namespace engine {
namespace {

qint64 decodedBytes(const QSize& size, QImage::Format format) {
    int bits = 32;
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        bits = 1;
    else if (format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8 ||
             format == QImage::Format_Alpha8)
        bits = 8;
    else if (format == QImage::Format_Grayscale16)
        bits = 16;
    else if (format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
             format == QImage::Format_RGBA64_Premultiplied)
        bits = 64;
    return (qint64(size.width()) * bits + 31) / 32 * 4 * size.height();
}

bool fitsLimit(const QSize& size, QImage::Format format) {
    return size.width() > 0 && size.height() > 0 && decodedBytes(size, format) <= decodeLimit();
}

// Reads one frame, with Qt's own allocation limit raised to ours for the call.
QImage readFrame(const QString& path, const QByteArray& format, int frame) {
    // The format found at open: no second round of content sniffing.
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    if (frame > 0 && !reader.jumpToImage(frame))
        return QImage();
    if (!fitsLimit(reader.size(), reader.imageFormat()))
        return QImage();
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(std::min<qint64>(decodeLimit() >> 20, INT_MAX)) + 1);
    QImage image = reader.read();
    QImageReader::setAllocationLimit(previous);
    return image;
}

// A raster page: the image through the view transform with smooth scaling, in pixels.
class ImagePage : public EnginePage {
public:
    using Decode = std::function<QImage()>;
    ImagePage(int32_t number, QSize size, Decode decode)
        : m_number(number), m_size(size), m_decode(std::move(decode)) {}

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_size.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_size.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return nullptr; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return m_number; }

    void Draw(EngineView& view) override {
        paintPage(view, [&](QPainter& p, const QRect&, const QTransform& t, bool) {
            if (m_image.isNull() && m_decode) {
                m_image = m_decode();
                m_decode = nullptr;
            }
            if (m_image.isNull())
                return;
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setWorldTransform(t, true);
            p.drawImage(QRectF(QPointF(0, 0), QSizeF(m_size)), m_image);
        });
    }

private:
    int32_t m_number;
    QSize m_size;
    Decode m_decode;
    QImage m_image;
};

class RasterDocument : public ReaderDocument {
public:
    RasterDocument(QString path, QByteArray format, QList<QSize> sizes)
        : ReaderDocument(QStringLiteral("EngFilterRaster"), sizes.size() > 1 ? 2 : 3),
          m_path(std::move(path)), m_format(std::move(format)), m_sizes(std::move(sizes)) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        const QString path = m_path;
        const QByteArray format = m_format;
        const QList<QSize> sizes = m_sizes;
        return std::make_shared<FixedContents>(
            int32_t(sizes.size()), [path, format, sizes](int32_t n) -> std::shared_ptr<EnginePage> {
                return std::make_shared<ImagePage>(n, sizes.at(n - 1), [path, format, n] {
                    return readFrame(path, format, n - 1);
                });
            });
    }

private:
    QString m_path;
    QByteArray m_format;
    QList<QSize> m_sizes;
};

} // namespace

std::shared_ptr<EngineDocument> openRaster(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return nullptr;
    const QByteArray format = reader.format();
    if (format == "svg" || format == "svgz" || format == "pdf")
        return nullptr;
    QList<QSize> sizes;
    // Only a TIFF's frames are pages; an animation shows its first frame.
    const int frames = format == "tiff" ? std::max(reader.imageCount(), 1) : 1;
    for (int i = 0; i < frames; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        if (!fitsLimit(size, reader.imageFormat())) {
            qCInfo(lcEngine) << "image refused: frame" << i << "size" << size << "beyond the limit";
            return nullptr;
        }
        sizes << size;
    }
    if (sizes.isEmpty())
        return nullptr;
    return std::make_shared<RasterDocument>(path, format, std::move(sizes));
}

} // namespace engine
