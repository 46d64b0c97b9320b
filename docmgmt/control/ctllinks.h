#pragma once

#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/thumbnailcells.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ILinkForm;
class ListItem;

// The linked-file band (LinkedFileList with cmdAddLink and cmdRemoveLink) and the web-link
// command. Every change of the band sends the page the whole new set as action 15; the page's
// answers to 15 are not read.
class LinkedFiles {
public:
    struct Hooks {
        // The thumbnail view's cells (none outside that view).
        std::function<ThumbnailCells&()> thumbnailCells;
        // A new link dialog, held by the control (its errors reach the page); null when none can
        // be made.
        std::function<std::shared_ptr<ILinkForm>()> newLinkForm;
        // What the store reply calls on: AddFile (returns the DeletedNodes text of replaced
        // records), DeleteNodesFromUI, GetNextNewFile, and a request raised with a text code.
        std::function<QString(const QString&)> addFile;
        std::function<void(const QString&)> deleteNodesFromUI;
        std::function<void()> getNextNewFile;
        std::function<void(const QString& action, const QString& data)> raiseActionText;
        // The check-in part of a store reply (its "CheckedIn" element's text, or "").
        std::function<void(const QString& checkedIn)> updateCheckIn;
    };

    LinkedFiles(ControlContext& ctx, Hooks hooks);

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
    Hooks m_hooks;
    QVariant m_xmlLinkedFiles = QString();
};
