// The real engine: the reader is chosen by the file's content, never by its name.
#include "platform/engine/enginereaders.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace engine {
namespace {

constexpr qint64 kHeadBytes = 4096;

class RealFactory : public EngineFactory {
public:
    std::shared_ptr<EngineDocument> Open(const QVariant& fileName) override {
        const QString path = fileName.toString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray head = file.read(kHeadBytes);
        if (head.isEmpty())
            return nullptr;
        // Content tests run in this order, and the first match decides. The readers after PDF get
        // the whole file read again from its start, or empty bytes if the seek fails.
        if (looksLikePdf(head))
            return openPdf(path);
        if (looksLikeCals(head))
            return openCals(file.seek(0) ? file.readAll() : QByteArray());
        if (looksLikeDxf(head))
            return openDxf(file.seek(0) ? file.readAll() : QByteArray(),
                           QFileInfo(path).absolutePath());
        if (looksLikeSvg(head))
            return openSvg(file.seek(0) ? file.readAll() : QByteArray());
        QByteArray tail;
        // Reads the last 4096 bytes, starting no earlier than the head's end. For a 5000-byte file
        // this seeks to 4096 and reads 904 bytes.
        if (file.size() > head.size() &&
            file.seek(std::max<qint64>(file.size() - kHeadBytes, head.size())))
            tail = file.read(kHeadBytes);
        // openRaster and openPdf open the path themselves.
        file.close();
        if (auto raster = openRaster(path))
            return raster;
        // A PDF whose header is damaged: poppler finds its objects without it, and decides.
        if (mayBePdf(head, tail))
            return openPdf(path);
        return nullptr;
    }
};

class RealEngine : public Engine {
public:
    std::unique_ptr<EngineFactory> newFactory() override { return std::make_unique<RealFactory>(); }
    std::unique_ptr<EngineView> newView() override { return std::make_unique<EngineView>(); }
};

} // namespace
} // namespace engine

std::shared_ptr<Engine> realEngine() {
    // One engine, built on first call and shared by every caller; C++ makes this initialisation
    // thread-safe.
    static const auto engine = std::make_shared<engine::RealEngine>();
    return engine;
}
