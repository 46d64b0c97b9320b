// The real engine: the reader is chosen by the file's content, never by its name.
#include "platform/engine/enginereaders.h"

#include <QFile>
#include <QFileInfo>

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
        if (looksLikePdf(head))
            return openPdf(path);
        if (looksLikeCals(head))
            return openCals(file.seek(0) ? file.readAll() : QByteArray());
        if (looksLikeDxf(head))
            return openDxf(file.seek(0) ? file.readAll() : QByteArray(),
                           QFileInfo(path).absolutePath());
        if (looksLikeSvg(head))
            return openSvg(file.seek(0) ? file.readAll() : QByteArray());
        file.close();
        return openRaster(path);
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
    static const auto engine = std::make_shared<engine::RealEngine>();
    return engine;
}
