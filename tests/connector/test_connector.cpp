// cls_Connector in process, with a Transfer stand-in whose server is a temporary folder and a
// tick the test drives.
#include "connector/cls_connector.h"
#include "connector/connectorhost.h"
#include "fake_transfer.h"

#include "support/eventloop.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// An ASSERT in a void helper only leaves the helper, so the test goes on after a failed write.
void writeFile(const QString& path, const QByteArray& body) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
}

VbStringArray array(const QStringList& items) {
    // Lower bound 1: the Connector reads a batch from index 1 on.
    return VbStringArray(items, 1);
}

// Every event of a Connector, in order, as text.
struct EventLog {
    // Events are appended as they are emitted, so the order here is the order of emission on this
    // thread.
    QStringList events;
    explicit EventLog(IConnector& c) {
        QObject::connect(&c, &IConnector::FileUploaded, [this](const QString& f, const QString& g) {
            events << QStringLiteral("FileUploaded %1 %2").arg(f, g);
        });
        QObject::connect(&c, &IConnector::FileDownloaded,
                         [this](const QString& f, const QString& g) {
                             events << QStringLiteral("FileDownloaded %1 %2").arg(f, g);
                         });
        QObject::connect(&c, &IConnector::FileDeleted, [this] { events << "FileDeleted"; });
        QObject::connect(&c, &IConnector::KiloByteCompleted,
                         [this] { events << "KiloByteCompleted"; });
        QObject::connect(&c, &IConnector::Error,
                         [this](int32_t n, const QString& d, const QString& f) {
                             // Number, then description and file each in brackets. An empty
                             // description reads as "[]".
                             events << QStringLiteral("Error %1 [%2] [%3]").arg(n).arg(d, f);
                         });
    }
    QStringList named(const QString& prefix) const {
        // The prefix is a regular expression anchored at the start, so "Error" also matches any
        // longer word that begins with it.
        return events.filter(QRegularExpression("^" + prefix));
    }
    // The GUIDs of the FileUploaded events, in order.
    QStringList uploadedGuids() const {
        QStringList guids;
        for (const QString& e : named("FileUploaded"))
            guids << e.section(' ', 2);
        return guids;
    }
};

class ConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(store.isValid() && local.isValid());
        for (int i = 1; i <= 3; ++i) {
            const QString path = local.filePath(QStringLiteral("f%1.bin").arg(i));
            // File i holds 25000*i bytes of one letter: f1.bin is 25000 bytes of 'b', f2.bin 50000
            // of 'c', f3.bin 75000 of 'd'.
            writeFile(path, QByteArray(25000 * i, char('a' + i)));
            files << path;
        }
    }
    void configure(cls_Connector& c) {
        // These setters run in a different order from the one the Transfer logs show, so the
        // expected logs reflect the Connector's own write order.
        c.setProxyPassword("secret");
        c.setProxyUser("puser");
        c.setServerPath("host/f1/");
        c.setIsUsingSSL(false);
        c.setChunkSize(10000);
    }
    // Stores the three files and returns their GUIDs.
    QStringList stored() {
        // This Connector is destroyed on return. Clearing the log leaves each test with only its
        // own entries.
        cls_Connector c(transfers);
        EventLog log(c);
        configure(c);
        c.setFiles(QVariant::fromValue(array(files)));
        c.setStartUpload(true);
        c.tick();
        transfers.clearLog();
        return log.uploadedGuids();
    }

    QTemporaryDir store;
    QTemporaryDir local;
    // Declared after store, so store.path() is valid when the factory is built.
    FakeTransferFactory transfers{store.path()};
    QStringList files;
};

