/*
 * Implements the scriptable engine fake as a chain: a factory opens documents, each document keeps
 * one contents object, contents hand out pages, and pages hand out layer tables, while views come
 * from newView. Every object refers back to the same FakeEngine, reads its answers from the live
 * script, and reports its calls through FakeEngine::call, which appends the line and then checks
 * script.failing. Views also forward each call to the real EngineView, so a test sees both the log
 * and the real transform effects.
 */
#include "support/fakeengine.h"

#include "platform/automation/vberror.h"

namespace {

// Formats with up to 15 significant digits and no trailing zeros: 0.4 gives "0.4" and -1000 gives
// "-1000", while 1e20 switches to exponent form "1e+20".
QString num(double v) {
    return QString::number(v, 'g', 15);
}

class FakeView : public EngineView {
public:
    FakeView(FakeEngine& engine, int id)
        : m_engine(engine), m_name(QStringLiteral("view%1").arg(id)) {}
    const QString& name() const { return m_name; }

    void Set(const QString& name, const QVariant& value, int32_t flags) override {
        QString line = QStringLiteral("Set ") + name;
        if (name != QLatin1String("HDC"))
            line += QLatin1Char(' ') + value.toString();
        // Each override logs before it delegates to EngineView, so the line is already in the log
        // when call() raises for a scripted failure.
        call(line);
        EngineView::Set(name, value, flags);
    }
    void Begin(int32_t mode) override {
        call(QStringLiteral("Begin %1").arg(mode));
        EngineView::Begin(mode);
    }
    void Reset() override {
        call(QStringLiteral("Reset"));
        EngineView::Reset();
    }
    QTransform GetMatrix(int32_t mode) override {
        call(QStringLiteral("Get"));
        return EngineView::GetMatrix(mode);
    }
    void ApplyMatrix(int32_t mode, const QTransform& m) override {
        // Logs the six affine terms in the order m11, m12, m21, m22, dx, dy; a scale by 2 shifted
        // 10 to the right logs "Apply 2,0,0,2,10,0".
        call(QStringLiteral("Apply %1,%2,%3,%4,%5,%6")
                 .arg(num(m.m11()), num(m.m12()), num(m.m21()), num(m.m22()), num(m.dx()),
                      num(m.dy())));
        EngineView::ApplyMatrix(mode, m);
    }
    void Rotate(int32_t mode, double d, double x, double y, double z) override {
        call(QStringLiteral("Rotate ") + num(d));
        EngineView::Rotate(mode, d, x, y, z);
    }
    void Scale(int32_t mode, double x, double y, double z) override {
        call(QStringLiteral("Scale %1,%2,%3").arg(num(x), num(y), num(z)));
        EngineView::Scale(mode, x, y, z);
    }
    void Translate(int32_t mode, double x, double y, double z) override {
        call(QStringLiteral("Translate %1,%2,%3").arg(num(x), num(y), num(z)));
        EngineView::Translate(mode, x, y, z);
    }
    void TransformBox(int32_t mode, std::array<double, 6>& box) override {
        call(QStringLiteral("Box"));
        EngineView::TransformBox(mode, box);
    }
    void OutputRectangle(int32_t mode, int32_t l, int32_t t, int32_t w, int32_t h) override {
        call(QStringLiteral("Output %1,%2,%3,%4").arg(l).arg(t).arg(w).arg(h));
        EngineView::OutputRectangle(mode, l, t, w, h);
    }

private:
    // Prefixes the view's name, so a failing entry of "view1" matches every call of that view
    // through the first-word rule in FakeEngine::call.
    void call(const QString& line) { m_engine.call(m_name + QLatin1Char(' ') + line); }
    FakeEngine& m_engine;
    QString m_name;
};

class FakeLayers : public EngineLayerTable {
public:
    explicit FakeLayers(FakeEngine& engine) : m_engine(engine) {}
    // Layer indexes run from 0 to layers.size() - 1, unlike page numbers, which start at 1; an
    // empty layers list gives an empty answer.
    QList<int32_t> indexes() override {
        m_engine.call(QStringLiteral("Indexes"));
        QList<int32_t> out;
        for (int32_t i = 0; i < m_engine.script.layers.size(); ++i)
            out << i;
        return out;
    }
    EngineLayer Layer(int32_t index) override {
        m_engine.call(QStringLiteral("Layer %1").arg(index));
        if (index < 0 || index >= m_engine.script.layers.size())
            raiseError(VbErr::InvalidCall);
        return m_engine.script.layers.at(index);
    }
    void Show(int32_t index, bool visible) override {
        m_engine.call(QStringLiteral("Show %1 %2").arg(index).arg(visible ? "true" : "false"));
    }

private:
    FakeEngine& m_engine;
};

class FakePage : public EnginePage {
public:
    FakePage(FakeEngine& engine, int32_t number) : m_engine(engine), m_number(number) {
        // The box is copied once, from pageBoxes when the page number has an entry and from
        // mediaBox otherwise, so later script changes do not reach an existing page.
        m_box = engine.script.pageBoxes.value(number, engine.script.mediaBox);
    }
    void Draw(EngineView& view) override {
        auto* fake = dynamic_cast<FakeView*>(&view);
        m_engine.call(QStringLiteral("Draw %1 %2").arg(m_number).arg(fake ? fake->name() : "view"));
        if (m_engine.script.drawPage)
            m_engine.script.drawPage(view, m_number);
    }
    double MediaMinX() override { return member(QStringLiteral("MediaMinX"), m_box[0]); }
    double MediaMaxX() override { return member(QStringLiteral("MediaMaxX"), m_box[1]); }
    double MediaMinY() override { return member(QStringLiteral("MediaMinY"), m_box[2]); }
    double MediaMaxY() override { return member(QStringLiteral("MediaMaxY"), m_box[3]); }
    std::shared_ptr<EngineLayerTable> Layers() override {
        m_engine.call(QStringLiteral("Layers"));
        if (!m_engine.script.hasLayers)
            return nullptr;
        return std::make_shared<FakeLayers>(m_engine);
    }
    bool DirectionX() override {
        return member(QStringLiteral("DirectionX"), m_engine.script.directionX);
    }
    bool DirectionY() override {
        return member(QStringLiteral("DirectionY"), m_engine.script.directionY);
    }
    int32_t NodeID() override { return member(QStringLiteral("NodeID"), m_number); }

private:
    // Property reads are not logged, but can be scripted to fail.
    template <class T> T member(const QString& name, T value) {
        // Only the bare member name is matched here, for example "MediaMinX", because these reads
        // build no log line.
        if (m_engine.script.failing.contains(name))
            raiseError(VbErr::InvalidCall);
        return value;
    }
    FakeEngine& m_engine;
    int32_t m_number;
    std::array<double, 4> m_box;
};

class FakeContents : public EngineContents {
public:
    explicit FakeContents(FakeEngine& engine) : m_engine(engine) {}
    int32_t TotalNodes() override {
        const QList<int32_t>& seq = m_engine.script.totalNodes;
        // Reads walk totalNodes and stay on its last entry: with {-1, 3}, successive reads answer
        // -1, 3, 3 and so on; with an empty list, every read answers pageCount.
        const int32_t value = seq.isEmpty() ? m_engine.script.pageCount
                                            : seq.at(std::min<qsizetype>(m_reads, seq.size() - 1));
        // The counter advances before logging, so a read that fails still uses up its entry;
        // because the value is in the line, failing "TotalNodes -1" fails only the reads that
        // answer -1.
        ++m_reads;
        m_engine.call(QStringLiteral("TotalNodes %1").arg(value));
        return value;
    }
    std::shared_ptr<EnginePage> Item(const QVariant& index, int32_t) override {
        // A Bool false index asks for the first page and is logged as "Item first"; anything else
        // goes through toInt, so the string "3" logs "Item 3". The second argument is ignored.
        const bool first = index.typeId() == QMetaType::Bool && !index.toBool();
        const int32_t n = first ? 1 : index.toInt();
        m_engine.call(first ? QStringLiteral("Item first") : QStringLiteral("Item %1").arg(n));
        // Pages outside 1..pageCount, or every page when hasPages is false, answer none after
        // their line is logged; each hit makes a fresh FakePage.
        if (!m_engine.script.hasPages || n < 1 || n > m_engine.script.pageCount)
            return nullptr;
        return std::make_shared<FakePage>(m_engine, n);
    }

private:
    FakeEngine& m_engine;
    qsizetype m_reads = 0;
};

class FakeDocument : public EngineDocument {
public:
    explicit FakeDocument(FakeEngine& engine) : m_engine(engine) {}
    QString FilterName() override {
        m_engine.call(QStringLiteral("FilterName"));
        return m_engine.script.filterName;
    }
    int32_t DocType() override {
        m_engine.call(QStringLiteral("DocType"));
        return m_engine.script.docType;
    }
    void Set(const QString& name, const QVariant& value, int32_t flags) override {
        m_engine.call(QStringLiteral("Set %1 %2 %3").arg(name, value.toString()).arg(flags));
    }
    std::shared_ptr<EngineContents> Contents() override {
        m_engine.call(QStringLiteral("Contents"));
        // The contents object is made once per document and then kept, so its TotalNodes sequence
        // carries on across Contents calls and the path signals are emitted only on the first
        // call.
        if (!m_contents) {
            m_contents = std::make_shared<FakeContents>(m_engine);
            for (const QString& path : m_engine.script.fontPaths)
                emit FontPath(path, QVariant(0));
            for (const QString& path : m_engine.script.xrefPaths)
                emit XrefPath(path, QVariant(0));
        }
        return m_contents;
    }
    void Close() override { m_engine.call(QStringLiteral("Close")); }

private:
    FakeEngine& m_engine;
    std::shared_ptr<FakeContents> m_contents;
};

class FakeFactory : public EngineFactory {
public:
    explicit FakeFactory(FakeEngine& engine) : m_engine(engine) {}
    std::shared_ptr<EngineDocument> Open(const QVariant& fileName) override {
        m_engine.call(QStringLiteral("Open ") + fileName.toString());
        // Each successful Open makes a new document, and with it a fresh contents object whose
        // TotalNodes sequence starts again.
        if (!m_engine.script.opens)
            return nullptr;
        return std::make_shared<FakeDocument>(m_engine);
    }

private:
    FakeEngine& m_engine;
};

} // namespace

std::unique_ptr<EngineFactory> FakeEngine::newFactory() {
    return std::make_unique<FakeFactory>(*this);
}

std::unique_ptr<EngineView> FakeEngine::newView() {
    // The counter is incremented first, so the first view gets id 1, and it never goes down when
    // views are destroyed.
    return std::make_unique<FakeView>(*this, ++views);
}

QStringList FakeEngine::linesOf(const QString& prefix) const {
    QStringList out;
    for (const QString& line : log)
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    return out;
}

void FakeEngine::call(const QString& line) {
    log << line;
    // For example, "view2 Reset" fails only that view's Reset, while "Close" fails every Close.
    if (script.failing.contains(line) ||
        script.failing.contains(line.section(QLatin1Char(' '), 0, 0)))
        raiseError(VbErr::InvalidCall);
}
