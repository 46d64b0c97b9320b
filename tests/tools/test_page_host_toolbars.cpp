// The control's toolbars on the sample store, as a user first sees them: no button lies under a
// button of another toolbar in any display mode, and every button's picture tells whether it can
// be pressed; the viewer's toolbar too.
#include "support/demostore.h"
#include "support/docfixtures.h"
#include "support/pagehostrun.h"
#include "support/qtguiapp.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_page_host_toolbars {
namespace {

constexpr int kTwipsPerPixel = 15;

struct Button {
    QString bar;
    QString key;
    bool separator = false;
    bool pictured = false; // has an image key
    bool enabled = false;
    QRect twips; // on the control
};

// The visible buttons of the visible toolbars of a toolbar dump.
QList<Button> shownButtons(const QJsonObject& dump) {
    QList<Button> shown;
    for (const QJsonValue& barValue : dump.value("toolbars").toArray()) {
        const QJsonObject bar = barValue.toObject();
        if (!bar.value("visible").toBool())
            continue;
        for (const QJsonValue& buttonValue : bar.value("buttons").toArray()) {
            const QJsonObject b = buttonValue.toObject();
            if (!b.value("visible").toBool())
                continue;
            shown << Button{bar.value("name").toString(),
                            b.value("key").toString(),
                            b.value("style").toString() == "separator",
                            !b.value("image").toString().isEmpty(),
                            b.value("enabled").toBool(),
                            QRect(bar.value("left").toInt() + b.value("left").toInt(),
                                  bar.value("top").toInt(), b.value("width").toInt(),
                                  bar.value("height").toInt())};
        }
    }
    return shown;
}

const Button* find(const QList<Button>& buttons, const QString& key) {
    for (const Button& b : buttons)
        if (b.key == key)
            return &b;
    return nullptr;
}

class ToolbarsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demostore::copySample(store.path())); }

    HostRun host(const QStringList& script) {
        return runPageHost(script, systemDir.path(), store.path(), {"-"});
    }

    // The key of a PDF in the store's top folder, as the file list names its row.
    QString topFolderPdf() {
        QFile file(QDir(store.path()).filePath("folders.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        const QRegularExpression pdf(R"re(<file ID="(\d+)" ParentID="1" Name="[^"]+\.pdf")re");
        const QRegularExpressionMatch match = pdf.match(xml);
        return match.hasMatch() ? "FI" + match.captured(1) : QString();
    }

    QTemporaryDir systemDir;
    QTemporaryDir store;
};

// The pixels of one button in a screenshot of the control.
QImage buttonPixels(const QImage& shot, const Button& b) {
    const QRect twips = b.twips;
    return shot.copy(twips.left() / kTwipsPerPixel, twips.top() / kTwipsPerPixel,
                     twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
}

// A pixel that reads as ink: dark (luminance at most 110 of 255) or coloured (HSL saturation at
// least 90 of 255).
bool hasInk(const QImage& pixels) {
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor c = pixels.pixelColor(x, y);
            const double luminance = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
            if (luminance <= 110 || c.hslSaturation() >= 90)
                return true;
        }
    return false;
}

// Every pictured button of a state shows ink exactly when it is enabled.
void expectInkExactlyOnEnabled(const QImage& shot, const QList<Button>& buttons, const char* when) {
    int enabled = 0, disabled = 0;
    for (const Button& b : buttons) {
        if (b.separator || !b.pictured)
            continue;
        ++(b.enabled ? enabled : disabled);
        EXPECT_EQ(hasInk(buttonPixels(shot, b)), b.enabled)
            << b.key.toStdString() << (b.enabled ? " is enabled " : " is disabled ") << when;
    }
    EXPECT_GT(enabled, 0) << when;
    EXPECT_GT(disabled, 0) << when;
}

// The mean difference of two pictures of one size, as a share of full scale.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                   std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * 255.0 * a.width() * a.height());
}

