/*
 * Exercises the forms layer: service sets that send message boxes, input boxes, dialogs and
 * pop-ups either to Qt or to FakeForms, keyed toolbars, menus, image lists, trees and lists, the
 * loaded-forms registry, twip geometry, theme and greyed pictures, progress bars, key codes and
 * mouse pointers. Most tests run in the Forms fixture, whose FakeForms member puts its scripted
 * services in force for the test's length, so calls like MsgBox, dialogRunner and popupMenuService
 * reach fakes that record them. Keyed lookups that fail are checked by the VbError number they
 * throw, caught by errorNumber. Geometry is compared in twips, fifteen to the pixel.
 */
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/formsservices.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/inputbox.h"
#include "platform/forms/menus.h"
#include "platform/forms/mouse.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progressbar.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/gdi/colors.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs f and returns the number of the VbError it throws, or 0 when f returns normally; any other
// exception is not caught here and fails the test.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

// The fakes member is built with the fixture, so its services are in force for the whole test and
// withdrawn when the fixture goes, as the first test shows for a FakeForms leaving its scope.
class Forms : public ::testing::Test {
protected:
    // Each test body runs after qtApp(), as the plain TEST cases arrange by hand at their start.
    void SetUp() override { qtApp(); }
    FakeForms fakes;
};

// A host's set answers what it fills in and leaves the rest to Qt; a set put in force over
// another gives the outer one back when it goes, and every call reaches the set in force.
TEST(FormsServicesSet, AnswersWhatItHoldsAndNestsOverTheSetInForce) {
    qtApp();
    // Before any FakeForms exists, formsServices() is the Qt set, and it hands out the shared Qt
    // InputBoxService.
    FormsServices& qtSet = formsServices();
    EXPECT_EQ(&qtSet.get<InputBoxService>(), &qtService<InputBoxService>());
    {
        FakeForms outer;
        // Constructing a FakeForms puts its services in force at once.
        EXPECT_EQ(&formsServices(), &outer.services);
        {
            FakeForms inner;
            // partial is never put in force; it only checks lookup: an installed service answers,
            // anything else falls back to the Qt one.
            FormsServices partial;
            partial.install<MsgBoxService>(&inner.msgBox);
            EXPECT_EQ(&partial.get<InputBoxService>(), &qtService<InputBoxService>());
            // install returns the set, so calls chain; installing nullptr drops the entry and get
            // goes back to the Qt service.
            EXPECT_EQ(&partial.install<MsgBoxService>(nullptr).get<MsgBoxService>(),
                      &qtService<MsgBoxService>());
            inner.msgBox.answers << MsgBoxResult::vbNo;
            // MsgBox goes to the set in force, which is inner's, so its scripted vbNo is the
            // answer.
            EXPECT_EQ(MsgBox("Keep both?", MsgBoxStyle::vbYesNo), MsgBoxResult::vbNo);
            EXPECT_EQ(&dialogRunner(), &inner.dialogs);
        }
        // With inner gone, outer's set is back in force and takes this InputBox call.
        outer.inputBox.answers << "draft";
        EXPECT_EQ(InputBox("Name"), "draft");
        EXPECT_EQ(outer.inputBox.prompts, QStringList{"Name"});
        EXPECT_TRUE(outer.msgBox.calls.isEmpty()) << "the inner set answered while in force";
    }
    // Once outer goes too, the Qt set it replaced is in force again.
    EXPECT_EQ(&formsServices(), &qtSet);
}

TEST_F(Forms, ToolbarButtonsByKeyWidthAndCheckState) {
    Toolbar bar;
    bar.addButton("refresh");
    bar.addButton("Sep1", ToolButton::Style::Separator);
    bar.addButton("find", ToolButton::Style::Check);
    // The width counts refresh, Sep1 and find: two buttons and one separator.
    EXPECT_EQ(bar.widthTwips(), 2 * Toolbar::kButtonWidth + Toolbar::kSeparatorWidth);
    // Buttons lie left to right in add order, so find starts after refresh and Sep1.
    EXPECT_EQ(bar.button("find").left(), Toolbar::kButtonWidth + Toolbar::kSeparatorWidth);
    EXPECT_EQ(twips::width(&bar), bar.widthTwips());

    // Lookup or removal by an unknown key throws 35601 and a reused key throws 35602, while
    // findButton returns nullptr instead of throwing.
    EXPECT_EQ(errorNumber([&] { bar.button("missing"); }), 35601);
    EXPECT_EQ(errorNumber([&] { bar.removeButton("missing"); }), 35601);
    EXPECT_EQ(errorNumber([&] { bar.addButton("find"); }), 35602);
    EXPECT_EQ(bar.findButton("missing"), nullptr);

    QStringList clicked;
    // Each click logs the key with + or - for the button's value after the click.
    QObject::connect(&bar, &Toolbar::ButtonClick,
                     [&](ToolButton* b) { clicked << b->key() + (b->value() ? "+" : "-"); });
    // A check button's click sets its value before ButtonClick fires, which logs "find+".
    bar.clickButton("find");
    EXPECT_TRUE(bar.button("find").value());
    bar.button("refresh").setEnabled(false);
    bar.clickButton("refresh"); // disabled: no event
    bar.clickButton("Sep1");    // separators never click
    EXPECT_TRUE(bar.button("find").value()) << "a check button stays pressed";
    // setValue changes the state by code and raises no ButtonClick, so clicked keeps one entry.
    bar.button("find").setValue(false);
    EXPECT_FALSE(bar.button("find").value());
    EXPECT_EQ(clicked, QStringList{"find+"});

    // Removing the separator moves find left by kSeparatorWidth and narrows the bar by the same.
    bar.removeButton("Sep1");
    EXPECT_EQ(bar.button("find").left(), Toolbar::kButtonWidth);
    EXPECT_EQ(bar.widthTwips(), 2 * Toolbar::kButtonWidth);
    // A hidden button takes no width.
    bar.button("refresh").setVisible(false);
    EXPECT_EQ(bar.widthTwips(), Toolbar::kButtonWidth);
}

