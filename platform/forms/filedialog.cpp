/*
 * Supplies the production open-file service and turns "text|pattern" filter strings into Qt name
 * filters. A preset file name that contains a folder is split into a start folder and a name to
 * select. If that folder does not exist, the request is refused before any dialog appears.
 * Otherwise a non-native QFileDialog is shown through the dialog runner, and its selected files
 * become the answer.
 */
#include "platform/forms/filedialog.h"
#include "platform/forms/dialogrunner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

class QtFileDialogService final : public FileDialogService {
public:
    FileDialogAnswer openFile(const FileDialogRequest& request) override {
        FileDialogAnswer answer;
        QString folder;
        QString name = request.fileName;
        // Only a name containing "/" carries a folder; a plain name leaves the folder empty, so
        // the dialog opens where QFileDialog starts by default.
        if (name.contains(QLatin1Char('/'))) {
            const QFileInfo preset(name);
            folder = preset.path();
            name = preset.fileName();
            if (!QFileInfo(folder).isDir()) {
                answer.kind = FileDialogAnswer::Kind::PresetRefused;
                return answer;
            }
        }
        QPointer<QFileDialog> dialog = new QFileDialog(nullptr, request.title, folder);
        dialog->setObjectName(QStringLiteral("dlg"));
        // The dialog must outlive its closing, so selectedFiles can still be read after showModal
        // returns; it is deleted explicitly below.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.flags & FileDialogFlags::AllowMultiSelect
                                ? QFileDialog::ExistingFiles
                                : QFileDialog::ExistingFile);
        const QStringList filters = fileDialogNameFilters(request.filter);
        if (!filters.isEmpty())
            dialog->setNameFilters(filters);
        if (!name.isEmpty())
            dialog->selectFile(name);
        const int result = dialogRunner().showModal(dialog);
        // If the dialog was destroyed during the show, the answer stays Cancelled.
        if (!dialog)
            return answer;
        if (result == QDialog::Accepted) {
            answer.paths = dialog->selectedFiles();
            // An accept with no file selected also stays Cancelled.
            if (!answer.paths.isEmpty())
                answer.kind = FileDialogAnswer::Kind::Chosen;
        }
        delete dialog;
        return answer;
    }
};

} // namespace

template <> FileDialogService& qtService<FileDialogService>() {
    static QtFileDialogService service;
    return service;
}

QStringList fileDialogNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken two at a time, and an unpaired trailing text is dropped. For example, "All
    // files (*.*)|*.*" gives one filter, "All files (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; on this system names need no dot.
        for (QString& pattern : patterns)
            if (pattern.trimmed() == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        // Only a trailing bracketed part is cut, from its last "(", and is then rebuilt from the
        // pattern part. For example, "Text (*.txt)|*.txt;*.log" becomes "Text (*.txt *.log)".
        if (text.endsWith(QLatin1Char(')')) && text.contains(QLatin1Char('(')))
            text = text.left(text.lastIndexOf(QLatin1Char('('))).trimmed();
        result << text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QStringLiteral(")");
    }
    return result;
}
