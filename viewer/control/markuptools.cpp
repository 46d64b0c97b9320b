// The markup tools of tool modes 11 to 19: the rubber band of a drag, the new markup of each
// drawing tool at the release, the text dialog, the capture of freehand and cloud strokes, the
// selection by click and by band, the hover over handles and the moving of the selection.
#include "layer/iredlinelayer.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "viewer/control/frmredlinetext.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>

namespace {
// A stroke keeps at most this many points; a point is taken at every tenth move.
constexpr int16_t kMaxStrokePoints = 100;
constexpr int32_t kMoveCountWrap = 1000000000; // a multiple of 10
} // namespace

// The tools see the control's fields directly: they are the markup half of its mouse handlers
// and run inside their traps.
class ViewerMarkupTools final : public MarkupTools {
public:
    explicit ViewerMarkupTools(ViewerCtrl& c) : c(c) {}

    void press(int16_t Button, int16_t Shift, float X, float Y) override;
    void move(int16_t Button, int16_t Shift, float X, float Y) override;
    void release(int16_t Button, int16_t Shift, float X, float Y) override;
    void hover(float X, float Y) override;
    // The layer's DblClick: the release that follows ends the double click.
    void doubleClicked() { m_releaseEndsDoubleClick = true; }

private:
    struct View {
        int32_t L, T;
        double Z;
    };
    bool visibleOnPage(const cls_MarkUp& m) {
        return !m.Hidden() && m.Page() == c.m_clsViewer->CurrentPage();
    }
    bool selectable(const cls_MarkUp& m) {
        return m.ContactID() == c.m_CurrentContactID && visibleOnPage(m);
    }
    void rubberBand();
    void capture(float X, float Y);
    void selectByClick(int16_t Shift, float X, float Y);
    void selectByBand();
    void moveSelection(float X, float Y);
    void makeMarkup(const View& v);
    void makeText(const View& v);
    void makeStroke(const View& v);
    std::shared_ptr<cls_MarkUp> newMarkup(int32_t type, const View& v);
    void finish(cls_MarkUp& m, const View& v);

    ViewerCtrl& c;
    bool m_releaseEndsDoubleClick = false;
    // The move in progress: where it started and the file offset applied so far.
    int32_t m_moveStartX = 0, m_moveStartY = 0;
    int32_t m_movedU = 0, m_movedV = 0;
};

void ViewerMarkupTools::press(int16_t, int16_t Shift, float X, float Y) {
    m_releaseEndsDoubleClick = false;
    if (!c.redliningOn())
        return;
    switch (c.m_ToolState) {
    case ToolState::Cloud:
    case ToolState::Pen:
        c.m_clsPoints = std::make_shared<cls_Points>();
        break;
    case ToolState::SelectRedlines:
        selectByClick(Shift, X, Y);
        break;
    case ToolState::MoveRedlines:
        c.m_CornerX = m_moveStartX = CLng(double(X));
        c.m_CornerY = m_moveStartY = CLng(double(Y));
        m_movedU = m_movedV = 0;
        break;
    default: // 11 to 15 take the press point from the layer at the release
        break;
    }
}

void ViewerMarkupTools::move(int16_t, int16_t, float X, float Y) {
    if (!c.redliningOn())
        return;
    switch (c.m_ToolState) {
    case ToolState::Line:
    case ToolState::Arrow:
    case ToolState::Rect:
    case ToolState::Oval:
        rubberBand();
        break;
    case ToolState::Cloud:
    case ToolState::Pen:
        capture(X, Y);
        break;
    case ToolState::SelectRedlines:
        selectByBand();
        break;
    case ToolState::MoveRedlines:
        moveSelection(X, Y);
        break;
    default:
        break;
    }
}

