// The Connector and Transfer programs, started by activation on a private bus from the build's
// activation files, moving files through a real object store: the nginx peer, or the Apache
// httpd peer when DOCSTORE_TEST_STORE_PEER names "apache_dav" (CTest runs this test once for
// each store, each on a bus of its own, since the programs read the store's port when they
// start).
#include "connector/connectorproxy.h"
#include "platform/automation/vbarray.h"
#include "support/peers.h"

#include "support/eventloop.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class StoreBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        const std::string store =
            qEnvironmentVariable("DOCSTORE_TEST_STORE_PEER", "nginx_dav").toStdString();
        peer = peerInfo(store);
        if (peer.empty())
            GTEST_SKIP() << "the " << store << " peer is not installed";
        prefix = store == "apache_dav" ? "APACHE_" : "NGINX_";
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "no private bus";
        // The programs the bus starts reach the peer's port.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage env =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        env << QVariant::fromValue(QMap<QString, QString>{
            {"DOCSTORE_HTTP_PORT", QString::fromStdString(peer[prefix + "HTTP_PORT"])},
            {"no_proxy", "127.0.0.1,localhost"}});
        ASSERT_EQ(bus.call(env).type(), QDBusMessage::ReplyMessage);

        root = QDir(QString::fromStdString(peer[prefix + "ROOT"]));
        folder = "c" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        ASSERT_TRUE(local.isValid());
        for (int i = 1; i <= 3; ++i) {
            const QString path = local.filePath(QStringLiteral("f%1.bin").arg(i));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray body(30000 * i + 123, '\0');
            for (qsizetype b = 0; b < body.size(); ++b)
                body[b] = char((b * 31 + i) & 0xff);
            f.write(body);
            files << path;
        }
    }
    void configure(IConnector& c) {
        c.setProxyPassword("");
        c.setProxyUser("");
        c.setServerPath("127.0.0.1/" + folder + "/");
        c.setIsUsingSSL(false);
        c.setChunkSize(10000);
    }
    // Requests of `verb` on the test's folder in the peer's access log.
    int requests(const QString& verb) const {
        const QString log = QString::fromUtf8(
            readFileOrMissing(QString::fromStdString(peer.at(prefix + "ACCESS_LOG"))));
        return int(
            log.count(QRegularExpression(QStringLiteral("^%1 /%2/[0-9A-F]{32} ").arg(verb, folder),
                                         QRegularExpression::MultilineOption)));
    }

    std::map<std::string, std::string> peer;
    std::string prefix; // of the peer's keys
    QDir root;
    QString folder;
    QTemporaryDir local;
    QStringList files;
};

TEST_F(StoreBusTest, UploadDownloadAndDeleteThreeFiles) {
    ConnectorBusFactory factory;
    std::unique_ptr<IConnector> c = factory.create();
    QStringList events;
    QStringList copies;
    int pieces = 0;
    QList<int> piecesAtFile; // pieces counted when each file's event came
    QObject::connect(c.get(), &IConnector::FileUploaded, [&](const QString& f, const QString& g) {
        events << "FileUploaded " + f + ' ' + g;
        piecesAtFile << pieces;
    });
    QObject::connect(c.get(), &IConnector::FileDownloaded, [&](const QString& f, const QString& g) {
        events << "FileDownloaded " + f + ' ' + g;
        piecesAtFile << pieces;
        QFile::copy(f, f + ".copy");
        copies << f + ".copy";
    });
    QObject::connect(c.get(), &IConnector::FileDeleted, [&] { events << "FileDeleted"; });
    QObject::connect(c.get(), &IConnector::KiloByteCompleted, [&] { ++pieces; });
    QObject::connect(c.get(), &IConnector::Error,
                     [&](int32_t n, const QString& d, const QString& f) {
                         events << QStringLiteral("Error %1 [%2] [%3]").arg(n).arg(d, f);
                     });
    configure(*c);
    c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
    c->setStartUpload(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; })) << events.join('\n').toStdString();
    ASSERT_EQ(events.size(), 3) << events.join('\n').toStdString();
    QStringList guids;
    for (int i = 0; i < 3; ++i) {
        guids << events[i].section(' ', 2);
        EXPECT_EQ(events[i], "FileUploaded " + files[i] + ' ' + guids[i]);
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(guids[i]).hasMatch());
        EXPECT_EQ(readFileOrMissing(root.filePath(folder + '/' + guids[i])),
                  readFileOrMissing(files[i]));
    }
    EXPECT_EQ(pieces, 3 + 6 + 9); // full pieces of 10000 bytes
    // Each file's progress, gathered on the way, is all in before its own event.
    EXPECT_EQ(piecesAtFile, (QList<int>{3, 3 + 6, 3 + 6 + 9}));

    events.clear();
    const QStringList targets{local.filePath("d1"), local.filePath("d2"), local.filePath("d3")};
    c->setFiles(QVariant::fromValue(VbStringArray(targets, 1)));
    c->setSavedGUIDs(QVariant::fromValue(VbStringArray(guids, 1)));
    c->setStartDownload(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; })) << events.join('\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i], "FileDownloaded " + targets[i] + ' ' + guids[i]);
        EXPECT_EQ(readFileOrMissing(copies.value(i)), readFileOrMissing(files[i]));
    }
    EXPECT_EQ(piecesAtFile.mid(3), (QList<int>{18 + 3, 18 + 3 + 6, 18 + 3 + 6 + 9}));

    events.clear();
    c->setStartDelete(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; })) << events.join('\n').toStdString();
    EXPECT_EQ(events, (QStringList{"FileDeleted", "FileDeleted", "FileDeleted"}));
    for (const QString& guid : guids)
        EXPECT_FALSE(root.exists(folder + '/' + guid));
}

