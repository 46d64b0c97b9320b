// The command states and the border drag driven through page-host, as a page and a user would.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_commands_pagehost {
namespace {

// Serialises one command as a single compact JSON text, which is the form each script entry takes
// when passed to runPageHost.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Returns the first entry whose field equals value as a string. When nothing matches it returns an
// empty object, so the value() lookups that follow fall back to their defaults instead of failing.
QJsonObject byField(const QJsonArray& items, const char* field, const QString& value) {
    for (const QJsonValue& v : items)
        if (v.toObject().value(field).toString() == value)
            return v.toObject();
    return {};
}

// The script applies the language and then the folder XML before sizing the host to 9990 by 6000.
// Each of the three dump lines records a state to compare: after the resize, after a drag to 4500,
// and after a drag to 500.
TEST(CommandsPageHost, CaptionsModesAndTheSplitter) {
    QTemporaryDir systemDir, site;
    const QString language = R"(<Lang><DM.Cut v="Cut it"/><DM.Add v="Add"/>)"
                             R"(<DM.Remove v="Remove"/><DM.Download v="Get"/></Lang>)";
    const QString folder = R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                           R"(CurrentUserID="5" CurrentGroupID="3" Mode="1"/>)";
    const HostRun run =
        runPageHost({line({{"set", "XMLLanguage"}, {"value", language}}),
                     line({{"call", "SetLanguageStrings"}, {"args", QJsonArray()}}),
                     line({{"set", "xml"}, {"value", folder}}),
                     line({{"resize", QJsonArray{9990, 6000}}}), line({{"dump", "commands"}}),
                     line({{"gesture", "splitter"}, {"x", 4500}}), line({{"dump", "commands"}}),
                     line({{"gesture", "splitter"}, {"x", 500}}), line({{"dump", "commands"}})},
                    systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 0);
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();
    // No request with action 11 may go out during the run. The failure message prints the data
    // that was sent.
    for (const QJsonObject& sent : run.events("SendDataToServer"))
        EXPECT_NE(sent.value("action").toInt(), 11) << sent.value("data").toString().toStdString();

    // There is one dump per "dump" entry, in script order. The indices 0, 1 and 2 below rely on
    // that order.
    const QList<QJsonObject> dumps = run.dumps("commands");
    ASSERT_EQ(dumps.size(), 3);
    const QJsonObject first = dumps[0];
    const QJsonObject cut = byField(first.value("menus").toArray(), "name", "mnuFileCut");
    EXPECT_EQ(cut.value("caption").toString(), "Cut it");
    EXPECT_TRUE(cut.value("visible").toBool());
    // toBool(true) makes a missing menu entry, or a missing visible flag, fail the check rather
    // than pass it.
    EXPECT_FALSE(
        byField(first.value("menus").toArray(), "name", "mnuVCMain").value("visible").toBool(true));
    EXPECT_TRUE(byField(first.value("menus").toArray(), "name", "mnuViewItem(4)")
                    .value("checked")
                    .toBool());

    const QJsonObject toolbars = first.value("toolbars").toObject();
    // QJsonObject::keys returns its keys sorted, so this list is alphabetical and does not follow
    // the order of the toolbars on screen.
    EXPECT_EQ(toolbars.keys(), (QStringList{"FileTool", "VCTool", "ViewTool"}));
    EXPECT_TRUE(toolbars.value("FileTool").toObject().value("visible").toBool());
    EXPECT_FALSE(toolbars.value("VCTool").toObject().value("visible").toBool(true));
    const QJsonObject download = byField(
        toolbars.value("FileTool").toObject().value("buttons").toArray(), "key", "download");
    EXPECT_EQ(download.value("toolTip").toString(), "Get");
    // Only the presence of the enabled flag is checked here, not its value.
    EXPECT_TRUE(download.contains("enabled"));
    // A missing value defaults to true, so only an explicit false passes.
    EXPECT_FALSE(download.value("value").toBool(true));
    EXPECT_EQ(toolbars.value("ViewTool").toObject().value("buttons").toArray().size(), 2);

    // The link buttons of mode 1, over the band below the list; the drag moves them with it.
    const QJsonArray links = first.value("linkButtons").toArray();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].toObject().value("name").toString(), "cmdAddLink");
    EXPECT_EQ(links[0].toObject().value("caption").toString(), "Add");
    EXPECT_TRUE(links[0].toObject().value("visible").toBool());
    EXPECT_EQ(links[1].toObject().value("caption").toString(), "Remove");
    // This is the left edge of the first link button, read from the dump after the resize and
    // again from the dump after the first drag.
    const int before = links[0].toObject().value("left").toInt();
    const int after = dumps[1].value("linkButtons").toArray()[0].toObject().value("left").toInt();
    // List from 3030 to 9990, then from 4520: the centred pair moves by half the difference.
    EXPECT_NEAR(after - before, (4520 - 3030) / 2, 15);
    // A drag too near the edge moves nothing.
    EXPECT_EQ(dumps[2].value("linkButtons").toArray()[0].toObject().value("left").toInt(), after);
}

} // namespace
} // namespace test_commands_pagehost
