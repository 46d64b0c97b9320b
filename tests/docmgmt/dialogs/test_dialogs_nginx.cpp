// The download and delete dialogs with the real Connector program, started by activation on a
// private bus, moving bodies through the nginx peer.
#include "dialogfixture.h"

#include "connector/connectorproxy.h"
#include "docmgmt/dialogs/frmdelete.h"
#include "docmgmt/dialogs/frmdownload.h"
#include "docmgmt/dialogs/frmupload.h"
#include "platform/forms/keyedlist.h"
#include "platform/xml/xmldom.h"
#include "support/docfixtures.h"
#include "support/eventloop.h"
#include "support/peers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace test_dialogs_nginx {
namespace {

// Runs the dialogs against a real Connector activated on the session bus, storing objects as files
// in the nginx peer's root directory. Tests are skipped when that peer is not installed.
class DialogsNginx : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        peer = peerInfo("nginx_dav");
        if (peer.empty())
            GTEST_SKIP() << "the nginx peer is not installed";
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "no private bus";
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage env =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        // Services the bus activates afterwards inherit these variables: the Connector learns the
        // peer's port, and no_proxy keeps its local requests off any configured proxy.
        env << QVariant::fromValue(QMap<QString, QString>{
            {"DOCSTORE_HTTP_PORT", QString::fromStdString(peer["NGINX_HTTP_PORT"])},
            {"no_proxy", "127.0.0.1,localhost"}});
        ASSERT_EQ(bus.call(env).type(), QDBusMessage::ReplyMessage);
        root = QDir(QString::fromStdString(peer["NGINX_ROOT"]));
        // A fresh folder per test, "g" plus eight hex digits of a new UUID, keeps objects apart
        // and lets requests() count only this test's lines in the shared access log.
        folder = "g" + QUuid::createUuid().toString(QUuid::Id128).left(8);
        ASSERT_TRUE(root.mkpath(folder));
        target = home.filePath("chosen");
        ASSERT_TRUE(QDir().mkpath(target));
    }
    static ConnectorCreator busConnectors() {
        // Each call asks the bus factory for a new connector, so each dialog gets its own.
        return []() -> std::shared_ptr<IConnector> { return ConnectorBusFactory().create(); };
    }
    // Writes the body straight into the peer's folder under a new 32-digit uppercase hex name,
    // which the dialogs then use as the object's GUID.
    QString store(const QByteArray& body) {
        const QString guid = QUuid::createUuid().toString(QUuid::Id128).toUpper();
        QFile f(root.filePath(folder + '/' + guid));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        return guid;
    }
    int requests(const QString& verb) const {
        const QString log = QString::fromUtf8(
            readFileOrMissing(QString::fromStdString(peer.at("NGINX_ACCESS_LOG"))));
        // Counts log lines that begin with the verb followed by a path in this test's folder
        // ending in a 32-digit hex name; MultilineOption makes ^ match at each line start.
        return int(
            log.count(QRegularExpression(QStringLiteral("^%1 /%2/[0-9A-F]{32} ").arg(verb, folder),
                                         QRegularExpression::MultilineOption)));
    }

    std::map<std::string, std::string> peer;
    QDir root;
    QString folder;
    QString target;
};

// A deterministic pattern, byte i = (37 i + seed) mod 256; seed 1 gives 1, 38, 75, ..., so each
// file differs and a mixed-up body fails the comparison.
QByteArray body(int size, int seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + seed) & 0xff);
    return b;
}

