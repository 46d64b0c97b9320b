// The demo site: its sample store, and page-host answering the control from it.
#include "docmgmt/model/folderdocument.h"
#include "docstore_paths.h"
#include "kit/cls_language.h"
#include "tools/demo-site/demosite.h"

#include "support/demostore.h"
#include "support/pagehostrun.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace test_demo_site {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString storeFile(const QTemporaryDir& store, const char* name) {
    return QDir(store.path()).filePath(QLatin1String(name));
}

// The tree dump as "key|text|level" lines, placeholders left out.
QStringList folderNodes(const QJsonObject& dump) {
    QStringList nodes;
    for (const QJsonValue& v : dump.value("nodes").toArray()) {
        const QJsonObject n = v.toObject();
        if (!n.value("key").toString().isEmpty())
            nodes << QString("%1|%2|%3")
                         .arg(n.value("key").toString(), n.value("text").toString())
                         .arg(n.value("level").toInt());
    }
    return nodes;
}

class DemoSiteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demostore::copySample(store.path())); }

    HostRun host(const QStringList& script, const QStringList& extraArgs = {"-"}) {
        return runPageHost(script, systemDir.path(), store.path(), extraArgs);
    }

    XmlDocument storeXml() {
        XmlDocument doc;
        EXPECT_TRUE(doc.loadXML(QString::fromUtf8(bytesOf(storeFile(store, "folders.xml")))));
        return doc;
    }

    QTemporaryDir systemDir;
    QTemporaryDir store;
};

TEST_F(DemoSiteTest, SampleStoreIsDeterministicAndLoadsAsAFolderXml) {
    QTemporaryDir again;
    ASSERT_TRUE(demosite::generate(again.path()));
    for (const char* name : {"demo-site.json", "folders.xml", "language.xml", "users.xml"})
        EXPECT_EQ(bytesOf(storeFile(store, name)), bytesOf(storeFile(again, name))) << name;
    EXPECT_TRUE(demosite::isSite(store.path()));
    EXPECT_FALSE(demosite::isSite(systemDir.path()));

    const XmlDocument parsed = storeXml();
    FolderDocument folders;
    folders.readSessionAttributes(parsed.documentElement());
    folders.readTransportAttribute(parsed.documentElement());
    folders.loadRoot(parsed);
    EXPECT_EQ(folders.session().CurrentUserID, 2);
    const QList<XmlNode> folderElements = folders.document().getElementsByTagName("folder");
    const QList<XmlNode> files = folders.document().getElementsByTagName("file");
    EXPECT_GE(folderElements.size(), 24);
    EXPECT_LE(folderElements.size(), 60);
    EXPECT_GE(files.size(), 200);
    EXPECT_LE(files.size(), 600);

    // Every file is one the list can show: the attributes it reads, ids unique, names unique
    // within their folder; some are web links and some are checked out.
    QSet<QString> ids, names;
    int links = 0, checkedOut = 0;
    for (const XmlNode& f : files) {
        for (const char* a : {"ID", "ParentID", "Name", "Type", "Size", "Number", "Title",
                              "Description", "UploadDate", "UserID", "AccessType", "IsUploaded",
                              "VersionNumber", "RevisionNumber", "FileStatus", "CheckedOutTo"})
            ASSERT_TRUE(f.hasAttribute(a)) << a;
        EXPECT_EQ(f.attribute("ParentID"), f.parentNode().attribute("ID"));
        ids << f.attribute("ID");
        names << f.attribute("ParentID") + '/' + f.attribute("Name").toLower();
        links += f.attribute("Type") == "URL";
        checkedOut += f.attribute("FileStatus") == "CHECKEDOUT";
    }
    EXPECT_EQ(ids.size(), files.size());
    EXPECT_EQ(names.size(), files.size());
    EXPECT_GE(links, 3);
    EXPECT_GE(checkedOut, 3);
    EXPECT_TRUE(folders.indexAgreesWithScan());
}

// Every key the control, its dialogs, the viewer and the layer look up has an English text.
TEST_F(DemoSiteTest, LanguageHasEveryKeyTheCodeUses) {
    cls_Language language;
    language.SetLanguageStrings(QString::fromUtf8(bytesOf(storeFile(store, "language.xml"))));
    EXPECT_EQ(language.GetString("DM.RetrievingData"), "Retrieving data...");
    EXPECT_EQ(language.GetString("DM.NotAcc", QString("Plans")), "Plans is not accessible.");
    // The refusal of a linked file ends a delete as well as a replacement.
    const QString linked = language.GetString("DM.FileIsLinked");
    EXPECT_TRUE(linked.contains("deleted") && linked.contains("replaced")) << linked.toStdString();

    // The control's own keys and the few it borrows from the site's other sections.
    const QRegularExpression literal(
        QStringLiteral("\"((?:DM|Server|zorJqSr1)\\.[A-Za-z0-9_.]*[A-Za-z0-9_])\""));
    QSet<QString> keys;
    for (const char* folder : {"docmgmt", "viewer", "layer"}) {
        QDirIterator it(QDir(DOCSTORE_SOURCE_DIR).filePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = QString::fromUtf8(bytesOf(it.next()));
            for (const QRegularExpressionMatch& m : literal.globalMatch(source))
                keys << m.captured(1);
        }
    }
    EXPECT_GE(keys.size(), 5) << "the scan found the code's keys";
    for (const QString& key : keys)
        EXPECT_NE(language.GetString(key), key) << key.toStdString();
}

