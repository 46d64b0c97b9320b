#pragma once

#include "platform/forms/formsservices.h"

#include <QString>

// The folder picker: the user chooses a folder under a title; the folder's path, or "" when the
// user cancels. Tests install a scripted fake.
class FolderPickerService {
public:
    virtual ~FolderPickerService() = default;
    virtual QString browseForFolder(const QString& title) = 0;
};

template <> FolderPickerService& qtService<FolderPickerService>();
inline FolderPickerService& folderPickerService() {
    return formsService<FolderPickerService>();
}

inline QString BrowseForFolder(const QString& title) {
    return folderPickerService().browseForFolder(title);
}
