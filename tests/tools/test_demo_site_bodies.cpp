// The sample store's bodies: one per stored file, each a document its reader opens, each "Size"
// its body's size, and two runs writing the same bytes.
#include "docstore_paths.h"
#include "platform/engine/engine.h"
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitebodies.h"

#include "support/demostore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <set>

namespace {

// Counts what libdxflib hands over.
struct DxfCounter : DL_CreationAdapter {
    // A set, so a layer name reported more than once counts once toward the layer check below.
    std::set<std::string> layers;
    // Each counter starts at zero per instance and is raised once per matching callback that
    // DL_Dxf::in makes while reading.
    int lines = 0, arcs = 0, circles = 0, vertices = 0, texts = 0;
    void addLayer(const DL_LayerData& d) override { layers.insert(d.name); }
    void addLine(const DL_LineData&) override { ++lines; }
    void addArc(const DL_ArcData&) override { ++arcs; }
    void addCircle(const DL_CircleData&) override { ++circles; }
    void addVertex(const DL_VertexData&) override { ++vertices; }
    void addText(const DL_TextData&) override { ++texts; }
};

class DemoSiteBodiesTest : public ::testing::Test {
protected:
    // The order matters: the sample must be copied before folders.xml can be read from the copy. A
    // failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(demostore::copySample(store.path(), &error)) << error.toStdString();
        QFile f(QDir(store.path()).filePath("folders.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(folders.loadXML(QString::fromUtf8(f.readAll())));
    }
    // A body lives under bodies/ and is named by the file's GUID attribute. The path is built
    // whether or not the file exists.
    QString body(const XmlNode& file) const {
        return QDir(store.path()).filePath("bodies/" + file.attribute("GUID"));
    }
    // A linear scan over every file element that returns the first whose Name matches. With no
    // match it returns a null node, which callers check with isNull.
    XmlNode named(const QString& name) const {
        for (const XmlNode& f : folders.getElementsByTagName("file"))
            if (f.attribute("Name") == name)
                return f;
        return XmlNode();
    }

    // The directory and everything copied into it go away with the fixture, so tests never share a
    // store.
    QTemporaryDir store;
    XmlDocument folders;
};

// Walks every file entry except URLs, which have no body. It checks that the body exists and
// matches its Size, then opens it with the reader for its type and tallies the types for the
// minimum counts at the end.
TEST_F(DemoSiteBodiesTest, EveryFileHasABodyItsReaderOpens) {
    QMap<QString, int> types;
    for (const XmlNode& f : folders.getElementsByTagName("file")) {
        // Lower-cased so that "PDF" and "pdf" land in the same tally and branch.
        const QString type = f.attribute("Type").toLower();
        if (type == "url")
            continue;
        SCOPED_TRACE(f.attribute("Name").toStdString());
        const QString path = body(f);
        ASSERT_TRUE(QFileInfo(path).isFile());
        // Compared as strings, so Size must be the plain decimal byte count, for example "20480"
        // for a 20480-byte body.
        EXPECT_EQ(f.attribute("Size"), QString::number(QFileInfo(path).size()));
        ++types[type];
        if (type == "pdf") {
            const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
            ASSERT_TRUE(doc && !doc->isLocked());
            ASSERT_GE(doc->numPages(), 1);
            // An empty QRectF asks Poppler for the text of the whole page. The first page must
            // show the file's Number attribute.
            EXPECT_TRUE(doc->page(0)->text(QRectF()).contains(f.attribute("Number")));
        } else if (type == "png" || type == "jpg" || type == "tif") {
            QImageReader reader(path);
            // imageCount is read before read(). A TIFF body must hold three pages, and a PNG or
            // JPEG body exactly one.
            const int pages = reader.imageCount();
            EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(pages, type == "tif" ? 3 : 1);
        } else if (type == "dxf") {
            DxfCounter counter;
            DL_Dxf dxf;
            // encodeName gives the path in the local 8-bit file-name encoding that dxflib's
            // std::string interface expects. in() returns false when the file cannot be opened.
            ASSERT_TRUE(dxf.in(QFile::encodeName(path).toStdString(), &counter));
            EXPECT_GE(counter.layers.size(), 5u);
            EXPECT_GE(counter.texts, 2);
            EXPECT_GE(counter.lines, 4);
        }
    }
    // Drawings are DXF now; one file of each type the viewer cannot open remains.
    EXPECT_GE(types.value("dxf"), 20);
    // QMap::value yields 0 for a type never seen, so a missing type fails its minimum rather than
    // being skipped.
    EXPECT_GE(types.value("pdf"), 20);
    EXPECT_GE(types.value("jpg") + types.value("png"), 10);
    EXPECT_GE(types.value("tif"), 1);
    EXPECT_GE(types.value("txt"), 1);
    // Each of these unopenable types must occur exactly once, neither missing nor duplicated.
    for (const char* type : {"dwg", "docx", "xlsx"})
        EXPECT_EQ(types.value(type), 1) << type;
}

// Pictures, drawings and PDFs carry a thumbnail beside their body, named by "TNGUID"; the
// types the engine cannot open keep "TNGUID" empty.
TEST_F(DemoSiteBodiesTest, DrawableFilesHaveAThumbnailUnderTheirTnguid) {
    // Types in neither set, such as txt, pass both checks untouched.
    const QSet<QString> drawable = {"pdf", "dxf", "png", "jpg", "tif"};
    const QSet<QString> notDrawable = {"dwg", "docx", "xlsx", "url"};
    int thumbnails = 0;
    for (const XmlNode& f : folders.getElementsByTagName("file")) {
        const QString type = f.attribute("Type").toLower();
        const QString tnguid = f.attribute("TNGUID");
        SCOPED_TRACE(f.attribute("Name").toStdString());
        // There is no continue here: a non-drawable type also fails the drawable test below and is
        // skipped there.
        if (notDrawable.contains(type)) {
            EXPECT_TRUE(tnguid.isEmpty());
        }
        if (!drawable.contains(type))
            continue;
        // The TNGUID must be exactly 32 upper-case hex digits. An ASSERT stops the walk at the
        // first bad one, because the path built from it would be meaningless.
        ASSERT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(tnguid).hasMatch());
        EXPECT_NE(tnguid, f.attribute("GUID"));
        QImageReader reader(QDir(store.path()).filePath("bodies/" + tnguid));
        // The thumbnail path has no extension, so the reader can only tell the format by sniffing
        // the bytes.
        EXPECT_EQ(reader.format(), "jpeg") << "the format comes from the content";
        const QImage picture = reader.read();
        ASSERT_EQ(picture.size(), QSize(100, 100));
        // The page is drawn on the black ground.
        int drawn = 0;
        // Counts pixels brighter than grey 40 over the whole 100×100 thumbnail. More than 20 of
        // them means something was drawn on the black background.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                drawn += qGray(picture.pixel(x, y)) > 40;
        EXPECT_GT(drawn, 20);
        ++thumbnails;
    }
    // At least 50 drawable files must each have passed every check above.
    EXPECT_GE(thumbnails, 50);
}

// The photos and scans show their file's number and title: dark text on a white band along the
// bottom edge of each page.
TEST_F(DemoSiteBodiesTest, PicturesShowTheirNumberAndTitle) {
    int pictures = 0;
    for (const XmlNode& f : folders.getElementsByTagName("file")) {
        const QString type = f.attribute("Type").toLower();
        if (type != "png" && type != "jpg" && type != "tif")
            continue;
        SCOPED_TRACE(f.attribute("Name").toStdString());
        QImageReader reader(QDir(store.path()).filePath("bodies/" + f.attribute("GUID")));
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull());
        // The band: 36 pixels high, 4 above the bottom edge.
        int white = 0, dark = 0, all = 0;
        // The scan covers rows from height-38 up to height-7 (32 rows) and leaves a 6-pixel margin
        // left and right. For a 600×400 picture that is rows 362–393 and columns 6–593, so all =
        // 32 × 588 = 18816.
        for (int y = picture.height() - 38; y < picture.height() - 6; ++y)
            for (int x = 6; x < picture.width() - 6; ++x, ++all) {
                const int grey = qGray(picture.pixel(x, y));
                // Mid greys between 80 and 230 count toward all but toward neither white nor dark.
                white += grey > 230;
                dark += grey < 80;
            }
        // More than half of the scanned pixels must be near-white.
        EXPECT_GT(white, all / 2) << "a white band";
        // An absolute count of more than 100 dark pixels, whatever the picture's size.
        EXPECT_GT(dark, 100) << "with text on it";
        ++pictures;
    }
    EXPECT_GE(pictures, 10);
}

