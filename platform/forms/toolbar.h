#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class ImageList;
class QToolButton;
class Toolbar;

// One button of a keyed toolbar. Geometry is in twips, relative to the toolbar. A check button
// toggles its Value on each click and otherwise keeps it until code sets it.
class ToolButton {
public:
    enum class Style { Default = 0, Check = 1, Separator = 3 };

    QString key() const { return m_key; }
    Style style() const { return m_style; }
    QString imageKey() const { return m_imageKey; }
    // Shows another picture of the bar's image list (ignored for a key the list lacks).
    void setImage(const QString& imageKey);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    bool value() const { return m_pressed; } // pressed
    void setValue(bool pressed);
    QString toolTipText() const { return m_toolTip; }
    void setToolTipText(const QString& text);

    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    // A wider (or narrower) button moves the buttons after it; the bar grows with it.
    void setWidth(int twips);
    int height() const;

private:
    friend class Toolbar;
    ToolButton(Toolbar* bar, QString key, Style style, QString imageKey);
    void sync();

    Toolbar* m_bar;
    QString m_key;
    Style m_style;
    QString m_imageKey;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_pressed = false;
    QString m_toolTip;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    QToolButton* m_widget = nullptr; // null for separators
};

// A toolbar of buttons addressed by key, laid out left to right. Its width is the sum of the
// widths of its visible buttons; the widget is kept at that size.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 345;    // twips
    static constexpr int kSeparatorWidth = 120; // twips
    static constexpr int kButtonHeight = 330;   // twips

    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    void setImageList(const ImageList* images);
    const ImageList* imageList() const { return m_images; }

    // Adds a button at the end. Raises 35602 for a key already present.
    ToolButton& addButton(const QString& key, ToolButton::Style style = ToolButton::Style::Default,
                          const QString& imageKey = QString());
    // The button of a key; raises 35601 ("Element not found") when there is none.
    ToolButton& button(const QString& key);
    ToolButton* findButton(const QString& key) const;
    // Removes the button of a key; raises 35601 when there is none.
    void removeButton(const QString& key);
    QList<ToolButton*> buttons() const;

    // The buttons' widths plus any width added with setExtraWidthTwips (an empty strip at the
    // right end; the buttons keep their places).
    int widthTwips() const;
    void setExtraWidthTwips(int twips);
    int heightTwips() const;
    // A vertical bar stacks its buttons in one column, top to bottom, and is one button wide.
    void setVertical(bool on);
    bool vertical() const { return m_vertical; }

    // A user's click on a button, as the mouse gives it: nothing for a disabled, hidden or
    // separator button; a check button toggles; then ButtonClick.
    void clickButton(const QString& key);

signals:
    void ButtonClick(ToolButton* button);
    // Pointer movement over the bar: button mask, shift mask, position in twips.
    void MouseMove(int button, int shift, float x, float y);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class ToolButton;
    void relayout();

    const ImageList* m_images = nullptr;
    int m_extraWidth = 0;
    bool m_vertical = false;
    std::vector<std::unique_ptr<ToolButton>> m_buttons;
};
