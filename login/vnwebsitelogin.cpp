/*
 * A fixed-size log-on form with name and password boxes, a log-on button and a padlock picture,
 * laid out in twips. Construction restores the last saved user name from HKEY_CURRENT_USER, and
 * each show puts the focus on the password box when a name is already there. Pages set the texts,
 * the session, the server address and the class id through the setters, which
 * LoginClass::putProperty dispatches to. A button click, or Enter in either box, saves the name,
 * writes category values for a matching class id, builds the token from name, password and
 * session, and emits Connect with the server address extended by an asd parameter. The
 * interface-safety calls are forwarded to the kit functions with LoginSafety.
 */
#include "login/vnwebsitelogin.h"

#include "kit/objectsafety.h"
#include "login/loginclass.h"
#include "login/registryutils.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/colors.h"
#include "platform/registry/registrystore.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// The last non-empty user name is stored under this key, read in UserControl_Initialize and
// written on each log-on click.
const QString kLoginKey =
    QStringLiteral("Software\\Quorvane Project Systems\\Tessor Manager WebSite");
const QString kLoginValue = QStringLiteral("Login Name");

// The published component categories: safe for scripting, safe for initialising.
const QString kSafeForScripting = QStringLiteral("{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
const QString kSafeForInitializing = QStringLiteral("{7DD95802-9882-11CF-9FA9-00AA006C42C4}");

constexpr uint32_t kInfoBackground = 0x80000018u; // system colour: info background
// colorFromBgr reads this value as blue-green-red, so its lowest byte is the red part.
constexpr uint32_t kPictureBackground = 0x00C0FFFFu;

// Places a widget by its twips rectangle within its parent.
void place(QWidget* widget, int left, int top, int width, int height) {
    // Each of the four values is converted on its own, so the right edge is the rounded left plus
    // the rounded width.
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

void setBackColor(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorFromBgr(bgr));
    widget->setPalette(palette);
    // Without autoFillBackground, child widgets such as QLabel and QFrame do not paint the Window
    // palette colour, and the colour set above would not show.
    widget->setAutoFillBackground(true);
}

// The 38 x 38 pixel log-on picture: a padlock.
QPixmap logOnPicture() {
    QPixmap pixmap(38, 38);
    // The transparent fill lets the label's kPictureBackground show around the padlock.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 4));
    painter.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half as the
    // shackle.
    painter.drawArc(QRectF(10, 3, 18, 22), 0, 180 * 16);
    // These two short lines carry the shackle's sides down into the body, which starts at y 17.
    painter.drawLine(QPointF(10, 14), QPointF(10, 18));
    painter.drawLine(QPointF(28, 14), QPointF(28, 18));
    painter.setPen(QPen(QColor(120, 80, 0), 1));
    painter.setBrush(QColor(218, 165, 32));
    painter.drawRoundedRect(QRectF(5, 17, 28, 19), 3, 3);
    painter.setBrush(QColor(60, 40, 0));
    // The keyhole is a circle with a 2 by 6 slot below it.
    painter.drawEllipse(QPointF(19, 24), 3, 3);
    painter.drawRect(QRectF(18, 25, 2, 6));
    return pixmap;
}

// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    // Each override pushes onto Qt's cursor stack, so this single restore undoes exactly the one
    // push made in the constructor, on every way out of the scope.
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for one override.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

VnWebSiteLogin::VnWebSiteLogin(QWidget* parent)
    : QWidget(parent), m_scheme(LoginTokenScheme::fromEnvironment()) {
    // buildLayout must run first, because UserControl_Initialize writes into txt_Name.
    buildLayout();
    UserControl_Initialize();
}

VnWebSiteLogin::~VnWebSiteLogin() = default;

void VnWebSiteLogin::buildLayout() {
    // Sizes and places in twips; the layout is fixed.
    setFixedSize(twipsToPixels(4065), twipsToPixels(2160));
    setBackColor(this, kInfoBackground);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    place(Frame1, 120, 0, 3855, 2175);
    setBackColor(Frame1, kInfoBackground);

    lblUsername = new QLabel(QStringLiteral("User Name:"), Frame1);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    place(lblUsername, 120, 120, 2895, 255);
    setBackColor(lblUsername, kInfoBackground);

    txt_Name = new QLineEdit(Frame1);
    txt_Name->setObjectName(QStringLiteral("txt_Name"));
    place(txt_Name, 120, 360, 3015, 375);

    lblPassword = new QLabel(QStringLiteral("Password:"), Frame1);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    place(lblPassword, 120, 840, 2775, 255);
    setBackColor(lblPassword, kInfoBackground);

    txt_Password = new QLineEdit(Frame1);
    txt_Password->setObjectName(QStringLiteral("txt_Password"));
    txt_Password->setEchoMode(QLineEdit::Password);
    place(txt_Password, 120, 1080, 3015, 375);

    cmd_Login = new QPushButton(QStringLiteral("Log on"), Frame1);
    cmd_Login->setObjectName(QStringLiteral("cmd_Login"));
    // Outside a dialog, setDefault does not make Enter press the button, which is why
    // returnPressed is connected below.
    cmd_Login->setDefault(true);
    place(cmd_Login, 2040, 1680, 1095, 375);

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(logOnPicture());
    place(Picture1, 3210, 165, 585, 570);
    // The pixmap sits at the top left, and the rest of the 585 by 570 twip label shows this
    // background.
    setBackColor(Picture1, kPictureBackground);

    // Tab indexes 1, 3, 5; nothing else takes the focus.
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(lblUsername),
                       static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(Picture1)})
        w->setFocusPolicy(Qt::NoFocus);
    // Tab order runs name, then password, then the button.
    setTabOrder(txt_Name, txt_Password);
    setTabOrder(txt_Password, cmd_Login);

    // With the filter installed, eventFilter sees FocusIn of both boxes before they handle it.
    txt_Name->installEventFilter(this);
    txt_Password->installEventFilter(this);
    connect(cmd_Login, &QPushButton::clicked, this, &VnWebSiteLogin::cmd_Login_Click);
    // The default button: Enter in either box presses it.
    connect(txt_Name, &QLineEdit::returnPressed, cmd_Login, &QPushButton::click);
    connect(txt_Password, &QLineEdit::returnPressed, cmd_Login, &QPushButton::click);
}

