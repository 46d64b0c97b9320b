// The upload wizard's drawing object: open, fit and draw the first page, collect references.
#include "docmgmt/dialogs/cls_image.h"

#include "platform/automation/vberror.h"
#include "platform/gdi/canvas.h"

namespace {

// One statement run with run-time errors resumed: a failing step leaves what it would have set
// unchanged, and the caller goes on with the next one.
template <class Step> bool resume(Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// An object variable that is nothing raises error 91 when used.
template <class P> auto& obj(const P& p) {
    if (!p)
        raiseError(VbErr::ObjectNotSet);
    return *p;
}

} // namespace

cls_Image::cls_Image(std::shared_ptr<Engine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)) {}

cls_Image::~cls_Image() {
    if (m_Doc2)
        QObject::disconnect(m_Doc2.get(), nullptr, this, nullptr);
}

bool cls_Image::OpenFile(const QString& sFileName, bool bDetectRefs) {
    m_detectRefs = bDetectRefs;
    resume([&] {
        m_factory = obj(m_engine).newFactory();
        std::shared_ptr<EngineDocument> document = obj(m_factory).Open(QVariant(sFileName));
        m_document = document;
        if (m_Doc2)
            QObject::disconnect(m_Doc2.get(), nullptr, this, nullptr);
        m_Doc2 = document;
        if (m_Doc2) {
            connect(m_Doc2.get(), &EngineDocument::FontPath, this,
                    [this](const QString& path, const QVariant&) { m_Doc2_FontPath(path); });
            connect(m_Doc2.get(), &EngineDocument::XrefPath, this,
                    [this](const QString& path, const QVariant&) { m_Doc2_XrefPath(path); });
        }
    });
    if (!m_document)
        return false;
    resume([&] { m_document->Set(QStringLiteral("UseNativeFonts"), QVariant(true), 2); });

    QString filter;
    if (!resume([&] { filter = m_document->FilterName(); }) ||
        filter == QLatin1String("EngFilterBinary"))
        return false;
    int32_t docType = 0;
    if (!resume([&] { docType = m_document->DocType(); }) || docType == 0 || docType == 1 ||
        docType == 5 || docType == 6)
        return false;

    resume([&] { m_view = obj(m_engine).newView(); });
    resume([&] { m_contents = m_document->Contents(); });
    if (!m_contents)
        return false;
    resume([&] {
        std::shared_ptr<EnginePage> first = m_contents->Item(QVariant(false), -1);
        m_pageNode = first;
        m_nodeProperties = first;
    });
    if (!m_pageNode)
        return false;
    // The scan wants every reference of the document, not only those found so far.
    if (m_detectRefs)
        resume([&] { m_document->reportAllReferences(); });

    resume([&] { m_filterName = m_document->FilterName(); });
    resume([&] { m_minX = obj(m_nodeProperties).MediaMinX(); });
    resume([&] { m_maxX = obj(m_nodeProperties).MediaMaxX(); });
    resume([&] { m_minY = obj(m_nodeProperties).MediaMinY(); });
    resume([&] { m_maxY = obj(m_nodeProperties).MediaMaxY(); });
    m_drawMinX = m_minX;
    m_drawMaxX = m_maxX;
    m_drawMinY = m_minY;
    m_drawMaxY = m_maxY;
    return true;
}

void cls_Image::Draw(Canvas* hdc, int32_t& lWidth, int32_t& lHeight, int32_t& lTop, int32_t& lLeft,
                     int32_t& BGColour) {
    trap([&] {
        EngineView& view = obj(m_view);
        view.Set(QStringLiteral("BackColor"), QVariant(BGColour), 0);
        view.Set(QStringLiteral("HDC"), QVariant::fromValue(hdc), 0);

        // These formats are placed from the bottom edge of the rectangle.
        if (m_filterName == QLatin1String("EngFilterAutoCAD") ||
            m_filterName == QLatin1String("EngFilterDGN") ||
            m_filterName == QLatin1String("EngFilterCGM"))
            lTop += lHeight;

        view.Begin(2);
        double dx = m_drawMaxX - m_drawMinX;
        double dy = m_drawMaxY - m_drawMinY;
        // CALS pages come a quarter turn clockwise from upright, for the viewer's quarter turn
        // back: the thumbnail turns them back the same way, its corner at the box's origin.
        const bool cals = m_filterName == QLatin1String("EngFilterCALS");
        if (cals) {
            view.ApplyMatrix(1, QTransform(0, -1, 1, 0, -m_drawMinY, m_drawMaxX));
            std::swap(dx, dy);
        }
        m_scale = dx > dy ? lWidth / (dx + 1) : lHeight / (dy + 1);
        view.Scale(1, m_scale, m_scale, m_scale);

        EnginePage& page = obj(m_nodeProperties);
        if (!page.DirectionX())
            view.Scale(1, -1, 1, 1);
        if (page.DirectionY())
            view.Scale(1, 1, -1, 1);

        const QString filter = obj(m_document).FilterName();
        if (cals)
            view.Translate(1, lLeft, lTop, 0);
        else if (filter == QLatin1String("EngFilterHPGL") ||
                 filter == QLatin1String("EngFilterGerber") ||
                 filter == QLatin1String("EngFilterDWF"))
            view.Translate(1, lLeft - m_drawMinX * m_scale, lTop + m_drawMaxY * m_scale, 0);
        else
            view.Translate(1, lLeft - m_drawMinX * m_scale, lTop + m_drawMinY * m_scale, 0);

        view.OutputRectangle(0, 0, 0, lWidth, lHeight);
        obj(m_pageNode).Draw(view);
    });
}

void cls_Image::CloseFile() {
    trap([&] {
        // Nothing was opened (the engine refused the file): nothing to close, nothing to report.
        if (m_document)
            m_document->Close();
        m_nodeProperties.reset();
        m_pageNode.reset();
        m_contents.reset();
        m_view.reset();
        m_document.reset();
        m_factory.reset();
    });
}

void cls_Image::m_Doc2_FontPath(const QString& path) {
    if (m_detectRefs && !m_FontPaths.contains(path, Qt::CaseSensitive))
        m_FontPaths.append(path);
}

void cls_Image::m_Doc2_XrefPath(const QString& path) {
    if (m_detectRefs && !m_XrefPaths.contains(path, Qt::CaseSensitive))
        m_XrefPaths.append(path);
}
