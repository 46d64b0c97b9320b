// Raster images through QImageReader: PNG, JPEG, BMP, GIF, WebP and TIFF, a multi-page TIFF as
// pages, each turned as its metadata asks (a camera's EXIF orientation). Sizes are checked
// against the decode limit before anything is decoded; the first frame is decoded at open, the
// others at their first Draw, and the document keeps the most recent ones.
#include "platform/engine/enginereaders.h"

#include <QImageReader>
#include <QPainter>
#include <list>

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

// Raises Qt's own allocation limit to ours for the life of the object.
class AllocationLimit {
public:
    AllocationLimit() : m_previous(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(int(std::min<qint64>(decodeLimit() >> 20, INT_MAX)) + 1);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_previous); }

private:
    int m_previous;
};

// What the pages of one raster document share: the file, its format (found at open: no second
// round of content sniffing), its frame count and the decoded frames kept for the next draws.
// Each frame is decoded once while it stays in the cache: the two most recently used frames
// (paging back and forth), within kCacheBytes, the last one always.
class RasterSource {
public:
    RasterSource(QString path, QByteArray format, int frames)
        : m_path(std::move(path)), m_format(std::move(format)), m_frames(frames) {}

    int frames() const { return m_frames; }

    // The frame's size from its header, or an invalid size (logged) when it is unreadable or
    // beyond the decode limit. Only the headers up to that frame are read.
    QSize size(int frame) {
        QImageReader reader(m_path, m_format);
        reader.setAutoTransform(true);
        if (frame > 0 && !reader.jumpToImage(frame)) {
            qCInfo(lcEngine) << "image frame" << frame << "not found:" << reader.errorString();
            return QSize();
        }
        const QSize size = reader.size();
        if (!fitsLimit(size, reader.imageFormat())) {
            qCInfo(lcEngine) << "image refused: frame" << frame << "size" << size
                             << "beyond the limit";
            return QSize();
        }
        return oriented(size, reader.transformation());
    }

    // The decoded frame, turned as its metadata asks (a camera's orientation), or a null image
    // when it cannot be decoded (the reason logged).
    QImage decoded(int frame) {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (it->first == frame) {
                m_cache.splice(m_cache.begin(), m_cache, it);
                return m_cache.front().second;
            }
        }
        QImage image = read(frame);
        if (image.isNull())
            return image;
        m_cache.emplace_front(frame, image);
        qint64 bytes = 0;
        int kept = 0;
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            bytes += it->second.sizeInBytes();
            if (it != m_cache.begin() && (bytes > kCacheBytes || ++kept >= kCacheFrames)) {
                m_cache.erase(it, m_cache.end());
                break;
            }
        }
        return image;
    }

    void release() { m_cache.clear(); }

private:
    static constexpr qint64 kCacheBytes = qint64(256) * 1024 * 1024;
    static constexpr int kCacheFrames = 2;

    static QSize oriented(const QSize& size, QImageIOHandler::Transformations t) {
        return t & QImageIOHandler::TransformationRotate90 ? size.transposed() : size;
    }

    QImage read(int frame) {
        QImageReader reader(m_path, m_format);
        reader.setAutoTransform(true);
        if (frame > 0 && !reader.jumpToImage(frame)) {
            qCInfo(lcEngine) << "image frame" << frame << "not found:" << reader.errorString();
            return QImage();
        }
        if (!fitsLimit(reader.size(), reader.imageFormat()))
            return QImage();
        AllocationLimit limit;
        QImage image = reader.read();
        if (decodeHook)
            decodeHook(image.size());
        if (image.isNull())
            qCWarning(lcEngine) << "image" << m_path << "frame" << frame
                                << "cannot be decoded:" << reader.errorString();
        return image;
    }

    QString m_path;
    QByteArray m_format;
    int m_frames;
    std::list<std::pair<int, QImage>> m_cache;
};

// A raster page: the frame through the view transform, in pixels.
class ImagePage : public EnginePage {
public:
    ImagePage(int32_t number, QSize size, std::shared_ptr<RasterSource> source)
        : m_number(number), m_size(size), m_source(std::move(source)) {}

    double MediaMinX() override { return 0; }
    double MediaMaxX() override { return m_size.width(); }
    double MediaMinY() override { return 0; }
    double MediaMaxY() override { return m_size.height(); }
    std::shared_ptr<EngineLayerTable> Layers() override { return nullptr; }
    bool DirectionX() override { return true; }
    bool DirectionY() override { return false; }
    int32_t NodeID() override { return m_number; }

    void Draw(EngineView& view) override {
        paintPage(view, [&](QPainter& p, const QRect& clip, const QTransform& t, bool) {
            const QImage image = m_source->decoded(m_number - 1);
            if (image.isNull())
                return;
            // What the picture leaves transparent shows the paper, as on a PDF page: the
            // background (black in thumbnails) would hide a dark drawing on a clear ground.
            if (image.hasAlphaChannel())
                fillPaper(p, t, QSizeF(m_size));
            // A frame that decodes to another size than its header said fills the page box.
            const QTransform fit = QTransform::fromScale(double(m_size.width()) / image.width(),
                                                         double(m_size.height()) / image.height()) *
                                   t;
            m_drawer.draw(p, clip, fit, image);
        });
    }

private:
    int32_t m_number;
    QSize m_size;
    std::shared_ptr<RasterSource> m_source;
    PictureDrawer m_drawer;
};

class RasterDocument : public ReaderDocument {
public:
    RasterDocument(std::shared_ptr<RasterSource> source, QSize first)
        : ReaderDocument(QStringLiteral("EngFilterRaster"), source->frames() > 1 ? 2 : 3),
          m_source(std::move(source)), m_first(first) {}

protected:
    std::shared_ptr<FixedContents> makeContents() override {
        auto source = m_source;
        const QSize first = m_first;
        return std::make_shared<FixedContents>(
            int32_t(source->frames()), [source, first](int32_t n) -> std::shared_ptr<EnginePage> {
                // Later frames' headers are read when their page is asked for.
                const QSize size = n == 1 ? first : source->size(n - 1);
                if (!size.isValid())
                    return nullptr;
                return std::make_shared<ImagePage>(n, size, source);
            });
    }
    void release() override { m_source->release(); }

private:
    std::shared_ptr<RasterSource> m_source;
    QSize m_first;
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
    // Only a TIFF's frames are pages; an animation shows its first frame. The count reads the
    // chain of frame headers once; each frame's own header is read when its page is asked for.
    const int frames = format == "tiff" ? std::max(reader.imageCount(), 1) : 1;
    auto source = std::make_shared<RasterSource>(path, format, frames);
    const QSize first = source->size(0);
    if (!first.isValid())
        return nullptr;
    // The first page is decoded now: a file that does not decode takes the cannot-open path
    // instead of showing a blank page.
    if (source->decoded(0).isNull())
        return nullptr;
    return std::make_shared<RasterDocument>(std::move(source), first);
}

} // namespace engine
