/*
 * Keeps each toolbar button's state (enabled, visible, pressed, tool tip, and position and width
 * in twips) in a ToolButton, and copies it onto a QToolButton child of the bar through sync;
 * separators have no widget. Toolbar owns the buttons in insertion order. Adding or removing a
 * button, or changing a width, a visibility, the orientation or the extra width, runs relayout,
 * which places the buttons along the bar, syncs each one and resizes the bar. A click on a widget
 * goes back through the bar by key to clickButton, which toggles check buttons and emits
 * ButtonClick.
 */
#include "platform/forms/toolbar.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/mouse.h"
#include "platform/forms/themeicons.h"

#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// The picture of an image key, with its own greyed picture for the disabled state: the style's
// generated one keeps a colour icon's dark outlines, and a light one hardly changes.
QIcon buttonIcon(const ImageList& images, const QString& key) {
    const QPixmap picture = images.image(key);
    QIcon icon(picture);
    icon.addPixmap(greyedPixmap(picture), QIcon::Disabled);
    return icon;
}

} // namespace

ToolButton::ToolButton(Toolbar* bar, QString key, Style style, QString imageKey)
    : m_bar(bar), m_key(std::move(key)), m_style(style), m_imageKey(std::move(imageKey)) {
    // A separator returns before any widget is made, so its m_widget stays null and sync does
    // nothing for it. It still takes up kSeparatorWidth in the layout.
    m_width = style == Style::Separator ? Toolbar::kSeparatorWidth : Toolbar::kButtonWidth;
    if (style == Style::Separator)
        return;
    m_widget = new QToolButton(bar);
    m_widget->setAutoRaise(true);
    // Only Check buttons are checkable, so sync's setChecked has no visible effect on the other
    // styles.
    m_widget->setCheckable(style == Style::Check);
    m_widget->setObjectName(m_key);
    // The icon is set only when the bar has an image list, the key is not empty and the list holds
    // the key; otherwise the button has no picture.
    if (bar->m_images && !m_imageKey.isEmpty() && bar->m_images->contains(m_imageKey))
        m_widget->setIcon(buttonIcon(*bar->m_images, m_imageKey));
    // The lambda captures the key, not the ToolButton, and looks the button up again on each
    // click. If no button has that key by then, the click does nothing.
    QObject::connect(m_widget, &QToolButton::clicked, bar, [bar, key = m_key] {
        // The widget toggled itself already; clickButton owns the toggle, so undo Qt's.
        if (ToolButton* b = bar->findButton(key)) {
            // sync puts the widget's checked state back to m_pressed first; clickButton then
            // decides, through setValue, whether it changes.
            b->sync();
            bar->clickButton(key);
        }
    });
}

void ToolButton::setImage(const QString& imageKey) {
    // The key is stored even when the list lacks it; in that case the widget keeps whatever icon
    // it had.
    m_imageKey = imageKey;
    if (m_widget && m_bar->m_images && m_bar->m_images->contains(imageKey))
        m_widget->setIcon(buttonIcon(*m_bar->m_images, imageKey));
}

int ToolButton::height() const {
    return Toolbar::kButtonHeight;
}

void ToolButton::setEnabled(bool on) {
    m_enabled = on;
    sync();
}

void ToolButton::setVisible(bool on) {
    // Setting the current visibility again skips the relayout.
    if (m_visible == on)
        return;
    m_visible = on;
    m_bar->relayout();
}

void ToolButton::setWidth(int twips) {
    m_width = twips;
    m_bar->relayout();
}

void ToolButton::setValue(bool pressed) {
    m_pressed = pressed;
    sync();
}

void ToolButton::setToolTipText(const QString& text) {
    m_toolTip = text;
    sync();
}

void ToolButton::sync() {
    if (!m_widget)
        return;
    // Geometry is recomputed from the twips fields on every sync, so a width or position change
    // reaches the widget only through sync or relayout.
    m_widget->setEnabled(m_enabled);
    m_widget->setChecked(m_style == Style::Check && m_pressed);
    m_widget->setToolTip(m_toolTip);
    m_widget->setVisible(m_visible);
    m_widget->setGeometry(twipsToPixels(m_left), twipsToPixels(m_top), twipsToPixels(m_width),
                          twipsToPixels(Toolbar::kButtonHeight));
}

