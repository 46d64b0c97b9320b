#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class cls_MarkUp;
class cls_Points;
class col_Markups;

// The viewer's tool modes.
namespace ToolState {
constexpr int32_t None = 0;
constexpr int32_t HandDown = 1;
constexpr int32_t HandLeft = 2;
constexpr int32_t HandRight = 3;
constexpr int32_t HandUp = 4;
constexpr int32_t Pan = 5;
constexpr int32_t ZoomAll = 6;
constexpr int32_t ZoomIn = 7;
constexpr int32_t ZoomOut = 8;
constexpr int32_t ZoomRealtime = 9;
constexpr int32_t ZoomWindow = 10;
constexpr int32_t Line = 11;
constexpr int32_t Arrow = 12;
constexpr int32_t Text = 13;
constexpr int32_t Rect = 14;
constexpr int32_t Oval = 15;
constexpr int32_t Cloud = 16;
constexpr int32_t Pen = 17;
constexpr int32_t SelectRedlines = 18;
constexpr int32_t MoveRedlines = 19;
constexpr int32_t Scrolling = 20;
} // namespace ToolState

// The page the markup tools work on: its markups, the view it is shown in, the user who draws
// and the pen of new markups (COLORREF and width).
struct MarkupPage {
    explicit MarkupPage(col_Markups& markups) : markups(markups) {}
    col_Markups& markups;
    int32_t left = 0, top = 0;
    double zoom = 1;
    int16_t rotation = 0;
    int16_t page = 0;
    QString userName, contactId;
    uint32_t colour = 0;
    int16_t width = 1;
    // Whether the user may draw now; the tools change nothing otherwise.
    bool redlining = false;
};

// A drag as the redline layer measures it, in its pixels: where the button went down and where
// the pointer is now.
struct LayerDrag {
    int16_t xDown = 0, yDown = 0, x = 0, y = 0;
};

// What the window does after a step of a markup tool.
struct ToolAnswer {
    enum class Trace { None, Line, Arrow, Rect, Oval };
    enum class Pointer { Unchanged, Cross, Arrow, SizeAll };
    // The rubber band the layer shows, in its pen (style 1 solid, 3 dotted).
    Trace trace = Trace::None;
    int16_t traceStyle = 1;
    int16_t traceWidth = 1;
    uint32_t traceColour = 0;
    bool traceOnBlack = false; // the band's colour follows the page's background
    // The stroke so far drawn straight onto the page (curves for a cloud), then shown.
    bool drawStroke = false;
    // How many times the page is drawn again (once per newly selected markup of a click).
    int refreshes = 0;
    Pointer pointer = Pointer::Unchanged;
    // The text tool asks the window for a text at the press point (addText).
    bool askText = false;
};

// The markup tools' state machine: the tool mode, the stroke being drawn, the anchor and corner
// of a drag, the moves counted, the selection being moved and whether the markups need saving.
// Fed the left button's press, move and release and the hover in page (picture) pixels; answers
// what to draw and changes the page's markups. Owned by the viewer control, which relays the
// redline layer's mouse to it and draws what it answers; no widget is involved.
class MarkupToolState {
public:
    MarkupToolState();
    ~MarkupToolState();

    int32_t tool() const { return m_tool; }
    void setTool(int32_t tool) { m_tool = tool; }
    bool needToSave() const { return m_needToSave; }
    void setNeedToSave(bool on) { m_needToSave = on; }
    // The press point of a drag and the pointer's last point (the zoom window's band).
    int32_t anchorX() const { return m_anchorX; }
    int32_t anchorY() const { return m_anchorY; }
    void setAnchor(int32_t x, int32_t y) { m_anchorX = x, m_anchorY = y; }
    int32_t cornerX() const { return m_cornerX; }
    int32_t cornerY() const { return m_cornerY; }
    void setCorner(int32_t x, int32_t y) { m_cornerX = x, m_cornerY = y; }
    // The stroke of the pen or cloud tool (null before the first press of one).
    const std::shared_ptr<cls_Points>& points() const { return m_points; }
    // Counts the moves of freehand and cloud strokes; wraps at a multiple of 10.
    int32_t moveCount() const { return m_moveCount; }
    void setMoveCount(int32_t count) { m_moveCount = count; }
    // The double click: the release that follows ends it.
    void doubleClicked() { m_releaseEndsDoubleClick = true; }

    // The left button of tools 11 to 19. Shift is the
    // modifier mask, X and Y the pointer in page pixels.
    ToolAnswer press(MarkupPage& page, int16_t Shift, float X, float Y);
    ToolAnswer move(MarkupPage& page, const LayerDrag& drag, float X, float Y);
    ToolAnswer release(MarkupPage& page, const LayerDrag& drag);
    // The pointer without a button in the select tool: over a handle of a selected markup it
    // becomes the move tool.
    ToolAnswer hover(MarkupPage& page, float X, float Y);
    // The end of the text tool's release: the text the window asked for at the drag's press.
    struct Text {
        QString text, fontName;
        int32_t fontSize = 0, rotation = 0;
        bool bold = false, italics = false, underline = false;
    };
    void addText(MarkupPage& page, const LayerDrag& drag, const Text& text);

private:
    void capture(ToolAnswer& a, float X, float Y);
    void selectByClick(ToolAnswer& a, MarkupPage& page, int16_t Shift, float X, float Y);
    void selectByBand(ToolAnswer& a, MarkupPage& page, const LayerDrag& drag);
    void moveSelection(ToolAnswer& a, MarkupPage& page, float X, float Y);
    void makeMarkup(MarkupPage& page, const LayerDrag& drag);
    void makeStroke(MarkupPage& page);
    std::shared_ptr<cls_MarkUp> newMarkup(const MarkupPage& page, int32_t type) const;
    void finish(const MarkupPage& page, cls_MarkUp& m) const;

    int32_t m_tool = ToolState::None;
    bool m_needToSave = false;
    int32_t m_anchorX = 0, m_anchorY = 0;
    int32_t m_cornerX = 0, m_cornerY = 0;
    std::shared_ptr<cls_Points> m_points;
    int32_t m_moveCount = 0;
    bool m_releaseEndsDoubleClick = false;
    // The move in progress: where it started and the file offset applied so far.
    int32_t m_moveStartX = 0, m_moveStartY = 0;
    int32_t m_movedU = 0, m_movedV = 0;
};
