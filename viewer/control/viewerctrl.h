#pragma once

#include "kit/cls_language.h"
#include "kit/objectsafety.h"
#include "kit/trap.h"
#include "platform/engine/engine.h"
#include "platform/forms/cursors.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/menus.h"
#include "viewer/control/iviewercontrol.h"
#include "viewer/control/markuptools.h"
#include "viewer/control/pagemouse.h"
#include "viewer/control/penchoice.h"
#include "viewer/control/redlineexchange.h"
#include "viewer/control/toolchoice.h"
#include "viewer/control/viewercommands.h"
#include "viewer/control/viewerdialogs.h"
#include "viewer/control/viewernav.h"
#include "viewer/control/viewerprint.h"
#include "viewer/control/viewerviews.h"
#include "viewer/model/markuptoolstate.h"

#include <QImage>
#include <QUuid>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

class ToolButton;
class col_Markups;
class cls_Viewer;

// The viewer control's parts, made by the control once its child widgets exist, each given what
// it works on; the control's commands and handlers run them, and hosts' dumps and tests reach
// them through ViewerCtrl::parts().
struct ViewerParts {
    std::unique_ptr<ViewerNavigation> nav;
    std::unique_ptr<ToolChoice> toolChoice;
    std::unique_ptr<PenChoice> pen;
    std::unique_ptr<MarkupTools> markupTools;
    std::unique_ptr<RedlineExchange> exchange;
    std::unique_ptr<ViewerDialogs> dialogs;
    std::unique_ptr<ViewerPrinting> printing;
    std::unique_ptr<PageMouse> mouse;
};

// The viewer control: one document of the store drawn by its engine wrapper into the page
// picture `Viewer`, its redline markups over it, the redline layer `RedLine` relaying the mouse
// and keys, the toolbars, page boxes, pen pickers, scroll bars, corner grip and pop-up menu.
//
// Owns the engine wrapper (cls_Viewer), the markups (col_Markups), the markup tools' state
// (MarkupToolState, which decides what a drawing or select tool does), its child widgets, the
// host's properties, and its parts, each given what it works on: the navigation
// (ViewerNavigation: scroll bars, pages), the pen (PenChoice), the markup tools' drawing
// (MarkupTools), the exchange of markups with the host (RedlineExchange), the dialogs
// (ViewerDialogs), the printing (ViewerPrinting) and the mouse on the page (PageMouse), and the
// table of the commands (ViewerCommands) the toolbar keys and menu items run, filled from the
// parts. Called by its host: the viewer window of the document-management control through
// IViewerControl (made by the Viewer library's entry), the page host, and tests. Hosts bind late
// by member name (the Q_PROPERTYs, Q_INVOKABLEs and the signals below, the only route of the
// events) or call IViewerControl; hosts' dumps and tests reach the parts and the commands
// themselves. Geometry of the children is in twips; the page picture and the layer measure in
// pixels. Every member traps its errors: the error's number and bare description reach the host
// as one RaiseError; nothing throws.
//
// Its members by file: viewerwindow.cpp (building, show, resize, grip; the layout tables in
// viewerlayout.cpp), viewertoolbar.cpp (the commands, toolbar keys, drop-downs, menu items),
// viewermouse.cpp (Zoom All, Rotate), viewerctrl.cpp (loading, paint, the markup exchange).
class ViewerCtrl : public QWidget, public IViewerControl, public ErrorOwner {
    Q_OBJECT
    // The host's properties. The stored ones are read and written by Qt; the file's texts wait
    // for the information dialog.
    Q_PROPERTY(QString XMLXrefs MEMBER m_XMLXrefs)
    Q_PROPERTY(bool NeedToSave READ NeedToSave)
    Q_PROPERTY(bool NeedToWait READ NeedToWait WRITE setNeedToWait)
    Q_PROPERTY(QString CurrentContactID MEMBER m_CurrentContactID)
    Q_PROPERTY(QString CurrentUserName MEMBER m_CurrentUserName)
    Q_PROPERTY(bool CanRedline MEMBER m_CanRedline)
    Q_PROPERTY(QString FileName MEMBER m_FileName)
    Q_PROPERTY(QString Number MEMBER m_Number)
    Q_PROPERTY(QString Title MEMBER m_Title)
    Q_PROPERTY(QString Description MEMBER m_Description)
    Q_PROPERTY(QString ParentFolder MEMBER m_ParentFolder)
    Q_PROPERTY(QString Size MEMBER m_Size)
    Q_PROPERTY(QString FileType MEMBER m_FileType)
    Q_PROPERTY(QString UploadDate MEMBER m_UploadDate)
    Q_PROPERTY(QString UploadUser MEMBER m_UploadUser)

public:
    // The control's design size, in twips.
    static constexpr int kDesignWidth = 10140;
    static constexpr int kDesignHeight = 5040;

    // A control whose documents open through the given document engine (the real one in
    // production, a scripted one in tests).
    explicit ViewerCtrl(std::shared_ptr<Engine> engine = realEngine(), QWidget* parent = nullptr);
    ~ViewerCtrl() override;

