#pragma once

#include "platform/gdi/picturebox.h"

#include <QWidget>

// The page picture `Viewer`: a widget over a PictureBox that measures in pixels. Code draws into
// the picture box at any time; Refresh clears it to BackColor, raises Paint (whose handlers draw
// the page and the markups) and shows the result. The box always has the widget's size.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent = nullptr);

    // The picture box, at the widget's size (also while the widget is hidden).
    PictureBox& box();
    int32_t ScaleWidth() const { return width(); }
    int32_t ScaleHeight() const { return height(); }
    uint32_t BackColor() const { return m_box.BackColor(); }
    void setBackColor(uint32_t bgr);
    // Clears, raises Paint synchronously, then shows the picture.
    void Refresh();

signals:
    void Paint();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PictureBox m_box;
};
