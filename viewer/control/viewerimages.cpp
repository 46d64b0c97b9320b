/*
 * Defines, in one ordered table, every tool key with its theme icon names and a fallback painter.
 * fillToolImages fills an image list from that table, and toolImageKeys reports the same keys in
 * the same order. Pictures are cached for the life of the process by key and size, so later
 * windows reuse them. toolCursor resolves a key in three steps: a drawn 32-pixel pointer with a
 * white halo and its own hot spot, then the system size-all cursor for the remaining Hand…Cursor
 * keys, then the list's picture with a centred hot spot.
 */
#include "viewer/control/viewerimages.h"

#include "platform/forms/imagelist.h"
#include "platform/forms/themeicons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

const QColor kInk(0x2e, 0x34, 0x36);
const QColor kRed(0xcc, 0x00, 0x00);

// The lens fills the top-left 62% of the box, and the handle runs from the lens's corner to the
// box's bottom-right. '+' draws both bars, '-' the horizontal bar, 'w' a small square and 'a' a
// dot. Any other sign, such as ' ', leaves the lens plain. Example: a 16×16 box gives a lens about
// 9.9 pixels across.
void drawMagnifier(QPainter& p, const QRect& b, QChar sign) {
    p.setPen(QPen(kInk, 1.5));
    const QRectF lens(b.left(), b.top(), b.width() * 0.62, b.height() * 0.62);
    p.drawEllipse(lens);
    p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens.bottomRight() - QPointF(1, 1), QPointF(b.right(), b.bottom()));
    const QPointF c = lens.center();
    p.setPen(QPen(kInk, 1.5));
    if (sign == '+' || sign == '-')
        p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
    if (sign == '+')
        p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
    if (sign == 'w')
        p.drawRect(QRectF(c - QPointF(2, 2), QSizeF(4, 4)));
    if (sign == 'a')
        p.drawEllipse(c, 1.2, 1.2);
}

// The palm fills the lower half. An open hand adds four overlapping finger rectangles, and
// simplified() merges them into a single outline so their inner edges are not stroked.
void drawHand(QPainter& p, const QRect& b, bool closed) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xf5, 0xde, 0xb3));
    QPainterPath path;
    const qreal w = b.width(), h = b.height(), x = b.left(), y = b.top();
    path.addRoundedRect(QRectF(x + w * 0.2, y + h * 0.45, w * 0.6, h * 0.5), 3, 3);
    if (!closed)
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(x + w * (0.2 + 0.15 * i), y + h * 0.1, w * 0.13, h * 0.45),
                                2, 2);
    p.drawPath(path.simplified());
}

void drawArrowShape(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // d is the unit direction of the shaft and n its perpendicular. Each barb ends 4 back along d
    // and 3 to one side. Example: from (0,8) to (16,8) gives d=(1,0) and barbs ending at (12,11)
    // and (12,5). The two ends must differ, or the length is zero.
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 4 + n * 3);
    p.drawLine(to, to - d * 4 - n * 3);
}

// The paper covers the top 45% and the body starts at 40%, so the body overlaps the paper's lower
// edge. With redlines, a red stroke is drawn on the paper.
void drawPrinter(QPainter& p, const QRect& b, bool redlines) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(b.left() + 3, b.top(), b.width() - 6, b.height() * 0.45));
    p.setBrush(QColor(0xba, 0xbd, 0xb6));
    p.drawRoundedRect(QRectF(b.left(), b.top() + b.height() * 0.4, b.width(), b.height() * 0.45), 2,
                      2);
    if (redlines) {
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(b.left() + 4, b.top() + 4), QPointF(b.right() - 4, b.top() + 2));
    }
}

// What each key shows: freedesktop names tried in order, and the drawing used without them. The
// markup, pan, zoom and selection tools name none: they show their drawings, alike on every
// desktop; the commands take the toolbars' colour theme, as the control's do.
struct ImageSpec {
    const char* key;
    QStringList names;
    // Called with the box the picture must fit. Several keys share one painter, so for example
    // RedPen and Pencil look the same.
    IconPainter draw;
};

