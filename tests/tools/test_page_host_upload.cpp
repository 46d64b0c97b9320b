// The upload wizard driven through page-host's dialogs host on the demo store: files added
// through the scripted open-file dialog and by dropping a folder, a taken name kept under a
// numbered name, the pages moved through, and Cancel.
#include "support/pagehostrun.h"
#include "tools/demo-site/demosite.h"

#include <QFile>
#include <QJsonArray>

namespace test_page_host_upload {
namespace {

QJsonObject control(const QJsonObject& dump, const QString& name) {
    for (const QJsonValue& c : dump.value("controls").toArray())
        if (c.toObject().value("name").toString() == name)
            return c.toObject();
    return {};
}

QStringList rowTexts(const QJsonObject& list) {
    QStringList texts;
    for (const QJsonValue& row : list.value("rows").toArray())
        texts << row.toObject().value("text").toString();
    return texts;
}

TEST(PageHostUpload, AddDropMoveThroughThePagesAndCancel) {
    QTemporaryDir systemDir, site, files;
    ASSERT_TRUE(demosite::generate(site.path()));
    const QDir dir(files.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("drop/sub")));
    // "A-145 Plant Room Layout.dxf" is stored in folder 4 of the demo store.
    for (const char* name :
         {"a.txt", "A-145 Plant Room Layout.dxf", "drop/c.txt", "drop/sub/d.dwg"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    const QString a = dir.filePath("a.txt");
    const QString taken = dir.filePath("A-145 Plant Room Layout.dxf");
    const QString drop = dir.filePath("drop");
    auto gesture = [](const QString& rest) {
        return QStringLiteral(R"({"gesture": "form", "form": "frmUpload", )") + rest +
               QStringLiteral("}");
    };
    const HostRun r = runPageHost(
        {
            R"({"call": "open", "args": ["frmUpload"]})",
            R"({"call": "frmUpload.Height"})",
            R"({"set": "frmUpload.ParentFolderID", "value": "4"})",
            R"({"call": "frmUpload.Show", "args": [false]})",
            QStringLiteral(R"({"filedialog": ["%1", "%2"]})").arg(a, taken),
            R"({"msgbox": 7})",
            gesture(R"("control": "cmdAdd", "do": "click")"),
            gesture(QStringLiteral(R"("list": "UploadList1", "do": "drop", "paths": ["%1"])")
                        .arg(drop)),
            gesture(R"("list": "UploadList1", "do": "header", "column": "name")"),
            R"({"dump": "form", "form": "frmUpload"})",
            gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
            gesture(R"x("control": "cmdNav(3)", "do": "click")x"),
            R"({"dump": "form", "form": "frmUpload"})",
            gesture(R"x("control": "cmdNav(1)", "do": "click")x"),
            R"({"dump": "forms"})",
        },
        systemDir.path(), site.path(), {"--control", "dialogs"});
    EXPECT_EQ(r.exitCode, 0);
    for (const QJsonObject& line : r.lines)
        EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();

    const QList<QJsonObject> dialogs = r.events("FileDialog");
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].value("chosen").toArray().size(), 2);
    ASSERT_EQ(r.events("MsgBox").size(), 1); // the taken name, answered "keep both"

    const QList<QJsonObject> dumps = r.dumps("form");
    ASSERT_EQ(dumps.size(), 2);
    const QJsonObject list = control(dumps[0], "UploadList1");
    EXPECT_EQ(rowTexts(list),
              (QStringList{"d.dwg", "c.txt", "a.txt", "A-145 Plant Room Layout(1).dxf"}));
    EXPECT_EQ(
        control(dumps[0], "UploadStatus").value("panels").toArray()[1].toObject().value("text"),
        "4 files, 40 B");
    EXPECT_TRUE(control(dumps[0], "lblTitle(1)").value("visible").toBool());
    // No chosen drawing opens with references, so page 2 holds only its placeholder and is
    // skipped, as is the empty page 3: the first Next shows page 4 as step 2, the second page 5
    // as step 3.
    EXPECT_FALSE(control(dumps[1], "lblTitle(2)").value("visible").toBool());
    EXPECT_TRUE(control(dumps[1], "lblTitle(5)").value("visible").toBool());
    EXPECT_TRUE(control(dumps[1], "lblTitle(5)").value("caption").toString().endsWith("3"));
    EXPECT_EQ(r.events("GetNextNumber").size(), 1);

    const QList<QJsonObject> forms = r.dumps("forms");
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].value("forms").toArray().isEmpty()); // Cancel unloaded the wizard
}

} // namespace
} // namespace test_page_host_upload
