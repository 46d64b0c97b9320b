// The viewer's users, layers, file information, cross-reference and About dialogs, played
// through the scripted dialog runner.
#include "docstore_paths.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/toolbar.h"
#include "platform/xml/xmldom.h"
#include "support/docfixtures.h"
#include "support/fakeengine.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"
#include "viewer/control/frminfo.h"
#include "viewer/control/frmlayers.h"
#include "viewer/control/frmredlineusers.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_layer.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace test_viewer_dialogs {
namespace {

// Language strings loaded into the control in SetUp and in the real-engine test: each element's
// name is a key and v is its text, with %1 and %2 filled in by the dialogs, so "Information on %1"
// becomes "Information on plan.dwg" in the Info test. DM.Title is absent here, which is why the
// Info test expects the caption "DM.Title:".
const QString kLanguage = QStringLiteral(
    "<L><DM.of v=\"of\"/><DM.TessorVwr v=\"Viewer\"/><DM.PageOfTotal v=\"Page %1 of %2\"/>"
    "<DM.Ok v=\"OK\"/><DM.Missing v=\"Missing\"/><DM.Red v=\"Red\"/><DM.Black v=\"Black\"/>"
    "<DM.Green v=\"Green\"/><DM.Yellow v=\"Yellow\"/><DM.Blue v=\"Blue\"/>"
    "<DM.Magenta v=\"Magenta\"/><DM.Cyan v=\"Cyan\"/><DM.White v=\"White\"/>"
    "<DM.Info v=\"Information on %1\"/><DM.FileName v=\"File name\"/><DM.Name v=\"Name\"/>"
    "<DM.LayerInfo v=\"Layers\"/><DM.ShowHideRed v=\"Show or hide redlines\"/>"
    "<DM.ShowAll v=\"Show All\"/><DM.HideAll v=\"Hide All\"/><DM.Close v=\"Close\"/>"
    "<DM.ColourNoDots v=\"Colour\"/><DM.XFInfo v=\"Cross-references\"/>"
    "<DM.RefName v=\"Reference\"/><DM.Status v=\"Status\"/><DM.AboutJw v=\"About\"/>"
    "<DM.Version v=\"Version %1\"/></L>");

// Fixture base that starts the Qt application before any widget exists. It also fixes the locale
// to English (United States), so short dates come out as month/day/year, the form the Info tests
// compare against.
struct WithApp {
    WithApp() {
        qtApp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// A row as the list shows it.
struct Row {
    // key is the item's key, text is its first-column text, and sub is the text of its first sub
    // item, or empty when it has none.
    QString key, text, sub;
    bool checked = false;
    // The defaulted comparison checks all four fields, so EXPECT_EQ on two row lists compares
    // every row field by field.
    bool operator==(const Row&) const = default;
};

// Prints a row as key|text|sub|checked, so gtest failure messages and the << row notes show
// readable rows.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << r.key.toStdString() << "|" << r.text.toStdString() << "|" << r.sub.toStdString()
              << "|" << r.checked;
}

// Reads the rows in list order. Only the first sub item is taken, looked up by the key that
// subItemKey(0) returns.
QList<Row> rowsOf(KeyedList* list) {
    QList<Row> rows;
    for (int i = 0; i < list->count(); ++i) {
        const ListItem item = list->itemAt(i);
        rows << Row{item.key(), item.text(),
                    item.subItemCount() ? item.subItemText(item.subItemKey(0)) : QString(),
                    item.checked()};
    }
    return rows;
}

// A user's click or double click on a row of a shown list.
void clickRow(KeyedList* list, const QString& key, bool twice = false) {
    // Clicks go to the view the list is really showing. visualRect only has a place once the
    // dialog is shown, which is why play shows each dialog before the user's part runs.
    QAbstractItemView* view = list->shownView();
    const QModelIndex index = view->model()->index(list->indexOf(list->item(key)), 0);
    // The centre of the row's first cell, so the press lands inside that row.
    const QPoint at = view->visualRect(index).center();
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

QPushButton* button(QWidget* w, const char* name) {
    // Looks the button up by its object name among all of the dialog's children.
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

QString label(QWidget* w, const char* name) {
    const QLabel* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// The bases are built before the members, so WithApp has started the application and set the
// locale before window and ctrl are made.
struct Dialogs : ::testing::Test, WithApp {
    // play replaces forms.dialogs.onModal, and forms.dialogs.shows records each dialog opening,
    // which several tests count.
    FakeForms forms;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QWidget window;
    // Parented to window, so the control is deleted along with the fixture's window.
    ViewerCtrl* ctrl = new ViewerCtrl(engine, &window);
    // Collects the XML of each RaiseError. Most tests end by expecting it to be empty, and
    // errorNumber reads entries from it.
    QStringList errors;
    // Counts Paint signals from the viewer picture. Tests zero it just before an action so that
    // only the repaints that action causes are counted.
    int paints = 0;

    void SetUp() override {
        QObject::connect(ctrl, &ViewerCtrl::RaiseError,
                         [this](const QString& xml) { errors << xml; });
        QObject::connect(ctrl->views().Viewer, &PagePicture::Paint, [this] { ++paints; });
        // Must come before any dialog opens, because the captions, column texts and colour names
        // are read from these strings.
        ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
        ctrl->setCanRedline(true);
        ctrl->setGeometryTwips(0, 0, 9000, 6000);
        // The scripted engine reports thirteen layers, L0 to L12, while the image loads. Tests
        // that need particular layers then replace the collection through setLayers.
        engine->script.hasLayers = true;
        for (int i = 0; i <= 12; ++i)
            engine->script.layers << EngineLayer{QStringLiteral("L%1").arg(i), 0, true, true};
        // LoadImage returns 1 on success. The file ID "42" is the same one the redline XML in the
        // users test carries as FileID.
        ASSERT_EQ(ctrl->LoadImage(QStringLiteral("/cache/plan.dwg"), QStringLiteral("42")), 1);
    }
    // Plays the user's part while the next dialogs are open (shown, so rows have places).
    void play(std::function<void(QWidget*)> user) {
        // The dialog is shown before the user's part runs, so rows get geometry that clickRow can
        // aim at. Returning 0 ends the modal call.
        forms.dialogs.onModal = [user](QWidget* w) {
            w->show();
            user(w);
            return 0;
        };
    }
    // Parses the i-th raised error as XML and returns the integer in its Number child, e.g. 13 for
    // the bad upload date in the Info test.
    int errorNumber(int i) {
        XmlDocument doc;
        doc.loadXML(errors.at(i));
        return doc.documentElement().firstChildElement("Number").text().toInt();
    }
    // Keeps only the engine log lines that start with "Show ", e.g. "Show 12 true" when layer
    // index 12 is turned on.
    QStringList engineShows() { return engine->log.filter(QRegularExpression("^Show ")); }
    // Replaces the viewer's layer records. Each tuple is index, name, colour and current state. An
    // index can differ from the record's position: Doors sits at position 1 with index 12.
    void setLayers(QList<std::tuple<int16_t, QString, int32_t, bool>> records) {
        LayerRecords& layers = *ctrl->clsViewer()->LayerCollection();
        layers.clear();
        for (const auto& [index, name, colour, on] : records) {
            auto layer = std::make_shared<cls_Layer>();
            layer->setLayerIndex(index);
            layer->setLayerName(name);
            layer->setColour(colour);
            layer->setCurrentState(on);
            layers << layer;
        }
    }
    // Adds a markup with the given contact, user name, page and hidden flag, and returns it so the
    // test can read Hidden() after the dialog acts.
    std::shared_ptr<cls_MarkUp> addMarkup(const char* contact, const char* user, int16_t page,
                                          bool hidden = false) {
        auto m = std::make_shared<cls_MarkUp>();
        m->setContactID(QString::fromLatin1(contact));
        m->setUserName(QString::fromLatin1(user));
        m->setPage(page);
        m->setHidden(hidden);
        ctrl->markups().Add(m);
        return m;
    }
    // Presses the drop-down "Zoom" so the dialogs have something to release.
    void pressZoom() {
        // Clicking Zoom turns its button on and shows the sub toolbar. The asserts confirm that
        // starting state, so a later expectReleased proves that the dialog released it.
        ctrl->views().MainToolbar->clickButton(QStringLiteral("Zoom"));
        ASSERT_TRUE(ctrl->views().MainToolbar->button(QStringLiteral("Zoom")).value());
        ASSERT_FALSE(ctrl->views().SubToolbar->isHidden());
    }
    // Released means Hand, Zoom and Red are all off and the sub toolbar is hidden again.
    void expectReleased() {
        Toolbar& main = *ctrl->views().MainToolbar;
        for (const char* key : {"Hand", "Zoom", "Red"})
            EXPECT_FALSE(main.button(QString::fromLatin1(key)).value()) << key;
        EXPECT_TRUE(ctrl->views().SubToolbar->isHidden());
    }
};

// --- Layers ----------------------------------------------------------------------------------

TEST_F(Dialogs, LayersListTheRecordsAndACheckShowsTheLayerByItsIndex) {
    // Walls has index 0, colour 0xFF and is on. Doors has index 12, colour 0x808080 and is off.
    setLayers({{0, "Walls", 0xFF, true}, {12, "Doors", 0x808080, false}});
    QList<Row> rows;
    QStringList columns;
    QString caption;
    play([&](QWidget* w) {
        KeyedList* list = w->findChild<KeyedList*>("LayerList");
        caption = w->windowTitle();
        for (const QString& key : list->columnKeys())
            columns << list->columnText(key) + QLatin1Char('/') +
                           QString::number(list->columnWidth(key));
        rows = rowsOf(list);
        // Cleared inside the dialog, so the expectations after the run see only what the toggle
        // caused.
        engine->log.clear();
        paints = 0;
        // The item key is the layer index followed by "Layer", so "12Layer" is Doors even though
        // it is the second row.
        list->toggleCheck(list->item("12Layer"));
    });
    ctrl->commands().run("Layers");
    EXPECT_EQ(caption, "Layers");
    // Each entry is a column's text and its width.
    EXPECT_EQ(columns, QStringList({"Name/2435", "Colour/1000"}));
    // 0xFF is named Red. 0x808080 has no name, so it shows as its decimal value 8421504.
    EXPECT_EQ(rows, QList<Row>({{"0Layer", "Walls", "Red", true},
                                {"12Layer", "Doors", "8421504", false}}));
    // One toggle sends exactly one Show to the engine, addressed by index 12.
    EXPECT_EQ(engineShows(), QStringList({"Show 12 true"}));
    const LayerRecords& layers = *ctrl->clsViewer()->LayerCollection();
    // The record is found by index 12 at position 1, and it now holds the checked state. Walls is
    // left unchanged.
    EXPECT_TRUE(layers[1]->CurrentState()); // Doors, found by its index 12
    EXPECT_TRUE(layers[0]->CurrentState());
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Dialogs, LayersShowAllDoubleClickAndTheNextOpening) {
    // Both layers start on, so Show All still sends Show for each layer, in list order.
    setLayers({{0, "Walls", 0, true}, {12, "Doors", 0, true}});
    play([&](QWidget* w) {
        KeyedList* list = w->findChild<KeyedList*>("LayerList");
        engine->log.clear();
        button(w, "cmdShowAll")->click();
        EXPECT_EQ(engineShows(), QStringList({"Show 0 true", "Show 12 true"}));
        engine->log.clear();
        // A double click on empty space before any row was clicked does nothing.
        QTest::mouseDClick(list->shownView()->viewport(), Qt::LeftButton, {},
                           QPoint(5, list->shownView()->viewport()->height() - 3));
        EXPECT_TRUE(engineShows().isEmpty());
        // After a row is clicked, the same double click on empty space toggles that last clicked
        // row, here turning Doors off.
        clickRow(list, "12Layer");
        QTest::mouseDClick(list->shownView()->viewport(), Qt::LeftButton, {},
                           QPoint(5, list->shownView()->viewport()->height() - 3));
        EXPECT_EQ(engineShows(), QStringList({"Show 12 false"}));
        EXPECT_FALSE(list->item("12Layer").checked());
        button(w, "cmdClose")->click();
    });
    ctrl->commands().run("Layers");
    // The state set in the dialog stays in the collection after Close.
    EXPECT_FALSE(ctrl->clsViewer()->LayerCollection()->at(1)->CurrentState());
    QList<Row> rows;
    // The next opening rebuilds its rows from the collection: Walls checked and Doors unchecked.
    play([&](QWidget* w) { rows = rowsOf(w->findChild<KeyedList*>("LayerList")); });
    ctrl->commands().run("Layers");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    // One entry per opening.
    EXPECT_EQ(forms.dialogs.shows.size(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Dialogs, ColourNamesOfTheEightColoursElseTheNumber) {
    // Only these eight exact values have names. Every other value, including 0x1000000 and -1, is
    // shown as its decimal number.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Black"},          {0xFF, "Red"},           {0xFF00, "Green"},  {0xFFFF, "Yellow"},
        {0xFF0000, "Blue"},    {0xFF00FF, "Magenta"},   {0xFFFF00, "Cyan"}, {0xFFFFFF, "White"},
        {0x808080, "8421504"}, {0x1000000, "16777216"}, {-1, "-1"},
    };
    for (const auto& [colour, name] : cases)
        EXPECT_EQ(ctrl->parts().dialogs->ColourName(colour), QString::fromLatin1(name)) << colour;
}

// Uses the real engine on a DXF fixture written to a temporary folder, so no fixture SetUp runs.
// The local WithApp starts the application first.
TEST(LayersRealEngine, TheDrawingsLayersListAndHidingOneTakesItOffThePage) {
    WithApp app;
    FakeForms forms;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.dxf"));
    ASSERT_TRUE(docfixtures::writeDxf(path));
    QWidget window;
    auto* ctrl = new ViewerCtrl(realEngine(), &window);
    ctrl->LanguageObject()->SetLanguageStrings(kLanguage);
    ctrl->setGeometryTwips(0, 0, 9000, 6000);
    ASSERT_EQ(ctrl->LoadImage(path, QStringLiteral("1")), 1);
    // Refreshes the picture and counts strongly red pixels: red above 200 while green and blue
    // stay below 80.
    const auto reds = [&] {
        ctrl->views().Viewer->Refresh();
        const QImage image = ctrl->views().Viewer->box().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return n;
    };
    ASSERT_GT(reds(), 0); // the red walls
    QList<Row> rows;
    // Not shown first, because toggleCheck needs no row geometry.
    forms.dialogs.onModal = [&](QWidget* w) {
        KeyedList* list = w->findChild<KeyedList*>("LayerList");
        rows = rowsOf(list);
        list->toggleCheck(list->findItem("1Layer"));
        return 0;
    };
    ctrl->commands().run("Layers");
    // The drawing has three layers. The first is named "0", Walls has the key "1Layer" and the
    // colour Red and is on, and Notes starts off.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text, "0");
    EXPECT_EQ(rows[1], (Row{"1Layer", "Walls", "Red", true}));
    EXPECT_EQ(rows[2].text, "Notes");
    EXPECT_FALSE(rows[2].checked);
    // Unchecking Walls takes every red pixel off the page.
    EXPECT_EQ(reds(), 0);
}

// --- Redline users -------------------------------------------------------------------------

TEST_F(Dialogs, UsersOneRowPerOwnerAndUncheckingHidesTheirMarkupsEverywhere) {
    // Ann and Anne share the contact c1. Bob owns two markups under c2, and only the first of them
    // is hidden.
    const auto ann = addMarkup("c1", "Ann", 1);
    const auto bob = addMarkup("c2", "Bob", 1, true);
    const auto anne = addMarkup("c1", "Anne", 2);
    const auto bob2 = addMarkup("c2", "Bob", 2);
    pressZoom();
    const bool needToSave = ctrl->NeedToSave();
    const int32_t tool = ctrl->tools().tool();
    QList<Row> rows;
    QString caption, header;
    play([&](QWidget* w) {
        KeyedList* list = w->findChild<KeyedList*>("UserList");
        caption = w->windowTitle();
        header = list->columnText(list->columnKeys().value(0));
        rows = rowsOf(list);
        paints = 0;
        // Unchecking c1 hides its markups on both pages with a single repaint.
        list->toggleCheck(list->item("c1"));
        EXPECT_EQ(paints, 1);
    });
    ctrl->commands().run("Users");
    EXPECT_EQ(caption, "Show or hide redlines");
    EXPECT_EQ(header, "   Name");
    // There is one row per contact, named by its first markup's user, so the row reads Ann, not
    // Anne. With one of its markups hidden, c2 starts unchecked.
    EXPECT_EQ(rows, QList<Row>({{"c1", "Ann", "", true}, {"c2", "Bob", "", false}}));
    EXPECT_TRUE(ann->Hidden());
    EXPECT_TRUE(anne->Hidden());
    EXPECT_TRUE(bob->Hidden());
    // Only the toggled owner's markups change, so Bob's visible markup stays visible.
    EXPECT_FALSE(bob2->Hidden());
    // Hiding markups neither changes the need-to-save flag nor switches the tool.
    EXPECT_EQ(ctrl->NeedToSave(), needToSave);
    EXPECT_EQ(ctrl->tools().tool(), tool);
    // Opening the users dialog releases the pressed Zoom.
    expectReleased();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Dialogs, UsersShowAllAndHideAllReportEveryRow) {
    addMarkup("c1", "Ann", 1);
    addMarkup("c2", "Bob", 1);
    QList<Row> afterHide;
    play([&](QWidget* w) {
        paints = 0;
        button(w, "cmdShowAll")->click();
        // With two owners, Show All repaints twice, once per row, and Hide All repaints twice
        // more.
        EXPECT_EQ(paints, 2);
        button(w, "cmdHideAll")->click();
        EXPECT_EQ(paints, 4);
        afterHide = rowsOf(w->findChild<KeyedList*>("UserList"));
    });
    ctrl->commands().run("Users");
    for (const Row& row : afterHide)
        EXPECT_FALSE(row.checked) << row;
    for (const auto& m : ctrl->markups())
        EXPECT_TRUE(m->Hidden());
    // The next opening shows what the markups now say; with no markups the list is empty.
    QList<Row> rows;
    play([&](QWidget* w) { rows = rowsOf(w->findChild<KeyedList*>("UserList")); });
    // The callback now only reads rows, so this opening shows the hidden state the markups were
    // left in.
    ctrl->commands().run("Users");
    EXPECT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows.value(0).checked);
    // The store's answer rebuilds the collection: every markup is visible again, and so the next
    // opening shows every owner checked.
    const auto redline = [](const char* id, const char* contact) {
        return QStringLiteral("<Redline RedlineID=\"%1\" ContactID=\"%2\" UserName=\"%2\" "
                              "Type=\"0\" X1=\"1\" X2=\"9\" Y1=\"1\" Y2=\"9\" LineWidth=\"1\" "
                              "LineColour=\"255\" Page=\"1\" ZoomLevel=\"1\"/>")
            .arg(QLatin1String(id), QLatin1String(contact));
    };
    // The FileID matches the loaded file, so the update replaces the markups with the two given
    // here.
    ctrl->UpdateClientRedlines(QStringLiteral("<SaveRedLines FileID=\"42\">") + redline("1", "c1") +
                               redline("2", "c2") + QStringLiteral("</SaveRedLines>"));
    ASSERT_EQ(ctrl->markups().Count(), 2);
    for (const auto& m : ctrl->markups())
        EXPECT_FALSE(m->Hidden());
    // The callback set above still runs, refilling rows for this opening.
    ctrl->commands().run("Users");
    ASSERT_EQ(rows.size(), 2);
    for (const Row& row : rows)
        EXPECT_TRUE(row.checked) << row;
    // After both removals there are no markups, so the next opening lists no rows.
    ctrl->markups().Remove(1);
    ctrl->markups().Remove(1);
    ctrl->commands().run("Users");
    EXPECT_TRUE(rows.isEmpty());
}

// --- File information, cross-references, About -------------------------------------------

TEST_F(Dialogs, InfoShowsTheTextsUnderTheirCaptions) {
    ctrl->setFileName("plan.dwg");
    ctrl->setFileInfo("Number", "N-7");
    ctrl->setFileInfo("Title", "<b>Ground</b> floor");
    ctrl->setFileInfo("UploadUser", "ann");
    struct Case {
        const char* date;
        const char* shownStart; // the short date (and the time when there is one)
        bool hasTime;
    } cases[] = {{"2004-05-06 13:45:00", "5/6/2004 ", true}, {"2004-05-06", "5/6/2004", false}};
    for (const Case& c : cases) {
        ctrl->setFileInfo("UploadDate", QString::fromLatin1(c.date));
        QString caption, date, name, capName, capTitle, title, user, ok;
        Qt::TextFormat titleFormat = Qt::AutoText;
        play([&](QWidget* w) {
            titleFormat = w->findChild<QLabel*>("lblTitle")->textFormat();
            caption = w->windowTitle();
            capName = label(w, "lblCapName");
            capTitle = label(w, "lblCapTitle");
            name = label(w, "lblName");
            title = label(w, "lblTitle");
            date = label(w, "lblUploadDate");
            user = label(w, "lblUploadUser");
            ok = button(w, "cmdOK")->text();
        });
        ctrl->commands().run("Info");
        EXPECT_EQ(caption, "Information on plan.dwg");
        EXPECT_EQ(capName, "File name:");
        EXPECT_EQ(capTitle, "DM.Title:");
        EXPECT_EQ(name, "plan.dwg");
        // The host's texts are shown as they are, never read as markup.
        EXPECT_EQ(title, "<b>Ground</b> floor");
        // The title is set as plain text, so its tags appear literally.
        EXPECT_EQ(titleFormat, Qt::PlainText);
        EXPECT_EQ(user, "ann");
        EXPECT_EQ(ok, "OK");
        EXPECT_TRUE(date.startsWith(QLatin1String(c.shownStart))) << date.toStdString();
        EXPECT_EQ(date.contains(QLatin1String("1:45:00")), c.hasTime) << date.toStdString();
    }
    // An upload date that cannot be read opens no dialog and raises one error, number 13.
    ctrl->setFileInfo("UploadDate", "not a date");
    // Cleared so that only this opening is counted.
    forms.dialogs.shows.clear();
    ctrl->commands().run("Info");
    EXPECT_TRUE(forms.dialogs.shows.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errorNumber(0), 13);
}

TEST_F(Dialogs, XrefRowsFollowTheElementsAndOnlyTrueIsHere) {
    // Only the exact value "True" reads as uploaded; "true" and an empty value both show Missing.
    // Text that is not XML and an empty XrefFiles both open an empty list with no error, while an
    // Xref without a Name raises one error and opens no dialog.
    struct Case {
        const char* xml;
        QList<Row> rows;
        int errors;
    } cases[] = {
        {"<XrefFiles><Xref Name=\"a.dwg\" IsUploaded=\"True\"/>"
         "<Xref Name=\"b.dwg\" IsUploaded=\"true\"/><Xref Name=\"c.dwg\" IsUploaded=\"\"/>"
         "</XrefFiles>",
         {{"", "a.dwg", "OK", false},
          {"", "b.dwg", "Missing", false},
          {"", "c.dwg", "Missing", false}},
         0},
        {"not xml", {}, 0},
        {"<XrefFiles/>", {}, 0},
        {"<XrefFiles><Xref IsUploaded=\"True\"/></XrefFiles>", {}, 1},
    };
    for (const Case& c : cases) {
        // Reset for each case, so every case counts only its own errors and openings.
        errors.clear();
        forms.dialogs.shows.clear();
        ctrl->setXMLXrefs(QString::fromLatin1(c.xml));
        QList<Row> rows;
        QStringList columns;
        QString caption;
        play([&](QWidget* w) {
            KeyedList* list = w->findChild<KeyedList*>("XrefList");
            caption = w->windowTitle();
            for (const QString& key : list->columnKeys())
                columns << list->columnText(key) + QLatin1Char('/') +
                               QString::number(list->columnWidth(key));
            rows = rowsOf(list);
        });
        ctrl->commands().run("Xrefs");
        EXPECT_EQ(errors.size(), c.errors) << c.xml;
        EXPECT_EQ(forms.dialogs.shows.size(), c.errors ? 0 : 1) << c.xml;
        if (c.errors)
            continue;
        EXPECT_EQ(caption, "Cross-references");
        // Each entry is a column's text and its width, as in the layers test.
        EXPECT_EQ(columns, QStringList({"Reference/2800", "Status/850"}));
        EXPECT_EQ(rows, c.rows) << c.xml;
    }
}

TEST_F(Dialogs, InfoAndXrefReleaseTheToolsAndEachOpeningIsANewDialog) {
    // A date with no time, so the form's UploadDate becomes the bare short date.
    ctrl->setFileInfo("UploadDate", "2004-05-06");
    pressZoom();
    ctrl->commands().run("Info");
    expectReleased();
    const frmInfo* first = ctrl->parts().dialogs->infoForm();
    ctrl->commands().run("Info");
    // Each run builds a new form, so the stored pointer changes between openings.
    EXPECT_NE(ctrl->parts().dialogs->infoForm(), first);
    ASSERT_TRUE(ctrl->parts().dialogs->infoForm());
    EXPECT_EQ(ctrl->parts().dialogs->infoForm()->UploadDate, "5/6/2004");
    pressZoom();
    ctrl->commands().run("Xrefs");
    expectReleased();
    const frmXref* xref = ctrl->parts().dialogs->xrefForm();
    ctrl->commands().run("Xrefs");
    EXPECT_NE(ctrl->parts().dialogs->xrefForm(), xref);
    EXPECT_TRUE(errors.isEmpty());
}

// About is opened from its toolbar button. Return closes it the first time and Escape the second.
// Unlike Info and Xrefs, it leaves Zoom pressed and the tool unchanged.
TEST_F(Dialogs, AboutShowsTitleAndVersionWithoutOwnerAndEnterOrEscapeCloseIt) {
    pressZoom();
    const int32_t tool = ctrl->tools().tool();
    struct Seen {
        QString caption, title, version, ok;
        QWidget* parent = nullptr;
        bool closed = false;
    };
    QList<Seen> seen;
    // Read by the callback at each opening, and changed between the two clicks.
    int key = Qt::Key_Return;
    play([&](QWidget* w) {
        Seen s{w->windowTitle(), label(w, "lblTitle"), label(w, "lblVersion"),
               button(w, "cmdOK")->text(), w->parentWidget()};
        QTest::keyClick(w, Qt::Key(key));
        // A key counts as closing the dialog when the dialog is no longer visible after the press.
        s.closed = !w->isVisible();
        seen << s;
    });
    ctrl->views().MainToolbar->clickButton(QStringLiteral("About"));
    key = Qt::Key_Escape;
    ctrl->views().MainToolbar->clickButton(QStringLiteral("About"));
    ASSERT_EQ(seen.size(), 2);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.caption, "About");
        EXPECT_EQ(s.title, "Viewer");
        EXPECT_EQ(s.version, QStringLiteral("Version ") + viewerforms::frmAbout::versionText());
        EXPECT_EQ(s.ok, "OK");
        EXPECT_EQ(s.parent, nullptr);
        EXPECT_TRUE(s.closed);
    }
    // The version text must be three dot-separated numbers.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")
                    .match(viewerforms::frmAbout::versionText())
                    .hasMatch());
    EXPECT_EQ(ctrl->tools().tool(), tool);
    EXPECT_TRUE(ctrl->views().MainToolbar->button(QStringLiteral("Zoom")).value());
    EXPECT_TRUE(errors.isEmpty());
}

// --- The look: one offscreen screenshot each ----------------------------------------------

TEST_F(Dialogs, ScreenshotsOfTheFiveDialogs) {
    setLayers({{0, "Walls", 0xFF, true}, {12, "Doors", 0x808080, false}});
    addMarkup("c1", "Ann", 1);
    addMarkup("c2", "Bob", 1, true);
    ctrl->setFileName("plan.dwg");
    ctrl->setFileInfo("UploadDate", "2004-05-06 13:45:00");
    ctrl->setXMLXrefs("<XrefFiles><Xref Name=\"a.dwg\" IsUploaded=\"True\"/>"
                      "<Xref Name=\"b.dwg\" IsUploaded=\"False\"/></XrefFiles>");
    // Each shot is saved under the build folder, named after the dialog's object name.
    const QString folder = QStringLiteral(DOCSTORE_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    QImage shot;
    play([&](QWidget* w) {
        // Lets pending layout and paint events run, so the grab shows the finished dialog.
        QCoreApplication::processEvents();
        shot = w->grab().toImage();
        shot.save(folder + QLatin1Char('/') + w->objectName() + QStringLiteral(".png"));
    });
    // Each dialog: its own size, and ink (text, check boxes, the logo) over its face.
    const auto inked = [&](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).lightness() < 90;
        return dark;
    };
    const std::pair<const char*, QSize> dialogs[] = {
        {"Users", QSize(347, 146)}, {"Layers", QSize(347, 146)}, {"Info", QSize(292, 286)},
        {"Xrefs", QSize(251, 171)}, {"About", QSize(275, 181)},
    };
    for (const auto& [show, size] : dialogs) {
        // Cleared first, so a dialog that fails to open is caught by isNull rather than passing on
        // the previous shot.
        shot = QImage();
        ctrl->commands().run(QString::fromLatin1(show));
        ASSERT_FALSE(shot.isNull());
        // Dividing by the device pixel ratio compares logical sizes on any screen scale.
        EXPECT_EQ(shot.size() / shot.devicePixelRatio(), size);
        // More than 200 dark pixels shows that the dialog's content was drawn.
        EXPECT_GT(inked(shot), 200);
    }
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
} // namespace test_viewer_dialogs
