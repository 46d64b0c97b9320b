#pragma once

#include <QString>

// Special folders of the user's session, in their Linux form. Paths carry no trailing separator.
namespace shell {

// The "system directory" of the original, where the cache-folder INI file and the outside data
// files live: the setting DOCSTORE_SYSTEM_DIR (environment) when set and not empty, else the
// application's per-user data folder. Not created here.
QString systemDirectory();

// The user's Internet cache folder: a subfolder of the application's cache location, created
// when missing. Empty when it cannot be created.
QString internetCacheFolder();

} // namespace shell
