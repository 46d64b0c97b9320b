#include "platform/forms/folderpicker.h"
#include "platform/forms/service.h"

#include <QFileDialog>

namespace {

class QtFolderPickerService final : public FolderPickerService {
public:
    QString browseForFolder(const QString& title) override {
        return QFileDialog::getExistingDirectory(nullptr, title);
    }
};

ServiceSlot<FolderPickerService, QtFolderPickerService>& slot() {
    static ServiceSlot<FolderPickerService, QtFolderPickerService> s;
    return s;
}

} // namespace

FolderPickerService& folderPickerService() {
    return slot().get();
}
void setFolderPickerService(FolderPickerService* service) {
    slot().set(service);
}
