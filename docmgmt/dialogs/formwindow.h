#pragma once

#include "platform/forms/formsregistry.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ImageList;

// The window of one form: a top-level widget whose Resize, Activate and title-bar close reach
// the form's handlers. Child controls are placed in twips by the form.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormWindow(const QString& formName);

    std::function<void()> onResize;
    std::function<void()> onActivate;
    // The title-bar close: the form unloads itself; the close event is accepted.
    std::function<void()> onClose;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The loaded state of a form object: its window while loaded, and its entry in the forms
// registry. Unload hides the window and deletes it later, so a handler of the window's own
// controls may unload the form and still return through live objects; the form counts as
// unloaded at once.
class FormHost : public LoadedForm {
public:
    FormHost(QString name, std::function<void()> unload);
    ~FormHost() override;

    FormWindow* window() const { return m_window; }
    bool isLoaded() const { return !m_window.isNull(); }
    // Makes the window and registers the form; the caller builds its controls into it.
    FormWindow* create();
    // Deregisters the form and drops its window (deleted later).
    void release();

    QString formName() const override { return m_name; }
    int formLeft() const override;
    int formTop() const override;
    void bringToFront() override;
    void unloadForm() override { m_unload(); }

private:
    QString m_name;
    std::function<void()> m_unload;
    QPointer<FormWindow> m_window;
};

// The images of these keys from the desktop's icon theme, for the windows' image lists.
void addThemeImages(ImageList& images, const QStringList& keys);
// A window icon from the same map.
QIcon themeIcon(const QString& key);
