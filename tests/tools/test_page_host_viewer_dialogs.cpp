// page-host --control viewer: the print commands answered by "printer" lines, and the viewer's
// dialogs played by "dialog" lines and dumped.
#include "support/docfixtures.h"
#include "support/pagehostrun.h"
#include "support/qtguiapp.h"

#include <QFile>
#include <QJsonArray>
#include <poppler-qt6.h>

namespace test_page_host_viewer_dialogs {
namespace {

// DM.PageOfTotal supplies the "Page 2 of 2" text in the printed file. DM.LayerInfo becomes the
// Layers dialog's caption, and DM.Red the layer's colour name.
const char kLanguage[] =
    "<L><DM.of v=\"of\"/><DM.PageOfTotal v=\"Page %1 of %2\"/><DM.LayerInfo v=\"Layers\"/>"
    "<DM.Red v=\"Red\"/><DM.Close v=\"Close\"/><DM.Ok v=\"OK\"/></L>";

// This fixture is the same as the viewer one, plus a plan.dxf whose layers the Layers dialog
// lists.
class PageHostViewerDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        qtGuiApp();
        ASSERT_TRUE(site.isValid());
        QFile language(site.filePath("language.xml"));
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write(kLanguage);
        language.close();
        ASSERT_TRUE(
            docfixtures::writePdf(site.filePath("plan.pdf"), {QSizeF(400, 300), QSizeF(400, 300)}));
        ASSERT_TRUE(docfixtures::writeDxf(site.filePath("plan.dxf")));
    }
    HostRun run(const QStringList& script) {
        return runPageHost(script, system.path(), site.path(), {"--control", "viewer"});
    }
    QTemporaryDir site, system;
};

// Each printer line answers the next print dialog. The first prints page 2 twice into printed.pdf,
// null cancels PrintVisible, and the last is refused because its path leads out of the site.
TEST_F(PageHostViewerDialogs, PrinterLinesPrintToAFileOfTheSiteOrCancel) {
    const HostRun r = run({
        R"({"call": "Open", "args": ["plan.pdf", "1"]})",
        R"({"printer": {"from": 2, "to": 2, "copies": 2, "output": "printed.pdf"}})",
        R"({"gesture": "toolbar", "button": "Print"})",
        R"({"printer": null})",
        R"({"gesture": "toolbar", "button": "PrintVisible"})",
        R"({"printer": {"output": "../outside.pdf"}})",
    });
    const QList<QJsonObject> dialogs = r.events("PrinterDialog");
    // Only two dialogs open, because no print command follows the last printer line.
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].value("flags").toInt(), 0);
    // maxPage is the document's page count.
    EXPECT_EQ(dialogs[0].value("maxPage").toInt(), 2);
    EXPECT_EQ(dialogs[1].value("flags").toInt(), 9);
    EXPECT_TRUE(r.events("Error").isEmpty());
    // The refusal comes back as an error on the script's last line, not as an Error event.
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_TRUE(r.lines.last().value("error").toString().startsWith("not a file of the site"));
    EXPECT_FALSE(QFile::exists(QDir(site.path()).filePath("../outside.pdf")));

    // Two copies of the one page give two pages, each printed with DM.PageOfTotal's text.
    auto doc = Poppler::Document::load(site.filePath("printed.pdf"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 2);
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(doc->page(p)->text(QRectF()).contains("Page 2 of 2"));
}

TEST_F(PageHostViewerDialogs, DialogLinesPlayTheLayersDialogAndDumpIt) {
    // The dialog line is queued before the Layers button opens frmLayers. Its steps then run in
    // order: Walls is unchecked, Notes double-clicked on, and Close pressed.
    const HostRun r = run({
        R"({"call": "Open", "args": ["plan.dxf", "1"]})",
        R"({"dialog": "frmLayers", "steps": [{"check": "1Layer", "on": false},)"
        R"( {"dblclick": "2Layer"}, {"press": "cmdClose"}]})",
        R"({"gesture": "toolbar", "button": "Layers"})",
        R"({"dump": "dialog"})",
        R"({"dump": "layers"})",
    });
    ASSERT_EQ(r.dumps("dialog").size(), 1);
    const QJsonObject dialog = r.dumps("dialog")[0];
    EXPECT_EQ(dialog.value("form").toString(), "frmLayers");
    EXPECT_EQ(dialog.value("caption").toString(), "Layers");
    QJsonArray rows;
    for (const QJsonValue& c : dialog.value("controls").toArray())
        if (c.toObject().value("name").toString() == "LayerList")
            rows = c.toObject().value("rows").toArray();
    // On failure, the whole dialog dump is printed to show what the list held.
    ASSERT_EQ(rows.size(), 3) << QJsonDocument(dialog).toJson().toStdString();
    EXPECT_EQ(rows[1].toObject().value("key").toString(), "1Layer");
    EXPECT_EQ(rows[1].toObject().value("text").toString(), "Walls");
    EXPECT_FALSE(rows[1].toObject().value("checked").toBool());
    EXPECT_TRUE(rows[2].toObject().value("checked").toBool()); // Notes, off, double-clicked on

    // The layers dump shows the dialog's changes carried to the document: Walls off and Notes on.
    ASSERT_EQ(r.dumps("layers").size(), 1);
    const QJsonArray layers = r.dumps("layers")[0].value("layers").toArray();
    ASSERT_EQ(layers.size(), 3);
    EXPECT_EQ(layers[1].toObject().value("name").toString(), "Walls");
    EXPECT_EQ(layers[1].toObject().value("colourName").toString(), "Red");
    EXPECT_FALSE(layers[1].toObject().value("state").toBool());
    EXPECT_TRUE(layers[2].toObject().value("state").toBool());
}

} // namespace
} // namespace test_page_host_viewer_dialogs
