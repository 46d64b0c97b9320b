// View navigation: the scroll bars, the background, the pages and the page-number box.
#include "viewer/control/viewernav.h"

#include "kit/cls_language.h"
#include "kit/trap.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerviews.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"
#include "viewer/model/markuptoolstate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>
#include <limits>

namespace {
// The largest bar value used. A bar whose maximum is exactly this value is panned absolutely
// (NewPanRight/NewPanDown) by ScrollChange, whether placeBar or proportionalBar set it.
constexpr int32_t kBarLimit = 32767;

// The nearest integer, halves to the even one.
int32_t roundEven(double v) {
    // nearbyint follows the current rounding mode, round-to-nearest-even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}
} // namespace

// Holds references only, so the views, tool state, markups and error owner must outlive it.
// m_viewer refers to the owner's unique_ptr, so it sees a viewer that is replaced later.
ViewerNavigation::ViewerNavigation(ErrorOwner& errors, const ViewerViews& views,
                                   const std::unique_ptr<cls_Viewer>& viewer,
                                   MarkupToolState& tools, col_Markups& markups,
                                   const std::shared_ptr<cls_Language>& language)
    : m_errors(errors), m_views(views), m_viewer(viewer), m_tools(tools), m_markups(markups),
      m_language(language), m_PrevToolState(ToolState::None) {}

// The DM.of string, a space and the total, with "+" added while RunningTotalPages is true; for 12
// pages still being counted the result ends in " 12+".
QString ViewerNavigation::pageTotalText() {
    QString text = m_language->GetString(QStringLiteral("DM.of")) + QLatin1Char(' ') +
                   QString::number(m_viewer->TotalPages());
    if (m_viewer->RunningTotalPages())
        text += QLatin1Char('+');
    return text;
}

void ViewerNavigation::fitPageBox() {
    // While the count is provisional the pages beyond it can be typed too.
    const int32_t count = m_viewer->RunningTotalPages() ? std::numeric_limits<int32_t>::max()
                                                        : m_viewer->TotalPages();
    // The digits of the count plus one for a sign: 250 pages give 4, a provisional count uses
    // int32 max (10 digits) and gives 11, and a count below 1 is treated as 1, giving 2.
    m_views.txtCurPage->setMaxLength(int(QString::number(std::max(count, 1)).size()) + 1);
    sizePageBoxes();
}

namespace {

// Design widths (twips): the page box, the total, the total's background (which reaches 45
// beyond the total), together the span of the toolbar's page button and its two placeholders.
constexpr int kCurPageWidth = 375, kTotPagesWidth = 615, kTotPagesBackExtra = 45;

// The pixels a line edit needs to show text whole: the text's width and the box's own frame
// and margins around it.
int pixelsToShow(const QLineEdit* box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    // A line edit keeps two pixels clear on each side of its text.
    const int chrome = box->width() - contents.width() + 4;
    // For example, a 60-pixel box with a 50-pixel contents rect has chrome 60 − 50 + 4 = 14, so
    // text 21 pixels wide needs 21 + 14 + 1 = 36.
    return int(std::ceil(box->fontMetrics().horizontalAdvance(text))) + chrome + 1;
}

} // namespace

void ViewerNavigation::sizePageBoxes() {
    QLineEdit* current = m_views.txtCurPage;
    QLineEdit* total = m_views.txtTotPages;
    // The page box is measured with zeros, as many as the wider of the total and current page has
    // digits; page 7 of 120 measures "000".
    const int32_t widest = std::max(m_viewer->TotalPages(), m_viewer->CurrentPage());
    const QString digits(QString::number(std::max(widest, 1)).size(), QLatin1Char('0'));
    // The pixels are multiplied by 15 to give twips, and each width never drops below its design
    // width.
    const int currentWidth = std::max(kCurPageWidth, pixelsToShow(current, digits) * 15);
    const int totalWidth = std::max(kTotPagesWidth, pixelsToShow(total, total->text()) * 15);
    // Growth is how far both boxes together exceed their design widths. Only its change since the
    // last call is applied to the page button and the widgets to the right of it, so repeated
    // calls don't shift them twice.
    const int growth = currentWidth - kCurPageWidth + totalWidth - kTotPagesWidth;
    if (growth != m_pageBoxGrowth) {
        ToolButton& button = m_views.MainToolbar->button(QStringLiteral("CurrentPage"));
        button.setWidth(button.width() + growth - m_pageBoxGrowth);
        for (QWidget* w :
             {static_cast<QWidget*>(m_views.txtColour), static_cast<QWidget*>(m_views.cmdColour),
              static_cast<QWidget*>(m_views.imgLineWidth),
              static_cast<QWidget*>(m_views.imgLineWidthDrop)})
            twips::setLeft(w, twips::left(w) + growth - m_pageBoxGrowth);
        m_pageBoxGrowth = growth;
    }
    // The three boxes are laid end to end from txtCurPage's left, and the background runs 45 twips
    // past the total.
    twips::setWidth(current, currentWidth);
    twips::setLeft(total, twips::left(current) + currentWidth);
    twips::setWidth(total, totalWidth);
    twips::setLeft(m_views.txtTotPagesBack, twips::left(total));
    twips::setWidth(m_views.txtTotPagesBack, totalWidth + kTotPagesBackExtra);
}

// One bar in plain mode: it counts client pixels, its Value the negative offset of the page
// centre from the middle of the view.
void ViewerNavigation::placeBar(QScrollBar* bar, int32_t zoomed, int32_t shown, int32_t centre) {
    // The zoomed extent, capped at kBarLimit, gives a range of ±limit.
    const int32_t limit = zoomed <= kBarLimit ? zoomed : kBarLimit;
    bar->setMaximum(limit);
    bar->setMinimum(-limit);
    bar->setPageStep(shown);
    // c is the view's left or top edge in page terms, negated into the value. For centre 500 and
    // shown 300, c = 350 and the value is −350. For zoomed 40000, centre 40000 and shown 1000, c =
    // 39500 exceeds 32767, so the value is −32767.
    const int32_t c = roundEven(centre - shown / 2.0);
    if (c > bar->maximum())
        bar->setValue(-bar->maximum());
    else if (c < bar->minimum())
        bar->setValue(-bar->minimum());
    else
        bar->setValue(-c);
}

// One bar in proportional mode: the bar stays, the page follows its fraction of the range.
void ViewerNavigation::proportionalBar(QScrollBar* bar, int32_t zoomed, int32_t shown,
                                       bool horizontal) {
    if (zoomed <= kBarLimit) {
        bar->setMaximum(zoomed);
        bar->setMinimum(-zoomed);
        bar->setPageStep(shown);
    } else {
        bar->setMaximum(kBarLimit);
        bar->setMinimum(-kBarLimit);
        // Beyond the limit the steps are fixed at 82 and 819 instead of following shown.
        bar->setSingleStep(82);
        bar->setPageStep(819);
    }
    // The bar's value is read, not set, and the centre is derived from it. Value −16383 on ±32767
    // gives a fraction of about −0.25; with zoomed 80000 and shown 1000 the centre is about 500 +
    // 19999, rounded to 20499.
    const double fraction = double(bar->value()) / double(bar->maximum() - bar->minimum());
    const int32_t centre = roundEven(shown / 2.0 - fraction * zoomed);
    if (horizontal)
        m_viewer->setCurrentCentreX(centre);
    else
        m_viewer->setCurrentCentreY(centre);
}

void ViewerNavigation::UpdateScrollBars() {
    m_errors.trap([&] {
        QScrollBar* H = m_views.HScroll;
        QScrollBar* V = m_views.VScroll;
        const int32_t SW = m_views.Viewer->ScaleWidth(), SH = m_views.Viewer->ScaleHeight();
        // Proportional mode is used only for document type 6 with a zoomed side over the limit;
        // every other case places each bar from the viewer's current centre.
        const bool proportional =
            m_viewer->CurrentDocType() == 6 &&
            (m_viewer->ZoomedWidth() > kBarLimit || m_viewer->ZoomedHeight() > kBarLimit);
        if (!proportional) {
            placeBar(H, m_viewer->ZoomedWidth(), SW, m_viewer->CurrentCentreX());
            placeBar(V, m_viewer->ZoomedHeight(), SH, m_viewer->CurrentCentreY());
            return;
        }
        proportionalBar(H, m_viewer->ZoomedWidth(), SW, true);
        proportionalBar(V, m_viewer->ZoomedHeight(), SH, false);
        // The first proportional placement moves each bar at the limit to its minimum once. After
        // that the flag leaves the values alone, so later calls keep where the user has scrolled.
        if (!m_ScrollBarsPlaced) {
            // Setting a Value runs the bar's Change at once: in tool mode 0 or 20 it pans.
            if (H->maximum() == kBarLimit)
                H->setValue(-kBarLimit);
            if (V->maximum() == kBarLimit)
                V->setValue(-kBarLimit);
            m_ScrollBarsPlaced = true;
        }
    });
}

void ViewerNavigation::ScrollChange(QScrollBar* bar, bool horizontal) {
    m_errors.trap([&] {
        // Pans only under no tool or the scrolling tool; under any other tool the bar moves but
        // the view does not.
        if (m_tools.tool() != ToolState::None && m_tools.tool() != ToolState::Scrolling)
            return;
        // last is the value seen at focus or at the previous change, and the pan is their
        // difference: with last 0 and value −40, PanRight(40).
        int32_t& last = horizontal ? m_LastHScrollValue : m_LastVScrollValue;
        const int32_t value = bar->value();
        if (bar->maximum() == kBarLimit) {
            if (horizontal)
                m_viewer->NewPanRight(value, kBarLimit, -kBarLimit);
            else
                m_viewer->NewPanDown(value, kBarLimit, -kBarLimit);
        } else if (horizontal) {
            m_viewer->PanRight(last - value);
        } else {
            m_viewer->PanDown(last - value);
        }
        last = value;
        // Every markup, hidden ones too.
        for (const std::shared_ptr<cls_MarkUp>& markup : m_markups) {
            if (horizontal)
                markup->setFileLeft(m_viewer->CurrentLeft());
            else
                markup->setFileTop(m_viewer->CurrentTop());
        }
        m_views.Viewer->Refresh();
    });
}

void ViewerNavigation::HScroll_Change() {
    ScrollChange(m_views.HScroll, true);
}

void ViewerNavigation::VScroll_Change() {
    ScrollChange(m_views.VScroll, false);
}

// Records the starting value for ScrollChange's difference and the tool in use before scrolling,
// switches to Scrolling so that ScrollChange pans, and releases the toolbar's tool buttons.
void ViewerNavigation::ScrollGotFocus(QScrollBar* bar, bool horizontal) {
    m_errors.trap([&] {
        // Qt's scroll bars draw no caret, so nothing is hidden here.
        (horizontal ? m_LastHScrollValue : m_LastVScrollValue) = bar->value();
        m_PrevToolState = m_tools.tool();
        m_tools.setTool(ToolState::Scrolling);
        releaseToolButtons(m_views);
        setMousePointer(m_views.Viewer, MousePointer::Default);
    });
}

void ViewerNavigation::HScroll_GotFocus() {
    ScrollGotFocus(m_views.HScroll, true);
}

void ViewerNavigation::VScroll_GotFocus() {
    ScrollGotFocus(m_views.VScroll, false);
}

void ViewerNavigation::ToggleBackground() {
    m_errors.trap([&] {
        PagePicture* Viewer = m_views.Viewer;
        const uint32_t colour = Viewer->BackColor();
        // Cycles white to black, black to grey 200, and any other colour to white.
        if (colour == 0xFFFFFFu)
            Viewer->setBackColor(0);
        else if (colour == 0)
            Viewer->setBackColor(RGB(200, 200, 200));
        else
            Viewer->setBackColor(0xFFFFFFu);
        Viewer->Refresh();
    });
}

void ViewerNavigation::GoToNextPage() {
    m_errors.trap([&] {
        m_viewer->NextPage();
        // The total and box width are refreshed first, because moving on may change a running
        // count.
        m_views.txtTotPages->setText(pageTotalText());
        fitPageBox();
        m_views.txtCurPage->setText(QString::number(m_viewer->CurrentPage()));
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("PrevPage")).setEnabled(true);
        // NextPage is disabled only at the last page of a final count; while the count runs it
        // stays enabled.
        if (m_viewer->CurrentPage() == m_viewer->TotalPages() && !m_viewer->RunningTotalPages())
            main.button(QStringLiteral("NextPage")).setEnabled(false);
        m_views.Viewer->Refresh();
    });
}