TEST_F(ConnectorTest, UploadWaitsForTheTickThenStoresEachFileInOrder) {
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(files)));
    c.setSavedGUIDs(QVariant::fromValue(array({"GIVEN1", "GIVEN2"})));
    c.setStartUpload(true);
    // Property writes and flags do nothing on their own. Only a tick starts a Transfer.
    EXPECT_TRUE(transfers.log().isEmpty()) << "a property write made a Transfer";
    EXPECT_TRUE(c.hasPendingWork());

    c.tick();
    const QStringList guids = log.uploadedGuids();
    ASSERT_EQ(guids.size(), 3);
    EXPECT_EQ(log.named("FileUploaded"),
              (QStringList{"FileUploaded " + files[0] + ' ' + guids[0],
                           "FileUploaded " + files[1] + ' ' + guids[1],
                           "FileUploaded " + files[2] + ' ' + guids[2]}));
    // 25000, 50000 and 75000 bytes in pieces of 10000.
    EXPECT_EQ(log.named("KiloByteCompleted").size(), 2 + 5 + 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFileOrMissing(transfers.storePath(guids[i])), readFileOrMissing(files[i]));
    // One Transfer per file, its properties written in a fixed order before the call.
    EXPECT_EQ(transfers.log().mid(0, 9),
              (QStringList{"create", "ProxyPassword=secret", "ProxyUser=puser", "ChunkSize=10000",
                           "IsUsingSSL=False", "FileName=" + files[0], "ServerPath=host/f1/",
                           "UploadFile " + files[0], "destroy"}));
    EXPECT_EQ(transfers.log().count("create"), 3);
    EXPECT_FALSE(c.hasPendingWork());

    // The saved GUIDs are the given entries followed by the new ones.
    transfers.clearLog();
    // Deleting uses SavedGUIDs, which the upload extended: GIVEN1, GIVEN2, then the three new
    // GUIDs.
    c.setStartDelete(true);
    c.tick();
    EXPECT_EQ(transfers.calls(),
              (QStringList{"DeleteFile GIVEN1", "DeleteFile GIVEN2", "DeleteFile " + guids[0],
                           "DeleteFile " + guids[1], "DeleteFile " + guids[2]}));
    // The relayed failures for the given names, which the store never held.
    EXPECT_EQ(log.named("Error"), (QStringList{"Error 404 [] [GIVEN1]", "Error 404 [] [GIVEN2]"}));

    // A later tick finds no flag.
    transfers.clearLog();
    // Flags are consumed by the tick that carries them out.
    c.tick();
    EXPECT_TRUE(transfers.log().isEmpty());
}

TEST_F(ConnectorTest, CancelUploadDuringTheBatchRollsBackOnlyWhatItStoredInTheSameTick) {
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(files)));
    c.setSavedGUIDs(QVariant::fromValue(array({"GIVEN1"})));
    c.setStartUpload(true);
    // The cancel arrives while the second file is being stored. The batch still stores the third,
    // and then deletes all three, but not GIVEN1, which this batch did not store.
    transfers.hook = [&](const QString& call, const QString& subject) {
        if (call == "UploadFile" && subject == files[1])
            c.setCancelUpload(true);
    };
    c.tick();
    const QStringList guids = log.uploadedGuids();
    ASSERT_EQ(guids.size(), 3);
    EXPECT_EQ(transfers.calls(), (QStringList{"UploadFile " + files[0], "UploadFile " + files[1],
                                              "UploadFile " + files[2], "DeleteFile " + guids[0],
                                              "DeleteFile " + guids[1], "DeleteFile " + guids[2]}));
    EXPECT_EQ(log.named("FileDeleted").size(), 3);
    EXPECT_TRUE(log.named("Error").isEmpty());
    EXPECT_TRUE(QDir(store.path()).isEmpty()) << "a stored file survived the roll-back";
    EXPECT_FALSE(c.hasPendingWork());

    // A second cancel has nothing left to delete.
    transfers.clearLog();
    c.setCancelUpload(true);
    c.tick();
    // The roll-back list was emptied by the first cancel.
    EXPECT_TRUE(transfers.calls().isEmpty());
}

