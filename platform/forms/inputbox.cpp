/*
 * Supplies the production input box over QInputDialog::getText. A cancelled dialog returns an
 * empty string, which cannot be told apart from accepted empty text.
 */
#include "platform/forms/inputbox.h"

#include <QApplication>
#include <QInputDialog>

namespace {

class QtInputBoxService final : public InputBoxService {
public:
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        bool ok = false;
        // An empty title falls back to the application's display name. CRLF in the prompt becomes
        // LF, so each line break shows only once in the label.
        const QString text = QInputDialog::getText(
            nullptr, title.isEmpty() ? QApplication::applicationDisplayName() : title,
            QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")), QLineEdit::Normal,
            defaultText, &ok);
        return ok ? text : QString();
    }
};

} // namespace

template <> InputBoxService& qtService<InputBoxService>() {
    static QtInputBoxService service;
    return service;
}
