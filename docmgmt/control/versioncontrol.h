#pragma once

#include "docmgmt/control/controlcontext.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The version-control update that command enabling and the display modes ask for.
class VersionUpdates {
public:
    virtual ~VersionUpdates() = default;
    // The version-control menu items and toolbar for a selection: mode 1 the selected rows of
    // the list, 2 a folder or the root, 3 none (a display without version control), 4 the
    // thumbnail view's current cell; sType is the examined file's type ("URL" for a web link).
    virtual void SetVCUI(int16_t iMode, const QString& sType) = 0;
};

// Version control: its toolbar, columns and menu states, the table of its commands, the history
// queue and the check-out request kept while copies download.
class VersionControl final : public VersionUpdates {
public:
    // applyCaptions sets every caption again (the columns' headers among them).
    VersionControl(ControlContext& ctx, std::function<void()> applyCaptions);

    // Connects the version-control menu items and toolbar; hides the items version control
    // shows.
    void setup();
    // Sets version control up, on or off as the context says. A repeated set-up skips what the
    // first one built.
    void InitVC();
    void SetVCUI(int16_t iMode, const QString& sType) override;
    // Runs a version-control command by name ("CheckIn", "CheckOutNodes", "UndoCheckOut",
    // "VCHistory", "ViewDeletedItems"); a name without a command does nothing.
    void runVCCommand(const QString& name);
    void VCTool_ButtonClick(const QString& key);

    // The commands by name; each command's part registers its own.
    QHash<QString, std::function<void()>>& commands() { return m_commands; }
    // The key of the thumbnail view's current cell while that view shows, else empty; installed
    // by the thumbnail view.
    void setThumbnailCurrentKey(std::function<QString()> currentKey) {
        m_thumbnailCurrentKey = std::move(currentKey);
    }
    // Sees each update (mode, type) before it runs, so the order of the updates a load or a
    // selection makes can be followed.
    void setUpdateListener(std::function<void(int16_t iMode, const QString& sType)> listener) {
        m_updateListener = std::move(listener);
    }
    // The check-out request kept while the copies it needs download; sent once they are there.
    QString& pendingCheckOut() { return m_pendingCheckOut; }
    // The history files waiting to be opened; exists once version control was switched on.
    std::optional<QStringList>& historyQueue() { return m_historyQueue; }

private:
    ControlContext& m_ctx;
    std::function<void()> m_applyCaptions;
    QHash<QString, std::function<void()>> m_commands;
    std::function<QString()> m_thumbnailCurrentKey;
    std::function<void(int16_t, const QString&)> m_updateListener;
    QString m_pendingCheckOut;
    std::optional<QStringList> m_historyQueue;
};
