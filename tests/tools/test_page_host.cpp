// The control driven through page-host, as a page drives it.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/pagehostrun.h"

namespace test_page_host {
namespace {

// Runs the page-host program with a script of JSON lines, a system directory and a site directory,
// both temporary and new for each test. Each test checks the exit code and the JSON lines the host
// prints: events, call results and dumps. Some tests also check files left in the two directories.
// The steps cover setting properties, calling methods, toolbar gestures, preset answers to the
// server channel and message boxes, and bad scripts.
class PageHostTest : public ::testing::Test {
protected:
    // Both directory paths are passed on every run, with extraArgs after them. The site directory
    // is where "file" values and screenshots are resolved.
    HostRun run(const QStringList& script, const QStringList& extraArgs = {}) {
        return runPageHost(script, systemDir.path(), site.path(), extraArgs);
    }

    QTemporaryDir systemDir;
    QTemporaryDir site;
};

TEST_F(PageHostTest, ShellPropertiesUserNameAndViews) {
    QFile users(QDir(site.path()).filePath("users.xml"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write(R"(<UserList><User UserID="7" UserName="Ann"/></UserList>)");
    users.close();

    // The script expects two Error events. One has a description ending in " USERNAME"; the other
    // has number 6. Both calls still yield results, "Ann" and 6000.
    const HostRun r = run({
        R"({"set": "XMLUserList", "file": "users.xml"})",
        R"({"set": "xml", "value": "<folder ID=\"1\" Name=\"Root\" CurrentUserID=\"7\" CurrentGroupID=\"1\"/>"})",
        R"({"call": "USERNAME", "args": []})",
        R"({"set": "Width", "value": 40000})",
        R"({"resize": [6000, 4500]})",
        R"({"call": "Width"})",
        R"({"screenshot": "control.png"})",
        R"({"dump": "toolbar"})",
        R"({"dump": "menus"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    const auto errors = r.events("Error");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].value("description").toString().endsWith(" USERNAME"));
    EXPECT_EQ(errors[1].value("number").toInt(), 6);
    // Each Error event is matched by a SendDataToServer event carrying action 11.
    EXPECT_EQ(r.events("SendDataToServer").size(), 2) << "each error is also an action 11";
    EXPECT_EQ(r.events("SendDataToServer")[0].value("action").toInt(), 11);
    ASSERT_EQ(r.results().size(), 2);
    EXPECT_EQ(r.results()[0].toString(), "Ann");
    EXPECT_EQ(r.results()[1].toInt(), 6000);
    // The image is one fifteenth of the resize arguments: 6000 / 15 = 400 and 4500 / 15 = 300.
    QImage shot(QDir(site.path()).filePath("control.png"));
    EXPECT_EQ(shot.size(), QSize(400, 300));

    QJsonObject toolbars, menus;
    for (const QJsonObject& o : r.lines) {
        if (o.value("dump") == "toolbar")
            toolbars = o;
        if (o.value("dump") == "menus")
            menus = o;
    }
    const QJsonArray bars = toolbars.value("toolbars").toArray();
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[2].toObject().value("name").toString(), "VCTool");
    const QJsonArray buttons = bars[0].toObject().value("buttons").toArray();
    ASSERT_EQ(buttons.size(), 20);
    EXPECT_EQ(buttons[14].toObject().value("key").toString(), "Sep4");
    EXPECT_FALSE(buttons[14].toObject().value("enabled").toBool());
    EXPECT_EQ(buttons[10].toObject().value("style").toString(), "check");
    // The second toolbar starts exactly where the first one ends.
    EXPECT_EQ(bars[1].toObject().value("left").toInt(),
              bars[0].toObject().value("left").toInt() + bars[0].toObject().value("width").toInt());
    // Of the view menus only "Details" is checked (the column items all start checked).
    int checked = 0;
    for (const QJsonValue& item : menus.value("items").toArray())
        if (item.toObject().value("checked").toBool() &&
            item.toObject().value("name").toString().contains("ViewItem"))
            checked += item.toObject().value("caption").toString() == "Details" ? 1 : 100;
    EXPECT_EQ(checked, 2);
}

TEST_F(PageHostTest, PageChannelAnswersInsideTheEvent) {
    // The preset answer is delivered during the refresh gesture's action 17 request. Only its
    // first line, before "\r\n", becomes the xml property. The "msgbox" step presets the answer 1
    // reported for the message box.
    const HostRun r = run({
        R"({"set": "XMLLanguage", "value": "<L><DM.JqDocMgt v=\"Docs\"/></L>"})",
        R"({"answer": 17, "data": "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>\r\nsecond line"})",
        R"({"gesture": "toolbar", "button": "refresh"})",
        R"({"call": "xml"})",
        R"({"answer": null})",
        R"({"msgbox": 1})",
        R"({"call": "ProcessDataFromServer", "args": [-1, "<Error ID=\"1\">T</Error>"]})",
        R"({"call": "ProcessDataFromServer", "args": ["26", ""]})",
        R"({"call": "ProcessDataFromServer", "args": ["abc", "<folder ID=\"2\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>"]})",
        R"({"call": "xml"})",
    });
    EXPECT_EQ(r.exitCode, 0);
    const auto sent = r.events("SendDataToServer");
    ASSERT_EQ(sent.size(), 2);
    // The action must arrive as a JSON number, not as a string.
    EXPECT_TRUE(sent[0].value("action").isDouble());
    EXPECT_EQ(sent[0].value("action").toInt(), 17);
    EXPECT_EQ(sent[0].value("data").toString(), "");
    EXPECT_EQ(sent[1].value("action").toInt(), 11);
    ASSERT_EQ(r.events("Error").size(), 1);
    // Code "26" with empty data produces this error and the action 11 request counted above. Code
    // -1 produces the message box instead, titled from the language entry.
    EXPECT_EQ(r.events("Error")[0].value("description").toString(),
              "UnDoCheckOut failed ProcessDataFromServer ");
    const auto boxes = r.events("MsgBox");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].value("text").toString(), "Error: T");
    EXPECT_EQ(boxes[0].value("title").toString(), "Docs");
    EXPECT_EQ(boxes[0].value("icon").toInt(), 16);
    EXPECT_EQ(boxes[0].value("answer").toInt(), 1);
    const auto results = r.results();
    ASSERT_EQ(results.size(), 5); // a void call prints a null result
    EXPECT_EQ(results[0].toString(), "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>");
    EXPECT_TRUE(results[1].isNull());
    // The third ProcessDataFromServer call has code "abc", so its folder ID 2 never replaces
    // folder 1.
    EXPECT_EQ(results[4].toString(), "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>")
        << "a code that is not numeric is ignored";
}

