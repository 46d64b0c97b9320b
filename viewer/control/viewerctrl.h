#pragma once

#include "kit/cls_language.h"
#include "kit/objectsafety.h"
#include "kit/trap.h"
#include "platform/engine/engine.h"
#include "platform/forms/cursors.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/menus.h"
#include "viewer/control/iviewercontrol.h"
#include "viewer/model/markuptoolstate.h"

#include <QImage>
#include <QUuid>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class IRedlineLayer;
class PagePicture;
class Toolbar;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QLabel;
class col_Markups;
class cls_Points;
class cls_Viewer;
class LinePicture;
class CornerGrip;
struct LineElement;
class ToolButton;
class QScrollBar;
class frmRedlineText;
class PrinterObject;
struct PrinterDialogAnswer;
class frmRedlineUsers;
class frmLayers;
class frmInfo;
class frmXref;

// The viewer control: one document of the store drawn by its engine wrapper into the page
// picture `Viewer`, its redline markups over it, the redline layer `RedLine` relaying the mouse
// and keys, the toolbars, page boxes, pen pickers, scroll bars, corner grip and pop-up menu.
//
// Owns the engine wrapper (cls_Viewer), the markups (col_Markups), the markup tools' state
// (MarkupToolState, which decides what a drawing or select tool does), its child widgets and
// its dialogs. Called by its host: the viewer window of the document-management control through
// IViewerControl (made by the Viewer library's entry), the page host, and tests. Hosts bind late
// by member name (the Q_PROPERTYs, Q_INVOKABLEs and signals below) or through IViewerControl,
// whose events object hears each signal's event first. Geometry of the children is in twips;
// the page picture and the layer measure in pixels. Every member traps its errors: the error's
// number and bare description reach the host as one RaiseError; nothing throws.
//
// Its members by file: viewerwindow.cpp (building, show, resize, grip), viewertoolbar.cpp
// (toolbar keys, drop-downs, menu items, tool selection), viewermouse.cpp (the mouse per tool),
// markuptools.cpp (the markup tools' answers drawn), viewernav.cpp (pages, zoom, scroll bars),
// redlineexchange.cpp and penchoice.cpp (markup requests, the pen), viewerprint.cpp and
// viewerdialogs.cpp (printing, dialogs), viewerctrl.cpp (host properties, paint).
class ViewerCtrl : public QWidget, public IViewerControl, public ErrorOwner {
    Q_OBJECT
    Q_PROPERTY(QString XMLXrefs READ XMLXrefs WRITE setXMLXrefs)
    Q_PROPERTY(bool NeedToSave READ NeedToSave)
    Q_PROPERTY(bool NeedToWait READ NeedToWait WRITE setNeedToWait)
    Q_PROPERTY(QString CurrentContactID READ CurrentContactID WRITE setCurrentContactID)
    Q_PROPERTY(QString CurrentUserName READ CurrentUserName WRITE setCurrentUserName)
    Q_PROPERTY(bool CanRedline READ CanRedline WRITE setCanRedline)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString Number READ Number WRITE setNumber)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)
    Q_PROPERTY(QString Description READ Description WRITE setDescription)
    Q_PROPERTY(QString ParentFolder READ ParentFolder WRITE setParentFolder)
    Q_PROPERTY(QString Size READ Size WRITE setSize)
    Q_PROPERTY(QString FileType READ FileType WRITE setFileType)
    Q_PROPERTY(QString UploadDate READ UploadDate WRITE setUploadDate)
    Q_PROPERTY(QString UploadUser READ UploadUser WRITE setUploadUser)

