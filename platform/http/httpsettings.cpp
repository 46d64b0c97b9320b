/*
 * Builds proxy and transport settings from environment variables or from explicit values. Small
 * helpers read one variable trimmed, take the first of several names that is set, and parse ports
 * or positive numbers with a fallback. ProxyConfig keeps one proxy for each scheme and a list of
 * no-proxy entries in lower case without a leading dot. proxyFor picks the proxy by scheme, then
 * returns "" when the host matches an entry.
 */
#include "platform/http/httpsettings.h"

#include <QByteArray>

namespace {

QString env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name)).trimmed();
}

QString firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        QString value = env(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QStringList splitNoProxy(const QString& text) {
    QStringList result;
    // " .Example.com, ,*" gives ["example.com", "*"]: the blank entry is trimmed to nothing and
    // dropped.
    for (QString entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (!entry.isEmpty())
            result << entry;
    }
    return result;
}

uint16_t portFrom(const char* name, uint16_t fallback) {
    bool ok = false;
    const int value = env(name).toInt(&ok);
    // "0", "70000" and "abc" all fall back.
    return ok && value > 0 && value < 65536 ? static_cast<uint16_t>(value) : fallback;
}

int32_t positiveFrom(const char* name, int32_t fallback) {
    bool ok = false;
    const int value = env(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

ProxyConfig ProxyConfig::direct() {
    return ProxyConfig();
}

ProxyConfig ProxyConfig::fixed(const QString& proxy, const QString& noProxy) {
    ProxyConfig config;
    config.m_http = proxy.trimmed();
    config.m_https = proxy.trimmed();
    config.m_noProxy = splitNoProxy(noProxy);
    return config;
}

ProxyConfig ProxyConfig::fromEnvironment() {
    ProxyConfig config;
    // When set, it fills in for whichever scheme has no proxy of its own.
    const QString all = firstSet({"all_proxy", "ALL_PROXY"});
    // Only the lower-case http_proxy counts: the upper-case one can be set by a web server's
    // CGI environment from a request header.
    config.m_http = firstSet({"http_proxy"});
    if (config.m_http.isEmpty())
        config.m_http = all;
    config.m_https = firstSet({"https_proxy", "HTTPS_PROXY"});
    if (config.m_https.isEmpty())
        config.m_https = all;
    config.m_noProxy = splitNoProxy(firstSet({"no_proxy", "NO_PROXY"}));
    return config;
}

QString ProxyConfig::proxyFor(bool secure, const QString& host) const {
    QString proxy = secure ? m_https : m_http;
    if (proxy.isEmpty())
        return QString();
    const QString name = host.toLower();
    for (const QString& entry : m_noProxy) {
        if (entry == QLatin1String("*") || name == entry || name.endsWith(QLatin1Char('.') + entry))
            return QString();
    }
    return proxy;
}

HttpSettings HttpSettings::fromEnvironment() {
    HttpSettings settings;
    settings.proxy = ProxyConfig::fromEnvironment();
    settings.httpPort = portFrom("DOCSTORE_HTTP_PORT", 80);
    settings.httpsPort = portFrom("DOCSTORE_HTTPS_PORT", 443);
    // Empty when unset, which means no extra bundle.
    settings.extraCaFile = env("SSL_CERT_FILE");
    // The default is passed as the fallback, so 1024 holds unless the variable is a positive
    // number.
    settings.lowSpeedLimit = positiveFrom("DOCSTORE_HTTP_LOW_SPEED_LIMIT", settings.lowSpeedLimit);
    settings.lowSpeedTimeSeconds =
        positiveFrom("DOCSTORE_HTTP_LOW_SPEED_TIME", settings.lowSpeedTimeSeconds);
    return settings;
}
