// The upload run without a window of widgets: a recording wizard stands for the form and its
// window, recording Connectors stand for the Connector program, and the test raises their events.
#include "connector/iconnector.h"
#include "docmgmt/model/uploadrun.h"
#include "platform/automation/vbarray.h"
#include "tests/support/eventloop.h"

#include <gtest/gtest.h>

namespace test_uploadrun {
namespace {

// Records the setter calls in the order the run makes them, so a test can check how a transfer is
// configured. The events the test emits are IConnector's own signals. setFiles keeps the array's
// entries from index 1 on.
class LoggingConnector : public IConnector {
public:
    QStringList log;
    QStringList files;
    void CleanUpAll() override {}
    void setServerPath(const QString& v) override { log << "ServerPath=" + v; }
    void setFiles(const QVariant& v) override {
        files = v.value<VbStringArray>().from(1);
        log << QStringLiteral("Files");
    }
    void setSavedGUIDs(const QVariant&) override {}
    void setStartUpload(bool v) override { log << QStringLiteral("StartUpload=%1").arg(v); }
    void setStartDownload(bool) override {}
    void setStartDelete(bool) override {}
    void setCancelUpload(bool) override {}
    void setCancelDownload(bool) override {}
    void setIsUsingSSL(bool v) override { log << QStringLiteral("IsUsingSSL=%1").arg(v); }
    void setChunkSize(int32_t v) override { log << QStringLiteral("ChunkSize=%1").arg(v); }
    void setProxyUser(const QString& v) override { log << "ProxyUser=" + v; }
    // Only the fact that a password was set is logged, not its value.
    void setProxyPassword(const QString&) override { log << QStringLiteral("ProxyPassword"); }
};

// Collects the XML of each error raised through ErrorOwner, so a test can check that none arrived.
class Errors : public ErrorOwner {
public:
    QStringList reported;

protected:
    void oErr_RaiseError(const QString& xml) override { reported << xml; }
};

// The form and its window as the run sees them; texts are their key and parameters.
class RecordingWizard : public UploadWizardLink, public UploadRunLink, public UploadRunView {
public:
    Errors errorTrap;
    QObject form;
    // unload() resets this pointer, which makes window() null and view() return nullptr; that is
    // how the run sees that the window is gone.
    std::unique_ptr<QObject> shownWindow = std::make_unique<QObject>();
    // Every connector the run asks for, in order: index 0 carries the file bodies and index 1 the
    // thumbnails.
    QList<std::shared_ptr<LoggingConnector>> connectors;
    QHash<QString, QString> thumbnails; // path -> what makeThumbnail answers
    QStringList newFiles, thumbnailLists, stored, statuses, rows;
    double value = 0, max = 0;
    QString done;
    bool autoCloses = false;
    int unloads = 0;
    XmlDocument refs;

    ErrorOwner& errors() override { return errorTrap; }
    QObject* context() override { return &form; }
    // Joins the key and its parameters with |, so a status reads like DM.UploadPC|22|% and a
    // missing parameter leaves an empty field.
    QString text(const QString& key, const std::optional<QString>& p1,
                 const std::optional<QString>& p2) const override {
        return QStringList{key, p1.value_or(QString()), p2.value_or(QString())}.join(u'|');
    }
    bool versionControl() const override { return false; }
    bool checkInMode() const override { return false; }
    UploadRunRequest request() const override {
        UploadRunRequest r;
        r.serverPath = QStringLiteral("store.example/files/");
        r.proxyUser = QStringLiteral("puser");
        r.chunkSize = 10000;
        r.parentFolderID = QStringLiteral("5");
        return r;
    }
    std::shared_ptr<IConnector> newConnector() override {
        connectors << std::make_shared<LoggingConnector>();
        return connectors.last();
    }
    QString parentFileName(const QString&) override { return {}; }
    const XmlDocument& references() const override { return refs; }
    QString makeThumbnail(const QString& path) override { return thumbnails.value(path); }
    void newFile(const QString& xml) override { newFiles << xml; }
    void updateThumbnails(const QString& xml) override { thumbnailLists << xml; }
    // Returns the 1-based position of the stored thumbnail. The Thumbnails list checked later
    // shows these positions as FileIDs: b.txt stored first is 1 and a.pdf is 2.
    int32_t addThumbnail(const QString& name, const QString& guid) override {
        stored << name + QLatin1Char('=') + guid;
        return int32_t(stored.size());
    }
    void unload() override {
        ++unloads;
        shownWindow.reset();
    }
    QObject* window() const override { return shownWindow.get(); }
    UploadRunView* view() override { return shownWindow ? this : nullptr; }