TEST_F(StoreBusTest, ReleaseRightAfterCancelUploadStillRollsBackOnTheServer) {
    int eventsSeen = 0;
    {
        ConnectorBusFactory factory;
        std::unique_ptr<IConnector> c = factory.create();
        QObject::connect(c.get(), &IConnector::FileUploaded, [&] { ++eventsSeen; });
        QObject::connect(c.get(), &IConnector::FileDeleted, [&] { ++eventsSeen; });
        configure(*c);
        c->setFiles(QVariant::fromValue(VbStringArray(files, 1)));
        c->setStartUpload(true);
        c->setCancelUpload(true);
    }
    ASSERT_TRUE(waitUntil([&] { return requests("DELETE") == 3; }))
        << "PUT " << requests("PUT") << ", DELETE " << requests("DELETE");
    EXPECT_EQ(requests("PUT"), 3);
    EXPECT_TRUE(QDir(root.filePath(folder)).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(eventsSeen, 0);
}

// Paths that would mean something else than they say, each in a batch of two files through the
// programs: a ServerPath leaving its folder (the store would take the body outside it), a
// relative FileName (the Transfer program would read or write it in its own working folder),
// and a folder whose probe cannot reach the store. Each file ends with one Error naming it, and
// the store sees no request of the refused ones.
TEST_F(StoreBusTest, PathsThatMeanSomethingElseEndWithOneErrorPerFile) {
    const QString guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    struct Case {
        const char* name;
        QString serverPath;
        QStringList files;
        bool download;
        int number;
        QString text; // a part of the Error's description
    } cases[] = {
        {"parent folder", "127.0.0.1/" + folder + "/../", files.mid(0, 2), false, 5,
         "holds a \"..\" segment"},
        {"encoded parent", "127.0.0.1/" + folder + "/%2E%2e/", files.mid(0, 2), false, 5,
         "holds a \"..\" segment"},
        {"encoded parent, download",
         "127.0.0.1/" + folder + "/.%2e/",
         {local.filePath("d1"), local.filePath("d2")},
         true,
         5,
         "holds a \"..\" segment"},
        {"relative upload",
         "127.0.0.1/" + folder + "/",
         {"f1.bin", "sub/f2.bin"},
         false,
         52,
         "is not an absolute path"},
        {"relative download",
         "127.0.0.1/" + folder + "/",
         {"d1.bin", "./d2.bin"},
         true,
         52,
         "is not an absolute path"},
        // Nothing listens there: the folder probe cannot connect.
        {"probe fails", "127.0.0.2/" + folder + "/", files.mid(0, 2), false, 12029, {}},
    };
    const QRegularExpression objectName(QStringLiteral("^[0-9A-F]{32}$"));
    const auto rootObjects = [&] { return root.entryList(QDir::Files).filter(objectName); };
    const QStringList objectsBefore = rootObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectorBusFactory factory;
        std::unique_ptr<IConnector> c1 = factory.create();
        QStringList events;
        QObject::connect(c1.get(), &IConnector::FileUploaded,
                         [&](const QString& f, const QString&) { events << "FileUploaded " + f; });
        QObject::connect(
            c1.get(), &IConnector::FileDownloaded,
            [&](const QString& f, const QString&) { events << "FileDownloaded " + f; });
        QObject::connect(c1.get(), &IConnector::Error,
                         [&](int32_t n, const QString& d, const QString& f) {
                             events << QStringLiteral("Error %1 [%2]").arg(n).arg(f);
                             if (!d.contains(c.text))
                                 ADD_FAILURE() << d.toStdString();
                         });
        configure(*c1);
        c1->setServerPath(c.serverPath);
        c1->setFiles(QVariant::fromValue(VbStringArray(c.files, 1)));
        if (c.download) {
            c1->setSavedGUIDs(QVariant::fromValue(VbStringArray({guid, guid}, 1)));
            c1->setStartDownload(true);
        } else {
            c1->setStartUpload(true);
        }
        ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }))
            << events.join('\n').toStdString();
        EXPECT_EQ(events,
                  (QStringList{QStringLiteral("Error %1 [%2]").arg(c.number).arg(c.files[0]),
                               QStringLiteral("Error %1 [%2]").arg(c.number).arg(c.files[1])}));
    }
    EXPECT_EQ(requests("PUT") + requests("GET"), 0);
    const QString log = QString::fromUtf8(
        readFileOrMissing(QString::fromStdString(peer.at(prefix + "ACCESS_LOG"))));
    EXPECT_FALSE(log.contains(folder)) << "the store was asked for the test's folder";
    EXPECT_EQ(rootObjects(), objectsBefore);
}

} // namespace
