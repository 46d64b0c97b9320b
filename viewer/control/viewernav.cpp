// View navigation: the scroll bars, Zoom All, Rotate, the background, the pages and the
// page-number box.
#include "platform/automation/vbconvert.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <limits>

namespace {
constexpr int32_t kBarLimit = 32767;

// The nearest integer, halves to the even one.
int32_t roundEven(double v) {
    return int32_t(std::nearbyint(v));
}
} // namespace

QString ViewerCtrl::pageTotalText() {
    QString text = m_LanguageObject->GetString(QStringLiteral("DM.of")) + QLatin1Char(' ') +
                   QString::number(m_clsViewer->TotalPages());
    if (m_clsViewer->RunningTotalPages())
        text += QLatin1Char('+');
    return text;
}

void ViewerCtrl::fitPageBox() {
    // While the count is provisional the pages beyond it can be typed too.
    const int32_t count = m_clsViewer->RunningTotalPages() ? std::numeric_limits<int32_t>::max()
                                                           : m_clsViewer->TotalPages();
    m_views.txtCurPage->setMaxLength(int(QString::number(std::max(count, 1)).size()) + 1);
}

// One bar in plain mode: it counts client pixels, its Value the negative offset of the page
// centre from the middle of the view.
void ViewerCtrl::placeBar(QScrollBar* bar, int32_t zoomed, int32_t shown, int32_t centre) {
    const int32_t limit = zoomed <= kBarLimit ? zoomed : kBarLimit;
    bar->setMaximum(limit);
    bar->setMinimum(-limit);
    bar->setPageStep(shown);
    const int32_t c = roundEven(centre - shown / 2.0);
    if (c > bar->maximum())
        bar->setValue(-bar->maximum());
    else if (c < bar->minimum())
        bar->setValue(-bar->minimum());
    else
        bar->setValue(-c);
}

// One bar in proportional mode: the bar stays, the page follows its fraction of the range.
void ViewerCtrl::proportionalBar(QScrollBar* bar, int32_t zoomed, int32_t shown, bool horizontal) {
    if (zoomed <= kBarLimit) {
        bar->setMaximum(zoomed);
        bar->setMinimum(-zoomed);
        bar->setPageStep(shown);
    } else {
        bar->setMaximum(kBarLimit);
        bar->setMinimum(-kBarLimit);
        bar->setSingleStep(82);
        bar->setPageStep(819);
    }
    const double fraction = double(bar->value()) / double(bar->maximum() - bar->minimum());
    const int32_t centre = roundEven(shown / 2.0 - fraction * zoomed);
    if (horizontal)
        m_clsViewer->setCurrentCentreX(centre);
    else
        m_clsViewer->setCurrentCentreY(centre);
}