// Builds a fresh list on each call. Both fillToolImages and toolImageKeys read it, so its order is
// the order of keys in the list.
QList<ImageSpec> imageSpecs() {
    const auto line = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(b.bottomLeft(), b.topRight());
    };
    const auto cloud = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kRed, 1.5));
        // r is a fifth of the width. Each of the three scallops is an upper half-circle at one
        // height and a lower half-circle 2r below. Qt measures arc angles in sixteenths of a
        // degree, so 180*16 is half a turn.
        const qreal r = b.width() / 5.0;
        for (int i = 0; i < 3; ++i) {
            p.drawArc(QRectF(b.left() + i * 1.6 * r, b.top() + r, 2 * r, 2 * r), 0, 180 * 16);
            p.drawArc(QRectF(b.left() + i * 1.6 * r, b.top() + 3 * r, 2 * r, 2 * r), 180 * 16,
                      180 * 16);
        }
    };
    const auto pen = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xfc, 0xe9, 0x4f));
        QPolygonF body{QPointF(b.left() + 3, b.bottom() - 6), QPointF(b.right() - 6, b.top()),
                       QPointF(b.right(), b.top() + 6), QPointF(b.left() + 6, b.bottom() - 3)};
        p.drawPolygon(body);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF{QPointF(b.left() + 3, b.bottom() - 6),
                                QPointF(b.left() + 6, b.bottom() - 3), QPointF(b.bottomLeft())});
    };
    const auto text = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(b.left() + 2, b.top() + 2), QPointF(b.right() - 2, b.top() + 2));
        p.drawLine(QPointF(b.center().x(), b.top() + 2), QPointF(b.center().x(), b.bottom()));
    };
    const auto arrow = [](QPainter& p, const QRect& b) {
        drawArrowShape(p, b.bottomLeft(), b.topRight(), kRed);
    };
    const auto rect = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kRed, 1.5));
        p.drawRect(QRectF(b).adjusted(1, 3, -1, -3));
    };
    const auto oval = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kRed, 1.5));
        p.drawEllipse(QRectF(b).adjusted(0, 3, 0, -3));
    };
    const auto layers = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 3; ++i) {
            // The bottom sheet is drawn first and in blue; the two above it are light and overlap
            // it.
            p.setBrush(i == 0 ? QColor(0x72, 0x9f, 0xcf) : QColor(0xee, 0xee, 0xec));
            const qreal y = b.bottom() - 5 - i * 4;
            p.drawPolygon(QPolygonF{QPointF(b.left(), y), QPointF(b.center().x(), y - 3),
                                    QPointF(b.right(), y), QPointF(b.center().x(), y + 3)});
        }
    };
    const auto links = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1.5));
        p.drawRoundedRect(QRectF(b.left(), b.top() + 4, b.width() * 0.6, 6), 3, 3);
        p.drawRoundedRect(QRectF(b.left() + b.width() * 0.4, b.top() + 8, b.width() * 0.6, 6), 3,
                          3);
    };
    const auto next = [](QPainter& p, const QRect& b) {
        drawArrowShape(p, QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()),
                       kInk);
    };
    const auto previous = [](QPainter& p, const QRect& b) {
        drawArrowShape(p, QPointF(b.right(), b.center().y()), QPointF(b.left(), b.center().y()),
                       kInk);
    };
    const auto up = [](QPainter& p, const QRect& b) {
        drawArrowShape(p, QPointF(b.center().x(), b.bottom()), QPointF(b.center().x(), b.top()),
                       kInk);
    };
    const auto down = [](QPainter& p, const QRect& b) {
        drawArrowShape(p, QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()),
                       kInk);
    };
    const auto colour = [](QPainter& p, const QRect& b) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(b.left(), b.top(), b.width() / 2.0, b.height()));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(b.center().x(), b.top(), b.width() / 2.0, b.height()));
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b);
    };
    const auto info = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(QColor(0x34, 0x65, 0xa4), 1.5));
        p.drawEllipse(QRectF(b));
        p.drawLine(QPointF(b.center().x(), b.top() + 6), QPointF(b.center().x(), b.bottom() - 3));
        p.drawPoint(QPointF(b.center().x(), b.top() + 3.5));
    };
    const auto print = [](QPainter& p, const QRect& b) { drawPrinter(p, b, false); };
    const auto printRed = [](QPainter& p, const QRect& b) { drawPrinter(p, b, true); };
    const auto printVisible = [](QPainter& p, const QRect& b) {
        drawPrinter(p, b, false);
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawRect(QRectF(b).adjusted(3, 1, -3, -9));
    };
    const auto handOpen = [](QPainter& p, const QRect& b) { drawHand(p, b, false); };
    const auto handClosed = [](QPainter& p, const QRect& b) { drawHand(p, b, true); };
    const auto zoomWindow = [](QPainter& p, const QRect& b) { drawMagnifier(p, b, 'w'); };
    const auto zoomIn = [](QPainter& p, const QRect& b) { drawMagnifier(p, b, '+'); };
    const auto zoomOut = [](QPainter& p, const QRect& b) { drawMagnifier(p, b, '-'); };
    const auto zoomRealtime = [](QPainter& p, const QRect& b) { drawMagnifier(p, b, ' '); };
    const auto zoomAll = [](QPainter& p, const QRect& b) { drawMagnifier(p, b, 'a'); };
    const auto black = [](QPainter& p, const QRect& b) { p.fillRect(b, Qt::black); };
    const auto save = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0x72, 0x9f, 0xcf));
        p.drawRect(b);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(b.left() + 3, b.top(), b.width() - 6, b.height() * 0.4));
    };
    const auto refresh = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1.5));
        // The arc starts at 30° and sweeps 300°, which leaves a gap at the upper right where the
        // arrow head sits.
        p.drawArc(QRectF(b).adjusted(1, 1, -1, -1), 30 * 16, 300 * 16);
        drawArrowShape(p, QPointF(b.right() - 2, b.top() + 6), QPointF(b.right() - 1, b.top()),
                       kInk);
    };
    const auto users = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xee, 0xee, 0xec));
        for (int i = 0; i < 2; ++i) {
            const qreal x = b.left() + i * b.width() * 0.4;
            p.drawEllipse(QRectF(x + 2, b.top() + 1, 5, 5));
            p.drawRoundedRect(QRectF(x, b.top() + 7, 9, b.height() - 7), 3, 3);
        }
    };
    const auto select = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawRect(QRectF(b).adjusted(0, 0, -3, -3));
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF{QPointF(b.center()), QPointF(b.right(), b.center().y() + 4),
                                QPointF(b.center().x() + 4, b.bottom())});
    };
    const auto rotate = [](QPainter& p, const QRect& b) {
        p.setPen(QPen(kInk, 1.5));
        p.drawArc(QRectF(b).adjusted(2, 2, -2, -2), 90 * 16, 270 * 16);
        drawArrowShape(p, QPointF(b.center().x() + 3, b.top() + 2),
                       QPointF(b.center().x() - 1, b.top() + 2), kInk);
    };
    const auto thickness = [](QPainter& p, const QRect& b) {
        for (int w = 1; w <= 3; ++w) {
            p.setPen(QPen(kInk, w, Qt::SolidLine, Qt::FlatCap));
            // Each line is offset by half its own width so the strokes do not overlap. Width 1
            // sits at top+2.5, width 2 at top+8 and width 3 at top+13.5.
            const qreal y = b.top() + 2 + (w - 1) * 5 + w / 2.0;
            p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
        }
    };

    return {
        {"RedLine", {}, line},
        {"RedCloud", {}, cloud},
        {"RedPen", {}, pen},
        {"RedText", {}, text},
        {"RedArrow", {}, arrow},
        {"RedRect", {}, rect},
        {"RedOval", {}, oval},
        {"Pencil", {}, pen},
        {"Xrefs", {"insert-link", "emblem-symbolic-link"}, links},
        {"Layers", {"layer-visible-on", "view-paged"}, layers},
        {"nextpage", {"go-next"}, next},
        {"previouspage", {"go-previous"}, previous},
        {"BGColour", {"preferences-color", "color-select"}, colour},
        {"Info", {"document-properties"}, info},
        {"Print", {"document-print"}, print},
        {"HandUp", {}, up},
        {"PrintVisible", {"document-print-preview"}, printVisible},
        {"HandDown", {}, down},
        {"HandLeft", {}, previous},
        {"HandOpen", {}, handOpen},
        {"HandRealtime", {}, handOpen},
        {"HandRight", {}, next},
        {"HandClosed", {}, handClosed},
        {"ZoomWindow", {}, zoomWindow},
        {"ZoomIn", {}, zoomIn},
        {"ZoomOut", {}, zoomOut},
        {"ZoomRealtime", {}, zoomRealtime},
        {"ZoomAll", {}, zoomAll},
        {"HandDownCursor", {}, down},
        {"ZoomWindowCursor", {}, zoomWindow},
        {"HandLeftCursor", {}, previous},
        {"HandOpenCursor", {}, handOpen},
        {"HandRightCursor", {}, next},
        {"HandUpCursor", {}, up},
        {"HandClosedCursor", {}, handClosed},
        {"ZoomRealtimeCursor", {}, zoomRealtime},
        {"ZoomAllCursor", {}, zoomAll},
        {"ZoomInCursor", {}, zoomIn},
        {"ZoomOutCursor", {}, zoomOut},
        {"Black", {}, black},
        {"SaveRedlines", {"document-save"}, save},
        {"Refresh", {"view-refresh"}, refresh},
        {"RedlineUsers", {"system-users"}, users},
        {"EditRedlines", {}, select},
        {"about", {"help-about"}, info},
        {"Rotate", {"object-rotate-left"}, rotate},
        {"PrintWithRedLines", {"printer"}, printRed},
        {"lt", {}, thickness},
    };
}

} // namespace

