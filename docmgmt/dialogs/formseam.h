#pragma once

#include <QString>
#include <functional>
#include <memory>

class cls_Language;

// What every dialog of the control offers its holder: showing and unloading. A dialog object is
// separate from its window: the window is built on first show (Load, which registers it with the
// forms registry) and destroyed on Unload, while the object and its readable members live on.
// Events are slots the holder fills in; a dialog calls only those that are set, synchronously.
class IForm {
public:
    virtual ~IForm() = default;
    // Shows the window through the dialog runner: modally (returns when it closes) or not.
    virtual void Show(bool modal) = 0;
    virtual void Unload() = 0;
};

using LanguagePtr = std::shared_ptr<cls_Language>;
using ErrorEvent = std::function<void(const QString& vXML)>; // an Error XML
