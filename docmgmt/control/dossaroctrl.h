#pragma once

#include "docmgmt/control/checkinout.h"
#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcaptions.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/controlparts.h"
#include "docmgmt/control/ctllinks.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/cutpaste.h"
#include "docmgmt/control/deleteitems.h"
#include "docmgmt/control/desktopopen.h"
#include "docmgmt/control/downloadcommands.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/findpane.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/frmviewer.h"
#include "docmgmt/control/listhandlers.h"
#include "docmgmt/control/objectdeletion.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/control/proxycheck.h"
#include "docmgmt/control/renameitems.h"
#include "docmgmt/control/rightscommands.h"
#include "docmgmt/control/shownitems.h"
#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/control/uploadcommands.h"
#include "docmgmt/control/vcwindows.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/control/vieweropen.h"
#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/control/viewmenus.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/model/filerows.h"
#include "docmgmt/model/folderdocument.h"
#include "docmgmt/model/nodeupdates.h"
#include "kit/trap.h"
#include "platform/forms/mouse.h"
#include "platform/xml/xmldom.h"

#include <QUuid>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class cls_Language;
class cls_PermRequest;
class IDownloadForm;
class IUploadForm;
class IDeleteForm;
class ILinkForm;
class IPermissionsForm;
class IAboutForm;
class IVCHistoryForm;
class ListItem;
struct FileRowContext;
class NodeSortArray;

// The document-management control. Its host interface (the Q_PROPERTY and Q_INVOKABLE members
// below, bound late by name; identifiers in dispids.h) is what the page sees. Every request to
// the page leaves through SendDataToServer; the page answers through ProcessDataFromServer or a
// named member. Geometry is in twips.
//
// Lifetime: the host calls Terminate() when it drops the control, before destroying it, so that
// the close handling of loaded forms (which may ask the user) never runs inside a destructor.
class DossaroCtrl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ProxyUser READ letOnlyText WRITE setProxyUser)
    Q_PROPERTY(QString ProxyPassword READ letOnlyText WRITE setProxyPassword)
    Q_PROPERTY(QObject* PermissionObject READ permissionObjectRef)
    Q_PROPERTY(bool IsAdmin READ IsAdmin WRITE setIsAdmin)
    Q_PROPERTY(QVariant VCState READ VCState WRITE setVCState)
    Q_PROPERTY(QString CurrentXML READ CurrentXML)
    Q_PROPERTY(bool modalViewer READ modalViewer WRITE setModalViewer)
    Q_PROPERTY(QString xml READ xml WRITE setXml)
    Q_PROPERTY(QString xmlSubTree READ letOnlyText WRITE setXmlSubTree)
    Q_PROPERTY(QVariant XMLUserList READ XMLUserList WRITE setXMLUserList)
    Q_PROPERTY(QVariant XMLLanguage READ XMLLanguage WRITE setXMLLanguage)
    Q_PROPERTY(QString ServerPath READ ServerPath WRITE setServerPath)
    Q_PROPERTY(QVariant Width READ Width WRITE setWidth)
    Q_PROPERTY(QVariant CanSubscribe READ letOnlyVariant WRITE setCanSubscribe)
    Q_PROPERTY(QVariant Height READ Height WRITE setHeight)
    Q_PROPERTY(QVariant XMLLinkedFiles READ XMLLinkedFiles WRITE setXMLLinkedFiles)
    Q_PROPERTY(QVariant ErrorOnServer READ letOnlyVariant WRITE setErrorOnServer)
    Q_PROPERTY(QVariant UploadedFiles READ UploadedFiles)

