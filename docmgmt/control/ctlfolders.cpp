// The control's side of the folder tree: the full load, the sub-tree reply and what the tree
// asks of the control around it.
#include "docmgmt/control/dossaroctrl.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/dialogs/permhelper.h"
#include "docmgmt/dialogs/permrequest.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"

#include <QFile>
#include <QFileInfo>

void DossaroCtrl::setupFolderTree() {
    FolderTreeHooks hooks;
    hooks.LoadListView = [this](const QString& key) { LoadListView(key, QString(), 0); };
    hooks.SetUIState = [this](const QString& nodeName, const QString& key) {
        m_enabling.SetUIState(nodeName, key);
    };
    hooks.hasRight = [this](FolderRight right) { return hasFolderRight(right); };
    hooks.ApplyDisplayMode = [this] { m_layout.ApplyDisplayMode(); };
    hooks.InitPermClassOnce = [this] {
        if (!m_ctx.permissionObject)
            InitPermClass();
    };
    hooks.popupMenu = [this](const QString& menu, int x, int y) {
        popupMenuService().popupMenu(m_views.menus.item(menu), this, x, y);
    };
    hooks.mouseMoveFrame = [this](int button, float x) {
        m_layout.followBorderDrag(button, float(twips::left(m_views.FileTree)) + x);
        m_layout.releaseViewToolButtons();
    };
    m_folderTree = std::make_unique<FolderTree>(m_ctx, std::move(hooks));
    m_replies.setHandler(3, [this](const QString& data) { setXmlSubTree(data); });
    setupNodeUpdates();
}

void DossaroCtrl::setupNodeUpdates() {
    NodeUpdateHooks hooks;
    hooks.LoadListView = [this](const QString& key) { LoadListView(key, QString(), 0); };
    hooks.listTag = [this] { return m_views.FileList->tag(); };
    hooks.thumbnailView = [this] { return m_ctx.currentView == Thumbnails; };
    hooks.versionControlOn = [this] { return m_ctx.vcOn; };
    hooks.deleteCacheFile = [](const QString& name) {
        // A name that is no plain file name cannot be in the cache: nothing to delete.
        QString path;
        try {
            path = cacheFilePath(::GetCachePath(), name);
        } catch (const VbError&) {
            qWarning("cache: refused to delete a file named outside the cache");
            return;
        }
        if (QFileInfo::exists(path))
            QFile::remove(path);
    };
    hooks.GetString = [this](const QString& key, const QString& arg) {
        return arg.isNull() ? m_ctx.lang->GetString(key) : m_ctx.lang->GetString(key, arg);
    };
    hooks.canCreateFolderIn = [this](const QString& key) {
        return hasRightOn(key, FolderRight::CanCreateFolder);
    };
    hooks.SetUIState = [this](const QString& kind, const QString& key) {
        m_enabling.SetUIState(kind, key);
    };
    hooks.setActivePaneList = [this] { m_ctx.activePane = QStringLiteral("list"); };
    hooks.addTreeFolder = [this](const QString& parentKey, const QString& key, const QString& text,
                                 const QString& tag) {
        KeyedTree* tree = m_views.FileTree;
        QTreeWidgetItem* node =
            tree->addNode(tree->node(parentKey), key, text, QStringLiteral("closed"));
        KeyedTree::setTag(node, tag);
    };
    hooks.setTreeText = [this](const QString& key, const QString& text) {
        if (QTreeWidgetItem* node = m_views.FileTree->findNode(key))
            node->setText(0, text);
    };
    hooks.rows = [this]() -> FileListRows& { return m_fileList.rows(); };
    m_nodeUpdates =
        std::make_unique<NodeUpdates>(m_ctx.folders, m_channel, std::move(hooks), m_messageBox);
    m_replies.setHandler(6, [this](const QString& data) { AddNewFolder(data); });
    m_fileToolCommands.insert(QStringLiteral("newfolder"),
                              [this] { m_nodeUpdates->RequestNewFolder(); });
    connect(&m_views.menus.item(QStringLiteral("mnuFolder")), &MenuItem::Click, this,
            [this] { trap(QStringLiteral("  "), [&] { m_nodeUpdates->RequestNewFolder(); }); });
}

void DossaroCtrl::AddNewFolder(const QVariant& vXML) {
    m_nodeUpdates->AddNewFolder(vXML.toString());
}
QString DossaroCtrl::AddFile(const QVariant& vXML) {
    return m_nodeUpdates->AddFile(vXML.toString());
}
QString DossaroCtrl::AddFiles(const QVariant& vXML) {
    return m_nodeUpdates->AddFiles(vXML.toString());
}
void DossaroCtrl::ReplaceNode(const QVariant& vItem) {
    m_nodeUpdates->ReplaceNode(vItem.toString());
}

void DossaroCtrl::RefreshData() {
    m_folderTree->RefreshData(m_xml);
}

void DossaroCtrl::setXmlSubTree(const QString& value) {
    trap(QStringLiteral("  "), [&] {
        m_xmlSubTree = replaceChrStar(value);
        emit PropertyChanged(QStringLiteral("xmlSubTree"));
        m_folderTree->xmlSubTree(m_xmlSubTree);
    });
}

void DossaroCtrl::InitPermClass() {
    trap(QStringLiteral(" InitPermClass "), [&] {
        auto request = std::make_shared<cls_PermRequest>();
        request->setCurrentUser(m_ctx.folders.session().CurrentUserID);
        request->setCurrentGroup(m_ctx.folders.session().CurrentGroupID);
        m_ctx.permissionObject = request;
    });
}

namespace {

bool rightOf(const cls_PermRequest& request, FolderRight right) {
    switch (right) {
    case FolderRight::CanListContents:
        return request.CanListContents();
    case FolderRight::CanCreateFolder:
        return request.CanCreateFolder();
    case FolderRight::HasPermission:
        break;
    }
    return request.HasPermission();
}

} // namespace

bool DossaroCtrl::hasFolderRight(FolderRight right) const {
    if (!m_ctx.permissionObject)
        return basPermHelper::HasRight(m_ctx.isAdmin, false, false);
    return basPermHelper::HasRight(m_ctx.isAdmin, m_ctx.permissionObject->IsOwner(),
                                   rightOf(*m_ctx.permissionObject, right));
}

// The right on one folder, asked of a request of its own: the command that acts on the listed
// folder is judged on that folder, not on the item examined last.
bool DossaroCtrl::hasRightOn(const QString& key, FolderRight right) const {
    cls_PermRequest request;
    request.setCurrentUser(m_ctx.folders.session().CurrentUserID);
    request.setCurrentGroup(m_ctx.folders.session().CurrentGroupID);
    if (const XmlNode item = m_ctx.folders.GetXMlNode(key); !item.isNull())
        CommandEnabling::loadPermissions(m_ctx.folders, request, item);
    return basPermHelper::HasRight(m_ctx.isAdmin, request.IsOwner(), rightOf(request, right));
}