TEST_F(ConnectorTest, FailedUploadIsNotReportedStoredAndTheBatchGoesOn) {
    transfers.failOn(files[1], 500);
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(files)));
    c.setStartUpload(true);
    // A tick made from inside a Transfer call must not start another job. The call list shows
    // exactly one upload per file.
    transfers.hook = [&](const QString& call, const QString&) {
        if (call == "UploadFile")
            c.tick(); // a tick during a job starts nothing
    };
    c.tick();
    EXPECT_EQ(transfers.calls(), (QStringList{"UploadFile " + files[0], "UploadFile " + files[1],
                                              "UploadFile " + files[2]}));
    EXPECT_EQ(log.named("Error"), QStringList{"Error 500 [] [" + files[1] + "]"});
    const QStringList guids = log.uploadedGuids();
    // The failed file gets no FileUploaded and no GUID, so only two GUIDs come back.
    ASSERT_EQ(guids.size(), 2);
    EXPECT_EQ(log.named("FileUploaded").join('\n'), "FileUploaded " + files[0] + ' ' + guids[0] +
                                                        "\nFileUploaded " + files[2] + ' ' +
                                                        guids[1]);

    // The roll-back deletes the two stored files only.
    transfers.hook = nullptr;
    transfers.clearLog();
    c.setCancelUpload(true);
    c.tick();
    // Only what was actually stored is rolled back, and the earlier Error is not repeated.
    EXPECT_EQ(transfers.calls(), (QStringList{"DeleteFile " + guids[0], "DeleteFile " + guids[1]}));
    EXPECT_EQ(log.named("Error").size(), 1);
}

TEST_F(ConnectorTest, DeleteBatchSkipsEmptyEntriesAndRelaysFailuresUnchanged) {
    const QStringList guids = stored();
    transfers.failOn(guids[2], 403);
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    // Four entries with one empty: the empty one makes no Transfer, so there are three DeleteFile
    // calls.
    c.setSavedGUIDs(QVariant::fromValue(array({guids[0], "", guids[1], guids[2]})));
    c.setStartDelete(true);
    c.tick();
    EXPECT_EQ(transfers.calls(), (QStringList{"DeleteFile " + guids[0], "DeleteFile " + guids[1],
                                              "DeleteFile " + guids[2]}));
    EXPECT_EQ(log.events,
              (QStringList{"FileDeleted", "FileDeleted", "Error 403 [] [" + guids[2] + "]"}));
    // A delete job writes SavedGUID where an upload writes FileName; the other properties keep the
    // same order.
    EXPECT_EQ(transfers.log().mid(0, 8),
              (QStringList{"create", "ProxyPassword=secret", "ProxyUser=puser", "ChunkSize=10000",
                           "IsUsingSSL=False", "SavedGUID=" + guids[0], "ServerPath=host/f1/",
                           "DeleteFile " + guids[0]}));
}

TEST_F(ConnectorTest, EntriesBelowIndexOneAreNotUsed) {
    cls_Connector c(transfers);
    configure(c);
    // A 0-based list: its first entry is not part of the batch.
    c.setFiles(QStringList{files[0], files[1]});
    c.setStartUpload(true);
    c.tick();
    EXPECT_EQ(transfers.calls(), QStringList{"UploadFile " + files[1]});
}