TEST_F(Forms, MenuItemsByNameAndPopupChoiceRunsClickBeforeReturn) {
    MenuSet menus;
    // An empty parent name adds a top-level menu.
    menus.add("", "mnuRootFile");
    menus.add("mnuRootFile", "mnuOpen", "Open");
    // Items nest under any item, so mnuOpen becomes a submenu.
    menus.add("mnuOpen", "mnuOpenWithNative", "Native");
    menus.addSeparator("mnuRootFile", "mnuLine7");
    menus.add("mnuRootFile", "mnuFileDelete", "Delete");
    EXPECT_EQ(errorNumber([&] { menus.item("mnuNothing"); }), 35601);
    EXPECT_EQ(errorNumber([&] { menus.add("", "mnuOpen"); }), 35602);
    // Only direct children count: mnuOpen, mnuLine7 and mnuFileDelete; mnuOpenWithNative sits
    // under mnuOpen.
    EXPECT_EQ(menus.item("mnuRootFile").items().size(), 3);

    int opened = 0;
    int deleted = 0;
    QObject::connect(&menus.item("mnuOpenWithNative"), &MenuItem::Click, [&] { ++opened; });
    QObject::connect(&menus.item("mnuFileDelete"), &MenuItem::Click, [&] { ++deleted; });

    // The fake pop-up takes one scripted choice per call, in order; an empty name means nothing
    // was chosen.
    fakes.popupMenu.choices = {"mnuOpenWithNative", "mnuFileDelete", ""};
    menus.item("mnuFileDelete").setEnabled(false);
    // The position 150,300 is passed through and recorded with the popup.
    popupMenuService().popupMenu(menus.item("mnuRootFile"), nullptr, 150, 300);
    EXPECT_EQ(opened, 1) << "the chosen item's Click has run when the pop-up returns";
    // This call is scripted to pick mnuFileDelete, which is disabled, so the fake records no
    // choice, as popups[1] shows.
    popupMenuService().popupMenu(menus.item("mnuRootFile"), nullptr, 0, 0);
    popupMenuService().popupMenu(menus.item("mnuRootFile"), nullptr, 0, 0);
    EXPECT_EQ(deleted, 0) << "a disabled item cannot be chosen";
    ASSERT_EQ(fakes.popupMenu.popups.size(), 3);
    EXPECT_EQ(fakes.popupMenu.popups[0].chosen, "mnuOpenWithNative");
    EXPECT_EQ(fakes.popupMenu.popups[0].x, 150);
    EXPECT_EQ(fakes.popupMenu.popups[1].chosen, "");

    // The Qt menu built for showing holds the visible items only.
    menus.item("mnuFileDelete").setVisible(false);
    // buildMenu hands back a new QMenu, owned here by the unique_ptr.
    std::unique_ptr<QMenu> qmenu(menus.item("mnuRootFile").buildMenu());
    EXPECT_EQ(qmenu->actions().size(), 2); // "Open" submenu and the separator
}

// A form that records its unload, as a dialog or viewer window fake does.
struct RecordingForm : LoadedForm {
    // The constructor registers the form at once, so load order is construction order.
    RecordingForm(QString n, QStringList& log, Kind k = Kind::Other) : name(n), log(log), kind(k) {
        formsRegistry().formLoaded(this);
    }
    QString formName() const override { return name; }
    Kind formKind() const override { return kind; }
    int formLeft() const override { return 0; }
    int formTop() const override { return 0; }
    void bringToFront() override {}
    // Unloading logs the name and then deregisters, which is how unloadAll both records and
    // empties the registry.
    void unloadForm() override {
        log << name;
        formsRegistry().formUnloaded(this);
    }
    QString name;
    // Refers to the caller's list, which must outlive the form.
    QStringList& log;
    Kind kind;
};

