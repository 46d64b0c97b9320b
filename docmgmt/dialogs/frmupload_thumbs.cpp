// The upload wizard's thumbnails: each drawable file's first page as a 100 x 100 JPEG.
#include "docmgmt/dialogs/cls_image.h"
#include "docmgmt/dialogs/frmupload.h"
#include "platform/automation/vberror.h"
#include "platform/gdi/picturebox.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"

QString frmUpload::GenerateThumbnail(const QString& path) {
    QString result;
    trap(QStringLiteral(" GenerateThumbnail"), [&] {
        const QString folder = shell::internetCacheFolder();
        if (folder.isEmpty())
            raiseError(VbErr::PathNotFound);
        const QString name = shell::baseName(path);
        const QString thumbnailPath = shell::joinPath(folder, name + QStringLiteral("~TN"));
        const QString markerPath = shell::joinPath(folder, name + QStringLiteral("~NO"));

        PictureBox bitmap(100, 100);
        bitmap.setBackColor(0);
        bitmap.Cls();
        if (!imageEngine)
            imageEngine = realEngine();
        oFile = std::make_shared<cls_Image>(imageEngine);
        connect(oFile.get(), &cls_Image::RaiseError, this,
                [this](const QString& xml) { oErr_RaiseError(xml); });
        if (!oFile->OpenFile(path, false)) {
            oFile->CloseFile();
            oFile.reset();
            result = markerPath;
            return;
        }
        int32_t width = 100, height = 100, top = 0, left = 0, background = 0;
        oFile->Draw(&bitmap, width, height, top, left, background);
        oFile->CloseFile();
        oFile.reset();
        // The name has no extension, so the format is named.
        if (!bitmap.image().save(thumbnailPath, "JPEG", 75))
            raiseError(VbErr::FileAccess);
        result = thumbnailPath;
    });
    return result;
}
