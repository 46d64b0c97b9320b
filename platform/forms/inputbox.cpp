#include "platform/forms/inputbox.h"
#include "platform/forms/service.h"

#include <QApplication>
#include <QInputDialog>

namespace {

class QtInputBoxService final : public InputBoxService {
public:
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        bool ok = false;
        const QString text = QInputDialog::getText(
            nullptr, title.isEmpty() ? QApplication::applicationName() : title,
            QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")), QLineEdit::Normal,
            defaultText, &ok);
        return ok ? text : QString();
    }
};

ServiceSlot<InputBoxService, QtInputBoxService>& slot() {
    static ServiceSlot<InputBoxService, QtInputBoxService> s;
    return s;
}

} // namespace

InputBoxService& inputBoxService() {
    return slot().get();
}
void setInputBoxService(InputBoxService* service) {
    slot().set(service);
}