void ViewerMarkupTools::release(int16_t, int16_t, float, float) {
    const bool endsDoubleClick = m_releaseEndsDoubleClick;
    m_releaseEndsDoubleClick = false;
    if (!c.redliningOn())
        return;
    cls_Viewer& viewer = *c.m_clsViewer;
    const View v{viewer.CurrentLeft(), viewer.CurrentTop(), viewer.CurrentZoomLevel()};
    IRedlineLayer& layer = *c.m_views.RedLine;
    switch (c.m_ToolState) {
    case ToolState::Line:
    case ToolState::Arrow:
    case ToolState::Rect:
        // The second release of a double click has no press of its own.
        if (endsDoubleClick)
            return;
        makeMarkup(v);
        c.m_NeedToSave = true;
        break;
    case ToolState::Oval:
        if (!endsDoubleClick && std::abs(layer.Y() - layer.YDown()) > 0 &&
            std::abs(layer.X() - layer.XDown()) > 0)
            makeMarkup(v);
        c.m_NeedToSave = true;
        break;
    case ToolState::Text:
        if (endsDoubleClick)
            return;
        makeText(v);
        break;
    case ToolState::Cloud:
    case ToolState::Pen:
        makeStroke(v);
        break;
    case ToolState::MoveRedlines:
        for (const std::shared_ptr<cls_MarkUp>& m : *c.m_colMarkUps)
            m->setSelected(false);
        c.m_ToolState = ToolState::SelectRedlines;
        c.m_NeedToSave = true;
        break;
    default:
        break;
    }
}

// The pointer over the page without a button in the select tool: the size-all pointer and the
// move tool over a handle of a selected markup, the arrow over another handle, else the cross.
// Only markups the user sees count.
void ViewerMarkupTools::hover(float X, float Y) {
    if (!c.redliningOn())
        return;
    for (const std::shared_ptr<cls_MarkUp>& m : *c.m_colMarkUps) {
        if (!visibleOnPage(*m))
            continue;
        if (m->IsPointInBox(X, Y)) {
            if (m->Selected()) {
                setMousePointer(c.m_views.Viewer, MousePointer::SizeAll);
                c.m_ToolState = ToolState::MoveRedlines;
            } else {
                setMousePointer(c.m_views.Viewer, MousePointer::Arrow);
            }
            return;
        }
        setMousePointer(c.m_views.Viewer, MousePointer::Cross);
    }
}

void ViewerMarkupTools::rubberBand() {
    IRedlineLayer& layer = *c.m_views.RedLine;
    layer.setLineColour(c.redlineColour());
    layer.setLineStyle(1);
    layer.setLineWidth(c.redlineWidth());
    const int16_t y1 = layer.YDown(), x1 = layer.XDown(), y2 = layer.Y(), x2 = layer.X();
    switch (c.m_ToolState) {
    case ToolState::Line:
        layer.SetTraceLine(y1, x1, y2, x2);
        break;
    case ToolState::Arrow:
        layer.SetTraceArrow(y1, x1, y2, x2);
        break;
    case ToolState::Rect:
        layer.SetTraceRect(y1, x1, y2, x2);
        break;
    default:
        layer.SetTraceOval(y1, x1, y2, x2);
        break;
    }
}

// Every tenth move adds the pointer to the stroke, and the stroke so far is drawn straight onto
// the page (no repaint: the next one replaces it with the page and the markups).
void ViewerMarkupTools::capture(float X, float Y) {
    c.m_MoveCount = c.m_MoveCount + 1 >= kMoveCountWrap ? 0 : c.m_MoveCount + 1;
    if (c.m_MoveCount % 10 != 0 || !c.m_clsPoints)
        return;
    cls_Points& points = *c.m_clsPoints;
    if (points.NumPts() >= kMaxStrokePoints)
        return;
    points.AddPt(double(X), double(Y));
    PictureBox& box = c.m_views.Viewer->box();
    if (c.m_ToolState == ToolState::Cloud)
        points.ConnectWithCurves(box, c.redlineColour(), c.redlineWidth(), 1, 0, 0, 0);
    else
        points.ConnectWithLines(box, c.redlineColour(), c.redlineWidth(), 1, 0, 0, 0);
    c.m_views.Viewer->update();
}