// Requests the store refuses get the server's error reply, and nothing is written: ids that are
// no plain numbers, unknown items, a new folder where the user may only read, bad names.
TEST_F(DemoSiteTest, RefusedRequestsGetAServerErrorAndChangeNothing) {
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const XmlNode contracts = [&] {
        for (const XmlNode& f : storeXml().getElementsByTagName("folder"))
            if (f.attribute("Name") == "06 Contracts")
                return f;
        return XmlNode();
    }();
    ASSERT_FALSE(contracts.isNull());
    const QByteArray before = bytesOf(storeFile(store, "folders.xml"));
    const struct {
        int action;
        QString request;
    } cases[] = {
        {3, "Param1=abc"},
        {3, "Param1=9999"},
        {3, "Param1=2 or 1=1"},
        {6, "Param1=" + contracts.attribute("ID")},
        {2, R"(<folder ID="2" Name="a/b"/>)"},
        {2, R"(<folder ID="2" Name=""/>)"},
        {2, R"(<file ID="99999" Name="x.pdf"/>)"},
        {2, "not xml"},
    };
    for (const auto& c : cases) {
        const demosite::Answer a = site.answer(c.action, c.request);
        ASSERT_TRUE(a.reply.has_value()) << c.request.toStdString();
        EXPECT_EQ(a.reply->code, -1) << c.request.toStdString();
        EXPECT_TRUE(a.reply->data.startsWith(R"(<Error ID="1">)")) << c.request.toStdString();
    }
    EXPECT_EQ(bytesOf(storeFile(store, "folders.xml")), before);

    const demosite::Answer report = site.answer(11, "<Error/>");
    EXPECT_TRUE(report.answered);
    EXPECT_FALSE(report.reply.has_value());
    const demosite::Answer later = site.answer(7, "Param1=1");
    EXPECT_FALSE(later.answered);
    EXPECT_EQ(later.note, "action 7: not answered by the demo site yet");
    // A search the site cannot read is refused as the server would.
    const demosite::Answer unreadable = site.answer(35, "<Find/>");
    ASSERT_TRUE(unreadable.reply.has_value());
    EXPECT_EQ(unreadable.reply->code, -1);
}

// A rename or a change of fields needs the right to change the item, read from the store: a
// folder the user may only read answers the refusal that makes the control put the stored name
// back, a file answers the server's error, and the store keeps both as they were. An item the
// user may change is still changed.
TEST_F(DemoSiteTest, ChangesToReadOnlyItemsAreRefused) {
    const XmlDocument stored = storeXml();
    const QString user = stored.documentElement().attribute("CurrentUserID");
    const auto find = [&](const char* kind, bool mayChange) {
        for (const XmlNode& e : stored.getElementsByTagName(kind))
            if (((e.attribute("AccessType").toInt() & 64) != 0) == mayChange &&
                e.attribute("OwnerID") != user && e.attribute("ID") != "1")
                return e;
        return XmlNode();
    };
    const XmlNode readOnlyFolder = find("folder", false);
    const XmlNode readOnlyFile = find("file", false);
    const XmlNode writableFolder = find("folder", true);
    ASSERT_FALSE(readOnlyFolder.isNull() || readOnlyFile.isNull() || writableFolder.isNull());

    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const QByteArray before = bytesOf(storeFile(store, "folders.xml"));
    const demosite::Answer folder =
        site.answer(2, QString(R"(<folder ID="%1" Name="Renamed" OldName="%2"/>)")
                           .arg(readOnlyFolder.attribute("ID"), readOnlyFolder.attribute("Name")));
    ASSERT_TRUE(folder.reply.has_value());
    EXPECT_EQ(folder.reply->code, 2);
    EXPECT_EQ(
        folder.reply->data,
        QString(R"(<folder ID="%1" Name="Renamed" OldName="%2" ParentID="%3" AccessType="99999"/>)")
            .arg(readOnlyFolder.attribute("ID"), readOnlyFolder.attribute("Name"),
                 readOnlyFolder.attribute("ParentID")));
    for (const QString& request :
         {QString(R"(<file ID="%1" Name="Renamed.pdf"/>)").arg(readOnlyFile.attribute("ID")),
          QString(R"(<file ID="%1" Title="New title"/>)").arg(readOnlyFile.attribute("ID"))}) {
        const demosite::Answer file = site.answer(2, request);
        ASSERT_TRUE(file.reply.has_value());
        EXPECT_EQ(file.reply->code, -1) << request.toStdString();
    }
    EXPECT_EQ(bytesOf(storeFile(store, "folders.xml")), before);

    const demosite::Answer allowed = site.answer(
        2, QString(R"(<folder ID="%1" Name="Renamed"/>)").arg(writableFolder.attribute("ID")));
    ASSERT_TRUE(allowed.reply.has_value());
    EXPECT_EQ(allowed.reply->code, 2);
    EXPECT_TRUE(allowed.reply->data.isEmpty());
    bool renamed = false;
    for (const XmlNode& e : storeXml().getElementsByTagName("folder"))
        renamed = renamed || (e.attribute("ID") == writableFolder.attribute("ID") &&
                              e.attribute("Name") == "Renamed");
    EXPECT_TRUE(renamed);
}

