// The whole loop a user runs on the demo store, black-box through page-host with the store's
// real web server and bus: a new PDF uploaded through the wizard, listed and stored; downloaded
// to a folder; opened in the viewer, marked up and saved on closing; reopened from the cache
// with its markup.
#include "support/pagehostrun.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QUuid>
#include <QXmlStreamReader>

namespace test_demo_loop {
namespace {

using Attributes = QMap<QString, QString>;

// Every element of the store's folder XML of one kind, with its attributes.
QList<Attributes> storeElements(const QString& store, const QString& kind,
                                const QString& xmlFile = QStringLiteral("folders.xml")) {
    QFile file(QDir(store).filePath(xmlFile));
    QList<Attributes> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == kind) {
            Attributes a;
            for (const QXmlStreamAttribute& attr : xml.attributes())
                a.insert(attr.name().toString(), attr.value().toString());
            result << a;
        }
    }
    return result;
}

// The current user's contact id: the folder XML's CurrentUserID looked up in the user list.
QString currentContactId(const QString& store) {
    QString user;
    QFile folders(QDir(store).filePath("folders.xml"));
    if (folders.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&folders);
        while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        }
        user = xml.attributes().value("CurrentUserID").toString();
    }
    for (const Attributes& u : storeElements(store, "User", "users.xml"))
        if (u.value("UserID") == user)
            return u.value("ContactID");
    return QString();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A one-page PDF no earlier run wrote: its text carries a fresh id.
