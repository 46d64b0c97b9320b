#pragma once

#include "platform/xml/xmldom.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "kit/trap.h"

class Canvas;
class PrinterObject;
class cls_Points;

// MarkUpType values; any other value is stored and written and draws nothing.
namespace MarkUpTypes {
constexpr int32_t Line = 0;
constexpr int32_t Arrow = 1;
constexpr int32_t Text = 2;
constexpr int32_t Rectangle = 3;
constexpr int32_t Oval = 4;
constexpr int32_t FreeHand = 5;
constexpr int32_t RevisionCloud = 6;
} // namespace MarkUpTypes

// One redline markup on one page of the open document. Geometry is held in document
// coordinates (zoom 1, page origin at 0,0); the owner pushes the current view (FileLeft,
// FileTop, ZoomLevel, FileRotation) into every markup before drawing or testing it. The view
// transform of a document point (x, y): turn by a = -FileRotation degrees (pi as 3.14159) and
// round, then scale by ZoomLevel, add (FileLeft, FileTop) and round.
//
// Every member traps its own run-time errors: the error's number and bare description go into a
// new error object whose report is raised as this markup's RaiseError; the member then returns
// its default (no element, False, nothing more drawn). readRedlineElement is the exception: it
// leaves its errors to the caller, who stops reading a document at the failing element.
// Held by col_Markups; made by the markup reader and the markup tools' state, drawn by the
// viewer control's paint and printing.
class cls_MarkUp : public QObject, public ErrorOwner {
    Q_OBJECT
public:
    explicit cls_MarkUp(QObject* parent = nullptr);
    ~cls_MarkUp() override;

    QString RedlineID() const { return m_RedlineID; }
    void setRedlineID(const QString& v) { m_RedlineID = v; }
    int32_t MarkUpType() const { return m_MarkUpType; }
    void setMarkUpType(int32_t v) { m_MarkUpType = v; }
    int32_t Rotation() const { return m_Rotation; }
    void setRotation(int32_t v) { m_Rotation = v; }
    int32_t x1() const { return m_x1; }
    void setX1(int32_t v) { m_x1 = v; }
    int32_t x2() const { return m_x2; }
    void setX2(int32_t v) { m_x2 = v; }
    int32_t y1() const { return m_y1; }
    void setY1(int32_t v) { m_y1 = v; }
    int32_t y2() const { return m_y2; }
    void setY2(int32_t v) { m_y2 = v; }

    // The markup's own list (shared: changes through it change the markup); null until Points
    // or PointsString is set.
    std::shared_ptr<cls_Points> Points() const { return m_Points; }
    // A new list of NewPoints' client points in document coordinates: ((X - FileLeft) /
    // ZoomLevel, (Y - FileTop) / ZoomLevel), rounded by the list. No rotation is undone.
    void setPoints(cls_Points& NewPoints);
    // A new list read from a compressed point string.
    void setPointsString(const QString& sNewPoints);

    int16_t LineWidth() const { return m_LineWidth; }
    void setLineWidth(int16_t v) { m_LineWidth = v; }
    QString Text() const { return m_Text; }
    void setText(const QString& v) { m_Text = v; }
    QString RedlineFontName() const { return m_RedlineFontName; }
    void setRedlineFontName(const QString& v) { m_RedlineFontName = v; }
    int32_t RedlineFontSize() const { return m_RedlineFontSize; }
    void setRedlineFontSize(int32_t v) { m_RedlineFontSize = v; }
    // COLORREF 0x00BBGGRR.
    uint32_t LineColour() const { return m_LineColour; }
    void setLineColour(uint32_t v) { m_LineColour = v; }
    QString UserName() const { return m_UserName; }
    void setUserName(const QString& v) { m_UserName = v; }
    QString ContactID() const { return m_ContactID; }
    void setContactID(const QString& v) { m_ContactID = v; }
    bool Selected() const { return m_Selected; }
    void setSelected(bool v) { m_Selected = v; }
    bool RedlineBoldText() const { return m_RedlineBoldText; }
    void setRedlineBoldText(bool v) { m_RedlineBoldText = v; }
    bool RedlineItalicsText() const { return m_RedlineItalicsText; }
    void setRedlineItalicsText(bool v) { m_RedlineItalicsText = v; }
    bool RedlineUnderlineText() const { return m_RedlineUnderlineText; }
    void setRedlineUnderlineText(bool v) { m_RedlineUnderlineText = v; }
    bool Hidden() const { return m_Hidden; }
    void setHidden(bool v) { m_Hidden = v; }
    // Multiplier of a text's output point; a stored value of 0 or less reads (and becomes) 1.
    int16_t SCALAR();
    void setSCALAR(int16_t v) { m_SCALAR = v; }
    int32_t FileTop() const { return m_FileTop; }
    void setFileTop(int32_t v) { m_FileTop = v; }
    int32_t FileLeft() const { return m_FileLeft; }
    void setFileLeft(int32_t v) { m_FileLeft = v; }
    int16_t FileRotation() const { return m_FileRotation; }
    void setFileRotation(int16_t v) { m_FileRotation = v; }
    double ZoomLevel() const { return m_ZoomLevel; }
    void setZoomLevel(double v) { m_ZoomLevel = v; }
    double DrawnAtZoomLevel() const { return m_DrawnAtZoomLevel; }
    void setDrawnAtZoomLevel(double v) { m_DrawnAtZoomLevel = v; }
    int16_t Page() const { return m_Page; }
    void setPage(int16_t v) { m_Page = v; }

