#pragma once

#include "docmgmt/model/nodeupdates.h"

struct ControlContext;
class CommandEnabling;

// The rules the node updates follow in the control: version control and the texts from the
// context, the right to make a folder from the session's rights, the command states from command
// enabling, and cached copies removed only inside the cache folder. Both references are only
// stored.
class ControlNodeRules final : public NodeUpdateRules {
public:
    struct Parts {
        const ControlContext& ctx;
        CommandEnabling& enabling;
    };

    explicit ControlNodeRules(const Parts& parts) : m_ctx(parts.ctx), m_enabling(parts.enabling) {}

    bool versionControlOn() const override;
    QString GetString(const QString& key, const QString& arg) const override;
    bool canCreateFolderIn(const QString& folderKey) const override;
    void SetUIState(const QString& kind, const QString& key) override;
    void deleteCacheFile(const QString& name) override;

private:
    const ControlContext& m_ctx;
    CommandEnabling& m_enabling;
};