public:
    // The control's design size, in twips.
    static constexpr int kDesignWidth = 10140;
    static constexpr int kDesignHeight = 5040;

    // A control whose documents open through the given document engine (the real one in
    // production, a scripted one in tests).
    explicit ViewerCtrl(std::shared_ptr<Engine> engine = realEngine(), QWidget* parent = nullptr);
    ~ViewerCtrl() override;

    // --- Host interface ---------------------------------------------------------------------
    std::shared_ptr<cls_Language> LanguageObject() const override { return m_LanguageObject; }
    void setLanguageObject(std::shared_ptr<cls_Language> language);
    QString XMLXrefs() const { return m_XMLXrefs; }
    void setXMLXrefs(const QString& xml) override;
    bool NeedToSave() const override;
    bool NeedToWait() const override;
    void setNeedToWait(bool on) override;
    QString CurrentContactID() const { return m_CurrentContactID; }
    void setCurrentContactID(const QString& id) override;
    QString CurrentUserName() const { return m_CurrentUserName; }
    void setCurrentUserName(const QString& name) override;
    bool CanRedline() const { return m_CanRedline; }
    void setCanRedline(bool on) override;
    QString FileName() const { return m_FileName; }
    void setFileName(const QString& v) override;
    QString Number() const { return m_Number; }
    void setNumber(const QString& v) { m_Number = v; }
    QString Title() const { return m_Title; }
    void setTitle(const QString& v) { m_Title = v; }
    QString Description() const { return m_Description; }
    void setDescription(const QString& v) { m_Description = v; }
    QString ParentFolder() const { return m_ParentFolder; }
    void setParentFolder(const QString& v) { m_ParentFolder = v; }
    QString Size() const { return m_Size; }
    void setSize(const QString& v) { m_Size = v; }
    QString FileType() const { return m_FileType; }
    void setFileType(const QString& v) { m_FileType = v; }
    QString UploadDate() const { return m_UploadDate; }
    void setUploadDate(const QString& v) { m_UploadDate = v; }
    QString UploadUser() const { return m_UploadUser; }
    void setUploadUser(const QString& v) { m_UploadUser = v; }

    // Opens the document: 1 when it is open, else 0 (after telling the user when the engine
    // cannot read it). A second call closes the open document and opens the new one.
    Q_INVOKABLE int16_t LoadImage(const QString& sFile, const QString& sFileID) override;
    Q_INVOKABLE void SaveRedlines(int32_t lhWnd) override;
    Q_INVOKABLE void LoadRedlines(const QString& vXML) override;
    Q_INVOKABLE void UpdateClientRedlines(const QString& vXML) override;
    Q_INVOKABLE void CloseFile() override;

    // IViewerControl's own members.
    void setFileInfo(const QString& name, const QString& value) override;
    void setGeometryTwips(int left, int top, int width, int height) override;
    void setEvents(IViewerEvents* events) override { m_events = events; }

    // The object-safety answers: both flags set; failures reported through RaiseError.
    int32_t GetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t& supported,
                                      uint32_t& enabled);
    int32_t SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t mask,
                                      uint32_t enabled);

    // --- What hosts' dumps and tests read -------------------------------------------------------
    struct Views {
        Toolbar* MainToolbar = nullptr;
        Toolbar* SubToolbar = nullptr;
        QLineEdit* txtCurPage = nullptr;
        QLineEdit* txtTotPages = nullptr;
        QLineEdit* txtTotPagesBack = nullptr;
        QLineEdit* txtColour = nullptr;
        QPushButton* cmdColour = nullptr;
        LinePicture* imgLineWidth = nullptr;
        QPushButton* cmdLineWidth = nullptr;
        LinePicture* imgLineWidthDrop = nullptr;
        std::array<QLabel*, 7> lblLineWidth{};
        PagePicture* Viewer = nullptr;
        IRedlineLayer* RedLine = nullptr;
        QScrollBar* HScroll = nullptr;
        QScrollBar* VScroll = nullptr;
        CornerGrip* CornerImage = nullptr;
        QWidget* Picture1 = nullptr;
    };
    const Views& views() const { return m_views; }
    MenuSet& menus() { return m_menus; }
    const ImageList& ToolImages() const { return m_ToolImages; }
    // The sample line of the current width, and the rows' lines 1 to 7.
    const LineElement& SelLineWidth() const;
    const LineElement& LineWidthRow(int index) const;
    cls_Viewer* clsViewer() const { return m_clsViewer.get(); }
    col_Markups& markups() const { return *m_colMarkUps; }
    int32_t toolState() const { return m_tools.tool(); }
    void setToolState(int32_t state) { m_tools.setTool(state); }
    const MarkupToolState& markupTools() const { return m_tools; }
    QString fileID() const { return m_FileID; }

    // The Paint of `Viewer`: the page, then every markup that is not hidden.
    void Viewer_Paint();
    // The redline commands' enabled state (the show, and the rotate command of the navigation).
    // EnableRedlining changes nothing unless the user may redline. Errors go to the caller.
    void DisableRedlining();
    void EnableRedlining();

    // --- The mouse on the page (the layer's relays) ---------------------------------------------
    void RedLine_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void RedLine_Click();
    void RedLine_DblClick();
    // The larger and the smaller of two 16-bit numbers (the selection band, the printing).
    QVariant MaxOf(int16_t& a, int16_t& b);
    QVariant MinOf(int16_t& a, int16_t& b);

    // --- Toolbars and tools -----------------------------------------------------------------
    void MainToolbar_ButtonClick(ToolButton* Button);
    void MainToolbar_MouseMove();
    void SubToolbar_ButtonClick(ToolButton* Button);
    void SelectPanTool();
    void SelectZoomInTool();
    void SelectZoomOutTool();
    void SelectZoomRealtimeTool();
    void SelectZoomWindowTool();
    void SelectLineTool();
    void SelectArrowTool();
    void SelectTextTool();
    void SelectRectTool();
    void SelectOvalTool();
    void SelectCloudTool();
    void SelectPenTool();
    void SelectRedlinesTool();

    // --- Navigation ---------------------------------------------------------------------------
    void UpdateScrollBars();
    void ZoomAllView();
    void RotateView();
    void ToggleBackground();
    void GoToNextPage();
    void GoToPreviousPage();
    // A key typed into the page-number box (its character code: 13 Enter, 9 Tab).
    void txtCurPage_KeyPress(int16_t KeyAscii);
    void HScroll_Change();
    void VScroll_Change();
    void HScroll_GotFocus();
    void VScroll_GotFocus();

    // --- Markups: the exchange with the host, the pen, the Delete key -------------------------
    // The Save and Refresh commands of the toolbar and the pop-up menu.
    virtual void SaveRedlinesCommand();
    virtual void RefreshRedlinesCommand();
    // The colour dialog (cmdColour, mnuChangeColour) and the width list and menu.
    virtual void ChooseRedlineColour();
    void cmdLineWidth_Click();
    void cmdLineWidth_MouseMove();
    void lblLineWidth_Click(int16_t Index);
    void lblLineWidth_MouseMove(int16_t Index);
    virtual void mnuThick_Click(int16_t Index);
    void txtColour_MouseMove();
    // A key on the layer (virtual-key number: Delete 46).
    void RedLine_KeyDown(int16_t KeyCode, int16_t Shift);
    // The pen of new markups: txtColour's BackColor (COLORREF) and SelLineWidth's BorderWidth.
    uint32_t redlineColour() const;
    int16_t redlineWidth() const;
    // The text dialog of the last text markup (null before the first).
    frmRedlineText* redlineTextForm() const { return mRedlineTextForm.get(); }
    int32_t moveCount() const { return m_tools.moveCount(); }
    void setMoveCount(int32_t count) { m_tools.setMoveCount(count); }
    // --- Printing (viewerprint.cpp) ------------------------------------------------------------
    // Each asks for the printer through the printer dialog, prints on the printer object in
    // force and reports failures through RaiseError; a cancel ends it quietly.
    virtual void PrintVisibleCommand();
    virtual void PrintDocumentCommand();
    virtual void PrintWithRedlinesCommand();

    // --- The users, layers, information, cross-reference and About dialogs (viewerdialogs.cpp)
    virtual void ShowRedlineUsers();
    virtual void ShowLayerInfo();
    virtual void ShowFileInfo();
    virtual void ShowXrefInfo();
    virtual void ShowAbout();
    // The language text of the eight named colours (BGR), else the value in decimal.
    QString ColourName(int32_t colour);
    // The dialog of the last opening (null before the first).
    frmRedlineUsers* redlineUsersForm() const { return mRedlineUsersForm.get(); }
    frmLayers* layerForm() const { return mLayerForm.get(); }
    frmInfo* infoForm() const { return m_frmInfo.get(); }
    frmXref* xrefForm() const { return m_frmXref.get(); }

    int32_t prevToolState() const { return m_PrevToolState; }
    // The ToolImages key of the page's custom pointer ("" before the first).
    QString mouseIconKey() const { return m_MouseIconKey; }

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CornerGrip;

    // Creation, show, resize, the grip (the window's own handlers).
    void UserControl_Initialize();
    void UserControl_Show();
    void UserControl_Resize();
    void CornerImage_MouseMove(int button, float x, float y);
    void buildImages();
    void buildMenus();
    void addToolbarButtons();
    void buildLineWidthList();

    void ResetTool();
    void setRedlining(bool on);
    void DrawRedlines();
    void connectCommands();
    void DropDownClick(ToolButton& D, const QString& other);
    // The "Zoom" and "Red" buttons: their drop-downs.
    void ZoomButton_Click();
    void RedButton_Click();
    void setTool(int32_t state, const char* iconKey);
    bool drawingAllowed();
    void setPagePointer(MousePointer pointer, const QString& iconKey = {});
    void markupsFollowView();
    void markupsFollowOrigin();
    void ScrollChange(QScrollBar* bar, bool horizontal);
    void ScrollGotFocus(QScrollBar* bar, bool horizontal);
    void placeBar(QScrollBar* bar, int32_t zoomed, int32_t shown, int32_t centre);
    void proportionalBar(QScrollBar* bar, int32_t zoomed, int32_t shown, bool horizontal);
    QString pageTotalText();
    // The page box takes as many digits as the page count has, and a sign.
    void fitPageBox();
    // The markup tools, the exchange commands, the pen choice and the Delete key, connected
    // once the window is built.
    void installMarkupFeatures();
    // The markup tools (markuptools.cpp): the page and the layer's drag as the tools' state
    // takes them, the left button's steps handed to it, and its answer drawn.
    MarkupPage markupPage();
    LayerDrag layerDrag() const;
    void markupPress(int16_t Shift, float X, float Y);
    void markupMove(float X, float Y);
    void markupRelease();
    void markupHover(float X, float Y);
    void askMarkupText(MarkupPage& page, const LayerDrag& drag);
    void showToolAnswer(const ToolAnswer& answer);
    void connectPenChoice();
    void resetDropDowns();
    bool redliningOn();
    void setRedlineColour(uint32_t bgr);
    void setLineWidthChoice(int16_t Index);

    // Printing and dialogs.
    QImage CaptureWindow();
    void PrintPictureToFit(PrinterObject& Printer);
    bool askPrinter(PrinterObject& Printer, bool pageCommand, PrinterDialogAnswer& answer);
    void printPages(bool withRedlines);
    void printPageHeader(PrinterObject& Printer, int16_t page);
    void releaseToolButtons();
    void mRedlineUsersForm_ShowUserRedlines(const QString& key);
    void mRedlineUsersForm_HideUserRedlines(const QString& key);
    void setUserRedlinesHidden(const QString& key, bool hidden);
    void mLayerForm_ShowLayer(int16_t iLayerNum);
    void mLayerForm_HideLayer(int16_t iLayerNum);
    void setLayerShown(int16_t iLayerNum, bool shown);

    std::shared_ptr<Engine> m_engine;
    IViewerEvents* m_events = nullptr;
    Views m_views;
    ImageList m_ToolImages{QSize(16, 16)};
    ImageList m_CornerImageList{QSize(25, 25)};
    MenuSet m_menus;
    std::unique_ptr<LineElement> m_SelLineWidth;
    std::array<std::unique_ptr<LineElement>, 7> m_LineWidth;

    std::unique_ptr<cls_Viewer> m_clsViewer;
    col_Markups* m_colMarkUps = nullptr;
    std::shared_ptr<cls_Language> m_LanguageObject;
    QString m_FileID;
    QString m_XMLXrefs;
    QString m_FileName, m_Number, m_Title, m_Description, m_ParentFolder, m_Size, m_FileType,
        m_UploadDate, m_UploadUser;
    QString m_CurrentContactID;
    QString m_CurrentUserName;
    bool m_CanRedline = false;
    bool m_NeedToWait = false;
    int32_t m_PrevToolState = ToolState::None;
    int16_t m_PanLastX = 0, m_PanLastY = 0;
    int16_t m_LastZoomY = 0;
    // The markup tools' state: the tool mode, the stroke, the drag's corners, need-to-save.
    MarkupToolState m_tools;
    std::shared_ptr<frmRedlineText> mRedlineTextForm;
    int32_t m_LastHScrollValue = 0, m_LastVScrollValue = 0;
    bool m_ScrollBarsPlaced = false;
    bool m_SubToolbarShown = false;
    bool m_loadCalled = false;
    QString m_MouseIconKey;
    std::shared_ptr<frmRedlineUsers> mRedlineUsersForm;
    std::shared_ptr<frmLayers> mLayerForm;
    std::shared_ptr<frmInfo> m_frmInfo;
    std::shared_ptr<frmXref> m_frmXref;
};
