#pragma once

#include "platform/forms/formsservices.h"

#include <QString>

// The input box: a prompt, a title and a default text; the text typed, or "" when the user
// cancels. Tests install a scripted fake.
class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
};

template <> InputBoxService& qtService<InputBoxService>();
inline InputBoxService& inputBoxService() {
    return formsService<InputBoxService>();
}

inline QString InputBox(const QString& prompt, const QString& title = QString(),
                        const QString& defaultText = QString()) {
    return inputBoxService().inputBox(prompt, title, defaultText);
}
