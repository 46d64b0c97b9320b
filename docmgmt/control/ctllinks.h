#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/thumbnailcells.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class CheckInOut;
class ControlChannel;
class ILinkForm;
class NodeUpdates;
class TransferCommands;
class KeyedList;
class QPushButton;
class ViewStyle;
class ListItem;
class ReplyTable;

// The linked-file band (LinkedFileList with cmdAddLink and cmdRemoveLink) and the web-link
// command. Every change of the band sends the page the whole new set as action 15; the page's
// answers to 15 are not read.
class LinkedFiles {
public:
    // The parts the band and the store reply reach, each only stored.
    struct Parts {
        // Raises the text-coded request and holds the link dialog, whose errors reach the page.
        ControlChannel& channel;
        // The stored item is added to the views through the node updates.
        NodeUpdates& nodeUpdates;
        // The check-in part of a store reply.
        CheckInOut& checkInOut;
        // The upload wizard is asked for its next file through the transfers.
        TransferCommands& transfers;
        // The thumbnail view's cells, in order (none outside that view).
        const Port<ThumbnailCells>& cells;
        // Removes the items a reply names from the views (the item commands' DeleteNodesFromUI;
        // they are made after the band, whose links they remove).
        std::function<void(const QString& xml)> deleteNodes;
    };

    // The part shows the band (linkedView with the buttons addLink and removeLink); it reads the
    // file list's selection and listed folder from listView, or the thumbnail view's cells when
    // style shows them. Every reference is only stored.
    LinkedFiles(ControlContext& ctx, Parts parts, KeyedList& linkedView, QPushButton& addLink,
                QPushButton& removeLink, KeyedList& listView, const ViewStyle& style);

    // Registers the store reply (5), read by UpdateNewFile.
    void registerReplies(ReplyTable& replies);

    // Connects the band's buttons.
    void setup();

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
    void AddWebLink(const QString& sURL);
    // The store reply (action 5): the stored item added to the views and the records it
    // replaced settled; the upload wizard is asked for its next file, never after a web link.
    void UpdateNewFile(const QString& vData);

private:
    void InitLinkedFiles();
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
    NodeUpdates& m_nodeUpdates;
    CheckInOut& m_checkInOut;
    TransferCommands& m_transfers;
    const Port<ThumbnailCells>& m_cells;
    std::function<void(const QString&)> m_deleteNodes;
    KeyedList& m_linkedView;
    QPushButton& m_cmdAddLink;
    QPushButton& m_cmdRemoveLink;
    KeyedList& m_listView;
    const ViewStyle& m_style;
    QVariant m_xmlLinkedFiles = QString();
};
