#pragma once

#include <QString>

// A message box as the model asks for one: the automation button and icon codes (16 critical,
// 48 exclamation, ...; 0 OK only), the prompt and a title ("" for the application's). Returns
// the button pressed. The control answers through the forms' message box service; a test
// answers itself.
class MessageBoxNeed {
public:
    virtual ~MessageBoxNeed() = default;
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;

    static constexpr int kCritical = 16;
};
