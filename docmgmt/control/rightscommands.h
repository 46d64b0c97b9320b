#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/model/selection.h"

#include <QString>
#include <memory>

class ControlChannel;
class ExaminedItem;
class MenuSet;
class PaneFocus;
struct ControlContext;
class ReplyTable;
class TreeQueries;

// The item commands that ask the page and answer in a dialog or the status line: permissions
// (request, dialog, changes), properties (request, dialog, save), subscribe and comments.
class RightsCommands {
public:
    // The channel holds the permissions dialog (its errors go to the page); the list pane tells
    // the listed folder. The commands act on the selection, or on the tree's folder, and are
    // started from items of menus. All are only stored. Connects the menu
    // items that start these commands, adds the file toolbar's buttons (permissions,
    // featurepermissions, properties) to toolCommands and registers the channel's replies 4
    // (permissions), 8 (changes saved) and 22 (properties).
    struct Parts {
        ControlContext& ctx;
        const ExaminedItem& examined;
        PaneFocus& focus;
        ControlChannel& channel;
        ListPane& list;
        Selection& selection;
        TreeQueries& tree;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };

    explicit RightsCommands(const Parts& parts);

    void ShowPermissions();
    // The file toolbar's root-folder permissions.
    void featurePermissions();
    void SetXMLPermissions(const QString& vXML);
    void UpdateSecurity(const QString& vXMLChanges, const QString& vXMLEntire);
    // Reply 8.
    void ChangesCompleted();

    void RequestProperties();
    void ShowProperties(const QString& vXrefs);
    void SaveProperties();

    void Subscribe();
    void Comments();

    std::shared_ptr<IPermissionsForm> permissionsForm() const { return m_permissionsForm; }
    std::shared_ptr<IPropertiesForm> propertiesForm() const { return m_propertiesForm; }

private:
    // The one item the permissions are asked for; empty after the one-only message.
    QString permissionsItemKey();
    // The "UserName" of the user-list entry whose "UserID" is that number; "" when none.
    QString userNameOf(int32_t userId) const;

    ControlContext& m_ctx;
    const ExaminedItem& m_examined;
    PaneFocus& m_focus;
    ControlChannel& m_channel;
    ListPane& m_list;
    Selection& m_selection;
    ListRowAccess& m_listRows; // the selection's list rows
    TreeQueries& m_tree;
    MenuSet& m_menus;
    std::shared_ptr<IPermissionsForm> m_permissionsForm;
    std::shared_ptr<IPropertiesForm> m_propertiesForm;
};
