#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ControlChannel;
class ILinkForm;
class KeyedList;
class ListPane;
class MenuSet;
class QPushButton;
class ListItem;
class cls_PermRequest;

// The linked-file band (LinkedFileList with cmdAddLink and cmdRemoveLink) and the web-link
// command. Every change of the band sends the page the whole new set as action 15; the page's
// answers to 15 are not read.
class LinkedFiles {
public:
    // The parts the band reaches and the widgets it shows.
    struct Parts {
        ControlContext& ctx;
        // Holds the link dialog, whose errors reach the page.
        ControlChannel& channel;
        // The items the file pane shows, whose selected files are linked.
        Selection& selection;
        // Version control's set-up of the columns (on or off), which the band follows with
        // its own.
        Notifier<bool>& columnsSetUp;
        // The band.
        KeyedList& linkedView;
        QPushButton& addLink;
        QPushButton& removeLink;
        // The file list's listed folder is read from it.
        const ListPane& list;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };

    // The references but the notifier, the menus and the tool commands are only stored. Connects
    // the band's buttons and starts the web-link command from the menu item mnuLink and the file
    // toolbar's "addurllink" button (added to toolCommands).
    explicit LinkedFiles(const Parts& parts);

    // The page's linked-file text: kept as given and read into rows (rows are only ever added).
    QVariant XMLLinkedFiles() const;
    void setXMLLinkedFiles(const QVariant& value);

    void LinkFiles();
    void RemoveLinkedFiles();
    // Drops the rows of deleted files (ids without the "FI" prefix); errors reach the caller's
    // trap.
    void RemoveDeletedLinks(const QStringList& ids);
    // Whether the band holds rows.
    bool hasRows() const;
    void cmdAddLink_Click();
    void cmdRemoveLink_Click();

    // The Add Web Link command (mnuLink, the "addurllink" button).
    void AddWebLinkCommand();
    // Sends the web link as a new file (action 5); the store's reply reaches the transfers.
    void AddWebLink(const QString& sURL);

private:
    void InitLinkedFiles();
    // The band's columns with version control on (those of the file list, "CheckedOutTo"
    // hidden) or off; a column present stays as it is.
    void setUpColumns(bool versionControl);
    // The link request of the band's rows; LinkMode "1" names each file.
    QString linkRequest(bool withNames) const;
    bool imageLinkMode() const;
    void linkWarning(const QString& key);
    // A new link dialog, held by the channel so that its errors reach the page; null when none
    // can be made.
    std::shared_ptr<ILinkForm> newLinkForm();
    // A fresh permission request for an element of the folder document.
    bool rightOn(const XmlNode& element, bool (cls_PermRequest::*right)() const) const;

    ControlContext& m_ctx;
    ControlChannel& m_channel;
    Selection& m_selection;
    KeyedList& m_linkedView;
    QPushButton& m_cmdAddLink;
    QPushButton& m_cmdRemoveLink;
    const ListPane& m_list;
    QVariant m_xmlLinkedFiles = QString();
};
