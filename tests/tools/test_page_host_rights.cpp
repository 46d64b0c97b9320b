// The rights windows as a script reaches them through page-host's dialogs host: the form
// gestures with row keys, check boxes, the timer's tick and header clicks, the dumps, and the
// recording control that the history and deleted-files windows call back.
#include "docstore_paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace test_page_host_rights {
namespace {

// Starts the dialogs host with the caller's environment, feeds the script on standard input and
// returns standard output parsed one object per non-empty line. The exit code and standard error
// are not looked at.
QList<QJsonObject> runDialogsHost(const QStringList& script) {
    QProcess host;
    host.start(QStringLiteral(DOCSTORE_BINARY_DIR "/tools/page-host/page-host"),
               {"--offscreen", "--control", "dialogs", "-"});
    host.write(script.join('\n').toUtf8() + '\n');
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(60000));
    QList<QJsonObject> lines;
    for (const QByteArray& line : host.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

// Keeps the lines whose key holds the given string. A missing or non-string value reads as an
// empty string, so it never matches.
QList<QJsonObject> linesWith(const QList<QJsonObject>& lines, const char* key, const char* value) {
    QList<QJsonObject> found;
    for (const QJsonObject& o : lines)
        if (o.value(key).toString() == QLatin1String(value))
            found << o;
    return found;
}

// Finds a dump's control by name, or returns an empty object. On that empty object every value
// reads as undefined, so a missing control fails the checks instead of crashing.
QJsonObject control(const QJsonObject& dump, const char* name) {
    for (const QJsonValue& c : dump.value("controls").toArray())
        if (c.toObject().value("name").toString() == QLatin1String(name))
            return c.toObject();
    return {};
}

// Does the same for a list's rows, matched on their key.
QJsonObject row(const QJsonObject& list, const char* key) {
    for (const QJsonValue& r : list.value("rows").toArray())
        if (r.toObject().value("key").toString() == QLatin1String(key))
            return r.toObject();
    return {};
}

// Turns text into a quoted JSON string for pasting into a script line. The one-element array
// serialises as ["..."], and dropping its first and last characters leaves the escaped string, so
// a"b gives "a\"b".
QString json(const QString& text) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// The script opens the dialog with change rights, loads the item and shows it. It then edits one
// user, applies, lets the timer tick twice and presses OK, dumping the form before and after
// Apply.
TEST(PageHostRights, ThePermissionsDialogIsEditedAndAppliedByGestures) {
    const QString item =
        QStringLiteral(R"(<file ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
                       R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/>)"
                       R"(<User UserID="8" Name="Bob" AccessType="5" UsersGroup="2"/></file>)");
    // User 8 starts at AccessType 5. Clicking the row selects it, and checking 16C then edits that
    // user's rights.
    const QList<QJsonObject> out = runDialogsHost({
        R"({"call": "open", "args": ["frmPermissions"]})",
        R"({"set": "frmPermissions.VCState", "value": true})",
        R"({"set": "frmPermissions.AllowChangePermission", "value": true})",
        R"({"set": "frmPermissions.Caption", "value": "Permissions: plan.dwg"})",
        R"({"call": "frmPermissions.SetItemPermissions", "args": [)" + json(item) + "]}",
        R"({"call": "frmPermissions.Show", "args": [true]})",
        R"({"gesture": "form", "form": "frmPermissions", "list": "lvUsers", "key": "user8", "do": "click"})",
        R"({"gesture": "form", "form": "frmPermissions", "list": "lvPermissions", "key": "16C", "do": "check"})",
        R"({"dump": "form", "form": "frmPermissions"})",
        R"({"gesture": "form", "form": "frmPermissions", "control": "cmdApply", "do": "click"})",
        R"({"gesture": "form", "form": "frmPermissions", "do": "tick", "count": 2})",
        R"({"dump": "form", "form": "frmPermissions"})",
        R"({"gesture": "form", "form": "frmPermissions", "control": "cmdOK", "do": "click"})",
        R"({"dump": "forms"})",
    });
    const QList<QJsonObject> dumps = linesWith(out, "dump", "form");
    ASSERT_EQ(dumps.size(), 2);
    // A pending change adds " *" to the caption.
    EXPECT_EQ(dumps[0].value("caption").toString(), "Permissions: plan.dwg *");
    const QJsonObject users = control(dumps[0], "lvUsers");
    // Checking 16C also ticks 8C, so the access becomes 5 + 16 + 8 = 29.
    EXPECT_EQ(row(users, "user8").value("subItems")["item"]["text"].toString(), "29");
    EXPECT_TRUE(row(users, "user8").value("selected").toBool());
    const QJsonObject rights = control(dumps[0], "lvPermissions");
    EXPECT_TRUE(row(rights, "8C").value("checked").toBool()); // ticked by the redline rule
    EXPECT_TRUE(control(dumps[0], "cmdApply").value("enabled").toBool());

    const QList<QJsonObject> sent = linesWith(out, "event", "UpdateSecurity");
    ASSERT_EQ(sent.size(), 1);
    // The update carries only the changed user, not the owner. It holds the new 29, an empty
    // UsersGroup, and Propagate and ForDeletion both "False".
    EXPECT_EQ(sent[0].value("args")[0].toString(),
              R"(<file ID="12" OwnerID="7" Propagate="False"><User UserID="8" Name="Bob" )"
              R"(AccessType="29" UsersGroup="" ForDeletion="False"/></file>)");
    // After Apply and two timer ticks the star is gone and the mouse pointer reads 0 again.
    EXPECT_EQ(dumps[1].value("caption").toString(), "Permissions: plan.dwg");
    EXPECT_EQ(dumps[1].value("mousePointer").toInt(), 0);
    // Nothing pending after Apply: OK closes at once.
    const QList<QJsonObject> forms = linesWith(out, "dump", "forms");
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].value("forms").toArray().isEmpty());
}

