// The wizard's window: its controls, their places in twips, the texts and columns set at load,
// the images of its lists, and the frame and page 4 as a check-in lays them out.
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/dialogs/uploadformpart.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vbdate.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/twips.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// The form's outer size at load and the frame of a fixed dialog around its client area.
constexpr int kFormWidth = 8175;
constexpr int kFormHeight = 6240;
constexpr int kFrameWidth = 90;   // left and right borders
constexpr int kFrameHeight = 405; // caption and borders
// The client area is 8175 − 90 = 8085 by 6240 − 405 = 5835 twips. The window is fixed to this
// size, not to the outer form size.
constexpr int kClientWidth = kFormWidth - kFrameWidth;
constexpr int kClientHeight = kFormHeight - kFrameHeight;

constexpr int kStatusHeight = 315;
constexpr int kNavHeight = 720;
// Pages fill the client area down to the navigation bar: 5835 − 315 − 720 = 4800. The nav bar
// spans 4800 to 5520 and the status bar 5520 to 5835.
constexpr int kNavTop = kClientHeight - kStatusHeight - kNavHeight;
constexpr int kPageHeight = kNavTop;
constexpr int kMargin = 120;
// The width is 8085 − 2 × 120 = 7845, so a page's right inner edge is at 120 + 7845 = 7965.
constexpr int kInner = kClientWidth - 2 * kMargin; // the width of a page's lists
constexpr int kButtonWidth = 1245;
constexpr int kButtonHeight = 375;
constexpr int kStatusPanel2 = 2100;

// Page layout: title, instructions and the lists below them.
constexpr int kTitleTop = 120;
constexpr int kTitleHeight = 375;
constexpr int kInstrTop = 510;
constexpr int kInstrHeight = 1200;
// The instructions end at 510 + 1200 = 1710, where most page lists start.
constexpr int kInstrBottom = kInstrTop + kInstrHeight;

// Each control is registered under its object name. eventFilter looks names up in this map to name
// a control for the focus ring, and a repeated name replaces the earlier entry.
template <class W> W* make(QWidget* parent, const QString& name, QHash<QString, QWidget*>& names) {
    auto* w = new W(parent);
    w->setObjectName(name);
    names.insert(name, w);
    return w;
}

// Plain text means a translated text that contains markup is shown exactly as typed.
QLabel* label(QWidget* parent, const QString& name, QHash<QString, QWidget*>& names) {
    auto* l = make<QLabel>(parent, name, names);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// ImgLstUpload: the images of the four lists and the tree, by key.
const QList<ThemeIconRow> kUploadImages = {
    {"check", "emblem-ok-symbolic"}, {"xref", "insert-link"},   {"file", "text-x-generic"},
    {"font", "font-x-generic"},      {"error", "dialog-error"}, {"lt", "go-next"},
};

} // namespace