    // --- Host interface ---------------------------------------------------------------------
    // Opens the document: 1 when it is open, else 0 (after telling the user when the engine
    // cannot read it). A second call closes the open document and opens the new one.
    Q_INVOKABLE int16_t LoadImage(const QString& sFile, const QString& sFileID) override;
    Q_INVOKABLE QString SaveRedlines(int32_t lhWnd) override;
    Q_INVOKABLE void LoadRedlines(const QString& vXML) override;
    Q_INVOKABLE void UpdateClientRedlines(const QString& vXML) override;
    Q_INVOKABLE void CloseFile() override;

    // IViewerControl's setters and getters of the properties above, and its own members.
    std::shared_ptr<cls_Language> LanguageObject() const override { return m_LanguageObject; }
    void setXMLXrefs(const QString& xml) override { m_XMLXrefs = xml; }
    bool NeedToSave() const override { return m_tools.needToSave(); }
    bool NeedToWait() const override { return m_NeedToWait; }
    void setNeedToWait(bool on) override { m_NeedToWait = on; }
    void setCurrentContactID(const QString& id) override { m_CurrentContactID = id; }
    void setCurrentUserName(const QString& name) override { m_CurrentUserName = name; }
    void setCanRedline(bool on) override { m_CanRedline = on; }
    void setFileName(const QString& name) override { m_FileName = name; }
    void setFileInfo(const QString& name, const QString& value) override;
    void setGeometryTwips(int left, int top, int width, int height) override;

    // The object-safety answers: both flags set; failures reported through RaiseError.
    int32_t GetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t& supported,
                                      uint32_t& enabled);
    int32_t SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t mask,
                                      uint32_t enabled);

    // The redline commands back on after a turn of the page or a change of the right; nothing
    // unless the user may redline. Errors go to the caller.
    void EnableRedlining();

    // --- What hosts' dumps and tests reach ---------------------------------------------------
    using Views = ViewerViews;
    const Views& views() const { return m_views; }
    MenuSet& menus() { return m_menus; }
    // The commands the toolbar keys and the menu items run, by name (viewertoolbar.cpp).
    ViewerCommands& commands() { return m_commands; }
    cls_Viewer* clsViewer() const { return m_clsViewer.get(); }
    col_Markups& markups() const { return *m_colMarkUps; }
    MarkupToolState& tools() { return m_tools; }
    const ViewerParts& parts() const { return m_parts; }

signals:
    void SendRedlinesToServer(const QString& vXML);
    void DeleteRedlines(const QString& vXML);
    void RaiseError(const QString& vXML);
    // The size change the corner grip asks for, in twips.
    void ResizeWindow(float X, float Y);

protected:
    void oErr_RaiseError(const QString& sXML) override { emit RaiseError(sXML); }
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // Creation, show, resize, the grip (the window's own handlers).
    void UserControl_Initialize();
    void UserControl_Show();
    void UserControl_Resize();
    void CornerImage_MouseMove(int button, float x, float y);
    void buildWidgets();
    void connectWidgets();
    void placeWidgets();

    // The Paint of `Viewer`: the page, then every markup that is not hidden.
    void Viewer_Paint();
    void DrawRedlines();
    void ResetTool();
    // The redline commands' enabled state. Errors go to the caller's trap.
    void setRedlining(bool on);
    // The commands' table, then the toolbar keys, drop-down picks and menu items to it.
    void addCommands();
    void connectCommands();
    void MainToolbar_ButtonClick(ToolButton* Button);
    void SubToolbar_ButtonClick(ToolButton* Button);
    // Zoom All and Rotate; the markups follow the view.
    void ZoomAllView();
    void RotateView();
    // A key on the layer (virtual-key number: Delete 46).
    void RedLine_KeyDown(int16_t KeyCode, int16_t Shift);
    // The markup tools, the Delete key, the colour key and the pen's widgets, connected once
    // the window is built.
    void installMarkupFeatures();
    // The page the markup tools work on now: the view, the user and the pen.
    MarkupPage markupPage();
    // Drawing, selecting and deleting markups need the right and the redline commands on.
    bool redliningOn();

    std::shared_ptr<Engine> m_engine;
    Views m_views;
    ImageList m_ToolImages{QSize(16, 16)};
    ImageList m_CornerImageList{QSize(25, 25)};
    MenuSet m_menus;

    std::unique_ptr<cls_Viewer> m_clsViewer;
    col_Markups* m_colMarkUps = nullptr;
    std::shared_ptr<cls_Language> m_LanguageObject;
    // The host's properties.
    QString m_XMLXrefs, m_CurrentContactID, m_CurrentUserName;
    bool m_CanRedline = false;
    bool m_NeedToWait = false;
    QString m_FileName, m_Number, m_Title, m_Description, m_ParentFolder, m_Size, m_FileType,
        m_UploadDate, m_UploadUser;
    // The markup tools' state: the tool mode, the stroke, the drag's corners, need-to-save.
    MarkupToolState m_tools;
    bool m_loadCalled = false;
    ViewerParts m_parts;
    ViewerCommands m_commands;
};
