#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>
#include <cstdint>

// A line element of a picture box: its end points in the box's twips, its border width in
// pixels, its colour (COLORREF, black unless set) and a visible flag.
struct LineElement {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int16_t BorderWidth = 1;
    uint32_t BorderColor = 0;
    bool Visible = true;
};

// A picture box that holds line elements (the line-width sample and its drop-down rows).
class LinePicture : public QWidget {
    Q_OBJECT
public:
    explicit LinePicture(QWidget* parent = nullptr);
    void addLine(const LineElement* line) { m_lines << line; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<const LineElement*> m_lines;
};

// The corner grip: an image that reports every mouse move over it with the button mask and the
// position inside it in twips.
class CornerGrip : public QLabel {
    Q_OBJECT
public:
    explicit CornerGrip(QWidget* parent = nullptr);

signals:
    void MouseMove(int button, int shift, float x, float y);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
};
