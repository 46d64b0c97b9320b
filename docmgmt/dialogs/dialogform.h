#pragma once

#include "docmgmt/dialogs/formseam.h"
#include "kit/trap.h"
#include "platform/forms/formsregistry.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>

// The window of a production form. Escape, the close box and activation go to the form, which
// decides what they do; the window never closes or hides by itself.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    std::function<void()> onEscape;   // Escape (a Cancel button); nothing when unset
    std::function<void()> onCloseBox; // the close box; nothing when unset
    std::function<void()> onActivate; // every activation (the Activate event)

    void reject() override;
    void accept() override {}
    // Set while the form unloads: the close that unloading makes goes through.
    bool unloading = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
};

// A form's Width and Height in twips are its outer size, frame and caption included, as the
// layouts are written; the window's client area is that less these.
constexpr int kFormFrameWidth = 120;  // twips, both borders
constexpr int kFormFrameHeight = 405; // twips, caption and both borders

class IConnector;

// Lets go of a form's Connector: its events no longer reach the receiver, and the object is
// dropped once the event that may be running on it has returned.
void releaseConnector(std::shared_ptr<IConnector>& connector, QObject* receiver);

// Spaces removed at both ends; tabs and line breaks stay.
QString trimBlanks(const QString& text);

// The language object's text, or "" without one.
QString GetString(const LanguagePtr& language, const QString& key,
                  const std::optional<QString>& p1 = std::nullopt,
                  const std::optional<QString>& p2 = std::nullopt,
                  const std::optional<QString>& p3 = std::nullopt);

// The object side of a production form. The object holds the public members and lives as long
// as its holder keeps it; the window is built at the first touch (Load), registered with the
// forms registry, and destroyed at Unload, after which the members stay readable and a later
// touch loads a fresh window. Unload may run inside a handler of the window's own controls: the
// window is hidden and deregistered at once and deleted when control returns to the event loop.
class DialogForm : public QObject, public LoadedForm, public ErrorOwner {
    Q_OBJECT
public:
    explicit DialogForm(QString formName);
    ~DialogForm() override;

    // LoadedForm
    QString formName() const override { return m_name; }
    int formLeft() const override;
    int formTop() const override;
    QWidget* formWindow() const override { return m_window; }
    void bringToFront() override;
    void unloadForm() override { unloadWindow(); }

    bool isLoaded() const { return m_window != nullptr; }

    // For hosts that reach forms by name (page-host): each event as its name and arguments, and
    // the language object the form takes its texts from. Members are Qt properties and
    // invokable methods under the form's member names.
    using EventSink = std::function<void(const QString& event, const QVariantList& args)>;
    virtual void connectEvents(const EventSink& sink) = 0;
    virtual void setLanguage(const LanguagePtr& language) = 0;

protected:
    // The window, loaded on the first touch.
    FormDialog* window();
    // Load: builds the controls into the new window. Registered already, not yet shown.
    virtual void Form_Load() = 0;
    // The window is going (Unload, the registry's unload-all): release what it needed.
    virtual void Form_Unload() {}
    void unloadWindow();
    // Shows the window (loading it) through the dialog runner; returns when a modal show ends.
    void showWindow(bool modal);
    // Centres the window on the screen.
    void centreOnScreen();
    // The outer size in twips (see kFormFrameWidth), as the layouts use it.
    int formWidth();
    int formHeight();
    void setFormSize(int width, int height);

private:
    QString m_name;
    QPointer<FormDialog> m_window;
};
