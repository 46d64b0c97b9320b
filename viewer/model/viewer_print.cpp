// The engine wrapper's printing and print scales.
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/printerobject.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/markupgeometry.h"

using markupgeometry::divide;

double cls_Viewer::GetNoZoomScalarForViewer() {
    return m_fitScale;
}

bool cls_Viewer::IsNoZoomScalarForViewer() {
    return m_imageHeight <= m_surfaceHeightAtOpen && m_imageWidth <= m_surfaceWidthAtOpen;
}

bool cls_Viewer::IsNoZoomScalarForViewerEqual() {
    bool result = false;
    trap([&] {
        const double w = divide(m_surfaceWidthAtOpen, m_imageWidth);
        const double h = divide(m_surfaceHeightAtOpen, m_imageHeight);
        result = divide(std::abs(w - h), w) < 0.01;
    });
    return result;
}

void cls_Viewer::printerRatios(PrinterObject& Printer, double& a, double& b) {
    const double s = GetNoZoomScalarForViewer();
    a = divide(Printer.scaleWidthF(), s * m_imageWidth);
    b = divide(Printer.scaleHeightF(), m_imageHeight * s);
}

double cls_Viewer::GetScalarFromViewerToPrinter(PrinterObject& Printer) {
    double result = 0;
    trap([&] {
        double a = 0, b = 0;
        printerRatios(Printer, a, b);
        result = a >= b ? b : a;
    });
    return result;
}

int16_t cls_Viewer::GetShiftDirection(PrinterObject& Printer) {
    int16_t result = 0;
    trap([&] {
        double a = 0, b = 0;
        printerRatios(Printer, a, b);
        result = a >= b ? 1 : 2;
    });
    return result;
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
        view.Translate(1, -m_imageCentreX, -m_imageCentreY, 0);
        if (!m_nodeProperties)
            raiseError(VbErr::ObjectNotSet);
        if (!m_nodeProperties->DirectionX())
            view.Scale(1, -1, 1, 1);
        if (m_nodeProperties->DirectionY())
            view.Scale(1, 1, -1, 1);
        view.Scale(1, s, s, s);
        view.Translate(1, Printer.scaleWidthF() / 2, Printer.scaleHeightF() / 2, 0);
        view.OutputRectangle(0, CLng(Printer.ScaleLeft()), CLng(Printer.ScaleTop()),
                             CLng(Printer.scaleWidthF()), CLng(Printer.scaleHeightF()));
        m_pageNode->Draw(view);
    });
}
