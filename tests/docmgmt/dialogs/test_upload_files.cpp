// Page 1 of the upload wizard and its name check: the plain and check-in file dialogs, drops
// of files and folders, removing and sorting rows, the replace questions, the existing-file
// prompt, the refusals and the numbered names of "keep both".
#include "uploadfixture.h"

#include "platform/forms/statuspanels.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace test_upload_files {
namespace {

// Line break used inside the expected message texts.
const QString CRLF = QStringLiteral("\r\n");

// One message-box call reduced to the four fields the tests compare. Two boxes are equal only when
// text, title, buttons and icon all match.
struct Box {
    QString text, title;
    int buttons, icon;
    bool operator==(const Box& o) const {
        return text == o.text && title == o.title && buttons == o.buttons && icon == o.icon;
    }
};

// gtest finds this overload in the same namespace and uses it to print a Box in failure messages.
void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.text.toStdString() << " | " << b.title.toStdString() << " | " << b.buttons
        << "+" << b.icon << ")";
}

// Wraps the given file elements in a root folder whose CurrentUserID is 3 and CurrentGroupID is 2.
// The "owner" case further down passes because its OwnerID is also 3.
QString folderXml(const QString& files) {
    return QStringLiteral("<folder ID=\"1\" ParentID=\"0\" Name=\"Root\" AccessType=\"4095\" "
                          "CurrentUserID=\"3\" CurrentGroupID=\"2\">") +
           files + QStringLiteral("</folder>");
}

class UploadFilesTest : public UploadWizardTest {
protected:
    // The boxes the wizard has raised so far, in order, as recorded by the fake message box.
    QList<Box> boxes() {
        QList<Box> result;
        for (const FakeMsgBox::Call& c : forms.msgBox.calls)
            result << Box{c.text, c.title, c.buttons, c.icon};
        return result;
    }
    Box rowQuestion() {
        // The box asked when the name is already a row of the list: buttons 1, icon 32.
        return {S(QStringLiteral("DM.ReplaceFile"), CRLF), S(QStringLiteral("DM.ConfFileRep")), 1,
                32};
    }
    Box replaceQuestion(const QString& name) {
        // The box asked when the target folder already stores the name: the prompt text with the
        // name, a period and a blank line, buttons 3, icon 32.
        return {S(QStringLiteral("DM.ReplacePrompt"), name + QStringLiteral(".") + CRLF + CRLF),
                S(QStringLiteral("DM.ConfFileRep")), 3, 32};
    }
    Box refusal(const QString& name, const char* reasonKey) {
        // A refusal box: the permission text with the name, a period, a blank line, then the text
        // of the given reason key; buttons 0, icon 16.
        return {S(QStringLiteral("DM.PermDel"), name) + QStringLiteral(".") + CRLF + CRLF +
                    S(QLatin1String(reasonKey)),
                S(QStringLiteral("DM.PermDen")), 0, 16};
    }
    // A row listed without a name check, as a check-in adds it.
    void listRow(const QString& name) {
        // AddFile is given named variables: an empty replace value, a checked row and no suffix.
        QVariant replace = QString();
        bool checked = true;
        QString suffix;
        wizard->AddFile(makeFile(name), replace, checked, suffix);
    }
    // Status-bar panel 2 carries the file count and total size.
    QString statusTotal() { return wizard->w().UploadStatus->panelText(2); }
};