bool writeFreshPdf(const QString& path) {
    static int argc = 1;
    static char name[] = "test_demo_loop";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv); // the PDF writer's fonts need one
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(QStringLiteral("Loop plan"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setPen(QPen(Qt::black, 20));
    painter.drawRect(800, 800, 6000, 4000);
    painter.drawText(1000, 6000, QUuid::createUuid().toString());
    return painter.end();
}

QList<int> actionsOf(const HostRun& run) {
    QList<int> actions;
    for (const QJsonObject& e : run.events("SendDataToServer"))
        actions << e.value("action").toInt();
    return actions;
}

QString gesture(const QString& rest) {
    return QStringLiteral(R"({"gesture": "form", "form": "frmUpload", )") + rest +
           QStringLiteral("}");
}

class DemoLoop : public ::testing::Test {
protected:
    void SetUp() override {
        store = qEnvironmentVariable("DEMO_LOOP_STORE");
        const QString envFile = QDir(store).filePath("run/services.env");
        if (!QFileInfo::exists(envFile))
            GTEST_SKIP() << "the store's services did not start (nginx or dbus-daemon missing)";
        if (!QFileInfo::exists(qEnvironmentVariable("DEMO_LOOP_VIEWER")))
            GTEST_SKIP() << "the Viewer library is not built";
        for (const QByteArray& line : readAll(envFile).split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                qputenv(line.left(eq).constData(), line.mid(eq + 1));
        }
        ASSERT_TRUE(systemDir.isValid());
        const QDir system(systemDir.path());
        ASSERT_TRUE(system.mkpath("cache"));
        QFile ini(system.filePath("DocMgtCache.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(system.filePath("cache/").toUtf8() + '\n');
    }

    HostRun host(const QStringList& script) {
        return runPageHost(script, systemDir.path(), store, {"-"});
    }

    // Uploads a new PDF into the top folder the demo user has the most rights on, through the
    // wizard, and checks its row, its stored element and its body.
    void uploadFreshPdf() {
        // The top folder the demo user has the most rights on.
        for (const Attributes& f : storeElements(store, "folder"))
            if (f.value("ParentID") == "0" &&
                f.value("AccessType").toInt() > folder.value("AccessType").toInt())
                folder = f;
        ASSERT_FALSE(folder.isEmpty());
        name =
            QStringLiteral("loop-%1.pdf").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        pdf = QDir(files.path()).filePath(name);
        ASSERT_TRUE(writeFreshPdf(pdf));
        body = readAll(pdf);
        ASSERT_FALSE(body.isEmpty());

        const HostRun upload = host({
            QStringLiteral(R"({"gesture": "click", "key": "ID%1"})").arg(folder.value("ID")),
            QStringLiteral(R"({"filedialog": ["%1"]})").arg(pdf),
            R"({"gesture": "toolbar", "button": "upload"})",
            gesture(R"("control": "cmdAdd", "do": "click")"),
            gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
            gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
            gesture(R"x("control": "cmdNav(4)", "do": "click")x"),
            R"({"wait": {"action": 9}, "timeout": 120})",
            R"({"dump": "list"})",
        });
        for (const QJsonObject& line : upload.lines)
            EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
        ASSERT_EQ(upload.exitCode, 0);
        EXPECT_TRUE(upload.events("Error").isEmpty());
        EXPECT_TRUE(actionsOf(upload).contains(9));

        for (const Attributes& f : storeElements(store, "file"))
            if (f.value("Name") == name)
                stored = f;
        ASSERT_FALSE(stored.isEmpty()) << "the store holds no " << name.toStdString();
        EXPECT_EQ(stored.value("ParentID"), folder.value("ID"));
        EXPECT_EQ(readAll(QDir(store).filePath("bodies/" + stored.value("GUID"))), body);
        const QList<QJsonObject> lists = upload.dumps("list");
        ASSERT_EQ(lists.size(), 1);
        QStringList rows;
        for (const QJsonValue& row : lists[0].value("rows").toArray())
            rows << row.toObject().value("text").toString();
        EXPECT_TRUE(rows.contains(name)) << rows.join(", ").toStdString();
    }

    Attributes folder, stored;
    QString name, pdf;
    QByteArray body;
    QString store;
    QTemporaryDir systemDir;
    QTemporaryDir files;
};

TEST_F(DemoLoop, UploadedPdfIsListedStoredAndDownloadsToAFolder) {
    ASSERT_NO_FATAL_FAILURE(uploadFreshPdf());
    const QString target = QDir(files.path()).filePath("downloads");
    ASSERT_TRUE(QDir().mkpath(target));
    const HostRun download = host({
        QStringLiteral(R"({"gesture": "click", "key": "ID%1"})").arg(folder.value("ID")),
        QStringLiteral(R"({"gesture": "click", "list": "FileList", "key": "FI%1"})")
            .arg(stored.value("ID")),
        QStringLiteral(R"({"folder": "%1"})").arg(target),
        R"({"gesture": "toolbar", "button": "download"})",
        R"({"wait": {"action": 34}, "timeout": 120})",
    });
    for (const QJsonObject& line : download.lines)
        EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(download.exitCode, 0);
    EXPECT_TRUE(download.events("Error").isEmpty());
    EXPECT_EQ(actionsOf(download), (QList<int>{32, 33, 34}));
    EXPECT_EQ(readAll(QDir(target).filePath(name)), body);
}

// The open with an empty cache, a rectangle saved as the window closes, and the reopen that
// finds the body cached and the markup stored.
TEST_F(DemoLoop, OpensMarksUpClosesWithASaveAndReopensFromTheCache) {
    ASSERT_NO_FATAL_FAILURE(uploadFreshPdf());
    const QString row = QStringLiteral(R"({"gesture": "click", "list": "FileList", "key": "FI%1"})")
                            .arg(stored.value("ID"));
    auto viewer = [](const QString& rest, int window) {
        return QStringLiteral(R"({%1, "window": %2})").arg(rest).arg(window);
    };
    const HostRun loop = host({
        QStringLiteral(R"({"gesture": "click", "key": "ID%1"})").arg(folder.value("ID")),
        row,
        R"({"gesture": "toolbar", "button": "tessorviewer"})",
        R"({"wait": {"action": 20}, "timeout": 120})",
        R"({"wait": {"action": 34}, "timeout": 120})",
        R"({"dump": "viewers"})",
        viewer(R"("gesture": "toolbar", "button": "Red")", 1),
        viewer(R"("gesture": "toolbar", "button": "RedRect")", 1),
        viewer(R"("gesture": "drag", "from": [80, 80], "to": [220, 160], "steps": 3)", 1),
        R"({"msgbox": 6})",
        R"({"gesture": "form", "form": "frmViewer", "window": 1, "do": "close"})",
        R"({"wait": {"action": 21}, "timeout": 120})",
        R"({"dump": "viewers"})",
        R"({"dump": "status"})",
        row,
        R"({"gesture": "toolbar", "button": "tessorviewer"})",
        R"({"wait": {"action": 20}, "timeout": 120})",
        viewer(R"("dump": "markups")", 2),
    });
    for (const QJsonObject& line : loop.lines)
        EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(loop.exitCode, 0);
    EXPECT_TRUE(loop.events("Error").isEmpty());
    EXPECT_TRUE(loop.events("NotAnswered").isEmpty());

    QList<int> actions;
    for (int a : actionsOf(loop))
        if (QList<int>{12, 13, 20, 21, 33, 34}.contains(a))
            actions << a;
    // The last 21: page-host's end unloads the control, which closes the reopened window.
    EXPECT_EQ(actions, (QList<int>{13, 33, 20, 34, 12, 21, 13, 20, 21}));
    for (const QJsonObject& e : loop.events("SendDataToServer"))
        if (e.value("action").toInt() == 12) {
            EXPECT_TRUE(e.value("data").toString().contains(
                QStringLiteral(R"(CloseViewer="1" frmViewerHnd="1")")));
        }

    const QList<QJsonObject> windows = loop.dumps("viewers");
    ASSERT_EQ(windows.size(), 2);
    ASSERT_EQ(windows[0].value("viewers").toArray().size(), 1);
    EXPECT_EQ(
        windows[0].value("viewers").toArray()[0].toObject().value("FileID").toVariant().toString(),
        stored.value("ID"));
    EXPECT_TRUE(windows[1].value("viewers").toArray().isEmpty());

    const QList<QJsonObject> markups = loop.dumps("markups");
    ASSERT_EQ(markups.size(), 1);
    const QJsonArray reopened = markups[0].value("markups").toArray();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened[0].toObject().value("type").toInt(), 3); // a rectangle
    EXPECT_FALSE(reopened[0].toObject().value("RedlineID").toString().isEmpty());
    EXPECT_EQ(reopened[0].toObject().value("contact").toVariant().toString(),
              currentContactId(store));
}

// Whether the picture's middle holds more than one colour: the page was drawn.
bool drawnMiddle(const QImage& shot) {
    if (shot.isNull())
        return false;
    const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
    QSet<QRgb> colours;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            colours.insert(shot.pixel(x, y));
    return colours.size() > 1;
}

// A picture and a drawing of the sample store open in a viewer window with their first page
// drawn: the tree walked down to the file's folder, the file's row, the viewer command.
TEST_F(DemoLoop, SamplePictureAndDrawingOpenWithTheirFirstPageDrawn) {
    QMap<QString, QString> parentOf;
    for (const Attributes& f : storeElements(store, "folder"))
        parentOf.insert(f.value("ID"), f.value("ParentID"));
    for (const char* type : {"png", "dxf"}) {
        SCOPED_TRACE(type);
        Attributes file;
        for (const Attributes& f : storeElements(store, "file"))
            if (f.value("Type") == QLatin1String(type) && f.value("IsUploaded") == "True" &&
                f.value("CheckedOutTo").isEmpty() && (f.value("AccessType").toInt() & 1)) {
                file = f;
                break;
            }
        ASSERT_FALSE(file.isEmpty());
        QStringList script;
        QStringList folders; // the file's folder and its ancestors below the root, top first
        for (QString id = file.value("ParentID"); parentOf.value(id, "0") != "0";
             id = parentOf.value(id))
            folders.prepend(id);
        for (const QString& id : folders)
            script << QStringLiteral(R"({"gesture": "click", "key": "ID%1"})").arg(id);
        const QString shot = QDir(files.path()).filePath(QStringLiteral("%1.png").arg(type));
        script << QStringLiteral(R"({"gesture": "click", "list": "FileList", "key": "FI%1"})")
                      .arg(file.value("ID"))
               << R"({"gesture": "toolbar", "button": "tessorviewer"})"
               << R"({"wait": {"action": 20}, "timeout": 120})"
               << QStringLiteral(R"({"screenshot": "%1", "window": 1})").arg(shot);
        const HostRun run = host(script);
        for (const QJsonObject& line : run.lines)
            EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.events("Error").isEmpty());
        EXPECT_TRUE(drawnMiddle(QImage(shot))) << shot.toStdString();
    }
}

// Version control and rights on the sample store, as a user drives them: a root file with a
// history checked out without copies and checked in as a new version through the wizard (the
// revision left empty, so the current one stays), its history listed in the history window, a
// deleted file of the root recovered, and a folder's permissions changed and saved through the
// permissions dialog.
TEST_F(DemoLoop, ChecksOutChecksInListsTheHistoryRecoversAndSavesPermissions) {
    // A root file that keeps earlier versions, and a deleted root file no active file names.
    QSet<QString> withHistory;
    for (const Attributes& f : storeElements(store, "file", "history.xml"))
        withHistory << f.value("ID");
    Attributes file;
    QSet<QString> rootNames;
    for (const Attributes& f : storeElements(store, "file")) {
        if (f.value("ParentID") != "1")
            continue;
        rootNames << f.value("Name").toLower();
        if (file.isEmpty() && withHistory.contains(f.value("ID")) &&
            f.value("FileStatus") == "ACTIVE")
            file = f;
    }
    ASSERT_FALSE(file.isEmpty()) << "no root file with a history";
    ASSERT_FALSE(file.value("RevisionNumber").isEmpty()) << "the check-in keeps a revision";
    int deletedIndex = 0;
    Attributes deleted;
    {
        QFile xml(QDir(store).filePath("deleted.xml"));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        bool inRoot = false;
        int index = 0;
        while (!reader.atEnd() && deleted.isEmpty()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("folder")) {
                inRoot = reader.attributes().value("ID") == QLatin1String("1");
            } else if (inRoot && reader.name() == QLatin1String("file")) {
                ++index;
                const QString name = reader.attributes().value("Name").toString();
                if (!rootNames.contains(name.toLower())) {
                    deletedIndex = index;
                    deleted.insert("ID", reader.attributes().value("ID").toString());
                    deleted.insert("Name", name);
                }
            }
        }
    }
    ASSERT_FALSE(deleted.isEmpty()) << "no deleted root file to recover";

    // The new version's content, named like the stored file as a check-in asks.
    const QString newVersion = QDir(files.path()).filePath(file.value("Name"));
    {
        QFile out(newVersion);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("the next version of " + file.value("Name").toUtf8());
    }
    const QString row = QStringLiteral(R"({"gesture": "click", "list": "FileList", "key": "FI%1"})")
                            .arg(file.value("ID"));
    auto form = [](const char* name, const QString& rest) {
        return QStringLiteral(R"({"gesture": "form", "form": "%1", )").arg(QLatin1String(name)) +
               rest + QStringLiteral("}");
    };
    const HostRun run = host({
        R"({"gesture": "click", "key": "ID1"})",
        row,
        R"({"msgbox": 7})", // check out without copies
        R"({"gesture": "menu", "item": "mnuVCCheckOut"})",
        R"({"wait": {"action": 23}, "timeout": 120})",
        QStringLiteral(R"({"filedialog": ["%1"]})").arg(newVersion),
        row,
        R"({"gesture": "menu", "item": "mnuVCCheckIn"})",
        R"({"dump": "form", "form": "frmUpload"})",
        gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
        gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
        gesture(R"x("control": "cmdNav(4)", "do": "click")x"),
        R"({"wait": {"action": 9}, "timeout": 120})",
        R"({"dump": "list", "list": "FileList"})",
        row,
        R"({"gesture": "menu", "item": "mnuVCHistory"})",
        R"({"wait": {"action": 27}, "timeout": 120})",
        R"({"dump": "form", "form": "frmVCHistory"})",
        R"({"gesture": "click", "key": "ID1"})",
        R"({"gesture": "menu", "item": "mnuVCViewDeleted"})",
        R"({"wait": {"action": 24}, "timeout": 120})",
        form("frmVCDeletedFiles", QStringLiteral(R"("list": "lstDeletedFiles", "index": %1, )"
                                                 R"("do": "click")")
                                      .arg(deletedIndex)),
        form("frmVCDeletedFiles", R"("control": "cmdRecover", "do": "click")"),
        R"({"wait": {"action": 30}, "timeout": 120})",
        // The design team loses the redline right on this folder only (the propagation
        // question answered No), and the dialog opened again shows what was saved.
        R"({"gesture": "click", "key": "ID2"})",
        R"({"msgbox": 7})",
        R"({"dialog": "frmPermissions", "steps": [{"dump": "form"},)"
        R"( {"gesture": "form", "list": "lvUsers", "key": "group1", "do": "click"},)"
        R"( {"gesture": "form", "list": "lvPermissions", "key": "16C", "do": "uncheck"},)"
        R"( {"gesture": "form", "do": "tick", "count": 2},)"
        R"( {"gesture": "form", "control": "cmdOK", "do": "click"}]})",
        R"({"gesture": "menu", "item": "mnuTreePermissions"})",
        R"({"wait": {"action": 8}, "timeout": 120})",
        R"({"dialog": "frmPermissions", "steps": [{"dump": "form"}]})",
        R"({"gesture": "menu", "item": "mnuTreePermissions"})",
    });
    for (const QJsonObject& line : run.lines)
        EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("Error").isEmpty());
    const QList<int> actions = actionsOf(run);
    for (int action : {23, 5, 27, 24, 30, 4, 8})
        EXPECT_TRUE(actions.contains(action)) << action;
    EXPECT_FALSE(actions.contains(11)) << "an error was reported to the page";

    // The wizard tells that only a file of the stored file's name is taken.
    const QList<QJsonObject> forms = run.dumps("form");
    ASSERT_EQ(forms.size(), 4);
    auto control = [](const QJsonObject& form, const char* name) {
        for (const QJsonValue& c : form.value("controls").toArray())
            if (c.toObject().value("name") == QLatin1String(name))
                return c.toObject();
        return QJsonObject();
    };
    const QString instructions =
        control(forms[0], "lblInstructions(1)").value("caption").toString();
    EXPECT_TRUE(instructions.contains("Only a file of the checked-out file's name is taken"))
        << instructions.toStdString();

    // The file is a new version, checked in, with the new body; the one before is in history.
    // The revision was left empty in the wizard: the current one stays, in the store, the list
    // and the history.
    Attributes now;
    for (const Attributes& f : storeElements(store, "file"))
        if (f.value("ID") == file.value("ID"))
            now = f;
    EXPECT_EQ(now.value("VersionNumber").toInt(), file.value("VersionNumber").toInt() + 1);
    EXPECT_EQ(now.value("FileStatus"), "ACTIVE");
    EXPECT_EQ(now.value("RevisionNumber"), file.value("RevisionNumber"));
    EXPECT_EQ(readAll(QDir(store).filePath("bodies/" + now.value("GUID"))), readAll(newVersion));
    ASSERT_EQ(run.dumps("list").size(), 1);
    const QJsonObject listed = [&] {
        for (const QJsonValue& r : run.dumps("list")[0].value("rows").toArray())
            if (r.toObject().value("key") == "FI" + file.value("ID"))
                return r.toObject();
        return QJsonObject();
    }();
    EXPECT_EQ(listed.value("subItems")
                  .toObject()
                  .value("RevisionNumber")
                  .toObject()
                  .value("text")
                  .toString(),
              file.value("RevisionNumber"));
    const QJsonArray versions = control(forms[1], "lstHistoryItems").value("rows").toArray();
    EXPECT_EQ(versions.size(), file.value("VersionNumber").toInt() + 1)
        << "every version, the new one included";
    for (int i = 0; i < 2 && i < versions.size(); ++i)
        EXPECT_EQ(versions[i]
                      .toObject()
                      .value("subItems")
                      .toObject()
                      .value("revisionnumber")
                      .toObject()
                      .value("text")
                      .toString(),
                  file.value("RevisionNumber"))
            << "the new version and the one it replaced, row " << i;

    // The recovered file is back in the root.
    bool recovered = false;
    for (const Attributes& f : storeElements(store, "file"))
        recovered =
            recovered || (f.value("ID") == deleted.value("ID") && f.value("ParentID") == "1");
    EXPECT_TRUE(recovered) << deleted.value("Name").toStdString();

    // The folder's permissions reach the dialog, with the current user's group among them.
    EXPECT_EQ(forms[2].value("caption").toString(), "Permissions of 01 Architecture");
    // Each entry's mask in a dump of the dialog, by row key.
    auto masks = [](const QJsonObject& form) {
        QMap<QString, int> result;
        for (const QJsonValue& c : form.value("controls").toArray())
            if (c.toObject().value("name") == QLatin1String("lvUsers"))
                for (const QJsonValue& r : c.toObject().value("rows").toArray())
                    result.insert(r.toObject().value("key").toString(), r.toObject()
                                                                            .value("subItems")
                                                                            .toObject()
                                                                            .value("item")
                                                                            .toObject()
                                                                            .value("text")
                                                                            .toString()
                                                                            .toInt());
        return result;
    };
    const QMap<QString, int> before = masks(forms[2]);
    ASSERT_TRUE(before.contains("all") && before.contains("group1"))
        << QStringList(before.keys()).join(",").toStdString();
    ASSERT_TRUE(before.value("group1") & 16) << "the design team starts with the redline right";
    const int saved = before.value("group1") & ~16;

    // Action 8 named the changed entry only; the store holds it and the dialog shows it again.
    QString sent;
    for (const QJsonObject& e : run.events("SendDataToServer"))
        if (e.value("action").toInt() == 8)
            sent = e.value("data").toString();
    EXPECT_TRUE(sent.contains(QStringLiteral(R"(<Group GroupID="1" Name="Design Team" )"
                                             R"(AccessType="%1" ForDeletion="False"/>)")
                                  .arg(saved)))
        << sent.toStdString();
    EXPECT_TRUE(sent.contains(R"(Propagate="False")")) << sent.toStdString();
    EXPECT_FALSE(sent.contains(R"(GroupID="all")")) << "an unchanged entry went out";
    QString stored;
    {
        QFile xml(QDir(store).filePath("permissions.xml"));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        bool inFolder = false;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("folder") || reader.name() == QLatin1String("file"))
                inFolder = reader.name() == QLatin1String("folder") &&
                           reader.attributes().value("ID") == QLatin1String("2");
            else if (inFolder && reader.name() == QLatin1String("Group") &&
                     reader.attributes().value("GroupID") == QLatin1String("1"))
                stored = reader.attributes().value("AccessType").toString();
        }
    }
    EXPECT_EQ(stored, QString::number(saved));
    QMap<QString, int> expected = before;
    expected["group1"] = saved;
    EXPECT_EQ(masks(forms[3]), expected) << "the dialog opened again";
}

} // namespace
} // namespace test_demo_loop
