// page-host --control viewer: drawing markups with the tools, the pen and the text dialog, and
// keeping them in a demo store across a save, a close and a second viewer; the same markups in
// the control's viewer window; and the control's end when its page's window closes.
#include "platform/xml/xmldom.h"
#include "support/demostore.h"
#include "support/docfixtures.h"
#include "support/pagehostrun.h"
#include "support/qtguiapp.h"
#include "tools/demo-site/demosite.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

namespace test_page_host_markups {
namespace {

class PageHostMarkups : public ::testing::Test {
protected:
    // Each test starts from a copy of the sample demo store plus plan.pdf, whose page-size list
    // holds one 400 x 300 entry, at the site root. It takes the ID of the first file element in
    // the store's folder list; the Open call uses that ID.
    void SetUp() override {
        qtGuiApp();
        ASSERT_TRUE(site.isValid());
        QString error;
        ASSERT_TRUE(demostore::copySample(site.path(), &error)) << error.toStdString();
        ASSERT_TRUE(docfixtures::writePdf(site.filePath("plan.pdf"), {QSizeF(400, 300)}));
        QFile folders(site.filePath(demosite::kFoldersFile));
        ASSERT_TRUE(folders.open(QIODevice::ReadOnly));
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(folders.readAll())));
        fileId = doc.getElementsByTagName("file").first().attribute("ID");
        ASSERT_FALSE(fileId.isEmpty());
    }
    // Takes the script by value and prepends in reverse, so the host sees the user name, the
    // contact, CanRedline and then the Open call before the caller's lines. Each markup drawn
    // therefore carries that user name.
    HostRun run(QStringList script) {
        script.prepend(
            QStringLiteral(R"j({"call": "Open", "args": ["plan.pdf", "%1"]})j").arg(fileId));
        script.prepend(R"j({"set": "CanRedline", "value": "true"})j");
        script.prepend(R"j({"set": "CurrentContactID", "value": "c1"})j");
        script.prepend(R"j({"set": "CurrentUserName", "value": "Ann"})j");
        // Every run of one test uses the same two temporary folders, so what one run saves the
        // next one opens.
        return runPageHost(script, system.path(), site.path(), {"--control", "viewer"});
    }
    // Reads the markups array of a "markups" dump. By default that is the run's last dump,
    // otherwise the one at index i, so markups(second, 0) is the state right after the file
    // opened.
    static QJsonArray markups(const HostRun& r, int i = -1) {
        const QList<QJsonObject> dumps = r.dumps("markups");
        return (i < 0 ? dumps.last() : dumps.at(i)).value("markups").toArray();
    }
    QTemporaryDir site, system;
    QString fileId;
};