    // The "Redline" element of this markup, in a document of its own, attached to no parent;
    // a null node after a failure.
    XmlNode ConvertToXMLNode();
    // The same element created in the caller's document (detached), so that a request of many
    // markups appends it without copying it.
    XmlNode ConvertToXMLNode(XmlDocument& owner);
    // The text of the same element appended to out, for writers of requests that build no tree
    // (RedlineRequest); false, with out unchanged and the failure raised as ConvertToXMLNode
    // raises it, when there is no element.
    bool appendRedlineXml(QByteArray& out);
    // Sets the stored properties from a "Redline" element (the view values are the caller's).
    // Raises VbError for a missing required attribute (91), a number that does not read (13)
    // or does not fit (6); an unreadable point string is this markup's own trapped failure.
    void readRedlineElement(const XmlNode& element);

    // Handles: an 11 x 11 box on each handle point, filled then outlined. False when a fault
    // stopped the drawing (already reported as this markup's RaiseError).
    bool DrawCornerBoxes(Canvas& oContainer, int16_t iCurPage);
    bool IsMarkupInRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight,
                        int16_t iCurPage);
    bool IsPointInBox(float X, float Y);
    // Paints the markup when iCurPage is its page. False when a fault stopped the drawing
    // (already reported as this markup's RaiseError).
    bool Draw(Canvas& oContainer, int16_t iCurPage);

    // Prints the markup on the printer with the page: each document point p at
    // p * dScalar + (lXShift, lYShift), rounded, in printer pixels; the view's rotation, zoom
    // and origin play no part, and a text turns by its own Rotation only. Pen width and text
    // height are the drawn ones times dScalar. ZoomLevel is the same afterwards, whatever fails.
    void PrintToFit(PrinterObject& Printer, double dScalar, int32_t lXShift, int32_t lYShift);

    // Keep and restore LineWidth; nothing calls them.
    void SetOriginalState(int16_t iFileTop, int16_t iFileLeft);
    void GetOriginalState();

signals:
    void RaiseError(const QString& vXML);

protected:
    void oErr_RaiseError(const QString& sXML) override { emit RaiseError(sXML); }

private:
    double viewAngle() const;
    QPoint toClient(int32_t x, int32_t y) const;
    void definingPoints(QPoint& p1, QPoint& p2) const;
    int32_t ParseLongOr(QStringView text, int32_t fallback);
    template <typename Put> void writeRedlineAttributes(Put&& put);
    template <typename Char> void readPointsString(const Char* begin, const Char* end);
    void DrawArrow(int16_t size, Canvas& oContainer);
    // Note the order of the shifts: vertical, then horizontal.
    void PrintArrow(PrinterObject& Printer, int16_t size, double dScalar, int32_t lYShift,
                    int32_t lXShift);
    void setPrinterPen(PrinterObject& Printer, double dScalar);
    void drawText(Canvas& oContainer);
    int16_t ZoomedLineWidth() const;
    static int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
    static int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }
    static bool hasFourHandles(int32_t type);

    QString m_RedlineID;
    int32_t m_MarkUpType = 0;
    int32_t m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
    std::shared_ptr<cls_Points> m_Points;
    int16_t m_LineWidth = 0;
    uint32_t m_LineColour = 0;
    QString m_RedlineFontName;
    int32_t m_Rotation = 0;
    int32_t m_RedlineFontSize = 0;
    bool m_RedlineBoldText = false;
    bool m_RedlineItalicsText = false;
    bool m_RedlineUnderlineText = false;
    QString m_Text;
    int16_t m_Page = 0;
    QString m_UserName;
    QString m_ContactID;
    bool m_Selected = false;
    bool m_Hidden = false;
    int16_t m_SCALAR = 1;
    int32_t m_FileTop = 0, m_FileLeft = 0;
    int16_t m_FileRotation = 0;
    double m_ZoomLevel = 0;
    double m_DrawnAtZoomLevel = 0;
    int16_t m_savedWidth = 0;
};