    int summaryRowsShown() const override { return 2; }
    void setStatus(const QString& text) override { statuses << text; }
    double progressValue() const override { return value; }
    double progressMax() const override { return max; }
    void setProgressValue(double v) override { value = v; }
    void setProgressMax(double m) override { max = m; }
    void showUploaded(int row) override { rows << QStringLiteral("%1 uploaded").arg(row); }
    void showFailed(int row, const QString& text) override {
        rows << QStringLiteral("%1 failed: %2").arg(row).arg(text);
    }
    bool nextSequentialNumber() const override { return false; }
    bool keepCheckedOut() const override { return false; }
    bool autoClose() const override { return autoCloses; }
    void showDone(const QString& caption) override { done = caption; }
};

class UploadRunTest : public ::testing::Test {
protected:
    RecordingWizard wizard;
    UploadSession session;
    std::shared_ptr<IConnector> connector, thumbConnector;
    // run keeps references to wizard, session and both connector pointers. Members are built in
    // declaration order, so these must be declared before run.
    UploadRun run{wizard, wizard, session, connector, thumbConnector};
    const QString a = QStringLiteral("/plans/a.pdf"), b = QStringLiteral("/plans/b.txt");

    // A batch of a.pdf (25,000 bytes) and b.txt (5,000 bytes) on the summary, and the run started.
    void SetUp() override {
        testApp();
        for (const auto& [path, size] : {std::pair{a, 25000.0}, std::pair{b, 5000.0}}) {
            const QString name = path.section(u'/', -1);
            session.addFile({path, name, size, QString(), path});
            UploadDetailRow row;
            row.name = name;
            row.path = path;
            row.size = size;
            row.number = QStringLiteral("D-") + name;
            session.addDetail(row);
        }
        // 30,000 is the sum of the two files' sizes, 25,000 + 5,000.
        session.setTotalSize(30000);
        session.takeSummary();
        run.start();
        // start() must have asked for exactly one connector, the one for the file bodies.
        ASSERT_EQ(wizard.connectors.size(), 1);
    }
    LoggingConnector& bodies() { return *wizard.connectors.at(0); }
};

// The log fixes the setup order: chunk size and SSL first, then files and server path, then proxy
// credentials, with StartUpload last.
TEST_F(UploadRunTest, TheBatchIsHandedOverOneFileAtATimeThenItsThumbnailsFinishTheRun) {
    EXPECT_EQ(bodies().log, (QStringList{"ChunkSize=10000", "IsUsingSSL=0", "Files",
                                         "ServerPath=store.example/files/", "ProxyPassword",
                                         "ProxyUser=puser", "StartUpload=1"}));
    EXPECT_EQ(bodies().files, (QStringList{a, b}));
    // Three chunks and three steps per file.
    EXPECT_EQ(wizard.max, 9);
    emit bodies().KiloByteCompleted();
    emit bodies().KiloByteCompleted();
    EXPECT_EQ(wizard.value, 2);
    // 2 of 9 steps is 22.2%, which the status shows as 22.
    EXPECT_EQ(wizard.statuses.last(), QLatin1String("DM.UploadPC|22|%"));

    // Nothing reaches the control until the whole batch is on the server.
    emit bodies().FileUploaded(a, QStringLiteral("G1"));
    EXPECT_TRUE(wizard.newFiles.isEmpty());
    emit bodies().FileUploaded(b, QStringLiteral("G2"));
    // Rows are numbered from 0 in summary order, so b.txt is row 1.
    EXPECT_EQ(wizard.rows, (QStringList{"0 uploaded", "1 uploaded"}));
    // Only one new-file XML reaches the control at a time; the next one comes when the control
    // calls GetNextNewFile.
    ASSERT_EQ(wizard.newFiles.size(), 1);
    EXPECT_TRUE(wizard.newFiles[0].contains(QLatin1String(R"(Name="a.pdf")")));
    EXPECT_TRUE(wizard.newFiles[0].contains(QLatin1String(R"(GUID="G1")")));
    EXPECT_TRUE(wizard.newFiles[0].contains(QLatin1String(R"(Type="PDF")")));
    EXPECT_FALSE(wizard.newFiles[0].contains(QLatin1String("b.txt")));
    run.GetNextNewFile();
    ASSERT_EQ(wizard.newFiles.size(), 2);
    EXPECT_TRUE(wizard.newFiles[1].contains(QLatin1String(R"(Name="b.txt")")));

    // The queue is empty: a.pdf's thumbnail goes up, b.txt's marker is stored at once.
    wizard.thumbnails = {{a, QStringLiteral("/cache/a.pdf~TN")},
                         {b, QStringLiteral("/cache/b.txt~NO")}};
    // With the queue empty, GetNextNewFile starts the thumbnail phase instead. A second connector
    // gets only the thumbnail paths to upload, while b.txt's marker is stored at once with an
    // empty GUID.
    run.GetNextNewFile();
    EXPECT_EQ(wizard.newFiles.size(), 2);
    ASSERT_EQ(wizard.connectors.size(), 2);
    EXPECT_EQ(wizard.connectors[1]->files, QStringList{"/cache/a.pdf~TN"});
    EXPECT_EQ(wizard.stored, QStringList{"b.txt="});
    EXPECT_TRUE(wizard.thumbnailLists.isEmpty());
    EXPECT_TRUE(wizard.done.isEmpty());

    // The last thumbnail upload completes the run. a.pdf is stored with GUID T1, the Thumbnails
    // list ending in CR LF goes to the control, progress reaches its maximum, and the done caption
    // is shown.
    emit wizard.connectors[1]->FileUploaded(QStringLiteral("/cache/a.pdf~TN"),
                                            QStringLiteral("T1"));
    EXPECT_EQ(wizard.stored, (QStringList{"b.txt=", "a.pdf=T1"}));
    EXPECT_EQ(wizard.thumbnailLists,
              QStringList{R"(<Thumbnails><TN FileID="1" TNGUID=""/><TN FileID="2" TNGUID="T1"/>)"
                          R"(</Thumbnails>)"
                          "\r\n"});
    EXPECT_EQ(wizard.value, wizard.max);
    EXPECT_EQ(wizard.statuses.last(), QLatin1String("DM.UpComp||"));
    EXPECT_EQ(wizard.done, QLatin1String("DM.Done||"));
    EXPECT_TRUE(wizard.errorTrap.reported.isEmpty());
}

TEST_F(UploadRunTest, AFailedBodyStopsTheHandOverAndAFailedThumbnailStillEndsTheRun) {
    // A body that fails marks its row; the bodies that arrive later are not handed over.
    emit bodies().Error(12002, QStringLiteral("timed out"), b);
    emit bodies().FileUploaded(a, QStringLiteral("G1"));
    ASSERT_EQ(wizard.rows.size(), 1);
    EXPECT_TRUE(wizard.rows[0].startsWith(QLatin1String("1 failed: DM.FileTransErr|b.txt|")));
    EXPECT_TRUE(wizard.newFiles.isEmpty());
    // Progress events after a failure are ignored too, so the value stays 0.
    emit bodies().KiloByteCompleted();
    EXPECT_EQ(wizard.value, 0);

    // A thumbnail the store refuses is recorded without one; with auto-close the wizard unloads
    // and the control still hears the list.
    wizard.thumbnails = {{a, QStringLiteral("/cache/a.pdf~TN")},
                         {b, QStringLiteral("/cache/b.txt~TN")}};
    wizard.autoCloses = true;
    // Calling AppendThumbnails with both files marked as uploaded starts the thumbnail connector,
    // as connectors[1] shows.
    run.AppendThumbnails(QStringLiteral(R"(<NewFile><file Name="a.pdf" IsUploaded="True"/>)"
                                        R"(<file Name="b.txt" IsUploaded="True"/></NewFile>)"));
    ASSERT_EQ(wizard.connectors.size(), 2);
    LoggingConnector& thumbs = *wizard.connectors[1];
    // An error for a sent thumbnail path stores that file with an empty GUID. An error for a path
    // the run never sent changes nothing. The run is not done yet because a.pdf's thumbnail is
    // still pending.
    emit thumbs.Error(12002, QStringLiteral("refused"), QStringLiteral("/cache/b.txt~TN"));
    emit thumbs.Error(12002, QStringLiteral("refused"), QStringLiteral("/elsewhere"));
    EXPECT_EQ(wizard.stored, QStringList{"b.txt="});
    EXPECT_EQ(wizard.unloads, 0);
    emit thumbs.FileUploaded(QStringLiteral("/cache/a.pdf~TN"), QStringLiteral("T1"));
    EXPECT_EQ(wizard.stored, (QStringList{"b.txt=", "a.pdf=T1"}));
    // When the last thumbnail lands, auto-close unloads the wizard, so no done caption is shown,
    // yet the thumbnail list still reaches the control.
    EXPECT_EQ(wizard.unloads, 1);
    EXPECT_TRUE(wizard.done.isEmpty());
    EXPECT_EQ(wizard.thumbnailLists.size(), 1);
}

} // namespace
} // namespace test_uploadrun
