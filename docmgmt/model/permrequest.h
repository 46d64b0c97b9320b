#pragma once

#include "docmgmt/model/permhelper.h"

#include "kit/trap.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class XmlNode;

// The rights of the current user on one folder or file element of the folder XML.
//
// SetItemPermissions reads the element and, for a file, the element of the folder that holds
// it. The owner of an item holds exactly the twelve rights. When the holding folder's rights
// prevail (bit 8192), the folder's own request is kept and answers every right except the three
// that only make sense on the item itself (list, upload, create folder).
//
// A request that has read nothing yet answers from a mask with every bit set. A read that fails
// answers from the empty mask: the previous item's rights never stay in force. Failures are
// logged through the request's own error object, which nobody relays; the class raises no
// events. Created and used on the page's thread only.
class cls_PermRequest : public QObject, public ErrorOwner {
    Q_OBJECT
    Q_PROPERTY(bool CanReadPermissions READ CanReadPermissions)
    Q_PROPERTY(bool CanListContents READ CanListContents)
    Q_PROPERTY(bool CanDownload READ CanDownload)
    Q_PROPERTY(bool CanOpenFiles READ CanOpenFiles)
    Q_PROPERTY(bool CanRedline READ CanRedline)
    Q_PROPERTY(bool CanUpload READ CanUpload)
    Q_PROPERTY(bool CanDelete READ CanDelete)
    Q_PROPERTY(bool CanChangePermissions READ CanChangePermissions)
    Q_PROPERTY(bool CanVCCheckOut READ CanVCCheckOut)
    Q_PROPERTY(bool CanVCCheckIn READ CanVCCheckIn)
    Q_PROPERTY(bool CanVCHistory READ CanVCHistory)
    Q_PROPERTY(bool CanCreateFolder READ CanCreateFolder)
    Q_PROPERTY(bool IsOwner READ IsOwner)
    Q_PROPERTY(bool HasFullAccess READ HasFullAccess)
    Q_PROPERTY(bool IsFolderPermissionPrevail READ IsFolderPermissionPrevail)
    Q_PROPERTY(QString ParentID READ ParentID)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(bool HasPermission READ HasPermission)

public:
    explicit cls_PermRequest(QObject* parent = nullptr);
    ~cls_PermRequest() override;

    // Ids of the user whose rights are asked and of that user's group; 0 until set.
    void setCurrentUser(int32_t value) { m_currentUser = value; }
    void setCurrentGroup(int32_t value) { m_currentGroup = value; }

    // Reads one item: sXML is the XML text of its "folder" or "file" element, sParentXML the
    // text of the folder element that holds a file (children included) or "". When the parent
    // text's first file element carries a "ParentAccessType", that mask replaces the
    // "AccessType" of its first folder element, and sParentXML comes back so rewritten.
    void SetItemPermissions(const QString& sXML, QString& sParentXML);

    bool CanReadPermissions() const { return folderRight(permReadPermissions); }
    bool CanListContents() const { return ownBit(permList); }
    bool CanDownload() const { return folderRight(permDownload); }
    bool CanOpenFiles() const { return folderRight(permOpen); }
    bool CanRedline() const { return folderRight(permRedline); }
    bool CanUpload() const { return ownBit(permUpload); }
    bool CanDelete() const { return folderRight(permDelete); }
    bool CanChangePermissions() const { return folderRight(permChangePermissions); }
    bool CanVCCheckOut() const { return folderRight(permVCCheckOut); }
    bool CanVCCheckIn() const { return folderRight(permVCCheckIn); }
    bool CanVCHistory() const { return folderRight(permVCHistory); }
    bool CanCreateFolder() const { return ownBit(permCreateFolder); }
    bool IsOwner() const;
    // The mask is exactly the twelve rights, or exactly them and the prevail flag.
    bool HasFullAccess() const;
    // At least one of the twelve rights.
    bool HasPermission() const;
    // A folder whose rights govern its files; a file never claims it for itself.
    bool IsFolderPermissionPrevail() const;
    // Attributes of the item read last; ParentID is "0" for the top folder.
    QString ParentID() const { return m_parentID; }
    QString Name() const { return m_name; }

private:
    bool ownBit(int32_t bit) const { return (m_mask & bit) != 0; }
    bool folderRight(int32_t bit) const {
        return m_folderRequest ? m_folderRequest->ownBit(bit) : ownBit(bit);
    }
    void read(const XmlNode& root, QString* parentXML);
    void readItem(const XmlNode& root);
    void readFolder(QString& parentXML);

    int32_t m_currentUser = 0;
    int32_t m_currentGroup = 0;
    int32_t m_mask = -1; // the item's rights after the owner rule
    bool m_isOwner = false;
    bool m_isFile = false;
    std::unique_ptr<cls_PermRequest> m_folderRequest; // only while the folder's rights prevail
    QString m_parentID;
    QString m_name;
};
