/*
 * Supplies the common base for the viewer's dialogs. A form's window is created on first use: it
 * is named, given fixed dialog flags, registered, and built by the subclass's Form_Load. showModal
 * then positions it, runs it through the dialog runner, and unloads it, so each opening starts
 * from a freshly built window while the form object keeps its members. Sizes and positions given
 * in twips are converted to pixels.
 */
#include "viewer/control/viewerform.h"

#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

void ViewerFormWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed unless escapeCloses is set. Otherwise QDialog's handling applies, which
    // rejects the dialog.
    if (event->key() == Qt::Key_Escape && !escapeCloses) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

ViewerForm::ViewerForm(QString formName) : m_name(std::move(formName)) {}

ViewerForm::~ViewerForm() {
    // The registration is dropped before the window is deleted. If the window is already gone, the
    // QPointer yields null, and deleting null does nothing.
    m_registration.reset();
    delete m_window.data();
}

ViewerFormWindow* ViewerForm::window() {
    if (!m_window) {
        m_window = new ViewerFormWindow;
        m_window->setObjectName(m_name);
        m_window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        m_registration = std::make_unique<WidgetForm>(m_window.data(), m_name);
        // If Form_Load throws, unload discards the half-built window and its registration, so the
        // next touch starts over. The exception is then passed on.
        try {
            Form_Load();
        } catch (...) {
            unload();
            throw;
        }
    }
    return m_window;
}

void ViewerForm::showModal(QWidget* owner) {
    ViewerFormWindow* w = window();
    if (owner) {
        // Owned by the viewer's window: never in the task bar, centred over it.
        w->setParent(owner->window(), w->windowFlags());
        const QRect area = owner->window()->geometry();
        // Example: an owner window centred at (500,400) and a dialog of 200×100 give a move to
        // (400,350).
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    }
    dialogRunner().showModal(w);
    // Runs once the modal show has ended, so every opening frees its window.
    unload();
}

void ViewerForm::unload() {
    if (!m_window)
        return;
    ViewerFormWindow* w = m_window;
    // The pointer is cleared first, so a call to unload made while the window closes finds nothing
    // loaded and returns at once.
    m_window = nullptr;
    m_registration.reset();
    if (w->isVisible())
        w->close();
    w->hide();
    // Destruction waits for the event loop, because unload can run from inside the window's own
    // handlers.
    w->deleteLater();
}

void ViewerForm::setClientSize(int width, int height) {
    window()->setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void ViewerForm::place(QWidget* w, int left, int top, int width, int height) {
    twips::move(w, left, top, width, height);
}

QString ViewerForm::text(const std::shared_ptr<cls_Language>& language, const QString& key) {
    return language ? language->GetString(key) : QString();
}
