/*
 * Runs the markup text dialog. Show builds the window through Form_Load, runs it modally through
 * the dialog runner and unloads it if it is still loaded afterwards. While the window is open, an
 * event filter passes each key to txtRedlineText_KeyPress, which locks the rotation box once the
 * text has more than one line, and limitText keeps the text within 255 characters with line breaks
 * counted as two. AcceptText copies the controls into the m_ members and sets m_Accepted; Unload
 * and forgetControls null every control pointer, so the values outlive the window.
 */
#include "viewer/control/frmredlinetext.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The most characters the text box takes, counting a line break as CR LF.
constexpr int kMaxText = 255;
// A face name fits the 32-character face-name field with its terminator.
constexpr int kMaxFaceName = 31;
// The rotation box's colour while it is editable.
constexpr uint32_t kWhiteBox = 0xFFFFFF;
constexpr uint32_t kInactiveCaptionText = 0x80000013;

// Function-local static: the override persists across dialogs until setFontFamilies changes it.
std::optional<QStringList>& injectedFamilies() {
    static std::optional<QStringList> families;
    return families;
}

QStringList scalableFamilies() {
    // A given list, even an empty one, replaces the font database entirely.
    if (injectedFamilies())
        return *injectedFamilies();
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family))
            families << family;
    return families;
}

// The degree sign after the rotation box.
class DegreeSign : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // The half-pixel inset keeps the 1-pixel pen inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

void setBackColor(QLineEdit* box, uint32_t bgr) {
    QPalette pal = box->palette();
    // Base is set in all three groups, so the colour holds while the window is inactive or the box
    // is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colorFromBgr(bgr));
    box->setPalette(pal);
}

int crlfLength(const QString& text) {
    // "ab\ncd" counts 5 + 1 = 6, the length the text has once line breaks become CR LF.
    return int(text.size() + text.count(QLatin1Char('\n')));
}

} // namespace

void RedlineTextWindow::closeEvent(QCloseEvent* event) {
    // The close is always refused; the form destroys the window itself through Unload, so its
    // control pointers are cleared at the same moment.
    event->ignore();
    if (onCloseBox)
        onCloseBox();
}

bool RedlineTextWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && onActivate)
        onActivate();
    return QDialog::event(event);
}

frmRedlineText::frmRedlineText() = default;

frmRedlineText::~frmRedlineText() {
    // The registry entry is dropped before the window is deleted.
    m_registration.reset();
    delete m_window.data();
}

void frmRedlineText::setFontFamilies(std::optional<QStringList> families) {
    injectedFamilies() = std::move(families);
}

QString frmRedlineText::text(const char* key) const {
    return m_LanguageObject ? m_LanguageObject->GetString(QString::fromLatin1(key)) : QString();
}

void frmRedlineText::Show(QWidget* owner) {
    trap([&] {
        // A window that is still loaded is shown again rather than rebuilt.
        if (!m_window)
            Form_Load(owner);
        dialogRunner().showModal(m_window);
        // A modal show that ended with the window still loaded closed it without a choice.
        if (m_window)
            Unload();
    });
}