void VnWebSiteLogin::UserControl_Initialize() {
    QString sResult;
    // Absence is silent because the title is empty. The box is set only on success, and a value
    // that is not REG_SZ gives an empty name.
    if (RegistryUtils::GetRegistryString(kLoginKey, kLoginValue, sResult, QString()))
        txt_Name->setText(sResult);
}

void VnWebSiteLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This runs on every show, not only the first, so a name typed before hiding also moves the
    // focus to the password box.
    if (!txt_Name->text().isEmpty())
        txt_Password->setFocus(Qt::OtherFocusReason);
    else
        txt_Name->setFocus(Qt::OtherFocusReason);
}

bool VnWebSiteLogin::eventFilter(QObject* watched, QEvent* event) {
    // GotFocus of either box: repaint, then select the whole text.
    if (event->type() == QEvent::FocusIn && (watched == txt_Name || watched == txt_Password)) {
        update();
        auto* box = static_cast<QLineEdit*>(watched);
        // The length is the whole text, so "anna" selects all 4 characters. The base call returns
        // false, so the box still handles the focus event.
        box->setSelection(0, int(box->text().size()));
    }
    return QWidget::eventFilter(watched, event);
}

// m_SessionID goes into the token, m_ServerURL into the Connect address, and m_ControlClassID into
// MarkSafeForScripting, all read at click time.
void VnWebSiteLogin::setSessionID(const QString& value) {
    m_SessionID = value;
}
void VnWebSiteLogin::setControlClassID(const QString& value) {
    m_ControlClassID = value;
}
void VnWebSiteLogin::setServerURL(const QString& value) {
    m_ServerURL = value;
}
void VnWebSiteLogin::setHeaderText(const QString& value) {
    m_HeaderText = value;
}