TEST_F(PageHostMarkups, ThePenTheTextDialogAndTheToolsByMouse) {
    // The width list is opened, hovered and clicked at entry 5. The first colour line answers the
    // next colour dialog with 65280, which is 0x00FF00. After the null line, the second dialog,
    // opened from the menu, leaves the pen green.
    const HostRun r = run({
        R"j({"gesture": "pen", "control": "cmdLineWidth", "do": "click"})j",
        R"j({"gesture": "pen", "control": "lblLineWidth(5)", "do": "move"})j",
        R"j({"gesture": "pen", "control": "lblLineWidth(5)", "do": "click"})j",
        R"j({"colour": 65280})j",
        R"j({"gesture": "pen", "control": "cmdColour", "do": "click"})j",
        R"j({"colour": null})j",
        R"j({"gesture": "menu", "item": "mnuChangeColour"})j",
        R"j({"dump": "pen"})j",
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedArrow"})j",
        R"j({"gesture": "drag", "from": [30, 40], "to": [130, 90], "steps": 3})j",
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedText"})j",
        R"j({"dialog": "frmRedlineText", "steps": [ {"gesture": "form", "control": "txtRedlineText", "do": "type", "text": "Hi"}, {"gesture": "form", "control": "Bold", "do": "click"}, {"gesture": "form", "control": "cmbFontSize", "do": "type", "text": "12"}, {"screenshot": "text-dialog.png"}, {"gesture": "form", "control": "cmdOK", "do": "click"}]})j",
        R"j({"gesture": "drag", "from": [60, 150], "to": [60, 150]})j",
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedCloud"})j",
        R"j({"gesture": "drag", "from": [200, 60], "to": [300, 160], "steps": 40})j",
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedLine"})j",
        R"j({"gesture": "drag", "from": [200, 200], "to": [320, 230], "steps": 2})j",
        R"j({"dump": "markups"})j",
        R"j({"screenshot": "markups.png"})j",
    });
    for (const QJsonObject& line : r.lines)
        ASSERT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(r.exitCode, 0);
    const QJsonObject pen = r.dumps("pen").first();
    EXPECT_EQ(pen.value("width").toInt(), 5);
    EXPECT_EQ(pen.value("colour").toString(), "0x0000FF00");
    EXPECT_FALSE(pen.value("listVisible").toBool());
    EXPECT_EQ(pen.value("checked").toArray(), QJsonArray({5}));
    ASSERT_EQ(r.events("ColourDialog").size(), 2);
    // The menu's dialog opens on the colour chosen in the first one.
    EXPECT_EQ(r.events("ColourDialog")[1].value("initial").toInt(), 0x00FF00);

    const QJsonArray m = markups(r);
    ASSERT_EQ(m.size(), 4);
    QList<int> types;
    for (const QJsonValue& v : m)
        types << v.toObject().value("type").toInt();
    // The four markups come in the order drawn: arrow, text placed by a drag that starts and ends
    // at one point, cloud, line.
    EXPECT_EQ(types, QList<int>({1, 2, 6, 0}));
    const QJsonObject text = m[1].toObject();
    EXPECT_EQ(text.value("text").toString(), "Hi");
    EXPECT_TRUE(text.value("bold").toBool());
    EXPECT_EQ(text.value("size").toInt(), 12);
    for (const QJsonValue& v : m) {
        EXPECT_EQ(v.toObject().value("colour").toString(), "0x0000FF00");
        EXPECT_EQ(v.toObject().value("user").toString(), "Ann");
    }
    EXPECT_EQ(m[0].toObject().value("width").toInt(), 5);
    EXPECT_GE(m[2].toObject().value("points").toArray().size(), 2);

    // The dialog as the user sees it: the caption, the font boxes, the three style buttons.
    const QImage dialog(site.filePath("text-dialog.png"));
    ASSERT_FALSE(dialog.isNull());
    // At 15 twips per pixel, 7605 / 15 = 507 and 1695 / 15 = 113.
    EXPECT_EQ(dialog.size(), QSize(507, 113)); // 7605 x 1695 twips
    // The three style pictures in the font toolbar (3315, 30, 1365 x 390 twips): dark glyphs.
    int glyph = 0;
    // The box follows from the twips. x runs from 3315 / 15 = 221 to 221 + 1365 / 15 = 312, and y
    // from 30 / 15 = 2 to 2 + 390 / 15 = 28. More than 30 pixels in it must be darker than grey
    // 100.
    for (int y = 2; y < 28; ++y)
        for (int x = 221; x < 312; ++x)
            glyph += qGray(dialog.pixel(x, y)) < 100;
    EXPECT_GT(glyph, 30);
    // The page with its markups: green where the arrow and the line run.
    const QImage page(site.filePath("markups.png"));
    ASSERT_FALSE(page.isNull());
    int green = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as green only with its green channel above 200 and both red and blue
            // below 80, so pale or mixed pixels stay out.
            green += c.green() > 200 && c.red() < 80 && c.blue() < 80;
        }
    EXPECT_GT(green, 300);
}