void frmRedlineText::Form_Load(QWidget* owner) {
    // The window is parented to the owner's top-level window, not to the owner widget.
    auto* w = new RedlineTextWindow(owner ? owner->window() : nullptr);
    m_window = w;
    w->setObjectName(QStringLiteral("frmRedlineText"));
    m_registration = std::make_unique<WidgetForm>(w, QStringLiteral("frmRedlineText"));
    // A window destroyed from outside (the registry's unload) takes its controls with it.
    connect(w, &QObject::destroyed, this, [this] { forgetControls(); });
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                      Qt::MSWindowsFixedSizeDialogHint);
    w->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));

    cmbFontName = new QComboBox(w);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    twips::move(cmbFontName, 75, 75, 2175, 315);
    cmbFontSize = new QComboBox(w);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    // Typed sizes are not added to the list; AcceptText reads currentText.
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    twips::move(cmbFontSize, 2355, 75, 855, 315);
    FontToolbar = new Toolbar(w);
    FontToolbar->setObjectName(QStringLiteral("FontToolbar"));
    twips::move(FontToolbar, 3315, 30, 1365, 390);
    lblRotation = new QLabel(w);
    lblRotation->setObjectName(QStringLiteral("lblRotation"));
    twips::move(lblRotation, 4920, 120, 735, 255);
    txtRotation = new QLineEdit(w);
    txtRotation->setObjectName(QStringLiteral("txtRotation"));
    twips::move(txtRotation, 5685, 75, 375, 315);
    Shape1 = new DegreeSign(w);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    twips::move(Shape1, 6060, 75, 75, 60);
    txtRedlineText = new QPlainTextEdit(w);
    txtRedlineText->setObjectName(QStringLiteral("txtRedlineText"));
    txtRedlineText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRedlineText->setTabChangesFocus(true);
    twips::move(txtRedlineText, 75, 480, 7455, 795);
    cmdOK = new QPushButton(QStringLiteral("OK"), w);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    twips::move(cmdOK, 5355, 1350, 1092, 312);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), w);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::move(cmdCancel, 6450, 1350, 1092, 312);
    // Enter belongs to the text: neither button is the default.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Tab order starts at the text box and ends at the toolbar.
    QWidget::setTabOrder(txtRedlineText, cmbFontName);
    QWidget::setTabOrder(cmbFontName, cmbFontSize);
    QWidget::setTabOrder(cmbFontSize, txtRotation);
    QWidget::setTabOrder(txtRotation, cmdOK);
    QWidget::setTabOrder(cmdOK, cmdCancel);
    QWidget::setTabOrder(cmdCancel, FontToolbar);

    m_IconList = std::make_unique<ImageList>(QSize(16, 16));
    // The image keys match the toolbar button keys added below.
    addThemeImages(*m_IconList, {{"Underline", "format-text-underline"},
                                 {"Italics", "format-text-italic"},
                                 {"Bold", "format-text-bold"}});
    FontToolbar->setImageList(m_IconList.get());

    cmbFontName->setToolTip(text("DM.FontName"));
    cmbFontSize->setToolTip(text("DM.FontSize"));

    // The face names, sorted, each once.
    QStringList faces;
    for (const QString& family : scalableFamilies()) {
        // Cutting names to 31 characters can make two families equal; the check keeps one.
        const QString face = family.left(kMaxFaceName);
        if (!face.isEmpty() && !faces.contains(face))
            faces << face;
    }
    faces.sort();
    cmbFontName->addItems(faces);
    // Without Arial, indexOf gives -1, so no face is selected and currentText is empty.
    cmbFontName->setCurrentIndex(int(faces.indexOf(QStringLiteral("Arial"))));

    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbFontSize->addItem(QString::number(size));
    cmbFontSize->setCurrentText(QStringLiteral("24"));

    const std::pair<const char*, const char*> buttons[] = {
        {"Bold", "DM.Bold"}, {"Italics", "DM.Italics"}, {"Underline", "DM.Underline"}};
    for (const auto& [key, tip] : buttons)
        FontToolbar
            ->addButton(QString::fromLatin1(key), ToolButton::Style::Check,
                        QString::fromLatin1(key))
            .setToolTipText(text(tip));

    // A new load clears the flags, because AcceptText only ever sets them to true.
    m_Bold = m_Italics = m_Underline = false;
    w->setWindowTitle(text("DM.AddMarkupText"));
    lblRotation->setText(text("DM.Rotation") + QLatin1Char(':'));
    setBackColor(txtRotation, kWhiteBox);

    txtRedlineText->installEventFilter(this);
    // The length is checked after every change, including pastes.
    connect(txtRedlineText, &QPlainTextEdit::textChanged, this, [this] { limitText(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { AcceptText(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    // The close box is routed here because closeEvent refuses the close.
    w->onCloseBox = [this] { Unload(); };
    w->onActivate = [this] { Form_Activate(); };

    // Centred on the owner.
    QRect area = owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size())
                       : QRect(QPoint(0, 0), w->size());
    // With no owner, the area is the window's own rectangle at the origin, so the window lands at
    // (0,0).
    QRect frame(QPoint(0, 0), w->size());
    frame.moveCenter(area.center());
    w->move(frame.topLeft());
}

void frmRedlineText::Form_Activate() {
    trap([&] {
        if (txtRedlineText)
            txtRedlineText->setFocus(Qt::ActiveWindowFocusReason);
    });
}

bool frmRedlineText::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches and then passes the event on. KeyPress therefore sees the text
    // before the new character arrives, which is why Enter is passed separately as 13.
    if (watched == txtRedlineText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            txtRedlineText_KeyPress(13);
        else if (!key->text().isEmpty())
            txtRedlineText_KeyPress(key->text().at(0).unicode());
    }
    return QObject::eventFilter(watched, event);
}

// Before the character reaches the text: a text of more than one line is not turned.
void frmRedlineText::txtRedlineText_KeyPress(int keyAscii) {
    trap([&] {
        // Enter, or a line break already in the text, locks the rotation box.
        if (keyAscii == 13 || txtRedlineText->toPlainText().contains(QLatin1Char('\n'))) {
            txtRotation->setEnabled(false);
            txtRotation->setReadOnly(true);
            setBackColor(txtRotation, kInactiveCaptionText);
            // Clearing the box makes AcceptText find it non-numeric, so m_Rotation keeps its
            // previous value.
            txtRotation->clear();
        } else {
            txtRotation->setEnabled(true);
            txtRotation->setReadOnly(false);
            setBackColor(txtRotation, kWhiteBox);
        }
    });
}

// The text box's limit: what goes past it is taken back at the cursor.
void frmRedlineText::limitText() {
    // This also returns when the controls have already been forgotten.
    if (!txtRedlineText || crlfLength(txtRedlineText->toPlainText()) <= kMaxText)
        return;
    // The blocker stops the deletions below from calling limitText again.
    const QSignalBlocker block(txtRedlineText);
    QTextCursor cursor = txtRedlineText->textCursor();
    // For example, 253 characters with 2 line breaks count 255 and stay. One more character makes
    // 256, and the character before the cursor is deleted. At position 0, deletion moves to the
    // end of the text.
    while (crlfLength(txtRedlineText->toPlainText()) > kMaxText) {
        if (cursor.position() == 0)
            cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
    txtRedlineText->setTextCursor(cursor);
}

void frmRedlineText::AcceptText() {
    trap([&] {
        // Only checked buttons set their flags.
        for (const char* key : {"Bold", "Italics", "Underline"}) {
            if (!FontToolbar->button(QString::fromLatin1(key)).value())
                continue;
            if (qstrcmp(key, "Bold") == 0)
                m_Bold = true;
            else if (qstrcmp(key, "Italics") == 0)
                m_Italics = true;
            else
                m_Underline = true;
        }
        m_RedlineFontName = cmbFontName->currentText();
        const QString size = cmbFontSize->currentText();
        // An empty or non-numeric size falls back to 8.
        if (size.isEmpty() || !IsNumeric(size))
            m_RedlineFontSize = 8;
        else
            m_RedlineFontSize = CInt(size); // a size past 16 bits ends here: the dialog stays
        m_RedlineText = txtRedlineText->toPlainText().replace(QLatin1Char('\n'), vbCrLf);
        const QString rotation = txtRotation->text();
        if (IsNumeric(rotation)) {
            const double degrees = CDbl(rotation);
            // 0, 360 and values outside that range give 0. A non-numeric box, including a cleared
            // one, leaves m_Rotation unchanged.
            m_Rotation = degrees > 0 && degrees < 360 ? CLng(degrees) : 0;
        }
        // This is set only after every conversion above has succeeded, so a failed conversion
        // leaves the window open and Accepted false.
        m_Accepted = true;
        Unload();
    });
}

void frmRedlineText::Unload() {
    if (!m_window)
        return;
    // The pointer is copied because forgetControls nulls m_window.
    QPointer<RedlineTextWindow> going = m_window;
    // Without this, the deferred destruction would run forgetControls later, when a new window may
    // already be loaded.
    disconnect(going, &QObject::destroyed, this, nullptr);
    forgetControls();
    // The callbacks are cleared so that events arriving before deletion reach no form.
    going->onCloseBox = going->onActivate = nullptr;
    going->removeEventFilter(this);
    going->hide();
    // The window is deleted later, not at once, because Unload runs inside the window's own button
    // and close handlers.
    going->deleteLater();
}

void frmRedlineText::forgetControls() {
    // This is also reached from the window's destroyed signal when something else deletes it.
    m_registration.reset();
    m_window = nullptr;
    txtRedlineText = nullptr;
    cmbFontName = cmbFontSize = nullptr;
    FontToolbar = nullptr;
    lblRotation = nullptr;
    txtRotation = nullptr;
    Shape1 = nullptr;
    cmdOK = cmdCancel = nullptr;
}
