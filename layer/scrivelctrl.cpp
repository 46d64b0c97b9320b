/*
 * Implements the redline layer as a transparent widget holding seven trace elements and an
 * offscreen surface that RedLine draws into; paintEvent draws the surface and then every visible
 * trace. Trace setters copy the current colour, width and, for the rectangle, the style into an
 * element, mark it visible and schedule a repaint; ClearLines hides them all. Mouse handlers store
 * the rounded position and button inside a trap and raise their event only if that succeeded. A
 * release hides the traces before MouseUp, then raises Click unless it ends a double click.
 * RedLine and the trace members run their work inside trap, so their errors go to the trap's
 * report, not the caller.
 */
#include "layer/scrivelctrl.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/mouse.h"
#include "platform/gdi/colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// 16-bit integer arithmetic: a result outside -32768..32767 is an overflow.
int16_t int16Of(int32_t value) {
    // raiseError throws, so the cast is reached only in range; 30000 - (-10000) = 40000 raises
    // Overflow.
    if (value < INT16_MIN || value > INT16_MAX)
        raiseError(VbErr::Overflow);
    return int16_t(value);
}

int16_t MinOf(int16_t a, int16_t b) {
    return a < b ? a : b;
}

Qt::PenStyle penStyleOf(int16_t borderStyle) {
    // Style 0 never reaches a pen, because paintShape returns first for it.
    switch (borderStyle) {
    case 0:
        return Qt::NoPen;
    case 2:
        return Qt::DashLine;
    case 3:
        return Qt::DotLine;
    case 4:
        return Qt::DashDotLine;
    case 5:
        return Qt::DashDotDotLine;
    default: // 1 solid, 6 inside solid
        return Qt::SolidLine;
    }
}

void paintLine(QPainter& p, const TraceLineElement& line) {
    if (!line.Visible)
        return;
    // A width below 1 is drawn as 1; flat caps end the stroke exactly at the endpoints.
    QPen pen(colorFromBgr(line.BorderColor), qMax<int>(1, line.BorderWidth));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(line.X1, line.Y1, line.X2, line.Y2);
}

void paintShape(QPainter& p, const TraceShapeElement& shape) {
    if (!shape.Visible || shape.BorderStyle == 0)
        return;
    const int width = qMax<int>(1, shape.BorderWidth);
    QPen pen(colorFromBgr(shape.BorderColor), width, penStyleOf(shape.BorderStyle));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The border runs along the box's edge; "inside solid" keeps it within the box.
    QRectF box(shape.Left, shape.Top, shape.Width, shape.Height);
    // Inside solid shrinks the box by half the pen on each side, so the stroke's outer edge lies
    // on the box. An odd width is moved half a pixel so the stroke covers whole pixels: width 1 at
    // Left 10 is centred on 10.5 and fills column 10.
    if (shape.BorderStyle == 6)
        box.adjust(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
    else if (width % 2 == 1)
        box.translate(0.5, 0.5);
    switch (shape.Shape) {
    case TraceShapeElement::Kind::Rectangle:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(box);
        break;
    case TraceShapeElement::Kind::Oval:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(box);
        break;
    case TraceShapeElement::Kind::RoundedRectangle: {
        p.setRenderHint(QPainter::Antialiasing, true);
        // A quarter-circle corner scaled to the shorter side: an 80 by 40 box gets radius 5.
        const double radius = qMin(box.width(), box.height()) / 8.0;
        p.drawRoundedRect(box, radius, radius);
        break;
    }
    }
}

} // namespace

ScrivelCtrl::ScrivelCtrl(QWidget* parent) : IRedlineLayer(parent) {
    setObjectName(QStringLiteral("RedLine"));
    // Transparent: no background of its own, so the parent's pixels stay under the traces.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Only these two elements have their kind fixed here, once, at construction.
    m_TraceOval.Shape = TraceShapeElement::Kind::Oval;
    m_TraceRoundRect.Shape = TraceShapeElement::Kind::RoundedRectangle;
}

ScrivelCtrl::~ScrivelCtrl() = default;

void ScrivelCtrl::raiseLineWidth() {
    // The stored width itself becomes 1, so later reads of it also give 1.
    if (m_LineWidth < 1)
        m_LineWidth = 1;
}

void ScrivelCtrl::RedLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
    trap([&] {
        // The surface is created lazily at the widget's size and cleared to transparent; it is
        // rebuilt when the size differs.
        if (m_surface.size() != size()) {
            m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            m_surface.fill(Qt::transparent);
        }
        QPainter p(&m_surface);
        p.setPen(QPen(Qt::black, 1)); // the surface's own pen, which the layer never sets
        p.drawLine(X1, Y1, X2, Y2);
        update();
    });
}