TEST_F(PageHostMarkups, TheStoreKeepsMarkupsAcrossASaveACloseAndASecondViewer) {
    const HostRun first = run({
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedLine"})j",
        R"j({"gesture": "drag", "from": [30, 40], "to": [130, 90], "steps": 2})j",
        R"j({"gesture": "drag", "from": [30, 140], "to": [130, 190], "steps": 2})j",
        R"j({"gesture": "toolbar", "button": "SaveRedlines"})j",
        R"j({"dump": "markups"})j",
    });
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.events("SendRedlinesToServer").size(), 1);
    // The save sends exactly one request. Its data opens with a SaveRedLines element naming the
    // opened file, with CloseViewer "0" and frmViewerHnd "-1".
    EXPECT_TRUE(first.events("SendRedlinesToServer")[0].value("data").toString().startsWith(
        QStringLiteral("<SaveRedLines FileID=\"%1\" CloseViewer=\"0\" frmViewerHnd=\"-1\">")
            .arg(fileId)));
    QJsonArray m = markups(first);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].toObject().value("RedlineID").toString(), "1");
    EXPECT_EQ(m[1].toObject().value("RedlineID").toString(), "2");

    // A second viewer opens the file with them; selecting one and Delete removes it from the
    // store.
    const HostRun second = run({
        R"j({"dump": "markups"})j",
        R"j({"gesture": "toolbar", "button": "EditRedlines"})j",
        R"j({"gesture": "layer", "action": "press", "x": 30, "y": 40, "button": 1})j",
        R"j({"gesture": "layer", "action": "release", "x": 30, "y": 40, "button": 1})j",
        R"j({"gesture": "key", "target": "RedLine", "code": 46})j",
        R"j({"dump": "markups"})j",
    });
    ASSERT_EQ(second.exitCode, 0);
    // Dump 0 is taken before any edit: both lines come back from the store at the coordinates the
    // first run saved.
    m = markups(second, 0);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].toObject().value("x1").toInt(),
              markups(first)[0].toObject().value("x1").toInt());
    // Pressing at 30, 40, where the first line starts, selects it in edit mode, and the key
    // removes it. The store is told by one DeleteRedlines request naming RedlineID "1".
    ASSERT_EQ(second.events("DeleteRedlines").size(), 1);
    EXPECT_TRUE(
        second.events("DeleteRedlines")[0].value("data").toString().contains("RedlineID=\"1\""));
    m = markups(second);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].toObject().value("RedlineID").toString(), "2");

    // A third viewer shows that the deletion reached the store, not only the second viewer's view.
    const HostRun third = run({R"j({"dump": "markups"})j"});
    m = markups(third);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].toObject().value("RedlineID").toString(), "2");
}

// A file of the store's root that the user may open and mark up, its body the test's plan, in
// the control's cache folder too: the control's viewer window opens it without a download, and
// page-host's viewer host opens the same body.
class PageHostViewerWindows : public PageHostMarkups {
protected:
    // Picks the first direct child of the folder list that is an uploaded PDF file, not checked
    // out, with no XRefID, and whose AccessType has both the 8 and 16 bits. For example, 4095
    // passes, while 15 fails because 15 & 24 is 8.
    void SetUp() override {
        PageHostMarkups::SetUp();
        QFile folders(site.filePath(demosite::kFoldersFile));
        ASSERT_TRUE(folders.open(QIODevice::ReadOnly));
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(folders.readAll())));
        for (const XmlNode& f : doc.documentElement().childElements()) {
            const int rights = f.attribute("AccessType").toInt();
            if (f.nodeName() == "file" && f.attribute("Type") == "pdf" &&
                f.attribute("IsUploaded") == "True" && (rights & 24) == 24 &&
                f.attribute("FileStatus") != "CHECKEDOUT" && f.attribute("XRefID").isEmpty()) {
                stored = f.attribute("ID");
                guid = f.attribute("GUID");
                break;
            }
        }
        ASSERT_FALSE(stored.isEmpty()) << "a root PDF to open and mark up";
        ASSERT_TRUE(QDir(system.path()).mkpath("cache"));
        for (const QString& body :
             {site.filePath("bodies/" + guid), system.filePath("cache/" + guid)}) {
            QFile::remove(body);
            ASSERT_TRUE(QFile::copy(site.filePath("plan.pdf"), body));
        }
        QFile ini(system.filePath("DocMgtCache.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(system.filePath("cache").toUtf8() + "\n");
    }
    // Opens the chosen file's store body directly in the viewer host, with redlining allowed and
    // no user name set.
    HostRun viewerHost(const QStringList& script) {
        return runPageHost(
            QStringList{R"j({"set": "CanRedline", "value": "true"})j",
                        QStringLiteral(R"j({"call": "Open", "args": ["bodies/%1", "%2"]})j")
                            .arg(guid, stored)} +
                script,
            system.path(), site.path(), {"--control", "viewer"});
    }
    // The control on the store, the file opened in its first viewer window.
    HostRun control(const QStringList& script) {
        // Runs the whole control rather than the viewer alone. It clicks the file's FI row in
        // FileList, presses the viewer button, then waits for action 20 with a timeout of 120
        // before the caller's lines.
        return runPageHost(
            QStringList{
                QStringLiteral(R"j({"gesture": "click", "list": "FileList", "key": "FI%1"})j")
                    .arg(stored),
                R"j({"gesture": "toolbar", "button": "tessorviewer"})j",
                R"j({"wait": {"action": 20}, "timeout": 120})j"} +
                script,
            system.path(), site.path(), {"-"});
    }
    static QString inWindow(const QString& line) {
        // Replaces only the final brace, so {"dump": "markups"} becomes {"dump": "markups",
        // "window": 1}, addressing window 1. Braces of nested objects stay as they are.
        return QString(line).replace(QRegularExpression("}$"), R"(, "window": 1})");
    }
    QString stored, guid;
};

