// Every dialog kind driven through page-host's "--control dialogs", as a script reaches it: open
// by name, members by name, the form gestures and dumps, scripted modal shows and the events.
#include "support/pagehostrun.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

namespace test_dialogs_pagehost {
namespace {

// A 32-character tag given to each added row; the row dump must hand it back unchanged as the
// row's tag.
const QString G1 = "0123456789ABCDEF0123456789ABCDE1";

class DialogsHost : public ::testing::Test {
protected:
    // Runs the page host once on the script, one JSON command per line, passing the fixture's
    // temporary directory for both path arguments and selecting the dialogs control; the returned
    // HostRun carries the exit code and the parsed output lines.
    HostRun run(const QStringList& script) {
        return runPageHost(script, dir.path(), dir.path(), {"--control", "dialogs"});
    }
    // Looks a control up by name in a form dump's controls array and returns the first match.
    QJsonObject control(const QJsonObject& form, const QString& name) {
        for (const QJsonValue& c : form.value("controls").toArray())
            if (c.toObject().value("name").toString() == name)
                return c.toObject();
        // A missing control is a non-fatal failure: the empty object returned lets the caller's
        // lookups yield defaults, so the test goes on to report its other checks.
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }
    // New for each test, so files written and screenshots taken never leak from one test into
    // another.
    QTemporaryDir dir;
};

TEST_F(DialogsHost, DownloadRowsRefusalAndCancel) {
    // The second row's name climbs out of the folder, so StartDownload refuses it. The dialog line
    // queues steps that run once Show(true) opens frmDownload modally: click row 1, dump the form,
    // then press Cancel.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmDownload"]})",
        R"({"call": "frmDownload.AddRow", "args": ["a.txt", ")" + G1 + R"(", "1 KB", "Text"]})",
        R"({"call": "frmDownload.AddRow", "args": ["../b.txt", ")" + G1 + R"(", "1 KB", "Text"]})",
        R"({"set": "frmDownload.ChunkSize", "value": 10000})",
        R"({"set": "frmDownload.lTotalSize", "value": 25000})",
        R"({"set": "frmDownload.sDownloadPath", "value": ")" + dir.path() + R"(/"})",
        R"({"call": "frmDownload.StartDownload"})",
        R"({"dump": "form", "form": "frmDownload"})",
        R"({"dialog": "frmDownload", "steps": [{"gesture": "form", "list": "DownloadList", "index": 1, "do": "click"}, {"dump": "form"}, {"gesture": "form", "control": "cmdCancel", "do": "click"}]})",
        R"({"call": "frmDownload.Show", "args": [true]})",
        R"({"dump": "forms"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    // The refused row is reported (hidden), then the Connector cannot be made on this bus.
    const QList<QJsonObject> errors = r.events("RaiseError");
    // Only the first report is pinned down; more may follow it.
    ASSERT_GE(errors.size(), 1);
    EXPECT_EQ(errors[0].value("form").toString(), "frmDownload");
    EXPECT_TRUE(errors[0].value("args").toArray()[0].toString().contains("<Number>52</Number>"));
    const QList<QJsonObject> forms = r.dumps("form");
    // The first dump is the explicit one before the show; the second comes from the dialog steps,
    // after the row click.
    ASSERT_EQ(forms.size(), 2);
    // A row click leaves nothing selected; the shown dialog took its texts when activated.
    const QJsonArray clicked = control(forms[1], "DownloadList").value("rows").toArray();
    EXPECT_FALSE(clicked[0].toObject().value("selected").toBool());
    EXPECT_TRUE(forms[1].value("visible").toBool());
    EXPECT_EQ(forms[1].value("caption").toString(), "Download Files");
    // The rows are read from the dump taken before the show.
    const QJsonArray rows = control(forms[0], "DownloadList").value("rows").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("text").toString(), "a.txt");
    EXPECT_EQ(rows[0].toObject().value("tag").toString(), G1);
    EXPECT_EQ(rows[1].toObject().value("icon").toString(), "error");
    // The bar's maximum is lTotalSize / ChunkSize plus one per row: 25000 / 10000 = 2.5, plus 2
    // rows, gives 4.5.
    EXPECT_EQ(control(forms[0], "ProgBar").value("max").toDouble(), 4.5);
    EXPECT_EQ(control(forms[0], "DownloadStatus").value("panels").toArray().size(), 2);
    // The last forms dump, taken after Cancel ended the modal show, lists no form at all.
    ASSERT_EQ(r.dumps("forms").size(), 1);
    EXPECT_TRUE(r.dumps("forms")[0].value("forms").toArray().isEmpty());
}

TEST_F(DialogsHost, DeleteIsLoadedHidden) {
    // Centre acts on a form that was opened but never shown; it stays in the loaded list without
    // becoming visible.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmDelete"]})",
        R"({"call": "frmDelete.Centre"})",
        R"({"dump": "forms"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    // value(0) gives an empty object when no forms dump was written, so the size check below fails
    // instead of the test crashing.
    const QJsonArray forms = r.dumps("forms").value(0).value("forms").toArray();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].toObject().value("name").toString(), "frmDelete");
    EXPECT_FALSE(forms[0].toObject().value("visible").toBool());
}

