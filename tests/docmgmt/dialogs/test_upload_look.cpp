// The upload wizard's look: page 1 with rows and the check-in frame, each saved as an offscreen
// screenshot and checked for what the layout fixes: the window's size from its twips, every
// control of the page inside the window, none overlapping another, texts not cut.
#include "docstore_paths.h"
#include "uploadfixture.h"

#include "platform/forms/statuspanels.h"
#include "platform/forms/twips.h"
#include "support/fakeengine.h"
#include "tools/demo-site/demosite.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace test_upload_look {
namespace {

// Fixture for the look checks. Each test opens the wizard through the base fixture and drives it
// to a page. It then calls checkLook, which fails on misplaced or cut controls and saves a
// screenshot.
class UploadLookTest : public UploadWizardTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so lang is replaced only after it. The new language is loaded
        // from the demo site's English strings.
        UploadWizardTest::SetUp();
        lang = std::make_shared<cls_Language>();
        lang->SetLanguageStrings(demosite::englishLanguageXml());
    }

    // The shown page's controls and the navigation bar's, in window coordinates.
    QList<QWidget*> shownControls(UploadWindow& w) {
        QList<QWidget*> result;
        // Only direct children of the current page's frame and of picNav are taken, so a control
        // inside a nested container is judged by its container. Hidden widgets are left out, and
        // so are widgets of one pixel or less in either direction.
        for (QWidget* parent : {w.frameWizard[wizard->currentPage()], w.picNav})
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible() && child->width() > 1 && child->height() > 1)
                    result << child;
        return result;
    }
    // The tree's header buttons stand over its top edge.
    static bool headerOverTree(QWidget* a, QWidget* b) {
        // The check is symmetric: the pair passes whichever of the two is UploadTree. Any widget
        // whose name starts with cmdColumn counts as a header button.
        const QString an = a->objectName(), bn = b->objectName();
        auto header = [](const QString& n) { return n.startsWith(QLatin1String("cmdColumn")); };
        return (an == QLatin1String("UploadTree") && header(bn)) ||
               (bn == QLatin1String("UploadTree") && header(an));
    }
    QRect inWindow(UploadWindow& w, QWidget* c) {
        // Mapping each control's origin to the window puts controls with different parents, the
        // page frame and picNav, into one coordinate system, so their rectangles can be compared.
        return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
    }

    void checkLook(UploadWindow& w, const QString& file) {
        QWidget* window = w.window();
        window->show();
        // Geometry is read only after the window is exposed. On a timeout the ASSERT ends
        // checkLook before any size is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The window's size, measured in twips, must match these values exactly.
        EXPECT_EQ(twips::width(window), 8175 - 90);
        EXPECT_EQ(twips::height(window), 6240 - 405);
        // UploadWindow fills its top-level window, so w.rect() can stand for the window in the
        // containment checks below.
        EXPECT_EQ(w.geometry(), window->rect());
        const QList<QWidget*> controls = shownControls(w);
        // At least eight controls must be found, so a page that shows nothing cannot pass the
        // pairwise checks trivially.
        EXPECT_GE(controls.size(), 8);
        // Every control must lie inside the window and clear of the status bar. Each pair is
        // compared once, since j starts after i. An overlap fails unless it is a column header
        // standing over UploadTree.
        for (int i = 0; i < controls.size(); ++i) {
            const QRect r = inWindow(w, controls[i]);
            EXPECT_TRUE(w.rect().contains(r)) << controls[i]->objectName().toStdString();
            EXPECT_FALSE(r.intersects(inWindow(w, w.UploadStatus)));
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(r.intersects(inWindow(w, controls[j])) &&
                             !headerOverTree(controls[i], controls[j]))
                    << controls[i]->objectName().toStdString() << " over "
                    << controls[j]->objectName().toStdString();
        }
        for (QWidget* c : controls) {
            const QString name = c->objectName();
            if (auto* label = qobject_cast<QLabel*>(c)) {
                // A word-wrapping label needs the height its text takes at its present width. Any
                // other label needs its size hint's height, and its single line of text must also
                // fit its width.
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height();
                EXPECT_LE(needed, label->height()) << name.toStdString();
                if (!label->wordWrap()) {
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                        << name.toStdString();
                }
            } else if (auto* button = qobject_cast<QAbstractButton*>(c);
                       button && name != QLatin1String("cmdColumn2")) {
                // (The references header's text is padded with blanks to its full width.)
                EXPECT_LE(button->sizeHint().width(), button->width()) << name.toStdString();
            }
        }
        // Screenshots go to tests/output under the build directory, which is created if missing.
        // grab renders the window, and a failed save fails the test.
        const QString dirPath = QStringLiteral(DOCSTORE_BINARY_DIR "/tests/output");
        QDir().mkpath(dirPath);
        EXPECT_TRUE(window->grab().save(dirPath + QLatin1Char('/') + file));
    }
};

// Page 1 after three files of 52000, 1536 and 12 bytes are dropped. The row count, the first row's
// icon and the status bar's third panel are checked before the look.
TEST_F(UploadLookTest, PageOneWithRows) {
    ScriptedWizard& f = open();
    f.UploadList1_Drop({makeFile(QStringLiteral("site plan.dwg"), 52000),
                        makeFile(QStringLiteral("report.pdf"), 1536),
                        makeFile(QStringLiteral("readme"), 12)});
    UploadWindow& w = f.w();
    ASSERT_EQ(w.UploadList1->count(), 3);
    const QModelIndex first = w.UploadList1->shownView()->model()->index(0, 0);
    EXPECT_FALSE(first.data(Qt::DecorationRole).value<QIcon>().isNull()) << "row icon";
    EXPECT_FALSE(w.UploadStatus->panelText(2).isEmpty());
    checkLook(w, QStringLiteral("frmUpload-page1.png"));
}

