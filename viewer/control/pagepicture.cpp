/*
 * Keeps an off-screen PictureBox the size of the widget: box() resizes it on demand, Refresh
 * redraws it through Paint, and paintEvent copies its image onto the widget.
 */
#include "viewer/control/pagepicture.h"

#include <QPainter>

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Viewer"));
    // The copied image covers every pixel, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_box, &PictureBox::Paint, this, &PagePicture::Paint);
}

void PagePicture::setBackColor(uint32_t bgr) {
    m_box.setBackColor(bgr);
}

PictureBox& PagePicture::box() {
    // A new, cleared picture whenever the widget's size changed; the owner repaints it.
    if (m_box.ScaleWidth() != width() || m_box.ScaleHeight() != height())
        m_box.resize(width(), height());
    return m_box;
}

void PagePicture::Refresh() {
    box().Refresh();
    update();
}

void PagePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, box().image());
}