TEST_F(UploadFilesTest, NameCheckAnswers) {
    const QString plainXml =
        folderXml(QStringLiteral("<file Name=\"plan.dwg\" ParentID=\"5\" AccessType=\"4095\" "
                                 "OwnerID=\"0\"/>"));
    // Fields of one case. listed holds the names the host reports as stored; rows are added before
    // the check. The two answer lists are queued for message boxes and the version-control prompt.
    // boxCount and vcResult of -1 skip their checks.
    struct Case {
        const char* title;
        QStringList listed, rows;
        bool vc;
        QString xml;
        QList<int> boxAnswers, promptAnswers;
        QString name, answer, suffix;
        int boxCount; // -1: not checked
        int vcResult; // -1: not checked
    };
    const QStringList numbered = {"plan.dwg", "plan(1).dwg", "plan(2).pdf"};
    // Keep-both cases show how the number is chosen. With plan.dwg, plan(1).dwg and plan(2).pdf
    // stored, the suffix is (3), since plan(2).pdf counts despite its other extension. With a(9)
    // and a(10) the suffix is (11), so the numbers are ranked as numbers, not text. With
    // plan(3).dwg already a row, the first answer picks keep both and the row question then gets
    // an answer of 1, giving "True" with no suffix and two boxes.
    const Case cases[] = {
        {"free", {}, {}, false, plainXml, {}, {}, "a.txt", "", "", 0, -1},
        {"row, OK", {}, {"a.txt"}, false, plainXml, {1}, {}, "a.txt", "True", "", 1, -1},
        {"row, Cancel", {}, {"a.txt"}, false, plainXml, {2}, {}, "a.txt", "False", "", 1, -1},
        {"stored, Yes", {"plan.dwg"}, {}, false, plainXml, {6}, {}, "plan.dwg", "True", "", 1, -1},
        {"stored, Cancel", {"plan.dwg"}, {}, false, plainXml, {2}, {}, "plan.dwg", "NO", "", 1, -1},
        {"keep both", numbered, {}, false, plainXml, {7}, {}, "plan.dwg", "NewName", "(3)", 1, -1},
        {"keep both, row of the new name",
         numbered,
         {"plan(3).dwg"},
         false,
         plainXml,
         {7, 1},
         {},
         "plan.dwg",
         "True",
         "",
         2,
         -1},
        {"keep both without a dot",
         {"readme"},
         {},
         false,
         plainXml,
         {7},
         {},
         "readme",
         "NewName",
         "(1)",
         1,
         -1},
        {"numbers ranked as numbers",
         {"a.txt", "a(9).txt", "a(10).txt"},
         {},
         false,
         plainXml,
         {7},
         {},
         "a.txt",
         "NewName",
         "(11)",
         1,
         -1},
        {"checked out",
         {"plan.dwg"},
         {},
         true,
         folderXml("<file Name=\"plan.dwg\" ParentID=\"5\" FileStatus=\"CHECKEDOUT\"/>"),
         {},
         {},
         "plan.dwg",
         "NO",
         "",
         1,
         -1},
        {"prompt: keep both",
         {"plan.dwg"},
         {},
         true,
         plainXml,
         {},
         {7},
         "plan.dwg",
         "NewName",
         "(1)",
         0,
         7},
        {"prompt closed", {"plan.dwg"}, {}, true, plainXml, {}, {0}, "plan.dwg", "False", "", 0, 5},
        {"prompt: overwrite a linked file",
         {"plan.dwg"},
         {},
         true,
         folderXml(
             "<file Name=\"plan.dwg\" ParentID=\"5\" IsFileLinked=\"1\" AccessType=\"4095\"/>"),
         {},
         {6},
         "plan.dwg",
         "NO",
         "",
         1,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from no recorded boxes and a freshly opened wizard, so no state carries
        // over from the case before.
        forms.msgBox.calls.clear();
        host.listed = {};
        host.vc = c.vc;
        host.xml = c.xml;
        promptAnswers = c.promptAnswers;
        ScriptedWizard& f = open();
        // The rows are added while host.listed is still empty; the taken names are set only
        // afterwards, for the check under test.
        for (const QString& row : c.rows)
            listRow(row);
        host.listed = c.listed;
        forms.msgBox.answers = c.boxAnswers;
        QString suffix;
        EXPECT_EQ(f.CheckNameConflict(c.name, suffix), c.answer);
        EXPECT_EQ(suffix, c.suffix);
        if (c.boxCount >= 0) {
            EXPECT_EQ(forms.msgBox.calls.size(), c.boxCount);
        }
        if (c.vcResult >= 0) {
            EXPECT_EQ(f.VCResult, c.vcResult);
        }
        // Any error raised through the fixture fails the case and shows the first one.
        EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    }
}

TEST_F(UploadFilesTest, NameCheckQuestionsAndRefusalsAreWordedExactly) {
    host.xml =
        folderXml(QStringLiteral("<file Name=\"plan.dwg\" ParentID=\"5\" AccessType=\"4095\"/>"));
    ScriptedWizard& f = open();
    // First box: the row question, answered 1. The row is removed and the total falls to 0, while
    // cmdNav[3] stays enabled.
    listRow(QStringLiteral("a.txt"));
    forms.msgBox.answers = {1};
    QString suffix;
    EXPECT_EQ(f.CheckNameConflict(QStringLiteral("a.txt"), suffix), QStringLiteral("True"));
    EXPECT_EQ(f.w().UploadList1->count(), 0); // the row goes
    EXPECT_TRUE(f.w().cmdNav[3]->isEnabled());
    EXPECT_EQ(f.totalSize(), 0);

    host.listed = {QStringLiteral("plan.dwg")};
    // Second box: the stored-file question, answered with the value the case table calls Cancel.
    forms.msgBox.answers = {2};
    f.CheckNameConflict(QStringLiteral("plan.dwg"), suffix);

    // Third box: in version-control mode a checked-out file gets a box whose text and title are
    // both the deny-overwrite string, with buttons 0 and icon 64.
    host.vc = true;
    host.xml = folderXml(
        QStringLiteral("<file Name=\"plan.dwg\" ParentID=\"5\" FileStatus=\"CHECKEDOUT\"/>"));
    f.CheckNameConflict(QStringLiteral("plan.dwg"), suffix);
    const QString deny = S(QStringLiteral("DM.VC.DenyOverwrite"));

    host.xml =
        folderXml(QStringLiteral("<file Name=\"plan.dwg\" ParentID=\"5\" IsFileLinked=\"1\"/>"));
    // Fourth box: the prompt is answered 6 for a linked file, and the wizard then refuses with the
    // linked-file reason.
    promptAnswers = {6};
    f.CheckNameConflict(QStringLiteral("plan.dwg"), suffix);
    EXPECT_EQ(boxes(), (QList<Box>{rowQuestion(),
                                   replaceQuestion(QStringLiteral("plan.dwg")),
                                   {deny, deny, 0, 64},
                                   refusal(QStringLiteral("plan.dwg"), "DM.FileIsLinked")}));
    ASSERT_TRUE(prompt);
    // Only the linked file reached the prompt; the checked-out one was refused before it.
    EXPECT_EQ(prompt->asked, QStringList{QStringLiteral("plan.dwg")}); // none for the checked-out
    EXPECT_EQ(prompt->LanguageObject, lang);
}

TEST_F(UploadFilesTest, OverwriteNeedsTheDeleteRightOfTheCurrentUserInTheTargetFolder) {
    struct Case {
        const char* title;
        QString folder5File; // the same-named file of the target folder ("" none)
        bool admin;
        QString answer;
    };
    // The owner case passes because OwnerID 3 equals CurrentUserID in folderXml. Administrator and
    // the AccessType 64 case also pass, and so does a folder without the file. Owner 0 with
    // AccessType 1 and no admin flag gets "NO".
    const Case cases[] = {
        {"no delete right, owner 0", "OwnerID=\"0\" AccessType=\"1\"", false, "NO"},
        {"owner", "OwnerID=\"3\" AccessType=\"1\"", false, "True"},
        {"administrator", "OwnerID=\"0\" AccessType=\"1\"", true, "True"},
        {"delete right", "OwnerID=\"0\" AccessType=\"64\"", false, "True"},
        {"no such file in the folder", "", false, "True"},
    };
    // The second name has an apostrophe, which is HTML-escaped when written into the attribute.
    // Each name must still be matched after parsing.
    for (const QString& name : {QStringLiteral("plan.dwg"), QStringLiteral("John's plan.dwg")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + " / " + name.toStdString());
            forms.msgBox.calls.clear();
            // The first same-named file sits in another folder and would let anybody pass.
            QString files = QStringLiteral("<file Name=\"%1\" ParentID=\"6\" AccessType=\"4095\" "
                                           "OwnerID=\"0\"/>")
                                .arg(name.toHtmlEscaped());
            // The file in folder 5 is the one the right is judged on. The file in folder 6, with
            // full access and listed first, must not decide the result.
            if (!c.folder5File.isEmpty())
                files += QStringLiteral("<file Name=\"%1\" ParentID=\"5\" %2/>")
                             .arg(name.toHtmlEscaped(), c.folder5File);
            host.xml = folderXml(files);
            ScriptedWizard& f = open();
            // Set after open(), just before the check that reads it.
            f.IsAdmin = c.admin;
            host.listed = {name};
            // The stored-file question is answered 6, so only the delete right decides between
            // "True" and "NO".
            forms.msgBox.answers = {6};
            QString suffix;
            EXPECT_EQ(f.CheckNameConflict(name, suffix), c.answer);
            // A refusal comes as the second box, after the question; a pass leaves the question as
            // the only box.
            if (c.answer == QLatin1String("NO"))
                EXPECT_EQ(boxes().value(1), refusal(name, "DM.AccDeny"));
            else
                EXPECT_EQ(boxes().size(), 1);
        }
    }
}