// A plain click leaves selected exactly the user's visible markups with a handle under the
// pointer; with a modifier the others keep their state.
void ViewerMarkupTools::selectByClick(int16_t Shift, float X, float Y) {
    // Only the selected markups show their handles: a markup that loses its selection is
    // drawn again without them.
    bool deselected = false;
    for (const std::shared_ptr<cls_MarkUp>& m : *c.m_colMarkUps) {
        if (m->ContactID() != c.m_CurrentContactID)
            continue;
        if (Shift == 0) {
            deselected = deselected || m->Selected();
            m->setSelected(false);
        }
        if (selectable(*m) && m->IsPointInBox(X, Y)) {
            m->setSelected(true);
            c.m_views.Viewer->Refresh();
            deselected = false;
        }
    }
    if (deselected)
        c.m_views.Viewer->Refresh();
}

void ViewerMarkupTools::selectByBand() {
    IRedlineLayer& layer = *c.m_views.RedLine;
    layer.setLineStyle(3);
    layer.setLineColour(c.m_views.Viewer->BackColor() == 0 ? 0xFFFFFF : 0);
    layer.setLineWidth(1);
    int16_t yDown = layer.YDown(), xDown = layer.XDown(), y = layer.Y(), x = layer.X();
    layer.SetTraceRect(yDown, xDown, y, x);
    const int16_t top = c.MinOf(yDown, y).value<int16_t>();
    const int16_t left = c.MinOf(xDown, x).value<int16_t>();
    const int16_t bottom = c.MaxOf(yDown, y).value<int16_t>();
    const int16_t right = c.MaxOf(xDown, x).value<int16_t>();
    const int16_t page = c.m_clsViewer->CurrentPage();
    for (const std::shared_ptr<cls_MarkUp>& m : *c.m_colMarkUps)
        m->setSelected(selectable(*m) && m->IsMarkupInRect(top, left, bottom, right, page));
    // The picture drawn again: the handles of the selected markups only.
    c.m_views.Viewer->Refresh();
}

// The selection follows the pointer: the file offset since the press, turned with the page,
// of which the whole part not yet applied is added now (so no fraction is lost at any zoom).
void ViewerMarkupTools::moveSelection(float X, float Y) {
    const double Z = c.m_clsViewer->CurrentZoomLevel();
    const int16_t R = c.m_clsViewer->CurrentRotation();
    const double dx = (double(X) - m_moveStartX) / Z, dy = (double(Y) - m_moveStartY) / Z;
    double u = 0, v = 0;
    switch (R) {
    case 0:
        u = dx, v = dy;
        break;
    case 90:
        u = -dy, v = dx;
        break;
    case 180:
        u = -dx, v = -dy;
        break;
    case 270:
        u = dy, v = -dx;
        break;
    default:
        return;
    }
    const int32_t targetU = CLng(u), targetV = CLng(v);
    const int32_t du = targetU - m_movedU, dv = targetV - m_movedV;
    for (const std::shared_ptr<cls_MarkUp>& m : *c.m_colMarkUps) {
        if (!m->Selected() || !visibleOnPage(*m))
            continue;
        const int32_t type = m->MarkUpType();
        if (type == MarkUpTypes::FreeHand || type == MarkUpTypes::RevisionCloud) {
            if (const std::shared_ptr<cls_Points> points = m->Points()) {
                points->AddToXCoords(du);
                points->AddToYCoords(dv);
            }
        } else {
            m->setX1(CLng(double(m->x1()) + du));
            m->setY1(CLng(double(m->y1()) + dv));
            m->setX2(CLng(double(m->x2()) + du));
            m->setY2(CLng(double(m->y2()) + dv));
        }
    }
    m_movedU = targetU;
    m_movedV = targetV;
    c.m_CornerX = CLng(double(X));
    c.m_CornerY = CLng(double(Y));
    c.m_views.Viewer->Refresh();
}

std::shared_ptr<cls_MarkUp> ViewerMarkupTools::newMarkup(int32_t type, const View& v) {
    auto m = std::make_shared<cls_MarkUp>();
    m->setMarkUpType(type);
    m->setFileLeft(v.L);
    m->setFileTop(v.T);
    return m;
}

// The owner, the view and the page, then the markup joins the collection.
void ViewerMarkupTools::finish(cls_MarkUp& m, const View& v) {
    m.setUserName(c.m_CurrentUserName);
    m.setContactID(c.m_CurrentContactID);
    m.setZoomLevel(v.Z);
    m.setDrawnAtZoomLevel(v.Z);
    m.setPage(c.m_clsViewer->CurrentPage());
}

