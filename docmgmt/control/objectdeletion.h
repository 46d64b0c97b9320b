#pragma once

#include "docmgmt/control/commandports.h"

#include <QStringList>

class ControlChannel;
struct ControlContext;

// The deletion of stored objects on the server through the delete dialog, which the channel
// holds (its errors go to the page) and which unloads itself when done.
class ObjectDeletion final : public StoredObjectDeletion {
public:
    // What the deletion reaches, each only stored.
    struct Parts {
        ControlContext& ctx;
        ControlChannel& channel;
    };
    explicit ObjectDeletion(const Parts& parts);

    // Reports its errors through the control's trap.
    void deleteFiles(const QStringList& names) override;

private:
    ControlContext& m_ctx;
    ControlChannel& m_channel;
};
