// A client process that creates a Connector, hands it FILE... with StartUpload and CancelUpload,
// and ends at once without releasing it, as a browser closed right after the wizard's Cancel.
#include "connector/connectorproxy.h"
#include "platform/automation/vbarray.h"

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        ConnectorBusFactory factory;
        std::unique_ptr<IConnector> c = factory.create();
        c->setServerPath(QStringLiteral("host/f1/"));
        c->setChunkSize(10000);
        c->setFiles(QVariant::fromValue(VbStringArray(app.arguments().mid(1), 1)));
        c->setStartUpload(true);
        c->setCancelUpload(true);
        c.release(); // no Release: the process just ends
    } catch (...) {
        return 1;
    }
    std::_Exit(0);
}