// Checks two cross-file features. A PDF must carry optional-content groups, and the site plan must
// reference the title block three ways: in the folder XML, in the drawing's own xref as the engine
// reports it, and in the demo site's open reply.
TEST_F(DemoSiteBodiesTest, LayeredPlanHasThreeGroupsAndTheSitePlanNamesItsTitleBlock) {
    const XmlNode layered = named("Layered Ground Floor Plan.pdf");
    ASSERT_FALSE(layered.isNull());
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(body(layered));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->numPages(), 3);
    // rowCount on the optional content model counts its top-level groups, expected to be three
    // here.
    ASSERT_TRUE(doc->hasOptionalContent());
    EXPECT_EQ(doc->optionalContentModel()->rowCount(), 3);

    const XmlNode plan = named("Site Plan.dxf");
    const XmlNode block = named("Title Block.dxf");
    ASSERT_FALSE(plan.isNull() || block.isNull());
    // The link in folders.xml: the plan's XRefID holds the title block's ID.
    EXPECT_EQ(plan.attribute("XRefID"), block.attribute("ID"));
    // The drawing itself carries the reference: an xref block that the engine reports, resolved
    // beside the drawing, where the cache keeps referenced files under their names.
    auto drawing = realEngine()->newFactory()->Open(QVariant(body(plan)));
    ASSERT_TRUE(drawing);
    QStringList xrefs;
    QObject::connect(drawing.get(), &EngineDocument::XrefPath,
                     [&](const QString& p, const QVariant&) { xrefs << p; });
    drawing->Contents();
    // Exactly one xref is expected, resolved to "Title Block.dxf" in the same bodies directory as
    // the plan.
    EXPECT_EQ(xrefs, QStringList{QFileInfo(body(plan)).dir().filePath("Title Block.dxf")});

    // The open reply of the site plan names the title block as its reference.
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    // Request 13 with Param1 set to the plan's ID and Param2=1, concatenated with no separator.
    // The reply must carry code 13, an Xref element naming the title block with its GUID, and
    // ContactID C-0002.
    const demosite::Answer a = site.answer(13, "Param1=" + plan.attribute("ID") + "Param2=1");
    ASSERT_TRUE(a.reply.has_value());
    EXPECT_EQ(a.reply->code, 13);
    EXPECT_TRUE(
        a.reply->data.contains(QString("<Xref FileName=\"Title Block.dxf\" FileGUID=\"%1\"/>")
                                   .arg(block.attribute("GUID"))));
    EXPECT_TRUE(a.reply->data.contains("ContactID=\"C-0002\""));
}

