/*
 * Adapts the site login control to the page host. The control is created through its library by
 * program ID, its Connect signal is printed as an event, and properties are set by calling their
 * set methods by name through late binding. Gestures press the login button with a click and drive
 * the two text boxes with synthesized key events. The dump reports only the user-name box's text
 * and the name of the widget holding the focus.
 */
#include "loginhostable.h"
#include "latebinding.h"
#include "pagehost.h"

#include "login/loginclass.h"
#include "login/zorjqlc7.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Prints the control's Connect event; bound by the signal's signature, as a page binds.
class ConnectPrinter final : public QObject {
    Q_OBJECT
public:
    // Parented to the control, so the printer is deleted along with it.
    ConnectPrinter(PageHost& host, QObject* control) : QObject(control), m_host(host) {}

public slots:
    // The name and signature must match the SIGNAL/SLOT strings in attach. A mismatch is found
    // only at run time, when the string-based connect fails with a warning and no event is ever
    // printed.
    void Connect(const QString& sURL) {
        m_host.printEvent({{"event", "Connect"}, {"address", sURL}});
    }

private:
    PageHost& m_host;
};

// Only the two named boxes can be reached; any other name returns null before the search, so no
// other line edit in the control is driven.
QLineEdit* textBox(QWidget* control, const QString& name) {
    if (name != QLatin1String("txt_Name") && name != QLatin1String("txt_Password"))
        return nullptr;
    return control->findChild<QLineEdit*>(name);
}

// The character travels as the event text; a press and its release are sent straight to the box,
// with no modifiers.
void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// The name is matched case-insensitively against the property table, and the table's own spelling
// builds the method name "set" + NAME. A Bool false result counts as refused; any other result
// type, or none at all, counts as success.
bool setProperty(QWidget* control, const QString& name, const QVariant& value, QString& error) {
    for (const LoginClass::Member& member : LoginClass::kProperties) {
        const QString canonical = QString::fromLatin1(member.name);
        if (name.compare(canonical, Qt::CaseInsensitive) != 0)
            continue;
        QVariant result;
        if (!invokeByName(control, QStringLiteral("set") + canonical, {value}, result, error))
            return false;
        if (result.typeId() == QMetaType::Bool && !result.toBool()) {
            error = QStringLiteral("cannot set ") + canonical;
            return false;
        }
        return true;
    }
    error = QStringLiteral("no property ") + name;
    return false;
}

// "press" reaches only cmd_Login, while "type" and "key" reach the two text boxes. Every other
// kind returns nullopt, so the host tries its own gestures.
std::optional<bool> gesture(QWidget* control, const QJsonObject& line, QString& error) {
    const QString kind = line.value("gesture").toString();
    const QString target = line.value("target").toString();
    if (kind == QLatin1String("press")) {
        auto* button = target == QLatin1String("cmd_Login")
                           ? control->findChild<QPushButton*>(target)
                           : nullptr;
        if (!button) {
            error = QStringLiteral("no button ") + target;
            return false;
        }
        button->click();
        return true;
    }
    if (kind != QLatin1String("type") && kind != QLatin1String("key"))
        return std::nullopt;
    QLineEdit* box = textBox(control, target);
    if (!box) {
        error = QStringLiteral("no text box ") + target;
        return false;
    }
    // A focus change with the Tab reason makes a QLineEdit select all of its text, so the
    // characters typed next replace what the box held.
    box->setFocus(Qt::TabFocusReason);
    if (kind == QLatin1String("type")) {
        for (const QChar ch : line.value("text").toString())
            sendKey(box, Qt::Key_unknown, QString(ch));
        return true;
    }
    // Enter is the only key code this control accepts here; any other code fails instead of being
    // sent.
    if (line.value("code").toInt() != 13) {
        error = QStringLiteral("only Enter (13) is a key here");
        return false;
    }
    sendKey(box, Qt::Key_Return, QStringLiteral("\r"));
    return true;
}

// Only "login" is answered. The password box's text is never read.
std::optional<QJsonObject> dump(QWidget* control, const QString& what) {
    if (what != QLatin1String("login"))
        return std::nullopt;
    const QLineEdit* name = textBox(control, QStringLiteral("txt_Name"));
    const QWidget* focus = control->focusWidget();
    return QJsonObject{{"dump", what},
                       {"name", name ? name->text() : QString()},
                       {"focus", focus ? focus->objectName() : QString()}};
}

} // namespace

Hostable loginHostable() {
    Hostable h;
    h.name = QStringLiteral("login");
    // The control comes from its library's create function by program ID, as a page creates it,
    // and is parented to the host window.
    h.create = [](QWidget* parent) { return zorJqLc7_CreateControl(LoginClass::kProgID, parent); };
    h.attach = [](QWidget* control, PageHost& host) {
        // The connection is made by signature string, as a page binds. Because the printer is
        // parented to the control, it ends with the control.
        QObject::connect(control, SIGNAL(Connect(QString)), new ConnectPrinter(host, control),
                         SLOT(Connect(QString)));
    };
    // The login control raises no requests, has no toolbars or menus and no end sequence.
    h.answer = [](QWidget*, const QVariant&, const QString&) {};
    h.toolbars = [](QWidget*) { return QList<Toolbar*>{}; };
    h.menus = [](QWidget*) -> MenuSet* { return nullptr; };
    h.terminate = [](QWidget*) {};
    h.set = setProperty;
    h.gesture = gesture;
    h.dump = dump;
    return h;
}

#include "loginhostable.moc"
