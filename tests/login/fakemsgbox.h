#pragma once

#include "platform/forms/msgbox.h"

#include <QList>

// Records every box asked for and answers OK; installed for as long as it lives.
class FakeMsgBox final : public MsgBoxService {
public:
    struct Call {
        QString prompt;
        int buttons;
        QString title;
    };

    FakeMsgBox() { setMsgBoxService(this); }
    ~FakeMsgBox() override { setMsgBoxService(nullptr); }

    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        calls.append({prompt, buttons, title});
        return MsgBoxResult::vbOK;
    }

    QList<Call> calls;
};
