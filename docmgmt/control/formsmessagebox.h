#pragma once

#include "docmgmt/model/messageboxneed.h"
#include "platform/forms/msgbox.h"

// The model's message boxes shown through the message box service in force.
class FormsMessageBox final : public MessageBoxNeed {
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        return MsgBox(prompt, buttons, title);
    }
};
