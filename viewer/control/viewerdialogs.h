#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class ErrorOwner;
class QWidget;
class cls_Language;
class cls_Viewer;
class col_Markups;
class frmInfo;
class frmLayers;
class frmRedlineUsers;
class frmXref;
struct ViewerViews;

// What the host tells the viewer about the open file; the information dialog shows it.
struct ViewerFileInfo {
    QString FileName, Number, Title, Description, ParentFolder, Size, FileType, UploadDate,
        UploadUser;
};

// The viewer's users, layers, file information, cross-reference and About dialogs, and the
// handlers of their events: a user's markups shown or hidden, an engine layer shown or hidden.
// Each dialog leaves the tool as it is but shows no tool key pressed and no drop-down.
//
// Owns the dialog of each kind's last opening. Made by ViewerCtrl, which hands it the control
// (the dialogs' owner), its child widgets, the holder of the document's engine wrapper
// (replaced by each load), the markups and the language; called by the control's commands
// (toolbar keys, pop-up menu items). Errors are reported through the control's trap.
class ViewerDialogs : public QObject {
    Q_OBJECT
public:
    ViewerDialogs(ErrorOwner& errors, QWidget& control, const ViewerViews& views,
                  const std::unique_ptr<cls_Viewer>& viewer, col_Markups& markups,
                  const std::shared_ptr<cls_Language>& language);
    ~ViewerDialogs() override;

    void ShowRedlineUsers();
    void ShowLayerInfo();
    void ShowFileInfo(const ViewerFileInfo& info);
    void ShowXrefInfo(const QString& xrefs);
    void ShowAbout();
    // The language text of the eight named colours (BGR), else the value in decimal.
    QString ColourName(int32_t colour);

    // The dialog of the last opening (null before the first).
    frmRedlineUsers* redlineUsersForm() const { return mRedlineUsersForm.get(); }
    frmLayers* layerForm() const { return mLayerForm.get(); }
    frmInfo* infoForm() const { return m_frmInfo.get(); }
    frmXref* xrefForm() const { return m_frmXref.get(); }

private:
    void mRedlineUsersForm_ShowUserRedlines(const QString& key);
    void mRedlineUsersForm_HideUserRedlines(const QString& key);
    void setUserRedlinesHidden(const QString& key, bool hidden);
    void mLayerForm_ShowLayer(int16_t iLayerNum);
    void mLayerForm_HideLayer(int16_t iLayerNum);
    void setLayerShown(int16_t iLayerNum, bool shown);

    ErrorOwner& m_errors;
    QWidget& m_control;
    const ViewerViews& m_views;
    const std::unique_ptr<cls_Viewer>& m_viewer;
    col_Markups& m_markups;
    const std::shared_ptr<cls_Language>& m_language;
    std::shared_ptr<frmRedlineUsers> mRedlineUsersForm;
    std::shared_ptr<frmLayers> mLayerForm;
    std::shared_ptr<frmInfo> m_frmInfo;
    std::shared_ptr<frmXref> m_frmXref;
};