// Generates a second store from scratch and compares every file of the fixture's sample copy
// against it byte for byte, so any non-deterministic output fails.
TEST_F(DemoSiteBodiesTest, TwoRunsWriteTheSameBytes) {
    QTemporaryDir again;
    ASSERT_TRUE(demosite::generate(again.path()));
    QStringList files;
    // Subdirectories is needed so that the bodies/ files are included. Relative names locate each
    // file's twin in the second store.
    QDirIterator it(store.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(store.path()).relativeFilePath(it.next());
    // More than 200 files guards against an empty walk passing vacuously.
    EXPECT_GT(files.size(), 200);
    for (const QString& name : files) {
        QFile a(QDir(store.path()).filePath(name)), b(QDir(again.path()).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
            << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

// The sample's earlier versions and deleted files have bodies of their own, and every item has
// permission entries that give the current user the item's stored mask.
TEST_F(DemoSiteBodiesTest, VersionsDeletedFilesAndPermissionsOfTheSample) {
    // An ASSERT inside the lambda only leaves the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    auto load = [&](const char* name, XmlDocument& doc) {
        QFile f(QDir(store.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(f.readAll()))) << name;
    };
    XmlDocument history, deleted, permissions;
    ASSERT_NO_FATAL_FAILURE(load("history.xml", history));
    ASSERT_NO_FATAL_FAILURE(load("deleted.xml", deleted));
    ASSERT_NO_FATAL_FAILURE(load("permissions.xml", permissions));

    // One child of history's root per file that has earlier versions; between 10 and 14 of them
    // are expected.
    const QList<XmlNode> kept = history.documentElement().childElements();
    EXPECT_GE(kept.size(), 10);
    EXPECT_LE(kept.size(), 14);
    // Seeded with every current body GUID. Each version GUID is checked and then added, so a clash
    // with a current body or with another version is caught.
    QSet<QString> guids;
    for (const XmlNode& f : folders.getElementsByTagName("file"))
        guids << f.attribute("GUID");
    bool rootFile = false;
    for (const XmlNode& file : kept) {
        XmlNode current;
        // Scans every file entry. If IDs repeat, the last match wins.
        for (const XmlNode& f : folders.getElementsByTagName("file"))
            if (f.attribute("ID") == file.attribute("ID"))
                current = f;
        ASSERT_FALSE(current.isNull());
        rootFile = rootFile || current.parentNode() == folders.documentElement();
        const QList<XmlNode> versions = file.childElements();
        EXPECT_GE(versions.size(), 2);
        EXPECT_LE(versions.size(), 4);
        // The current file counts as one more version than those stored: with 3 stored versions,
        // VersionNumber must be 4.
        EXPECT_EQ(current.attribute("VersionNumber").toInt(), versions.size() + 1);
        for (const XmlNode& v : versions) {
            const QString path = QDir(store.path()).filePath("bodies/" + v.attribute("GUID"));
            // A missing version body gives QFileInfo size 0, which fails this comparison unless
            // FileSize is "0".
            EXPECT_EQ(v.attribute("FileSize"), QString::number(QFileInfo(path).size()));
            EXPECT_FALSE(guids.contains(v.attribute("GUID")));
            guids << v.attribute("GUID");
            if (current.attribute("Type") == "pdf") {
                const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
                ASSERT_TRUE(doc);
                // Each stored PDF version must show "(version N)" on its first page, where N is
                // its own VersionNumber.
                EXPECT_TRUE(doc->page(0)->text(QRectF()).contains(
                    QString("(version %1)").arg(v.attribute("VersionNumber"))));
            }
        }
    }
    EXPECT_TRUE(rootFile) << "the root folder lists a file with a history";

    // Deleted files keep their bodies, and those GUIDs must differ from every current and
    // historical one.
    const QList<XmlNode> gone = deleted.getElementsByTagName("file");
    EXPECT_GE(gone.size(), 6);
    for (const XmlNode& f : gone) {
        EXPECT_TRUE(QFileInfo::exists(body(f))) << f.attribute("Name").toStdString();
        EXPECT_FALSE(guids.contains(f.attribute("GUID")));
    }

    // Every item's entries give the current user (group 1) the item's stored mask.
    QHash<QString, XmlNode> entries;
    // Keyed by element name plus ID, so folder 3 ("folder3") and file 3 ("file3") stay apart.
    for (const XmlNode& e : permissions.documentElement().childElements())
        entries.insert(e.nodeName() + e.attribute("ID"), e);
    for (const char* kind : {"folder", "file"})
        for (const XmlNode& item : folders.getElementsByTagName(kind)) {
            const XmlNode entry = entries.value(kind + item.attribute("ID"));
            ASSERT_FALSE(entry.isNull()) << kind << item.attribute("ID").toStdString();
            QString mask;
            // The last entry for GroupID 1 wins. If there is none, mask stays empty and matches
            // only an item whose own AccessType is empty.
            for (const XmlNode& e : entry.childElements())
                if (e.attribute("GroupID") == "1")
                    mask = e.attribute("AccessType");
            EXPECT_EQ(mask, item.attribute("AccessType"));
        }
}

// demo-site DIR keeps a store of the current format as it is and writes one of an older format
// (from before the bodies) anew.
TEST(DemoSiteProgram, KeepsACurrentStoreAndRewritesAnOlderOne) {
    QTemporaryDir dir;
    // The demo-site executable from the build tree, located through the DOCSTORE_BINARY_DIR macro.
    const QString program = QStringLiteral(DOCSTORE_BINARY_DIR "/tools/demo-site/demo-site");
    auto run = [&] {
        QProcess p;
        p.start(program, {dir.path()});
        // Fails when the process runs longer than 60 s or exits non-zero.
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(demostore::copySample(dir.path()));
    const QString folders = QDir(dir.path()).filePath("folders.xml");
    const QString marker = QDir(dir.path()).filePath("demo-site.json");
    // WriteOnly truncates the file. The lambda succeeds only if every byte was written.
    auto overwrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // A current-format store must be left alone, so this minimal folders.xml has to survive the
    // run unchanged.
    ASSERT_TRUE(overwrite(folders, "<folder ID=\"1\" Name=\"Kept\"/>"));
    ASSERT_TRUE(run());
    QFile kept(folders);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "<folder ID=\"1\" Name=\"Kept\"/>");
    kept.close();

    // Marking the store as format 1 and deleting bodies/ makes the run rebuild it. The marker must
    // then read kStoreFormat, and more than 200 bodies must be back.
    ASSERT_TRUE(overwrite(marker, R"({"store": "DocStore demo site", "format": 1})"));
    ASSERT_TRUE(QDir(QDir(dir.path()).filePath("bodies")).removeRecursively());
    ASSERT_TRUE(run());
    EXPECT_EQ(demosite::storeFormat(dir.path()), demosite::kStoreFormat);
    EXPECT_GT(QDir(QDir(dir.path()).filePath("bodies")).entryList(QDir::Files).size(), 200);

    // A store from before the versions, deleted files and permissions is written anew too.
    const QStringList versionFiles = {"history.xml", "deleted.xml", "permissions.xml"};
    for (const QString& name : versionFiles)
        ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(name)));
    // The same for a format-2 store: the three removed files must be written again.
    ASSERT_TRUE(overwrite(marker, R"({"store": "DocStore demo site", "format": 2})"));
    ASSERT_TRUE(run());
    for (const QString& name : versionFiles)
        EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(name))) << name.toStdString();
}

