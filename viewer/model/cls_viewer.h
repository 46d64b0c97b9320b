#pragma once

#include "kit/trap.h"
#include "platform/engine/engine.h"
#include "viewer/model/cls_layer.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <array>
#include <memory>

class Canvas;
class PrinterObject;

// The layer records of the open document's first page, in the engine's listing order (the
// record of engine index k at position k).
using LayerRecords = QList<std::shared_ptr<cls_Layer>>;

// The viewer's wrapper of the document engine: one document, its current page, and the view
// (zoom, centre, rotation) from which it builds the engine's view transform before each
// drawing. A document point p reaches the client point
//     page centre + R(s * M(p - image centre))
// with s = fit scale * zoom (zoom capped at 500), M the mirrors the current page's axis
// directions ask for and R the rotation (counter-clockwise on the screen). Image centre and
// size are the current page's media box; the fit scale fits that page to the surface as it was
// sized at OpenFile, and markups are stored in units of that fitted view. Layers stay the first
// page's.
//
// Every member except OpenFile traps its run-time errors (bare description; the report reaches
// nobody) and returns what it held at the failure; OpenFile and the page-count probe resume
// after each failing step. Call order: DrawingSurface, OpenFile, view and page operations with
// Draw at each repaint, CloseFile. Owned by the viewer control, which calls it from its
// navigation, mouse, paint and printing.
class cls_Viewer : public QObject, public ErrorOwner {
    Q_OBJECT
public:
    explicit cls_Viewer(std::shared_ptr<Engine> engine = realEngine(), QObject* parent = nullptr);
    ~cls_Viewer() override;

    // The surface pages are drawn on; its "hdc", BackColor, ScaleWidth and ScaleHeight are read
    // at each use.
    void setDrawingSurface(Canvas* oNewSurface);
    int16_t CurrentRotation();
    // Page numbers and the count are 32-bit: a document of more than 32,767 pages is counted
    // and paged through whole.
    int32_t CurrentPage();
    // Counts the pages first when the count is 0.
    int32_t TotalPages();
    // True while the page count is provisional (the viewer shows it followed by "+").
    bool RunningTotalPages();
    int32_t ImageHeight();
    int32_t ImageCentreY();
    int32_t ImageCentreX();
    int32_t ImageWidth();
    int32_t CurrentCentreX();
    int32_t CurrentDocType();
    void setCurrentCentreX(int32_t dCurrentCentreX);
    int32_t CurrentCentreY();
    void setCurrentCentreY(int32_t dCurrentCentreY);
    // Client position of the page's corner that is its top left: after a quarter turn the
    // corner that was top left.
    int32_t CurrentTop();
    int32_t CurrentLeft();
    // The zoom factor, relative to the fit scale.
    double CurrentZoomLevel();
    // The zoom factor of the view shown at open: the whole page, as turned now, on the surface as
    // it was sized at open; 1 where the fitted page fits. Zoom all returns to it.
    double OpenZoomLevel();
    // The collections themselves (null after CloseFile).
    std::shared_ptr<QStringList> XrefPaths();
    std::shared_ptr<QStringList> FontPaths();
    // The current page's media box measured through the main view.
    int32_t ZoomedWidth();
    int32_t ZoomedHeight();
    QString FilterName();
    int32_t DocumentType();
    // Null when the first page has no layer table.
    std::shared_ptr<LayerRecords> LayerCollection();
    // 1 when the document and its first page were obtained, else 0.
    int32_t OpenFile(const QString& sFileName, bool bDetectRefs);
    void Draw();
    // Draws the current page on the printer, whole, centred and fitted to the printable area,
    // unrotated; the printer's ScaleMode becomes pixels.
    void PrintDoc(PrinterObject& Printer);
    void ZoomAll();
    void ZoomIn(double dZoomPct);
    void ZoomOut(double dZoomPct);
    void ZoomWindow(int32_t lX1, int32_t lY1, int32_t lX2, int32_t lY2);
    void CentreAndZoomInAtPoint(int32_t lX, int32_t lY, double dZoomLevel);
    void CentreAndZoomOutAtPoint(int32_t lX, int32_t lY, double dZoomLevel);
    void PanLeft(int32_t lPanAmt);
    void PanRight(int32_t lPanAmt);
    void PanUp(int32_t lPanAmt);
    void PanDown(int32_t lPanAmt);
    void NewPanDown(int32_t lPanAmt, int32_t lScrollMax, int32_t lScrollMin);
    void NewPanRight(int32_t lPanAmt, int32_t lScrollMax, int32_t lScrollMin);
    // lX becomes lX * (image width / surface ScaleWidth) * zoom; lY is untouched.
    void ConvertToClientCoords(int32_t& lX, int32_t& lY);
    void Rotate(int16_t iRotAmt);
    void NextPage();
    void PreviousPage();
    bool GoToPage(int32_t iPage);
    void ShowLayer(int16_t iLayerNum);
    void HideLayer(int16_t iLayerNum);
    void CloseFile();
    // The fit scale: markups are stored in units of the view fitted at open, so the printer
    // places them with the scale the view was fitted with.
    double GetNoZoomScalarForViewer();
    // Whether the page's width and height ratios to the surface at open are within 1 %.
    bool IsNoZoomScalarForViewerEqual();
    // Whether the page fits the surface at open without reduction.
    bool IsNoZoomScalarForViewer();
    // Printer units per unit of the fitted view: the smaller of the printer's width and height
    // ratios.
    double GetScalarFromViewerToPrinter(PrinterObject& Printer);
    // 1: the printer's height limits the page (spare room left and right); 2: its width does.
    int16_t GetShiftDirection(PrinterObject& Printer);

