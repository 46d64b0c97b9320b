// The folder tree driven through page-host: a folder XML fills it one level at a time,
// expanding asks the page once per folder, and the page's answer merges.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_foldertree_pagehost {
namespace {

// Page-host reads one command per line, so each command object is written as compact JSON with no
// line breaks.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Flattens a tree dump into one string per node: key|text|image|level|expanded|selected. Expanded
// shows as + or -, and selected as * or nothing. The first arg call fills %1 to %3 and the next
// three fill %4 to %6 in turn, so a placeholder under A gives "|Retrieving data...||2|-|".
QStringList nodesOf(const QJsonObject& dump) {
    QStringList nodes;
    for (const QJsonValue& v : dump.value("nodes").toArray()) {
        const QJsonObject n = v.toObject();
        nodes << QString("%1|%2|%3|%4|%5|%6")
                     .arg(n.value("key").toString(), n.value("text").toString(),
                          n.value("image").toString())
                     .arg(n.value("level").toInt())
                     .arg(n.value("expanded").toBool() ? "+" : "-")
                     .arg(n.value("selected").toBool() ? "*" : "");
    }
    return nodes;
}

TEST(FolderTreePageHost, AFolderXmlFillsTheTreeAndAnswersMerge) {
    QTemporaryDir systemDir, site;
    const QString f0 =
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
        R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/></folder>)";
    const QString subTree = R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
                            R"(<folder ID="4" Name="C" ParentID="2" AccessType="4095"/></folder>)";
    // The answer to action 3 is given before the click and the expand. The three dumps come after
    // the load, after opening A, and after collapsing the root plus a key press on the tree.
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"},
               {"value", R"(<Lang><DM.RetrievingData v="Retrieving data..."/></Lang>)"}}),
         line({{"set", "xml"}, {"value", f0}}), line({{"dump", "tree"}}),
         line({{"answer", 3}, {"data", subTree}}), line({{"gesture", "click"}, {"key", "ID2"}}),
         line({{"gesture", "expand"}, {"key", "ID2"}}), line({{"dump", "tree"}}),
         line({{"gesture", "collapse"}, {"key", "ID1"}}),
         line({{"gesture", "key"}, {"target", "tree"}, {"code", 113}, {"shift", 0}}),
         line({{"dump", "tree"}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);

    const QList<QJsonObject> sent = run.events("SendDataToServer");
    ASSERT_EQ(sent.size(), 1); // asked once, though clicked and expanded
    EXPECT_EQ(sent[0].value("action").toInt(), 3);
    EXPECT_EQ(sent[0].value("data").toString(), "Param1=2");

    const QList<QJsonObject> dumps = run.dumps("tree");
    ASSERT_EQ(dumps.size(), 3);
    // After the load: the root is expanded, and A and B are closed, each with one keyless
    // placeholder a level below.
    EXPECT_EQ(nodesOf(dumps[0]),
              QStringList({"ID1|Root|root|0|+|", "ID2|A|closed|1|-|", "|Retrieving data...||2|-|",
                           "ID3|B|closed|1|-|", "|Retrieving data...||2|-|"}));
    // After the answer merged: A is open, expanded and selected, with C under it carrying its own
    // placeholder at level 3; B is unchanged.
    EXPECT_EQ(nodesOf(dumps[1]), QStringList({"ID1|Root|root|0|+|", "ID2|A|open|1|+|*",
                                              "ID4|C|closed|2|-|", "|Retrieving data...||3|-|",
                                              "ID3|B|closed|1|-|", "|Retrieving data...||2|-|"}));
    EXPECT_EQ(nodesOf(dumps[2]), nodesOf(dumps[1])); // the top node stays expanded
}

} // namespace
} // namespace test_foldertree_pagehost