bool VnWebSiteLogin::setFontCharSet(const QVariant& value) {
    int16_t charset = 0;
    try {
        // A value CInt cannot convert throws VbError; the put then fails and nothing changes.
        charset = CInt(value);
    } catch (const VbError&) {
        return false;
    }
    for (QWidget* w : {static_cast<QWidget*>(lblUsername), static_cast<QWidget*>(lblPassword),
                       static_cast<QWidget*>(cmd_Login)})
        w->setProperty("Charset", charset);
    return true;
}

void VnWebSiteLogin::setUsernameText(const QString& value) {
    m_UsernameText = value;
    // The stored text is also shown on the label at once, replacing the text set in buildLayout.
    lblUsername->setText(value);
}

void VnWebSiteLogin::setPasswordText(const QString& value) {
    m_PasswordText = value;
    lblPassword->setText(value);
}

void VnWebSiteLogin::setButtonText(const QString& value) {
    m_ButtonText = value;
    cmd_Login->setText(value);
}

void VnWebSiteLogin::cmd_Login_Click() {
    // The hourglass stays until the method returns, including while the slots connected to Connect
    // run.
    WaitCursor hourglass;
    // An empty name is not saved, so the previously saved name remains for the next start.
    if (!txt_Name->text().isEmpty())
        RegistryUtils::SaveRegistryString(kLoginKey, kLoginValue, txt_Name->text(), QString());
    // Category writes happen before the token is built, on every click.
    MarkSafeForScripting();
    const QString token =
        BuildLoginToken(txt_Name->text(), txt_Password->text(), m_SessionID, m_scheme);
    // The token goes unencoded, as the site reads it. An address that already holds a query gets
    // the token as one more parameter.
    const QChar joint =
        m_ServerURL.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // For a server address "page" the signal carries "page?asd=" plus the token; for "page?x=1" it
    // carries "page?x=1&asd=" plus the token.
    emit Connect(m_ServerURL + joint + QStringLiteral("asd=") + token);
}

void VnWebSiteLogin::MarkSafeForScripting() {
    // kClassID has no braces, so the id must be set bare; a braced id does not match, and nothing
    // is written.
    if (m_ControlClassID.compare(QLatin1String(LoginClass::kClassID), Qt::CaseInsensitive) != 0)
        return;
    const QString categories =
        QStringLiteral("CLSID\\{%1}\\Implemented Categories\\").arg(m_ControlClassID);
    // Each write creates any missing keys and stores an empty Done value; the results are ignored,
    // so a failed write goes unnoticed.
    for (const QString& category : {kSafeForScripting, kSafeForInitializing})
        RegistryUtils::WriteRegistryValue(reg::HKEY_CLASSES_ROOT, categories + category,
                                          QStringLiteral("Done"), QString());
}

int32_t VnWebSiteLogin::GetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                                  uint32_t& pdwSupportedOptions,
                                                  uint32_t& pdwEnabledOptions) {
    // LoginSafety holds the option state shared by both calls; the result code is returned
    // unchanged.
    return ::GetInterfaceSafetyOptions(LoginSafety, riid, pdwSupportedOptions, pdwEnabledOptions);
}

int32_t VnWebSiteLogin::SetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                                  uint32_t dwOptionSetMask,
                                                  uint32_t dwEnabledOptions) {
    // Options set here are what GetInterfaceSafetyOptions later reports, through the same
    // LoginSafety.
    return ::SetInterfaceSafetyOptions(LoginSafety, riid, dwOptionSetMask, dwEnabledOptions);
}