UploadWindow::UploadWindow(UploadFormLink& form, ImageList& images, QWidget* window)
    : QWidget(window), m_form(form), m_images(images) {
    setObjectName(QStringLiteral("UploadWindow"));
    // The result is a fixed-size dialog with only a title and a close button.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window is fixed at the client size in pixels; the outer size is only reported by
    // formWidth() and formHeight().
    window->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setGeometry(0, 0, twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    auto& c = controls;

    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    // Pages are numbered 1 to 5, matching the indices in control names such as "frameWizard(2)".
    for (int n = 1; n <= 5; ++n) {
        // Only the page shown is visible; the others are parked, their controls enabled.
        auto* page = make<QWidget>(this, QStringLiteral("frameWizard(%1)").arg(n), c);
        twips::move(page, 0, 0, kClientWidth, kPageHeight);
        page->setVisible(n == 1);
        frameWizard[n] = page;
        lblTitle[n] = label(page, QStringLiteral("lblTitle(%1)").arg(n), c);
        lblTitle[n]->setFont(titleFont);
        twips::move(lblTitle[n], kMargin, kTitleTop, kInner, kTitleHeight);
        lblInstructions[n] = label(page, QStringLiteral("lblInstructions(%1)").arg(n), c);
        lblInstructions[n]->setWordWrap(true);
        lblInstructions[n]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        twips::move(lblInstructions[n], kMargin, kInstrTop, kInner, kInstrHeight);
    }

    // Page 1: the list starts at the bottom of the instructions, the buttons at its right; the
    // check-in box comes below the list (it moves 210 twips down for each file checked in).
    QWidget* p1 = frameWizard[1];
    // On page 1, list1Width = 7845 − 1245 − 120 = 6480 and list1Height = 4800 − 1710 − 120 − 60 −
    // 315 = 2595, so the list ends at 4305.
    const int list1Width = kInner - kButtonWidth - kMargin;
    const int list1Height = kPageHeight - kInstrBottom - kMargin - 60 - 315;
    UploadList1 = make<KeyedList>(p1, QStringLiteral("UploadList1"), c);
    twips::move(UploadList1, kMargin, kInstrBottom, list1Width, list1Height);
    // buttonsLeft = 120 + 6480 + 120 = 6720; with a width of 1245 the buttons end at 7965, the
    // page's right inner edge.
    const int buttonsLeft = kMargin + list1Width + kMargin;
    cmdAdd = make<QPushButton>(p1, QStringLiteral("cmdAdd"), c);
    twips::move(cmdAdd, buttonsLeft, kInstrBottom, kButtonWidth, kButtonHeight);
    cmdRemove = make<QPushButton>(p1, QStringLiteral("cmdRemove"), c);
    // Remove sits 120 twips below Add, at 1710 + 375 + 120 = 2205.
    twips::move(cmdRemove, buttonsLeft, kInstrBottom + kButtonHeight + 120, kButtonWidth,
                kButtonHeight);
    cmdRemove->setEnabled(false);
    chkKeepCheckedOut = make<QCheckBox>(p1, QStringLiteral("chkKeepCheckedOut"), c);
    // The box starts at 1710 + 2595 + 60 − 210 = 4155. After the first 210-twip move it stands at
    // 4365, 60 below the list, and its 315 twips end at 4680, 120 above the page's bottom.
    twips::move(chkKeepCheckedOut, kMargin, kInstrBottom + list1Height + 60 - 210, list1Width, 315);
    chkKeepCheckedOut->hide();

    // Page 2: the tree with its three header buttons over its top edge.
    QWidget* p2 = frameWizard[2];
    UploadTree = make<KeyedTree>(p2, QStringLiteral("UploadTree"), c);
    UploadTree->setCheckboxes(true);
    // The tree runs from 1710 to 4800 − 120 = 4680, so it is 2970 twips tall.
    twips::move(UploadTree, kMargin, kInstrBottom, kInner, kPageHeight - kInstrBottom - kMargin);
    const int headerHeight = 285;
    const int column1Width = 2400, column3Width = 1200;
    cmdColumn1 = make<QPushButton>(p2, QStringLiteral("cmdColumn1"), c);
    twips::move(cmdColumn1, kMargin + 30, kInstrBottom + 30, column1Width, headerHeight);
    cmdColumn3 = make<QPushButton>(p2, QStringLiteral("cmdColumn3"), c);
    // The header buttons sit 30 twips inside the tree's top corners. Column 3 starts at 120 + 7845
    // − 30 − 1200 = 6735. Column 2 starts at 120 + 30 + 2400 = 2550 and is 6735 − 2550 = 4185
    // wide, filling the gap between the other two.
    const int column3Left = kMargin + kInner - 30 - column3Width;
    twips::move(cmdColumn3, column3Left, kInstrBottom + 30, column3Width, headerHeight);
    // UploadReferenceTree::build() sets its visibility from the tree's node count once references
    // are found.
    cmdColumn3->setEnabled(false);
    cmdColumn2 = make<QPushButton>(p2, QStringLiteral("cmdColumn2"), c);
    const int column2Left = kMargin + 30 + column1Width;
    twips::move(cmdColumn2, column2Left, kInstrBottom + 30, column3Left - column2Left,
                headerHeight);
    for (QPushButton* b : {cmdColumn1, cmdColumn2, cmdColumn3}) {
        // NoFocus means the header buttons never take keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    }
    // The tree's nodes start below its header buttons.
    UploadTree->setStyleSheet(
        QStringLiteral("QTreeView { padding-top: %1px; }").arg(twipsToPixels(headerHeight + 30)));

    // Page 3: the list, then the path box and its two buttons ending at the list's right edge.
    QWidget* p3 = frameWizard[3];
    // On page 3 the path row is at 4800 − 120 − 315 = 4365, and the list fills 1710 to 4365 − 120
    // = 4245, which is 2535 twips.
    const int pathTop = kPageHeight - kMargin - 315;
    UploadList3 = make<KeyedList>(p3, QStringLiteral("UploadList3"), c);
    twips::move(UploadList3, kMargin, kInstrBottom, kInner, pathTop - kMargin - kInstrBottom);
    cmdSavePath = make<QPushButton>(p3, QStringLiteral("cmdSavePath"), c);
    const int saveLeft = kMargin + kInner - kButtonWidth;
    twips::move(cmdSavePath, saveLeft, pathTop - 30, kButtonWidth, kButtonHeight);
    cmdBrowse = make<QPushButton>(p3, QStringLiteral("cmdBrowse"), c);
    // Save Path runs from 6720 to 7965, and Browse sits 50 twips to its left at 5425. Both start
    // 30 above the box and, at 375 tall, end 30 below it.
    const int browseLeft = saveLeft - 50 - kButtonWidth;
    twips::move(cmdBrowse, browseLeft, pathTop - 30, kButtonWidth, kButtonHeight);
    txtPath = make<QLineEdit>(p3, QStringLiteral("txtPath"), c);
    // The box is 7845 − 2 × 1245 − 100 = 5255 wide, ending at 5375, 50 twips before Browse.
    twips::move(txtPath, kMargin, pathTop, kInner - 2 * kButtonWidth - 100, 315);

    // Page 4: the list starts 220 twips above the bottom of the (hidden) instructions and ends
    // 120 twips above the number row; the fields below, the version fields hidden.
    QWidget* p4 = frameWizard[4];
    const int row = 360, fieldHeight = 315, labelWidth = 1100, fieldLeft = kMargin + labelWidth;
    // rowNumber = 4800 − 120 − 6 × 360 + 45 = 2565, so the sixth row's field sits at 4365 and ends
    // at 4680, 120 above the bottom. fieldLeft is 1220, and fieldWidth = 6720 − 30 − 1220 = 5470.
    const int rowNumber = kPageHeight - kMargin - 6 * row + 45;
    const int applyLeft = kMargin + kInner - kButtonWidth;
    const int fieldWidth = applyLeft - 30 - fieldLeft;
    UploadList4 = make<KeyedList>(p4, QStringLiteral("UploadList4"), c);
    const int list4Top = kInstrBottom - 220;
    twips::move(UploadList4, kMargin, list4Top, kInner, rowNumber - 120 - list4Top);
    auto placeLabel = [&](QLabel* l, int left, int top, int width) {
        // A 255-twip label placed 30 below a 315-twip field's top is centred on it: (315 − 255) /
        // 2 = 30.
        twips::move(l, left, top + 30, width, 255);
    };
    auto placeField = [&](QWidget* w, int left, int top, int width) {
        twips::move(w, left, top, width, fieldHeight);
    };
    // The buttons beside the fields stay within their line, so that lines do not overlap.
    auto placeButton = [&](QPushButton* b, int left, int top) {
        // A button spans top − 15 to top + 330; the next row's button starts at top + 345, leaving
        // 15 twips between them.
        twips::move(b, left, top - 15, kButtonWidth, row - 15);
    };
    lblFileNumber = label(p4, QStringLiteral("lblFileNumber"), c);
    placeLabel(lblFileNumber, kMargin, rowNumber, labelWidth);
    txtNumber = make<QLineEdit>(p4, QStringLiteral("txtNumber"), c);
    placeField(txtNumber, fieldLeft, rowNumber, 1800);
    chkNextSequentialNumber = make<QCheckBox>(p4, QStringLiteral("chkNextSequentialNumber"), c);
    // The check box starts at 1220 + 1800 + 120 = 3140 and runs to the right inner edge, 4825
    // wide.
    placeField(chkNextSequentialNumber, fieldLeft + 1800 + 120, rowNumber,
               kMargin + kInner - (fieldLeft + 1800 + 120));
    lblFileTitle = label(p4, QStringLiteral("lblFileTitle"), c);
    placeLabel(lblFileTitle, kMargin, rowNumber + row, labelWidth);
    txtTitle = make<QLineEdit>(p4, QStringLiteral("txtTitle"), c);
    txtTitle->setMaxLength(50);
    placeField(txtTitle, fieldLeft, rowNumber + row, fieldWidth);
    cmdApplyAllTitle = make<QPushButton>(p4, QStringLiteral("cmdApplyAllTitle"), c);
    placeButton(cmdApplyAllTitle, applyLeft, rowNumber + row);
    lblFileDesc = label(p4, QStringLiteral("lblFileDesc"), c);
    placeLabel(lblFileDesc, kMargin, rowNumber + 2 * row, labelWidth);
    txtDescription = make<QLineEdit>(p4, QStringLiteral("txtDescription"), c);
    txtDescription->setMaxLength(200);
    placeField(txtDescription, fieldLeft, rowNumber + 2 * row, fieldWidth);
    cmdApplyAllDesc = make<QPushButton>(p4, QStringLiteral("cmdApplyAllDesc"), c);
    placeButton(cmdApplyAllDesc, applyLeft, rowNumber + 2 * row);
    // The version fields: revision number and date, comment, redlines.
    const int halfWidth = (fieldWidth - kButtonWidth - 60) / 2;
    lblRevNumber = label(p4, QStringLiteral("lblRevNumber"), c);
    placeLabel(lblRevNumber, kMargin, rowNumber + 3 * row, labelWidth);
    txtRevNumber = make<QLineEdit>(p4, QStringLiteral("txtRevNumber"), c);
    txtRevNumber->setMaxLength(10);
    placeField(txtRevNumber, fieldLeft, rowNumber + 3 * row, halfWidth);
    cmdApplyAllRevNum = make<QPushButton>(p4, QStringLiteral("cmdApplyAllRevNum"), c);
    placeButton(cmdApplyAllRevNum, fieldLeft + halfWidth + 30, rowNumber + 3 * row);
    lblRevDate = label(p4, QStringLiteral("lblRevDate"), c);
    placeLabel(lblRevDate, kMargin, rowNumber + 4 * row, labelWidth);
    txtRevDate = make<QLineEdit>(p4, QStringLiteral("txtRevDate"), c);
    placeField(txtRevDate, fieldLeft, rowNumber + 4 * row, halfWidth);
    cmdApplyAllRevDate = make<QPushButton>(p4, QStringLiteral("cmdApplyAllRevDate"), c);
    placeButton(cmdApplyAllRevDate, fieldLeft + halfWidth + 30, rowNumber + 4 * row);
    lblComment = label(p4, QStringLiteral("lblComment"), c);
    placeLabel(lblComment, kMargin, rowNumber + 5 * row, labelWidth);
    txtComment = make<QLineEdit>(p4, QStringLiteral("txtComment"), c);
    placeField(txtComment, fieldLeft, rowNumber + 5 * row, halfWidth);
    cmdApplyAllComment = make<QPushButton>(p4, QStringLiteral("cmdApplyAllComment"), c);
    placeButton(cmdApplyAllComment, fieldLeft + halfWidth + 30, rowNumber + 5 * row);
    // The right-hand column starts at 3332 + 1245 + 120 = 4697 and is 7965 − 4697 = 3268 wide.
    const int rightLeft = fieldLeft + halfWidth + 30 + kButtonWidth + 120;
    const int rightWidth = kMargin + kInner - rightLeft;
    chkKeepRedlines = make<QCheckBox>(p4, QStringLiteral("chkKeepRedlines"), c);
    chkKeepRedlines->setText(QStringLiteral("Preserve Redlines"));
    chkKeepRedlines->setChecked(true);
    placeField(chkKeepRedlines, rightLeft, rowNumber + 3 * row, rightWidth);
    cmdApplyAllPresRL = make<QPushButton>(p4, QStringLiteral("cmdApplyAllPresRL"), c);
    // This button stands 30 above the revision-date row and is 375 tall, unlike the 345 that
    // placeButton gives.
    twips::move(cmdApplyAllPresRL, rightLeft, rowNumber + 4 * row - 30, rightWidth, kButtonHeight);
    chkApplyAllComment = make<QCheckBox>(p4, QStringLiteral("chkApplyAllComment"), c);
    placeField(chkApplyAllComment, rightLeft, rowNumber + 5 * row, rightWidth);
    cmdApplyAllVC = make<QPushButton>(p4, QStringLiteral("cmdApplyAllVC"), c);
    // The version-control Apply All button shares the number row, in the apply column; loadTexts
    // re-aligns it when version control is on.
    placeButton(cmdApplyAllVC, applyLeft, rowNumber);
    // prepareCheckInLayout shows the comment row again; completeCheckInLayout shows the revision
    // rows, the comment row and the keep-redlines box with its button.
    for (QWidget* w :
         QWidgetList{lblRevNumber, txtRevNumber, lblRevDate, txtRevDate, lblComment, txtComment,
                     chkKeepRedlines, chkApplyAllComment, cmdApplyAllVC, cmdApplyAllRevNum,
                     cmdApplyAllRevDate, cmdApplyAllComment, cmdApplyAllPresRL, lblInstructions[4]})
        w->hide();

    // Page 5: the summary, the progress bar and the auto-close box.
    QWidget* p5 = frameWizard[5];
    UploadList5 = make<KeyedList>(p5, QStringLiteral("UploadList5"), c);
    // On page 5, progTop = 4800 − 120 − 315 − 120 − 255 = 3990. The list fills 1710 to 3870, the
    // bar 3990 to 4245, and the auto-close box 4365 to 4680.
    const int progTop = kPageHeight - kMargin - 315 - 120 - 255;
    twips::move(UploadList5, kMargin, kInstrBottom, kInner, progTop - kMargin - kInstrBottom);
    ProgBar = make<ProgressBar>(p5, QStringLiteral("ProgBar"), c);
    ProgBar->setTextVisible(false);
    twips::move(ProgBar, kMargin, progTop, kInner, 255);
    chkAutoClose = make<QCheckBox>(p5, QStringLiteral("chkAutoClose"), c);
    chkAutoClose->setChecked(true);
    twips::move(chkAutoClose, kMargin, progTop + 255 + 120, kInner, 315);

    // The navigation bar at the bottom, above the status bar: two separator lines along its
    // top, Cancel at the left, Back, Next and Upload at the right.
    picNav = make<QWidget>(this, QStringLiteral("picNav"), c);
    twips::move(picNav, 0, kNavTop, kClientWidth, kNavHeight);
    for (int i = 0; i < 2; ++i) {
        Line1[i] = make<QFrame>(picNav, QStringLiteral("Line1(%1)").arg(i), c);
        Line1[i]->setFrameShape(QFrame::NoFrame);
        Line1[i]->setAutoFillBackground(true);
        QPalette palette = Line1[i]->palette();
        // The upper line is white and the lower one grey; loadTexts places them 15 twips tall, one
        // under the other.
        palette.setColor(QPalette::Window, i == 0 ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
        Line1[i]->setPalette(palette);
    }
    for (int i = 1; i <= 4; ++i) {
        cmdNav[i] = make<QPushButton>(picNav, QStringLiteral("cmdNav(%1)").arg(i), c);
        cmdNav[i]->setProperty("tag", QString::number(100 + i));
        cmdNav[i]->setAutoDefault(false);
        // Only Cancel, cmdNav[1], starts enabled.
        cmdNav[i]->setEnabled(i == 1);
    }
    const int navTop = 180;
    twips::move(cmdNav[1], kMargin, navTop, kButtonWidth, kButtonHeight);
    // The left edges work out to 6720, 5415 and 4110 for Upload, Next and Back. Each button is
    // 1245 wide with 60 between them, and Upload ends at the right inner edge, 7965.
    for (int i = 4; i >= 2; --i)
        twips::move(cmdNav[i], kClientWidth - kMargin - (5 - i) * (kButtonWidth + 60) + 60, navTop,
                    kButtonWidth, kButtonHeight);

    // The status bar: panel 2 is 2100 twips wide, panel 1 takes the rest.
    UploadStatus = new PanelStatusBar(2, this);
    UploadStatus->setObjectName(QStringLiteral("UploadStatus"));
    c.insert(UploadStatus->objectName(), UploadStatus);
    // The status bar takes the last 315 twips, from 5520.
    twips::move(UploadStatus, 0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);

    for (KeyedList* list : {UploadList1, UploadList3, UploadList4, UploadList5}) {
        // Only page 1's list takes drops. Both the view and its viewport are set, because a scroll
        // area's drag events arrive at the viewport.
        list->shownView()->setAcceptDrops(list == UploadList1);
        list->shownView()->viewport()->setAcceptDrops(list == UploadList1);
    }
    // This filter on the viewport is how page 1's drag and drop events reach eventFilter.
    UploadList1->shownView()->viewport()->installEventFilter(this);

    // Tab and Backtab reach the wizard's own ring before Qt's focus chain sees them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// This is the outer form size, frame included, 8175 by 6240 twips; formHeight gives the other
// value, and the window itself is sized to the client area.
int32_t UploadWindow::formWidth() {
    return kFormWidth;
}

int32_t UploadWindow::formHeight() {
    return kFormHeight;
}

// Tab and Backtab run the form's focus ring; files and folders dropped on page 1's list go to
// the form as local paths.
bool UploadWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any key other than Tab or Backtab goes on to the widget.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        // The ring's name of the control: the watched widget or the control it belongs to.
        QString name;
        // The loop walks up from the widget that got the key to the first registered ancestor. A
        // key in an unregistered inner widget of a list, such as its viewport, is named after the
        // list; a widget with no registered ancestor gives an empty name.
        for (QObject* o = watched; o && o != this; o = o->parent())
            if (controls.contains(o->objectName())) {
                name = o->objectName();
                break;
            }
        m_form.tabFrom(name);
        // Returning true keeps the key from Qt's own focus chain.
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Only page 1's viewport accepts a drag, and only when it carries URLs; elsewhere the
        // event goes on unhandled.
        if (watched == UploadList1->shownView()->viewport()) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        }
        return false;
    case QEvent::Drop:
        if (watched == UploadList1->shownView()->viewport()) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Local files and folders only; other addresses carry no files.
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            // The drop is accepted and passed on even when no URL was local, in which case the
            // form gets an empty list.
            drop->acceptProposedAction();
            m_form.filesDropped(paths);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Load steps 2 to 10: lines, texts, images, layout that depends on texts, columns, panels.
void UploadWindow::loadTexts() {
    // Both lines start 120 twips in and are 8175 − 240 − 120 = 7815 long, with the grey one 15
    // twips under the white one.
    twips::move(Line1[0], 120, 0, kFormWidth - 240 - 120, 15);
    twips::move(Line1[1], 120, 15, kFormWidth - 240 - 120, 15);
    window()->setWindowTitle(m_form.text(QStringLiteral("DM.FileUpWiz")));
    for (int n = 1; n <= 5; ++n)
        lblTitle[n]->setText(m_form.text(QStringLiteral("DM.FileUpWiz")) + QStringLiteral(" - ") +
                             m_form.text(QStringLiteral("DM.Step"), QString::number(n)));
    // Two line breaks leave a blank line between the joined texts.
    const QString gap = vbCrLf + vbCrLf;
    auto join = [&](std::initializer_list<const char*> keys) {
        QStringList parts;
        for (const char* key : keys)
            parts << m_form.text(QLatin1String(key));
        return parts.join(gap);
    };
    // "DM.FileUpInst9" ends the instructions of pages 2, 3 and 4 alike.
    lblInstructions[1]->setText(join({"DM.FileUpInst1", "DM.FileUpInst2", "DM.FileUpInst3"}));
    lblInstructions[2]->setText(join({"DM.FileUpInst7", "DM.FileUpInst8", "DM.FileUpInst9"}));
    lblInstructions[3]->setText(join({"DM.FileUpInst10", "DM.FileUpInst9"}));
    lblInstructions[4]->setText(join({"DM.FileUpInst4", "DM.FileUpInst9"}));
    lblInstructions[5]->setText(join({"DM.FileUpInst5", "DM.FileUpInst6"}));

    // The list is cleared first, so loading the texts again does not add the images twice.
    m_images.clear();
    addThemeImages(m_images, kUploadImages);
    for (KeyedList* list : {UploadList1, UploadList3, UploadList4, UploadList5})
        list->setImageLists(nullptr, &m_images);
    UploadTree->setImageList(&m_images);

    cmdAdd->setText(m_form.text(QStringLiteral("DM.AddEllipses")));
    cmdRemove->setText(m_form.text(QStringLiteral("DM.Remove")));
    cmdBrowse->setText(m_form.text(QStringLiteral("DM.LocFile")));
    cmdSavePath->setText(m_form.text(QStringLiteral("DM.SavePath")));
    // Index 0 is unused, so the keys line up with cmdNav's numbering from 1 to 4: Cancel, Back,
    // Next, Upload.
    const char* navKeys[] = {"", "DM.Cancel", "DM.Back", "DM.Next", "DM.Upload"};
    for (int i = 1; i <= 4; ++i)
        cmdNav[i]->setText(m_form.text(QLatin1String(navKeys[i])));
    chkAutoClose->setText(m_form.text(QStringLiteral("DM.CloseDialog")));
    chkNextSequentialNumber->setText(m_form.text(QStringLiteral("DM.UseNextNum")));
    cmdApplyAllTitle->setText(m_form.text(QStringLiteral("DM.ApplyAll")));
    cmdApplyAllDesc->setText(m_form.text(QStringLiteral("DM.ApplyAll")));
    lblFileNumber->setText(m_form.text(QStringLiteral("DM.Number")) + QStringLiteral(":"));
    lblFileTitle->setText(m_form.text(QStringLiteral("DM.Title")) + QStringLiteral(":"));
    lblFileDesc->setText(m_form.text(QStringLiteral("DM.Desc")) + QStringLiteral(":"));
    if (m_form.versionControl()) {
        cmdApplyAllVC->setText(m_form.text(QStringLiteral("DM.ApplyAll")));
        // The button's right edge is aligned with the list's: with the list's 7845 width and the
        // button's 1245, left = 120 + 7845 − 1245 = 6720.
        twips::setLeft(cmdApplyAllVC, twips::left(UploadList4) + twips::width(UploadList4) -
                                          twips::width(cmdApplyAllVC));
    }

    // The tree's header buttons: "DM.File" padded to 30 characters, "DM.XrefFont" with a run of
    // blanks making up 80 characters with its plain text.
    cmdColumn1->setText(m_form.text(QStringLiteral("DM.File")).leftJustified(30, QLatin1Char(' ')));
    // For a 20-character text, pad is 60; qMax keeps it at 0 for a text longer than 80 characters.
    const int pad = qMax(0, 80 - int(m_form.text(QStringLiteral("DM.XrefFont")).size()));
    cmdColumn2->setText(m_form.text(QStringLiteral("DM.XrefFont"), QString(pad, QLatin1Char(' '))));

    using A = KeyedList::Align;
    // An empty text key gives the column an empty header, as for page 3's "workingfolder".
    auto col = [&](KeyedList* list, const char* key, const char* textKey, int width,
                   A align = A::Left) {
        list->addColumn(QLatin1String(key),
                        *textKey ? m_form.text(QLatin1String(textKey)) : QString(), width, align);
    };
    col(UploadList1, "name", "DM.Name", 4490);
    col(UploadList1, "size", "DM.Size", 1000, A::Right);
    col(UploadList1, "type", "DM.Type", 1000);
    col(UploadList1, "replace", "DM.Replace", 0);
    col(UploadList3, "name", "DM.Name", 3000);
    col(UploadList3, "status", "DM.Status", 3000);
    col(UploadList3, "workingfolder", "", 0);
    col(UploadList4, "name", "DM.Name", 2000);
    col(UploadList4, "size", "DM.Size", 0, A::Right);
    col(UploadList4, "type", "DM.Type", 0);
    col(UploadList4, "number", "DM.Number", 750);
    col(UploadList4, "title", "DM.Title", 1500);
    // Page 4's widths add up to 2000 + 750 + 1500 + 3510 = 7760, within the list's 7845.
    col(UploadList4, "description", "DM.Desc", 3510);
    col(UploadList5, "name", "DM.Name", 2000);
    col(UploadList5, "size", "DM.Size", 1000, A::Right);
    col(UploadList5, "type", "DM.Type", 1000);
    col(UploadList5, "number", "DM.Number", 750);
    col(UploadList5, "title", "DM.Title", 1500);
    col(UploadList5, "description", "DM.Desc", 1500);

    UploadStatus->setPanelWidth(2, kStatusPanel2);
    // Panel 1 gets 8085 − 2100 = 5985 twips.
    UploadStatus->setPanelWidth(1, kClientWidth - kStatusPanel2);
}

// The frame of a check-in: the navigation buttons and lines 120 twips lower, page 4 taller,
// the revision labels and the extra columns.
void UploadWindow::prepareCheckInFrame() {
    // The 120 twips are added to the current positions, so each call moves the controls again. The
    // nav buttons go from 180 to 300, with their bottom at 675, inside the 720-twip bar.
    for (QWidget* moved :
         QWidgetList{Line1[0], Line1[1], cmdNav[1], cmdNav[2], cmdNav[3], cmdNav[4]})
        twips::setTop(moved, twips::top(moved) + 120);
    // Page 4 grows from 4800 to 4920 twips, and completeCheckInLayout fits its lines to this
    // height.
    twips::setHeight(frameWizard[4], twips::height(frameWizard[4]) + 120);
    lblRevNumber->setText(m_form.text(QStringLiteral("DM.VC.Revision")) + QStringLiteral(":"));
    lblRevDate->setText(m_form.text(QStringLiteral("DM.VC.RevisionDate")) + QStringLiteral(":"));
    // These columns follow the ones loadTexts added; prepareCheckInLayout later replaces the whole
    // set.
    UploadList4->addColumn(QStringLiteral("revisionnumber"),
                           m_form.text(QStringLiteral("DM.VC.Revision")), 1000);
    UploadList4->addColumn(QStringLiteral("revisiondate"),
                           m_form.text(QStringLiteral("DM.VC.RevisionDate")), 400);
    // Page 1's list gets a working-folder column of width 0.
    UploadList1->addColumn(QStringLiteral("workingfolder"), QStringLiteral("WF"), 0);
}

// Page 4 as a check-in shows it, prepared when page 3 is first built: the number read-only, the
// comment in the description's row, the revision date set to today.
void UploadWindow::prepareCheckInLayout() {
    txtNumber->setReadOnly(true);
    // The Button role with auto-fill paints the field in the palette's button colour, setting it
    // apart from the editable fields.
    txtNumber->setBackgroundRole(QPalette::Button);
    txtNumber->setAutoFillBackground(true);
    for (QWidget* hidden : QWidgetList{txtTitle, lblFileTitle, txtDescription, lblFileDesc,
                                       chkNextSequentialNumber, cmdApplyAllTitle})
        hidden->hide();
    // The comment takes the description's row, at 2565 + 2 × 360 = 3285 in the constructor's
    // layout, and its label takes the description label's place.
    twips::setTop(txtComment, twips::top(txtDescription));
    twips::setTop(lblComment, twips::top(lblFileDesc));
    lblComment->setText(m_form.text(QStringLiteral("DM.VC.Comment")));
    lblComment->show();
    txtComment->show();
    // The comment's Apply All button takes the place and text of the description's button, which
    // is then hidden.
    cmdApplyAllComment->setGeometry(cmdApplyAllDesc->geometry());
    cmdApplyAllComment->setText(cmdApplyAllDesc->text());
    cmdApplyAllComment->show();
    cmdApplyAllDesc->hide();
    // Today's date, in the short format, is the starting revision date.
    txtRevDate->setText(FormatShortDate(QDate::currentDate()));
    // The list's columns as a check-in shows them.
    using A = KeyedList::Align;
    KeyedList& list = *UploadList4;
    // All columns are dropped first, so none of those added by loadTexts or prepareCheckInFrame
    // remain; the new widths add up to 7510.
    list.clearColumns();
    list.addColumn(QStringLiteral("name"), m_form.text(QStringLiteral("DM.Name")), 2000);
    list.addColumn(QStringLiteral("size"), m_form.text(QStringLiteral("DM.Size")), 0, A::Right);
    list.addColumn(QStringLiteral("type"), m_form.text(QStringLiteral("DM.Type")), 0);
    list.addColumn(QStringLiteral("number"), m_form.text(QStringLiteral("DM.Number")), 0);
    list.addColumn(QStringLiteral("revisionnumber"), m_form.text(QStringLiteral("DM.VC.Revision")),
                   1000);
    list.addColumn(QStringLiteral("revisiondate"),
                   m_form.text(QStringLiteral("DM.VC.RevisionDate")), 2500);
    list.addColumn(QStringLiteral("comment"), m_form.text(QStringLiteral("DM.VC.Comment")), 2010);
}

// The first check-in build lays the page out in full: under a shorter list one line each for
// number, title, description (read-only), revision number, revision date and comment, the
// keep-redlines box under the comment.
void UploadWindow::completeCheckInLayout() {
    const std::tuple<QLabel*, QWidget*, QPushButton*> lines[] = {
        {lblFileNumber, txtNumber, nullptr},
        {lblFileTitle, txtTitle, nullptr},
        {lblFileDesc, txtDescription, nullptr},
        {lblRevNumber, txtRevNumber, cmdApplyAllRevNum},
        {lblRevDate, txtRevDate, cmdApplyAllRevDate},
        {lblComment, txtComment, cmdApplyAllComment}};
    const int left = twips::left(UploadList4);
    // The labels as wide as the widest needs.
    int labelWidth = 0;
    // sizeHint is in pixels, and multiplying by 15 gives twips at 15 twips a pixel. A widest label
    // of 80 pixels gives 1200, plus 60 for the gap, so 1260.
    for (const auto& line : lines)
        labelWidth = qMax(labelWidth, std::get<0>(line)->sizeHint().width() * 15);
    labelWidth += 60;
    // Continuing the example, boxes start at 120 + 1260 = 1380, and with a 1245-wide button at
    // 6720 they are 6720 − 60 − 1380 = 5280 wide.
    const int boxLeft = left + labelWidth;
    const int buttonWidth = twips::width(cmdApplyAllDesc);
    const int buttonLeft = left + twips::width(UploadList4) - buttonWidth;
    const int boxWidth = buttonLeft - 60 - boxLeft;
    const int boxHeight = twips::height(txtNumber);
    // With 315-twip boxes a line takes 380. On a 4920-twip page the first line starts at 4920 −
    // 120 − 7 × 380 + 65 = 2205 and the seventh at 4485, ending at 4800, 120 above the bottom.
    const int step = boxHeight + 65;
    // Seven lines (the six fields and the keep-redlines box) end at the page's bottom margin;
    // the list fills what is left under the instructions.
    int top = twips::height(frameWizard[4]) - 120 - 7 * step + 65;
    QLabel* instructions = lblInstructions[4];
    // heightForWidth gives pixels for the label's current width; multiplying by 15 gives twips,
    // and the label keeps at least 255.
    const int textHeight = instructions->heightForWidth(instructions->width()) * 15;
    twips::setHeight(instructions, qMax(255, textHeight));
    // The list starts 60 under the instructions, keeps 120 above the first line and is never
    // shorter than 300. With instructions 600 twips tall at 510, listTop is 1170 and the list is
    // 2205 − 120 − 1170 = 915 tall.
    const int listTop = twips::top(instructions) + twips::height(instructions) + 60;
    twips::move(UploadList4, left, listTop, twips::width(UploadList4),
                qMax(300, top - 120 - listTop));
    for (const auto& [label, box, button] : lines) {
        // Labels get labelWidth − 60, leaving the 60-twip gap before the box, and sit 30 down like
        // the constructor's labels.
        twips::move(label, left, top + 30, labelWidth - 60, 255);
        twips::move(box, boxLeft, top, boxWidth, boxHeight);
        label->show();
        box->show();
        if (button) {
            // Here the buttons take the box's height, not the 345 twips the constructor gives.
            twips::move(button, buttonLeft, top, buttonWidth, boxHeight);
            button->setText(m_form.text(QStringLiteral("DM.ApplyAll")));
            button->show();
        }
        top += step;
    }
    // In a check-in the number, title and description are shown but cannot be edited.
    for (QLineEdit* readOnly : {txtNumber, txtTitle, txtDescription}) {
        readOnly->setReadOnly(true);
        readOnly->setBackgroundRole(QPalette::Button);
        readOnly->setAutoFillBackground(true);
    }
    // After six lines, top is the seventh line's place: 4485 in the example above.
    twips::move(chkKeepRedlines, boxLeft, top, boxWidth, boxHeight);
    chkKeepRedlines->show();
    // The keep-redlines button stands just under the comment's.
    twips::move(cmdApplyAllPresRL, buttonLeft, top, buttonWidth, boxHeight);
    cmdApplyAllPresRL->setText(m_form.text(QStringLiteral("DM.ApplyAll")));
    cmdApplyAllPresRL->show();
}
