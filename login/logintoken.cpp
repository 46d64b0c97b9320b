/*
 * Builds the token by passing all four arguments unchanged to ScrambleCredentials.
 */
#include "login/logintoken.h"

QString BuildLoginToken(const QString& userName, const QString& password, const QString& sessionID,
                        const LoginTokenScheme& scheme) {
    return ScrambleCredentials(userName, password, sessionID, scheme);
}
