// Command enabling: which menu items, toolbar buttons and link buttons the selection allows.
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/clipboard.h"

#include "docmgmt/model/enabling.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QPushButton>

void CommandEnabling::SetUIState(const QString& sNodeName, const QString& sKey) {
    if (sKey.isEmpty())
        return;
    CommandStates states;
    const bool ok = m_ctx.page.trap(QStringLiteral(" SetUIState "), [&] {
        // The item becomes the item examined last, whose rights decide.
        const FolderDocument& folders = m_ctx.folders;
        const XmlNode element = folders.GetXMlNode(sKey);
        if (element.isNull())
            raiseError(VbErr::ObjectNotSet);
        m_examined.load(element);

        EnablingInput in;
        in.nodeName = sNodeName;
        in.elementName = element.nodeName();
        in.parentId = m_examined.request()->ParentID();
        in.fileType = element.attribute(QStringLiteral("Type"));
        in.allowedNative =
            folders.IsAllowedNative(in.fileType, element.attribute(QStringLiteral("Name")));
        const auto R = [this](bool (cls_PermRequest::*right)() const) {
            return m_examined.hasRight(right);
        };
        in.rights.canUpload = R(&cls_PermRequest::CanUpload);
        in.rights.canCreateFolder = R(&cls_PermRequest::CanCreateFolder);
        in.rights.canReadPermissions = R(&cls_PermRequest::CanReadPermissions);
        in.rights.canDelete = R(&cls_PermRequest::CanDelete);
        in.rights.canOpenFiles = R(&cls_PermRequest::CanOpenFiles);
        in.rights.canDownload = R(&cls_PermRequest::CanDownload);
        in.isAdmin = m_ctx.isAdmin;
        in.displayMode = folders.session().Mode.value_or(0);
        in.clipboardPresent = m_cut.ClipBoard != nullptr;
        // A link button's root attribute is a number and allows the button when not zero. The
        // text is read as it stands, so a negative number such as -1 allows too; a text that is
        // no number ("True") or an absent attribute reads as 0.
        auto linkAllowed = [&](const QString& name) {
            return Val(folders.root().attribute(name)) != 0;
        };
        in.canAddLink = linkAllowed(QStringLiteral("CanAddLink"));
        in.canRemoveLink = linkAllowed(QStringLiteral("CanRemoveLink"));
        states = enablingFor(in);

        MenuSet& menus = m_menus;
        for (const auto& [name, on] : states.menus)
            menus.item(name).setEnabled(on);
        if (states.addLink)
            m_cmdAddLink.setEnabled(*states.addLink);
        if (states.removeLink)
            m_cmdRemoveLink.setEnabled(*states.removeLink);
    });
    if (!ok || states.kind == CommandStates::Kind::Other)
        return;

    // The file toolbar follows the menus as the version-control update leaves them.
    if (const auto& v = states.versionBeforeButtons)
        versionUpdate(v->mode, v->type);
    for (const CommandStates::Button& b : states.buttons)
        if (ToolButton* button = m_fileTool.findButton(b.key))
            button->setEnabled(b.followsMenu.isEmpty() ? b.on
                                                       : m_menus.item(b.followsMenu).enabled());
    if (const auto& v = states.versionAfterButtons)
        versionUpdate(v->mode, v->type);
}