// Keys come out in table order, exactly as fillToolImages adds them.
QStringList toolImageKeys() {
    QStringList keys;
    for (const ImageSpec& image : imageSpecs())
        keys << QString::fromLatin1(image.key);
    return keys;
}

namespace {

// The pictures of the windows' tools, read from the desktop theme (or drawn) once per process:
// every viewer window after the first takes them from here instead of looking each name up in
// the theme again. Kept for the life of the process, so that no picture outlives the
// application object's end by being destroyed after it.
QPixmap sharedPicture(const QString& key, const std::function<QPixmap()>& make) {
    static auto* pictures = new QHash<QString, QPixmap>;
    // make runs only on a miss, so the first picture stored under a key is kept for every later
    // request.
    auto found = pictures->constFind(key);
    if (found == pictures->cend())
        found = pictures->insert(key, make());
    return *found;
}

QString sizeKey(const char* what, QSize size) {
    // Example: "Print" at 16×16 gives "Print/16x16", so image lists of different sizes each get
    // their own pictures.
    return QStringLiteral("%1/%2x%3").arg(QLatin1String(what)).arg(size.width()).arg(size.height());
}

} // namespace

void fillToolImages(ImageList& images) {
    // The theme names are tried first and the painter is used without them. The lambda captures by
    // reference, which holds because sharedPicture calls it before returning.
    const QSize size = images.imageSize();
    for (const ImageSpec& image : imageSpecs())
        images.add(QString::fromLatin1(image.key), sharedPicture(sizeKey(image.key, size), [&] {
                       return toolbarPixmap(image.names, size, image.draw);
                   }));
}