TEST_F(Forms, RegistryListsLoadedFormsInLoadOrderAndUnloadsAll) {
    QStringList unloaded;
    RecordingForm viewer("frmViewer", unloaded, LoadedForm::Kind::ViewerWindow);
    RecordingForm history("frmVCHistory", unloaded);
    // The window is on the heap and watched only by the guard, because unloading the WidgetForm
    // deletes it.
    auto* window = new QWidget;
    QPointer<QWidget> guard(window);
    // 1500,750 twips place the window at 100,50 pixels; formLeft and formTop read them back as
    // twips.
    twips::move(window, 1500, 750, 3000, 1500);
    WidgetForm widgetForm(window, "frmAbout");

    // Three forms are loaded, listed in load order: the viewer first, the widget form third.
    ASSERT_EQ(formsRegistry().count(), 3);
    EXPECT_EQ(formsRegistry().forms()[0]->formKind(), LoadedForm::Kind::ViewerWindow);
    EXPECT_TRUE(formsRegistry().isLoaded("frmVCHistory"));
    EXPECT_EQ(formsRegistry().forms()[2]->formLeft(), 1500);
    EXPECT_EQ(formsRegistry().forms()[2]->formTop(), 750);

    formsRegistry().unloadAll();
    // Only the RecordingForms write to the log, in load order; the widget form's unload shows in
    // the guard instead.
    EXPECT_EQ(unloaded, (QStringList{"frmViewer", "frmVCHistory"}));
    EXPECT_TRUE(guard.isNull()) << "a widget form's window is destroyed on unload";
    EXPECT_EQ(formsRegistry().count(), 0);
    EXPECT_FALSE(formsRegistry().isLoaded("frmVCHistory"));
}

TEST_F(Forms, WidgetFormDeregistersWhenItsWindowIsDestroyed) {
    auto* window = new QWidget;
    // The form lives on the stack but its window does not; deleting the window alone must drop the
    // form from the registry.
    WidgetForm form(window, "frmLink");
    EXPECT_TRUE(formsRegistry().contains(&form));
    delete window;
    EXPECT_FALSE(formsRegistry().contains(&form));
}

TEST_F(Forms, TwipsAreFifteenPerPixelBothWays) {
    QWidget w;
    // At fifteen twips to the pixel, 150,300,1500,750 become 10,20,100,50.
    twips::move(&w, 150, 300, 1500, 750);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(twips::left(&w), 150);
    EXPECT_EQ(twips::height(&w), 750);
    // 452 / 15 = 30.13 is cut to 30 px, which reads back as 30 * 15 = 450 twips, so the part of a
    // pixel is lost.
    twips::setWidth(&w, 452); // 30.13 px
    EXPECT_EQ(w.width(), 30);
    EXPECT_EQ(twips::width(&w), 450);
}

TEST_F(Forms, ImageListKeysAreExactAndUnique) {
    ImageList list;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    list.add("file", pixmap);
    EXPECT_TRUE(list.contains("file"));
    // Keys are case-sensitive: "File" is another key and is not found.
    EXPECT_FALSE(list.contains("File"));
    EXPECT_EQ(list.image("file").size(), QSize(16, 16));
    EXPECT_EQ(errorNumber([&] { list.image("File"); }), 35601);
    EXPECT_EQ(errorNumber([&] { list.add("file", pixmap); }), 35602);
}

// The share of pixels that are not transparent.
double coverage(const QPixmap& pixmap) {
    // Converting to ARGB32 lets qAlpha read each pixel's alpha whatever format the pixmap had.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    // The share is painted pixels over width times height, so 64 of 256 pixels gives 0.25; callers
    // pass non-empty pictures.
    return double(painted) / (image.width() * image.height());
}

TEST_F(Forms, ThemeRowsFillAnImageListAndEveryIconHasADrawingWithoutATheme) {
    // Each image added through addThemeImages comes out at the list's size, which the loop checks
    // at 16 by 16.
    ImageList list(QSize(16, 16));
    // Each row pairs a list key with a theme icon name, and the keys keep row order.
    addThemeImages(list, {{"check", "emblem-ok-symbolic"}, {"error", "dialog-error"}});
    EXPECT_EQ(list.keys(), QStringList({"check", "error"}));
    for (const QString& key : list.keys()) {
        EXPECT_EQ(list.image(key).size(), QSize(16, 16)) << key.toStdString();
        // A theme's symbolic glyph is thin (a check mark covers about a fifth of its square).
        EXPECT_GT(coverage(list.image(key)), 0.05) << key.toStdString();
    }
    // The drawings differ by family, so a fallback row never looks like its neighbour.
    const QStringList names = {
        "emblem-ok-symbolic", "dialog-error", "dialog-warning", "dialog-information",
        "avatar-default",     "system-users", "folder",         "text-x-generic"};
    // Every name is drawn at 24 by 24, must cover more than 15%, and is compared with each later
    // name, so the 8 names make 28 pairs.
    for (int a = 0; a < names.size(); ++a) {
        const QImage drawn = drawnIcon(names[a], QSize(24, 24)).toImage();
        EXPECT_GT(coverage(QPixmap::fromImage(drawn)), 0.15) << names[a].toStdString();
        for (int b = a + 1; b < names.size(); ++b)
            EXPECT_NE(drawn, drawnIcon(names[b], QSize(24, 24)).toImage())
                << names[a].toStdString() << " " << names[b].toStdString();
    }
}