TEST_F(DemoSiteTest, ExpandingAFolderMergesTheChildrenTheSiteSends) {
    const HostRun run = host({R"({"dump": "tree"})", R"({"gesture": "expand", "key": "ID2"})",
                              R"({"dump": "tree"})", R"({"dump": "status"})"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("Error").isEmpty());
    const auto sent = run.events("SendDataToServer");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("action").toInt(), 3);
    EXPECT_EQ(sent[0].value("data").toString(), "Param1=2");

    // The store's own top folders and the children of folder 2, in store order.
    const XmlNode root = storeXml().documentElement();
    QStringList top{QString("ID%1|%2|0").arg(root.attribute("ID"), root.attribute("Name"))};
    QStringList expanded = top;
    for (const XmlNode& f : root.childElements()) {
        if (f.nodeName() != "folder")
            continue;
        const QString line = QString("ID%1|%2|1").arg(f.attribute("ID"), f.attribute("Name"));
        top << line;
        expanded << line;
        if (f.attribute("ID") == "2")
            for (const XmlNode& c : f.childElements())
                if (c.nodeName() == "folder")
                    expanded << QString("ID%1|%2|2").arg(c.attribute("ID"), c.attribute("Name"));
    }
    ASSERT_GT(expanded.size(), top.size());
    const auto dumps = run.dumps("tree");
    ASSERT_EQ(dumps.size(), 2);
    EXPECT_EQ(folderNodes(dumps[0]), top);
    EXPECT_EQ(folderNodes(dumps[1]), expanded);
    ASSERT_EQ(run.dumps("status").size(), 1);
    EXPECT_EQ(run.dumps("status")[0].value("text").toString(), "Ready");
}

TEST_F(DemoSiteTest, NewFolderIsStoredAndSurvivesARestart) {
    const HostRun made =
        host({R"({"gesture": "toolbar", "button": "newfolder"})",
              R"({"gesture": "toolbar", "button": "refresh"})", R"({"dump": "tree"})"});
    EXPECT_EQ(made.exitCode, 0);
    EXPECT_TRUE(made.events("Error").isEmpty());
    QList<int> actions;
    for (const QJsonObject& e : made.events("SendDataToServer"))
        actions << e.value("action").toInt();
    EXPECT_EQ(actions, QList<int>({6, 2, 17}));
    EXPECT_TRUE(made.events("NotAnswered").isEmpty());

    // The store on disk holds the new folder as the root's last folder child.
    const XmlNode root = storeXml().documentElement();
    XmlNode created;
    for (const XmlNode& f : root.childElements())
        if (f.nodeName() == "folder")
            created = f;
    ASSERT_FALSE(created.isNull());
    EXPECT_EQ(created.attribute("Name"), "New Folder");
    EXPECT_EQ(created.attribute("ParentID"), root.attribute("ID"));
    const QString node = QString("ID%1|New Folder|1").arg(created.attribute("ID"));

    ASSERT_EQ(made.dumps("tree").size(), 1);
    EXPECT_TRUE(folderNodes(made.dumps("tree")[0]).contains(node)) << "the refresh reloads it";
    const HostRun restarted = host({R"({"dump": "tree"})"});
    ASSERT_EQ(restarted.dumps("tree").size(), 1);
    EXPECT_TRUE(folderNodes(restarted.dumps("tree")[0]).contains(node));
}

