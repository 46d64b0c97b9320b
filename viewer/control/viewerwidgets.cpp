/*
 * Paints the line-width picture boxes, passes mouse moves over the corner grip on as a signal, and
 * releases the main toolbar's tool keys. LinePicture paints in two passes: label rows that carry a
 * palette of their own are filled first, then each visible line is drawn over them. CornerGrip
 * turns each Qt mouse move into MouseMove through mouseArgs.
 */
#include "viewer/control/viewerwidgets.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/mouse.h"
#include "platform/forms/toolbar.h"
#include "platform/gdi/colors.h"
#include "viewer/control/viewerviews.h"

#include <QMouseEvent>
#include <QPainter>

LinePicture::LinePicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void LinePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Rows (labels) given a colour of their own are filled here, under the lines.
    for (const QLabel* row : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (row->isVisible() && row->testAttribute(Qt::WA_SetPalette))
            p.fillRect(row->geometry(), row->palette().color(QPalette::Window));
    // Lines are drawn in the order they were added, so a later line covers an earlier one where
    // they cross.
    for (const LineElement* line : m_lines) {
        if (!line->Visible)
            continue;
        QPen pen(colorFromBgr(line->BorderColor), line->BorderWidth);
        // Flat caps end a wide line exactly at its end points instead of running past them.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // End points are held in twips; dividing by kTwipsPerPixel gives the painter's pixels.
        p.drawLine(QPointF(line->X1, line->Y1) / kTwipsPerPixel,
                   QPointF(line->X2, line->Y2) / kTwipsPerPixel);
    }
}

CornerGrip::CornerGrip(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("CornerImage"));
    setMouseTracking(true);
}

void CornerGrip::mouseMoveEvent(QMouseEvent* e) {
    const MouseArgs a = mouseArgs(e);
    emit MouseMove(a.button, a.shift, a.x, a.y);
}

void releaseToolButtons(const ViewerViews& views) {
    // Both toolbars must already exist; neither pointer is checked.
    Toolbar& main = *views.MainToolbar;
    for (const char* key : {"Hand", "Zoom", "Red"})
        main.button(QString::fromLatin1(key)).setValue(false);
    views.SubToolbar->setVisible(false);
}
