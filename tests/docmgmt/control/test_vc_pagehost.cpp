// The version-control dumps and the proxy setting driven through page-host.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_vc_pagehost {
namespace {

// One JSON object becomes one single-line script command.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Attributes arrive as [name, value] pairs, and the first pair with a matching name wins.
// "<missing>" sets an absent attribute apart from one whose value is empty.
QString attribute(const QJsonObject& dump, const QString& name) {
    for (const QJsonValue& a : dump.value("element").toObject().value("attributes").toArray())
        if (a.toArray().at(0).toString() == name)
            return a.toArray().at(1).toString();
    return "<missing>";
}

// Asserts a check-out reply changes the file element's attributes and leaves the version-control
// state idle.
TEST(VersionControlPageHost, ElementAndStateDumpsFollowACheckOutReply) {
    QTemporaryDir systemDir, site;
    // Before the reply, FileStatus is ACTIVE and nobody has the file checked out.
    const QString folder =
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3" SessionID="77" ProxyUser=""><file ID="10" ParentID="1" )"
        R"(Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="" AccessType="4095" IsUploaded="True" )"
        R"(Title="" Description="" Size="1" UploadDate="" Number="" UserID="5" )"
        R"(RevisionNumber="" VersionNumber="1" FileStatus="ACTIVE" CheckedOutTo="" )"
        R"(CheckedOutToUserID=""/></folder>)";
    // The script turns off the proxy, switches version control on, loads the folder, dumps FI10,
    // applies UpdateOnCheckOut, and dumps FI10 again. It then dumps FI99, which the folder does
    // not contain, and finally the vcstate.
    const HostRun run = runPageHost(
        {line({{"set", "connectedThroughProxy"}, {"value", false}}),
         line({{"set", "VCState"}, {"value", "Yes"}}), line({{"set", "xml"}, {"value", folder}}),
         line({{"dump", "element"}, {"key", "FI10"}}),
         line({{"call", "UpdateOnCheckOut"},
               {"args", QJsonArray{R"(<x><file ID="10" WF="/w"/></x>)"}}}),
         line({{"dump", "element"}, {"key", "FI10"}}), line({{"dump", "element"}, {"key", "FI99"}}),
         line({{"dump", "vcstate"}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);
    // Not even the dump of the unknown key FI99 reports an error.
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();
    const QList<QJsonObject> elements = run.dumps("element");
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0].value("element").toObject().value("name").toString(), "file");
    EXPECT_EQ(attribute(elements[0], "FileStatus"), "ACTIVE");
    EXPECT_EQ(attribute(elements[1], "FileStatus"), "CHECKEDOUT");
    // The user ID 5 matches the folder's CurrentUserID, and WF is copied from the reply's file
    // element.
    EXPECT_EQ(attribute(elements[1], "CheckedOutToUserID"), "5");
    EXPECT_EQ(attribute(elements[1], "WF"), "/w");
    // An unknown key gives a null element rather than an error.
    EXPECT_TRUE(elements[2].value("element").isNull());
    const QList<QJsonObject> state = run.dumps("vcstate");
    ASSERT_EQ(state.size(), 1);
    EXPECT_EQ(state[0].value("historyQueue").toArray().size(), 0);
    // Defaulting toBool to true means a missing key fails the check, so both flags must be present
    // and false.
    EXPECT_FALSE(state[0].value("checkOutPending").toBool(true));
    EXPECT_FALSE(state[0].value("checkOutStarted").toBool(true));
}

} // namespace
} // namespace test_vc_pagehost