TEST_F(UploadFilesTest, NamesAreLookedUpLiterallyAndTakenNamesIgnoreCase) {
    // Quotes, an apostrophe and square brackets in one name. Lookup must treat each character
    // literally.
    const QString name = QStringLiteral("John's \"plan\" [1].dwg");
    host.vc = true;
    host.xml =
        folderXml(QStringLiteral("<file Name=\"%1\" ParentID=\"5\" FileStatus=\"CHECKEDOUT\"/>")
                      .arg(name.toHtmlEscaped()));
    host.listed = {name};
    ScriptedWizard& f = open();
    QString suffix;
    EXPECT_EQ(f.CheckNameConflict(name, suffix), QStringLiteral("NO"));
    // IsNameTaken ignores case: the upper-case form of a stored name is still taken.
    EXPECT_TRUE(f.IsNameTaken(name.toUpper()));
    EXPECT_FALSE(f.IsNameTaken(QStringLiteral("plan.dwg")));
    // A stored file in folder 9 makes the name taken here too, though it is not in folder 5.
    host.xml = folderXml(QStringLiteral("<file Name=\"plan.dwg\" ParentID=\"9\"/>"));
    EXPECT_TRUE(f.IsNameTaken(QStringLiteral("PLAN.DWG")));
    host.xml = folderXml(QString());
    EXPECT_FALSE(f.IsNameTaken(QStringLiteral("PLAN.DWG")));
    // A list row alone also makes the name taken.
    listRow(QStringLiteral("plan.dwg"));
    EXPECT_TRUE(f.IsNameTaken(QStringLiteral("PLAN.DWG")));
    // A checked-out file of the same name in another folder refuses nothing.
    host.xml = folderXml(
        QStringLiteral("<file Name=\"x.dwg\" ParentID=\"6\" FileStatus=\"CHECKEDOUT\"/>"));
    host.listed = {QStringLiteral("x.dwg")};
    promptAnswers = {7};
    // Drops the prompt of the earlier check, so the answer 7 queued above goes to a new prompt.
    prompt.reset();
    EXPECT_EQ(f.CheckNameConflict(QStringLiteral("x.dwg"), suffix), QStringLiteral("NewName"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadFilesTest, NumSortRanksTextsAsTextsAndNumbersAsNumbers) {
    QVariantList numbers{9.0, 10.0, 2.0};
    // Doubles are ranked by value: 9, 10, 2 becomes 10, 9, 2.
    frmUpload::NumSort(numbers, false);
    EXPECT_EQ(numbers, (QVariantList{10.0, 9.0, 2.0}));
    QVariantList texts{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2")};
    // Strings are compared as text, so "10" comes before "2", which comes before "9".
    frmUpload::NumSort(texts, true);
    EXPECT_EQ(texts,
              (QVariantList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("9")}));
}

TEST_F(UploadFilesTest, PlainAddListsTheChosenFilesWithTheirParts) {
    ScriptedWizard& f = open();
    // A cancelled dialog adds no rows but still leaves one recorded request, which is inspected
    // below.
    forms.fileDialog.cancel();
    f.cmdAdd_Click();
    EXPECT_EQ(f.w().UploadList1->count(), 0);
    ASSERT_EQ(forms.fileDialog.requests.size(), 1);
    const FileDialogRequest& request = forms.fileDialog.requests[0];
    EXPECT_EQ(request.filter, S(QStringLiteral("DM.AllFiles")) + QStringLiteral(" (*.*)|*.*"));
    EXPECT_TRUE(request.flags & FileDialogFlags::AllowMultiSelect);
    EXPECT_TRUE(request.fileName.isEmpty());

    // 1536 bytes shows as "2 KB" in the size column, while the size tag keeps the exact 1536.
    const QString a = makeFile(QStringLiteral("a.txt"), 1536);
    makeFile(QStringLiteral("b.txt"), 100);
    forms.fileDialog.choose(dir.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    f.cmdAdd_Click();
    KeyedList& list = *f.w().UploadList1;
    ASSERT_EQ(list.count(), 2);
    ListItem row = list.itemAt(0);
    EXPECT_EQ(row.text(), QStringLiteral("a.txt"));
    EXPECT_EQ(row.smallIcon(), QStringLiteral("file"));
    EXPECT_EQ(row.tag(), a);
    EXPECT_EQ(row.subItemText(QStringLiteral("size")), QStringLiteral("2 KB"));
    EXPECT_EQ(row.subItemTag(QStringLiteral("size")), QStringLiteral("1536"));
    EXPECT_EQ(row.subItemText(QStringLiteral("type")),
              QStringLiteral("TXT ") + S(QStringLiteral("DM.File")));
    EXPECT_EQ(row.subItemText(QStringLiteral("replace")), QStringLiteral("Replace"));
    EXPECT_EQ(row.subItemTag(QStringLiteral("replace")), QString());
    EXPECT_EQ(row.subItemText(QStringLiteral("workingfolder")), a);
    // Two files totalling 1636 bytes: %1 becomes the count 2 and %2 becomes "2 KB".
    EXPECT_EQ(statusTotal(), S(QStringLiteral("DM.FileTotal"), QStringLiteral("2"))
                                 .replace(QStringLiteral("%2"), QStringLiteral("2 KB")));
    EXPECT_TRUE(f.w().cmdNav[3]->isEnabled());
    EXPECT_TRUE(f.w().cmdRemove->isEnabled());
}

TEST_F(UploadFilesTest, PlainAddStopsAtARefusedNameAndNumbersKeptNames) {
    ScriptedWizard& f = open();
    for (const char* n : {"a.txt", "b.txt", "c.txt", "plan.old.dwg", "readme"})
        makeFile(QLatin1String(n));
    // "NO" for b.txt: only a.txt.
    host.listed = {QStringLiteral("b.txt")};
    // The stored b.txt question is answered with the value the case table calls Cancel, so the add
    // stops and c.txt is not reached.
    forms.msgBox.answers = {2};
    forms.fileDialog.choose(dir.path(), {"a.txt", "b.txt", "c.txt"});
    f.cmdAdd_Click();
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("a.txt")});
    // "False" for a listed row: the rest stops.
    host.listed = {};
    // a.txt is already a row, and Cancel on the row question ends the add here as well.
    forms.msgBox.answers = {2};
    forms.fileDialog.choose(dir.path(), {"a.txt", "c.txt"});
    f.cmdAdd_Click();
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("a.txt")});
    // Keep both: the suffix before the last dot, or at the end.
    host.listed = {QStringLiteral("plan.old.dwg"), QStringLiteral("plan.old(1).dwg"),
                   QStringLiteral("readme")};
    // Keep both twice: plan.old(1).dwg is already taken, so plan.old.dwg becomes plan.old(2).dwg;
    // readme, with no dot, becomes readme(1).
    forms.msgBox.answers = {7, 7};
    forms.fileDialog.choose(dir.path(), {"plan.old.dwg", "readme"});
    f.cmdAdd_Click();
    EXPECT_EQ(rowTexts(), (QStringList{"a.txt", "plan.old(2).dwg", "readme(1)"}));
    EXPECT_EQ(rowReplace(1), QString());
    // The row shows the numbered name, but its tag keeps the path of the file on disk.
    EXPECT_EQ(f.w().UploadList1->itemAt(1).tag(), dir.path() + QStringLiteral("/plan.old.dwg"));
}

