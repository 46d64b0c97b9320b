/*
 * Maps numeric failure codes to short English texts: transport failure numbers through a switch
 * over the InternetError constants, and HTTP statuses through a lookup table with a fallback to
 * the status's class. Both functions return an empty QString for a number they do not know, so a
 * caller can use isEmpty() to tell known codes from unknown ones. The two functions share no state
 * and can be called in any order.
 */
#include "platform/http/interneterror.h"

// Each InternetError constant has its own text, with no final period or line end. For example,
// 12007 (NameNotResolved) gives "The server name could not be resolved".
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
    // Any other number gets the empty text, including 0 and every HTTP status.
    default:
        return QString();
    }
}

namespace {
// The reason phrase is a string literal, so an entry owns nothing and the table needs no cleanup.
struct StatusText {
    int32_t status;
    const char* text;
};
// The lookup is linear, so order affects only speed. If a status were listed twice, the first
// entry would win. Numbers missing from the table, such as 306 or 418, fall through to their
// class's text.
const StatusText kStatusTexts[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {511, "Network Authentication Required"},
};
} // namespace

QString httpStatusText(int32_t status) {
    // Scans every entry until one matches and converts its Latin-1 text. The table has 55 entries,
    // so a miss costs 55 comparisons before the fallback runs.
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == status)
            return QString::fromLatin1(entry.text);
    // Integer division picks the class. For example, 599/100 = 5 gives "Server Error" and 306/100
    // = 3 gives "Redirection". Values 0 to 99, 600 and above, and negatives (-150/100 = -1) give
    // the empty text.
    switch (status / 100) {
    case 1:
        return QStringLiteral("Informational");
    case 2:
        return QStringLiteral("Success");
    case 3:
        return QStringLiteral("Redirection");
    case 4:
        return QStringLiteral("Client Error");
    case 5:
        return QStringLiteral("Server Error");
    default:
        return QString();
    }
}
