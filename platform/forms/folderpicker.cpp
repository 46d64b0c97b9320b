/*
 * Supplies the production folder picker through Qt's static directory dialog, which returns an
 * empty path on cancel.
 */
#include "platform/forms/folderpicker.h"

#include <QFileDialog>

namespace {

class QtFolderPickerService final : public FolderPickerService {
public:
    QString browseForFolder(const QString& title) override {
        return QFileDialog::getExistingDirectory(nullptr, title);
    }
};

} // namespace

template <> FolderPickerService& qtService<FolderPickerService>() {
    static QtFolderPickerService service;
    return service;
}