// A dialog line's short forms act on the list that holds the row: the permissions dialog's
// rights are not rows of its first list, the users.
TEST(PageHostRights, DialogShortFormsReachTheListThatHoldsTheRow) {
    const QString item =
        QStringLiteral(R"(<file ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
                       R"(<User UserID="8" Name="Bob" AccessType="5" UsersGroup="2"/></file>)");
    // The dialog line comes before Show(true), and its steps name only row keys. Each still finds
    // its list: user8 in lvUsers, 16C in lvPermissions.
    const QList<QJsonObject> out = runDialogsHost({
        R"({"call": "open", "args": ["frmPermissions"]})",
        R"({"set": "frmPermissions.AllowChangePermission", "value": true})",
        R"({"call": "frmPermissions.SetItemPermissions", "args": [)" + json(item) + "]}",
        R"({"dialog": "frmPermissions", "steps": [{"dblclick": "user8"},)"
        R"( {"check": "16C", "on": true}, {"dump": "form"}]})",
        R"({"call": "frmPermissions.Show", "args": [true]})",
    });
    for (const QJsonObject& line : out)
        EXPECT_FALSE(line.contains("error")) << line.value("error").toString().toStdString();
    const QList<QJsonObject> dumps = linesWith(out, "dump", "form");
    ASSERT_EQ(dumps.size(), 1);
    const QJsonObject users = control(dumps[0], "lvUsers");
    // The double-click and the check give the same 29 as the full form gestures in the test above.
    EXPECT_EQ(row(users, "user8").value("subItems")["item"]["text"].toString(), "29");
    EXPECT_TRUE(row(control(dumps[0], "lvPermissions"), "16C").value("checked").toBool());
}