    // The page header's top on the sheet, in printer pixels; the header and as much room again
    // under it make the band the printed page stays below.
    static constexpr double kPageHeaderTop = 50;
    static double PageHeaderBand(PrinterObject& Printer);
    // Where PrintDoc puts the current page, in the printer's current units: turned upright (a
    // CALS page by its quarter turn), as large as fits the printable area below the header band,
    // centred across, and centred down the printable area where that clears the band, else down
    // the room below it. Markups print from its top left.
    QRectF PrintedPageRect(PrinterObject& Printer);
    // Where the markups' origin lands on the printed page: the corner CurrentLeft and CurrentTop
    // report for the page at its upright turn (the bottom left of a CALS page, the top left of
    // any other).
    QPointF PrintedMarkupOrigin(PrinterObject& Printer);

signals:
    // A path joined FontPaths or XrefPaths after OpenFile returned (an engine that finds them
    // in the background).
    void referencesFound();

private:
    void ApplyView();
    void SetViewRect();
    double CurrentScale();
    double FitScale();
    // The fit rule for a page of w x h on a surface of sw x sh: the scale that fits a landscape
    // page's width or a portrait page's height, never above 1; floored marks the document type 6
    // floors (a page meant to be larger than the surface).
    double fitRule(double w, double h, double sw, double sh, bool* floored);
    // The page's width and height as turned now (a quarter turn swaps them), in document units.
    void turnedImageSize(double& w, double& h) const;
    // The zoom factor that shows the whole page, as turned now, on a surface of sw x sh at the fit
    // rule's scale for that turn: exactly 1 where the fitted page fits, below 1 where the fit by
    // one side leaves the other side too long.
    double WholePageZoom(double sw, double sh);
    void printerRatios(PrinterObject& Printer, double& a, double& b);
    // The quarter turn that sets a page upright on paper as the viewer shows it at open: 90 for
    // a CALS page, which the engine hands over lying on its side; else 0.
    int16_t uprightTurn() const;
    void uprightImageSize(double& w, double& h) const;
    void takePage(const std::shared_ptr<EnginePage>& page, int32_t number);
    void setDocument(const std::shared_ptr<EngineDocument>& document);
    void onFontPath(const QString& path);
    void onXrefPath(const QString& path);

    std::shared_ptr<Engine> m_engine;
    std::unique_ptr<EngineFactory> m_factory;
    std::shared_ptr<EngineDocument> m_document;
    std::unique_ptr<EngineView> m_mainView;
    std::unique_ptr<EngineView> m_rotationView;
    std::shared_ptr<EngineContents> m_contents;
    std::shared_ptr<EnginePage> m_pageNode;
    std::shared_ptr<EnginePage> m_pageProperties;
    std::shared_ptr<EnginePage> m_nodeProperties;
    std::shared_ptr<EngineLayerTable> m_layerTable;
    Canvas* m_surface = nullptr;
    double m_imageCentreX = 0, m_imageCentreY = 0;
    double m_pageCentreX = 0, m_pageCentreY = 0;
    int32_t m_imageHeight = 0, m_imageWidth = 0;
    double m_zoom = 0;
    int16_t m_rotation = 0;
    int32_t m_currentPage = 0;
    int32_t m_pageCount = 0;
    int32_t m_surfaceWidthAtOpen = 0, m_surfaceHeightAtOpen = 0;
    QString m_filterName;
    int32_t m_docType = 0;
    std::shared_ptr<QStringList> m_XrefPaths;
    std::shared_ptr<QStringList> m_FontPaths;
    std::shared_ptr<LayerRecords> m_LayerCollection;
    bool m_detectRefs = false;
    bool m_morePages = false;
    double m_fitScale = 0;
    std::shared_ptr<EngineDocument> m_Doc2;
};
