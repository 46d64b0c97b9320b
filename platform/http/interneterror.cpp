#include "platform/http/interneterror.h"

QString internetErrorText(uint32_t code) {
    using namespace InternetError;
    switch (code) {
    case Timeout:
        return QStringLiteral("The operation timed out");
    case InternalError:
        return QStringLiteral("An internal error occurred in the transfer layer");
    case InvalidUrl:
        return QStringLiteral("The address is invalid");
    case NameNotResolved:
        return QStringLiteral("The server name could not be resolved");
    case OperationCancelled:
        return QStringLiteral("The operation was cancelled");
    case CannotConnect:
        return QStringLiteral("A connection with the server could not be established");
    case ConnectionAborted:
        return QStringLiteral("The connection with the server was terminated abnormally");
    case ConnectionReset:
        return QStringLiteral("The connection with the server was reset");
    case CertDateInvalid:
        return QStringLiteral("The date in the certificate is invalid or has expired");
    case CertNameInvalid:
        return QStringLiteral("The host name in the certificate is invalid or does not match");
    case InvalidCA:
        return QStringLiteral("The certificate authority is invalid or incorrect");
    case InvalidServerResponse:
        return QStringLiteral("The server returned an invalid or unrecognized response");
    case SecureChannelError:
        return QStringLiteral("An error occurred in the secure channel support");
    default:
        return QString();
    }
}
