// The find pane and the linked-file band driven through page-host: the pane's gestures and dump,
// the results list's dump with its cell tool tips, a walk started by a double click, and the
// band's buttons.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_find_pagehost {
namespace {

// Writes one command as a compact JSON line.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Root 1 holds folder 2, which holds folder 3, and file 10. Mode, CanAddLink and CanRemoveLink sit
// on the root; the band step below adds a link to file 10.
const QString f0 =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
    R"(CurrentGroupID="3" Mode="1" CanAddLink="1" CanRemoveLink="1">)"
    R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095"><folder ID="3" Name="B" )"
    R"(ParentID="2" AccessType="4095"/></folder>)"
    R"(<file ID="10" Name="plan.dwg" ParentID="1" AccessType="4095" Type="dwg" )"
    R"(IsUploaded="True" Number="N" Title="T" Description="D" Size="2560" UploadDate="" )"
    R"(UserID="5" GUID="G10" TNGUID=""/></folder>)";

TEST(FindPageHost, SearchDumpWalkAndBand) {
    QTemporaryDir systemDir, site;
    const QString reply = R"(<R Total="1" Left="0"><Item ItemType="1" ItemName="B" )"
                          R"(StringPath="/Root/A" IDPath="1|2|3" ID="3" ItemID="3"/></R>)";
    // The script selects the root, opens the pane, sets text "b" with kind 1 and presses Enter
    // (code 13) to search. It then replies with one result, cancels, drags the splitter 300 down,
    // selects file 10 and adds it to the band, with dumps between the steps.
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"},
               {"value", R"(<Lang><DM.FindToolTip v="Go there"/><DM.File v="File"/></Lang>)"}}),
         line({{"set", "xml"}, {"value", f0}}), line({{"gesture", "click"}, {"key", "ID1"}}),
         line({{"gesture", "toolbar"}, {"button", "find"}}),
         line({{"gesture", "find"}, {"text", "b"}, {"kind", 1}}),
         line({{"gesture", "key"}, {"target", "find"}, {"code", 13}}), line({{"dump", "find"}}),
         line({{"call", "ProcessDataFromServer"}, {"args", QJsonArray{35, reply}}}),
         line({{"dump", "find"}}), line({{"dump", "list"}, {"list", "lvFind"}}),
         line({{"gesture", "click"}, {"list", "lvFind"}, {"index", 1}, {"shift", 0}}),
         line({{"gesture", "button"}, {"name", "cmdCancelFind"}}),
         line({{"gesture", "findsplitter"}, {"y", 300}}), line({{"dump", "find"}}),
         line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI10"}, {"shift", 0}}),
         line({{"gesture", "button"}, {"name", "cmdAddLink"}}),
         line({{"dump", "list"}, {"list", "LinkedFileList"}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);
    // A line with an error key fails the test, so each command must be accepted.
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();

    const QList<QJsonObject> sent = run.events("SendDataToServer");
    // At least two requests: the find request comes first and the link request last.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[0].value("action").toInt(), 35);
    EXPECT_EQ(
        sent[0].value("data").toString().toStdString(),
        R"(<Find Total ="0" Left="0" FolderID="1" SearchForType="1"><Item Text="b"/></Find>)");

    const QList<QJsonObject> finds = run.dumps("find");
    ASSERT_EQ(finds.size(), 3);
    // The first dump is taken while the request is still out.
    EXPECT_TRUE(finds[0].value("visible").toBool());
    EXPECT_EQ(finds[0].value("text").toString(), "b");
    EXPECT_EQ(finds[0].value("kind").toInt(), 1);
    EXPECT_FALSE(finds[0].value("cmdFind").toBool());
    EXPECT_TRUE(finds[0].value("cmdCancelFind").toBool());
    EXPECT_TRUE(finds[1].value("cmdFind").toBool()); // the only page is in
    EXPECT_FALSE(finds[1].value("cmdCancelFind").toBool());
    const QJsonObject before = finds[1].value("controls").toObject();
    const QJsonObject after = finds[2].value("controls").toObject();
    // The value 60 matches the label's left in the layout.
    EXPECT_EQ(before.value("lblFind").toObject().value("left").toInt(), 60);
    // The splitter gesture's 300 moves the results list down by exactly that amount.
    EXPECT_EQ(after.value("lvFind").toObject().value("top").toInt(),
              before.value("lvFind").toObject().value("top").toInt() + 300);

    const QList<QJsonObject> lists = run.dumps("list");
    ASSERT_EQ(lists.size(), 2);
    const QJsonArray rows = lists[0].value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject path =
        rows[0].toObject().value("subItems").toObject().value("path").toObject();
    EXPECT_EQ(path.value("text").toString(), "/Root/A");
    // The result's path cell carries the FindToolTip text.
    EXPECT_EQ(path.value("toolTip").toString(), "Go there");

    const QJsonArray band = lists[1].value("rows").toArray();
    ASSERT_EQ(band.size(), 1);
    // After cmdAddLink the band lists the clicked file, and the add went out as action 15 carrying
    // the file's ID.
    EXPECT_EQ(band[0].toObject().value("key").toString(), "FI10");
    EXPECT_EQ(sent.last().value("action").toInt(), 15);
    EXPECT_EQ(sent.last().value("data").toString(),
              R"(<LinkedFiles LinkMode="0"><file ID="10"/></LinkedFiles>)");
}

