#include "platform/ipc/busprogram.h"
#include "transfer/cls_transfer.h"
#include "transfer/server/transferbus.h"
#include "transfer/server/transferservant.h"

#include <QCoreApplication>

namespace {
class InProcessTransfers : public ITransferFactory {
public:
    std::unique_ptr<ITransfer> create() override { return std::make_unique<cls_Transfer>(); }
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
