// The upload wizard's pages 3 to 5 on the fake engine: references looked for on disk, the
// document details and the summary.
#include "platform/automation/vbarray.h"
#include "platform/automation/vbdate.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"
#include "platform/shell/paths.h"
#include "platform/shell/specialfolders.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "uploadfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace test_upload_pages {
namespace {

// Wraps file elements in the folder the wizard uploads into. Its ID 5 is the ParentID that the
// NewFile elements in the run tests carry.
QString folderXml(const QString& files) {
    return QStringLiteral("<folder ID=\"5\" ParentID=\"1\" Name=\"Root\" AccessType=\"4095\" "
                          "CurrentUserID=\"3\" CurrentGroupID=\"2\">") +
           files + QStringLiteral("</folder>");
}

// Base fixture for pages 3 to 5. The fake engine supplies the references and fonts a drawing
// records, and refs is the folder those records point to unless a test names another.
class UploadPagesTest : public UploadWizardTest {
protected:
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QTemporaryDir refs; // the folder the drawings recorded their references in

    void SetUp() override {
        UploadWizardTest::SetUp();
        // With the UK English locale "05/03/2024" reads as 5 March and "31/02/2024" is no date.
        // TearDown puts the C locale back so no other test inherits it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The wizard with its own pages, the files of `names` dropped on page 1 (made in the test's
    // folder of 10 bytes each).
    ScriptedWizard& openWith(const QStringList& names) {
        // realPage2 and realPages make the wizard build its own pages 2 to 5, and imageEngine
        // makes it read references from the fake engine. All the names are dropped in one call.
        ScriptedWizard& f = open();
        f.realPage2 = true;
        f.realPages = true;
        f.imageEngine = engine;
        QStringList paths;
        for (const QString& name : names)
            paths << makeFile(name);
        f.UploadList1_Drop(paths);
        return f;
    }
    // cmdNav_Click(3) is Next. The tests also use 2 for Back, 4 for Upload and 1 for Cancel.
    void next() { wizard->cmdNav_Click(3); }
    void goTo(int page) {
        // Five clicks cover pages 1 to 5, and the loop stops as soon as the page is reached. A
        // page that will not advance is caught by the ASSERT.
        for (int i = 0; i < 5 && wizard->currentPage() < page; ++i)
            next();
        ASSERT_EQ(wizard->currentPage(), page);
    }
    KeyedList& list(int page) {
        UploadWindow& w = wizard->w();
        // Pages 3 and 4 map to their own lists; any other number gives UploadList5.
        return *(page == 3 ? w.UploadList3 : page == 4 ? w.UploadList4 : w.UploadList5);
    }
    // text|status|tag|icon per row of page 3.
    QStringList page3Rows() {
        // Joining the four values with '|' lets a whole page compare as one list. A row with an
        // empty tag shows two bars in a row, as in "stored.dwg|Already in the folder||xref".
        QStringList out;
        for (int i = 0; i < list(3).count(); ++i) {
            const ListItem r = list(3).itemAt(i);
            out << QStringList{r.text(), r.subItemText(QStringLiteral("status")), r.tag(),
                               r.smallIcon()}
                       .join(QLatin1Char('|'));
        }
        return out;
    }
    // key=text per cell of a row, in order.
    static QStringList cells(const ListItem& row) {
        // Keys come in column order, so comparing these lists also fixes the order of the columns.
        // An empty cell shows as "key=".
        QStringList out;
        for (int c = 0; c < row.subItemCount(); ++c) {
            const QString key = row.subItemKey(c);
            out << key + QLatin1Char('=') + row.subItemText(key);
        }
        return out;
    }
    static QString cell(const ListItem& row, const char* key) {
        return row.subItemText(QLatin1String(key));
    }
    // Names a file in refs without creating it, so a reference can point at a file that does not
    // exist.
    QString refPath(const QString& name) { return refs.path() + QLatin1Char('/') + name; }
};

// ---- page 3 ----

TEST_F(UploadPagesTest, ReferencesAreLookedForInTheCandidateFoldersInNodeOrder) {
    // fonts is a third folder, the one the font was recorded in.
    QTemporaryDir fonts;
    const QString f = fonts.path() + QLatin1Char('/');
    // base.dwg lies beside the drawing although it was recorded elsewhere; the font exists only
    // under another case; stored.dwg is stored in the folder; B.PDF is a file of the batch.
    makeFile(QStringLiteral("base.dwg"));
    // makeFile's third argument puts the file into a folder other than the test's own.
    makeFile(QStringLiteral("ROMANS.SHX"), 10, fonts.path());
    makeFile(QStringLiteral("stored.dwg"), 10, refs.path());
    // Five references in record order. B.PDF matches the batch's b.pdf only when case is ignored,
    // and skip.dwg is unticked on page 2 before page 3 is built.
    engine->script.xrefPaths = {refPath("base.dwg"), refPath("gone.dwg"), refPath("stored.dwg"),
                                refPath("B.PDF"), refPath("skip.dwg")};
    engine->script.fontPaths = {f + "romans.shx"};
    // The folder's listing names STORED.dwg, so the check against stored files also ignores case.
    host.xml = folderXml(QStringLiteral("<file Name=\"STORED.dwg\" ParentID=\"5\"/>"));
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg"), QStringLiteral("b.pdf")});
    next();
    ASSERT_EQ(w.currentPage(), 2);
    // The user unticks skip.dwg.
    for (QTreeWidgetItem* node : w.w().UploadTree->allNodes())
        if (node->text(0) == QLatin1String("skip.dwg"))
            node->setCheckState(0, Qt::Unchecked);
    next();
    ASSERT_EQ(w.currentPage(), 3);
    const QString a = dir.path() + QLatin1Char('/');
    const QString b = refs.path() + QLatin1Char('/');
    // The candidates are the drawing's folder, the folder the references were recorded in, the
    // font's folder, and the drawing's folder once more at the end. The duplicate is kept.
    EXPECT_EQ(w.candidateFolders(), (QStringList{a, b, f, a}));
    // Traced: base.dwg is found in the first candidate, so its tag is the found path, not the
    // recorded one. gone.dwg is found nowhere and keeps its recorded path, stored.dwg gets no tag,
    // and romans.shx is found as ROMANS.SHX with the case on disk kept in the tag. B.PDF and
    // skip.dwg give no row.
    EXPECT_EQ(page3Rows(), (QStringList{"base.dwg|OK|" + a + "base.dwg|xref",
                                        "gone.dwg|Not found|" + b + "gone.dwg|xref",
                                        "stored.dwg|Already in the folder||xref",
                                        "romans.shx|OK|" + f + "ROMANS.SHX|font"}));
    // Without version control the rows carry no working folder; page 4 gets its column once.
    EXPECT_FALSE(list(3).itemAt(0).hasSubItem(QStringLiteral("workingfolder")));
    // Back to page 2, where base.dwg's node is unticked, then Next again. Page 3 is built a second
    // time without that row, and page 4's working-folder column is still added only once.
    w.cmdNav_Click(2);
    w.w().UploadTree->allNodes().at(2)->setCheckState(0, Qt::Unchecked); // base.dwg
    next();
    EXPECT_EQ(w.page3Builds, 2);
    EXPECT_EQ(page3Rows().size(), 3);
    EXPECT_EQ(list(4).columnKeys().count(QStringLiteral("workingfolder")), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadPagesTest, AFolderThatCannotBeReadCountsAsNotFound) {
    QTemporaryDir later;
    makeFile(QStringLiteral("x.dwg"), 10, later.path());
    // The first folder recorded does not exist; the file is found in the next one.
    engine->script.xrefPaths = {QStringLiteral("/nonexistent/dir/x.dwg"),
                                later.path() + QStringLiteral("/y.dwg")};
    // host.vc is set before open(), so the rows get a working folder.
    host.vc = true;
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg")});
    next();
    // Two Next clicks: page 1 to page 2, then page 2 to page 3.
    next();
    ASSERT_EQ(w.currentPage(), 3);
    const QString found = later.path() + QStringLiteral("/x.dwg");
    EXPECT_EQ(page3Rows(), (QStringList{"x.dwg|OK|" + found + "|xref",
                                        "y.dwg|Not found|" + later.path() + "/y.dwg|xref"}));
    // With version control each row keeps its path as its working folder.
    EXPECT_EQ(cell(list(3).itemAt(0), "workingfolder"), found);
}

TEST_F(UploadPagesTest, SavePathTakesOnlyTheRowsOwnFile) {
    QTemporaryDir other;
    // Base.DWG differs from the reference's name only in case; base.dw is the name one letter
    // short.
    const QString there = makeFile(QStringLiteral("Base.DWG"), 10, other.path());
    const QString prefix = makeFile(QStringLiteral("base.dw"), 10, other.path());
    engine->script.xrefPaths = {refPath("base.dwg")};
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg")});
    next();
    next();
    // Reaching page 4 asks for a number once. Back then returns to page 3, where the row is found
    // nowhere, because nothing was made in refs or beside the drawing.
    next();
    ASSERT_EQ(w.currentPage(), 4);
    ASSERT_EQ(nextNumbers, 1);
    w.cmdNav_Click(2);
    ASSERT_EQ(w.currentPage(), 3);
    ListItem row = list(3).itemAt(0);
    list(3).setSelectedItem(row);
    // The cases run in order on the same row. The tag changes only when the path names an existing
    // file whose name matches the row's, ignoring case. A different file name changes nothing. A
    // matching name that is missing, or a path with blanks, sets Not found but keeps the tag from
    // the first case.
    struct Case {
        QString path;
        QString status;
        QString tag;
    } cases[] = {
        {there, "OK", there},
        {prefix, "OK", there},                                // a prefix of the name: no change
        {other.path() + "/sub/base.dwg", "Not found", there}, // the name, but no such file
        {"  " + there, "Not found", there},                   // a path with blanks names none
    };
    for (const Case& c : cases) {
        w.w().txtPath->setText(c.path);
        w.cmdSavePath_Click();
        EXPECT_EQ(cell(row, "status"), c.status) << c.path.toStdString();
        EXPECT_EQ(row.tag(), c.tag) << c.path.toStdString();
    }
    // The details page is built again on its next entry.
    next();
    EXPECT_EQ(nextNumbers, 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadPagesTest, SavePathUnderVersionControlSetsTheWorkingFolderOfEveryNamesake) {
    host.vc = true;
    QTemporaryDir other;
    const QString there = makeFile(QStringLiteral("base.dwg"), 10, other.path());
    // The reference is recorded as BASE.DWG in refs, while the file made in other is base.dwg.
    engine->script.xrefPaths = {refPath("BASE.DWG"), refPath("c.dwg")};
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg")});
    next();
    next();
    ASSERT_EQ(w.currentPage(), 3);
    // The path typed next carries a leading blank.
    list(3).setSelectedItem(list(3).itemAt(1)); // c.dwg: the name does not fit
    w.w().txtPath->setText(QStringLiteral(" ") + there);
    w.cmdSavePath_Click();
    EXPECT_EQ(cell(list(3).itemAt(1), "status"), QLatin1String("Not found"));
    // The working folder of the BASE.DWG row becomes the typed path without its blank, although
    // another row was selected: its name matches the path's file name when case is ignored. The
    // selected row's own working folder and page 1's are left unchanged.
    EXPECT_EQ(cell(list(3).itemAt(0), "workingfolder"), there);
    EXPECT_EQ(cell(list(3).itemAt(1), "workingfolder"), refPath("c.dwg"));
    EXPECT_EQ(cell(w.w().UploadList1->itemAt(0), "workingfolder"), dir.path() + "/plan.dwg");
}

TEST_F(UploadPagesTest, BrowseAsksForTheRowsFileAndACancelChangesNothing) {
    QTemporaryDir other;
    makeFile(QStringLiteral("base.dwg"), 10, other.path());
    engine->script.xrefPaths = {refPath("base.dwg")};
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg")});
    next();
    next();
    ListItem row = list(3).itemAt(0);
    list(3).setSelectedItem(row);
    // A row click puts the row's tag, here the recorded path, into txtPath.
    emit list(3).ItemClick(row);
    EXPECT_EQ(w.w().txtPath->text(), refPath("base.dwg"));

    // Two answers are scripted and used by the two Browse clicks in turn: the first is a cancel,
    // the second chooses base.dwg in other.
    forms.fileDialog.cancel();
    forms.fileDialog.choose(other.path(), {QStringLiteral("base.dwg")});
    w.cmdBrowse_Click();
    // The cancel leaves txtPath as it was and the row still Not found.
    EXPECT_EQ(w.w().txtPath->text(), refPath("base.dwg"));
    EXPECT_EQ(cell(row, "status"), QLatin1String("Not found"));
    w.cmdBrowse_Click();
    // Both clicks asked the dialog. The second request names the row's file and a filter offering
    // only that name, and carries the flags value the wizard passes.
    ASSERT_EQ(forms.fileDialog.requests.size(), 2);
    const FileDialogRequest& request = forms.fileDialog.requests[1];
    EXPECT_EQ(request.fileName, QLatin1String("base.dwg"));
    EXPECT_EQ(request.filter, QLatin1String(" |base.dwg"));
    EXPECT_EQ(request.flags, 4100);
    // The chosen file becomes the row's tag, and the row's status becomes OK.
    EXPECT_EQ(row.tag(), other.path() + "/base.dwg");
    EXPECT_EQ(cell(row, "status"), QLatin1String("OK"));
}

// ---- page 4 ----

TEST_F(UploadPagesTest, DetailsListThePageOneFilesThenTheFoundReferences) {
    // base.dwg lies beside the drawing with 900 bytes; the dropped files are 10 bytes each.
    makeFile(QStringLiteral("base.dwg"), 900);
    engine->script.xrefPaths = {refPath("base.dwg")};
    ScriptedWizard& w = openWith(
        {QStringLiteral("plan.dwg"), QStringLiteral("readme"), QStringLiteral("plan.rev.dgn")});
    next();
    next();
    next();
    ASSERT_EQ(w.currentPage(), 4);
    // The box is ticked before SetNextNumber, and the build must untick it again, as checked
    // further down.
    w.w().chkNextSequentialNumber->setChecked(true);
    w.SetNextNumber(QStringLiteral("D-0042"));
    KeyedList& details = list(4);
    ASSERT_EQ(details.count(), 4);
    const QString a = dir.path() + QLatin1Char('/');
    // The cells are size, the type taken from the extension, the number given to SetNextNumber, an
    // empty title and description, and the file's own path as working folder.
    EXPECT_EQ(cells(details.itemAt(0)),
              (QStringList{"size=10 B", "type=DWG File", "number=D-0042",
                           "title=", "description=", "workingfolder=" + a + "plan.dwg"}));
    // readme has no extension and shows "File", and plan.rev.dgn takes its type from its last
    // extension. The number goes only to the first row.
    EXPECT_EQ(cell(details.itemAt(1), "type"), QLatin1String("File"));
    EXPECT_EQ(cell(details.itemAt(1), "number"), QString());
    EXPECT_EQ(cell(details.itemAt(2), "type"), QLatin1String("DGN File"));
    EXPECT_EQ(details.itemAt(3).text(), QLatin1String("base.dwg"));
    EXPECT_EQ(details.itemAt(3).smallIcon(), QLatin1String("xref"));
    EXPECT_EQ(cell(details.itemAt(3), "workingfolder"), a + "base.dwg");
    // The size cell's tag holds the plain byte count, while its text is formatted.
    EXPECT_EQ(details.itemAt(3).subItemTag(QStringLiteral("size")), QLatin1String("900"));
    EXPECT_FALSE(w.w().chkNextSequentialNumber->isChecked());
    // The status bar totals all four rows: three files of 10 bytes plus the 900-byte reference
    // make 930 B. totalSize gives the same sum as a number.
    EXPECT_EQ(w.w().UploadStatus->panelText(2), QStringLiteral("4 file(s), 930 B"));
    EXPECT_EQ(details.columnWidth(QStringLiteral("description")), 3510);
    EXPECT_EQ(w.totalSize(), 930.0);

    // Six rows narrow the description column.
    for (const char* name : {"c.txt", "d.txt"})
        w.UploadList1_Drop({makeFile(QLatin1String(name))});
    // The next SetNextNumber rebuilds the list from page 1, now with six rows.
    w.SetNextNumber(QStringLiteral("D-0043"));
    EXPECT_EQ(details.count(), 6);
    EXPECT_EQ(details.columnWidth(QStringLiteral("description")), 3250);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadPagesTest, BoxesEditTheSelectedRow) {
    ScriptedWizard& w = openWith({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    UploadWindow& win = w.w();
    KeyedList& details = list(4);
    // No row yet: the number box writes nowhere.
    win.txtNumber->setText(QStringLiteral("X"));
    w.SetNextNumber(QStringLiteral("D-0042"));
    ASSERT_EQ(details.count(), 2);
    ListItem first = details.itemAt(0), second = details.itemAt(1);

    // Title edits go into the selected row as they are typed, and the first row is the selected
    // one after the build.
    win.txtTitle->setText(QStringLiteral("Plan"));
    EXPECT_EQ(cell(first, "title"), QLatin1String("Plan"));
    win.txtDescription->setText(QStringLiteral("Ground floor"));
    // Apply-all copies only the description to every row; the second row's title stays empty.
    win.cmdApplyAllDesc->click();
    EXPECT_EQ(cell(second, "description"), QLatin1String("Ground floor"));
    EXPECT_EQ(cell(second, "title"), QString());

    // The next number: row 1 takes it back, other rows are locked while it is on.
    win.txtNumber->setText(QStringLiteral("typed"));
    EXPECT_EQ(cell(first, "number"), QLatin1String("typed"));
    // Ticking the box puts the number given to SetNextNumber back into the box and into row 1,
    // replacing the typed text.
    win.chkNextSequentialNumber->setChecked(true);
    EXPECT_EQ(win.txtNumber->text(), QLatin1String("D-0042"));
    EXPECT_EQ(cell(first, "number"), QLatin1String("D-0042"));
    // On another row the boxes show that row's own values. While the box is ticked the number box
    // is locked and drawn with the button background, and the checkbox is disabled.
    w.UploadList4_ItemClick(second);
    EXPECT_EQ(win.txtTitle->text(), QString());
    EXPECT_EQ(win.txtDescription->text(), QLatin1String("Ground floor"));
    EXPECT_TRUE(win.txtNumber->isReadOnly());
    EXPECT_EQ(win.txtNumber->backgroundRole(), QPalette::Button);
    EXPECT_FALSE(win.chkNextSequentialNumber->isEnabled());
    w.UploadList4_ItemClick(first);
    EXPECT_TRUE(win.chkNextSequentialNumber->isEnabled());
    // Unticking unlocks the number box and selects its text, so typing replaces it.
    win.chkNextSequentialNumber->setChecked(false);
    EXPECT_FALSE(win.txtNumber->isReadOnly());
    EXPECT_EQ(win.txtNumber->selectedText(), QLatin1String("D-0042"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadPagesTest, CheckDateRefusesTextsThatAreNoDate) {
    ScriptedWizard& w = openWith({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    w.SetNextNumber(QStringLiteral("D-1"));
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"", true},
                 {"05/03/2024", true},
                 {"5 March 2024", true},
                 {"not a date", false},
                 {"31/02/2024", false}};
    // Empty text passes, day-first dates pass under the UK locale, and 31 February fails.
    for (const Case& c : cases) {
        // The calls are cleared per case, so each invalid text must show exactly one message box.
        // Its text and title are the same message, and its buttons and icon are the values the
        // wizard passes.
        forms.msgBox.calls.clear();
        EXPECT_EQ(w.CheckDate(QLatin1String(c.text)), c.valid) << c.text;
        if (c.valid) {
            EXPECT_TRUE(forms.msgBox.calls.isEmpty()) << c.text;
        } else {
            ASSERT_EQ(forms.msgBox.calls.size(), 1) << c.text;
            EXPECT_EQ(forms.msgBox.calls[0].text, QLatin1String("Not a valid date."));
            EXPECT_EQ(forms.msgBox.calls[0].title, QLatin1String("Not a valid date."));
            EXPECT_EQ(forms.msgBox.calls[0].buttons, 0);
            EXPECT_EQ(forms.msgBox.calls[0].icon, 16);
        }
    }
    // An invalid date is applied to no row.
    host.vc = true;
    // host.vc is switched on for an apply-all on the wizard already open; the invalid revision
    // date gives one message.
    w.w().txtRevDate->setText(QStringLiteral("someday"));
    forms.msgBox.calls.clear();
    w.applyToAll(QStringLiteral("cmdApplyAllRevDate"));
    EXPECT_EQ(forms.msgBox.calls.size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

// A check-in of the given files, each also stored in the folder.
class CheckInPagesTest : public UploadPagesTest {
protected:
    // Opens a check-in with version control and UploadMode 1. The folder listing holds two stored
    // entries named plan.dwg, and the rows take the number, title and description of the later
    // one, P-7.
    ScriptedWizard& openCheckIn(const QStringList& names) {
        host.vc = true;
        host.xml = folderXml(
            QStringLiteral("<file Name=\"plan.dwg\" Number=\"P-6\" Title=\"Old\" Description=\"\"/>"
                           "<file Name=\"plan.dwg\" Number=\"P-7\" Title=\"Plan\" "
                           "Description=\"Ground floor\"/>"));
        ScriptedWizard& f = open();
        f.realPage2 = true;
        f.realPages = true;
        f.imageEngine = engine;
        f.UploadMode = 1;
        QString list = QStringLiteral("<CheckIn>");
        // Each file is made in the test's folder and named in the check-in list with its path as
        // WF, and a file dialog answer naming it is scripted. One cmdAdd_Click then adds them all.
        for (const QString& name : names) {
            const QString path = makeFile(name);
            list += QStringLiteral("<file Name=\"%1\" WF=\"%2\"/>").arg(name, path);
            forms.fileDialog.choose(dir.path(), {name});
        }
        f.setCheckInList(list + QStringLiteral("</CheckIn>"));
        f.cmdAdd_Click();
        EXPECT_EQ(f.w().UploadList1->count(), names.size());
        return f;
    }
};

TEST_F(CheckInPagesTest, CheckInBuildsTakeTheStoredFilesDataWhateverTheRowCount) {
    // Runs once with one row and once with six, on a fresh wizard each time, since the wizard is
    // reset at the end of each pass.
    for (const int count : {1, 6}) {
        QStringList names{QStringLiteral("plan.dwg")};
        for (int i = 1; i < count; ++i)
            names << QStringLiteral("n%1.txt").arg(i);
        ScriptedWizard& w = openCheckIn(names);
        UploadWindow& win = w.w();
        // The list's height is read before page 4 is built, to compare with the shortened list.
        const int listHeight = twips::height(win.UploadList4);
        goTo(4);
        w.SetNextNumber(QStringLiteral("D-0042"));
        KeyedList& details = list(4);
        ASSERT_EQ(details.count(), count);
        const ListItem first = details.itemAt(0);
        // The revision date box starts with today's date in the short format, and every row takes
        // it.
        const QString today = win.txtRevDate->text();
        EXPECT_EQ(today, FormatShortDate(QDate::currentDate()));
        // The first row's cells in column order: the number column exists but has width 0, and
        // preserveredlines starts empty.
        EXPECT_EQ(cells(first),
                  (QStringList{"size=10 B", "type=DWG File", "number=P-7",
                               "revisionnumber=", "revisiondate=" + today, "comment=", "title=Plan",
                               "description=Ground floor",
                               "workingfolder=" + dir.path() + "/plan.dwg", "preserveredlines="}))
            << count;
        EXPECT_EQ(win.txtTitle->text(), QLatin1String("Plan"));
        // A shorter list under the instructions, the fields below it.
        EXPECT_LT(twips::height(win.UploadList4), listHeight) << count;
        EXPECT_LT(twips::top(win.UploadList4) + twips::height(win.UploadList4),
                  twips::top(win.txtNumber));
        // The revision-date column is 2500 twips wide below six rows and 3250 at six.
        EXPECT_EQ(details.columnWidth(QStringLiteral("revisiondate")), count < 6 ? 2500 : 3250);
        EXPECT_EQ(details.columnWidth(QStringLiteral("number")), 0);
        // All revision controls and their apply-all buttons are shown, and the number box is
        // read-only in a check-in.
        for (QWidget* shown :
             QWidgetList{win.txtRevNumber, win.txtRevDate, win.txtComment, win.chkKeepRedlines,
                         win.cmdApplyAllRevNum, win.cmdApplyAllRevDate, win.cmdApplyAllComment,
                         win.cmdApplyAllPresRL})
            EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
        EXPECT_TRUE(win.txtNumber->isReadOnly());

        // The keep-checked-out box writes into the check-in list.
        win.chkKeepCheckedOut->setChecked(true);
        // The box writes the attribute into the CheckInList property at once, as "1" or "0".
        EXPECT_TRUE(w.property("CheckInList").toString().contains("KeepCheckedOut=\"1\""));
        win.chkKeepCheckedOut->setChecked(false);
        EXPECT_TRUE(w.property("CheckInList").toString().contains("KeepCheckedOut=\"0\""));
        EXPECT_TRUE(errors.isEmpty());
        wizard.reset();
    }
}

TEST_F(CheckInPagesTest, RowsKeepTheirRedlinesStateAndTheSummaryItsColumnsOnce) {
    ScriptedWizard& w = openCheckIn({QStringLiteral("plan.dwg"), QStringLiteral("b.txt")});
    UploadWindow& win = w.w();
    goTo(4);
    w.SetNextNumber(QStringLiteral("D-1"));
    KeyedList& details = list(4);
    // Row 2 gets "0" and keeps it; row 1 is selected when the summary is built.
    w.UploadList4_ItemClick(details.itemAt(1));
    win.chkKeepRedlines->setChecked(false);
    EXPECT_EQ(cell(details.itemAt(1), "preserveredlines"), QLatin1String("0"));
    w.UploadList4_ItemClick(details.itemAt(0));
    win.chkKeepRedlines->setChecked(true);
    win.chkKeepRedlines->setChecked(false);
    win.chkKeepRedlines->setChecked(true);
    w.UploadList4_ItemClick(details.itemAt(1));
    EXPECT_FALSE(win.chkKeepRedlines->isChecked());
    // The comment applied to all reaches both rows. Row 1 is selected again, so it is the selected
    // row when the summary is built.
    win.txtComment->setText(QStringLiteral("fixed"));
    win.cmdApplyAllComment->click();
    w.UploadList4_ItemClick(details.itemAt(0));
    next();
    ASSERT_EQ(w.currentPage(), 5);
    // Back to page 4, where row 1 is still selected, so the revision number B goes into row 1. The
    // next Next rebuilds the summary.
    w.cmdNav_Click(2);
    win.txtRevNumber->setText(QStringLiteral("B"));
    next();
    const QStringList expected{"name",           "size",         "type",    "number",
                               "revisionnumber", "revisiondate", "comment", "preserveredlines"};
    // After two builds the summary has name, size, type, number and the check-in columns, each
    // only once.
    EXPECT_EQ(list(5).columnKeys(), expected);
    EXPECT_EQ(list(5).columnWidth(QStringLiteral("number")), 0);
    EXPECT_EQ(list(5).columnWidth(QStringLiteral("revisiondate")), 1500);
    EXPECT_EQ(cell(list(5).itemAt(0), "preserveredlines"), QLatin1String("1"));
    EXPECT_EQ(cell(list(5).itemAt(0), "revisionnumber"), QLatin1String("B"));
    EXPECT_EQ(cell(list(5).itemAt(1), "preserveredlines"), QLatin1String("0"));
    EXPECT_EQ(cell(list(5).itemAt(1), "comment"), QLatin1String("fixed"));
    EXPECT_TRUE(errors.isEmpty());
}

// ---- page 5 ----

TEST_F(UploadPagesTest, SummaryCopiesTheDetailsAndMarksTheReferencesUploaded) {
    makeFile(QStringLiteral("base.dwg"), 900);
    engine->script.xrefPaths = {refPath("base.dwg")};
    // The font is recorded in refs, where no file exists, so it is not found and gives no summary
    // row. Three rows remain: the two files and base.dwg.
    engine->script.fontPaths = {refPath("romans.shx")};
    ScriptedWizard& w = openWith({QStringLiteral("plan.dwg"), QStringLiteral("a.txt")});
    UploadWindow& win = w.w();
    goTo(4);
    w.SetNextNumber(QStringLiteral("D-0042"));
    KeyedList& details = list(4);
    // a.txt's row gets the title A before Next.
    w.UploadList4_ItemClick(details.itemAt(1));
    win.txtTitle->setText(QStringLiteral("A"));
    next();
    ASSERT_EQ(w.currentPage(), 5);
    KeyedList& summary = list(5);
    ASSERT_EQ(summary.count(), 3);
    // Each summary row must copy its details row's text, tag, icon and cells, and the tag of every
    // cell.
    for (int i = 0; i < 3; ++i) {
        const ListItem from = details.itemAt(i), to = summary.itemAt(i);
        EXPECT_EQ(to.text(), from.text());
        EXPECT_EQ(to.tag(), from.tag());
        EXPECT_EQ(to.smallIcon(), from.smallIcon());
        EXPECT_EQ(cells(to), cells(from));
        for (int c = 0; c < from.subItemCount(); ++c)
            EXPECT_EQ(to.subItemTag(from.subItemKey(c)), from.subItemTag(from.subItemKey(c)));
    }
    EXPECT_EQ(cell(summary.itemAt(1), "title"), QLatin1String("A"));
    // The reference document records plan.dwg as uploaded with its reference base.dwg, and the
    // unfound font as not uploaded.
    const QString doc = w.xrefDoc().documentElement().xml();
    EXPECT_TRUE(doc.contains("<file Name=\"plan.dwg\" Path=\"" + dir.path() +
                             "/plan.dwg\" IsUploaded=\"True\"><Xref Name=\"base.dwg\" "
                             "IsUploaded=\"True\""))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Font Name=\"romans.shx\" IsUploaded=\"False\"/>"));
    // The first row is selected with its values in the boxes.
    EXPECT_EQ(details.selectedItem(), details.itemAt(0));
    EXPECT_EQ(win.txtNumber->text(), QLatin1String("D-0042"));
    EXPECT_EQ(win.txtTitle->text(), QString());

    // Back and forth without a change keeps the rows; a title applied to all shows next time.
    summary.itemAt(0).setToolTipText(QStringLiteral("kept"));
    w.cmdNav_Click(2);
    next();
    EXPECT_EQ(summary.itemAt(0).toolTipText(), QLatin1String("kept"));
    w.cmdNav_Click(2);
    win.txtTitle->setText(QStringLiteral("All"));
    win.cmdApplyAllTitle->click();
    next();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cell(summary.itemAt(i), "title"), QLatin1String("All"));
    EXPECT_TRUE(errors.isEmpty());
}

// ---- the upload run ----

// Records the files it is given by path.
class FilesConnector : public RecordingConnector {
public:
    using RecordingConnector::RecordingConnector;
    void setFiles(const QVariant& v) override {
        RecordingConnector::setFiles(v);
        // files keeps the array as from(1) returns it. The tests expect it to equal the upload
        // paths in page order.
        files = v.value<VbStringArray>().from(1);
    }
    QStringList files;
};

class UploadRunTest : public UploadPagesTest {
protected:
    // log receives every Connector's property writes in order. connectors keeps each Connector the
    // wizard asked for: the first for the files, a second for thumbnails.
    QStringList log;
    QList<std::shared_ptr<FilesConnector>> connectors;
    QStringList newFiles, thumbnailLists;
    QList<bool> loadedAtUpdate;
    // XDG_CACHE_HOME points into cacheRoot, so the cache folder where thumbnails are written is a
    // temporary one.
    QTemporaryDir cacheRoot;

    void SetUp() override {
        UploadPagesTest::SetUp();
        qputenv("XDG_CACHE_HOME", cacheRoot.filePath(QStringLiteral("cache")).toLocal8Bit());
    }
    void TearDown() override {
        // The Connectors write into this fixture's log when they go.
        wizard.reset();
        // The Connectors are cleared after the wizard, and the variable is removed so later tests
        // use the default cache.
        connectors.clear();
        qunsetenv("XDG_CACHE_HOME");
        UploadPagesTest::TearDown();
    }
    QString cache(const QString& name) const {
        return shell::joinPath(shell::internetCacheFolder(), name);
    }
    // The wizard on page 4 with these files (name and size) dropped on page 1.
    ScriptedWizard& details(const QList<std::pair<QString, qint64>>& files) {
        // Installs the Connector factory and the NewFile and UpdateThumbnails recorders. It then
        // drops each file on its own, goes to page 4 and gives a number so the details exist.
        ScriptedWizard& f = open();
        f.realPage2 = true;
        f.realPages = true;
        f.imageEngine = engine;
        f.newConnector = [this] {
            auto c = std::make_shared<FilesConnector>(log);
            connectors << c;
            return c;
        };
        f.NewFile = [this](const QString& xml) { newFiles << xml; };
        f.UpdateThumbnails = [this](const QString& xml) {
            thumbnailLists << xml;
            // Records whether the wizard was still loaded at the moment UpdateThumbnails ran.
            loadedAtUpdate << wizard->isLoaded();
        };
        for (const auto& [name, size] : files)
            f.UploadList1_Drop({makeFile(name, size)});
        goTo(4);
        f.SetNextNumber(QStringLiteral("D-1"));
        return f;
    }
    // On to the summary and Upload pressed.
    void upload() {
        goTo(5);
        // cmdNav_Click(4) is Upload on the summary.
        wizard->cmdNav_Click(4);
    }
    QString path(const QString& name) { return dir.path() + QLatin1Char('/') + name; }
    // Panel 1 of the status bar holds the run's progress text.
    QString status() { return wizard->w().UploadStatus->panelText(1); }
};

TEST_F(UploadRunTest, StartWritesTheConnectorAndProgressCountsChunksAndFiles) {
    // Nothing to upload: no Connector.
    {
        // With the summary emptied, Upload must create no Connector.
        ScriptedWizard& f = details({{QStringLiteral("a.txt"), 10}});
        goTo(5);
        f.w().UploadList5->clearItems();
        f.cmdNav_Click(4);
        EXPECT_TRUE(connectors.isEmpty());
    }
    struct Case {
        QList<qint64> sizes;
        int max;
        QList<int> percents; // the status after each step until the last but one
    } cases[] = {
        {{25000}, 5, {20, 40, 60, 80}},
        {{35000}, 7, {14, 29, 43, 57, 71, 86}},
        {{10000, 10000}, 8, {12, 25, 38, 50, 62, 75, 88}},
    };
    // Each expected percent is Value*100/Max rounded to a whole number, with halves going to the
    // even one: 1/8 gives 12, 3/8 gives 38, 5/8 gives 62 and 2/7 gives 29.
    for (const Case& c : cases) {
        connectors.clear();
        log.clear();
        QList<std::pair<QString, qint64>> files;
        for (int i = 0; i < c.sizes.size(); ++i)
            files << std::pair{QStringLiteral("f%1.txt").arg(i), c.sizes[i]};
        ScriptedWizard& f = details(files);
        upload();
        ASSERT_EQ(connectors.size(), 1);
        EXPECT_EQ(status(), QLatin1String("Processing"));
        // The Connector's properties are written in this order with StartUpload last; the chunk
        // size is 10000 bytes.
        QStringList expected{
            "ChunkSize=10000", "IsUsingSSL=0", "Files",        "ServerPath=store.example/files/",
            "ProxyPassword",   "ProxyUser=",   "StartUpload=1"};
        EXPECT_EQ(log, expected);
        QStringList paths;
        for (const auto& file : files)
            paths << path(file.first);
        EXPECT_EQ(connectors[0]->files, paths);
        EXPECT_EQ(f.w().ProgBar->Max(), c.max);
        for (int step = 0; step < c.percents.size(); ++step) {
            emit connectors[0]->KiloByteCompleted();
            EXPECT_EQ(status(), QStringLiteral("Uploading %1%").arg(c.percents[step]));
        }
        // At Max the text stays.
        emit connectors[0]->KiloByteCompleted();
        emit connectors[0]->KiloByteCompleted();
        EXPECT_EQ(f.w().ProgBar->Value(), c.max);
        EXPECT_EQ(status(), QStringLiteral("Uploading %1%").arg(c.percents.last()));
        wizard.reset();
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadRunTest, NewFileElementsCarryTheRowsValues) {
    // The GUID the Connector reports goes into the NewFile element unchanged.
    const QString g = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    struct Case {
        const char* title;
        bool vc;
        bool nextNumber;
        const char* expected;
    } cases[] = {
        {"without version control", false, false,
         "<NewFile NextSequentialNumber=\"0\"><file Name=\"a.txt\" ParentID=\"5\" Size=\"1536\" "
         "Type=\"TXT\" GUID=\"%1\" Number=\"D-1\" Title=\"T\" Description=\"Desc\" XrefFile=\"\" "
         "IsUploaded=\"True\" Replace=\"\" WF=\"%2\"/></NewFile>"},
        {"with version control", true, true,
         "<NewFile NextSequentialNumber=\"1\"><file Name=\"a.txt\" ParentID=\"5\" Size=\"1536\" "
         "Type=\"TXT\" GUID=\"%1\" Number=\"D-1\" Title=\"T\" Description=\"Desc\" XrefFile=\"\" "
         "IsUploaded=\"True\" Replace=\"\" VersionNumber=\"1\" RevisionNumber=\"\" "
         "RevisionDate=\"\" PreserveRedlines=\"\" WF=\"%2\" UploadMode=\"0\" Comment=\"\" "
         "KeepCheckedOut=\"0\"/></NewFile>"},
    };
    // Without version control the element ends with Replace and WF. With it, version, revision,
    // UploadMode, Comment and KeepCheckedOut follow, and NextSequentialNumber mirrors the box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        host.vc = c.vc;
        newFiles.clear();
        connectors.clear();
        ScriptedWizard& f = details({{QStringLiteral("a.txt"), 1536}});
        f.w().chkNextSequentialNumber->setChecked(c.nextNumber);
        f.w().txtTitle->setText(QStringLiteral("T"));
        f.w().txtDescription->setText(QStringLiteral("Desc"));
        upload();
        ASSERT_EQ(connectors.size(), 1);
        // With a single file, its finished upload sends the NewFile at once and marks the summary
        // row with the check icon.
        emit connectors[0]->FileUploaded(path(QStringLiteral("a.txt")), g);
        EXPECT_EQ(newFiles,
                  QStringList{QString::fromUtf8(c.expected).arg(g, path(QStringLiteral("a.txt")))});
        EXPECT_EQ(f.w().UploadList5->itemAt(0).smallIcon(), QLatin1String("check"));
        wizard.reset();
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadRunTest, ReplaceComesFromTheRowOfTheSameNameAndTypeFromTheExtension) {
    ScriptedWizard& f = open();
    // Neither realPage2 nor imageEngine is set. Files are added by AddFile directly: a.txt.bak
    // with Replace 1, the others with an empty value.
    f.realPages = true;
    f.newConnector = [this] {
        auto c = std::make_shared<FilesConnector>(log);
        connectors << c;
        return c;
    };
    f.NewFile = [this](const QString& xml) { newFiles << xml; };
    for (const char* name : {"a.txt.bak", "a.txt", "readme"}) {
        QVariant replace =
            QLatin1String(name) == QLatin1String("a.txt.bak") ? QVariant(1) : QVariant(QString());
        bool checked = true;
        QString suffix;
        f.AddFile(makeFile(QLatin1String(name)), replace, checked, suffix);
    }
    goTo(4);
    f.SetNextNumber(QStringLiteral("D-1"));
    upload();
    ASSERT_EQ(connectors.size(), 1);
    // The names are passed as GUIDs. Only the first NewFile goes out when the last file finishes,
    // and each GetNextNewFile sends one more.
    for (const char* name : {"a.txt.bak", "a.txt", "readme"})
        emit connectors[0]->FileUploaded(path(QLatin1String(name)), QLatin1String(name));
    ASSERT_EQ(newFiles.size(), 1);
    f.GetNextNewFile();
    f.GetNextNewFile();
    ASSERT_EQ(newFiles.size(), 3);
    // Type is the last extension in upper case, and empty for readme.
    EXPECT_TRUE(newFiles[0].contains("Name=\"a.txt.bak\" ParentID=\"5\" Size=\"10\" Type=\"BAK\""));
    EXPECT_TRUE(newFiles[0].contains("Replace=\"1\""));
    EXPECT_TRUE(newFiles[1].contains("Name=\"a.txt\" ParentID=\"5\" Size=\"10\" Type=\"TXT\""));
    EXPECT_TRUE(newFiles[1].contains("Replace=\"\""));
    EXPECT_TRUE(newFiles[2].contains("Name=\"readme\" ParentID=\"5\" Size=\"10\" Type=\"\""));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadRunTest, AReferencedFileOfTheBatchIsCopiedIntoItsDrawing) {
    makeFile(QStringLiteral("base.dwg"), 900);
    // other.dwg exists nowhere. base.dwg is found beside the drawing, so it joins the batch as a
    // second row and a second file for the Connector.
    engine->script.xrefPaths = {refPath("other.dwg"), refPath("base.dwg")};
    ScriptedWizard& f = details({{QStringLiteral("plan.dwg"), 10}});
    ASSERT_EQ(list(4).count(), 2);
    upload();
    ASSERT_EQ(connectors.size(), 1);
    EXPECT_EQ(connectors[0]->files, (QStringList{path("plan.dwg"), path("base.dwg")}));
    emit connectors[0]->FileUploaded(path("plan.dwg"), QStringLiteral("G1"));
    // No NewFile is sent until every file of the batch is uploaded.
    EXPECT_TRUE(newFiles.isEmpty());
    emit connectors[0]->FileUploaded(path("base.dwg"), QStringLiteral("G2"));
    ASSERT_EQ(newFiles.size(), 1);
    // base.dwg's element, with XrefFile naming the drawing that references it.
    const QString base = "<file Name=\"base.dwg\" ParentID=\"5\" Size=\"900\" Type=\"DWG\" "
                         "GUID=\"G2\" Number=\"\" Title=\"\" Description=\"\" "
                         "XrefFile=\"plan.dwg\" IsUploaded=\"True\" Replace=\"\" WF=\"" +
                         path("base.dwg") + "\"/>";
    // plan.dwg's element nests the unfound other.dwg as not uploaded and a copy of base.dwg's
    // element. base.dwg is then sent again on its own.
    EXPECT_TRUE(newFiles[0].endsWith(
        "WF=\"" + path("plan.dwg") +
        "\"><file Name=\"other.dwg\" ParentID=\"5\" Size=\"\" Type=\"\" GUID=\"\" Number=\"\" "
        "Title=\"\" Description=\"\" IsUploaded=\"False\"/>" +
        base + "</file></NewFile>"))
        << newFiles[0].toStdString();
    f.GetNextNewFile();
    ASSERT_EQ(newFiles.size(), 2);
    EXPECT_EQ(newFiles[1], "<NewFile NextSequentialNumber=\"0\">" + base + "</NewFile>");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UploadRunTest, FilesAreHandedOverOneAtATimeAndAnErrorStopsTheRun) {
    ScriptedWizard& f = details({{QStringLiteral("a.txt"), 10},
                                 {QStringLiteral("John's.txt"), 10},
                                 {QStringLiteral("c.txt"), 10}});
    // imageEngine is cleared after page 4, so thumbnails are decided by the real engine, which
    // makes none for text files.
    f.imageEngine = nullptr; // the real engine: text files have no thumbnail
    upload();
    ASSERT_EQ(connectors.size(), 1);
    IConnector& c = *connectors[0];
    emit c.FileUploaded(path("a.txt"), QStringLiteral("G1"));
    emit c.FileUploaded(path("John's.txt"), QStringLiteral("G2"));
    // Asked for the next one before the batch is complete: reported, nothing sent.
    f.GetNextNewFile();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String(" PopFileToServer"))) << errors[0].toStdString();
    EXPECT_TRUE(newFiles.isEmpty());
    // The last upload sends the first file's element, and each GetNextNewFile then sends the next
    // in page order; the apostrophe in a name passes through.
    emit c.FileUploaded(path("c.txt"), QStringLiteral("G3"));
    ASSERT_EQ(newFiles.size(), 1);
    EXPECT_TRUE(newFiles[0].contains("GUID=\"G1\""));
    f.GetNextNewFile();
    ASSERT_EQ(newFiles.size(), 2);
    EXPECT_TRUE(newFiles[1].contains("Name=\"John's.txt\""));
    f.GetNextNewFile();
    ASSERT_EQ(newFiles.size(), 3);
    EXPECT_TRUE(thumbnailLists.isEmpty());
    // The last call finds none left and starts the thumbnails: three text files, three markers.
    f.GetNextNewFile();
    EXPECT_EQ(newFiles.size(), 3);
    ASSERT_EQ(thumbnailLists.size(), 1);
    EXPECT_EQ(connectors.size(), 1);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(UploadRunTest, AnErrorMarksTheRowAndNothingIsSent) {
    // Runs once with an error naming b.txt and once with an error naming no file.
    for (const bool named : {true, false}) {
        newFiles.clear();
        connectors.clear();
        ScriptedWizard& f = details({{QStringLiteral("a.txt"), 10},
                                     {QStringLiteral("b.txt"), 10},
                                     {QStringLiteral("c.txt"), 10}});
        upload();
        IConnector& c = *connectors[0];
        KeyedList& summary = list(5);
        emit c.FileUploaded(path("a.txt"), QStringLiteral("G1"));
        // After the 404, the later uploads of b.txt and c.txt send nothing, and c.txt keeps its
        // file icon.
        emit c.Error(404, QString(), named ? path("b.txt") : QString());
        emit c.FileUploaded(path("b.txt"), QStringLiteral("G2"));
        emit c.FileUploaded(path("c.txt"), QStringLiteral("G3"));
        EXPECT_TRUE(newFiles.isEmpty());
        EXPECT_EQ(summary.itemAt(0).smallIcon(), QLatin1String("check"));
        EXPECT_EQ(summary.itemAt(2).smallIcon(), QLatin1String("file"));
        // A named error rewrites its row's text with the code and sets the error icon; an unnamed
        // one leaves b.txt's text as it was.
        if (named) {
            EXPECT_EQ(summary.itemAt(1).text(), QLatin1String("b.txt failed  (Error 404)"));
            EXPECT_EQ(summary.itemAt(1).smallIcon(), QLatin1String("error"));
        } else {
            EXPECT_EQ(summary.itemAt(1).text(), QLatin1String("b.txt"));
        }
        // Cancel stops the Connector.
        log.clear();
        // cmdNav_Click(1) is Cancel, and its first write is CancelUpload=1.
        f.cmdNav_Click(1);
        EXPECT_EQ(log.value(0), QLatin1String("CancelUpload=1"));
        wizard.reset();
    }
    EXPECT_TRUE(errors.isEmpty());
}

// ---- thumbnails ----

TEST_F(UploadRunTest, ThumbnailsAreMadeUploadedAndListed) {
    for (const bool autoClose : {false, true}) {
        SCOPED_TRACE(autoClose);
        newFiles.clear();
        connectors.clear();
        thumbnailLists.clear();
        loadedAtUpdate.clear();
        host.thumbnails.clear();
        // host.fileIds gives the file IDs that appear as FileID in the thumbnail list.
        host.fileIds = {{QStringLiteral("notes.txt"), 16}, {QStringLiteral("plan.png"), 17}};
        ScriptedWizard& f = open();
        f.realPages = true;
        f.newConnector = [this] {
            auto c = std::make_shared<FilesConnector>(log);
            connectors << c;
            return c;
        };
        f.NewFile = [this](const QString& xml) { newFiles << xml; };
        f.UpdateThumbnails = [this](const QString& xml) {
            thumbnailLists << xml;
            loadedAtUpdate << wizard->isLoaded();
        };
        const QString png = path(QStringLiteral("plan.png"));
        // A 300 by 300 PNG from the fixture, next to a plain text file.
        ASSERT_TRUE(docfixtures::writePng(png, 300, 300));
        f.UploadList1_Drop({png, makeFile(QStringLiteral("notes.txt"))});
        goTo(4);
        f.SetNextNumber(QStringLiteral("D-1"));
        goTo(5);
        // Auto close is set on the summary before Upload.
        f.w().chkAutoClose->setChecked(autoClose);
        f.cmdNav_Click(4);
        emit connectors[0]->FileUploaded(png, QStringLiteral("G1"));
        emit connectors[0]->FileUploaded(path("notes.txt"), QStringLiteral("G2"));
        f.GetNextNewFile();
        // log is cleared so it holds only the thumbnail Connector's writes.
        log.clear();
        f.GetNextNewFile(); // the thumbnails are made
        const QImage thumbnail(cache(QStringLiteral("plan.png~TN")), "JPEG");
        // The thumbnail is a 100 by 100 JPEG named with ~TN in the cache folder. One sample lies
        // inside the dark quarter and one outside it.
        ASSERT_EQ(thumbnail.size(), QSize(100, 100));
        // The fixture's dark square over the top-left quarter.
        EXPECT_LT(qGray(thumbnail.pixel(20, 20)), 70);
        EXPECT_GT(qGray(thumbnail.pixel(80, 80)), 185);
        // No intermediate BMP or ~NO file is left in the cache.
        EXPECT_FALSE(QFile::exists(cache(QStringLiteral("plan.pngBMP"))));
        EXPECT_FALSE(QFile::exists(cache(QStringLiteral("notes.txt~NO"))));
        EXPECT_EQ(status(), QLatin1String("Uploading Thumbnails..."));
        ASSERT_EQ(connectors.size(), 2);
        // The second Connector uploads only the thumbnail, with the same properties written in the
        // same order.
        EXPECT_EQ(connectors[1]->files, QStringList{cache(QStringLiteral("plan.png~TN"))});
        EXPECT_EQ(log, (QStringList{"ChunkSize=10000", "IsUsingSSL=0", "Files",
                                    "ServerPath=store.example/files/", "ProxyPassword",
                                    "ProxyUser=", "StartUpload=1"}));
        // The marker is stored at once, the thumbnail when the Connector has it.
        EXPECT_EQ(host.thumbnails, QStringList{"notes.txt|"});
        EXPECT_TRUE(thumbnailLists.isEmpty());
        const QString g3 = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
        // Once the PNG's thumbnail is stored with its GUID, the list is sent once, ending in CRLF;
        // the text file's entry has an empty TNGUID.
        emit connectors[1]->FileUploaded(cache(QStringLiteral("plan.png~TN")), g3);
        EXPECT_EQ(host.thumbnails, (QStringList{"notes.txt|", "plan.png|" + g3}));
        EXPECT_EQ(thumbnailLists, QStringList{"<Thumbnails><TN FileID=\"16\" TNGUID=\"\"/>"
                                              "<TN FileID=\"17\" TNGUID=\"" +
                                              g3 + "\"/></Thumbnails>\r\n"});
        // UpdateThumbnails finds the wizard loaded only when auto close is off.
        EXPECT_EQ(loadedAtUpdate, QList<bool>{!autoClose});
        // Without auto close the run ends with Upload complete shown and an enabled Done button.
        if (!autoClose) {
            EXPECT_EQ(status(), QLatin1String("Upload complete"));
            EXPECT_EQ(f.w().cmdNav[4]->text(), QLatin1String("Done"));
            EXPECT_TRUE(f.w().cmdNav[4]->isEnabled());
        }
        wizard.reset();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
}

TEST_F(UploadRunTest, AThumbnailRunAlwaysFinishes) {
    // A thumbnail the Connector fails to store is listed without one.
    host.fileIds = {{QStringLiteral("plan.png"), 17}};
    // details({}) reaches page 4 with no files. The PNG is dropped afterwards, and SetNextNumber
    // builds the details.
    ScriptedWizard& f = details({});
    const QString png = path(QStringLiteral("plan.png"));
    ASSERT_TRUE(docfixtures::writePng(png, 200, 200));
    f.UploadList1_Drop({png});
    f.SetNextNumber(QStringLiteral("D-1"));
    f.imageEngine = nullptr; // the real engine
    upload();
    emit connectors[0]->FileUploaded(png, QStringLiteral("G1"));
    f.GetNextNewFile();
    ASSERT_EQ(connectors.size(), 2);
    // The second Connector's error on the thumbnail still ends the run, with an empty TNGUID.
    emit connectors[1]->Error(500, QString(), cache(QStringLiteral("plan.png~TN")));
    EXPECT_EQ(thumbnailLists,
              QStringList{"<Thumbnails><TN FileID=\"17\" TNGUID=\"\"/></Thumbnails>\r\n"});
    wizard.reset();

    // A thumbnail that cannot be made (no cache folder) is stored at once without one.
    thumbnailLists.clear();
    connectors.clear();
    // XDG_CACHE_HOME is pointed at a regular file, so no cache folder can be made there.
    QFile blocker(cacheRoot.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CACHE_HOME", blocker.fileName().toLocal8Bit());
    ScriptedWizard& g = details({});
    g.UploadList1_Drop({png});
    g.SetNextNumber(QStringLiteral("D-1"));
    g.imageEngine = nullptr;
    upload();
    emit connectors[0]->FileUploaded(png, QStringLiteral("G1"));
    // errors is cleared so the one left comes from making the thumbnail; no second Connector is
    // created.
    errors.clear();
    g.GetNextNewFile();
    EXPECT_EQ(connectors.size(), 1);
    EXPECT_EQ(thumbnailLists,
              QStringList{"<Thumbnails><TN FileID=\"17\" TNGUID=\"\"/></Thumbnails>\r\n"});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String(" GenerateThumbnail")));
}

TEST_F(CheckInPagesTest, ACheckInSendsTheRevisionValues) {
    // Local log and newFiles are used because this fixture has none; the lambdas capture them by
    // reference.
    QStringList log, newFiles;
    std::shared_ptr<RecordingConnector> connector;
    ScriptedWizard& w = openCheckIn({QStringLiteral("plan.dwg")});
    w.newConnector = [&] { return connector = std::make_shared<RecordingConnector>(log); };
    w.NewFile = [&newFiles](const QString& xml) { newFiles << xml; };
    UploadWindow& win = w.w();
    // Ticked before page 4 is reached, and the check-in list keeps it.
    win.chkKeepCheckedOut->setChecked(true);
    goTo(4);
    w.SetNextNumber(QStringLiteral("D-1"));
    win.txtRevNumber->setText(QStringLiteral("B"));
    // Typed day-first under the UK locale and expected as 2024-03-05 in the element.
    win.txtRevDate->setText(QStringLiteral("05/03/2024"));
    win.txtComment->setText(QStringLiteral("fixed"));
    goTo(5);
    w.cmdNav_Click(4);
    ASSERT_TRUE(connector);
    const QString plan = dir.path() + QStringLiteral("/plan.dwg");
    emit connector->FileUploaded(plan, QStringLiteral("G"));
    // Number P-7 comes from the stored file, and PreserveRedlines is 1 without the box being
    // touched. UploadMode 1 and KeepCheckedOut 1 come from the setup.
    EXPECT_EQ(newFiles,
              QStringList{"<NewFile NextSequentialNumber=\"0\"><file Name=\"plan.dwg\" "
                          "ParentID=\"5\" Size=\"10\" Type=\"DWG\" GUID=\"G\" Number=\"P-7\" "
                          "Title=\"\" Description=\"\" XrefFile=\"\" IsUploaded=\"True\" "
                          "Replace=\"\" VersionNumber=\"1\" RevisionNumber=\"B\" "
                          "RevisionDate=\"2024-03-05\" PreserveRedlines=\"1\" WF=\"" +
                          plan +
                          "\" UploadMode=\"1\" Comment=\"fixed\" KeepCheckedOut=\"1\"/>"
                          "</NewFile>"});
    EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
    // The wizard is released while the local log still exists, since Connectors write into their
    // log when they go.
    wizard.reset();
}

} // namespace
} // namespace test_upload_pages
