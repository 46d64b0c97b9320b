#pragma once

#include "kit/objectsafety.h"
#include "kit/trap.h"
#include "layer/iredlinelayer.h"

#include <QImage>
#include <QUuid>
#include <optional>

// A line element of the layer: end points, border colour and width, visible flag.
struct TraceLineElement {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    uint32_t BorderColor = 0;
    int16_t BorderWidth = 1;
    bool Visible = false;
};

// A shape element: its box, kind, border style (0 transparent, 1 solid, 2 dash, 3 dot,
// 4 dash-dot, 5 dash-dot-dot, 6 inside solid), colour and width; the interior is transparent.
struct TraceShapeElement {
    enum class Kind { Rectangle, Oval, RoundedRectangle };
    Kind Shape = Kind::Rectangle;
    int16_t Left = 0, Top = 0, Width = 0, Height = 0;
    int16_t BorderStyle = 1;
    uint32_t BorderColor = 0;
    int16_t BorderWidth = 1;
    bool Visible = false;
};

// The redline layer control. It draws no background, so the page picture under it shows
// through; it paints only its visible traces and what RedLine drew, over the parent's pixels.
class ScrivelCtrl final : public IRedlineLayer, public ErrorOwner {
    Q_OBJECT
public:
    // The platform's hit result for "hit": the layer takes the mouse over its whole area.
    static constexpr int16_t HTCLIENT = 3;

    explicit ScrivelCtrl(QWidget* parent = nullptr);
    ~ScrivelCtrl() override;

    int16_t XDown() const override { return m_XDown; }
    void setXDown(int16_t v) override { m_XDown = v; }
    int16_t YDown() const override { return m_YDown; }
    void setYDown(int16_t v) override { m_YDown = v; }
    int16_t X() const override { return m_X; }
    void setX(int16_t v) override { m_X = v; }
    int16_t Y() const override { return m_Y; }
    void setY(int16_t v) override { m_Y = v; }
    int16_t Button() const override { return m_Button; }
    void setButton(int16_t v) override { m_Button = v; }
    int16_t LineWidth() const override { return m_LineWidth; }
    void setLineWidth(int16_t v) override { m_LineWidth = v; }
    uint32_t LineColour() const override { return m_LineColour; }
    void setLineColour(uint32_t bgr) override { m_LineColour = bgr; }
    int16_t LineStyle() const override { return m_LineStyle; }
    void setLineStyle(int16_t v) override { m_LineStyle = v; }

    void RedLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) override;
    void SetTraceLine(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) override;
    void SetTraceArrow(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) override;
    void SetTraceRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) override;
    void SetTraceOval(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) override;
    void SetTraceRoundRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) override;
    void ClearLines() override;

    // The hit test: every point of the layer is a hit.
    int16_t HitTest(int16_t, int16_t) const { return HTCLIENT; }

    // The object-safety answers: the layer's flags are never set, and failures are the calls'
    // results (no RaiseError).
    int32_t GetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                      uint32_t& pdwSupportedOptions, uint32_t& pdwEnabledOptions);
    int32_t SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t dwOptionsSetMask,
                                      uint32_t dwEnabledOptions);

    // The seven trace elements, for the host's dumps and the tests.
    const TraceLineElement& TraceLine() const { return m_TraceLine; }
    const TraceLineElement& TraceArrow() const { return m_TraceArrow; }
    const TraceLineElement& TraceArrowHead1() const { return m_TraceArrowHead1; }
    const TraceLineElement& TraceArrowHead2() const { return m_TraceArrowHead2; }
    const TraceShapeElement& TraceRect() const { return m_TraceRect; }
    const TraceShapeElement& TraceOval() const { return m_TraceOval; }
    const TraceShapeElement& TraceRoundRect() const { return m_TraceRoundRect; }

protected:
    void oErr_RaiseError(const QString& sXML) override { emit RaiseError(sXML); }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void DrawArrowHead(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t length);
    void setLineTrace(TraceLineElement& element, int16_t Y1, int16_t X1, int16_t Y2, int16_t X2);
    void setBoxTrace(TraceShapeElement& element, bool takesStyle, int16_t iTop, int16_t iLeft,
                     int16_t iBottom, int16_t iRight);
    void raiseLineWidth();

    int16_t m_XDown = 0, m_YDown = 0, m_X = 0, m_Y = 0, m_Button = 0;
    int16_t m_LineWidth = 0;
    uint32_t m_LineColour = 0;
    int16_t m_LineStyle = 0;

    TraceLineElement m_TraceLine, m_TraceArrow, m_TraceArrowHead1, m_TraceArrowHead2;
    TraceShapeElement m_TraceRect, m_TraceOval, m_TraceRoundRect;

    // What RedLine drew: transparent, kept until the layer is resized.
    QImage m_surface;
    // The release that ends a double click raises MouseUp without a second Click.
    bool m_releaseEndsDoubleClick = false;
};