// A theme of our own in a folder of the search path: one icon per size folder, and one scalable.
TEST_F(Forms, NamedThemeIconsComeFromThatThemeAtTheNearestSize) {
    QTemporaryDir base;
    // The folder's name is the theme name later passed to namedThemePixmap.
    const QDir theme(base.filePath("fixture-colours"));
    ASSERT_TRUE(theme.mkpath("16/actions") && theme.mkpath("32/actions") &&
                theme.mkpath("scalable/actions"));
    QFile index(theme.filePath("index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The index lists three directories: fixed 16 px, threshold 32 px, and a scalable one from 48
    // to 256 px.
    index.write("[Icon Theme]\nName=Fixture\nDirectories=16/actions,32/actions,scalable/actions\n\n"
                "[16/actions]\nSize=16\nType=Fixed\n\n[32/actions]\nSize=32\nType=Threshold\n\n"
                "[scalable/actions]\nSize=64\nMinSize=48\nMaxSize=256\nType=Scalable\n");
    index.close();
    // Every fixture picture is one solid colour, so the centre pixel shows which file was used.
    const auto write = [&](const QString& path, QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        // An ASSERT inside the lambda only leaves the lambda, but still marks the test failed.
        ASSERT_TRUE(image.save(theme.filePath(path)));
    };
    write("16/actions/small.png", QSize(16, 16), Qt::red);
    write("32/actions/large.png", QSize(32, 32), Qt::green);
    QFile svg(theme.filePath("scalable/actions/drawn.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
              R"(<rect width="64" height="64" fill="#0000ff"/></svg>)");
    svg.close();
    // Appending base's path lets Qt find fixture-colours among its themes.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << base.path());

    struct Case {
        QStringList names;
        QSize size;
        QColor colour; // invalid: no picture
    };
    const Case cases[] = {
        {{"small"}, QSize(16, 16), Qt::red},              // its own size
        {{"large"}, QSize(16, 16), Qt::green},            // the nearest size, scaled down
        {{"missing", "large"}, QSize(32, 32), Qt::green}, // the first name the theme has
        {{"drawn"}, QSize(24, 24), Qt::blue},             // scalable
        {{"missing"}, QSize(16, 16), QColor()},
    };
    for (const Case& c : cases) {
        // Names are tried in order, and the picture comes at the requested size.
        const QPixmap picture = namedThemePixmap("fixture-colours", c.names, c.size);
        SCOPED_TRACE(c.names.join(',').toStdString());
        if (!c.colour.isValid()) {
            EXPECT_TRUE(picture.isNull());
            continue;
        }
        // The size holds even when the file is another size or an SVG.
        ASSERT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.toImage().pixelColor(c.size.width() / 2, c.size.height() / 2).rgb(),
                  c.colour.rgb());
    }
    // An unknown theme gives a null pixmap, not a picture from some other theme.
    EXPECT_TRUE(namedThemePixmap("no-such-theme", {"small"}, QSize(16, 16)).isNull());
}

// A disabled button's picture keeps the shape but shows no dark or coloured pixel.
TEST_F(Forms, GreyedPicturesKeepTheShapeInFaintGrey) {
    // The source is transparent except two full rows: row 2 black and row 5 coloured.
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    for (int x = 0; x < 8; ++x) {
        source.setPixelColor(x, 2, Qt::black);
        source.setPixelColor(x, 5, QColor(0xc0, 0x1c, 0x28));
    }
    const QImage greyed = greyedPixmap(QPixmap::fromImage(source)).toImage();
    ASSERT_EQ(greyed.size(), source.size());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QColor c = greyed.pixelColor(x, y);
            const bool painted = source.pixelColor(x, y).alpha() > 0;
            // The transparency pattern must be kept pixel for pixel.
            EXPECT_EQ(c.alpha() > 0, painted) << x << "," << y;
            if (!painted)
                continue;
            // Each painted pixel must have no hue, be light (gray of at least 160) and be at most
            // half opaque.
            EXPECT_EQ(c.hslSaturation(), 0);
            EXPECT_GE(qGray(c.rgb()), 160);
            EXPECT_LE(c.alpha(), 128);
        }
}

TEST_F(Forms, ProgressBarKeepsRealValuesWithinItsMaximum) {
    ProgressBar bar;
    // Max takes a real value, not only an int.
    bar.setMax(5.5);
    bar.setValue(5.5);
    EXPECT_DOUBLE_EQ(bar.Value(), 5.5);
    // value() is the int the widget shows; at the real maximum it sits at the widget's maximum.
    EXPECT_EQ(bar.value(), bar.maximum());
    // A value over Max, a Max below the current value (5 < 5.5) or a negative value each throw
    // 380.
    EXPECT_EQ(errorNumber([&] { bar.setValue(5.6); }), 380);
    EXPECT_EQ(errorNumber([&] { bar.setMax(5); }), 380);
    EXPECT_EQ(errorNumber([&] { bar.setValue(-1); }), 380);
    bar.setValue(2.75);
    // 2.75 is half of 5.5, so the shown int lies halfway through the widget's range.
    EXPECT_EQ(bar.value(), (bar.maximum() - bar.minimum()) / 2);
}

TEST_F(Forms, MessageBoxFakeAnswersScriptThenDefaultButton) {
    using namespace MsgBoxStyle;
    // The fake answers from its script while it lasts, then with the style's default button.
    fakes.msgBox.answers = {7};
    // Only this first call takes the scripted 7.
    EXPECT_EQ(MsgBox("a\r\nb", vbYesNo + vbQuestion, "T"), 7);
    EXPECT_EQ(MsgBox("x", vbYesNo + vbDefaultButton2), 7);
    // Past the script the answer follows the style: DefaultButton3 of YesNoCancel gives 2, YesNo
    // with no default gives 6, and vbCritical alone gives 1.
    EXPECT_EQ(MsgBox("x", vbYesNoCancel + vbDefaultButton3), 2);
    EXPECT_EQ(MsgBox("x", vbYesNo), 6);
    EXPECT_EQ(MsgBox("x", vbCritical), 1);
    ASSERT_EQ(fakes.msgBox.calls.size(), 5);
    EXPECT_EQ(fakes.msgBox.calls[0].text, "a\r\nb");
    EXPECT_EQ(fakes.msgBox.calls[0].title, "T");
    // Each recorded call splits the style into its button set and its icon.
    EXPECT_EQ(fakes.msgBox.calls[0].buttons, vbYesNo);
    EXPECT_EQ(fakes.msgBox.calls[0].icon, vbQuestion);
    EXPECT_EQ(fakes.msgBox.calls[4].icon, vbCritical);
}

// The desktop's boxes without a title of their own carry the program's display name, and those
// with one carry theirs. Each box is closed by the event loop it runs, once it is shown.
TEST_F(Forms, DesktopBoxesWithoutATitleShowTheProgramsDisplayName) {
    // The display name is saved so the global change can be undone at the end.
    const QString before = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName("Store Client");
    // Both boxes call the Qt services directly, so the FakeForms in force does not answer them.
    const std::function<void(const QString&)> boxes[] = {
        [](const QString& title) { qtService<MsgBoxService>().msgBox("x", 0, title); },
        [](const QString& title) { qtService<InputBoxService>().inputBox("x", title, ""); }};
    for (const auto& box : boxes)
        for (const QString title : {QString(), QString("Own title")}) {
            QString shown;
            // The timer fires every 5 ms inside the box's own modal loop, records the first
            // visible QDialog's title and closes it; stopping it keeps it from closing later
            // dialogs.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QDialog*>(w) && w->isVisible()) {
                        shown = w->windowTitle();
                        w->close();
                        closer.stop();
                    }
            });
            closer.start(5);
            // box returns only once closer has closed its dialog.
            box(title);
            EXPECT_EQ(shown, title.isEmpty() ? QString("Store Client") : title);
        }
    QApplication::setApplicationDisplayName(before);
}