// The same drag draws the same markup in the control's viewer window and in the viewer host,
// and each shows the other's where it was drawn: both open the document in the same box.
TEST_F(PageHostViewerWindows, AMarkupRoundTripsBetweenTheViewerHostAndAViewerWindow) {
    const QStringList draw = {
        R"j({"gesture": "toolbar", "button": "Red"})j",
        R"j({"gesture": "toolbar", "button": "RedRect"})j",
        R"j({"gesture": "drag", "from": [90, 70], "to": [260, 190], "steps": 3})j",
        R"j({"gesture": "toolbar", "button": "SaveRedlines"})j", R"j({"dump": "markups"})j"};
    const HostRun host = viewerHost(draw);
    ASSERT_EQ(host.exitCode, 0);
    // The window dumps once before drawing, then repeats the very lines the host ran.
    QStringList inTheWindow = {inWindow(R"j({"dump": "markups"})j")};
    for (const QString& line : draw)
        inTheWindow << inWindow(line);
    const HostRun window = control(inTheWindow);
    for (const QJsonObject& line : window.lines)
        ASSERT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(window.exitCode, 0);
    const HostRun back = viewerHost({R"j({"dump": "markups"})j"});

    const QJsonArray drawnHere = markups(host);
    ASSERT_EQ(drawnHere.size(), 1);
    ASSERT_EQ(markups(window, 0).size(), 1) << "the host's markup reaches the window";
    const QJsonArray both = markups(window);
    ASSERT_EQ(both.size(), 2);
    ASSERT_EQ(markups(back).size(), 2) << "the window's markup reaches the host";
    // Index 1 is the rectangle drawn in the window, since index 0 came from the host. Both it and
    // the host's reopened copy must lie within 1.5 of where the host drew its own.
    for (const char* c : {"x1", "y1", "x2", "y2"}) {
        const double here = drawnHere[0].toObject().value(c).toDouble();
        EXPECT_NEAR(both[1].toObject().value(c).toDouble(), here, 1.5) << c;
        EXPECT_NEAR(markups(back)[1].toObject().value(c).toDouble(), here, 1.5) << c;
    }
}

// Closing the page's window ends the control: its viewer window runs its close step, the save
// question included, and the page is told that the window closed.
TEST_F(PageHostViewerWindows, ClosingThePagesWindowClosesTheViewerWindowsThroughTheirCloseStep) {
    // The rectangle is drawn in window 1 without SaveRedlines, so only the close step can store
    // it, as the reopened viewer below checks.
    const HostRun run = control(
        {inWindow(R"j({"gesture": "toolbar", "button": "Red"})j"),
         inWindow(R"j({"gesture": "toolbar", "button": "RedRect"})j"),
         inWindow(R"j({"gesture": "drag", "from": [90, 70], "to": [260, 190], "steps": 3})j"),
         R"j({"msgbox": 6})j", R"j({"gesture": "close"})j", R"j({"dump": "viewers"})j"});
    for (const QJsonObject& line : run.lines)
        ASSERT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.events("MsgBox").size(), 1) << "the save question";
    QList<int> actions;
    for (const QJsonObject& e : run.events("SendDataToServer"))
        actions << e.value("action").toInt();
    ASSERT_GE(actions.size(), 2);
    // Only the last two server actions are fixed, 12 then 21 in that order; earlier ones are not
    // checked.
    EXPECT_EQ(actions.mid(actions.size() - 2), (QList<int>{12, 21}));
    ASSERT_EQ(run.dumps("viewers").size(), 1);
    EXPECT_TRUE(run.dumps("viewers")[0].value("viewers").toArray().isEmpty());
    const HostRun reopened = viewerHost({R"j({"dump": "markups"})j"});
    EXPECT_EQ(markups(reopened).size(), 1) << "saved as the window closed";
}

} // namespace
} // namespace test_page_host_markups