// The viewer's markups: action 12 stores and answers the file's whole set, action 14 deletes.
TEST_F(DemoSiteTest, MarkupsAreStoredPerFileUnderNewIdsAndSurviveARestart) {
    const QString file = storeXml().getElementsByTagName("file").first().attribute("ID");
    const auto line = [](const QString& id, const QString& extra = {}) {
        return QStringLiteral("<Redline RedlineID=\"%1\" ContactID=\"c1\" UserName=\"Ann\" "
                              "Type=\"0\" X1=\"1\" X2=\"2\" Y1=\"3\" Y2=\"4\" LineWidth=\"3\" "
                              "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\"%2/>")
            .arg(id, extra);
    };
    const auto ids = [](const QString& xml) {
        XmlDocument doc;
        doc.loadXML(xml);
        QStringList out;
        for (const XmlNode& e : doc.getElementsByTagName("Redline"))
            out << e.attribute("RedlineID") + ":" + e.attribute("X1");
        return out.join(',');
    };
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const QString head =
        QStringLiteral("<SaveRedLines FileID=\"%1\" CloseViewer=\"0\" frmViewerHnd=\"-1\">")
            .arg(file);
    demosite::Answer a = site.answer(12, head + line("") + line("") + "</SaveRedLines>");
    ASSERT_TRUE(a.reply);
    EXPECT_EQ(a.reply->code, 12);
    EXPECT_EQ(ids(a.reply->data), "1:1,2:1");
    EXPECT_TRUE(a.reply->data.startsWith(
        QStringLiteral("<RedLines FileID=\"%1\" CloseViewer=\"0\" frmViewerHnd=\"-1\">")
            .arg(file)));

    // A save moves a stored one; a refresh stores only the new ones it carries; an id the file
    // does not hold is not brought back.
    a = site.answer(12, head + QString(line("1")).replace("X1=\"1\"", "X1=\"9\"") + line("77") +
                            "</SaveRedLines>");
    EXPECT_EQ(ids(a.reply->data), "1:9,2:1");
    a = site.answer(12, QStringLiteral("<RefreshRedLines FileID=\"%1\" CloseViewer=\"0\" "
                                       "frmViewerHnd=\"0\">")
                                .arg(file) +
                            QString(line("2")).replace("X1=\"1\"", "X1=\"5\"") + line("") +
                            "</RefreshRedLines>");
    EXPECT_EQ(ids(a.reply->data), "1:9,2:1,3:1");

    // Refused: a file id that is no 32-bit number or names no file, an unreadable markup (and
    // then nothing of the request is stored), a handle that is no number.
    const QString refused[] = {
        "<SaveRedLines FileID=\"../x\" CloseViewer=\"0\" frmViewerHnd=\"-1\"/>",
        "<SaveRedLines FileID=\"99999999999\" CloseViewer=\"0\" frmViewerHnd=\"-1\"/>",
        "<SaveRedLines FileID=\"424242\" CloseViewer=\"0\" frmViewerHnd=\"-1\"/>",
        head + line("") + line("", " Page=\"x\"").replace("Page=\"1\" ", "") + "</SaveRedLines>",
        QString(head).replace("\"-1\"", "\"h\"") + "</SaveRedLines>",
        "not xml"};
    for (const QString& request : refused) {
        SCOPED_TRACE(request.toStdString());
        a = site.answer(12, request);
        ASSERT_TRUE(a.reply);
        EXPECT_EQ(a.reply->code, -1);
    }
    EXPECT_EQ(ids(site.redlinesOf(file.toLongLong())), "1:9,2:1,3:1");

    a = site.answer(14, QStringLiteral("<RedLines FileID=\"%1\">").arg(file) + line("2") +
                            "</RedLines>");
    EXPECT_EQ(a.reply->code, 14);
    EXPECT_EQ(ids(a.reply->data), "1:9,3:1");

    demosite::DemoSite restarted;
    ASSERT_TRUE(restarted.load(store.path()));
    EXPECT_EQ(ids(restarted.redlinesOf(file.toLongLong())), "1:9,3:1");
}

