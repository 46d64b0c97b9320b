#pragma once

#include "platform/forms/colourdialog.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/filedialog.h"
#include "platform/forms/folderpicker.h"
#include "platform/forms/inputbox.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Recording fakes of the interactive services of platform/forms. Each records exactly what was
// asked and answers from a script; none ever shows a window. FakeForms holds them all in one
// services set, in force for its lifetime (hand `services` to a library's entry to reach its
// code too).

class FakeMsgBox : public MsgBoxService {
public:
    struct Call {
        QString text;
        QString title;
        int buttons = 0; // the low three bits of the style
        int icon = 0;    // 16, 32, 48, 64 or 0
        int answer = 0;
    };
    QList<Call> calls;
    QList<int> answers; // taken in order; when empty a box gets its default button

    int msgBox(const QString& prompt, int style, const QString& title) override;
};

class FakeInputBox : public InputBoxService {
public:
    QStringList prompts;
    QStringList answers; // taken in order; "" (cancel) when empty
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
};

class FakeFolderPicker : public FolderPickerService {
public:
    QStringList titles;
    QStringList answers; // taken in order; "" (cancel) when empty
    QString browseForFolder(const QString& title) override;
};

class FakeFileDialog : public FileDialogService {
public:
    QList<FileDialogRequest> requests;
    QList<FileDialogAnswer> answers; // taken in order; "cancelled" when empty
    // Helpers for the script: files of one folder, a cancel, a refused preset.
    void choose(const QString& folder, const QStringList& names);
    void cancel();
    void refusePreset();
    FileDialogAnswer openFile(const FileDialogRequest& request) override;
};

class FakeColourDialog : public ColourDialogService {
public:
    QList<uint32_t> requests;               // the colour each dialog opened on
    QList<std::optional<uint32_t>> answers; // taken in order; cancel when empty
    void choose(uint32_t bgr) { answers << bgr; }
    void cancel() { answers << std::nullopt; }
    std::optional<uint32_t> chooseColour(uint32_t initial) override;
};

class FakeDialogRunner : public DialogRunner {
public:
    struct Show {
        QString name; // the window's objectName
        bool modal = false;
    };
    QList<Show> shows;
    // Plays the user's part during a modal show (the window is "open" while it runs); its return
    // value is the dialog result. Without one the modal show returns 0 at once.
    std::function<int(QWidget*)> onModal;
    int showModal(QWidget* window) override;
    void showModeless(QWidget* window) override;
};

class FakePopupMenu : public PopupMenuService {
public:
    struct Popup {
        QString menu;
        int x = 0;
        int y = 0;
        QString chosen; // "" when dismissed
    };
    QList<Popup> popups;
    QStringList choices; // item names taken in order; dismissed when empty or ""
    bool showing = false;
    void popupMenu(MenuItem& menu, QWidget* owner, int xTwips, int yTwips) override;
    bool menuShowing() const override { return showing; }
};

class FakeForms {
public:
    FakeForms();
    ~FakeForms();
    FakeForms(const FakeForms&) = delete;
    FakeForms& operator=(const FakeForms&) = delete;

    FakeMsgBox msgBox;
    FakeInputBox inputBox;
    FakeFolderPicker folderPicker;
    FakeFileDialog fileDialog;
    FakeColourDialog colourDialog;
    FakeDialogRunner dialogs;
    FakePopupMenu popupMenu;
    FormsServices services;

private:
    FormsServices* m_previous;
};