QPixmap cornerPicture(int size) {
    // Cached separately for each size, because the size is part of the key.
    return sharedPicture(sizeKey("corner", QSize(size, size)), [size] {
        return themePixmap({}, QSize(size, size), [](QPainter& p, const QRect& b) {
            // The usual size grip: dots along the diagonal towards the corner.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x88, 0x8a, 0x85));
            // Row r holds r+1 dots, six dots in all, each 5 pixels apart. Example: row 2, col 0
            // sits 2 pixels in from the right and 12 up from the bottom.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col <= row; ++col)
                    p.drawEllipse(
                        QPointF(b.right() - 2 - col * 5, b.bottom() - 2 - (row - col) * 5), 1.5,
                        1.5);
        });
    });
}

QPixmap colourButtonPicture() {
    // Cached under a single key at a fixed 12×12, whatever the caller's toolbar size. The painter
    // draws a downward triangle in ink.
    return sharedPicture(QStringLiteral("colour-button"), [] {
        return themePixmap(
            {"color-select", "preferences-color"}, QSize(12, 12), [](QPainter& p, const QRect& b) {
                p.setPen(Qt::NoPen);
                p.setBrush(kInk);
                p.drawPolygon(QPolygonF{QPointF(b.left(), b.center().y() - 2),
                                        QPointF(b.right(), b.center().y() - 2),
                                        QPointF(b.center().x(), b.center().y() + 3)});
            });
    });
}