// Check-out and undo change the stored state and name the files; subscribe and comments leave a
// note; the proxy credentials are kept for the next load.
TEST_F(DemoSiteTest, VersionControlAndItemRequestsChangeTheStore) {
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const XmlDocument before = storeXml();
    const QString user = before.documentElement().attribute("CurrentUserID");
    XmlNode file;
    for (const XmlNode& f : before.getElementsByTagName("file"))
        if (f.attribute("FileStatus") != "CHECKEDOUT" &&
            (f.attribute("OwnerID") == user || (f.attribute("AccessType").toInt() & 256))) {
            file = f;
            break;
        }
    ASSERT_FALSE(file.isNull());
    const QString id = file.attribute("ID");
    auto stored = [&] {
        for (const XmlNode& f : storeXml().getElementsByTagName("file"))
            if (f.attribute("ID") == id)
                return f.attribute("FileStatus") + "|" + f.attribute("CheckedOutToUserID");
        return QString();
    };
    const demosite::Answer out =
        site.answer(23, "<CheckOutNodes><file ID=\"" + id + "\"/></CheckOutNodes>\r\n");
    ASSERT_TRUE(out.reply.has_value());
    EXPECT_EQ(out.reply->code, 23);
    EXPECT_TRUE(out.reply->data.contains("<file ID=\"" + id + "\""))
        << out.reply->data.toStdString();
    EXPECT_EQ(stored(), "CHECKEDOUT|" + user);
    const demosite::Answer again =
        site.answer(23, "<CheckOutNodes><file ID=\"" + id + "\"/></CheckOutNodes>\r\n");
    EXPECT_FALSE(again.reply->data.contains("<file ")) << "a held file is not checked out twice";
    const demosite::Answer undo = site.answer(26, "<Undo><file ID=\"" + id + "\"/></Undo>\r\n");
    EXPECT_EQ(undo.reply->code, 26);
    EXPECT_EQ(stored(), "ACTIVE|");

    const demosite::Answer note = site.answer(18, "Param1=" + id);
    EXPECT_TRUE(note.answered);
    EXPECT_FALSE(note.reply.has_value());
    EXPECT_EQ(note.note, "Subscribed to " + file.attribute("Name"));
    const demosite::Answer xrefs = site.answer(22, "Param1=" + id);
    EXPECT_EQ(xrefs.reply->data, "<XRefs FileID=\"" + id + "\"/>");
    EXPECT_EQ(site.answer(22, "Param1=1 or 1=1").reply->code, -1);

    site.answer(37, "0812|0581|");
    EXPECT_EQ(storeXml().documentElement().attribute("ProxyUser"), "0812|0581|");
}

// The properties' cross-references (action 22) list the files named by "XRefID": the site plan
// names its title block, found on the web server until its body goes.
TEST_F(DemoSiteTest, CrossReferencesListTheFilesOfXRefId) {
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    XmlNode plan, block;
    for (const XmlNode& f : storeXml().getElementsByTagName("file")) {
        if (f.attribute("Name") == "Site Plan.dxf")
            plan = f;
        if (f.attribute("Name") == "Title Block.dxf")
            block = f;
    }
    ASSERT_FALSE(plan.isNull() || block.isNull());
    ASSERT_TRUE(plan.attribute("XRefID").split(';').contains(block.attribute("ID")));
    const QString expected = "<XRefs FileID=\"" + plan.attribute("ID") +
                             "\"><XrefFile FileName=\"Title Block.dxf\" Status=\"%1\"/></XRefs>";
    const demosite::Answer found = site.answer(22, "Param1=" + plan.attribute("ID"));
    ASSERT_TRUE(found.reply);
    EXPECT_EQ(found.reply->code, 22);
    EXPECT_EQ(found.reply->data, expected.arg("1"));
    ASSERT_TRUE(QFile::remove(QDir(store.path()).filePath("bodies/" + block.attribute("GUID"))));
    EXPECT_EQ(site.answer(22, "Param1=" + plan.attribute("ID")).reply->data, expected.arg("0"));
}

// A user checks a file of the top folder out without copies and undoes it, against the store,
// then checks it out again from the version-control toolbar.
TEST_F(DemoSiteTest, CheckOutAndUndoThroughTheControl) {
    QString key;
    for (const XmlNode& f : storeXml().documentElement().childElements())
        if (f.nodeName() == "file" && f.attribute("FileStatus") != "CHECKEDOUT") {
            key = "FI" + f.attribute("ID");
            break;
        }
    ASSERT_FALSE(key.isEmpty());
    const QString click =
        QString(R"({"gesture": "click", "list": "FileList", "key": "%1"})").arg(key);
    const QString dump = QString(R"({"dump": "element", "key": "%1"})").arg(key);
    const HostRun run =
        host({click, R"({"msgbox": 7})", R"({"gesture": "menu", "item": "mnuVCCheckOut"})", dump,
              click, R"({"msgbox": 6})", R"({"gesture": "menu", "item": "mnuVCUndo"})", dump, click,
              R"({"msgbox": 7})", R"({"gesture": "toolbar", "button": "checkout"})", dump});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("Error").isEmpty());
    EXPECT_TRUE(run.events("NotAnswered").isEmpty());
    QList<int> actions;
    for (const QJsonObject& e : run.events("SendDataToServer"))
        actions << e.value("action").toInt();
    EXPECT_EQ(actions, QList<int>({23, 26, 23}));
    const QList<QJsonObject> dumps = run.dumps("element");
    ASSERT_EQ(dumps.size(), 3);
    auto status = [](const QJsonObject& d) {
        for (const QJsonValue& a : d.value("element").toObject().value("attributes").toArray())
            if (a.toArray().at(0).toString() == "FileStatus")
                return a.toArray().at(1).toString();
        return QString();
    };
    EXPECT_EQ(status(dumps[0]), "CHECKEDOUT");
    EXPECT_EQ(status(dumps[1]), "ACTIVE");
    EXPECT_EQ(status(dumps[2]), "CHECKEDOUT") << "the version-control toolbar's button";
}