TEST_F(UploadLookTest, CheckInFrame) {
    // host.vc is set before open(). UploadMode 1, together with a check-in list naming plan.dwg
    // with its path, selects the check-in flow. The scripted file dialog answers cmdAdd_Click with
    // that file.
    host.vc = true;
    ScriptedWizard& f = open();
    f.UploadMode = 1;
    const QString plan = makeFile(QStringLiteral("plan.dwg"), 4000);
    f.setCheckInList(
        QStringLiteral("<CheckIn><file Name=\"plan.dwg\" WF=\"%1\"/></CheckIn>").arg(plan));
    forms.fileDialog.choose(dir.path(), {QStringLiteral("plan.dwg")});
    f.cmdAdd_Click();
    UploadWindow& w = f.w();
    // The keep-checked-out box must be shown in this mode, so checkLook also judges its place.
    ASSERT_FALSE(w.chkKeepCheckedOut->isHidden());
    checkLook(w, QStringLiteral("frmUpload-checkin.png"));
}

// Pages 2 to 5, reached as the user does: a drawing with references (fake engine) and two
// other files; the check-in list when asked.
class UploadPagesLookTest : public UploadLookTest {
protected:
    // One fake engine per test; reach scripts its reference and font paths before opening the
    // wizard.
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();

    // Opens the wizard with its real pages on the fake engine. Page 1 is filled either by a
    // check-in of plan.dgn or by dropping three files. Next is then pressed until the requested
    // page is shown.
    ScriptedWizard& reach(int page, bool checkIn) {
        engine->script.xrefPaths = {QStringLiteral("/refs/base plan.dwg"),
                                    QStringLiteral("/refs/grid.dwg")};
        engine->script.fontPaths = {QStringLiteral("/fonts/romans.shx")};
        host.vc = checkIn;
        ScriptedWizard& f = open();
        f.realPage2 = true;
        f.realPages = true;
        f.imageEngine = engine;
        if (checkIn) {
            f.UploadMode = 1;
            const QString plan = makeFile(QStringLiteral("plan.dgn"), 4000);
            f.setCheckInList(
                QStringLiteral("<CheckIn><file Name=\"plan.dgn\" WF=\"%1\"/></CheckIn>").arg(plan));
            forms.fileDialog.choose(dir.path(), {QStringLiteral("plan.dgn")});
            f.cmdAdd_Click();
        } else {
            f.UploadList1_Drop({makeFile(QStringLiteral("site plan.dwg"), 52000),
                                makeFile(QStringLiteral("report.pdf"), 1536),
                                makeFile(QStringLiteral("readme"), 12)});
        }
        // At most five Next clicks are made, so a page that refuses to advance ends the loop and
        // the EXPECT below reports it. Page 4's list stays empty until SetNextNumber supplies a
        // number, so a number is given whenever page 4 is reached without rows.
        for (int i = 0; i < 5 && f.currentPage() < page; ++i) {
            f.cmdNav_Click(3);
            if (f.currentPage() == 4 && f.w().UploadList4->count() == 0)
                f.SetNextNumber(QStringLiteral("D-0042"));
        }
        EXPECT_EQ(f.currentPage(), page);
        return f;
    }
};

TEST_F(UploadPagesLookTest, PageTwoTreeWithCheckBoxesAndIcons) {
    // The first node is skipped; every other node of the tree must carry a check state and an
    // icon.
    ScriptedWizard& f = reach(2, false);
    UploadWindow& w = f.w();
    const QList<QTreeWidgetItem*> nodes = w.UploadTree->allNodes();
    ASSERT_GE(nodes.size(), 5);
    for (QTreeWidgetItem* node : nodes.mid(1)) {
        EXPECT_TRUE(node->data(0, Qt::CheckStateRole).isValid()) << node->text(0).toStdString();
        EXPECT_FALSE(node->icon(0).isNull()) << node->text(0).toStdString();
    }
    checkLook(w, QStringLiteral("frmUpload-page2.png"));
}

TEST_F(UploadPagesLookTest, PageFourUpload) {
    // Page 4 lists the three dropped files before its look is checked.
    ScriptedWizard& f = reach(4, false);
    ASSERT_EQ(f.w().UploadList4->count(), 3);
    checkLook(f.w(), QStringLiteral("frmUpload-page4.png"));
}

TEST_F(UploadPagesLookTest, PageFourCheckIn) {
    // The check-in shows one row on page 4, with its revision date and keep-redlines controls
    // shown.
    ScriptedWizard& f = reach(4, true);
    UploadWindow& w = f.w();
    ASSERT_EQ(w.UploadList4->count(), 1);
    EXPECT_FALSE(w.txtRevDate->isHidden());
    EXPECT_FALSE(w.chkKeepRedlines->isHidden());
    checkLook(w, QStringLiteral("frmUpload-page4-checkin.png"));
}

TEST_F(UploadPagesLookTest, PageFiveSummary) {
    // The summary lists the three dropped files before its look is checked.
    ScriptedWizard& f = reach(5, false);
    ASSERT_EQ(f.w().UploadList5->count(), 3);
    checkLook(f.w(), QStringLiteral("frmUpload-page5.png"));
}

} // namespace
} // namespace test_upload_look