TEST_F(DialogsHost, LinkTakesTheTypedAddressOnEnter) {
    // The steps type an address and send key code 13 to the same box; OK and URLPath are called
    // after the modal show returns.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmLink"]})",
        R"({"dialog": "frmLink", "steps": [{"gesture": "form", "control": "txtURL", "do": "type", "text": "http://x/a"}, {"gesture": "form", "control": "txtURL", "do": "key", "code": 13}]})",
        R"({"call": "frmLink.Show", "args": [true]})",
        R"({"call": "frmLink.OK"})",
        R"({"call": "frmLink.URLPath"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    const QList<QJsonValue> results = r.results();
    ASSERT_GE(results.size(), 3);
    // The last two results answer the OK and URLPath calls, in script order.
    EXPECT_EQ(results[results.size() - 2].toBool(), true);
    EXPECT_EQ(results.back().toString(), "http://x/a");
}

TEST_F(DialogsHost, ProxyRaisesTheTrimmedUserAndNeverShowsThePassword) {
    // With modal wait, the gestures after Show(true) reach the shown dialog; the user name is
    // typed with spaces around it.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmProxy"]})",
        R"({"modal": "wait"})",
        R"({"call": "frmProxy.Show", "args": [true]})",
        R"({"gesture": "form", "form": "frmProxy", "control": "txtProxyUser", "do": "type", "text": "  bob "})",
        R"({"gesture": "form", "form": "frmProxy", "control": "txtProxyPassword", "do": "type", "text": "s3cret"})",
        R"({"dump": "form", "form": "frmProxy"})",
        R"({"gesture": "form", "form": "frmProxy", "control": "cmdOk", "do": "click"})",
        R"({"gesture": "form", "form": "frmProxy", "do": "close"})",
        R"({"dump": "forms"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    const QList<QJsonObject> saved = r.events("SaveProxy");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].value("args").toArray()[0].toString(), "bob");
    // Every output line, the form dump included, must lack the typed password.
    for (const QJsonObject& line : r.lines)
        EXPECT_FALSE(QJsonDocument(line).toJson().contains("s3cret"));
    // The close gesture unloads the dialog, so the final dump lists no forms.
    EXPECT_TRUE(r.dumps("forms").value(0).value("forms").toArray().isEmpty());
}

TEST_F(DialogsHost, AboutClosesOnEscape) {
    // The steps dump the dialog, then key code 27 on cmdOK closes it from inside its modal show.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmAbout"]})",
        R"({"dialog": "frmAbout", "steps": [{"dump": "form", "form": "frmAbout"}, {"gesture": "form", "control": "cmdOK", "do": "key", "code": 27}]})",
        R"({"call": "frmAbout.Show", "args": [true]})",
        R"({"dump": "forms"})",
        R"({"call": "frmAbout.Show", "args": [true]})",
        R"({"screenshot": "about.png", "form": "frmAbout"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    // The only form dump is the one taken inside the first show.
    const QJsonObject about = r.dumps("form").value(0);
    EXPECT_EQ(control(about, "LogoPicture").value("kind").toString(), "picture");
    EXPECT_TRUE(control(about, "lblVersion").value("caption").toString().contains("6.0.0"));
    EXPECT_TRUE(r.dumps("forms").value(0).value("forms").toArray().isEmpty());
    // A later show loads it again and a form's screenshot is the window alone.
    const QImage shot(dir.filePath("about.png"));
    ASSERT_FALSE(shot.isNull());
    // (4125 - 120) / 15 = 267 pixels: the window's own width, with nothing of the screen around
    // it.
    EXPECT_EQ(shot.width(), (4125 - 120) / 15);
}