// The permissions dialog that reply 4 opens gets the answer to its changes (action 8) while it
// is shown: OK closes it once the store has answered, whether the change reaches the folder's
// contents or not, and the change is stored.
TEST_F(DemoSiteTest, ThePermissionsDialogClosesOnTheStoresAnswerWhileItIsShown) {
    const auto accessOf = [&](const QString& id) {
        for (const XmlNode& f : storeXml().getElementsByTagName("folder"))
            if (f.attribute("ID") == id)
                return f.attribute("AccessType");
        return QString();
    };
    const QString before = accessOf("2");
    const QString form = R"({"gesture": "form", "form": "frmPermissions", )";
    for (const int propagate : {7, 6}) {
        const HostRun run = host(
            {R"({"gesture": "click", "key": "ID2"})", QString(R"({"msgbox": %1})").arg(propagate),
             R"({"modal": "wait"})", R"({"gesture": "menu", "item": "mnuTreePermissions"})",
             form + R"("list": "lvUsers", "key": "group1", "do": "click"})",
             form + R"("list": "lvPermissions", "key": "16C", "do": "uncheck"})",
             form + R"("control": "cmdOK", "do": "click"})", R"({"dump": "forms"})"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.events("Error").isEmpty());
        QList<int> actions;
        for (const QJsonObject& e : run.events("SendDataToServer"))
            if (e.value("action").toInt() != 3) // the folder's children, asked by the click
                actions << e.value("action").toInt();
        EXPECT_EQ(actions, QList<int>({4, 8})) << propagate;
        ASSERT_EQ(run.dumps("forms").size(), 1);
        EXPECT_TRUE(run.dumps("forms")[0].value("forms").toArray().isEmpty())
            << "the dialog is closed; answered " << propagate;
        EXPECT_NE(accessOf("2"), before) << propagate;
        ASSERT_TRUE(demostore::copySample(store.path()));
    }
}

TEST_F(DemoSiteTest, AnUnansweredActionIsReportedAndShown) {
    // Every action the control raises is answered, the viewer's markups (12, 14), the open (13)
    // and the open of an older version (31) included; the reload that is never sent (7) is not.
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const demosite::Answer answer = site.answer(7, QStringLiteral("Param1=1Param2=1"));
    EXPECT_FALSE(answer.answered);
    EXPECT_FALSE(answer.reply);
    EXPECT_EQ(answer.note, "action 7: not answered by the demo site yet");
    EXPECT_EQ(answer.note, demosite::notAnsweredText(7));

    // The viewer's deletion relayed by the control is answered now: a request the store cannot
    // read gets a server error, and nothing is reported as unanswered.
    const HostRun run = host(
        {R"({"call": "mViewerForm_DeleteRedlines", "args": ["<R/>"]})", R"({"dump": "status"})"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("NotAnswered").isEmpty());
    ASSERT_EQ(run.dumps("status").size(), 1);
    EXPECT_FALSE(run.dumps("status")[0].value("text").toString().contains("not answered"));
}

// A double click on a find result walks down to the folder that holds it, through folders whose
// children the store sends as each is opened (the parent a selected node opens is not listed on
// the way), and a second double click ends in the same folder.
TEST_F(DemoSiteTest, AFindResultsDoubleClickListsTheFilesFolder) {
    XmlNode deep;
    for (const XmlNode& f : storeXml().getElementsByTagName("file")) {
        int depth = 0;
        for (XmlNode up = f.parentNode(); !up.isNull() && up.nodeName() == "folder";
             up = up.parentNode())
            ++depth;
        if (depth >= 4) {
            deep = f;
            break;
        }
    }
    ASSERT_FALSE(deep.isNull()) << "a file three folders below the root";
    const QString folderKey = "ID" + deep.parentNode().attribute("ID");
    const QString name = deep.attribute("Name");
    const QString dblclick = R"({"gesture": "dblclick", "list": "lvFind", "index": 1})";
    const QString list = R"({"dump": "list", "list": "FileList"})";
    const HostRun run = host({R"({"gesture": "click", "key": "ID1"})",
                              R"({"gesture": "toolbar", "button": "find"})",
                              QString(R"({"gesture": "find", "text": "%1", "kind": 0})").arg(name),
                              R"({"gesture": "key", "target": "find", "code": 13})", dblclick, list,
                              R"({"dump": "find"})", dblclick, list, R"({"dump": "find"})"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.events("Error").isEmpty())
        << QJsonDocument(run.events("Error").value(0)).toJson().toStdString();
    const QList<QJsonObject> lists = run.dumps("list");
    ASSERT_EQ(lists.size(), 2);
    for (const QJsonObject& listed : lists) {
        EXPECT_EQ(listed.value("tag").toString(), folderKey);
        bool found = false;
        for (const QJsonValue& row : listed.value("rows").toArray())
            found = found || row.toObject().value("key").toString() == "FI" + deep.attribute("ID");
        EXPECT_TRUE(found) << name.toStdString();
    }
    for (const QJsonObject& find : run.dumps("find"))
        EXPECT_EQ(find.value("PendingFindPath").toString(), "");
}

// What goes wrong is visible in the window: a server error the store answers and an error the
// control reports to its page (action 11) show in the status line; each in one box, the
// control's own for the server error, the page's for the report.
TEST_F(DemoSiteTest, ServerErrorsAndReportedErrorsShowInTheStatusLine) {
    const HostRun run = host(
        {R"({"call": "mViewerForm_DeleteRedlines", "args": ["<R/>"]})", R"({"dump": "status"})",
         R"({"call": "ProcessDataFromServer", "args": [35, "<broken"]})", R"({"dump": "status"})"});
    EXPECT_EQ(run.exitCode, 0);
    const QList<QJsonObject> status = run.dumps("status");
    ASSERT_EQ(status.size(), 2);
    EXPECT_TRUE(status[0].value("text").toString().startsWith("Server error (action 14): "))
        << status[0].value("text").toString().toStdString();
    ASSERT_FALSE(run.events("Error").isEmpty());
    const QJsonObject error = run.events("Error").last();
    EXPECT_EQ(status[1].value("text").toString(),
              QString("Error %1: %2")
                  .arg(error.value("number").toInt())
                  .arg(error.value("description").toString().trimmed()));
    ASSERT_EQ(run.events("MsgBox").size(), 1);
    EXPECT_TRUE(run.events("MsgBox")[0].value("text").toString().startsWith("Error: "));
    ASSERT_EQ(run.events("PageBox").size(), 1);
    EXPECT_EQ(run.events("PageBox")[0].value("text"), status[1].value("text"));
}

TEST_F(DemoSiteTest, ScreenshotOffscreenWithoutAScript) {
    const QString png = QDir(systemDir.path()).filePath("demo.png");
    const HostRun run = host({}, {"--screenshot", png});
    EXPECT_EQ(run.exitCode, 0);
    const QImage shot(png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 800);
    EXPECT_GE(shot.height(), 500);
}

// The window lies inside its screen's available area, centred, frame included: at its own size
// on a screen with room for it, made smaller on a smaller screen (one that does not start at the
// origin among them). Qt's offscreen platform takes the screen from a file.
TEST_F(DemoSiteTest, TheWindowLiesInsideTheScreensAvailableArea) {
    const struct {
        int left, top, width, height;
    } screens[] = {{0, 0, 1600, 1000}, {100, 50, 1024, 600}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        const QString config = QDir(systemDir.path()).filePath("screen.json");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(
                       QJsonObject{{"screens", QJsonArray{QJsonObject{{"name", "screen"},
                                                                      {"x", screen.left},
                                                                      {"y", screen.top},
                                                                      {"width", screen.width},
                                                                      {"height", screen.height}}}}})
                       .toJson());
        file.close();
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("DOCSTORE_SYSTEM_DIR", systemDir.path());
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/page-host/page-host"),
                   {"--site", store.path(), "-"});
        host.write(R"({"dump": "window"})"
                   "\n");
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        const QJsonObject dump = QJsonDocument::fromJson(host.readAllStandardOutput()).object();
        auto rect = [&](const char* name) {
            const QJsonObject r = dump.value(name).toObject();
            return QRect(r.value("left").toInt(), r.value("top").toInt(), r.value("width").toInt(),
                         r.value("height").toInt());
        };
        const QRect available = rect("available"), frame = rect("frame"), client = rect("client");
        ASSERT_EQ(available, QRect(screen.left, screen.top, screen.width, screen.height));
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(frame.contains(client));
        const QSize room = available.size() - (frame.size() - client.size());
        EXPECT_EQ(client.size(), QSize(1200, 760).boundedTo(room));
        EXPECT_LE(std::abs((frame.left() - available.left()) - (available.right() - frame.right())),
                  1);
        EXPECT_LE(std::abs((frame.top() - available.top()) - (available.bottom() - frame.bottom())),
                  1);
    }
}

// Find, web links and the linked-file set answered from the store.
TEST_F(DemoSiteTest, FindPagesWebLinksAndTheLinkedSet) {
    demosite::DemoSite site;
    ASSERT_TRUE(site.load(store.path()));
    const XmlDocument folders = storeXml();
    const XmlNode root = folders.documentElement();
    const QString rootId = root.attribute("ID");

    // A web link whose name holds an apostrophe; stored again with Replace it keeps its record.
    const QString link =
        "Param1=<NewFiles><file Name=\"it's a link\" ParentID=\"" + rootId +
        "\" Type=\"URL\" Size=\"0\" Description=\"\" Number=\"\" Title=\"\" "
        "GUID=\"\" XRefID=\"\" IsUploaded=\"True\" Replace=\"%1\"/></NewFiles>\r\n";
    const demosite::Answer stored = site.answer(5, link.arg("False"));
    ASSERT_TRUE(stored.reply);
    EXPECT_EQ(stored.reply->code, 5);
    XmlDocument reply;
    ASSERT_TRUE(reply.loadXML(stored.reply->data));
    EXPECT_EQ(reply.documentElement().attribute("Replace"), "False");
    const XmlNode file = reply.documentElement().firstChildElement().firstChildElement();
    EXPECT_EQ(file.attribute("Type"), "URL");
    const demosite::Answer again = site.answer(5, link.arg("True"));
    ASSERT_TRUE(again.reply);
    XmlDocument replyAgain;
    ASSERT_TRUE(replyAgain.loadXML(again.reply->data));
    EXPECT_EQ(replyAgain.documentElement().firstChildElement().firstChildElement().attribute("ID"),
              file.attribute("ID"));

    // Everything under the root, by file and folder names, in pages of 50.
    const int total = int(storeXml().getElementsByTagName("file").size() +
                          storeXml().getElementsByTagName("folder").size()) -
                      1;
    const demosite::Answer first = site.answer(35, "<Find Total =\"0\" Left=\"0\" FolderID=\"0\" "
                                                   "SearchForType=\"2\"><Item Text=\"\"/></Find>");
    ASSERT_TRUE(first.reply);
    XmlDocument page;
    ASSERT_TRUE(page.loadXML(first.reply->data));
    EXPECT_EQ(page.documentElement().attribute("Total").toInt(), total);
    int seen = int(page.getElementsByTagName("Item").size());
    EXPECT_EQ(seen, std::min(total, 50));
    EXPECT_EQ(page.documentElement().attribute("Left").toInt(), total - seen);
    while (page.documentElement().attribute("Left").toInt() > 0) {
        const demosite::Answer next =
            site.answer(36, page.documentElement().attribute("Left") + ".0");
        ASSERT_TRUE(next.reply);
        EXPECT_EQ(next.reply->code, 36);
        ASSERT_TRUE(page.loadXML(next.reply->data));
        seen += int(page.getElementsByTagName("Item").size());
    }
    EXPECT_EQ(seen, total);

    // By file name, under the root: the link with its apostrophe written as chr(*).
    const demosite::Answer links =
        site.answer(35, "<Find Total =\"0\" Left=\"0\" FolderID=\"" + rootId +
                            "\" SearchForType=\"0\"><Item Text=\"it's\"/></Find>");
    ASSERT_TRUE(links.reply);
    ASSERT_TRUE(page.loadXML(links.reply->data));
    const QList<XmlNode> items = page.getElementsByTagName("Item");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].attribute("ItemName"), "itchr(*)s a link");
    EXPECT_EQ(items[0].attribute("ItemType"), "3");
    EXPECT_EQ(items[0].attribute("IDPath"), rootId + "|" + file.attribute("ID"));
    // Comment kinds and misses answer "0".
    for (const char* kind : {"6", "7"})
        EXPECT_EQ(site.answer(35, QString("<Find Total =\"0\" Left=\"0\" FolderID=\"0\" "
                                          "SearchForType=\"%1\"><Item Text=\"\"/></Find>")
                                      .arg(kind))
                      .reply->data,
                  "0");

    // Action 15 needs no reply; the set comes back as the linked-file text.
    const demosite::Answer kept = site.answer(15, "<LinkedFiles LinkMode=\"0\"><file ID=\"" +
                                                      file.attribute("ID") + "\"/></LinkedFiles>");
    EXPECT_TRUE(kept.answered);
    EXPECT_FALSE(kept.reply);
    demosite::DemoSite restarted;
    ASSERT_TRUE(restarted.load(store.path()));
    XmlDocument linked;
    ASSERT_TRUE(linked.loadXML(restarted.linkedFilesXml()));
    const QList<XmlNode> linkedFiles = linked.getElementsByTagName("file");
    ASSERT_EQ(linkedFiles.size(), 1);
    EXPECT_EQ(linkedFiles[0].attribute("Name"), "it's a link");
    EXPECT_TRUE(linkedFiles[0].hasAttribute("TNGUID"));
}

} // namespace
} // namespace test_demo_site
