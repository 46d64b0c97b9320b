// The file list driven through page-host: the list dump, clicks with shift keys on rows, and a
// double click that opens a folder row.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_filelist_pagehost {
namespace {

// Serialises one command as a single compact JSON line. Compact output has no line breaks, so each
// command stays one line of page-host's input.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Flattens each dumped row to key|text|smallIcon|icon|subItem count|mark, where the mark is "*" on
// a selected row, so a whole dump compares as one string list. The folder row, for example, reads
// "ID2|A|closed|largefolder|0|".
QStringList rowsOf(const QJsonObject& dump) {
    QStringList rows;
    for (const QJsonValue& v : dump.value("rows").toArray()) {
        const QJsonObject r = v.toObject();
        // The four-string arg fills %1 to %4 in one call. Each later arg then fills the lowest
        // marker left: first %5 with the count, then %6 with the mark.
        rows << QString("%1|%2|%3|%4|%5|%6")
                    .arg(r.value("key").toString(), r.value("text").toString(),
                         r.value("smallIcon").toString(), r.value("icon").toString())
                    .arg(r.value("subItems").toObject().size())
                    .arg(r.value("selected").toBool() ? "*" : "");
    }
    return rows;
}

TEST(FileListPageHost, DumpClicksAndAFolderOpenedFromTheList) {
    QTemporaryDir systemDir, site;
    const QString f0 =
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
        R"(<file ID="10" Name="plan.dwg" ParentID="1" AccessType="4095" Type="dwg" )"
        R"(IsUploaded="True" Number="N" Title="T" Description="D" Size="2560" UploadDate="" )"
        R"(UserID="5" GUID="G10" TNGUID="T10"/>)"
        R"(<file ID="12" Name="site" ParentID="1" AccessType="4095" Type="URL" )"
        R"(IsUploaded="False" Number="" Title="" Description="" Size="" UploadDate="" )"
        R"(UserID="5" GUID=""/></folder>)";
    // The second click carries shift 2, and the second dump shows both files marked, so that click
    // adds FI12 to FI10 rather than replacing it.
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"},
               {"value", R"(<Lang><DM.RetrievingData v="Retrieving..."/></Lang>)"}}),
         line({{"set", "xml"}, {"value", f0}}), line({{"dump", "list"}}),
         line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI10"}, {"shift", 0}}),
         line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI12"}, {"shift", 2}}),
         line({{"dump", "list"}}),
         line({{"gesture", "rightclick"}, {"list", "FileList"}, {"key", "ID2"}, {"shift", 0}}),
         line({{"gesture", "dblclick"}, {"list", "FileList"}, {"key", "ID2"}, {"shift", 0}}),
         line({{"dump", "list"}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);

    const QList<QJsonObject> dumps = run.dumps("list");
    ASSERT_EQ(dumps.size(), 3);
    EXPECT_EQ(dumps[0].value("tag").toString(), "ID1");
    EXPECT_EQ(rowsOf(dumps[0]),
              QStringList({"ID2|A|closed|largefolder|0|", "FI10|plan.dwg|file|file|10|",
                           "FI12|site|web|web|10|"}));
    const QJsonObject f10 = dumps[0].value("rows").toArray()[1].toObject();
    // The file's 2560 bytes (2.5 KB) show as "2 KB", while the cell's tag keeps the raw byte
    // count.
    EXPECT_EQ(f10.value("subItems").toObject().value("size").toObject(),
              QJsonObject({{"text", "2 KB"}, {"tag", "2560"}}));
    // The guid cell shows the GUID attribute and carries TNGUID as its tag.
    EXPECT_EQ(f10.value("subItems").toObject().value("guid").toObject(),
              QJsonObject({{"text", "G10"}, {"tag", "T10"}}));
    // The uploaded dwg row has no foreColor; the URL row at index 2 has one.
    EXPECT_FALSE(f10.contains("foreColor"));
    EXPECT_EQ(dumps[0].value("rows").toArray()[2].toObject().value("foreColor").toInteger(),
              0xFF0000); // blue, BGR

    EXPECT_EQ(rowsOf(dumps[1]),
              QStringList({"ID2|A|closed|largefolder|0|", "FI10|plan.dwg|file|file|10|*",
                           "FI12|site|web|web|10|*"}));

    // The double click opened the folder row: its children are asked for, the list waits.
    const QList<QJsonObject> sent = run.events("SendDataToServer");
    // One request in all: the load, the clicks and the right click send nothing, and the double
    // click asks for folder 2's children in action 3 with Param1=2.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("action").toInt(), 3);
    EXPECT_EQ(sent[0].value("data").toString(), "Param1=2");
    // No reply to that request comes in this script, so the third dump still carries the root's
    // tag ID1.
    EXPECT_EQ(dumps[2].value("tag").toString(), "ID1");
}

} // namespace
} // namespace test_filelist_pagehost