public:
    // eListViewState
    using ListViewState = ListView::State;
    static constexpr ListViewState LargeIcons = ListView::LargeIcons;
    static constexpr ListViewState SmallIcons = ListView::SmallIcons;
    static constexpr ListViewState List = ListView::List;
    static constexpr ListViewState Report = ListView::Report;
    static constexpr ListViewState Thumbnails = ListView::Thumbnails;
    // State (the mouse state)
    using MouseState = ControlLayout::MouseState;
    static constexpr MouseState eDefault = ControlLayout::eDefault;
    static constexpr MouseState eChangeBorderWidth = ControlLayout::eChangeBorderWidth;
    static constexpr MouseState eOpeningFile = ControlLayout::eOpeningFile;

    explicit DossaroCtrl(QWidget* parent = nullptr,
                         ControlServices services = defaultControlServices());
    ~DossaroCtrl() override;

    // Host life cycle: a restored instance reads its saved properties ("xml", "xmlSubTree",
    // "xmlUserList", "XMLLanguage", "ServerPath") into its fields and nothing more; a new one is
    // initialised instead. Terminate runs the end sequence (see the class comment).
    void ReadProperties(const QVariantMap& bag);
    void InitProperties();
    void Terminate();

    // ---- host interface: properties ----
    void setProxyUser(const QString& value) { m_ctx.proxyUser = value; }
    void setProxyPassword(const QString& value) { m_ctx.proxyPassword = value; }
    std::shared_ptr<cls_PermRequest> PermissionObject() const { return m_panes.examined.request(); }
    bool IsAdmin() const { return m_ctx.isAdmin; }
    void setIsAdmin(bool value) { m_ctx.isAdmin = value; }
    QVariant VCState() const;
    void setVCState(const QVariant& value);
    QString CurrentXML();
    bool modalViewer() const { return m_modalViewer; }
    void setModalViewer(bool value) { m_modalViewer = value; }
    QString xml() const { return m_xml; }
    void setXml(const QString& value);
    void setXmlSubTree(const QString& value);
    QVariant XMLUserList() const { return m_ctx.xmlUserList; }
    void setXMLUserList(const QVariant& value);
    QVariant XMLLanguage() const { return m_xmlLanguage; }
    void setXMLLanguage(const QVariant& value);
    QString ServerPath() const { return m_ctx.serverPath; }
    void setServerPath(const QString& value);
    QVariant Width();
    void setWidth(const QVariant& value);
    void setCanSubscribe(const QVariant& value);
    QVariant Height();
    void setHeight(const QVariant& value);
    QVariant XMLLinkedFiles() const;
    void setXMLLinkedFiles(const QVariant& value);
    void setErrorOnServer(const QVariant& value);
    QVariant UploadedFiles() const;

    // ---- host interface: methods ----
    Q_INVOKABLE QString USERNAME(const QString& sUsers = QString());
    Q_INVOKABLE void RecoverFileError(const QVariant& vFileList);
    Q_INVOKABLE void SetNextNumber(const QVariant& vNextNumber);
    Q_INVOKABLE void CloseTessorViewer(const QString& sIndex = QString());
    Q_INVOKABLE void OpenTessorViewer();
    Q_INVOKABLE void mViewerForm_DeleteRedlines(const QVariant& vXML);
    Q_INVOKABLE void mViewerForm_RaiseError(const QVariant& vXML);
    Q_INVOKABLE void mViewerForm_SendRedlinesToServer(const QVariant& vXML);
    Q_INVOKABLE void SetLanguageStrings() { m_listing.captions.SetLanguage(); }
    // A non-empty itemKey names the file to request instead of the selection (a history's file).
    Q_INVOKABLE void OpenWithTessorViewer(const QVariant& vVersionID = 0,
                                          const QVariant& IsHistory = false,
                                          const QString& itemKey = QString());
    Q_INVOKABLE void OpenFileInTessorViewer(const QVariant& vXML);
    Q_INVOKABLE void UpdateClientRedlines(const QVariant& vXML);
    Q_INVOKABLE void SetXMLPermissions(const QVariant& vXML);
    Q_INVOKABLE void ShowProperties(const QVariant& vXrefs);
    Q_INVOKABLE void AddNewFolder(const QVariant& vXML);
    Q_INVOKABLE void CompleteFileDownload(const QVariant& vXML);
    Q_INVOKABLE void DeleteNodesFromUI(const QVariant& vXML);
    Q_INVOKABLE void DeleteFiles(const QVariant& arrFiles);
    Q_INVOKABLE qint32 AddThumbnail(const QString& sFileName, const QString& sGUID);
    Q_INVOKABLE QString AddFile(const QVariant& vXML);
    Q_INVOKABLE void GetNextNewFile();
    Q_INVOKABLE QString AddFiles(const QVariant& vXML);
    Q_INVOKABLE void LoadListView(const QString& sNodeKey, const QString& sSortCol = QString(),
                                  qint16 iSortOrder = 0);
    // The page passes the elements as XML texts in a list and gets the list back reordered.
    Q_INVOKABLE QVariant QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r,
                                        const QString& sSortBy, qint16 iSortOrder);
    Q_INVOKABLE void UpdateOnCheckOut(const QVariant& vData);
    Q_INVOKABLE void CompletePaste(const QVariant& vXML);
    Q_INVOKABLE void ProcessDataFromServer(const QVariant& vActionCode,
                                           const QVariant& vActionData = QString());
    Q_INVOKABLE void DisplayHistory(const QVariant& vHistory);
    Q_INVOKABLE void DisplayDeletedFiles(const QVariant& vFiles);
    Q_INVOKABLE void ShowDeletedItems(const QVariant& vItems, const QVariant& vMode = 0);
    Q_INVOKABLE void RefreshAfterRecover(const QVariant& vItems);
    Q_INVOKABLE void ReplaceNode(const QVariant& vItem);
    Q_INVOKABLE void SetFilesToDisplay(const QString& sFileName, const QVariant& arrVersionID);
    Q_INVOKABLE void GetDataForHistoryFile();
    Q_INVOKABLE QVariant GetHwndFromXMLStr(const QString& vXMLData, const QString& sSearchItem);

    // ---- for the control's own parts and hosts (not the page) ----
    // The parts: what they share, and each part with its own state.
    ControlContext& context() { return m_ctx; }
    // The pane the user works in and the last button pressed on it.
    PaneFocus& paneFocus() { return m_panes.focus; }
    VersionControl& versionControl() { return m_listing.versionControl; }
    CommandEnabling& enabling() { return m_panes.enabling; }
    // The item examined last, which command enabling loads.
    ExaminedItem& examinedItem() { return m_panes.examined; }
    ControlLayout& layout() { return m_layout; }
    FileListPane& fileList() { return m_panes.fileList; }
    ControlViews& views() { return m_views; }
    // The page channel: requests, replies, the trap and the forms whose errors it relays.
    ControlChannel& channel() { return m_channel; }
    ReplyTable& replies() { return m_channel.replies(); }
    // Runs body under the control's trap (see ControlChannel); true when it ran to its end.
    template <class Body> bool trap(const QString& location, Body&& body) {
        return m_channel.trapBody(location, std::forward<Body>(body));
    }
    ViewerWindows& viewerWindows() { return m_viewerWindows; }
    LinkedFiles& links() { return m_links; }
    FindPane& findPane() { return m_find; }
    const XmlDocument& folderDocument() const { return m_ctx.folders.document(); }
    FolderDocument& folders() { return m_ctx.folders; }
    FolderTree& folderTree() { return m_tree.folderTree; }
    NodeUpdates& nodeUpdates() { return m_tree.nodeUpdates; }
    // The item commands: rename, delete, cut and paste.
    RenameCommands& renameCommands() { return m_renameCommands; }
    DeleteCommands& deleteCommands() { return m_deleteCommands; }
    CutPasteCommands& cutPasteCommands() { return m_cutPasteCommands; }
    std::shared_ptr<cls_Language> languageObject() const { return m_ctx.lang; }
    QString currentUserName() const { return m_ctx.currentUserName; }
    void setCurrentUserName(const QString& name) { m_ctx.currentUserName = name; }
    ListViewState currentView() const { return m_viewStyle.current(); }
    // The cut kept for the paste.
    CutItems& cutItems() { return m_panes.cut; }
    // The file list's view style as the view menus set it.
    ViewStyle& viewStyle() { return m_viewStyle; }
    // Fixes up the data file of the cache folder, trapping as the control's members do.
    void DataFileFixUp();

    // The transfers: the upload, the download, the deletion of stored objects and the opens (in
    // the built-in viewer, with the state of an open under way, and with the desktop's program).
    UploadCommands& uploads() { return m_transfers.uploads; }
    DownloadCommands& downloads() { return m_transfers.downloads; }
    ObjectDeletion& objectDeletion() { return m_transfers.deletion; }
    ViewerOpen& viewerOpen() { return m_transfers.viewerOpen; }
    DesktopOpen& desktopOpen() { return m_transfers.desktopOpen; }
    // The thumbnail view's cells as the commands reach them (none outside the thumbnail view).
    ThumbnailCells& thumbnailCells() { return m_thumbnailCells; }
    ThumbnailPart& thumbnails() { return m_thumbnails; }
    ViewMenus& viewMenus() { return m_viewMenus; }
    ListHandlers& listHandlers() { return m_listHandlers; }

    // The object-safety answers: safe for scripting and for initialising.
    int32_t GetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t& supported,
                                      uint32_t& enabled);
    int32_t SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t mask,
                                      uint32_t enabled);

    // The About box, modal; failures are ignored.
    void ShowAbout();
    // Cache folder and text helpers, trapping as the control's members do.
    QString GetCachePath();
    QString FitText(const QString& text, int16_t width);
    int32_t NullToZero(const QVariant& value);

    // The current download dialog, for tests and hosts that follow a transfer.
    std::shared_ptr<IDownloadForm> downloadForm() const {
        return m_transfers.downloads.downloadForm();
    }

    // The version-control and rights commands.
    CheckInOut& checkInOut() { return m_checkInOut; }
    VCWindows& vcWindows() { return m_vcWindows; }
    RightsCommands& rightsCommands() { return m_rightsCommands; }
    // The proxy credentials the transfers get; memory only, never logged or shown.
    QString proxyUser() const { return m_ctx.proxyUser; }
    QString proxyPassword() const { return m_ctx.proxyPassword; }
    // The proxy check, run each time the host shows the control, once the show has returned.
    void CheckProxy() { m_proxyCheck.CheckProxy(m_ctx.serverPath); }