TEST_F(UploadFilesTest, DropsOfFilesAndFolders) {
    ScriptedWizard& f = open();
    const QString keep = makeFile(QStringLiteral("keep.txt"), 10);
    const QString falseRow = makeFile(QStringLiteral("row.txt"), 10);
    listRow(QStringLiteral("row.txt"));
    const QString refused = makeFile(QStringLiteral("no.txt"), 10);
    const QString curl = makeFile(QStringLiteral("curl"), 10);
    host.listed = {QStringLiteral("keep.txt"), QStringLiteral("no.txt")};
    forms.msgBox.answers = {7, 2, 2}; // keep both, Cancel on the row, Cancel on the stored file
    // Both .URL and .url files are skipped regardless of case. missing.txt raises one error and
    // the walk goes on, while no.txt is refused. Unlike a plain add, Cancel on the row question
    // still adds row.txt, marked "False".
    f.UploadList1_Drop({makeFile(QStringLiteral("x.URL")), makeFile(QStringLiteral("y.url")), keep,
                        falseRow, dir.path() + QStringLiteral("/missing.txt"), refused, curl});
    EXPECT_EQ(rowTexts(), (QStringList{"row.txt", "keep(1).txt", "row.txt", "curl"}));
    EXPECT_EQ(rowReplace(1), QString());
    EXPECT_EQ(rowReplace(2), QStringLiteral("False"));
    ASSERT_EQ(errors.size(), 1);
    // The single error comes from missing.txt: number 53, raised in frmUpload_AddFile.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("<Number>53</Number>")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral(" frmUpload_AddFile()</Description>")));
    // Four rows of 10 bytes each.
    EXPECT_EQ(f.totalSize(), 40);
    EXPECT_TRUE(f.w().cmdNav[3]->isEnabled());

    // A folder: a free file, a taken one replaced, a refused one; subfolders walked.
    const QString folder = dir.path() + QStringLiteral("/drop");
    makeFile(QStringLiteral("free.txt"), 100, folder);
    makeFile(QStringLiteral("taken.txt"), 200, folder);
    makeFile(QStringLiteral("refused.txt"), 400, folder);
    makeFile(QStringLiteral("deep.txt"), 800, folder + QStringLiteral("/sub"));
    host.listed = {QStringLiteral("taken.txt"), QStringLiteral("refused.txt")};
    host.xml = folderXml(QString());
    // refused.txt is asked about before taken.txt, so the Cancel answer comes first.
    forms.msgBox.answers = {2, 6}; // refused.txt: Cancel; taken.txt: Yes
    f.UploadList1_Drop({folder});
    // The folder's rows follow the four earlier ones. deep.txt comes from the subfolder, and
    // refused.txt is absent.
    EXPECT_EQ(rowTexts().mid(4), (QStringList{"free.txt", "deep.txt", "taken.txt"}));
    EXPECT_EQ(rowReplace(4), QString());
    EXPECT_EQ(rowReplace(5), QString());
    // The row that answered Yes to replace carries "1"; the free rows keep an empty replace value.
    EXPECT_EQ(rowReplace(6), QStringLiteral("1"));
    // The refused file's 400 bytes are not counted.
    EXPECT_EQ(f.totalSize(), 40 + 100 + 800 + 200);
}

