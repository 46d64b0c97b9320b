#include "viewer/control/viewerwidgets.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/mouse.h"

#include <QMouseEvent>
#include <QPainter>

LinePicture::LinePicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void LinePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const LineElement* line : m_lines) {
        if (!line->Visible)
            continue;
        QPen pen(palette().color(QPalette::WindowText), line->BorderWidth);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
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