// A value that is no array is ignored; an array of another element type is the object's own
// failure: Error, then nothing ever again.
TEST_F(ConnectorTest, ListValuesThatAreNotStringArrays) {
    struct Case {
        const char* name;
        QVariant value;
        QString expectedError;
    };
    // Values that are not arrays give 9, and arrays whose elements are not strings give 13, both
    // with the standard text and no file.
    const Case cases[] = {
        {"single text", QVariant(QStringLiteral("one text")),
         "Error 9 [Subscript out of range] []"},
        {"number", QVariant(42), "Error 9 [Subscript out of range] []"},
        {"array of variants", QVariantList{QStringLiteral("a"), 1}, "Error 13 [Type mismatch] []"},
        {"array of numbers", QVariant::fromValue(QList<int>{1, 2}), "Error 13 [Type mismatch] []"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        transfers.clearLog();
        cls_Connector c(transfers);
        EventLog log(c);
        configure(c);
        // SavedGUIDs is valid, so the later StartDelete would have work if the object were still
        // alive.
        c.setSavedGUIDs(QVariant::fromValue(array({"G1"})));
        c.setFiles(k.value);
        c.setStartUpload(true);
        c.tick();
        EXPECT_EQ(log.events, QStringList{k.expectedError});
        EXPECT_TRUE(c.isCleanedUp());
        c.setStartDelete(true);
        c.tick();
        // After its own failure the object makes no Transfer at all, and no further event.
        EXPECT_TRUE(transfers.log().isEmpty());
        EXPECT_EQ(log.events.size(), 1);
        EXPECT_FALSE(c.hasPendingWork());
    }
}

TEST_F(ConnectorTest, OwnFailureInsideAJobNamesTheFileAndEndsTheObject) {
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(files)));
    // Entry 1 exists but is not in the store, so the fake's 404 is relayed for files[0]. Entry 2
    // is missing, which is the Connector's own error 9, naming files[1] and ending the object.
    c.setSavedGUIDs(QVariant::fromValue(array({"G1"}))); // no entry 2
    c.setStartDownload(true);
    c.setStartDelete(true);
    c.tick();
    // Only one DownloadFile is made: the second file fails before any Transfer call, and the
    // delete flag dies with the object.
    EXPECT_EQ(transfers.calls(), QStringList{"DownloadFile G1"});
    EXPECT_EQ(log.events, (QStringList{"Error 404 [] [" + files[0] + "]",
                                       "Error 9 [Subscript out of range] [" + files[1] + "]"}));
    EXPECT_TRUE(c.isCleanedUp());

    // A Transfer that cannot be made is a failure of the same kind.
    transfers.failCreate = true;
    cls_Connector d(transfers);
    EventLog dlog(d);
    d.setFiles(QVariant::fromValue(array(files)));
    d.setStartUpload(true);
    d.tick();
    EXPECT_EQ(dlog.events,
              QStringList{"Error 429 [ActiveX component can't create object] [" + files[0] + "]"});
}

// An upload job cut short by a failure of the Connector's own (here its Transfer's call breaks,
// as when the Transfer program dies) reports it, then takes back what that job stored, and
// only that: what an earlier job of the object stored stays.
TEST_F(ConnectorTest, UploadJobCutShortTakesBackWhatItStored) {
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array({files[0]})));
    c.setStartUpload(true);
    c.tick();
    const QStringList earlier = log.uploadedGuids();
    ASSERT_EQ(earlier.size(), 1);

    // The first two files are stored, then the third call throws. The exception's message becomes
    // the text of Error 5.
    transfers.hook = [&](const QString& call, const QString& subject) {
        if (call == "UploadFile" && subject == files[2])
            throw std::runtime_error("the Transfer program is gone");
    };
    log.events.clear();
    c.setFiles(QVariant::fromValue(array(files)));
    c.setStartUpload(true);
    c.tick();
    transfers.hook = nullptr;
    const QStringList cut = log.uploadedGuids();
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(log.events.filter(QRegularExpression("^(Error|FileDeleted)")),
              (QStringList{"Error 5 [the Transfer program is gone] [" + files[2] + "]",
                           "FileDeleted", "FileDeleted"}));
    for (const QString& guid : cut)
        EXPECT_FALSE(QFile::exists(transfers.storePath(guid))) << guid.toStdString();
    // The file stored by the previous job is not part of this roll-back.
    EXPECT_TRUE(QFile::exists(transfers.storePath(earlier[0])));
    EXPECT_TRUE(c.isCleanedUp());
}