TEST_F(UploadFilesTest, TheFolderDocumentIsReadOncePerPass) {
    host.vc = true;
    host.xml = folderXml(QStringLiteral("<file Name=\"a.txt\" ParentID=\"5\"/>"
                                        "<file Name=\"b.txt\" ParentID=\"5\"/>"));
    host.listed = {QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    promptAnswers = {7, 7};
    ScriptedWizard& f = open();
    f.UploadList1_Drop({makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.txt"))});
    EXPECT_EQ(rowTexts(), (QStringList{"a(1).txt", "b(1).txt"}));
    // Two conflicts in one drop, yet the folder document is fetched once.
    EXPECT_EQ(host.xmlReads, 1);
}

TEST_F(UploadFilesTest, RemoveAndSort) {
    ScriptedWizard& f = open();
    f.UploadList1_Drop({makeFile(QStringLiteral("b.txt"), 5), makeFile(QStringLiteral("a.doc"), 7),
                        makeFile(QStringLiteral("c.pdf"), 9)});
    KeyedList& list = *f.w().UploadList1;
    // Type texts TXT, PDF and DOC: the first click on the type column gives b.txt, c.pdf, a.doc.
    f.UploadList1_ColumnClick(QStringLiteral("type"));
    EXPECT_EQ(rowTexts(), (QStringList{"b.txt", "c.pdf", "a.doc"}));
    f.UploadList1_ColumnClick(QStringLiteral("name"));
    EXPECT_EQ(rowTexts(), (QStringList{"a.doc", "b.txt", "c.pdf"}));
    // A second click on the same column reverses its order.
    f.UploadList1_ColumnClick(QStringLiteral("name"));
    EXPECT_EQ(rowTexts(), (QStringList{"c.pdf", "b.txt", "a.doc"}));

    list.itemAt(1).setSelected(true);
    f.cmdRemove_Click();
    EXPECT_EQ(rowTexts(), (QStringList{"c.pdf", "a.doc"}));
    // b.txt, 5 bytes, is removed, leaving 7 + 9 = 16.
    EXPECT_EQ(f.totalSize(), 16);
    for (int i = 0; i < list.count(); ++i)
        list.itemAt(i).setSelected(true);
    f.cmdRemove_Click();
    EXPECT_EQ(list.count(), 0);
    // With the list empty, both Remove and cmdNav[3] are disabled, and the total reads 0 files and
    // "0 B".
    EXPECT_FALSE(f.w().cmdRemove->isEnabled());
    EXPECT_FALSE(f.w().cmdNav[3]->isEnabled());
    EXPECT_EQ(statusTotal(), S(QStringLiteral("DM.FileTotal"), QStringLiteral("0"))
                                 .replace(QStringLiteral("%2"), QStringLiteral("0 B")));
}

TEST_F(UploadFilesTest, CheckInListsTheConfirmedWorkingCopies) {
    host.vc = true;
    ScriptedWizard& f = open();
    // Set before cmdAdd_Click, so the add follows the check-in path with one dialog per listed
    // file.
    f.UploadMode = 1;
    const QString work = dir.path() + QStringLiteral("/work");
    const QString plan = makeFile(QStringLiteral("plan.dwg"), 10, work);
    makeFile(QStringLiteral("other.dwg"), 10, work);
    makeFile(QStringLiteral("note.txt"), 10, work);
    // WF gives each file's working copy: an existing path, a backslash path, a missing path and a
    // bare name.
    f.setCheckInList(QStringLiteral("<CheckIn><file Name=\"plan.dwg\" WF=\"%1\"/>"
                                    "<file Name=\"spec.pdf\" WF=\"C:\\\\Users\\\\x\\\\spec.pdf\"/>"
                                    "<file Name=\"note.txt\" WF=\"/nowhere/note.txt\"/>"
                                    "<file Name=\"road.dwg\" WF=\"road.dwg\"/></CheckIn>")
                         .arg(plan));
    // Replies are used in order, one per dialog shown. refusePreset makes the note.txt dialog come
    // back a second time.
    forms.fileDialog.choose(work, {QStringLiteral("plan.dwg")});
    forms.fileDialog.choose(work, {QStringLiteral("other.dwg")}); // another name: ignored
    forms.fileDialog.refusePreset();
    forms.fileDialog.choose(work, {QStringLiteral("note.txt")}); // shown again, without preset
    forms.fileDialog.choose(work, {QStringLiteral("ROAD.DWG")}); // names compare exactly
    f.cmdAdd_Click();

    QStringList presets;
    for (const FileDialogRequest& r : forms.fileDialog.requests)
        presets << r.fileName;
    // The existing working copy is preset by its full path; the other files are preset by name
    // only. The repeated note.txt dialog has no preset.
    EXPECT_EQ(presets, (QStringList{plan, "spec.pdf", "note.txt", "", "road.dwg"}));
    // other.dwg is ignored for spec.pdf because the names differ, and ROAD.DWG is refused for
    // road.dwg because names compare exactly.
    EXPECT_EQ(rowTexts(), (QStringList{"plan.dwg", "note.txt"}));
    EXPECT_EQ(rowReplace(0), QString());
    EXPECT_EQ(rowReplace(1), QString());
    EXPECT_FALSE(f.Cancel());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

TEST_F(UploadFilesTest, ACancelledCheckInDialogLetsTheOthersComeThenUnloads) {
    host.vc = true;
    ScriptedWizard& f = open();
    f.UploadMode = 1;
    const QString a = makeFile(QStringLiteral("a.dwg"));
    const QString b = makeFile(QStringLiteral("b.dwg"));
    f.setCheckInList(QStringLiteral("<CheckIn><file Name=\"a.dwg\" WF=\"%1\"/>"
                                    "<file Name=\"b.dwg\" WF=\"%2\"/></CheckIn>")
                         .arg(a, b));
    // The first dialog is cancelled, but the second file's dialog still comes.
    forms.fileDialog.cancel();
    forms.fileDialog.choose(dir.path(), {QStringLiteral("b.dwg")});
    f.cmdAdd_Click();
    EXPECT_EQ(forms.fileDialog.requests.size(), 2);
    // Once all dialogs are done, Cancel() reports true, the wizard is unloaded and Parent is
    // cleared.
    EXPECT_TRUE(f.Cancel());
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(f.Parent, nullptr);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadFilesTest, CheckInShowsKeepCheckedOutAndLaterAddsUseThePlainDialog) {
    host.vc = true;
    ScriptedWizard& f = open();
    f.UploadMode = 1;
    const QString plan = makeFile(QStringLiteral("plan.dwg"));
    f.setCheckInList(
        QStringLiteral("<CheckIn><file Name=\"plan.dwg\" WF=\"%1\"/></CheckIn>").arg(plan));
    forms.fileDialog.choose(dir.path(), {QStringLiteral("plan.dwg")});
    f.cmdAdd_Click();
    UploadWindow& w = f.w();
    EXPECT_FALSE(f.Cancel());
    // After a check-in, the keep-checked-out box is visible with its language text.
    EXPECT_FALSE(w.chkKeepCheckedOut->isHidden());
    EXPECT_EQ(w.chkKeepCheckedOut->text(), S(QStringLiteral("DM.VC.Keepcheckedout")));
    EXPECT_TRUE(w.cmdNav[3]->isEnabled());

    // A later add uses the plain dialog, with no preset file name.
    forms.fileDialog.choose(dir.path(), {QStringLiteral("b.txt")});
    makeFile(QStringLiteral("b.txt"));
    f.cmdAdd_Click();
    EXPECT_EQ(rowTexts(), (QStringList{"plan.dwg", "b.txt"}));
    EXPECT_EQ(forms.fileDialog.requests.size(), 2);
    EXPECT_TRUE(forms.fileDialog.requests[1].fileName.isEmpty());
}

TEST_F(UploadFilesTest, SizesAreSixtyFourBit) {
    ScriptedWizard& f = open();
    const QString big = makeFile(QStringLiteral("big.bin"), 0);
    QFile file(big);
    // 3 << 30 = 3221225472 bytes, more than fits in 32 bits. The file is made sparse, so no disk
    // space is written.
    ASSERT_TRUE(file.resize(qint64(3) << 30)); // sparse
    f.UploadList1_Drop({big});
    ASSERT_EQ(f.w().UploadList1->count(), 1);
    EXPECT_EQ(f.w().UploadList1->itemAt(0).subItemTag(QStringLiteral("size")),
              QStringLiteral("3221225472"));
    EXPECT_EQ(f.totalSize(), 3221225472.0);
    // The text column shows 3221225472 / 1024 = 3145728 KB, formatted in the default locale.
    EXPECT_EQ(f.w().UploadList1->itemAt(0).subItemText(QStringLiteral("size")),
              QLocale().toString(3145728) + QStringLiteral(" KB"));
}

TEST_F(UploadFilesTest, ADropStopsWhenTheWizardUnloadsOnAnEvent) {
    ScriptedWizard& f = open();
    int raised = 0;
    // The error handler unloads the wizard. missing.txt triggers it before taken.txt is reached.
    f.RaiseError = [&](const QString&) {
        ++raised;
        f.Unload();
    };
    host.listed = {QStringLiteral("taken.txt")};
    f.UploadList1_Drop(
        {dir.path() + QStringLiteral("/missing.txt"), makeFile(QStringLiteral("taken.txt"))});
    EXPECT_FALSE(f.isLoaded());
    // The next file was not looked at: no question, and no error from a wizard without Parent.
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
    EXPECT_EQ(raised, 1);
}

TEST(FileDialogFilters, PatternsAsQtReadsThem) {
    // The | separated text alternates name and patterns. "*.*" becomes "*", and patterns joined by
    // ";" are listed with spaces inside the parentheses.
    EXPECT_EQ(fileDialogNameFilters(QStringLiteral("All Files (*.*)|*.*")),
              QStringList{QStringLiteral("All Files (*)")});
    EXPECT_EQ(
        fileDialogNameFilters(QStringLiteral("Drawings|*.dwg;*.dxf|Text|*.txt")),
        (QStringList{QStringLiteral("Drawings (*.dwg *.dxf)"), QStringLiteral("Text (*.txt)")}));
}

} // namespace
} // namespace test_upload_files