// Every display mode, version control on and off, the user an administrator or not; with nothing
// selected and with a PDF selected (which shows or hides the version-control toolbar): no button
// lies under another, each shows ink exactly when it is enabled, and a button that changes state
// between the two changes plainly on screen.
TEST_F(ToolbarsTest, NoButtonLiesUnderAnotherAndEachShowsItsStateInAnyMode) {
    const QString pdf = topFolderPdf();
    ASSERT_FALSE(pdf.isEmpty());
    for (int mode = 0; mode <= 3; ++mode) {
        for (const bool vc : {true, false}) {
            const bool admin = (mode + int(vc)) % 2 == 0;
            SCOPED_TRACE(QString("mode %1, version control %2, administrator %3")
                             .arg(mode)
                             .arg(vc ? "on" : "off", admin ? "yes" : "no")
                             .toStdString());
            ASSERT_TRUE(demosite::setDisplayMode(store.path(), mode));
            ASSERT_TRUE(demosite::setPageSetting(store.path(), "VCState", vc ? "Yes" : "No"));
            ASSERT_TRUE(demosite::setPageSetting(store.path(), "IsAdmin", admin));
            const QString shots[2] = {QDir(store.path()).filePath("before.png"),
                                      QDir(store.path()).filePath("after.png")};
            const HostRun run =
                host({QString(R"({"screenshot": "%1"})").arg(shots[0]), R"({"dump": "toolbar"})",
                      QString(R"({"gesture": "click", "list": "FileList", "key": "%1"})").arg(pdf),
                      QString(R"({"screenshot": "%1"})").arg(shots[1]), R"({"dump": "toolbar"})"});
            ASSERT_EQ(run.exitCode, 0);
            const QList<QJsonObject> dumps = run.dumps("toolbar");
            ASSERT_EQ(dumps.size(), 2);
            for (int state = 0; state < 2; ++state) {
                const QList<Button> shown = shownButtons(dumps[state]);
                const QImage shot(shots[state]);
                ASSERT_FALSE(shot.isNull());
                expectInkExactlyOnEnabled(shot, shown,
                                          state ? "with a PDF selected" : "with nothing selected");
                // The version-control toolbar shows beside the view toolbar exactly where the
                // mode has version control.
                EXPECT_EQ(find(shown, "checkout") != nullptr, vc && mode <= 1);
                ASSERT_NE(find(shown, "view"), nullptr);
                for (qsizetype i = 0; i < shown.size(); ++i)
                    for (qsizetype j = i + 1; j < shown.size(); ++j)
                        if (shown[i].bar != shown[j].bar)
                            EXPECT_FALSE(shown[i].twips.intersects(shown[j].twips))
                                << shown[i].bar.toStdString() << " " << shown[i].key.toStdString()
                                << " lies under " << shown[j].bar.toStdString() << " "
                                << shown[j].key.toStdString();
                if (const Button* checkout = find(shown, "Sep52"))
                    EXPECT_EQ(checkout->twips.left(), find(shown, "view")->twips.right() + 1)
                        << "the version-control buttons follow Change View";
            }
            const QImage before(shots[0]), after(shots[1]);
            const QList<Button> states[2] = {shownButtons(dumps[0]), shownButtons(dumps[1])};
            QStringList changed;
            for (const Button& b : states[0]) {
                const Button* other = find(states[1], b.key);
                if (b.separator || !other || other->enabled == b.enabled)
                    continue;
                changed << b.key;
                EXPECT_GE(meanDifference(buttonPixels(before, b), buttonPixels(after, *other)),
                          0.04)
                    << b.key.toStdString();
            }
            EXPECT_TRUE(changed.contains("download"));
            EXPECT_EQ(changed.contains("checkout"), vc && mode <= 1);
        }
    }
}

// The viewer on the first of two pages, the user allowed to redline: its command buttons show the
// same colour pictures, and Previous Page and the buttons of what the PDF lacks look disabled.
TEST(ViewerToolbar, EveryButtonShowsWhetherItCanBePressed) {
    qtGuiApp();
    QTemporaryDir site, system;
    ASSERT_TRUE(docfixtures::writePdf(QDir(site.path()).filePath("plan.pdf"),
                                      {QSizeF(400, 300), QSizeF(400, 300)}));
    const QString shotPath = QDir(site.path()).filePath("viewer.png");
    const HostRun run =
        runPageHost({R"({"set": "CurrentUserName", "value": "Ann"})",
                     R"({"set": "CanRedline", "value": "true"})",
                     R"({"call": "Open", "args": ["plan.pdf", "42"]})", R"({"dump": "toolbar"})",
                     QString(R"({"screenshot": "%1"})").arg(shotPath)},
                    system.path(), site.path(), {"--control", "viewer"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.dumps("toolbar").size(), 1);
    const QImage shot(shotPath);
    ASSERT_FALSE(shot.isNull());
    const QList<Button> buttons = shownButtons(run.dumps("toolbar").first());
    ASSERT_NE(find(buttons, "PrevPage"), nullptr);
    EXPECT_FALSE(find(buttons, "PrevPage")->enabled);
    expectInkExactlyOnEnabled(shot, buttons, "in the viewer");
}

} // namespace
} // namespace test_page_host_toolbars