// demo-site --force writes every file of the store anew: changes and saved markups go, so old
// markups cannot attach to a new file that reuses an id.
TEST(DemoSiteProgram, ForceRewritesEveryFileOfTheStore) {
    // fresh is an untouched sample copy that serves as the expected result after --force.
    QTemporaryDir dir, fresh;
    ASSERT_TRUE(demostore::copySample(dir.path()));
    ASSERT_TRUE(demostore::copySample(fresh.path()));
    const QDir d(dir.path());
    auto overwrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QStringList files = {"folders.xml",     "history.xml",  "deleted.xml",
                               "permissions.xml", "language.xml", "users.xml"};
    for (const QString& name : files)
        ASSERT_TRUE(overwrite(d.filePath(name), "<changed/>"));
    // A saved markup for file ID 3. --force must delete redlines.xml, so the markup cannot attach
    // to a new file 3.
    ASSERT_TRUE(overwrite(d.filePath("redlines.xml"),
                          "<redlines><file ID=\"3\"><Redline RedlineID=\"1\"/></file></redlines>"));
    QProcess p;
    p.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/demo-site/demo-site"),
            {"--force", dir.path()});
    // Twice the usual timeout, since --force rewrites the whole store.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString& name : files) {
        QFile a(d.filePath(name)), b(QDir(fresh.path()).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(d.filePath("redlines.xml")));
}

