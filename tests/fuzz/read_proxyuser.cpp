#include "kit/credentialscheme.h"
#include "readers.h"

// The stored "ProxyUser" text read back into credentials: any text gives credentials, and
// credentials read from it survive being scrambled again.
void readProxyUser(const QString& text) {
    const CredentialScheme scheme;
    QString user, password;
    UnscrambleCredentials(user, password, text.left(4096), QStringLiteral("77"), scheme);
    fuzzCheck(!password.contains(QLatin1Char('~')), "the password ends at the first ~");
    QString userBack, passwordBack;
    UnscrambleCredentials(userBack, passwordBack,
                          ScrambleCredentials(user, password, QStringLiteral("77"), scheme),
                          QStringLiteral("77"), scheme);
    fuzzCheck(userBack == user && passwordBack == password, "read credentials round-trip");
}
