#pragma once

#include "viewer/control/viewerwidgets.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

class ErrorOwner;
class MenuSet;
struct ViewerViews;

// The pen of new markups: its colour (txtColour's BackColor, a COLORREF) and its width (the
// sample line's BorderWidth), the width list under the width box with the menu's thickness
// items, the colour dialog, and the copies of both on the redline layer.
//
// Owns the sample line and the list's seven lines; watches the mouse over the pen's widgets.
// Made by ViewerCtrl once its child widgets exist, with them, its menus and its trap;
// called by the control (the width list built as the window is laid out, the pen's commands,
// the colour dialog) and read by the markup tools and the control's tests.
class PenChoice : public QObject {
    Q_OBJECT
public:
    PenChoice(ErrorOwner& errors, ViewerViews& views, MenuSet& menus);
    ~PenChoice() override;

    uint32_t redlineColour() const;
    int16_t redlineWidth() const;
    // The sample line of the current width, and the rows' lines 1 to 7.
    const LineElement& SelLineWidth() const { return *m_SelLineWidth; }
    const LineElement& LineWidthRow(int index) const { return *m_LineWidth.at(index - 1); }

    // The list's rows and lines, placed under the width box (as the window is laid out).
    void buildLineWidthList();
    // The mouse over the pen's widgets watched for the handlers below (the colour key's click
    // is the control's command).
    void connectWidgets();

    void cmdLineWidth_Click();
    void cmdLineWidth_MouseMove();
    void lblLineWidth_Click(int16_t Index);
    void lblLineWidth_MouseMove(int16_t Index);
    void txtColour_MouseMove();
    // The width of the list's row or the menu's item Index; errors go to the caller's trap.
    void setLineWidthChoice(int16_t Index);
    // The colour dialog; cancelling it changes nothing and is no error.
    void chooseColour();
    // txtColour's BackColor.
    void setRedlineColour(uint32_t bgr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ErrorOwner& m_errors;
    ViewerViews& m_views;
    MenuSet& m_menus;
    std::unique_ptr<LineElement> m_SelLineWidth;
    std::array<std::unique_ptr<LineElement>, 7> m_LineWidth;
};
