#pragma once

#include <QString>

class NodeUpdates;
class ReplyTable;
class VersionControl;
struct CommandPorts;
struct ControlContext;
class XmlNode;

// Check-out, undo and check-in: the three version-control commands, and the replies that
// apply them to the folder document, the list rows and the thumbnails.
//
// "Checked out to the acting user" means the file's "CheckedOutToUserID" is the session's
// "CurrentUserID"; a check-out reply records that user. The server stays the authority.
class CheckInOut {
public:
    // Version control keeps the check-out request while its copies download; the node updates
    // hold the pending elements and server object names a check-out collects; the ports are the
    // control's: the list, the transfers, the history open and the cells. All are only stored.
    CheckInOut(ControlContext& ctx, VersionControl& versionControl, NodeUpdates& nodeUpdates,
               CommandPorts& ports)
        : m_ctx(ctx), m_versionControl(versionControl), m_nodeUpdates(nodeUpdates), m_ports(ports) {
    }

    void CheckOutNodes();
    void UndoCheckOut();
    void CheckIn();
    // Registers replies 23 and 26.
    void registerReplies(ReplyTable& replies);
    // Reply 23 (iMode 1, checked out) and reply 26 (iMode 2, undone).
    void UpdateInOut(const QString& vData, int iMode);
    // The "CheckedIn" element of an upload reply.
    void UpdateCheckIn(const QString& sXML);

    // Set by the first check-out question and never reset.
    bool CheckOutStarted() const { return m_checkOutStarted; }

    // Whether the element is checked out to the session's user.
    bool checkedOutToSessionUser(const XmlNode& element) const;

private:
    ControlContext& m_ctx;
    VersionControl& m_versionControl;
    NodeUpdates& m_nodeUpdates;
    CommandPorts& m_ports;
    bool m_checkOutStarted = false;
};