TEST_F(Forms, ModalShowRunsTheScriptedUserWhileOpen) {
    QWidget dialog;
    dialog.setObjectName("frmProxy");
    bool sawOpen = false;
    // The fake runner calls onModal with the widget while it is open, and showModal returns what
    // onModal returns.
    fakes.dialogs.onModal = [&](QWidget* w) {
        sawOpen = w == &dialog;
        return 1;
    };
    EXPECT_EQ(dialogRunner().showModal(&dialog), 1);
    // Modeless shows are recorded too, along with the widget's object name.
    dialogRunner().showModeless(&dialog);
    EXPECT_TRUE(sawOpen);
    ASSERT_EQ(fakes.dialogs.shows.size(), 2);
    EXPECT_TRUE(fakes.dialogs.shows[0].modal);
    EXPECT_FALSE(fakes.dialogs.shows[1].modal);
    EXPECT_EQ(fakes.dialogs.shows[1].name, "frmProxy");
}

TEST_F(Forms, KeyCodesAndPointers) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        int vk;
        int shift;
    };
    // F2 gives 113 and Delete 46 with no shift; Ctrl+A gives 65 with shift 2; Shift+Return gives
    // 13 with shift 1.
    for (const Case& c : {Case{Qt::Key_F2, {}, 113, 0}, Case{Qt::Key_Delete, {}, 46, 0},
                          Case{Qt::Key_A, Qt::ControlModifier, 65, 2},
                          Case{Qt::Key_Return, Qt::ShiftModifier, 13, 1}}) {
        QKeyEvent event(QEvent::KeyPress, c.qtKey, c.mods);
        EXPECT_EQ(virtualKey(&event), c.vk);
        EXPECT_EQ(shiftMask(&event), c.shift);
    }
    QWidget w;
    // A MousePointer maps to a Qt cursor shape and reads back unchanged.
    setMousePointer(&w, MousePointer::SizeWE);
    EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(mousePointer(&w), MousePointer::SizeWE);
    QPixmap hand(16, 16);
    hand.fill(Qt::blue);
    // A Custom pointer with a picture gives a bitmap cursor.
    setMousePointer(&w, MousePointer::Custom, hand);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    setMousePointer(&w, MousePointer::Default);
    EXPECT_EQ(mousePointer(&w), MousePointer::Default);
    // The screen pointer is the application's override cursor; Default removes it, leaving none.
    setScreenMousePointer(MousePointer::Hourglass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    setScreenMousePointer(MousePointer::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

#include "platform/forms/keyedtree.h"

#include <QMouseEvent>

namespace {

TEST_F(Forms, KeyedTreeNodesByKeyWithPlaceholdersSubtreesAndPaths) {
    ImageList icons;
    QPixmap pixmap(16, 16);
    for (const char* key : {"root", "closed"})
        icons.add(key, pixmap);
    KeyedTree tree;
    tree.setImageList(&icons);
    // A nullptr parent makes a root node; the last argument is a key into the image list set on
    // the tree.
    QTreeWidgetItem* root = tree.addNode(nullptr, "ID1", "Root", "root");
    QTreeWidgetItem* a = tree.addNode(root, "ID2", "A", "closed");
    // A node may have an empty key and no image key; it has no icon but still counts in nodeCount,
    // which reaches 4 here.
    QTreeWidgetItem* placeholder = tree.addNode(a, "", "Retrieving...");
    QTreeWidgetItem* b = tree.addNode(root, "ID3", "B", "closed");
    // Tags are stored on the item itself, so setTag and tag are static.
    KeyedTree::setTag(a, "4095");

    EXPECT_EQ(tree.node("ID2"), a);
    EXPECT_EQ(KeyedTree::tag(a), "4095");
    EXPECT_EQ(KeyedTree::key(placeholder), "");
    EXPECT_EQ(KeyedTree::imageKey(placeholder), "");
    EXPECT_TRUE(placeholder->icon(0).isNull());
    EXPECT_FALSE(a->icon(0).isNull());
    // fullPath joins the node texts from the root down with backslashes.
    EXPECT_EQ(tree.fullPath(a), "Root\\A");
    EXPECT_EQ(tree.nodeCount(), 4);
    EXPECT_EQ(errorNumber([&] { tree.node("ID9"); }), 35601);
    EXPECT_EQ(errorNumber([&] { tree.addNode(root, "ID2", "again"); }), 35602);

    // moveNode puts a, with its child, under b, and the child's path follows.
    tree.moveNode(a, b);
    EXPECT_EQ(tree.fullPath(placeholder), "Root\\B\\A\\Retrieving...");
    // Removing a also removes its child: 4 minus 2 leaves Root and B.
    tree.removeNode(a);
    EXPECT_EQ(tree.nodeCount(), 2);
    EXPECT_EQ(tree.findNode("ID2"), nullptr);
    tree.addNode(b, "ID2", "A again"); // the key is free once its node is gone
    EXPECT_EQ(tree.nodeCount(), 3);
}

// A tree filled while hidden has its scroll bars laid out by the time show() returns, so they
// are painted with the window's first paint; the bar comes only when the nodes overflow.
TEST_F(Forms, KeyedTreeScrollBarsAreLaidOutWhenShown) {
    // With a 150 px tall tree, 3 nodes fit and 200 overflow.
    for (const int nodes : {3, 200}) {
        QWidget window;
        window.resize(200, 150);
        KeyedTree tree(&window);
        tree.setGeometry(0, 0, 200, 150);
        for (int n = 0; n < nodes; ++n)
            tree.addNode(nullptr, QStringLiteral("ID%1").arg(n),
                         QStringLiteral("Folder %1").arg(n));
        // The tree is shown only after filling, and no event loop runs before the checks, so the
        // layout must come from show itself.
        window.show();
        SCOPED_TRACE(nodes);
        EXPECT_EQ(tree.verticalScrollBar()->isVisible(), nodes > 3);
        // the bar's room is taken from the view
        EXPECT_EQ(tree.viewport()->width() < tree.contentsRect().width(), nodes > 3);
    }
}

TEST_F(Forms, KeyedTreeEventsInTheCommonControlsOrder) {
    KeyedTree tree;
    // Root is keyed ID1, which the Expand and NodeClick entries report.
    QTreeWidgetItem* root = tree.addNode(nullptr, "ID1", "Root");
    tree.addNode(root, "ID2", "A");
    tree.resize(300, 200);
    tree.show();

    QStringList events;
    QObject::connect(&tree, &KeyedTree::Expand,
                     [&](QTreeWidgetItem* n) { events << "Expand " + KeyedTree::key(n); });
    QObject::connect(&tree, &KeyedTree::MouseDown, [&](int button, int, float, float) {
        events << QString("Down %1").arg(button);
    });
    QObject::connect(&tree, &KeyedTree::NodeClick,
                     [&](QTreeWidgetItem* n) { events << "NodeClick " + KeyedTree::key(n); });
    QObject::connect(&tree, &KeyedTree::MouseUp, [&](int button, int, float, float) {
        events << QString("Up %1").arg(button);
    });
    QObject::connect(&tree, &KeyedTree::KeyDown, [&](int key, int shift) {
        events << QString("Key %1 %2").arg(key).arg(shift);
    });

    // Expanding by code raises Expand, so it comes first in the log.
    root->setExpanded(true); // by code: the Expand handler runs
    const QRect row = tree.visualItemRect(root);
    const QPointF at = row.center();
    // hitTest takes twips, so pixel coordinates are multiplied by 15; 190 px lies below both rows
    // and hits no node.
    EXPECT_EQ(tree.hitTest(at.x() * 15, at.y() * 15), root);
    EXPECT_EQ(tree.hitTest(at.x() * 15, 190 * 15), nullptr);
    // Press and release at the root row's centre are sent straight to the viewport, where the view
    // handles mouse input.
    QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &press);
    QCoreApplication::sendEvent(tree.viewport(), &release);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // Key events go to the tree itself, not its viewport.
    QCoreApplication::sendEvent(&tree, &f2);

    // The left button reports 1, and NodeClick falls between MouseDown and MouseUp.
    EXPECT_EQ(events, (QStringList{"Expand ID1", "Down 1", "NodeClick ID1", "Up 1", "Key 113 0"}));
}

} // namespace

#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBrush>

namespace test_forms {
namespace {

TEST_F(Forms, KeyedListItemsSubItemsAndColumnsByKey) {
    KeyedList list;
    // Columns are keyed, with header text, a width in twips and an optional alignment; a
    // zero-width column still counts.
    list.addColumn("Name", "Name", 2500);
    list.addColumn("Number", "Number", 1500);
    list.addColumn("Size", "Size", 1000, KeyedList::Align::Right);
    list.addColumn("GUID", "Thumbnail", 0);
    EXPECT_EQ(errorNumber([&] { list.addColumn("Size", "again", 10); }), 35602);
    EXPECT_EQ(list.columnWidth("Size"), 1000);
    EXPECT_EQ(list.columnText("GUID"), "Thumbnail");

    // The key and text come first, then two image keys.
    ListItem folder = list.addItem("ID2", "Sub", "largefolder", "closed");
    ListItem file = list.addItem("FI9", "a.pdf", "file", "file");
    file.setTag("4095");
    // Sub-items have their own case-sensitive keys, so "number" and "Number" are two sub-items; a
    // third argument is the sub-item's tag.
    file.addSubItem("number", "N-1");
    file.addSubItem("size", "2 KB", "2048");
    file.addSubItem("Number", "N-1 upper");
    file.addSubItem("guid", "", "ABC");
    // A reused sub-item or item key throws 35602; an unknown sub-item or item key throws 35601.
    EXPECT_EQ(errorNumber([&] { file.addSubItem("size", "x"); }), 35602);
    EXPECT_EQ(errorNumber([&] { list.addItem("FI9", "dup"); }), 35602);
    EXPECT_EQ(errorNumber([&] { file.subItemText("title"); }), 35601);
    EXPECT_EQ(errorNumber([&] { list.item("FI1"); }), 35601);

    EXPECT_EQ(list.item("FI9").tag(), "4095");
    EXPECT_EQ(file.subItemText("number"), "N-1");
    EXPECT_EQ(file.subItemText("Number"), "N-1 upper") << "keys are case-sensitive";
    EXPECT_EQ(file.subItemTag("guid"), "ABC") << "kept past the visible columns";
    EXPECT_EQ(file.subItemTag("size"), "2048");
    EXPECT_EQ(folder.subItemCount(), 0);
    file.setSubItemText("number", "N-2");
    EXPECT_EQ(file.subItemText("number"), "N-2");

    // The report view shows sub-item n under column n + 1.
    const QAbstractItemModel* model = list.shownView()->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->index(1, 1).data().toString(), "N-2");
    EXPECT_EQ(model->index(1, 2).data().toString(), "2 KB");

    file.setGhosted(true);
    // The RGB value becomes the foreground brush of the item's text.
    file.setForeColor(RGB(0, 0, 255));
    EXPECT_TRUE(list.item("FI9").ghosted());
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 255));

    // Switching views keeps both items.
    for (auto view : {KeyedList::View::Icon, KeyedList::View::SmallIcon, KeyedList::View::List,
                      KeyedList::View::Report}) {
        list.setView(view);
        EXPECT_EQ(list.view(), view);
        EXPECT_EQ(list.count(), 2);
    }
    list.item("ID2").setSelected(true);
    EXPECT_EQ(list.selectedItems(), QList<ListItem>{folder});
    // After removing ID2 by key, FI9 moves to index 0.
    list.removeItem("ID2");
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(list.findItem("ID2").isNull());
    EXPECT_EQ(list.itemAt(0).key(), "FI9");
    list.clearItems();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(Forms, KeyedListPressEventsInTheCommonControlsOrder) {
    KeyedList list;
    list.addColumn("Name", "Name", 2500);
    list.addItem("FI1", "a.pdf");
    list.resize(300, 200);
    list.show();
    QStringList events;
    QObject::connect(&list, &KeyedList::MouseDown, [&](int b, int s, float, float) {
        events << QString("Down %1 %2").arg(b).arg(s);
    });
    QObject::connect(&list, &KeyedList::ItemClick,
                     [&](const ListItem& i) { events << "ItemClick " + i.key(); });
    QObject::connect(&list, &KeyedList::Click, [&] { events << "Click"; });
    QObject::connect(&list, &KeyedList::MouseUp,
                     [&](int b, int, float, float) { events << QString("Up %1").arg(b); });
    QObject::connect(&list, &KeyedList::KeyDown, [&](int key, int shift) {
        events << QString("Key %1 %2").arg(key).arg(shift);
    });

    // shownView is the view that currently shows the items, and its viewport takes the mouse
    // events.
    QAbstractItemView* view = list.shownView();
    const QPointF at = view->visualRect(view->model()->index(0, 0)).center();
    // hitTest takes twips here too, so the pixel centre is multiplied by 15.
    EXPECT_EQ(list.hitTest(at.x() * 15, at.y() * 15).key(), "FI1");
    // A right press with Shift makes MouseDown report button 2 and shift 1.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at),
                      Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at),
                        Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    QCoreApplication::sendEvent(view->viewport(), &release);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &selectAll);
    // The key event comes last; Ctrl+A reports 65 with shift 2.
    EXPECT_EQ(events, (QStringList{"Down 2 1", "ItemClick FI1", "Click", "Up 2", "Key 65 2"}));
}