// When no Transfer object can be made any more (the bus is gone), a roll-back takes its deletes
// from the clean-up factory; an upload or download never does.
TEST_F(ConnectorTest, RollBackWithoutTransfersTakesTheCleanUpFactory) {
    // The clean-up factory shares the store folder, so its deletes remove the same files.
    FakeTransferFactory cleanup(store.path());
    cls_Connector c(transfers, &cleanup);
    EventLog log(c);
    configure(c);
    // From the second upload on, no Transfer can be made from the main factory. The roll-back
    // therefore has to use the clean-up factory for the one stored file.
    transfers.hook = [&](const QString& call, const QString& subject) {
        if (call == "UploadFile" && subject == files[1]) {
            transfers.failCreate = true;
            throw std::runtime_error("the bus is gone");
        }
    };
    c.setFiles(QVariant::fromValue(array(files)));
    c.setStartUpload(true);
    c.tick();
    transfers.hook = nullptr;
    const QStringList cut = log.uploadedGuids();
    ASSERT_EQ(cut.size(), 1);
    EXPECT_FALSE(QFile::exists(transfers.storePath(cut[0])));
    EXPECT_EQ(cleanup.calls(), QStringList{"DeleteFile " + cut[0]});
    EXPECT_EQ(log.events.filter(QRegularExpression("^(Error|FileDeleted)")),
              (QStringList{"Error 5 [the bus is gone] [" + files[1] + "]", "FileDeleted"}));

    cleanup.clearLog();
    // failCreate is still set: this upload fails at create, with one Error, and the clean-up
    // factory is never asked.
    cls_Connector fresh(transfers, &cleanup);
    EventLog freshLog(fresh);
    configure(fresh);
    fresh.setFiles(QVariant::fromValue(array(files)));
    fresh.setStartUpload(true);
    fresh.tick();
    EXPECT_TRUE(cleanup.calls().isEmpty()) << cleanup.calls().join(' ').toStdString();
    EXPECT_EQ(freshLog.events.filter(QRegularExpression("^Error")).size(), 1);
}

TEST_F(ConnectorTest, DownloadHandsEachFileCompleteToTheHandler) {
    const QStringList guids = stored();
    cls_Connector c(transfers);
    configure(c);
    const QStringList targets{local.filePath("d1"), local.filePath("d2"), local.filePath("d3")};
    c.setFiles(QVariant::fromValue(array(targets)));
    c.setSavedGUIDs(QVariant::fromValue(array(guids)));
    c.setStartDownload(true);
    QStringList copies;
    // The handler copies the file inside the event. The comparison proves the file is complete
    // when FileDownloaded is emitted.
    QObject::connect(&c, &IConnector::FileDownloaded, [&](const QString& f, const QString& g) {
        const QString copy = f + ".copy";
        ASSERT_TRUE(QFile::copy(f, copy));
        copies << copy;
        EXPECT_EQ(readFileOrMissing(copy), readFileOrMissing(transfers.storePath(g)));
    });
    c.tick();
    ASSERT_EQ(copies.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFileOrMissing(copies[i]), readFileOrMissing(files[i]));
    // A download job writes FileName, then SavedGUID, then ServerPath.
    EXPECT_EQ(transfers.log().mid(0, 9),
              (QStringList{"create", "ProxyPassword=secret", "ProxyUser=puser", "ChunkSize=10000",
                           "IsUsingSSL=False", "FileName=" + targets[0], "SavedGUID=" + guids[0],
                           "ServerPath=host/f1/", "DownloadFile " + guids[0]}));
}

