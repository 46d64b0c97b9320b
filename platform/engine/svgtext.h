// The SVG reader's rewriting of a drawing's text before QtSvg reads it (see svgreader.cpp): the
// text QtSvg is given and the page size the root asks for.
#pragma once

#include <QByteArray>
#include <QSizeF>

namespace engine {

struct SvgText {
    QByteArray text;
    QSizeF size; // invalid without usable width and height
};

SvgText prepareSvgText(const QByteArray& bytes);

} // namespace engine
