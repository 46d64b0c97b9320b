/*
 * Provides the production dialog runner. A QDialog runs its own exec loop. Any other widget is
 * made application-modal, shown, and held in a local event loop until HideWatcher sees it hidden
 * or destroyed. A modeless show only shows and raises the window.
 */
#include "platform/forms/dialogrunner.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace {

// Ends a local event loop when the watched window is hidden or destroyed.
class HideWatcher final : public QObject {
public:
    // The loop ends on either path: the Hide event reaches the filter, and destruction reaches
    // quit through the destroyed signal.
    HideWatcher(QWidget* window, QEventLoop& loop) : m_loop(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        // Returning false lets the window handle the event as usual.
        return false;
    }

private:
    QEventLoop& m_loop;
};

class QtDialogRunner final : public DialogRunner {
public:
    int showModal(QWidget* window) override {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            return dialog->exec();
        // The window may be deleted while the loop runs, so its modality is reset only if it still
        // exists.
        QPointer<QWidget> guard(window);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(window, loop);
        window->show();
        loop.exec(QEventLoop::DialogExec);
        if (guard)
            guard->setWindowModality(Qt::NonModal);
        // A plain widget has no dialog result, so 0 is returned.
        return 0;
    }
    void showModeless(QWidget* window) override {
        window->show();
        window->raise();
    }
};

} // namespace

template <> DialogRunner& qtService<DialogRunner>() {
    static QtDialogRunner service;
    return service;
}
