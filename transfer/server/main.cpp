#include "platform/ipc/busprogram.h"
#include "transfer/cls_transfer.h"
#include "transfer/server/transferbus.h"
#include "transfer/server/transferservant.h"

#include <QCoreApplication>

namespace {
// Every object of the program goes through one transport: its settings come from the program's
// environment, which does not change while it runs, and an object per file moved need not
// parse them (or read the certificate bundle) again on the thread that answers every client.
class InProcessTransfers : public ITransferFactory {
public:
    std::unique_ptr<ITransfer> create() override {
        return std::make_unique<cls_Transfer>(m_transport);
    }

private:
    const std::shared_ptr<http::Transport> m_transport =
        http::makeCurlTransport(HttpSettings::fromEnvironment());
};
} // namespace

// The Transfer program: serves cls_Transfer on the session bus; the bus starts it when a client
// first creates a Transfer object, and it ends a short while after its last object is gone.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InProcessTransfers transfers;
    return runBusProgram(app, TransferBus::Service, TransferBus::Interface,
                         [&]() -> BusServedObject* {
                             auto* object = new TransferServant(transfers);
                             if (object->isValid())
                                 return object;
                             delete object;
                             return nullptr;
                         });
}
