#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/thumbnailcells.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ILinkForm;
class KeyedList;
class QPushButton;
class ViewStyle;
class ListItem;
class ReplyTable;

// What the linked-file band and the store reply ask of the control around them.
class LinkedFilesHost {
public:
    virtual ~LinkedFilesHost() = default;

    // The thumbnail view's cells, in order (none outside that view).
    virtual ThumbnailCells& thumbnailCells() = 0;
    // A new link dialog, held by the control so that its errors reach the page; null when none
    // can be made.
    virtual std::shared_ptr<ILinkForm> newLinkForm() = 0;
    // Adds a stored item to the views (the control's AddFile); returns the DeletedNodes text of
    // the records it replaced.
    virtual QString addStoredItem(const QString& xml) = 0;
    // Removes the items a reply names from the views (the control's DeleteNodesFromUI).
    virtual void deleteNodesFromUI(const QString& xml) = 0;
    // Asks the upload wizard for its next file (the control's GetNextNewFile).
    virtual void getNextNewFile() = 0;
    // Raises the request whose action is a text code (the one case is "1").
    virtual void raiseActionText(const QString& action, const QString& data) = 0;
    // The check-in part of a store reply (its "CheckedIn" element's text, or "").
    virtual void updateCheckIn(const QString& checkedIn) = 0;
};

// The linked-file band (LinkedFileList with cmdAddLink and cmdRemoveLink) and the web-link
// command. Every change of the band sends the page the whole new set as action 15; the page's
// answers to 15 are not read.
class LinkedFiles {
public:
    // The part shows the band (linkedView with the buttons addLink and removeLink); it reads the
    // file list's selection and listed folder from listView, or the thumbnail view's cells when
    // style shows them. Every reference is only stored.
    LinkedFiles(ControlContext& ctx, LinkedFilesHost& host, KeyedList& linkedView,
                QPushButton& addLink, QPushButton& removeLink, KeyedList& listView,
                const ViewStyle& style);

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
    // A fresh permission request for an element of the folder document.
    bool rightOn(const XmlNode& element, bool (cls_PermRequest::*right)() const) const;

    ControlContext& m_ctx;
    LinkedFilesHost& m_host;
    KeyedList& m_linkedView;
    QPushButton& m_cmdAddLink;
    QPushButton& m_cmdRemoveLink;
    KeyedList& m_listView;
    const ViewStyle& m_style;
    QVariant m_xmlLinkedFiles = QString();
};
