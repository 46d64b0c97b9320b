/*
 * Keeps the process-wide list of loaded forms, together with the WidgetForm adapter that puts a
 * top-level widget into it. A WidgetForm registers in its constructor. It leaves the list when its
 * widget is destroyed, when the adapter is deleted, or when unloadForm closes and deletes the
 * widget. In the last two cases the destroyed connection is cut first, so the handler that
 * captures the adapter cannot run afterwards.
 */
#include "platform/forms/formsregistry.h"
#include "platform/forms/twips.h"

#include <QWidget>

void FormsRegistry::formLoaded(LoadedForm* form) {
    if (!m_forms.contains(form))
        m_forms.append(form);
}

void FormsRegistry::formUnloaded(LoadedForm* form) {
    m_forms.removeAll(form);
}

bool FormsRegistry::isLoaded(const QString& formName) const {
    for (const LoadedForm* form : m_forms)
        if (form->formName() == formName)
            return true;
    return false;
}

bool FormsRegistry::contains(const LoadedForm* form) const {
    // The list holds non-const pointers, so the argument is cast to match for the lookup; nothing
    // is changed.
    return m_forms.contains(const_cast<LoadedForm*>(form));
}

void FormsRegistry::unloadAll() {
    // The front is read again on every pass because an unload may also unload other forms. The
    // removeAll guarantees the loop makes progress.
    while (!m_forms.isEmpty()) {
        LoadedForm* form = m_forms.front();
        form->unloadForm();
        m_forms.removeAll(form);
    }
}

FormsRegistry& formsRegistry() {
    static FormsRegistry registry;
    return registry;
}

WidgetForm::WidgetForm(QWidget* window, QString name, Kind kind)
    : m_window(window), m_name(std::move(name)), m_kind(kind) {
    formsRegistry().formLoaded(this);
    // Once the widget is gone, m_window is null, so the position queries answer 0 and bringToFront
    // does nothing.
    m_destroyed = QObject::connect(window, &QObject::destroyed, [this] {
        m_window = nullptr;
        formsRegistry().formUnloaded(this);
    });
}

WidgetForm::~WidgetForm() {
    // Without the disconnect, a later destruction of the widget would call a lambda that captures
    // a deleted adapter.
    QObject::disconnect(m_destroyed);
    formsRegistry().formUnloaded(this);
}

int WidgetForm::formLeft() const {
    return m_window ? twips::left(m_window) : 0;
}
int WidgetForm::formTop() const {
    return m_window ? twips::top(m_window) : 0;
}

void WidgetForm::bringToFront() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void WidgetForm::unloadForm() {
    formsRegistry().formUnloaded(this);
    if (QWidget* window = m_window) {
        // Disconnecting before the delete keeps the destroyed handler from running; the adapter
        // has already deregistered itself above.
        QObject::disconnect(m_destroyed);
        m_window = nullptr;
        window->close();
        delete window;
    }
}
