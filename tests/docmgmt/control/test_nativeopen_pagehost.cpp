// Opening with the desktop's program driven through page-host: a scripted run starts no program
// and prints each shell call, whose result the script chooses.
#include "support/pagehostrun.h"

#include <QFile>
#include <gtest/gtest.h>

namespace test_nativeopen_pagehost {
namespace {

// Serializes one object as a single compact JSON line, the form each script step takes.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

TEST(NativeOpenPageHost, ShellCallsArePrintedAndAnsweredByTheScript) {
    // The system folder holds DocMgtCache.ini, whose text names the cache folder, and the cache
    // folder holds the file's body under its GUID.
    QTemporaryDir systemDir, site, cache;
    // Thirty-two characters, used both as the listed file's GUID and as the cached body's file
    // name.
    const QString guid = "0123456789ABCDEF0123456789ABCD10";
    {
        QFile ini(systemDir.filePath("DocMgtCache.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(cache.path().toUtf8() + "\n");
        QFile body(cache.filePath(guid));
        ASSERT_TRUE(body.open(QIODevice::WriteOnly));
        body.write("the plan");
    }
    // One root folder that allows native opens of dwg. It holds an uploaded dwg file whose GUID
    // names the cached body, and a URL entry that is not uploaded.
    const QString store =
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3" AllowedNative="dwg">)"
        R"(<file ID="10" Name="plan.dwg" ParentID="1" AccessType="4095" Type="dwg" )"
        R"(IsUploaded="True" Number="N" Title="T" Description="D" Size="8" UploadDate="" )"
        R"(UserID="5" GUID=")" +
        guid +
        R"(" TNGUID=""/>)"
        R"(<file ID="12" Name="https://x.test/a" ParentID="1" AccessType="4095" Type="URL" )"
        R"(IsUploaded="False" Number="" Title="" Description="" Size="" UploadDate="" )"
        R"(UserID="5" GUID=""/></folder>)";
    // The steps run in order: the language strings, the listing, a click selecting FI10, then
    // opens by menu, toolbar and double-click. Shell and msgbox lines give the results the script
    // chooses.
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"},
               {"value", R"(<Lang><DM.OSAccDeny v="System denied."/></Lang>)"}}),
         line({{"set", "xml"}, {"value", store}}),
         line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI10"}, {"shift", 0}}),
         line({{"gesture", "menu"}, {"item", "mnuOpenWithNative"}}), line({{"shell", "noassoc"}}),
         line({{"gesture", "toolbar"}, {"button", "nativeviewer"}}), line({{"shell", "denied"}}),
         line({{"msgbox", 1}}), line({{"gesture", "toolbar"}, {"button", "nativeviewer"}}),
         line({{"gesture", "dblclick"}, {"list", "FileList"}, {"key", "FI12"}, {"shift", 0}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);

    // Each shell event is reduced to its kind and target. Every shell call for the dwg, file or
    // chooser, targets the copy named after the file inside the cache folder. The URL entry goes
    // out as a url call with its name.
    const QString copy = cache.filePath("plan.dwg");
    QStringList calls;
    for (const QJsonObject& o : run.events("Shell"))
        calls << o.value("kind").toString() + " " + o.value("target").toString();
    EXPECT_EQ(calls, QStringList({"file " + copy, "file " + copy, "chooser " + copy, "file " + copy,
                                  "url https://x.test/a"}));
    // The copy holds the cached body's bytes.
    QFile opened(copy);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "the plan");
    EXPECT_TRUE(run.events("SendDataToServer").isEmpty());
    // The refused open's message, and only that one.
    const QList<QJsonObject> boxes = run.events("MsgBox");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].value("text").toString(), "System denied.");
    EXPECT_EQ(boxes[0].value("icon").toInt(), 16);
}

} // namespace
} // namespace test_nativeopen_pagehost