Toolbar::Toolbar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // With no buttons this sizes the bar to m_extraWidth by kButtonHeight.
    relayout();
}

Toolbar::~Toolbar() = default;

void Toolbar::setImageList(const ImageList* images) {
    m_images = images;
}

ToolButton& Toolbar::addButton(const QString& key, ToolButton::Style style,
                               const QString& imageKey) {
    // Empty keys are exempt from the uniqueness check, so several buttons may have an empty key;
    // findButton then returns the first of them.
    if (!key.isEmpty() && findButton(key))
        raiseError(CommonControlError::KeyNotUnique,
                   QStringLiteral("Key is not unique in collection"));
    // Each ToolButton lives on the heap, so the returned reference stays valid while the vector
    // grows, until removeButton destroys that button.
    m_buttons.emplace_back(new ToolButton(this, key, style, imageKey));
    relayout();
    return *m_buttons.back();
}

ToolButton* Toolbar::findButton(const QString& key) const {
    for (const auto& b : m_buttons)
        if (b->m_key == key)
            return b.get();
    return nullptr;
}

ToolButton& Toolbar::button(const QString& key) {
    if (ToolButton* b = findButton(key))
        return *b;
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

void Toolbar::removeButton(const QString& key) {
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        if ((*it)->m_key == key) {
            // The QToolButton is a child of the bar, not owned by ToolButton, so without this
            // delete it would stay on the bar after the entry is erased.
            delete (*it)->m_widget;
            m_buttons.erase(it);
            relayout();
            return;
        }
    }
    raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
}

QList<ToolButton*> Toolbar::buttons() const {
    QList<ToolButton*> result;
    for (const auto& b : m_buttons)
        result << b.get();
    return result;
}

int Toolbar::widthTwips() const {
    // A vertical bar is one button wide whatever the buttons' own widths.
    if (m_vertical)
        return kButtonWidth + m_extraWidth;
    // For example, a button, a separator and a button give 345 + 120 + 345 = 810 twips, plus
    // m_extraWidth.
    int sum = 0;
    for (const auto& b : m_buttons)
        if (b->m_visible)
            sum += b->m_width;
    return sum + m_extraWidth;
}

int Toolbar::heightTwips() const {
    if (!m_vertical)
        return kButtonHeight;
    int sum = 0;
    for (const auto& b : m_buttons)
        if (b->m_visible)
            sum += kButtonHeight;
    // An empty or all-hidden vertical bar still reports one button's height.
    return std::max(sum, int(kButtonHeight));
}

void Toolbar::setVertical(bool on) {
    m_vertical = on;
    relayout();
}

void Toolbar::setExtraWidthTwips(int twips) {
    m_extraWidth = twips;
    relayout();
}

void Toolbar::clickButton(const QString& key) {
    ToolButton* b = findButton(key);
    // The same filter applies whether the call comes from the widget's click or from other code.
    if (!b || !b->m_enabled || !b->m_visible || b->m_style == ToolButton::Style::Separator)
        return;
    if (b->m_style == ToolButton::Style::Check)
        b->setValue(!b->m_pressed);
    emit ButtonClick(b);
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
    const MouseArgs args = mouseArgs(event);
    emit MouseMove(args.button, args.shift, args.x, args.y);
    // Passing the event on keeps QWidget's default handling after MouseMove is emitted.
    QWidget::mouseMoveEvent(event);
}

void Toolbar::relayout() {
    int along = 0;
    for (const auto& b : m_buttons) {
        // Hidden buttons get a position but do not advance it. With widths 345, 120 (hidden) and
        // 345, the lefts are 0, 345 and 345, so the third button closes the gap.
        b->m_left = m_vertical ? 0 : along;
        b->m_top = m_vertical ? along : 0;
        if (b->m_visible)
            along += m_vertical ? kButtonHeight : b->m_width;
        b->sync();
    }
    // The bar's size comes from the same visible-button totals, so it always matches the final
    // position.
    resize(twipsToPixels(widthTwips()), twipsToPixels(heightTwips()));
}
