#pragma once

#include <QString>

struct ControlContext;

// The proxy check the control runs each time its host shows it: behind a proxy, the stored or
// entered credentials are tested with a Transfer object up to three times, and on success handed
// to the page scrambled (action 37). The credentials stay in the context's memory only (its
// proxyUser and proxyPassword, which every transfer then gets).
class ProxyCheck {
public:
    explicit ProxyCheck(ControlContext& ctx) : m_ctx(ctx) {}

    void CheckProxy(const QString& serverPath);

private:
    ControlContext& m_ctx;
};

// Whether requests to the server path go through the proxy the transport takes from the
// environment (no_proxy honoured); a path without a scheme counts as https when secure.
bool proxyAppliesToServer(const QString& serverPath, bool secure);
