// What the transfer parts share: the dialogs' settings and the wiring of their commands.
#include "docmgmt/control/transfershared.h"

#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/menucommands.h"
#include "platform/forms/menus.h"

// Every field comes from ctx at the time of the call; the chunk size defaults to 0, and the upload
// wizard sets kTransferChunkSize itself.
TransferSettings transferSettings(const ControlContext& ctx, int32_t chunkSize) {
    TransferSettings settings;
    settings.ProxyUser = ctx.proxyUser;
    settings.ProxyPassword = ctx.proxyPassword;
    settings.ServerPath = ctx.serverPath;
    settings.IsUsingSSL = ctx.folders.session().IsUsingSSL;
    settings.ChunkSize = chunkSize;
    settings.LanguageObject = ctx.lang;
    return settings;
}

void addTransferCommand(ControlChannel& channel, MenuSet& menus, ToolCommands& toolCommands,
                        const char* menu, const QString& tool,
                        const std::function<void()>& command) {
    // The menu item named menu runs command under the channel's trap, and the same command is
    // stored under the toolbar key tool, e.g. "mnuUpload" and "upload".
    connectMenuCommand(channel, menus, menu, QStringLiteral("  "), command);
    toolCommands.insert(tool, command);
}
