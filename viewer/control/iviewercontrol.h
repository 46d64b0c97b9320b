#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class cls_Language;

// What the viewer tells the window that hosts it, called synchronously (the viewer goes on when
// the call returns). The host owns the object and keeps it alive while the viewer exists; the
// numbers are the events' dispatch identifiers.
class IViewerEvents {
public:
    virtual ~IViewerEvents() = default;
    virtual void SendRedlinesToServer(const QString& vXML) = 0; // 1
    virtual void DeleteRedlines(const QString& vXML) = 0;       // 2
    virtual void RaiseError(const QString& vXML) = 0;           // 3
    virtual void ResizeWindow(float X, float Y) = 0;            // 4
};

// The viewer control as a viewer window of the document-management control hosts it. Geometry
// in twips. The viewer's events reach the host through the IViewerEvents it is given (none
// before that).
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
    virtual void SaveRedlines(int32_t lhWnd) = 0;
    virtual void CloseFile() = 0;
    virtual void UpdateClientRedlines(const QString& vXML) = 0;
    // The host's events object; null stops the events.
    virtual void setEvents(IViewerEvents* events) = 0;
};
