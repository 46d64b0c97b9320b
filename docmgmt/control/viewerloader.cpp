// The Viewer library, loaded when the first viewer window needs it: Dossaro does not link it.
#include "docmgmt/control/ctlservices.h"
#include "platform/forms/formsservices.h"
#include "viewer/control/iviewercontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>
#include <QWidget>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcViewerLoad, "docstore.viewer", QtInfoMsg)

namespace {

using CreateViewerControl = IViewerControl* (*)(QWidget*, FormsServices*);

// The folder of the object file that holds this code: the Dossaro library in a host, the
// executable when the control is linked in.
QString ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&loadViewerControl), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

CreateViewerControl resolveEntry() {
    QStringList folders{ownFolder()};
#ifdef DOCSTORE_VIEWER_BUILD_DIR
    folders << QStringLiteral(DOCSTORE_VIEWER_BUILD_DIR);
#endif
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        // The library stays loaded for the life of the process: controls made from it may live
        // until the end.
        QLibrary library(QDir(folder).filePath(QStringLiteral("Viewer")));
        if (!library.load()) {
            qCDebug(lcViewerLoad) << "no viewer library in" << folder << library.errorString();
            continue;
        }
        if (auto entry =
                reinterpret_cast<CreateViewerControl>(library.resolve("createViewerControl")))
            return entry;
        qCWarning(lcViewerLoad) << "the viewer library in" << folder << "has no entry point";
    }
    return nullptr;
}

} // namespace

std::shared_ptr<IViewerControl> loadViewerControl(QWidget* parent) {
    static QMutex mutex;
    static CreateViewerControl entry = nullptr;
    {
        QMutexLocker lock(&mutex);
        if (!entry)
            entry = resolveEntry();
    }
    if (!entry)
        return nullptr;
    // The viewer asks the user through the services in force here.
    return std::shared_ptr<IViewerControl>(entry(parent, &formsServices()));
}
