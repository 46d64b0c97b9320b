#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/controlicons.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/texthelpers.h"
#include "kit/cls_language.h"
#include "kit/objectsafety.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/mouse.h"

#include <QShowEvent>
#include <QTimer>

ControlServices& defaultControlServices() {
    static ControlServices services = productionControlServices();
    return services;
}

DossaroCtrl::DossaroCtrl(QWidget* parent, ControlServices services)
    : QWidget(parent), m_services(std::move(services)), m_views(this) {
    setObjectName(QStringLiteral("DossaroCtrl"));
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    // The parts declared as members are made, each complete; then the control's own replies and
    // commands, and the file toolbar's dispatch.
    registerOwnReplies();
    addOwnCommands();
    connect(m_views.FileTool, &Toolbar::ButtonClick, this,
            [this](ToolButton* button) { onFileToolClick(button->key()); });
    startUp();
}

DossaroCtrl::~DossaroCtrl() {
    // Without Terminate the loaded forms are left to their owners: unloading them here could
    // ask the user inside a destructor.
}

void DossaroCtrl::startUp() {
    trap(QStringLiteral(" Private Sub UserControl_Initialize() "), [&] {
        // Image lists.
        m_views.FileTree->setImageList(&m_views.IconList);
        m_views.FileList->setImageLists(&m_views.LargeIconList, &m_views.IconList);
        m_views.LinkedFileList->setImageLists(nullptr, &m_views.IconList);
        showFileTypeIcons(*m_views.FileList);
        showFileTypeIcons(*m_views.LinkedFileList);
        m_views.addToolButtons();
        // Details view.
        m_viewStyle.set(Report);
        m_views.menus.item(QStringLiteral("mnuViewItem(4)")).setChecked(true);
        m_views.menus.item(QStringLiteral("mnuToolViewItem(4)")).setChecked(true);
        // The folder document and the language object.
        m_ctx.folders = FolderDocument();
        m_language = std::make_shared<cls_Language>();
        // The views stay hidden until a folder XML is applied.
        m_views.FileTree->hide();
        m_views.FileList->hide();
        m_views.LinkedFileList->hide();
        m_modalViewer = false;
        // Icons arranged automatically from the top: the keyed list's icon styles wrap
        // from the top left.
        DataFileFixUp();
    });
}

void DossaroCtrl::DataFileFixUp() {
    trap(QStringLiteral("  "), [] { fixUpDataFile(); });
}

void DossaroCtrl::ReadProperties(const QVariantMap& bag) {
    auto read = [&](const char* name) { return bag.value(QLatin1String(name), QString()); };
    m_xml = read("xml").toString();
    m_xmlSubTree = read("xmlSubTree").toString();
    m_ctx.xmlUserList = read("xmlUserList");
    m_xmlLanguage = read("XMLLanguage");
    m_ctx.serverPath = read("ServerPath").toString();
}

void DossaroCtrl::InitProperties() {
    m_listing.versionControl.SetVCUI(2, QString());
}

void DossaroCtrl::Terminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    trap(QStringLiteral(" Private Sub UserControl_Terminate() "), [&] {
        m_thumbnails.stop();
        formsRegistry().unloadAll();
        m_viewerWindows.clear();
    });
}

// Every show by the host runs the proxy check, once the show has returned so that its dialog
// and messages open over a visible control; the desktop restoring a minimised window (a
// spontaneous show) does not.
void DossaroCtrl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_terminated)
            CheckProxy();
    });
}

void DossaroCtrl::addOwnCommands() {
    m_fileToolCommands.insert(QStringLiteral("newfolder"),
                              [this] { m_tree.nodeUpdates.RequestNewFolder(); });
    connect(&m_views.menus.item(QStringLiteral("mnuFolder")), &MenuItem::Click, this,
            [this] { trap(QStringLiteral("  "), [&] { m_tree.nodeUpdates.RequestNewFolder(); }); });
    m_fileToolCommands.insert(QStringLiteral("refresh"), [this] { raiseAction(17, QString()); });
    m_fileToolCommands.insert(QStringLiteral("about"), [this] { ShowAbout(); });
}

void DossaroCtrl::onFileToolClick(const QString& key) {
    trap(QStringLiteral("  "), [&] {
        if (const auto it = m_fileToolCommands.constFind(key); it != m_fileToolCommands.constEnd())
            it.value()();
    });
}

int32_t DossaroCtrl::GetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                               uint32_t& supported, uint32_t& enabled) {
    return ::GetInterfaceSafetyOptions(DocumentControlSafety, riid, supported, enabled,
                                       &m_channel.errorOwner());
}

int32_t DossaroCtrl::SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t mask,
                                               uint32_t enabled) {
    return ::SetInterfaceSafetyOptions(DocumentControlSafety, riid, mask, enabled,
                                       &m_channel.errorOwner());
}

void DossaroCtrl::ShowAbout() {
    // Any failure here is ignored, as the About box reports nothing.
    try {
        if (!m_aboutForm && m_services.dialogs)
            m_aboutForm = m_services.dialogs->createAboutForm();
        if (!m_aboutForm)
            return;
        m_aboutForm->LanguageObject = m_ctx.lang;
        m_aboutForm->Show(true);
    } catch (const std::exception&) {
    }
}

QString DossaroCtrl::GetCachePath() {
    QString result;
    trap(QStringLiteral(" Private Function GetCachePath() "), [&] { result = ::GetCachePath(); });
    return result;
}

QString DossaroCtrl::FitText(const QString& text, int16_t width) {
    QString result;
    trap(QStringLiteral("  "), [&] { result = fitText(text, width); });
    return result;
}

int32_t DossaroCtrl::NullToZero(const QVariant& value) {
    int32_t result = 0;
    trap(QStringLiteral(" NullToZero "), [&] { result = nullToZero(value); });
    return result;
}

// The control's own surface: resizing lays the views out, the pointer drags the border.
void DossaroCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_layout.UserControl_Resize();
    if (const ToolButton* find = m_views.FileTool->findButton(QStringLiteral("find"));
        find && find->value())
        m_find.DisplayFindUI();
}

void DossaroCtrl::mousePressEvent(QMouseEvent* event) {
    m_layout.mousePress(mouseArgs(event));
}

void DossaroCtrl::mouseMoveEvent(QMouseEvent* event) {
    m_layout.mouseMove(mouseArgs(event));
}

void DossaroCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_layout.mouseRelease(mouseArgs(event));
}

void DossaroCtrl::LoadListView(const QString& sNodeKey, const QString& sSortCol,
                               qint16 iSortOrder) {
    m_panes.fileList.LoadListView(sNodeKey, sSortCol, iSortOrder);
}

QVariant DossaroCtrl::QuickSortNodes(const QVariant& SortArray, qint32 l, qint32 r,
                                     const QString& sSortBy, qint16 iSortOrder) {
    return m_panes.fileList.QuickSortNodes(SortArray, l, r, sSortBy, iSortOrder);
}
