#pragma once

#include "kit/trap.h"
#include "platform/engine/engine.h"

#include <QObject>
#include <QStringList>
#include <memory>

class Canvas;

// The upload wizard's drawing object: opens one local file through the document engine, tells
// whether the engine can draw it, collects the references and fonts the engine reports while
// the file is open, and draws the first page fitted into a rectangle of a canvas. The wizard
// makes one per file: OpenFile, Draw only when OpenFile answered true, then always CloseFile;
// the two collections are read after CloseFile and keep their content until the object ends.
class cls_Image : public QObject, public ErrorOwner {
    Q_OBJECT
public:
    explicit cls_Image(std::shared_ptr<Engine> engine = realEngine(), QObject* parent = nullptr);
    ~cls_Image() override;

    // The collections themselves, in the order the engine reported them, each path once.
    const QStringList& XrefPaths() const { return m_XrefPaths; }
    const QStringList& FontPaths() const { return m_FontPaths; }

    // True when the file is open and drawable. Reports nothing: every failing step is skipped,
    // and a missing document, a binary file or a document of type 0, 1, 5 or 6 answers false.
    bool OpenFile(const QString& sFileName, bool bDetectRefs);
    // Draws page 1 into (lLeft, lTop, lWidth, lHeight) of hdc on BGColour (a COLORREF). lTop
    // grows by lHeight for the formats placed from the rectangle's bottom edge.
    void Draw(Canvas* hdc, int32_t& lWidth, int32_t& lHeight, int32_t& lTop, int32_t& lLeft,
              int32_t& BGColour);
    // Closes the document and lets the engine objects go.
    void CloseFile();

signals:
    void RaiseError(const QString& vXML);

protected:
    void oErr_RaiseError(const QString& sXML) override { emit RaiseError(sXML); }

private:
    void m_Doc2_FontPath(const QString& path);
    void m_Doc2_XrefPath(const QString& path);

    std::shared_ptr<Engine> m_engine;
    QStringList m_XrefPaths;
    QStringList m_FontPaths;
    bool m_detectRefs = false;

    std::unique_ptr<EngineFactory> m_factory;
    std::shared_ptr<EngineDocument> m_document;
    // Holds the document (and its events) until the object ends, whatever CloseFile does.
    std::shared_ptr<EngineDocument> m_Doc2;
    std::shared_ptr<EngineContents> m_contents;
    std::unique_ptr<EngineView> m_view;
    std::shared_ptr<EnginePage> m_pageNode;
    std::shared_ptr<EnginePage> m_nodeProperties;

    QString m_filterName;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    double m_drawMinX = 0, m_drawMaxX = 0, m_drawMinY = 0, m_drawMaxY = 0;
    double m_scale = 0;
};
