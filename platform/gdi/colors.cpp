/*
 * Turns COLORREF values into Qt colours and back. The low three bytes hold red, green and blue; a
 * set top bit selects a palette colour by its low byte.
 */
#include "platform/gdi/colors.h"
#include "platform/automation/vbconvert.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

QColor colorFromBgr(uint32_t bgr) {
    if (bgr & 0x80000000u) {
        // The application palette is used only when the running application is a QGuiApplication;
        // otherwise a default QPalette supplies the colours.
        const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                     ? QGuiApplication::palette()
                                     : QPalette();
        // Only the low byte picks the system colour; the other bits besides the top one are
        // ignored.
        switch (bgr & 0xFF) {
        case 0x04:
            return palette.color(QPalette::Window); // menu
        case 0x05:
            return palette.color(QPalette::Base); // window
        case 0x08:
            return palette.color(QPalette::Text); // window text
        case 0x0D:
            return palette.color(QPalette::Highlight); // highlight
        case 0x0E:
            return palette.color(QPalette::HighlightedText); // highlight text
        case 0x0F:
            return palette.color(QPalette::Button); // button face
        case 0x12:
            return palette.color(QPalette::ButtonText); // button text
        case 0x17:
            return palette.color(QPalette::ToolTipText); // info text
        case 0x18:
            return palette.color(QPalette::ToolTipBase); // info background
        default:
            // Indices not listed here fall back to the window colour.
            return palette.color(QPalette::Window);
        }
    }
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t bgrFromColor(const QColor& color) {
    // Only red, green and blue are carried over; the colour's alpha is dropped.
    return RGB(color.red(), color.green(), color.blue());
}
