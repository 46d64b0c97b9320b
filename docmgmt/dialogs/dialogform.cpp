/*
 * Holds the window plumbing of the production forms. FormDialog passes Escape, the close box and
 * activation to callbacks the form sets. DialogForm builds that window lazily, registers it with
 * the forms registry and tears it down. window() is the one place that creates the window and runs
 * Form_Load, so each helper that calls it loads the form first. unloadWindow and the destructor
 * detach and hide the window and leave its deletion to the event loop. Free helpers fetch language
 * strings, let go of a Connector and trim spaces.
 */
#include "docmgmt/dialogs/dialogform.h"
#include "connector/iconnector.h"
#include "kit/cls_language.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>

// QDialog::reject would hide the window; here only the form's callback acts.
void FormDialog::reject() {
    if (onEscape)
        onEscape();
}

void FormDialog::closeEvent(QCloseEvent* event) {
    // During unloading the close must go through; otherwise the close box is refused and the
    // form's callback decides.
    if (unloading) {
        event->accept();
        return;
    }
    event->ignore();
    if (onCloseBox)
        onCloseBox();
}

bool FormDialog::event(QEvent* event) {
    // The base class handles the event first; onActivate then fires on each WindowActivate, and
    // the base's answer is returned.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && onActivate)
        onActivate();
    return handled;
}

DialogForm::DialogForm(QString formName) : m_name(std::move(formName)) {
    setObjectName(m_name);
}

DialogForm::~DialogForm() {
    // Runs whether or not a window is loaded.
    formsRegistry().formUnloaded(this);
    if (FormDialog* w = m_window) {
        // The holder may drop the object inside a handler of the window's own controls.
        w->unloading = true;
        // The callbacks are cleared before hiding so that nothing the window still receives
        // reaches an object being destroyed.
        w->onEscape = w->onCloseBox = w->onActivate = nullptr;
        w->hide();
        w->deleteLater();
    }
}

int DialogForm::formLeft() const {
    // A form without a window reports 0 and does not load one.
    return m_window ? twips::left(m_window) : 0;
}

int DialogForm::formTop() const {
    return m_window ? twips::top(m_window) : 0;
}

void DialogForm::bringToFront() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

FormDialog* DialogForm::window() {
    if (!m_window) {
        m_window = new FormDialog;
        m_window->setObjectName(m_name);
        // Not deleted on close, because only unloadWindow or the destructor deletes it.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Registered before Form_Load, so the form is in the registry while it builds its
        // controls; this runs once per window.
        formsRegistry().formLoaded(this);
        Form_Load();
    }
    return m_window;
}

void DialogForm::unloadWindow() {
    if (!m_window)
        return;
    // A guarded pointer, because the window may already be gone once Form_Unload returns.
    QPointer<FormDialog> going = m_window;
    Form_Unload();
    formsRegistry().formUnloaded(this);
    // Cleared before deletion so that a later touch loads a fresh window.
    m_window = nullptr;
    if (going) {
        going->unloading = true;
        going->onEscape = going->onCloseBox = going->onActivate = nullptr;
        going->hide();
        going->deleteLater();
    }
}

void DialogForm::showWindow(bool modal) {
    FormDialog* w = window();
    if (modal)
        dialogRunner().showModal(w);
    else
        dialogRunner().showModeless(w);
}

void DialogForm::centreOnScreen() {
    FormDialog* w = window();
    const QSize screen = twips::screenSize();
    // For example, a 15360-twip screen and a 4800-twip window put the left edge at (15360 - 4800)
    // / 2 = 5280.
    twips::setLeft(w, (screen.width() - twips::width(w)) / 2);
    twips::setTop(w, (screen.height() - twips::height(w)) / 2);
}

int DialogForm::formWidth() {
    // Outer size: a 4680-twip client width gives 4800.
    return twips::width(window()) + kFormFrameWidth;
}

int DialogForm::formHeight() {
    return twips::height(window()) + kFormFrameHeight;
}

void DialogForm::setFormSize(int width, int height) {
    FormDialog* w = window();
    // The inverse of formWidth: an outer 4800 sets a client width of 4680.
    twips::setWidth(w, width - kFormFrameWidth);
    twips::setHeight(w, height - kFormFrameHeight);
}

QString GetString(const LanguagePtr& language, const QString& key, const std::optional<QString>& p1,
                  const std::optional<QString>& p2, const std::optional<QString>& p3) {
    return language ? language->GetString(key, p1, p2, p3) : QString();
}

void releaseConnector(std::shared_ptr<IConnector>& connector, QObject* receiver) {
    if (!connector)
        return;
    connector->disconnect(receiver);
    // The reference held here moves into a queued no-op lambda, so it drops after the current
    // event returns, not under a handler still running on the object.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held = std::move(connector)] {}, Qt::QueuedConnection);
    connector.reset();
}

QString trimBlanks(const QString& text) {
    // Unlike QString::trimmed, only the space character is removed: "  a b " gives "a b", and all
    // spaces give "".
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}
