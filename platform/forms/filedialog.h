#pragma once

#include "platform/forms/formsservices.h"

#include <QString>
#include <QStringList>

// The open-file dialog. Everything that asks the user for files goes through the current
// FileDialogService, which tests replace with a scripted fake that records each request;
// production shows a non-native Qt file dialog through the dialog runner.

namespace FileDialogFlags {
// The flags the callers set, as the common dialog names them.
constexpr int ReadOnly = 0x1;
constexpr int HideReadOnly = 0x4;
constexpr int AllowMultiSelect = 0x200;
constexpr int Explorer = 0x80000;
} // namespace FileDialogFlags

struct FileDialogRequest {
    QString title;    // empty: the dialog's own title
    QString filter;   // "text|pattern" pairs joined by "|", e.g. "All files (*.*)|*.*"
    int flags = 0;    // FileDialogFlags
    QString fileName; // the preset: a plain name, or a path whose folder opens the dialog
};

struct FileDialogAnswer {
    enum class Kind {
        Chosen,       // paths holds the chosen files, full paths, in the order given
        Cancelled,    // the user closed the dialog without a choice
        PresetRefused // the preset names no usable folder; the dialog was not shown
    };
    Kind kind = Kind::Cancelled;
    QStringList paths;

    bool chosen() const { return kind == Kind::Chosen; }
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Shows the open-file dialog modally and returns the user's answer. Several files come back
    // only with AllowMultiSelect.
    virtual FileDialogAnswer openFile(const FileDialogRequest& request) = 0;
};

template <> FileDialogService& qtService<FileDialogService>();
inline FileDialogService& fileDialogService() {
    return formsService<FileDialogService>();
}

// The name filters of a "text|pattern|text|pattern" filter, as Qt reads them: "text (patterns)",
// the patterns taken from the pattern part (";" between them, "*.*" meaning every file) and any
// bracketed pattern at the end of the text replaced by them.
QStringList fileDialogNameFilters(const QString& filter);