signals:
    // The one event: an action code (a 16-bit integer, or the text "1" in the one case) and the
    // request text. Synchronous: the page may answer from inside its handler.
    void SendDataToServer(const QVariant& vAction, const QVariant& vData);
    // The host's "property changed" mark.
    void PropertyChanged(const QString& propertyName);

protected:
    void showEvent(QShowEvent* event) override;
    // The resize layout and the border drag on the control's own surface (ctllayout.cpp).
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QObject* permissionObjectRef() const;
    QVariant readDimension(int16_t& kept, int twipsValue);
    void letDimension(int16_t& kept, const QVariant& value, const QString& name,
                      void (*apply)(QWidget*, int));
    QString letOnlyText() const { return QString(); }
    QVariant letOnlyVariant() const { return QVariant(); }

    void raiseAction(int16_t action, const QString& data) { m_channel.raiseAction(action, data); }
    void startUp();
    // The control's own replies (a whole new folder document, a sub-tree) and commands (refresh,
    // About, and the new-folder request of the node updates, which know no menus or toolbar).
    void registerOwnReplies();
    void addOwnCommands();
    void RefreshData();
    void onFileToolClick(const QString& key);

    ControlServices m_services;
    // Host-set fields.
    QString m_xml;
    QString m_xmlSubTree;
    QVariant m_xmlLanguage = QString();
    bool m_modalViewer = false;
    int16_t m_width = 0;
    int16_t m_height = 0;

    // The widgets; each part is given those it shows or reads.
    ControlViews m_views;
    // The parts, each made complete by its constructor with everything it touches, in the order
    // they depend on each other: each registers its page replies in the channel's table, connects
    // its widgets' events and adds its commands (the file toolbar's to m_fileToolCommands, the
    // version-control ones to the version control's) as it is made; a part that follows one made
    // before it connects to that part's events. The lower layers are controlparts.h's.
    std::shared_ptr<cls_Language> m_language; // the slot the channel and the context read
    ControlChannel m_channel{m_language, *this,
                             [this](const QVariant& action, const QVariant& data) {
                                 emit SendDataToServer(action, data);
                             }};
    ControlContext m_ctx{m_channel, m_services, m_language};
    ViewerWindows m_viewerWindows{{.page = m_channel, .replies = m_channel.replies()}};
    // The file list's view style as the view menus set it.
    ViewStyle m_viewStyle;
    PaneLayer m_panes{{.ctx = m_ctx, .views = m_views, .style = m_viewStyle}};
    // The thumbnail view's cells, over the list pane's area, made before every part that acts on
    // cells.
    ThumbnailViewCells m_thumbnailCells{{.ctx = m_ctx,
                                         .examined = m_panes.examined,
                                         .style = m_viewStyle,
                                         .surface = *this,
                                         .list = m_panes.fileList}};
    ListingLayer m_listing{{.ctx = m_ctx,
                            .views = m_views,
                            .panes = m_panes,
                            .style = m_viewStyle,
                            .cells = m_thumbnailCells}};
    ControlLayout m_layout{{.ctx = m_ctx,
                            .surface = *this,
                            .views = m_views,
                            .style = m_viewStyle,
                            .versions = m_listing.versionControl,
                            .examineRow = [this](int row) { m_panes.fileList.clickRow(row); }}};
    // The file toolbar's commands by button key, filled by the parts made below and by the
    // control's own (refresh, about, newfolder); the toolbar's clicks run them.
    ToolCommands m_fileToolCommands;
    TreeLayer m_tree{{.ctx = m_ctx,
                      .views = m_views,
                      .channel = m_channel,
                      .surface = *this,
                      .panes = m_panes,
                      .layout = m_layout}};
    // The transfers; the check-in/out and the history windows are given them and follow their
    // events (as the item commands, made last, do).
    TransferLayer m_transfers{{.ctx = m_ctx,
                               .channel = m_channel,
                               .views = m_views,
                               .surface = *this,
                               .panes = m_panes,
                               .listing = m_listing,
                               .tree = m_tree,
                               .layout = m_layout,
                               .viewerWindows = m_viewerWindows,
                               .modalViewer = m_modalViewer,
                               .toolCommands = m_fileToolCommands}};
    CheckInOut m_checkInOut{{.ctx = m_ctx,
                             .examined = m_panes.examined,
                             .nodeUpdates = m_tree.nodeUpdates,
                             .list = m_panes.fileList,
                             .selection = m_listing.shown,
                             .downloads = m_transfers.downloads,
                             .upload = m_transfers.uploads,
                             .downloadCompleted = m_transfers.downloads.downloadCompleted,
                             .checkedIn = m_transfers.uploads.checkedIn,
                             .replies = m_channel.replies(),
                             .versionControl = m_listing.versionControl}};
    VCWindows m_vcWindows{{.ctx = m_ctx,
                           .nodeUpdates = m_tree.nodeUpdates,
                           .list = m_panes.fileList,
                           .selection = m_listing.shown,
                           .downloads = m_transfers.downloads,
                           .deletion = m_transfers.deletion,
                           .history = m_transfers.viewerOpen,
                           .historyOpenEnded = m_transfers.viewerOpen.historyOpenEnded,
                           .tree = m_tree.folderTree,
                           .replies = m_channel.replies(),
                           .versionControl = m_listing.versionControl}};
    RightsCommands m_rightsCommands{{.ctx = m_ctx,
                                     .examined = m_panes.examined,
                                     .focus = m_panes.focus,
                                     .channel = m_channel,
                                     .list = m_panes.fileList,
                                     .selection = m_listing.shown,
                                     .tree = m_tree.folderTree,
                                     .menus = m_views.menus,
                                     .toolCommands = m_fileToolCommands}};
    ProxyCheck m_proxyCheck{m_ctx};
    LinkedFiles m_links{{.ctx = m_ctx,
                         .channel = m_channel,
                         .selection = m_listing.shown,
                         .columnsSetUp = m_listing.versionControl.columnsSetUp,
                         .linkedView = *m_views.LinkedFileList,
                         .addLink = *m_views.cmdAddLink,
                         .removeLink = *m_views.cmdRemoveLink,
                         .list = m_panes.fileList,
                         .menus = m_views.menus,
                         .toolCommands = m_fileToolCommands}};
    FindPane m_find{{.ctx = m_ctx,
                     .focus = m_panes.focus,
                     .surface = *this,
                     .widgets = {.treeView = *m_views.FileTree,
                                 .listView = *m_views.FileList,
                                 .fileTool = *m_views.FileTool,
                                 .iconList = m_views.IconList},
                     .tree = m_tree.folderTree,
                     .list = m_panes.fileList,
                     .replies = m_channel.replies(),
                     .toolCommands = m_fileToolCommands}};

    // The item commands: the rename, which follows the tree's and the list's label edits, the
    // delete, which follows the upload's replaced items, and the cut and paste; then the
    // thumbnail view's handling, the view menus and the list's handlers, which start the deletes
    // and the renames.
    RenameCommands m_renameCommands{{.ctx = m_ctx,
                                     .examined = m_panes.examined,
                                     .focus = m_panes.focus,
                                     .updates = m_tree.nodeUpdates,
                                     .list = m_panes.fileList,
                                     .selection = m_listing.shown,
                                     .listEdits = m_panes.fileList.labelEdits,
                                     .tree = m_tree.folderTree,
                                     .treePane = m_tree.folderTree,
                                     .treeEdits = m_tree.folderTree.labelEdits,
                                     .menus = m_views.menus,
                                     .replies = m_channel.replies(),
                                     .toolCommands = m_fileToolCommands}};
    DeleteCommands m_deleteCommands{{.ctx = m_ctx,
                                     .focus = m_panes.focus,
                                     .updates = m_tree.nodeUpdates,
                                     .list = m_panes.fileList,
                                     .selection = m_listing.shown,
                                     .tree = m_tree.folderTree,
                                     .deletion = m_transfers.deletion,
                                     .links = m_links,
                                     .menus = m_views.menus,
                                     .replies = m_channel.replies(),
                                     .toolCommands = m_fileToolCommands,
                                     .itemsReplaced = m_transfers.uploads.itemsReplaced}};
    CutPasteCommands m_cutPasteCommands{{.ctx = m_ctx,
                                         .focus = m_panes.focus,
                                         .updates = m_tree.nodeUpdates,
                                         .list = m_panes.fileList,
                                         .selection = m_listing.shown,
                                         .tree = m_tree.folderTree,
                                         .cut = m_panes.cut,
                                         .menus = m_views.menus,
                                         .fileTool = *m_views.FileTool,
                                         .replies = m_channel.replies(),
                                         .toolCommands = m_fileToolCommands}};
    ThumbnailPart m_thumbnails{{.ctx = m_ctx,
                                .examined = m_panes.examined,
                                .focus = m_panes.focus,
                                .surface = *this,
                                .cells = m_thumbnailCells,
                                .tree = m_tree.folderTree,
                                .menus = m_views.menus,
                                .style = m_viewStyle,
                                .enabling = m_panes.enabling,
                                .layout = m_layout,
                                .list = m_panes.fileList,
                                .viewer = m_transfers.viewerOpen,
                                .open = m_transfers.desktopOpen,
                                .deletes = m_deleteCommands,
                                .renames = m_renameCommands}};
    ViewMenus m_viewMenus{{.ctx = m_ctx,
                           .examined = m_panes.examined,
                           .surface = *this,
                           .widgets = {.viewTool = *m_views.ViewTool,
                                       .fileTool = *m_views.FileTool,
                                       .menus = m_views.menus},
                           .style = m_viewStyle,
                           .layout = m_layout,
                           .list = m_panes.fileList,
                           .look = m_panes.fileList,
                           .updates = m_listing.versionControl,
                           .thumbnails = &m_thumbnails}};
    ListHandlers m_listHandlers{{.ctx = m_ctx,
                                 .examined = m_panes.examined,
                                 .focus = m_panes.focus,
                                 .surface = *this,
                                 .list = m_panes.fileList,
                                 .tree = m_tree.folderTree,
                                 .menus = m_views.menus,
                                 .style = m_viewStyle,
                                 .enabling = m_panes.enabling,
                                 .layout = m_layout,
                                 .thumbnails = m_thumbnails,
                                 .viewer = m_transfers.viewerOpen,
                                 .open = m_transfers.desktopOpen,
                                 .deletes = m_deleteCommands}};

    // Live state.
    bool m_terminated = false;
    std::shared_ptr<IAboutForm> m_aboutForm;
};
