#pragma once

#include "platform/forms/formsservices.h"

#include <QString>

// Message boxes with the automation button and icon codes. Everything that asks the user goes
// through the MsgBoxService of the FormsServices in force, which tests fill with a scripted fake
// that records exactly what was asked; production shows a Qt message box with the text as plain
// text.

namespace MsgBoxStyle {
// Buttons (low bits) and icons; add them together as the original does.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
} // namespace MsgBoxStyle

namespace MsgBoxResult {
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;
} // namespace MsgBoxResult

class MsgBoxService {
public:
    virtual ~MsgBoxService() = default;
    // Shows the box modally and returns the button pressed (MsgBoxResult). An empty title
    // means the application's title.
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
};

// The answer of a box closed with its default button: the first button, or the second or third
// with vbDefaultButton2/3.
int msgBoxDefaultAnswer(int buttons);

// The service in force: that of the FormsServices set in force, else the Qt one.
template <> MsgBoxService& qtService<MsgBoxService>();
inline MsgBoxService& msgBoxService() {
    return formsService<MsgBoxService>();
}

inline int MsgBox(const QString& prompt, int buttons = MsgBoxStyle::vbOKOnly,
                  const QString& title = QString()) {
    return msgBoxService().msgBox(prompt, buttons, title);
}
