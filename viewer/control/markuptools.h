#pragma once

#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"

#include <cstdint>
#include <memory>

// The markup tools of tool modes 11 to 19 as the mouse handlers reach them: the press, the move
// and the release with the left button, and the pointer's hover without a button. The tools see
// the control's fields directly: they are the markup half of its mouse handlers and run inside
// their traps.
class ViewerMarkupTools final {
public:
    explicit ViewerMarkupTools(ViewerCtrl& c) : c(c) {}

    void press(int16_t Button, int16_t Shift, float X, float Y);
    void move(int16_t Button, int16_t Shift, float X, float Y);
    void release(int16_t Button, int16_t Shift, float X, float Y);
    void hover(float X, float Y);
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