TEST_F(DialogsNginx, DownloadsIntoTheChosenFolderAndAMissingObjectKeepsTheLocalFile) {
    // The sizes sit around the 10000 chunk size set below: 25000 is not a multiple of it, 123 is
    // under one chunk, and 40001 exceeds four chunks by one byte.
    const QByteArray a = body(25000, 1), b = body(123, 2), c = body(40001, 3);
    const QString ga = store(a), gb = store(b), gc = store(c);
    // No object is ever stored under this name, so the peer answers 404 for it.
    const QString missing = "0123456789ABCDEF0123456789ABCDEF";
    // Existing d.txt and a.bin make the dialog ask twice before replacing.
    for (const char* name : {"/d.txt", "/a.bin"}) {
        QFile old(target + name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    auto form = std::make_shared<frmDownload>(busConnectors());
    QStringList completed;
    QList<ErrorReport> errors;
    form->DownloadComplete = [&](const QString& k) { completed << k; };
    form->RaiseError = [&](const QString& xml) { errors << readError(xml); };
    form->settings.LanguageObject = language;
    form->addItem({{}, "a.bin", ga, {}, {}, {}});
    form->addItem({{}, "d.txt", missing, {}, {}, {}});
    form->addItem({{}, "b.bin", gb, {}, {}, {}});
    form->addItem({{}, "c.bin", gc, {}, {}, {}});
    form->settings.ChunkSize = 10000;
    // The total is 25000 + 123 + 40001 = 65124 bytes.
    form->lTotalSize = a.size() + b.size() + c.size();
    form->sDownloadPath = target + "/";
    form->sServerPath = "127.0.0.1/" + folder + "/";
    forms.msgBox.answers = {6, 6}; // replace d.txt, then a.bin
    ASSERT_TRUE(form->StartDownload());
    // Completion and the error arrive asynchronously from the activated Connector, so each is
    // awaited before the files are checked.
    ASSERT_TRUE(waitUntil([&] { return !completed.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(forms.msgBox.calls.size(), 2);
    EXPECT_EQ(readFileOrMissing(target + "/a.bin"), a); // an arrival replaces the old file
    EXPECT_EQ(readFileOrMissing(target + "/b.bin"), b);
    EXPECT_EQ(readFileOrMissing(target + "/c.bin"), c);
    // Even though replacement was confirmed, the failed download leaves the old d.txt untouched.
    EXPECT_EQ(readFileOrMissing(target + "/d.txt"), "old");
    EXPECT_EQ(errors[0].number, 404);
    auto* list = form->formWindow()->findChild<KeyedList*>("DownloadList");
    // Row 1 is d.txt: the two-argument error text with an empty second argument, and an error
    // icon; row 3, c.bin, shows the check icon.
    EXPECT_EQ(list->itemAt(1).text(), "[DM.FileTransErr]d.txt|");
    EXPECT_EQ(list->itemAt(1).smallIcon(), "error");
    EXPECT_EQ(list->itemAt(3).smallIcon(), "check");
    // Nothing but the four files: no temporary file left behind.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.bin", "b.bin", "c.bin", "d.txt"}));
}

TEST_F(DialogsNginx, ADeleteBatchWithAnAbsentObjectEndsUnloaded) {
    const QStringList guids = {store("one"), "FEDCBA9876543210FEDCBA9876543210", store("three")};
    // Counting before the batch means only this batch's DELETE lines are compared below.
    const int before = requests("DELETE");
    auto form = std::make_shared<frmDelete>(busConnectors());
    form->settings.LanguageObject = language;
    form->Centre();
    form->GUIDs = guids;
    form->progressMax = int(guids.size());
    form->settings.ServerPath = "127.0.0.1/" + folder + "/";
    form->DeleteFiles();
    // Still loaded right after DeleteFiles: the deletions run asynchronously and the form unloads
    // only once the batch is done.
    ASSERT_TRUE(form->isLoaded());
    ASSERT_TRUE(waitUntil([&] { return !form->isLoaded(); }));
    // The absent object counts toward progress, so all three steps are reached.
    EXPECT_EQ(form->progressValue, 3);
    // The log line can be written after the reply, so the count is awaited too.
    EXPECT_TRUE(waitUntil([&] { return requests("DELETE") - before == 3; }))
        << requests("DELETE") - before;
    EXPECT_FALSE(root.exists(folder + '/' + guids[0]));
    EXPECT_FALSE(root.exists(folder + '/' + guids[2]));
}

// The control's side of an upload: numbers from the control's folder, an identifier per file.
class UploadHost : public IUploadHost {
public:
    // Thumbnail identifiers by file name; addThumbnail returns 0 for any name missing here, as
    // QHash::value does.
    QHash<QString, int32_t> ids;
    bool vcStateOn() const override { return false; }
    QString currentXml() const override { return QStringLiteral("<folder ID=\"5\"/>"); }
    QStringList uploadedFiles() const override { return {}; }
    int32_t addThumbnail(const QString& name, const QString&) override { return ids.value(name); }
};

TEST_F(DialogsNginx, TheWizardStoresBodiesAndThumbnailsAndHandsOverTheirNames) {
    const QString pdf = home.filePath("plan.pdf"), png = home.filePath("shot.png"),
                  txt = home.filePath("notes.txt");
    ASSERT_TRUE(docfixtures::writePdf(pdf, {QSizeF(400, 400)}));
    ASSERT_TRUE(docfixtures::writePng(png, 300, 300));
    {
        QFile text(txt);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(body(25000, 4));
    }
    UploadHost host;
    host.ids = {{"plan.pdf", 11}, {"shot.png", 12}, {"notes.txt", 13}};
    auto wizard = std::make_shared<frmUpload>();
    QStringList newFiles, thumbnails;
    QList<ErrorReport> errors;
    // A QPointer and the timer's context object drop the deferred calls if the wizard is destroyed
    // first.
    QPointer<frmUpload> target(wizard.get());
    wizard->newConnector = busConnectors();
    wizard->Parent = &host;
    wizard->settings.ChunkSize = 10000;
    wizard->settings.LanguageObject = language;
    wizard->RaiseError = [&](const QString& xml) { errors << readError(xml); };
    // The next number is answered on a later turn of the event loop, not inside the call.
    wizard->GetNextNumber = [target] {
        QTimer::singleShot(0, target, [target] { target->SetNextNumber(QStringLiteral("D-1")); });
    };
    // The control answers each new file once the page has stored it.
    wizard->NewFile = [&newFiles, target](const QString& xml) {
        newFiles << xml;
        QTimer::singleShot(0, target, [target] { target->GetNextNewFile(); });
    };
    wizard->UpdateThumbnails = [&thumbnails](const QString& xml) { thumbnails << xml; };
    wizard->Height();
    wizard->settings.ServerPath = "127.0.0.1/" + folder + "/";
    wizard->ParentFolderID = QStringLiteral("5");
    wizard->Show(false);
    wizard->UploadList1_Drop({pdf, png, txt});
    // Presses navigation button 3 up to four times, stopping as soon as page 4 is reached.
    for (int i = 0; i < 4 && wizard->currentPage() < 4; ++i)
        wizard->cmdNav_Click(3);
    ASSERT_EQ(wizard->currentPage(), 4);
    // Page 4's list fills asynchronously; all three files must appear before moving on.
    ASSERT_TRUE(waitUntil([&] { return wizard->window()->UploadList4->count() == 3; }));
    wizard->cmdNav_Click(3);
    ASSERT_EQ(wizard->currentPage(), 5);
    wizard->cmdNav_Click(4);
    // Processing and storing may take long, so this waits up to 60 seconds for either the
    // thumbnail list or an error.
    ASSERT_TRUE(waitUntil([&] { return !thumbnails.isEmpty() || !errors.isEmpty(); }, 60000));
    // gtest evaluates the streamed message only on failure, so errors[0] is read only when an
    // error exists.
    ASSERT_TRUE(errors.isEmpty()) << errors[0].description.toStdString();

    // Each body under the name its element gives, byte for byte.
    ASSERT_EQ(newFiles.size(), 3);
    QHash<QString, QString> guidOf;
    for (const QString& text : newFiles) {
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(text)) << text.toStdString();
        // Each NewFile document holds one file element; its GUID must be 32 uppercase hex digits
        // and is mapped by the element's Name.
        const XmlNode file = doc.documentElement().firstChildElement(QStringLiteral("file"));
        const QString guid = file.attribute(QStringLiteral("GUID"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(guid).hasMatch());
        guidOf.insert(file.attribute(QStringLiteral("Name")), guid);
    }
    for (const QString& path : {pdf, png, txt}) {
        const QString name = QFileInfo(path).fileName();
        ASSERT_TRUE(guidOf.contains(name)) << name.toStdString();
        EXPECT_EQ(readFileOrMissing(root.filePath(folder + '/' + guidOf[name])),
                  readFileOrMissing(path))
            << name.toStdString();
    }
    // One list of thumbnails: the text file without one, the others stored as 100 x 100 JPEGs.
    ASSERT_EQ(thumbnails.size(), 1);
    // The thumbnail list must end with its closing tag followed by CR LF.
    EXPECT_TRUE(thumbnails[0].endsWith("</Thumbnails>\r\n"));
    XmlDocument list;
    ASSERT_TRUE(list.loadXML(thumbnails[0]));
    QHash<QString, QString> thumbnailOf;
    for (const XmlNode& tn : list.documentElement().elementsByTagName(QStringLiteral("TN")))
        thumbnailOf.insert(tn.attribute(QStringLiteral("FileID")),
                           tn.attribute(QStringLiteral("TNGUID")));
    // One TN entry per uploaded file, keyed by the identifiers from host.ids: 11, 12 and 13.
    ASSERT_EQ(thumbnailOf.size(), 3);
    // File 13 is notes.txt, which gets an empty TNGUID.
    EXPECT_EQ(thumbnailOf.value("13"), QString());
    for (const char* id : {"11", "12"}) {
        const QString guid = thumbnailOf.value(QLatin1String(id));
        ASSERT_FALSE(guid.isEmpty()) << id;
        const QImage image(root.filePath(folder + '/' + guid), "JPEG");
        EXPECT_EQ(image.size(), QSize(100, 100)) << id;
    }
    // The wizard closed itself when done.
    EXPECT_FALSE(wizard->isLoaded());
}

} // namespace
} // namespace test_dialogs_nginx
