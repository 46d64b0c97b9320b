#pragma once

#include "kit/credentialscheme.h"

#include <QString>

// The login token that the site decodes from the "asd" value of the log-on address, made with the
// credential scheme the site shares (kit/credentialscheme.h: its settings, FoldString and the
// session digits).
//
// The password, the token and any address carrying it are secrets: nothing here logs them.
using LoginTokenScheme = CredentialScheme;

// The token for the user name, the password and the session identifier.
QString BuildLoginToken(const QString& userName, const QString& password, const QString& sessionID,
                        const LoginTokenScheme& scheme);
