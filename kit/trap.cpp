#include "kit/trap.h"

ErrorOwner::ErrorOwner() : m_alive(std::make_shared<int>(0)) {}

ErrorOwner::~ErrorOwner() = default;

void ErrorOwner::oErr_RaiseError(const QString&) {}

void ErrorOwner::reportError(int32_t number, const QString& description) {
    auto err = std::make_shared<cls_Error>();
    std::weak_ptr<int> alive = m_alive;
    QObject::connect(
        err.get(), &cls_Error::RaiseError, err.get(),
        [this, alive](const QString& sXML) {
            if (alive.lock())
                oErr_RaiseError(sXML);
        },
        Qt::DirectConnection);
    oErr = err;
    err->Number(number);
    err->Description(description);
    // `err` keeps the object alive while a re-entered trap replaces oErr or the owner drops it.
    err->LogError();
}
