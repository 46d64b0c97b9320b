#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/dialogs/transferforms.h"

#include <QString>
#include <cstdint>
#include <functional>

class ControlChannel;
class MenuSet;
struct ControlContext;

// What the transfer parts (the upload, the download, the two opens and the deletion) share.

// The size of the pieces the dialogs move the bodies in.
inline constexpr int32_t kTransferChunkSize = 10000;

// What every transfer dialog gets: the store's address, the proxy credentials, the connection
// kind and the language, with chunkSize.
TransferSettings transferSettings(const ControlContext& ctx, int32_t chunkSize = 0);

// A command a transfer part starts from the menu item named menu and the file toolbar's button
// tool: the menu item runs it under the control's trap, as the toolbar's dispatch runs a button's.
void addTransferCommand(ControlChannel& channel, MenuSet& menus, ToolCommands& toolCommands,
                        const char* menu, const QString& tool,
                        const std::function<void()>& command);
