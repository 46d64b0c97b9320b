#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

class QWidget;

// One loaded form of the component, as the forms registry sees it: a form registers when its
// window is built (Load) and deregisters when the window is destroyed (Unload).
class LoadedForm {
public:
    enum class Kind { Other, ViewerWindow };

    virtual ~LoadedForm() = default;
    virtual QString formName() const = 0; // the form's class name, e.g. "frmVCHistory"
    virtual Kind formKind() const { return Kind::Other; }
    virtual int formLeft() const = 0; // twips
    virtual int formTop() const = 0;  // twips
    // The form's window while it is loaded; null for a form without one (fakes).
    virtual QWidget* formWindow() const { return nullptr; }
    virtual void bringToFront() = 0;
    // Unloads the form: runs its close handling and destroys its window. Must deregister it.
    virtual void unloadForm() = 0;
};

// Every form of the component that is loaded, in load order. One per process, as the forms of a
// component are.
class FormsRegistry {
public:
    void formLoaded(LoadedForm* form);   // appended; a form already listed keeps its place
    void formUnloaded(LoadedForm* form); // no-op for a form not listed

    QList<LoadedForm*> forms() const { return m_forms; }
    int count() const { return int(m_forms.size()); }
    bool isLoaded(const QString& formName) const;
    bool contains(const LoadedForm* form) const;

    // Unloads every loaded form, one after the other in load order. A form whose unload fails to
    // deregister it is dropped from the list all the same, so the walk always ends.
    void unloadAll();

private:
    QList<LoadedForm*> m_forms;
};

FormsRegistry& formsRegistry();

// A LoadedForm over a top-level widget: position from the widget's geometry, unload closes and
// deletes the widget. The widget owns nothing of this adapter; the adapter deregisters itself
// when the widget is destroyed.
class WidgetForm : public LoadedForm {
public:
    WidgetForm(QWidget* window, QString name, Kind kind = Kind::Other);
    ~WidgetForm() override;

    QString formName() const override { return m_name; }
    Kind formKind() const override { return m_kind; }
    int formLeft() const override;
    int formTop() const override;
    void bringToFront() override;
    void unloadForm() override;
    QWidget* formWindow() const override { return m_window; }
    QWidget* window() const { return m_window; }

private:
    QWidget* m_window;
    QString m_name;
    Kind m_kind;
    QMetaObject::Connection m_destroyed;
};