// A line, arrow, rectangle or oval from the layer's press and release points, in the pen the
// user chose (not the layer's, which a selection band may have left in its own pen).
void ViewerMarkupTools::makeMarkup(const View& v) {
    static const QHash<int32_t, int32_t> types = {{ToolState::Line, MarkUpTypes::Line},
                                                  {ToolState::Arrow, MarkUpTypes::Arrow},
                                                  {ToolState::Rect, MarkUpTypes::Rectangle},
                                                  {ToolState::Oval, MarkUpTypes::Oval}};
    IRedlineLayer& layer = *c.m_views.RedLine;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(types.value(c.m_ToolState), v);
    m->setX1(CLng((layer.XDown() - double(v.L)) / v.Z));
    m->setY1(CLng((layer.YDown() - double(v.T)) / v.Z));
    m->setX2(CLng((layer.X() - double(v.L)) / v.Z));
    m->setY2(CLng((layer.Y() - double(v.T)) / v.Z));
    m->setLineColour(c.redlineColour());
    m->setLineWidth(std::max<int16_t>(c.redlineWidth(), 1));
    finish(*m, v);
    c.m_colMarkUps->Add(m);
}

// A text at the press point, from the text dialog; a dialog closed without OK adds nothing.
void ViewerMarkupTools::makeText(const View& v) {
    IRedlineLayer& layer = *c.m_views.RedLine;
    const int16_t xDown = layer.XDown(), yDown = layer.YDown();
    c.mRedlineTextForm = std::make_shared<frmRedlineText>();
    frmRedlineText& form = *c.mRedlineTextForm;
    form.setLanguageObject(c.m_LanguageObject);
    form.Show(&c);
    if (!form.Accepted())
        return;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(MarkUpTypes::Text, v);
    m->setX1(CLng((xDown - double(v.L)) / v.Z));
    m->setY1(CLng((yDown - double(v.T)) / v.Z));
    m->setX2(m->x1());
    m->setY2(m->y1());
    m->setRedlineFontName(form.RedlineFontName());
    m->setRedlineFontSize(form.RedlineFontSize());
    m->setRedlineBoldText(form.Bold());
    m->setRedlineItalicsText(form.Italics());
    m->setRedlineUnderlineText(form.Underline());
    m->setLineColour(c.redlineColour());
    m->setRotation(form.Rotation());
    m->setText(QString(form.RedlineText()).replace(vbCrLf, QStringLiteral("$$")));
    m->setLineWidth(std::max<int16_t>(c.redlineWidth(), 1));
    finish(*m, v);
    c.m_colMarkUps->Add(m);
    c.m_NeedToSave = true;
}

// A freehand line (the pen) or a revision cloud from the captured stroke of 2 points or more.
void ViewerMarkupTools::makeStroke(const View& v) {
    if (!c.m_clsPoints || c.m_clsPoints->NumPts() < 2)
        return;
    const int32_t type =
        c.m_ToolState == ToolState::Cloud ? MarkUpTypes::RevisionCloud : MarkUpTypes::FreeHand;
    const std::shared_ptr<cls_MarkUp> m = newMarkup(type, v);
    m->setLineColour(c.redlineColour());
    m->setLineWidth(c.redlineWidth());
    finish(*m, v);
    // The points last: they are converted with the view just set.
    m->setPoints(*c.m_clsPoints);
    c.m_colMarkUps->Add(m);
}

void ViewerCtrl::installMarkupFeatures() {
    auto tools = std::make_shared<ViewerMarkupTools>(*this);
    connect(m_views.RedLine, &IRedlineLayer::DblClick, this,
            [tools = std::weak_ptr<ViewerMarkupTools>(tools)] {
                if (const auto t = tools.lock())
                    t->doubleClicked();
            });
    m_markupTools = tools;
    connect(m_views.RedLine, &IRedlineLayer::KeyDown, this, &ViewerCtrl::RedLine_KeyDown);

    connectPenChoice();
}
