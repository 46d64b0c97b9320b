// A stored picture opened in a viewer window of the hosted control, through page-host: the
// request, the window made with the real Viewer library, its dump, its viewer's dump by window
// key, its picture and its close box.
#include "support/docfixtures.h"
#include "support/pagehostrun.h"

#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_viewer_pagehost {
namespace {

// Turns one object into one compact JSON line, the form each page-host command takes.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Drives page-host with a list of commands in order. It selects and opens plan.png, answers the
// open request, dumps the viewer windows, takes a screenshot of window 1 and dumps its viewer,
// closes the window through its close box and dumps the windows again.
TEST(ViewerPageHost, OpenDumpPictureAndClose) {
    QTemporaryDir systemDir, site, cache;
    const QString guid = "0123456789abcdef0123456789ab0010";
    // The cached picture is a 400 × 300 PNG stored under the body's object name.
    ASSERT_TRUE(docfixtures::writePng(cache.filePath(guid), 400, 300));
    // DocMgtCache.ini in the system directory holds a single line naming the cache directory.
    QFile ini(QDir(systemDir.path()).filePath("DocMgtCache.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(cache.path().toUtf8() + "\n");
    ini.close();
    // One folder holding file 10, whose GUID is the name of the cached picture.
    const QString store =
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                R"(CurrentGroupID="3"><file ID="10" Name="plan.png" ParentID="1" )"
                R"(AccessType="4095" Type="png" IsUploaded="True" Number="N" Title="T" )"
                R"(Description="D" Size="100" UploadDate="" UserID="5" GUID="%1" TNGUID=""/>)"
                R"(</folder>)")
            .arg(guid);
    // The server's answer to the open request: version 1 of file 10 with the same GUID.
    const QString reply = QString(R"(<OpenFile VersionNumber="1" FileName="plan.png" )"
                                  R"(FileGUID="%1" FileID="10" UserName="u" ContactID="c"/>)")
                              .arg(guid);
    const QString shot = site.filePath("viewer.png");
    const HostRun run = runPageHost(
        {line({{"set", "XMLLanguage"}, {"value", R"(<Lang><DM.TessorVwr v="Viewer"/></Lang>)"}}),
         line({{"set", "xml"}, {"value", store}}),
         line({{"gesture", "click"}, {"list", "FileList"}, {"key", "FI10"}, {"shift", 0}}),
         line({{"gesture", "toolbar"}, {"button", "tessorviewer"}}),
         line({{"call", "ProcessDataFromServer"}, {"args", QJsonArray{13, reply}}}),
         line({{"dump", "viewers"}}), line({{"screenshot", shot}, {"window", "1"}}),
         line({{"dump", "viewer"}, {"window", "1"}}),
         line({{"gesture", "form"}, {"form", "frmViewer"}, {"window", "1"}, {"do", "close"}}),
         line({{"dump", "viewers"}})},
        systemDir.path(), site.path());
    // The run exits with code 0, and no output line may carry an error.
    EXPECT_EQ(run.exitCode, 0);
    for (const QJsonObject& o : run.lines)
        EXPECT_FALSE(o.contains("error")) << QJsonDocument(o).toJson().toStdString();

    QStringList sent;
    for (const QJsonObject& o : run.events("SendDataToServer"))
        sent << QString::number(o.value("action").toInt()) + " " + o.value("data").toString();
    // The open request (13), the 20 after the window opened and the 21 after it closed.
    EXPECT_EQ(sent, (QStringList{"13 Param1=10Param2=1", "20 ", "21 "}));

    const QList<QJsonObject> dumps = run.dumps("viewers");
    // The first dump is taken while the window is open and the second after it closed.
    ASSERT_EQ(dumps.size(), 2);
    const QJsonArray open = dumps[0].value("viewers").toArray();
    ASSERT_EQ(open.size(), 1);
    const QJsonObject window = open[0].toObject();
    EXPECT_EQ(window.value("key").toString(), "1");
    EXPECT_EQ(window.value("FileID").toString(), "10");
    EXPECT_EQ(window.value("caption").toString(), "Viewer - plan.png");
    EXPECT_TRUE(window.value("visible").toBool());
    EXPECT_FALSE(window.value("modal").toBool());
    EXPECT_FALSE(window.value("waitsForCloseAnswer").toBool());
    EXPECT_TRUE(dumps[1].value("viewers").toArray().isEmpty());

    // The viewer inside the window answers by the window's key.
    const QList<QJsonObject> viewer = run.dumps("viewer");
    ASSERT_EQ(viewer.size(), 1);
    EXPECT_EQ(viewer[0].value("fileID").toString(), "10");
    EXPECT_EQ(viewer[0].value("totalPages").toInt(), 1);
    EXPECT_FALSE(viewer[0].value("needToSave").toBool());

    // The window shows the page: not one flat colour.
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
}

} // namespace
} // namespace test_viewer_pagehost
