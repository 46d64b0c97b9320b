#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class PictureBox;
class cls_Layer;

// What the viewer control asks of its document engine wrapper (cls_Viewer): opening and closing
// one document, what it is, its pages, the view and drawing into the page picture. None of these
// reports a failure to the viewer; the wrapper traps its own errors.
class DocumentWrapper {
public:
    virtual ~DocumentWrapper() = default;

    // The picture box the engine draws into; given before a document is opened.
    virtual void setDrawingSurface(PictureBox* surface) = 0;
    // 1 when the document is open, 0 when the engine gives no document or no view of it. With
    // gather set, the font and external-reference paths met while opening are kept.
    virtual int32_t OpenFile(const QString& path, bool gather) = 0;
    virtual void CloseFile() = 0;

    virtual int32_t DocumentType() = 0;
    virtual QString FilterName() = 0;
    // The layer records, or nothing when the document has no layer table.
    virtual std::optional<QList<std::shared_ptr<cls_Layer>>> LayerCollection() = 0;
    // The gathered paths; nothing after CloseFile.
    virtual std::optional<QStringList> FontPaths() = 0;
    virtual std::optional<QStringList> XrefPaths() = 0;

    virtual int16_t TotalPages() = 0;
    virtual bool RunningTotalPages() = 0;
    virtual int16_t CurrentPage() = 0;

    virtual double CurrentZoomLevel() = 0;
    virtual int32_t CurrentCentreX() = 0;
    virtual int32_t CurrentCentreY() = 0;
    virtual int32_t CurrentLeft() = 0;
    virtual int32_t CurrentTop() = 0;
    virtual int16_t CurrentRotation() = 0;

    // Draws the current page into the drawing surface; nothing when no document is open.
    virtual void Draw() = 0;
    // Turns the view by the amount (0 to 360 degrees); nothing is drawn.
    virtual void Rotate(int16_t amount) = 0;
};

// Makes the wrapper of a new control, and the one a second LoadImage opens its document in.
using DocumentWrapperFactory = std::function<std::unique_ptr<DocumentWrapper>()>;