TEST(ViewerBasics, ToolbarWidenedKeepsItsButtonsInPlace) {
    qtApp();
    Toolbar bar;
    // Sixteen buttons, with b6 a separator.
    for (int i = 1; i <= 16; ++i)
        bar.addButton(QStringLiteral("b%1").arg(i),
                      i == 6 ? ToolButton::Style::Separator : ToolButton::Style::Default);
    const int left16 = bar.button("b16").left();
    const int width = bar.widthTwips();
    // Extra width widens the bar without moving any button.
    bar.setExtraWidthTwips(280);
    EXPECT_EQ(bar.widthTwips(), width + 280);
    EXPECT_EQ(bar.button("b16").left(), left16);
    // b16 follows fourteen buttons and one separator.
    EXPECT_EQ(left16, 14 * Toolbar::kButtonWidth + Toolbar::kSeparatorWidth);
    // Each button is a child widget named by its key; its pixel x times 15 equals its left in
    // twips.
    EXPECT_EQ(bar.findChild<QWidget*>("b16")->x() * 15, left16);
}

TEST(ViewerBasics, SystemColoursResolveToPaletteRoles) {
    qtApp();
    const QPalette pal = QApplication::palette();
    // These high-bit values resolve to roles of the application palette, while an ordinary RGB
    // value is a literal colour.
    EXPECT_EQ(colorFromBgr(0x8000000Du), pal.color(QPalette::Highlight));
    EXPECT_EQ(colorFromBgr(0x80000004u), pal.color(QPalette::Window));
    EXPECT_EQ(colorFromBgr(0x80000018u), pal.color(QPalette::ToolTipBase));
    EXPECT_EQ(colorFromBgr(RGB(255, 0, 0)), QColor(255, 0, 0));
    // RGB keeps red in the low byte, so pure red is 255, and bgrFromColor gives the same value
    // back.
    EXPECT_EQ(RGB(255, 0, 0), 255u);
    EXPECT_EQ(bgrFromColor(QColor(255, 0, 0)), 255u);
}