// The web-link dialog answered by the short form line: a confirmed address goes out in action 5,
// a cancel and the close box send nothing; each show is printed with its answer.
TEST(FindPageHost, FormLineAnswersTheWebLinkDialog) {
    QTemporaryDir systemDir, site;
    // The same toolbar gesture is sent three times, and the form line before each one supplies
    // that show's answer.
    const QJsonObject addLink{{"gesture", "toolbar"}, {"button", "addurllink"}};
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"}, {"value", R"(<Lang><DM.AddWebLink v="Web link"/></Lang>)"}}),
         line({{"set", "xml"}, {"value", f0}}),
         line({{"form", QJsonObject{{"OK", true}, {"URLPath", "https://x.test/a?b=1&c"}}}}),
         line(addLink), line({{"form", QJsonObject{{"OK", false}}}}), line(addLink),
         line({{"form", QJsonValue::Null}}), line(addLink)},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();

    const QList<QJsonObject> shown = run.events("Form");
    ASSERT_EQ(shown.size(), 3);
    for (const QJsonObject& o : shown) {
        EXPECT_EQ(o.value("form").toString(), "frmLink");
        EXPECT_EQ(o.value("title").toString(), "Web link");
    }
    EXPECT_EQ(shown[0].value("answer").toObject().value("URLPath").toString(),
              "https://x.test/a?b=1&c");
    // The default of true makes a missing OK fail the check.
    EXPECT_FALSE(shown[1].value("answer").toObject().value("OK").toBool(true));
    EXPECT_TRUE(shown[2].value("answer").isNull());

    QList<QJsonObject> links;
    for (const QJsonObject& o : run.events("SendDataToServer"))
        if (o.value("action").toInt() == 5)
            links << o;
    // Only the confirmed answer sends action 5. Its address is XML-escaped, with & written as
    // &amp;, and its parent is root folder 1.
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links[0].value("data").toString().startsWith(
        R"(Param1=<NewFiles><file Name="https://x.test/a?b=1&amp;c" ParentID="1" Type="URL")"));
}

TEST(FindPageHost, AFormLineOfAnotherShapeIsRefused) {
    QTemporaryDir systemDir, site;
    // A bare number, OK alone without a URL, and a URL without OK are each refused, although
    // {"OK": false} alone is accepted in the test above.
    for (const QJsonValue& answer : {QJsonValue(3), QJsonValue(QJsonObject{{"OK", true}}),
                                     QJsonValue(QJsonObject{{"URLPath", "https://x.test"}})}) {
        // Each answer gets its own run, so one refusal cannot mask another.
        const HostRun run = runPageHost({line({{"form", answer}})}, systemDir.path(), site.path());
        EXPECT_NE(run.exitCode, 0) << line({{"form", answer}}).toStdString();
    }
}

} // namespace
} // namespace test_find_pagehost
