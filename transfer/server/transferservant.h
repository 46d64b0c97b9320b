#pragma once

#include "platform/ipc/busserver.h"
#include "transfer/itransfer.h"

#include <QThread>
#include <atomic>

// One Transfer object as the Transfer program serves it on the bus (see transferbus.h). Its
// calls run one at a time, in order, on a thread of the object's own (taken over from an object
// that ended, when one is free), so a long upload of one object never holds up another; each
// event goes out as a signal before the call's reply. The program's working folder is not its
// client's: an upload or download of a relative FileName ends with an Error (52) naming it, and
// nothing is sent.
//
// When the program's bus connection is lost, the body under way is stopped, and a file an upload
// stored whose answer can no longer reach the client (nobody would learn its GUID) is deleted
// again from the server through a new object of the factory (best effort, logged).
class TransferServant : public BusServedObject {
    Q_OBJECT
public:
    TransferServant(ITransferFactory& transfers, QObject* parent = nullptr);
    ~TransferServant() override;

    // False when the factory could not make the object.
    bool isValid() const { return m_transfer != nullptr; }

    QString introspectionXml() const override;
    void handleCall(const QDBusMessage& msg) override;
    void release() override;
    void busLost() override;

private:
    void dispatch(const QDBusMessage& msg); // on the object's thread
    void setProperty(const QDBusMessage& msg);
    void deleteUndelivered(const QString& guid);
    bool refuseRelativeFileName();

    struct Settings {
        QString serverPath, proxyUser, proxyPassword;
        bool isUsingSSL = false;
    };

    ITransferFactory& m_transfers;
    std::atomic<bool> m_lost{false};
    Settings m_settings;    // as written, on the object's thread
    QString m_lastUploaded; // the GUID the current upload stored, on the object's thread
    QString m_fileName;     // as written, on the object's thread
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread
    ITransfer* m_transfer = nullptr;
    ProgressBatcher* m_progress = nullptr; // the KiloByteCompleted signals, counted
};