TEST(PageHostRights, TheHistoryAndDeletedFilesWindowsCallTheControlBack) {
    const QString history = QStringLiteral(
        R"(<VersionHistory FileName="plan.dwg" ID="17">)"
        R"(<Item GUID="G4" VersionNumber="4" UploadDate="2024-03-05" FileSize="1536"/>)"
        R"(<Item GUID="G3" VersionNumber="3" UploadDate="2024-03-04" FileSize="2048"/>)"
        R"(</VersionHistory>)");
    const QString deleted = QStringLiteral(
        R"(<DeletedFileList FolderID="5"><File FileName="a.dwg" ID="31" AccessType="4095"/>)"
        R"(<File FileName="b.dwg" ID="32" AccessType="4095"/></DeletedFileList>)");
    // The first itemXML gives file 17 AccessType 15 for the history window. The second, for folder
    // 5, is set before the deleted-files window opens.
    const QList<QJsonObject> out = runDialogsHost({
        R"({"set": "itemXML", "value": "<file ID=\"17\" ParentID=\"5\" AccessType=\"15\"/>"})",
        R"({"call": "open", "args": ["frmVCHistory"]})",
        R"({"set": "frmVCHistory.ItemKey", "value": "FI17"})",
        R"({"call": "frmVCHistory.Show", "args": [false]})",
        R"({"call": "frmVCHistory.DisplayItemsText", "args": [)" + json(history) + "]}",
        R"({"gesture": "form", "form": "frmVCHistory", "list": "lstHistoryItems", "index": 2, "do": "click"})",
        R"({"gesture": "form", "form": "frmVCHistory", "control": "get", "do": "click"})",
        R"({"gesture": "form", "form": "frmVCHistory", "control": "mnuView", "do": "click"})",
        R"({"dump": "form", "form": "frmVCHistory"})",
        R"({"set": "itemXML", "value": "<folder ID=\"5\" ParentID=\"1\" AccessType=\"4095\"/>"})",
        R"({"call": "open", "args": ["frmVCDeletedFiles"]})",
        R"({"set": "frmVCDeletedFiles.ItemKey", "value": "ID5"})",
        R"({"call": "frmVCDeletedFiles.Show", "args": [false]})",
        R"({"call": "frmVCDeletedFiles.DisplayItemsText", "args": [)" + json(deleted) + ", 0]}",
        R"({"gesture": "form", "form": "frmVCDeletedFiles", "list": "lstDeletedFiles", "do": "header"})",
        R"({"gesture": "form", "form": "frmVCDeletedFiles", "list": "lstDeletedFiles", "index": 1, "do": "click"})",
        R"({"gesture": "form", "form": "frmVCDeletedFiles", "list": "lstDeletedFiles", "index": 2, "do": "ctrlclick"})",
        R"({"gesture": "form", "form": "frmVCDeletedFiles", "control": "cmdRecover", "do": "click"})",
        R"({"dump": "form", "form": "frmVCDeletedFiles"})",
    });
    // Each event becomes its name, a space and its arguments as compact JSON, so one list compares
    // every callback across both windows in order.
    QStringList events;
    for (const QJsonObject& o : out)
        if (o.contains("event"))
            events << o.value("event").toString() + " " +
                          QString::fromUtf8(QJsonDocument(o.value("args").toArray())
                                                .toJson(QJsonDocument::Compact));
    // Row indices count from 1. Index 2 in the history is the second item, version 3, hence
    // GetVersion with G3 and its size 2048. In the deleted files, index 1 and then index 2 pick
    // b.dwg and then a.dwg, the order RecoverFiles lists them in.
    EXPECT_EQ(events, QStringList({
                          R"(permissionsFor ["FI17"])",
                          R"(setFilesToDisplay ["plan.dwg",["3"]])",
                          R"(GetVersion ["G3",2048])",
                          R"(setFilesToDisplay ["plan.dwg",["3"]])",
                          R"(getDataForHistoryFile [])",
                          R"(permissionsFor ["ID5"])",
                          R"(RecoverFiles ["<Recover FolderID = \"5\"><File Name=\"b.dwg\" )"
                          R"(Overwrite=\"0\" ID=\"32\"/><File Name=\"a.dwg\" Overwrite=\"0\" )"
                          R"(ID=\"31\"/></Recover>"])",
                      }));
    const QList<QJsonObject> dumps = linesWith(out, "dump", "form");
    // Two form dumps: the history window's first, then the deleted-files window's.
    ASSERT_EQ(dumps.size(), 2);
    // Open and download are granted (15), delete is not.
    EXPECT_TRUE(control(dumps[0], "view").value("enabled").toBool());
    EXPECT_FALSE(control(dumps[0], "delete").value("enabled").toBool());
    EXPECT_FALSE(control(dumps[0], "mnuDelete").value("enabled").toBool());
    EXPECT_EQ(control(dumps[0], "mnuView").value("caption").toString(), "View");
    // After the header click, b.dwg is on top of the deleted-files list.
    EXPECT_EQ(control(dumps[1], "lstDeletedFiles").value("rows")[0]["text"].toString(), "b.dwg");
}