void ViewerCtrl::UpdateScrollBars() {
    trap([&] {
        QScrollBar* H = m_views.HScroll;
        QScrollBar* V = m_views.VScroll;
        const int32_t SW = m_views.Viewer->ScaleWidth(), SH = m_views.Viewer->ScaleHeight();
        const bool proportional =
            m_clsViewer->CurrentDocType() == 6 &&
            (m_clsViewer->ZoomedWidth() > kBarLimit || m_clsViewer->ZoomedHeight() > kBarLimit);
        if (!proportional) {
            placeBar(H, m_clsViewer->ZoomedWidth(), SW, m_clsViewer->CurrentCentreX());
            placeBar(V, m_clsViewer->ZoomedHeight(), SH, m_clsViewer->CurrentCentreY());
            return;
        }
        proportionalBar(H, m_clsViewer->ZoomedWidth(), SW, true);
        proportionalBar(V, m_clsViewer->ZoomedHeight(), SH, false);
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

void ViewerCtrl::ScrollChange(QScrollBar* bar, bool horizontal) {
    trap([&] {
        if (m_tools.tool() != ToolState::None && m_tools.tool() != ToolState::Scrolling)
            return;
        int32_t& last = horizontal ? m_LastHScrollValue : m_LastVScrollValue;
        const int32_t value = bar->value();
        if (bar->maximum() == kBarLimit) {
            if (horizontal)
                m_clsViewer->NewPanRight(value, kBarLimit, -kBarLimit);
            else
                m_clsViewer->NewPanDown(value, kBarLimit, -kBarLimit);
        } else if (horizontal) {
            m_clsViewer->PanRight(last - value);
        } else {
            m_clsViewer->PanDown(last - value);
        }
        last = value;
        // Every markup, hidden ones too.
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
            if (horizontal)
                markup->setFileLeft(m_clsViewer->CurrentLeft());
            else
                markup->setFileTop(m_clsViewer->CurrentTop());
        }
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::HScroll_Change() {
    ScrollChange(m_views.HScroll, true);
}

void ViewerCtrl::VScroll_Change() {
    ScrollChange(m_views.VScroll, false);
}

void ViewerCtrl::ScrollGotFocus(QScrollBar* bar, bool horizontal) {
    trap([&] {
        // Qt's scroll bars draw no caret, so nothing is hidden here.
        (horizontal ? m_LastHScrollValue : m_LastVScrollValue) = bar->value();
        m_PrevToolState = m_tools.tool();
        m_tools.setTool(ToolState::Scrolling);
        Toolbar& main = *m_views.MainToolbar;
        for (const char* key : {"Hand", "Zoom", "Red"})
            main.button(QString::fromLatin1(key)).setValue(false);
        m_views.SubToolbar->setVisible(false);
        setPagePointer(MousePointer::Default);
    });
}

void ViewerCtrl::HScroll_GotFocus() {
    ScrollGotFocus(m_views.HScroll, true);
}

void ViewerCtrl::VScroll_GotFocus() {
    ScrollGotFocus(m_views.VScroll, false);
}

void ViewerCtrl::ZoomAllView() {
    trap([&] {
        m_tools.setTool(ToolState::ZoomAll);
        setPagePointer(MousePointer::Default);
        m_views.MainToolbar->button(QStringLiteral("Zoom")).setValue(false);
        m_clsViewer->ZoomAll();
        markupsFollowView();
        UpdateScrollBars();
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::RotateView() {
    trap([&] {
        m_clsViewer->Rotate(90);
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
            markup->setFileTop(m_clsViewer->CurrentTop());
            markup->setFileLeft(m_clsViewer->CurrentLeft());
            markup->setFileRotation(m_clsViewer->CurrentRotation());
        }
        if (m_clsViewer->CurrentRotation() != 0) {
            DisableRedlining();
            // Markups drawn on a turned page would land elsewhere once it turns back: no drawing
            // tool and no redline drop-down stays open while the page is turned.
            m_views.SubToolbar->setVisible(false);
            if (m_tools.tool() >= ToolState::Line && m_tools.tool() <= ToolState::MoveRedlines)
                ResetTool();
        } else if (m_CanRedline) {
            EnableRedlining();
        }
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::ToggleBackground() {
    trap([&] {
        PagePicture* Viewer = m_views.Viewer;
        const uint32_t colour = Viewer->BackColor();
        if (colour == 0xFFFFFFu)
            Viewer->setBackColor(0);
        else if (colour == 0)
            Viewer->setBackColor(RGB(200, 200, 200));
        else
            Viewer->setBackColor(0xFFFFFFu);
        Viewer->Refresh();
    });
}

void ViewerCtrl::GoToNextPage() {
    trap([&] {
        m_clsViewer->NextPage();
        m_views.txtTotPages->setText(pageTotalText());
        fitPageBox();
        m_views.txtCurPage->setText(QString::number(m_clsViewer->CurrentPage()));
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("PrevPage")).setEnabled(true);
        if (m_clsViewer->CurrentPage() == m_clsViewer->TotalPages() &&
            !m_clsViewer->RunningTotalPages())
            main.button(QStringLiteral("NextPage")).setEnabled(false);
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::GoToPreviousPage() {
    trap([&] {
        m_clsViewer->PreviousPage();
        m_views.txtCurPage->setText(QString::number(m_clsViewer->CurrentPage()));
        Toolbar& main = *m_views.MainToolbar;
        main.button(QStringLiteral("NextPage")).setEnabled(true);
        if (m_clsViewer->CurrentPage() == 1)
            main.button(QStringLiteral("PrevPage")).setEnabled(false);
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::txtCurPage_KeyPress(int16_t KeyAscii) {
    trap([&] {
        if (KeyAscii == 13) {
            const QString text = m_views.txtCurPage->text();
            if (IsNumeric(text)) {
                m_clsViewer->GoToPage(CLng(text));
                m_views.txtTotPages->setText(pageTotalText());
                fitPageBox();
                m_views.txtCurPage->setText(QString::number(m_clsViewer->CurrentPage()));
                Toolbar& main = *m_views.MainToolbar;
                ToolButton& next = main.button(QStringLiteral("NextPage"));
                ToolButton& prev = main.button(QStringLiteral("PrevPage"));
                next.setEnabled(true);
                prev.setEnabled(true);
                if (m_clsViewer->CurrentPage() == m_clsViewer->TotalPages())
                    next.setEnabled(false);
                else if (m_clsViewer->CurrentPage() == 1)
                    prev.setEnabled(false);
            }
        } else if (KeyAscii == 9) {
            m_views.cmdColour->setFocus(Qt::TabFocusReason);
        }
    });
    // The repaint follows every key, also one whose handling failed.
    trap([&] { m_views.Viewer->Refresh(); });
}

bool ViewerCtrl::eventFilter(QObject* watched, QEvent* event) {
    const Views& v = m_views;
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
        if (!key->text().isEmpty())
            txtCurPage_KeyPress(int16_t(key->text().at(0).unicode()));
    }
    return QWidget::eventFilter(watched, event);
}
