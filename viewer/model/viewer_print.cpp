// The engine wrapper's printing and print scales.
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/printerobject.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/markupgeometry.h"

#include <algorithm>

using markupgeometry::divide;

double cls_Viewer::GetNoZoomScalarForViewer() {
    return m_fitScale;
}

bool cls_Viewer::IsNoZoomScalarForViewer() {
    // True only when the image fits within the surface size recorded at open, in both width and
    // height.
    return m_imageHeight <= m_surfaceHeightAtOpen && m_imageWidth <= m_surfaceWidthAtOpen;
}

bool cls_Viewer::IsNoZoomScalarForViewerEqual() {
    bool result = false;
    trap([&] {
        const double w = divide(m_surfaceWidthAtOpen, m_imageWidth);
        const double h = divide(m_surfaceHeightAtOpen, m_imageHeight);
        // Relative gap between the width and height fit ratios. For example, w = 2.0 and h = 1.99
        // give 0.01 / 2.0 = 0.005, below 0.01, so the result is true.
        result = divide(std::abs(w - h), w) < 0.01;
    });
    return result;
}

int16_t cls_Viewer::uprightTurn() const {
    // Only types other than 0, 1, 2 and 6 that come through the CALS filter are turned by 90;
    // every other case gives 0.
    const bool drawing = m_docType == 0 || m_docType == 1 || m_docType == 2 || m_docType == 6;
    return !drawing && m_filterName == QLatin1String("EngFilterCALS") ? 90 : 0;
}

void cls_Viewer::uprightImageSize(double& w, double& h) const {
    const bool turned = uprightTurn() != 0;
    // A 90 turn swaps width and height, so callers size the page as it will appear upright.
    w = turned ? m_imageHeight : m_imageWidth;
    h = turned ? m_imageWidth : m_imageHeight;
}

double cls_Viewer::PageHeaderBand(PrinterObject& Printer) {
    return 2 * kPageHeaderTop + Printer.TextHeight(QStringLiteral("Page"));
}

// a: the printable width over the fitted view's page width; b: the height below the header band
// over its height; both of the page as it stands upright.
void cls_Viewer::printerRatios(PrinterObject& Printer, double& a, double& b) {
    const double s = GetNoZoomScalarForViewer();
    double w = 0, h = 0;
    uprightImageSize(w, h);
    // Clamped at zero, so a header band taller than the printable height gives b = 0 rather than a
    // negative ratio.
    const double room = std::max(0.0, Printer.scaleHeightF() - PageHeaderBand(Printer));
    a = divide(Printer.scaleWidthF(), s * w);
    b = divide(room, h * s);
}

double cls_Viewer::GetScalarFromViewerToPrinter(PrinterObject& Printer) {
    double result = 0;
    trap([&] {
        double a = 0, b = 0;
        printerRatios(Printer, a, b);
        // The smaller ratio wins, so the page fits both across and down. For example, a = 1.5 and
        // b = 1.2 give 1.2.
        result = a >= b ? b : a;
    });
    return result;
}

int16_t cls_Viewer::GetShiftDirection(PrinterObject& Printer) {
    int16_t result = 0;
    trap([&] {
        double a = 0, b = 0;
        printerRatios(Printer, a, b);
        // 1 when the height below the band limits the scale (a >= b), 2 when the width does.
        result = a >= b ? 1 : 2;
    });
    return result;
}

QRectF cls_Viewer::PrintedPageRect(PrinterObject& Printer) {
    QRectF result;
    trap([&] {
        double a = 0, b = 0;
        printerRatios(Printer, a, b);
        const double s = GetNoZoomScalarForViewer() * std::min(a, b);
        double w = 0, h = 0;
        uprightImageSize(w, h);
        const double W = Printer.scaleWidthF(), H = Printer.scaleHeightF();
        const double band = PageHeaderBand(Printer);
        const double pw = s * w, ph = s * h;
        double top = (H - ph) / 2;
        // When centring on the whole height would overlap the header band, the page is centred in
        // the space below the band instead. For example, H = 1000, band = 60 and ph = 900 give top
        // = 50, below 60, so top becomes 60 + 40 / 2 = 80.
        if (top < band)
            top = band + (H - band - ph) / 2;
        result = QRectF((W - pw) / 2, top, pw, ph);
    });
    return result;
}

QPointF cls_Viewer::PrintedMarkupOrigin(PrinterObject& Printer) {
    const QRectF page = PrintedPageRect(Printer);
    // With a 90 turn, markups start from the page's bottom-left corner rather than its top-left.
    return uprightTurn() == 90 ? page.bottomLeft() : page.topLeft();
}

void cls_Viewer::PrintDoc(PrinterObject& Printer) {
    trap([&] {
        if (!m_pageNode)
            return;
        if (!m_mainView)
            raiseError(VbErr::ObjectNotSet);
        EngineView& view = *m_mainView;
        view.Set(QStringLiteral("HDC"), QVariant::fromValue(static_cast<Canvas*>(&Printer)), 0);
        view.Set(QStringLiteral("BackColor"), QVariant(0xFFFFFFu), 0);
        view.Begin(2);
        Printer.setScaleMode(PrinterObject::vbPixels);
        Printer.PSet(0, 0, 0xFFFFFF);
        const double s = GetNoZoomScalarForViewer() * GetScalarFromViewerToPrinter(Printer);
        const QPointF centre = PrintedPageRect(Printer).center();
        // Transforms run in this order: move the image centre to the origin, mirror, scale, turn,
        // then move the origin to the centre of the printed page rectangle.
        view.Translate(1, -m_imageCentreX, -m_imageCentreY, 0);
        if (!m_nodeProperties)
            raiseError(VbErr::ObjectNotSet);
        // X is mirrored when DirectionX is false, and Y is mirrored when DirectionY is true.
        if (!m_nodeProperties->DirectionX())
            view.Scale(1, -1, 1, 1);
        if (m_nodeProperties->DirectionY())
            view.Scale(1, 1, -1, 1);
        view.Scale(1, s, s, s);
        if (const int16_t turn = uprightTurn())
            view.Rotate(1, turn, 0, 0, 1);
        view.Translate(1, centre.x(), centre.y(), 0);
        view.OutputRectangle(0, CLng(Printer.ScaleLeft()), CLng(Printer.ScaleTop()),
                             CLng(Printer.scaleWidthF()), CLng(Printer.scaleHeightF()));
        m_pageNode->Draw(view);
    });
}