void ViewerNavigation::GoToPreviousPage() {
    m_errors.trap([&] {
        // Only the page box and the buttons are updated; the total text and the box widths stay as
        // they are.
        m_viewer->PreviousPage();
        m_views.txtCurPage->setText(QString::number(m_viewer->CurrentPage()));
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("NextPage")).setEnabled(true);
        if (m_viewer->CurrentPage() == 1)
            main.button(QStringLiteral("PrevPage")).setEnabled(false);
        m_views.Viewer->Refresh();
    });
}

void ViewerNavigation::txtCurPage_KeyPress(int16_t KeyAscii) {
    m_errors.trap([&] {
        // 13 (Enter) jumps to the typed page and 9 (Tab) moves focus to the colour button; any
        // other key only leads to the repaint below.
        if (KeyAscii == 13) {
            const QString text = m_views.txtCurPage->text();
            if (IsNumeric(text)) {
                m_viewer->GoToPage(CLng(text));
                m_views.txtTotPages->setText(pageTotalText());
                fitPageBox();
                // The box then shows CurrentPage after the jump, not the typed text.
                m_views.txtCurPage->setText(QString::number(m_viewer->CurrentPage()));
                Toolbar& main = *m_views.MainToolbar;
                ToolButton& next = main.button(QStringLiteral("NextPage"));
                ToolButton& prev = main.button(QStringLiteral("PrevPage"));
                next.setEnabled(true);
                prev.setEnabled(true);
                // Both buttons are enabled first, and at most one is then disabled; on a one-page
                // document the first branch applies, so only NextPage is disabled.
                if (m_viewer->CurrentPage() == m_viewer->TotalPages())
                    next.setEnabled(false);
                else if (m_viewer->CurrentPage() == 1)
                    prev.setEnabled(false);
            }
        } else if (KeyAscii == 9) {
            m_views.cmdColour->setFocus(Qt::TabFocusReason);
        }
    });
    // The repaint follows every key, also one whose handling failed.
    m_errors.trap([&] { m_views.Viewer->Refresh(); });
}

bool ViewerNavigation::eventFilter(QObject* watched, QEvent* event) {
    const ViewerViews& v = m_views;
    if (event->type() == QEvent::FocusIn) {
        if (watched == v.HScroll)
            HScroll_GotFocus();
        else if (watched == v.VScroll)
            VScroll_GotFocus();
        else if (watched == v.txtCurPage)
            QMetaObject::invokeMethod(
                v.txtCurPage, [box = v.txtCurPage] { box->setSelection(0, box->text().size()); },
                Qt::QueuedConnection);
        else if (watched == v.txtTotPages && v.txtCurPage->isEnabled())
            v.txtCurPage->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress && watched == v.txtCurPage) {
        // Enter and Tab are the box's own; Qt would move the focus on Tab before the box saw it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            txtCurPage_KeyPress(13);
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            txtCurPage_KeyPress(9);
            return true;
        }
        // Other keys with text are reported as well, then still passed on below, so the box edits
        // as usual.
        if (!key->text().isEmpty())
            txtCurPage_KeyPress(int16_t(key->text().at(0).unicode()));
    }
    return QObject::eventFilter(watched, event);
}