TEST_F(DialogsHost, PromptsAnswerThroughTheirEvents) {
    // The first prompt is answered by ticking overwrite and pressing OK; the second is answered by
    // OK alone, with Yes set as its default deletion mode.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmVCPrompt1"]})",
        R"({"set": "frmVCPrompt1.FileName", "value": "plan.dwg"})",
        R"({"dialog": "frmVCPrompt1", "steps": [{"gesture": "form", "control": "chkOverwrite", "do": "click"}, {"gesture": "form", "control": "cmdOk", "do": "click"}]})",
        R"({"call": "frmVCPrompt1.Show", "args": [true]})",
        R"({"call": "open", "args": ["frmVCPrompt2"]})",
        R"({"set": "frmVCPrompt2.DefaultDeletionMode", "value": "Yes"})",
        R"({"dialog": "frmVCPrompt2", "steps": [{"gesture": "form", "control": "cmdOk", "do": "click"}]})",
        R"({"call": "frmVCPrompt2.Show", "args": [true]})",
    });
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.events("VCResult").size(), 1);
    // The first prompt's answer travels as 6.
    EXPECT_EQ(r.events("VCResult")[0].value("args").toArray()[0].toInt(), 6);
    ASSERT_EQ(r.events("ProcessDelete").size(), 1);
    // The second prompt passes two numbers, 6 and 1.
    EXPECT_EQ(r.events("ProcessDelete")[0].value("args").toArray(), QJsonArray({6, 1}));
}

TEST_F(DialogsHost, PropertiesSaveTheRevisionDate) {
    // FileName and VCState are set before the show; the typed date must survive OK so that
    // RevDate, called afterwards, returns it.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmProperties"]})",
        R"({"set": "frmProperties.FileName", "value": "a.dwg"})",
        R"({"set": "frmProperties.VCState", "value": true})",
        R"({"dialog": "frmProperties", "steps": [{"gesture": "form", "control": "txtRevDate", "do": "type", "text": "2024-03-05"}, {"gesture": "form", "control": "cmdOk", "do": "click"}]})",
        R"({"call": "frmProperties.Show", "args": [true]})",
        R"({"call": "frmProperties.RevDate"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    // One SaveProperties event for the one OK.
    EXPECT_EQ(r.events("SaveProperties").size(), 1);
    EXPECT_EQ(r.results().back().toString(), "2024-03-05");
}

TEST_F(DialogsHost, UnknownAndUnavailableFormsAreRefused) {
    // A name no dialog answers to fails the whole run with a non-zero exit code.
    EXPECT_NE(run({R"({"call": "open", "args": ["frmNothing"]})"}).exitCode, 0);
    // A gesture on a form that was never opened fails the same way.
    EXPECT_NE(run({R"({"gesture": "form", "form": "frmLink", "do": "close"})"}).exitCode, 0);
}

TEST_F(DialogsHost, UploadWizardGetsItsNumberAndShowsItsTree) {
    // A real file for the drop, so the details page has something to list.
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    // The wizard is shown without blocking, takes the dropped path and moves on with
    // cmdNav_Click(3). It then gets a check on tree node 0 and one on a node named none, which
    // must be refused.
    const HostRun r = run({
        R"({"call": "open", "args": ["frmUpload"]})",
        R"({"call": "frmUpload.Show", "args": [false]})",
        R"({"call": "frmUpload.UploadList1_Drop", "args": [[")" + file.fileName() + R"("]]})",
        R"({"call": "frmUpload.cmdNav_Click", "args": [3]})",
        R"({"gesture": "form", "form": "frmUpload", "tree": "UploadTree", "node": 0, "do": "check"})",
        R"({"dump": "form", "form": "frmUpload"})",
        R"({"gesture": "form", "form": "frmUpload", "tree": "UploadTree", "node": "none", "do": "check"})",
    });
    // Reaching the numbering step asks for a number exactly once.
    ASSERT_EQ(r.events("GetNextNumber").size(), 1);
    const QList<QJsonObject> answers = r.events("SetNextNumber");
    ASSERT_EQ(answers.size(), 1);
    // The number that came back is D-0001.
    EXPECT_EQ(answers[0].value("args").toArray()[0].toString(), "D-0001");
    const QList<QJsonObject> forms = r.dumps("form");
    ASSERT_EQ(forms.size(), 1);
    // No drawing: the tree holds only its placeholder and the details page the file.
    const QJsonArray nodes = forms[0].value("trees").toObject().value("UploadTree").toArray();
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].toObject().value("text").toString(), "");
    EXPECT_TRUE(nodes[0].toObject().value("checked").toBool());
    EXPECT_FALSE(nodes[0].toObject().value("expanded").toBool());
    const QJsonArray rows = control(forms[0], "UploadList4").value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("text").toString(), "a.txt");
    bool refused = false;
    // The refused check shows up as an error line naming the node; no exit code is checked here.
    for (const QJsonObject& line : r.lines)
        refused = refused || line.value("error").toString().contains("no node none");
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace test_dialogs_pagehost