void ScrivelCtrl::setLineTrace(TraceLineElement& element, int16_t Y1, int16_t X1, int16_t Y2,
                               int16_t X2) {
    // Arguments arrive Y before X and are stored by name into the X and Y fields.
    raiseLineWidth();
    element.BorderColor = m_LineColour;
    element.BorderWidth = m_LineWidth;
    element.Visible = true;
    element.X1 = X1;
    element.Y1 = Y1;
    element.X2 = X2;
    element.Y2 = Y2;
    update();
}

void ScrivelCtrl::SetTraceLine(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) {
    trap([&] { setLineTrace(m_TraceLine, Y1, X1, Y2, X2); });
}

void ScrivelCtrl::SetTraceArrow(int16_t Y1, int16_t X1, int16_t Y2, int16_t X2) {
    trap([&] {
        setLineTrace(m_TraceArrow, Y1, X1, Y2, X2);
        // DrawArrowHead takes X before Y, so the arguments are reordered. It has its own trap, so
        // an error there is reported by it and this step still counts as done.
        DrawArrowHead(X1, Y1, X2, Y2, 10);
    });
}

void ScrivelCtrl::DrawArrowHead(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t length) {
    trap([&] {
        constexpr double pi = 3.14159;
        // The differences are formed in 32 bits and then checked, so a span wider than 16 bits
        // raises Overflow.
        const int16_t dx = int16Of(int32_t(x2) - x1);
        const int16_t dy = int16Of(int32_t(y2) - y1);
        double a;
        // A vertical shaft gets a fixed angle chosen by the sign of dy, which avoids dividing by
        // zero.
        if (dx == 0) {
            a = dy < 0 ? 9.42477 / 2 : pi / 2;
        } else {
            a = std::atan(double(dy) / dx);
            // atan covers only the right half-plane; adding pi for a negative dx points the angle
            // back along the shaft.
            if (dx < 0)
                a += pi;
        }
        // The later addition is twice this subtraction, so the two heads lie at equal and opposite
        // offsets from the shaft angle.
        a -= 2.513272;
        // CInt rounds each head point to 16 bits and can raise Overflow near the limits.
        const int16_t h1x = CInt(length * std::cos(a) + x2);
        const int16_t h1y = CInt(length * std::sin(a) + y2);
        a += 5.026544;
        const int16_t h2x = CInt(length * std::cos(a) + x2);
        const int16_t h2y = CInt(length * std::sin(a) + y2);
        const auto setHead = [&](TraceLineElement& head, int16_t hx, int16_t hy) {
            head.X1 = x2;
            head.Y1 = y2;
            head.X2 = hx;
            head.Y2 = hy;
            head.BorderColor = m_LineColour;
            head.BorderWidth = m_LineWidth;
            head.Visible = true;
        };
        setHead(m_TraceArrowHead1, h1x, h1y);
        setHead(m_TraceArrowHead2, h2x, h2y);
        update();
    });
}

void ScrivelCtrl::setBoxTrace(TraceShapeElement& element, bool takesStyle, int16_t iTop,
                              int16_t iLeft, int16_t iBottom, int16_t iRight) {
    raiseLineWidth();
    // Only the rectangle takes LineStyle; the oval and rounded rectangle keep the BorderStyle they
    // already have.
    if (takesStyle)
        element.BorderStyle = m_LineStyle;
    element.BorderColor = m_LineColour;
    element.BorderWidth = m_LineWidth;
    element.Visible = true;
    // The smaller coordinate is the corner: iTop 50 with iBottom 20 gives Top 20 and a Height of
    // 30.
    element.Top = MinOf(iTop, iBottom);
    element.Left = MinOf(iLeft, iRight);
    // update only schedules a paint, so the size set below is what that paint draws.
    update();
    const int16_t height = int16Of(int32_t(iBottom) - iTop);
    // Checked again because negating -32768 leaves the 16-bit range.
    element.Height = int16Of(height < 0 ? -int32_t(height) : height);
    const int16_t width = int16Of(int32_t(iRight) - iLeft);
    element.Width = int16Of(width < 0 ? -int32_t(width) : width);
}

void ScrivelCtrl::SetTraceRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) {
    trap([&] { setBoxTrace(m_TraceRect, true, iTop, iLeft, iBottom, iRight); });
}

void ScrivelCtrl::SetTraceOval(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) {
    trap([&] { setBoxTrace(m_TraceOval, false, iTop, iLeft, iBottom, iRight); });
}

void ScrivelCtrl::SetTraceRoundRect(int16_t iTop, int16_t iLeft, int16_t iBottom, int16_t iRight) {
    trap([&] { setBoxTrace(m_TraceRoundRect, false, iTop, iLeft, iBottom, iRight); });
}

