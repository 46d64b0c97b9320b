#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class cls_Language;

// The viewer control as a viewer window of the document-management control hosts it. Geometry
// in twips. The viewer's events are Qt signals of the control's object (reach it with
// dynamic_cast<QObject*>), which the host binds by name, synchronously (the viewer goes on when
// the handler returns): SendRedlinesToServer(QString) (1), DeleteRedlines(QString) (2),
// RaiseError(QString) (3) and ResizeWindow(float, float) (4).
class IViewerControl {
public:
    virtual ~IViewerControl() = default;

    // The viewer's own language object; load it before LoadImage.
    virtual std::shared_ptr<cls_Language> LanguageObject() const = 0;
    virtual void setCurrentUserName(const QString& name) = 0;
    virtual void setCurrentContactID(const QString& id) = 0;
    virtual void setFileName(const QString& name) = 0;
    // 1 when the document opened; otherwise the viewer has told the user and returns 0.
    virtual int16_t LoadImage(const QString& sFile, const QString& sFileID) = 0;
    virtual void LoadRedlines(const QString& vXML) = 0;
    virtual void setCanRedline(bool on) = 0;
    virtual void setXMLXrefs(const QString& xml) = 0;
    // "Number", "Title", "Description", "ParentFolder", "Size", "FileType", "UploadDate",
    // "UploadUser": the texts of the information dialog.
    virtual void setFileInfo(const QString& name, const QString& value) = 0;
    virtual void setGeometryTwips(int left, int top, int width, int height) = 0;
    virtual bool NeedToSave() const = 0;
    virtual bool NeedToWait() const = 0;
    virtual void setNeedToWait(bool on) = 0;
    // The save as the window whose handle is lhWnd closes: the request the host sends on
    // (SaveRedLines with CloseViewer="1"), or "" when no markup changed or the user does not
    // want them saved. After a request NeedToWait is on.
    virtual QString SaveRedlines(int32_t lhWnd) = 0;
    virtual void CloseFile() = 0;
    virtual void UpdateClientRedlines(const QString& vXML) = 0;
};
