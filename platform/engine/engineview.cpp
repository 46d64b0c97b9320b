/*
 * Keeps one view's drawing state: the canvas and back colour set by name, an output rectangle, and
 * a transform built up step by step. Begin and Reset return the transform to identity. Each later
 * Rotate, Scale, Translate or ApplyMatrix is applied after the steps before it. TransformBox then
 * maps bounds through the transform built so far.
 */
#include "platform/engine/engine.h"

#include <QLineF>
#include <QPointF>
#include <algorithm>

void EngineView::Set(const QString& name, const QVariant& value, int32_t) {
    // Names match case-insensitively; any other name is ignored.
    if (name.compare(QLatin1String("HDC"), Qt::CaseInsensitive) == 0)
        m_canvas = value.value<Canvas*>();
    else if (name.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0)
        m_backColor = value.toUInt();
}

void EngineView::Begin(int32_t) {
    m_transform.reset();
}

void EngineView::Reset() {
    m_transform.reset();
}

QTransform EngineView::GetMatrix(int32_t) {
    return m_transform;
}

void EngineView::ApplyMatrix(int32_t, const QTransform& matrix) {
    // Qt maps a point as p * M, so the old transform acts first and the new matrix after it.
    m_transform = m_transform * matrix;
}

void EngineView::Rotate(int32_t, double degrees, double, double, double) {
    // Counter-clockwise on a y-down device is QTransform's negative angle.
    QTransform r;
    r.rotate(-degrees);
    m_transform = m_transform * r;
}

void EngineView::Scale(int32_t, double x, double y, double) {
    m_transform = m_transform * QTransform::fromScale(x, y);
}

void EngineView::Translate(int32_t, double x, double y, double) {
    m_transform = m_transform * QTransform::fromTranslate(x, y);
}

void EngineView::TransformBox(int32_t, std::array<double, 6>& box) {
    const QPointF corners[] = {
        m_transform.map(QPointF(box[0], box[2])), m_transform.map(QPointF(box[1], box[2])),
        m_transform.map(QPointF(box[0], box[3])), m_transform.map(QPointF(box[1], box[3]))};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& c : corners) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    }
    box[0] = minX;
    box[1] = maxX;
    box[2] = minY;
    box[3] = maxY;
}

void EngineView::OutputRectangle(int32_t, int32_t left, int32_t top, int32_t width,
                                 int32_t height) {
    m_output = QRect(left, top, width, height);
}
