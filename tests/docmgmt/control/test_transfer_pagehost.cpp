// The download command driven through page-host: the scripted folder picker and waiting for an
// action the control raises.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_transfer_pagehost {
namespace {

QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

const char kStore[] =
    R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
    R"(CurrentGroupID="3" SessionID="77" ProxyUser=""><file ID="10" ParentID="1" )"
    R"(Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="" AccessType="4095" IsUploaded="True" )"
    R"(Title="" Description="" Size="7" UploadDate="" Number="" UserID="5"/></folder>)";

TEST(TransferPageHost, AScriptedFolderStartsTheDownloadAndWaitsSeeRaisedActions) {
    QTemporaryDir systemDir, site;
    const QStringList start = {
        line({{"set", "connectedThroughProxy"}, {"value", false}}),
        line({{"set", "xml"}, {"value", kStore}}),
        line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI10"}, {"shift", 0}}),
    };
    const QJsonObject download{{"gesture", "menu"}, {"item", "mnuFileDownload"}};
    const HostRun run = runPageHost(
        start + QStringList{line(download), // no folder: the picker cancels
                            line({{"folder", "out"}}), line(download),
                            line({{"wait", QJsonObject{{"action", 33}}}, {"timeout", 60}}),
                            line({{"wait", QJsonObject{{"action", 33}}}, {"timeout", 0.2}})},
        systemDir.path(), site.path());
    EXPECT_EQ(run.exitCode, 1);
    const QList<QJsonObject> requests = run.events("SendDataToServer");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("action").toInt(), 33);
    EXPECT_EQ(requests[0].value("data").toString(),
              R"(<DownloadedFiles><File GUID="G10"/></DownloadedFiles>)");
    // The first wait found 33 already raised; the second waits for a new one in vain, and the
    // script ends there.
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.last().value("error").toString(), "timeout waiting for action 33");
    for (const QJsonObject& o : run.lines.mid(0, run.lines.size() - 1))
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();
}

} // namespace
} // namespace test_transfer_pagehost