TEST(ViewerBasics, PointersSetAndReadBack) {
    qtApp();
    QWidget w;
    // Each case pairs a pointer with the Qt shape it must set.
    const struct {
        MousePointer pointer;
        Qt::CursorShape shape;
    } cases[] = {{MousePointer::Cross, Qt::CrossCursor},
                 {MousePointer::SizeAll, Qt::SizeAllCursor},
                 {MousePointer::SizeNWSE, Qt::SizeFDiagCursor}};
    for (const auto& c : cases) {
        setMousePointer(&w, c.pointer);
        EXPECT_EQ(mousePointer(&w), c.pointer);
        EXPECT_EQ(w.cursor().shape(), c.shape);
    }
    ImageList images;
    QPixmap picture(16, 16);
    picture.fill(Qt::black);
    images.add("ZoomInCursor", picture);
    // A custom pointer takes a picture from the image list and a hot spot, which the cursor keeps.
    setMousePointer(&w, MousePointer::Custom, images.image("ZoomInCursor"), QPoint(5, 5));
    EXPECT_EQ(mousePointer(&w), MousePointer::Custom);
    EXPECT_EQ(w.cursor().hotSpot(), QPoint(5, 5));
    EXPECT_EQ(errorNumber([&] { images.image("NoSuchCursor"); }), 35601);
    setMousePointer(&w, MousePointer::Default);
    EXPECT_EQ(mousePointer(&w), MousePointer::Default);

    // The same pointer set again changes nothing; a cursor set around it is replaced.
    struct CursorChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::CursorChange;
            return false;
        }
    } changes;
    w.installEventFilter(&changes);
    setMousePointer(&w, MousePointer::Hourglass);
    setMousePointer(&w, MousePointer::Hourglass);
    // Setting the same pointer twice changes the cursor only once.
    EXPECT_EQ(changes.count, 1);
    // A cursor set directly on the widget is still replaced by the next setMousePointer call, so
    // the shape ends as WaitCursor.
    w.setCursor(Qt::IBeamCursor);
    setMousePointer(&w, MousePointer::Hourglass);
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    setMousePointer(&w, MousePointer::Default);
    // Even after Default, a direct cursor is replaced, and the next Default call leaves an arrow.
    w.setCursor(Qt::IBeamCursor);
    setMousePointer(&w, MousePointer::Default);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace test_forms
