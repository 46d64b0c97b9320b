#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class WidgetForm;
class cls_Language;

// The window of a viewer dialog: a fixed dialog without minimise and maximise buttons. Escape
// presses the cancel button when the form has one; otherwise it does nothing.
class ViewerFormWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    bool escapeCloses = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A dialog of the viewer. The object holds the public members and lives as long as its holder
// keeps it; its window, named after the form, is built at the first touch (Load, which runs
// Form_Load), registered with the forms registry, and destroyed when the dialog closes (Unload),
// after which the members stay readable and a later touch loads a fresh window.
class ViewerForm : public QObject {
    Q_OBJECT
public:
    explicit ViewerForm(QString formName);
    ~ViewerForm() override;

    QString formName() const { return m_name; }
    bool isLoaded() const { return m_window != nullptr; }
    // The window, loaded on the first touch.
    ViewerFormWindow* window();
    // Shows the dialog modally through the dialog runner, centred on the owner's window (null:
    // on the screen, without an owner), and unloads it when the modal show ends.
    void showModal(QWidget* owner);
    // Closes the window, which ends a modal show, and unloads the form.
    void unload();

protected:
    // Builds the controls into the new window; registered already, not yet shown.
    virtual void Form_Load() = 0;
    // The client area, in twips.
    void setClientSize(int width, int height);
    // A child of the window at (left, top) of the client area, sizes in twips.
    template <class W> W* add(const char* name, int left, int top, int width, int height) {
        auto* w = new W(window());
        w->setObjectName(QString::fromLatin1(name));
        place(w, left, top, width, height);
        return w;
    }
    static void place(QWidget* w, int left, int top, int width, int height);
    // The language object's text ("" without one).
    static QString text(const std::shared_ptr<cls_Language>& language, const QString& key);

private:
    QString m_name;
    QPointer<ViewerFormWindow> m_window;
    std::unique_ptr<WidgetForm> m_registration;
};
