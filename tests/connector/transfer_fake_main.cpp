// The Transfer program with the folder-backed stand-in in place of cls_Transfer: the tests on the
// private bus activate it as org.docstore.Transfer. Its "server" is DOCSTORE_TEST_STORE, and it
// appends its log to DOCSTORE_TEST_STORE/../transfer.log.
#include "fake_transfer.h"
#include "platform/ipc/busprogram.h"
#include "transfer/server/transferbus.h"
#include "transfer/server/transferservant.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString store = qEnvironmentVariable("DOCSTORE_TEST_STORE");
    if (store.isEmpty() || !QDir().mkpath(store))
        return 2;
    FakeTransferFactory transfers(store);
    transfers.logFile = QDir(store).filePath(QStringLiteral("../transfer.log"));
    return runBusProgram(app, TransferBus::Service, TransferBus::Interface,
                         [&]() -> BusServedObject* { return new TransferServant(transfers); });
}