TEST_F(PageHostTest, DataFileIsPutInPlaceAtStartUp) {
    QFile replacement(QDir(systemDir.path()).filePath("adinit255.dat"));
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write("new");
    replacement.close();
    // Before running the script, the host replaces adinit.dat with adinit255.dat from the system
    // directory. modalViewer must return false; toBool(true) makes a result that is not a boolean
    // fail the check.
    const HostRun r = run({R"({"call": "modalViewer"})"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(QFile::exists(QDir(systemDir.path()).filePath("adinit255.dat")));
    QFile current(QDir(systemDir.path()).filePath("adinit.dat"));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), "new");
    ASSERT_EQ(r.results().size(), 1);
    EXPECT_EQ(r.results()[0].toBool(true), false);
}

TEST_F(PageHostTest, ScriptErrorsStopWithStatusOne) {
    // Each bad line must stop the script at once: exit status 1 and a single printed line holding
    // "error", so the following xml call never runs.
    for (const QString& bad : {QStringLiteral("not json"), QStringLiteral(R"({"set": "NoSuch"})"),
                               QStringLiteral(R"({"gesture": "menu", "item": "mnuNothing"})"),
                               QStringLiteral(R"({"call": "NoSuch", "args": []})")}) {
        const HostRun r = run({bad, R"({"call": "xml"})"});
        EXPECT_EQ(r.exitCode, 1) << bad.toStdString();
        ASSERT_EQ(r.lines.size(), 1) << bad.toStdString();
        EXPECT_TRUE(r.lines[0].contains("error"));
    }
    // An unknown control name passed with --control exits with status 2, even with an empty
    // script.
    EXPECT_EQ(run({}, {"--control", "nothing"}).exitCode, 2);
}

} // namespace
} // namespace test_page_host