QPixmap lineWidthButtonPicture() {
    // Cached separately from the colour button, with its own theme name. The fallback is the same
    // ink triangle.
    return sharedPicture(QStringLiteral("line-width-button"), [] {
        return themePixmap({"pan-down"}, QSize(12, 12), [](QPainter& p, const QRect& b) {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawPolygon(QPolygonF{QPointF(b.left(), b.center().y() - 2),
                                    QPointF(b.right(), b.center().y() - 2),
                                    QPointF(b.center().x(), b.center().y() + 3)});
        });
    });
}

namespace {

// Every page pointer is drawn on a square of this many pixels, and the hand's hot spot is half of
// it, at (16,16).
constexpr int kPointerSize = 32;
const QColor kSkin(0xf5, 0xde, 0xb3);

// Rings the inked part of a picture with white, so that the dark ink shows on light pages and
// the ring on dark ones: a white copy of the shape grown by a pixel, the picture over it.
QImage withHalo(const QImage& ink) {
    const int w = ink.width(), h = ink.height();
    QImage out(ink.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // A pixel turns white when any pixel in its 3×3 neighbourhood, itself included, has alpha of
    // at least 64. Fainter antialiased edges do not grow the ring.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near =
                        nx >= 0 && ny >= 0 && nx < w && ny < h && qAlpha(ink.pixel(nx, ny)) >= 64;
                }
            if (near)
                out.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    // The ink is painted over the ring, so only the one-pixel border stays white.
    QPainter p(&out);
    p.drawImage(0, 0, ink);
    p.end();
    // Converted back to straight ARGB32 before it becomes the pointer's pixmap.
    return out.convertToFormat(QImage::Format_ARGB32);
}

void drawPointerHand(QPainter& p, bool closed) {
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kSkin);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 13, 17, 14), 5, 5); // the palm
    // Each part is united into one path, so the outline is stroked once around the whole hand.
    const auto add = [&hand](const QPainterPath& part) { hand = hand.united(part); };
    if (closed) {
        for (int i = 0; i < 4; ++i) { // the knuckles of the fingers bent over the palm
            QPainterPath knuckle;
            knuckle.addRoundedRect(QRectF(8.5 + 4 * i, 10, 4, 6), 2, 2);
            add(knuckle);
        }
    } else {
        // The fingers start at different heights, giving uneven fingertips.
        const qreal tops[] = {6, 3, 4, 7};
        for (int i = 0; i < 4; ++i) {
            QPainterPath finger;
            finger.addRoundedRect(QRectF(8.5 + 4 * i, tops[i], 4, 14), 2, 2);
            add(finger);
        }
        QPainterPath thumb;
        thumb.addPolygon(QPolygonF{QPointF(9, 22), QPointF(3, 15), QPointF(5.5, 13),
                                   QPointF(11, 17), QPointF(9, 22)});
        add(thumb);
    }
    p.drawPath(hand);
    // The gaps between the fingers.
    p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::RoundCap));
    // Three lines between four fingers, at x 12.5, 16.5 and 20.5. They are shorter on the closed
    // hand and run over the knuckles only.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(8.5 + 4 * i, closed ? 11.5 : 8), QPointF(8.5 + 4 * i, closed ? 15 : 18));
}

// The lens's centre is the pointer's hot spot.
constexpr QPoint kLensCentre(12, 12);
constexpr qreal kLensRadius = 8;

