#pragma once

#include "platform/forms/formsservices.h"

class QWidget;

// Showing a form's window: modally (the call returns when the window is closed or hidden) or
// modelessly (the call returns at once). Everything the system shows as a form goes through the
// current runner, which tests replace with a fake that records the show and, for a modal show,
// plays the user's part before it returns.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Returns the dialog's result for a QDialog (QDialog::Accepted or Rejected), else 0.
    virtual int showModal(QWidget* window) = 0;
    virtual void showModeless(QWidget* window) = 0;
};

template <> DialogRunner& qtService<DialogRunner>();
inline DialogRunner& dialogRunner() {
    return formsService<DialogRunner>();
}