TEST(PageHostRights, ThePickerOpensFromAddAndItsPicksReachTheDialog) {
    // The user list offers one user, in group 3, and that group. The item already grants a group
    // "all" AccessType 3 beside the owner.
    const QString users =
        QStringLiteral(R"(<UserList><User UserID="9" UserName="Cy" UsersGroup="3"/>)"
                       R"(<Group GroupID="3" GroupName="Guests"/></UserList>)");
    const QString item =
        QStringLiteral(R"(<file ID="12" OwnerID="7" OwnerName="Ann" OwnerGroup="2">)"
                       R"(<Group GroupID="all" AccessType="3"/>)"
                       R"(<User UserID="7" Name="Ann" AccessType="4095" UsersGroup="2"/></file>)");
    // Clicking cmdAdd opens the frmUserList picker over the permissions dialog. Double-clicking
    // the user's row picks it, and OK closes the picker.
    const QList<QJsonObject> out = runDialogsHost({
        R"({"call": "open", "args": ["frmPermissions"]})",
        R"({"set": "frmPermissions.AllowChangePermission", "value": true})",
        R"({"set": "frmPermissions.XMLUserList", "value": )" + json(users) + "}",
        R"({"set": "frmPermissions.Caption", "value": "Perms"})",
        R"({"call": "frmPermissions.SetItemPermissions", "args": [)" + json(item) + "]}",
        R"({"call": "frmPermissions.Show", "args": [true]})",
        R"({"gesture": "form", "form": "frmPermissions", "control": "cmdAdd", "do": "click"})",
        R"({"dump": "form", "form": "frmUserList"})",
        R"({"gesture": "form", "form": "frmUserList", "list": "lvUsersAndGroups", "key": "user9", "do": "dblclick"})",
        R"({"gesture": "form", "form": "frmUserList", "control": "cmdOK", "do": "click"})",
        R"({"dump": "forms"})",
        R"({"dump": "form", "form": "frmPermissions"})",
    });
    const QList<QJsonObject> dumps = linesWith(out, "dump", "form");
    ASSERT_EQ(dumps.size(), 2);
    const QJsonArray candidates = control(dumps[0], "lvUsersAndGroups").value("rows").toArray();
    // The picker shows three rows: the second with the group icon, the third tagged usersgroup3.
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[1].toObject().value("icon").toString(), "group");
    EXPECT_EQ(candidates[2].toObject().value("tag").toString(), "usersgroup3");
    const QList<QJsonObject> forms = linesWith(out, "dump", "forms");
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].value("forms").toArray().size(), 1); // the picker closed
    // Adding a user is a pending change, so the caption gains " *".
    EXPECT_EQ(dumps[1].value("caption").toString(), "Perms *");
    const QJsonObject cy = row(control(dumps[1], "lvUsers"), "user9");
    // The picked user joins lvUsers with access 4095 and the same usersgroup3 tag seen on the
    // picker's third row.
    EXPECT_EQ(cy.value("subItems")["item"]["text"].toString(), "4095");
    EXPECT_EQ(cy.value("tag").toString(), "usersgroup3");
}

} // namespace
} // namespace test_page_host_rights
