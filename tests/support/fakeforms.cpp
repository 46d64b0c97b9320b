/*
 * Implements the form service fakes: each call is recorded and then answered from the front of its
 * scripted queue, or with a fixed default once the queue is empty. FakeForms swaps its own service
 * set in for its lifetime.
 */
#include "support/fakeforms.h"

#include <QWidget>

int FakeMsgBox::msgBox(const QString& prompt, int style, const QString& title) {
    // The style is split by bit masks: style 36 (0x24) records buttons 4 and icon 32. The answer
    // is filled in before the call is stored.
    Call call{prompt, title, style & 7, style & 0x70, 0};
    call.answer = answers.isEmpty() ? msgBoxDefaultAnswer(style) : answers.takeFirst();
    calls.append(call);
    return call.answer;
}

QString FakeInputBox::inputBox(const QString& prompt, const QString&, const QString&) {
    prompts << prompt;
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString FakeFolderPicker::browseForFolder(const QString& title) {
    titles << title;
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

void FakeFileDialog::choose(const QString& folder, const QStringList& names) {
    FileDialogAnswer answer;
    answer.kind = FileDialogAnswer::Kind::Chosen;
    for (const QString& name : names)
        answer.paths << folder + QLatin1Char('/') + name;
    answers << answer;
}

void FakeFileDialog::cancel() {
    // A cancel is the default-constructed answer, the same one openFile gives once the queue is
    // empty.
    answers << FileDialogAnswer{};
}

void FakeFileDialog::refusePreset() {
    answers << FileDialogAnswer{FileDialogAnswer::Kind::PresetRefused, {}};
}

FileDialogAnswer FakeFileDialog::openFile(const FileDialogRequest& request) {
    requests << request;
    return answers.isEmpty() ? FileDialogAnswer{} : answers.takeFirst();
}

std::optional<uint32_t> FakeColourDialog::chooseColour(uint32_t initial) {
    requests << initial;
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

int FakeDialogRunner::showModal(QWidget* window) {
    // The show is recorded before onModal runs, so the handler already finds it in shows; the
    // window must not be null.
    shows.append({window->objectName(), true});
    return onModal ? onModal(window) : 0;
}

void FakeDialogRunner::showModeless(QWidget* window) {
    shows.append({window->objectName(), false});
}

void FakePopupMenu::popupMenu(MenuItem& menu, QWidget*, int xTwips, int yTwips) {
    Popup popup{menu.name(), xTwips, yTwips, QString()};
    const QString choice = choices.isEmpty() ? QString() : choices.takeFirst();
    // The popup is stored before the search, so a dismissed popup is recorded with an empty
    // chosen.
    popups.append(popup);
    if (choice.isEmpty())
        return;
    // Look the choice up among the menu's descendants, as the user can reach only those.
    std::function<MenuItem*(MenuItem*)> search = [&](MenuItem* parent) -> MenuItem* {
        for (MenuItem* child : parent->items()) {
            if (child->name() == choice)
                return child;
            if (MenuItem* found = search(child))
                return found;
        }
        return nullptr;
    };
    // Only the menu's descendants are matched, never the menu itself, searching depth first with
    // the first name match winning; chosen is set only when the item's choose() answers true.
    if (MenuItem* item = search(&menu); item && item->choose())
        popups.last().chosen = choice;
}

// The previous services are captured before the install so that the destructor can put them back.
FakeForms::FakeForms() : m_previous(&formsServices()) {
    services.install<MsgBoxService>(&msgBox)
        .install<InputBoxService>(&inputBox)
        .install<FolderPickerService>(&folderPicker)
        .install<FileDialogService>(&fileDialog)
        .install<ColourDialogService>(&colourDialog)
        .install<DialogRunner>(&dialogs)
        .install<PopupMenuService>(&popupMenu);
    useFormsServices(&services);
}

FakeForms::~FakeForms() {
    useFormsServices(m_previous);
}
