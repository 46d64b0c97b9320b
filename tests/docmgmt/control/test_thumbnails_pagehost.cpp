// The thumbnail view driven through page-host: the view chosen from the toolbar's drop-down,
// the cells' dump, a right press on a cell with its pop-up, and Ctrl+A on a cell.
#include "support/pagehostrun.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace test_thumbnails_pagehost {
namespace {

// Compact JSON has no line breaks, so each command object becomes exactly one line of the
// page-host script.
QString line(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The script's order matters. A pop-up answer is queued before the toolbar's view button is
// pressed, and the first dump shows the view it chose. The answer is then cleared to null before
// the right press, so that press's pop-up opens with nothing chosen.
TEST(ThumbnailsPageHost, ViewCellsPopUpAndSelectAll) {
    QTemporaryDir systemDir, site;
    // The root holds folder A and one file, so the view has two cells: the folder first and
    // plan.dwg second.
    const QString f0 =
        R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
        R"(CurrentGroupID="3"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
        R"(<file ID="10" Name="plan.dwg" ParentID="1" AccessType="4095" Type="dwg" )"
        R"(IsUploaded="True" Number="N" Title="T" Description="D" Size="2560" UploadDate="" )"
        R"(UserID="5" GUID="G10" TNGUID=""/></folder>)";
    const HostRun run = runPageHost(
        {line({{"set", "xml"}, {"value", f0}}), line({{"popup", "mnuToolViewItem(5)"}}),
         line({{"gesture", "toolbar"}, {"button", "view"}}), line({{"dump", "thumbnails"}}),
         line({{"popup", QJsonValue::Null}}),
         line({{"gesture", "cell"}, {"key", "FI10"}, {"action", "press"}, {"button", 2}}),
         line(
             {{"gesture", "key"}, {"target", "cell"}, {"key", "FI10"}, {"code", 65}, {"shift", 2}}),
         line({{"gesture", "settle"}, {"timeout", 10}}), line({{"dump", "thumbnails"}})},
        systemDir.path(), site.path());
    // An exit code of 0 means the script ran to its end without a failing line.
    EXPECT_EQ(run.exitCode, 0);

    const QList<QJsonObject> popups = run.events("popup");
    // One pop-up comes from the toolbar's view button and one from the right press on FI10, a file
    // of the root.
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0].value("menu").toString(), "mnuToolView");
    EXPECT_EQ(popups[1].value("menu").toString(), "mnuRootFile");

    const QList<QJsonObject> dumps = run.dumps("thumbnails");
    ASSERT_EQ(dumps.size(), 2);
    EXPECT_EQ(dumps[0].value("view").toInt(), 5);
    const QJsonArray cells = dumps[0].value("cells").toArray();
    ASSERT_EQ(cells.size(), 2);
    const QJsonObject plan = cells[1].toObject();
    EXPECT_EQ(plan.value("key").toString(), "FI10");
    // The caption carries eight leading spaces, but fullName is the bare name.
    EXPECT_EQ(plan.value("caption").toString(), "        plan.dwg");
    EXPECT_EQ(plan.value("fullName").toString(), "plan.dwg");
    EXPECT_EQ(plan.value("picture").toString(), "file");
    EXPECT_EQ(plan.value("rect").toArray(), QJsonArray({1605, 100, 1455, 1335}));
    EXPECT_EQ(cells[0].toObject().value("picture").toString(), "largefolder");
    // Both cells fit in the view, so no scroll bar is shown.
    EXPECT_FALSE(dumps[0].value("scroll").toObject().value("visible").toBool());

    // FI10 is the second entry of the cells array and its index here is 2, so these indexes count
    // from one.
    EXPECT_EQ(dumps[1].value("currentCellIndex").toInt(), 2);
    EXPECT_EQ(dumps[1].value("selectionAnchor").toInt(), 2);
    // The settle gesture waits up to its timeout of 10 for the updater to go idle, and this checks
    // that it did.
    EXPECT_TRUE(dumps[1].value("updaterIdle").toBool());
    // After Ctrl+A, every cell is framed.
    for (const QJsonValue& c : dumps[1].value("cells").toArray())
        EXPECT_TRUE(c.toObject().value("frame").toBool());
}

} // namespace
} // namespace test_thumbnails_pagehost
