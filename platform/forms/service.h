#pragma once

// The slot that holds one interactive service: the production implementation unless a test or a
// host installed another. Installing nullptr restores the production one. Installed services are
// not owned.
template <class Service, class Production> class ServiceSlot {
public:
    Service& get() { return m_installed ? *m_installed : m_production; }
    void set(Service* service) { m_installed = service; }

private:
    Production m_production;
    Service* m_installed = nullptr;
};
