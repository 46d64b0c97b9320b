#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class ErrorOwner;
class MarkupToolState;
class QScrollBar;
class cls_Language;
class cls_Viewer;
class col_Markups;
struct ViewerViews;

// View navigation: the scroll bars (placed after each change of the view, panning the page when
// the user moves them), the pages (next, previous, the page-number box and its total), and the
// page's background. The focus on a scroll bar puts the tools into scrolling mode; the tool it
// left is kept for the mouse (prevToolState).
//
// Owns the bars' last values, whether the proportional bars were placed, and the tool before
// the scrolling. Made by ViewerCtrl, which hands it its child widgets, the holder of the
// document's engine wrapper (replaced by each load), the tools' state, the markups, the language
// and its trap; it watches the bars' focus and the page box's keys itself. Called by the
// control's navigation commands (toolbar keys, pop-up menu items), its load and its mouse tools.
class ViewerNavigation : public QObject {
    Q_OBJECT
public:
    ViewerNavigation(ErrorOwner& errors, const ViewerViews& views,
                     const std::unique_ptr<cls_Viewer>& viewer, MarkupToolState& tools,
                     col_Markups& markups, const std::shared_ptr<cls_Language>& language);

    void UpdateScrollBars();
    void ToggleBackground();
    void GoToNextPage();
    void GoToPreviousPage();
    // A key typed into the page-number box (its character code: 13 Enter, 9 Tab).
    void txtCurPage_KeyPress(int16_t KeyAscii);
    void HScroll_Change();
    void VScroll_Change();
    void HScroll_GotFocus();
    void VScroll_GotFocus();
    // "of N" (with a "+" while the count is provisional), and the page box's length for it; the
    // page box and the total as wide as their digits need (never narrower than designed), the
    // toolbar's page button and what stands right of the toolbar moved along.
    QString pageTotalText();
    void fitPageBox();
    int32_t prevToolState() const { return m_PrevToolState; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollChange(QScrollBar* bar, bool horizontal);
    void ScrollGotFocus(QScrollBar* bar, bool horizontal);
    void placeBar(QScrollBar* bar, int32_t zoomed, int32_t shown, int32_t centre);
    void proportionalBar(QScrollBar* bar, int32_t zoomed, int32_t shown, bool horizontal);
    void sizePageBoxes();

    ErrorOwner& m_errors;
    const ViewerViews& m_views;
    const std::unique_ptr<cls_Viewer>& m_viewer;
    MarkupToolState& m_tools;
    col_Markups& m_markups;
    const std::shared_ptr<cls_Language>& m_language;
    int32_t m_PrevToolState = 0;
    int32_t m_LastHScrollValue = 0, m_LastVScrollValue = 0;
    bool m_ScrollBarsPlaced = false;
    // Twips the page boxes have grown beyond their design, and the toolbar with them.
    int m_pageBoxGrowth = 0;
};
