#pragma once

#include "viewer/model/markuptoolstate.h"

#include <memory>

class IRedlineLayer;
class PagePicture;
class PenChoice;
class QWidget;
class cls_Language;
class frmRedlineText;

// The window's side of the markup tools (tool modes 11 to 19): the left button's steps handed to
// the tools' state with the page they work on, and what it answers drawn: the rubber band on
// the redline layer, the stroke on the page picture, the repaints and pointers, and the text
// dialog of the text tool.
//
// Owns the text dialog of the last text markup. Made by ViewerCtrl, which hands it the tools'
// state, the page picture, the layer, the pen, the dialog's owner and the language; called by
// the control's mouse handlers with the page (MarkupPage) of the moment.
class MarkupTools {
public:
    MarkupTools(MarkupToolState& tools, PagePicture& picture, IRedlineLayer& layer,
                const PenChoice& pen, QWidget& dialogOwner,
                const std::shared_ptr<cls_Language>& language);
    ~MarkupTools();

    void press(MarkupPage& page, int16_t Shift, float X, float Y);
    void move(MarkupPage& page, float X, float Y);
    void release(MarkupPage& page);
    void hover(MarkupPage& page, float X, float Y);
    // The text dialog of the last text markup (null before the first).
    frmRedlineText* redlineTextForm() const { return mRedlineTextForm.get(); }

private:
    LayerDrag layerDrag() const;
    void askMarkupText(MarkupPage& page, const LayerDrag& drag);
    void showToolAnswer(const ToolAnswer& answer);

    MarkupToolState& m_tools;
    PagePicture& m_picture;
    IRedlineLayer& m_layer;
    const PenChoice& m_pen;
    QWidget& m_dialogOwner;
    const std::shared_ptr<cls_Language>& m_language;
    std::shared_ptr<frmRedlineText> mRedlineTextForm;
};