void drawPointerMagnifier(QPainter& p, QChar sign) {
    // The half-pixel offset centres the lens on the hot-spot pixel rather than on its corner.
    const QPointF c(kLensCentre.x() + 0.5, kLensCentre.y() + 0.5);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    // The radius times cos 45° puts the handle's start on the lens rim towards the bottom-right: 8
    // × 0.7071 ≈ 5.66.
    const qreal edge = kLensRadius * 0.7071;
    p.drawLine(c + QPointF(edge + 1, edge + 1), QPointF(28, 28));
    p.setPen(QPen(kInk, 2));
    // The lens fill is translucent white, so the page shows through faintly.
    p.setBrush(QColor(255, 255, 255, 96));
    p.drawEllipse(c, kLensRadius, kLensRadius);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(kInk);
    if (sign == '+' || sign == '-')
        p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
    if (sign == '+')
        p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
    if (sign == 'w') { // a window inside the lens
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(c - QPointF(3.5, 2.5), QSizeF(7, 5)));
    }
    // The realtime sign is two filled triangles, one pointing up and one pointing down.
    if (sign == 'r') { // up for in, down for out
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{c + QPointF(-3, -1), c + QPointF(3, -1), c + QPointF(0, -5)});
        p.drawPolygon(QPolygonF{c + QPointF(-3, 1), c + QPointF(3, 1), c + QPointF(0, 5)});
    }
}

// The pencil's tip is the pointer's hot spot.
constexpr QPoint kPencilTip(2, 29);

void drawPointerPencil(QPainter& p) {
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tip(kPencilTip.x() + 0.5, kPencilTip.y() + 0.5);
    // Along the diagonal from the tip: the lead, the sharpened wood, the body, the eraser.
    const QPointF d(0.7071, -0.7071), n(0.7071, 0.7071);
    const auto at = [&](qreal along, qreal across) { return tip + d * along + n * across; };
    p.setBrush(QColor(0xe9, 0xb9, 0x6e));
    p.drawPolygon(QPolygonF{tip, at(8, -3.5), at(8, 3.5)});
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    p.drawPolygon(QPolygonF{at(8, -3.5), at(30, -3.5), at(30, 3.5), at(8, 3.5)});
    p.setBrush(QColor(0xef, 0x29, 0x29));
    p.drawPolygon(QPolygonF{at(30, -3.5), at(35, -3.5), at(35, 3.5), at(30, 3.5)});
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF{tip, at(3, -1.4), at(3, 1.4)});
}

} // namespace

// Only the two hand cursors, Pencil and the four zoom cursors in the table are drawn here. Every
// other key gives nullopt, ZoomAllCursor included.
std::optional<PointerPicture> pagePointerPicture(const QString& key) {
    std::function<void(QPainter&)> draw;
    QPoint hotSpot;
    if (key == QLatin1String("HandOpenCursor") || key == QLatin1String("HandClosedCursor")) {
        const bool closed = key == QLatin1String("HandClosedCursor");
        draw = [closed](QPainter& p) { drawPointerHand(p, closed); };
        hotSpot = QPoint(kPointerSize / 2, kPointerSize / 2);
    } else if (key == QLatin1String("Pencil")) {
        draw = drawPointerPencil;
        hotSpot = kPencilTip;
    } else {
        static const QHash<QString, QChar> magnifiers{{"ZoomInCursor", '+'},
                                                      {"ZoomOutCursor", '-'},
                                                      {"ZoomRealtimeCursor", 'r'},
                                                      {"ZoomWindowCursor", 'w'}};
        const auto sign = magnifiers.constFind(key);
        if (sign == magnifiers.constEnd())
            return std::nullopt;
        const QChar c = *sign;
        draw = [c](QPainter& p) { drawPointerMagnifier(p, c); };
        hotSpot = kLensCentre;
    }
    // The image starts transparent so the halo pass sees only the drawn ink. The painter's scope
    // ends before withHalo reads the image.
    QImage ink(kPointerSize, kPointerSize, QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    return PointerPicture{QPixmap::fromImage(withHalo(ink)), hotSpot};
}

QCursor toolCursor(const ImageList& images, const QString& key) {
    const QPixmap picture = images.image(key); // 35601 for an unknown key
    if (const auto pointer = pagePointerPicture(key))
        return QCursor(pointer->picture, pointer->hotSpot.x(), pointer->hotSpot.y());
    // Covers the Hand keys not drawn above, for example HandLeftCursor or HandRealtimeCursor,
    // because HandOpenCursor and HandClosedCursor have already returned.
    if (key.startsWith(QLatin1String("Hand")) && key.endsWith(QLatin1String("Cursor")))
        return QCursor(Qt::SizeAllCursor);
    // Any remaining key, such as ZoomAllCursor, uses the list's picture with its hot spot at the
    // centre. A 16×16 picture gives (8,8).
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}
