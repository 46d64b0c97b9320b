#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Where requests go through a proxy. One source serves the transport and anyone who asks
// whether a connection is proxied: either the usual environment (http_proxy, https_proxy or
// HTTPS_PROXY, all_proxy or ALL_PROXY, no_proxy or NO_PROXY) or explicit values.
class ProxyConfig {
public:
    // No proxy at all, whatever the environment says.
    static ProxyConfig direct();
    // One proxy for both schemes ("host:port" or "http://host:port"), except the hosts of
    // noProxy (comma-separated names or domain suffixes, "*" for all).
    static ProxyConfig fixed(const QString& proxy, const QString& noProxy = QString());
    static ProxyConfig fromEnvironment();

    // The proxy a request to host over the scheme goes through; "" when it goes direct.
    QString proxyFor(bool secure, const QString& host) const;
    bool appliesTo(bool secure, const QString& host) const {
        return !proxyFor(secure, host).isEmpty();
    }

private:
    QString m_http;
    QString m_https;
    QStringList m_noProxy;
};

// What a transport needs beyond the request itself. Tests build these explicitly; the programs
// take fromEnvironment().
struct HttpSettings {
    ProxyConfig proxy = ProxyConfig::direct();
    uint16_t httpPort = 80;
    uint16_t httpsPort = 443;
    // A PEM bundle trusted in addition to the system's authorities; "" for none.
    QString extraCaFile;
    // A connection not made within this many seconds fails; an exchange that moves fewer than
    // lowSpeedLimit bytes per second, in either direction, for lowSpeedTime seconds in a row is
    // given up as timed out (a server that trickles bytes or goes silent cannot hold a call).
    int32_t connectTimeoutSeconds = 60;
    int32_t lowSpeedLimit = 1024;
    int32_t lowSpeedTimeSeconds = 60;

    // The proxy from the environment, ports from DOCSTORE_HTTP_PORT and DOCSTORE_HTTPS_PORT
    // (80 and 443 when unset or not a port), the extra bundle from SSL_CERT_FILE, the speed
    // floor from DOCSTORE_HTTP_LOW_SPEED_LIMIT (bytes per second) and
    // DOCSTORE_HTTP_LOW_SPEED_TIME (seconds), each kept at its default when unset or not a
    // positive number.
    static HttpSettings fromEnvironment();
};