void ScrivelCtrl::ClearLines() {
    trap([&] {
        m_TraceLine.Visible = false;
        m_TraceArrow.Visible = false;
        m_TraceArrowHead1.Visible = false;
        m_TraceArrowHead2.Visible = false;
        m_TraceRect.Visible = false;
        m_TraceRoundRect.Visible = false;
        m_TraceOval.Visible = false;
        update();
    });
}

int32_t ScrivelCtrl::GetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                               uint32_t& pdwSupportedOptions,
                                               uint32_t& pdwEnabledOptions) {
    // No owner is passed; LayerSafety uses the Returned variant, which never uses one.
    return ::GetInterfaceSafetyOptions(LayerSafety, riid, pdwSupportedOptions, pdwEnabledOptions);
}

int32_t ScrivelCtrl::SetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                               uint32_t dwOptionsSetMask,
                                               uint32_t dwEnabledOptions) {
    return ::SetInterfaceSafetyOptions(LayerSafety, riid, dwOptionsSetMask, dwEnabledOptions);
}

bool ScrivelCtrl::event(QEvent* e) {
    // Tab is a key like any other here, not a move of the focus.
    if (e->type() == QEvent::KeyPress) {
        // Tab and Backtab would otherwise move the focus before keyPressEvent could see them.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return IRedlineLayer::event(e);
}

void ScrivelCtrl::paintEvent(QPaintEvent*) {
    trap([&] {
        // Paint is raised before drawing, inside the same trap.
        emit Paint();
        QPainter p(this);
        // The surface is null before the first RedLine and after each resize.
        if (!m_surface.isNull())
            p.drawImage(0, 0, m_surface);
        // The surface goes beneath the traces, the lines next, and the box shapes on top.
        paintLine(p, m_TraceLine);
        paintLine(p, m_TraceArrow);
        paintLine(p, m_TraceArrowHead1);
        paintLine(p, m_TraceArrowHead2);
        paintShape(p, m_TraceRect);
        paintShape(p, m_TraceOval);
        paintShape(p, m_TraceRoundRect);
    });
}

void ScrivelCtrl::resizeEvent(QResizeEvent*) {
    m_surface = QImage(); // RedLine's drawing lasts until the layer is resized
}

void ScrivelCtrl::mousePressEvent(QMouseEvent* e) {
    const MouseArgs a = mousePixelArgs(e);
    // If a coordinate does not fit in 16 bits, CInt fails, the trap reports it and MouseDown is
    // not raised.
    const bool stored = trap([&] {
        m_XDown = CInt(double(a.x));
        m_YDown = CInt(double(a.y));
        m_X = CInt(double(a.x));
        m_Y = CInt(double(a.y));
        m_Button = int16_t(a.button);
    });
    // A new press always clears the double-click flag.
    m_releaseEndsDoubleClick = false;
    if (stored)
        emit MouseDown(int16_t(a.button), int16_t(a.shift), a.x, a.y);
}

void ScrivelCtrl::mouseMoveEvent(QMouseEvent* e) {
    const MouseArgs a = mousePixelArgs(e);
    const bool stored = trap([&] {
        m_X = CInt(double(a.x));
        m_Y = CInt(double(a.y));
        m_Button = int16_t(a.button);
    });
    if (stored)
        emit MouseMove(int16_t(a.button), int16_t(a.shift), a.x, a.y);
}

void ScrivelCtrl::mouseReleaseEvent(QMouseEvent* e) {
    const MouseArgs a = mousePixelArgs(e);
    const bool stored = trap([&] {
        m_X = CInt(double(a.x));
        m_Y = CInt(double(a.y));
        m_Button = int16_t(a.button);
    });
    if (stored) {
        // Traces are hidden before MouseUp, so its handler sees a clean layer.
        ClearLines();
        emit MouseUp(int16_t(a.button), int16_t(a.shift), a.x, a.y);
    }
    // The platform's click follows every release but the one that ends a double click.
    const bool click = !m_releaseEndsDoubleClick;
    // Click is decided apart from the store, so it is raised even when storing failed.
    m_releaseEndsDoubleClick = false;
    if (click)
        emit Click();
}

void ScrivelCtrl::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt delivers press, release, double click, release; this flag suppresses the Click of that
    // second release.
    m_releaseEndsDoubleClick = true;
    emit DblClick();
}

void ScrivelCtrl::keyPressEvent(QKeyEvent* e) {
    const int code = virtualKey(e);
    // Keys with no virtual-key number are ignored so the parent can handle them.
    if (code == 0) {
        e->ignore();
        return;
    }
    emit KeyDown(int16_t(code), int16_t(shiftMask(e)));
}