TEST_F(ConnectorTest, CancelDownloadSkipsTheRestAndTouchesNoOtherLocalFile) {
    const QStringList guids = stored();
    const QStringList targets{local.filePath("d1"), local.filePath("d2"), local.filePath("d3")};
    writeFile(targets[1], "the user's own file");
    writeFile(targets[2], "another file of the user");
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(targets)));
    c.setSavedGUIDs(QVariant::fromValue(array(guids)));
    c.setStartDownload(true);
    // The client cancels while the first file arrives.
    transfers.hook = [&](const QString& call, const QString&) {
        if (call == "DownloadFile")
            c.setCancelDownload(true);
    };
    c.tick();
    EXPECT_EQ(transfers.calls(),
              (QStringList{"DownloadFile " + guids[0], "CancelDownload " + targets[0]}));
    EXPECT_EQ(log.named("FileDownloaded"),
              QStringList{"FileDownloaded " + targets[0] + ' ' + guids[0]});
    EXPECT_FALSE(QFile::exists(targets[0]));
    EXPECT_EQ(readFileOrMissing(targets[1]), "the user's own file");
    EXPECT_EQ(readFileOrMissing(targets[2]), "another file of the user");

    // A file the download did not write is not removed either.
    transfers.clearLog();
    // The download fails with 404, so it writes nothing and the cancel makes no CancelDownload
    // call. The user's "kept" file survives.
    transfers.failOn(guids[0], 404);
    writeFile(targets[0], "kept");
    cls_Connector d(transfers);
    d.setFiles(QVariant::fromValue(array({targets[0]})));
    d.setSavedGUIDs(QVariant::fromValue(array({guids[0]})));
    d.setStartDownload(true);
    d.setCancelDownload(false);
    transfers.hook = [&](const QString&, const QString&) { d.setCancelDownload(true); };
    d.tick();
    EXPECT_EQ(transfers.calls(), QStringList{"DownloadFile " + guids[0]});
    EXPECT_EQ(readFileOrMissing(targets[0]), "kept");
}

TEST_F(ConnectorTest, CleanUpAllStopsTheBatchAfterTheFileInHand) {
    cls_Connector c(transfers);
    EventLog log(c);
    configure(c);
    c.setFiles(QVariant::fromValue(array(files)));
    c.setStartUpload(true);
    c.setCancelUpload(true);
    // CleanUpAll inside the first upload ends the batch there. The dropped Transfer's Uploaded is
    // not relayed, so nothing enters the roll-back and the pending CancelUpload deletes nothing.
    transfers.hook = [&](const QString&, const QString&) { c.CleanUpAll(); };
    c.tick();
    EXPECT_EQ(transfers.calls(), QStringList{"UploadFile " + files[0]});
    EXPECT_EQ(log.named("FileUploaded").size(), 0) << "an event of a dropped Transfer was relayed";
    EXPECT_FALSE(c.hasPendingWork());
}

// The host's own thread and timer: a client that lets go right after setting CancelUpload still
// gets the roll-back done, and the object ends afterwards.
TEST_F(ConnectorTest, ReleasedObjectCarriesOutItsFlagsThenEnds) {
    const QStringList guids = stored();
    auto host = std::make_unique<ConnectorHost>(transfers, 20);
    QStringList events;
    QMutex eventsMutex;
    // The deletes run on the host's thread. A direct connection records them there, and the mutex
    // guards the shared list.
    QObject::connect(
        &host->connector(), &IConnector::FileDeleted, &host->connector(),
        [&] {
            QMutexLocker lock(&eventsMutex);
            events << "FileDeleted";
        },
        Qt::DirectConnection);
    cls_Connector& c = host->connector();
    configure(c);
    c.setSavedGUIDs(QVariant::fromValue(array(guids)));
    c.setStartDelete(true);
    bool finished = false;
    QObject::connect(host.get(), &ConnectorHost::finished, [&] { finished = true; });
    host->release();
    QElapsedTimer clock;
    clock.start();
    // The loop waits at most 5000 ms for finished, running this thread's events in 20 ms slices.
    while (!finished && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    // One DeleteFile per stored GUID, carried out after release.
    EXPECT_EQ(transfers.calls().size(), 3);
    EXPECT_EQ(events.size(), 3);
    EXPECT_TRUE(QDir(store.path()).isEmpty());

    // With nothing pending, a release ends the object at once.
    auto idle = std::make_unique<ConnectorHost>(transfers, 60000);
    bool idleFinished = false;
    QObject::connect(idle.get(), &ConnectorHost::finished, [&] { idleFinished = true; });
    idle->release();
    clock.restart();
    while (!idleFinished && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(idleFinished);
}

} // namespace