// --mode, --vc and --admin are kept in the store's page settings until they are given again;
// a wrong value changes nothing.
TEST(DemoSiteProgram, PageSettingsAreKeptUntilGivenAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(demostore::copySample(dir.path()));
    // args is taken by value and the store path appended last. The lambda returns the exit code,
    // or -1 when the process outlives 60 s.
    auto run = [&](QStringList args) {
        QProcess p;
        p.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/demo-site/demo-site"),
                args << dir.path());
        return p.waitForFinished(60000) ? p.exitCode() : -1;
    };
    // Loads a new DemoSite on each call, so it reads whatever the last run left on disk.
    auto settings = [&] {
        demosite::DemoSite site;
        EXPECT_TRUE(site.load(dir.path()));
        return site.settings();
    };
    // The sample's defaults: VC on, not admin.
    EXPECT_EQ(settings().VCState, "Yes");
    EXPECT_FALSE(settings().IsAdmin);
    ASSERT_EQ(run({"--vc", "no", "--admin", "yes", "--mode", "3"}), 0);
    EXPECT_EQ(settings().VCState, "No");
    EXPECT_TRUE(settings().IsAdmin);
    EXPECT_EQ(settings().Mode, "3");
    // A run without flags must keep all three earlier values.
    ASSERT_EQ(run({}), 0);
    EXPECT_EQ(settings().VCState, "No");
    EXPECT_TRUE(settings().IsAdmin);
    // "off" is not accepted: the run exits with 2 and VCState keeps "No".
    EXPECT_EQ(run({"--vc", "off"}), 2);
    EXPECT_EQ(settings().VCState, "No");
    ASSERT_EQ(run({"--vc", "yes", "--admin", "no"}), 0);
    EXPECT_EQ(settings().VCState, "Yes");
    EXPECT_FALSE(settings().IsAdmin);
    // Mode was not given in the last run, so the 3 from the first run remains.
    EXPECT_EQ(settings().Mode, "3");
}

