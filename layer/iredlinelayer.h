#pragma once

#include <QWidget>
#include <cstdint>

// The redline layer as the viewer reaches it: a transparent widget over the page picture that
// relays the mouse and the keyboard and shows the rubber-band traces of a drag. Coordinates are
// 16-bit pixels of the layer; colours COLORREF 0x00BBGGRR. No member throws or reports a failure
// to its caller: a failed member reports through RaiseError and returns normally.
//
// Events are raised synchronously; a handler may call back into the layer (trace calls and puts
// inside MouseMove, getters inside MouseUp). The fields are stored before each mouse event is
// raised, and every trace is hidden before MouseUp.
class IRedlineLayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int16_t XDown() const = 0;
    virtual void setXDown(int16_t v) = 0;
    virtual int16_t YDown() const = 0;
    virtual void setYDown(int16_t v) = 0;
    virtual int16_t X() const = 0;
    virtual void setX(int16_t v) = 0;
    virtual int16_t Y() const = 0;
    virtual void setY(int16_t v) = 0;
    virtual int16_t Button() const = 0;
    virtual void setButton(int16_t v) = 0;
    virtual int16_t LineWidth() const = 0;
    virtual void setLineWidth(int16_t v) = 0;
    virtual uint32_t LineColour() const = 0;
    virtual void setLineColour(uint32_t bgr) = 0;
    virtual int16_t LineStyle() const = 0;
    virtual void setLineStyle(int16_t v) = 0;

    // A line on the layer's own surface, X before Y, with the surface's own pen.
    virtual void RedLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) = 0;
    // The line and arrow traces take Y before X; the head of the arrow is at (X2, Y2).
    virtual void SetTraceLine(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) = 0;
    virtual void SetTraceArrow(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) = 0;
    // Box traces span the two corners in any order.
    virtual void SetTraceRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) = 0;
    virtual void SetTraceOval(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) = 0;
    virtual void SetTraceRoundRect(int16_t iTop, int16_t iLeft, int16_t iBottom,
                                   int16_t iRight) = 0;
    // Hides all seven traces.
    virtual void ClearLines() = 0;

signals:
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y unrounded pixels.
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Click();
    void DblClick();
    void Paint();
    // KeyCode: the virtual-key number (Delete 46).
    void KeyDown(int16_t KeyCode, int16_t Shift);
    void RaiseError(const QString& vXML);
};