// A store kept from an earlier build takes this build's texts when the program runs on it; what
// the user changed in it stays.
TEST(DemoSiteProgram, AKeptStoreTakesThisBuildsTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(demostore::copySample(dir.path()));
    const QDir d(dir.path());
    auto bytes = [&](const char* name) {
        QFile f(d.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto write = [&](const char* name, const QByteArray& content) {
        QFile f(d.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The sample starts with exactly this build's language texts. They are then replaced by an
    // older text, and a folder is renamed as the user's change.
    const QByteArray texts = demosite::englishLanguageXml().toUtf8();
    ASSERT_EQ(bytes("language.xml"), texts);
    write("language.xml", R"(<Language><DM.VC.FileChInst2 v="Older text."/></Language>)");
    QByteArray folders = bytes("folders.xml");
    folders.replace("01 Architecture", "01 Architecture (renamed)");
    write("folders.xml", folders);

    QProcess p;
    p.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/demo-site/demo-site"), {dir.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // After the run the language file holds this build's texts again, while the renamed folder is
    // kept byte for byte.
    EXPECT_EQ(bytes("language.xml"), texts);
    EXPECT_EQ(bytes("folders.xml"), folders);
}

// The benchmark's large PDF: a drawn first sheet, then picture pages up to the asked size.
TEST(DemoSiteLargeBody, PicturePagesFillThePdfUpToTheAskedSize) {
    QTemporaryDir dir;
    // The last field, 7,000,000, is the targetSize checked below. The third field is text the
    // first page must show.
    const demosite::BodySpec document{42,    "pdf", "RL-G-0042", "Large plan",
                                      false, false, 7'000'000};
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    ASSERT_TRUE(demosite::writeBody(a, document));
    ASSERT_TRUE(demosite::writeBody(b, document));
    EXPECT_GE(QFileInfo(a).size(), document.targetSize);
    // The body may overshoot by at most one 3 MiB picture page plus 100,000 bytes of slack: below
    // 7,000,000 + 3,145,728 + 100,000 = 10,245,728.
    EXPECT_LT(QFileInfo(a).size(), document.targetSize + 3 * 1024 * 1024 + 100'000);
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(a);
    ASSERT_TRUE(doc);
    // Two 3 MiB pictures give 6,291,456 bytes, still under 7,000,000, so a third one is needed.
    // That makes four pages with the sheet.
    EXPECT_EQ(doc->numPages(), 4); // the sheet and three pictures of 3 MiB
    EXPECT_TRUE(doc->page(0)->text(QRectF()).contains("RL-G-0042"));
    // The page is rendered at 10 dpi. The pixel at (60, 40) read below must lie inside the
    // resulting image.
    const QImage picture = doc->page(3)->renderToImage(10, 10);
    EXPECT_FALSE(picture.isNull());
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(60, 40)) << "noise, not a blank page";
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    // Two writes from the same spec must give identical bytes.
    EXPECT_EQ(fa.readAll(), fb.readAll());
}

} // namespace
