// The upload wizard's page 2 on the fake engine: the reference tree, the references document
// and the tree's check marks.
#include "support/fakeengine.h"
#include "uploadfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace test_upload_refs {
namespace {

class ReferencePage : public UploadWizardTest {
protected:
    // The fake engine given to the wizard: its script sets the xref and font paths each scan
    // reports, and its log records the calls made, with "Open " lines for each file opened.
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();

    // Opens the fixture's wizard with the real page 2 and this engine, creates each named file and
    // drops their paths on the upload list. Call it before nodes() or nodeAt(), which read the
    // opened wizard.
    ScriptedWizard& openWith(const QStringList& names) {
        ScriptedWizard& f = open();
        f.realPage2 = true;
        f.imageEngine = engine;
        QStringList paths;
        for (const QString& name : names)
            paths << makeFile(name);
        f.UploadList1_Drop(paths);
        return f;
    }
    // text|tag|image|checked|expanded per node, in display order.
    QStringList nodes() {
        QStringList out;
        KeyedTree& tree = *wizard->w().UploadTree;
        // Node 0 is an empty placeholder and shows as "|||0|0". A reference's tag has its kind
        // added, e.g. "/refs/b/base.dwg|xref", which gives that row six fields.
        for (QTreeWidgetItem* n : tree.allNodes())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(n->text(0), KeyedTree::tag(n), KeyedTree::imageKey(n))
                       .arg(int(KeyedTree::checked(n)))
                       .arg(int(n->isExpanded()));
        return out;
    }
    // Uses the same order as nodes(), so index 0 is the placeholder.
    QTreeWidgetItem* nodeAt(int index) { return wizard->w().UploadTree->allNodes().at(index); }
};

TEST_F(ReferencePage, DrawingsListTheirReferencesAndFontsInTreeAndDocument) {
    const QString b = QStringLiteral("/refs/b");
    const QString fonts = QStringLiteral("/refs/f");
    // plan.dwg and Plan.dwg differ only in case; both are expected as separate references.
    engine->script.xrefPaths = {b + "/base.dwg", b + "/plan.dwg", b + "/Plan.dwg"};
    engine->script.fontPaths = {fonts + "/romans.shx"};
    ScriptedWizard& f = openWith({QStringLiteral("plan.dwg"), QStringLiteral("b.pdf")});
    // The batch has a drawing, so the next click is expected to stop on page 2.
    f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 2);
    const QString a = dir.path();
    EXPECT_EQ(nodes(), (QStringList{"|||0|0", "plan.dwg|" + a + "/plan.dwg|file|1|1",
                                    "base.dwg|" + b + "/base.dwg|xref|xref|1|1",
                                    "Plan.dwg|" + b + "/Plan.dwg|xref|xref|1|1",
                                    "romans.shx|" + fonts + "/romans.shx|font|font|1|1",
                                    "b.pdf|" + a + "/b.pdf|file|1|1"}));
    // Only the drawing gets an element; fonts carry no WF path, and b.pdf gets a tree node but no
    // element.
    EXPECT_EQ(f.xrefDoc().documentElement().xml(),
              "<UploadedFiles><file Name=\"plan.dwg\" Path=\"" + a +
                  "/plan.dwg\" IsUploaded=\"False\"><Xref Name=\"base.dwg\" IsUploaded=\"False\" "
                  "WF=\"" +
                  b + "/base.dwg\"/><Xref Name=\"Plan.dwg\" IsUploaded=\"False\" WF=\"" + b +
                  "/Plan.dwg\"/><Font Name=\"romans.shx\" IsUploaded=\"False\"/></file>"
                  "</UploadedFiles>");
    // Six nodes: the header's right-hand button stays.
    EXPECT_FALSE(f.w().cmdColumn3->isHidden());
    // Maps a reference name to the drawing it is listed under; an unknown name gives an empty
    // string.
    EXPECT_EQ(f.GetParentFileName(QStringLiteral("romans.shx")), QLatin1String("plan.dwg"));
    EXPECT_EQ(f.GetParentFileName(QStringLiteral("unknown.dwg")), QString());
    EXPECT_TRUE(errors.isEmpty());

    // A click on a node shows its tag in the path box of page 3.
    emit f.w().UploadTree->NodeClick(nodeAt(2));
    EXPECT_EQ(f.w().txtPath->text(), b + "/base.dwg|xref");
}

TEST_F(ReferencePage, BatchWithoutDrawingsSkipsThePage) {
    engine->script.xrefPaths = {QStringLiteral("/refs/base.dwg")};
    // Only a PDF is dropped: page 2 is built once, holds only the placeholder, is passed over, and
    // no file is opened.
    ScriptedWizard& f = openWith({QStringLiteral("a.pdf")});
    f.cmdNav_Click(3);
    EXPECT_EQ(f.page2Builds, 1);
    EXPECT_EQ(nodes(), QStringList{"|||0|0"});
    EXPECT_NE(f.currentPage(), 2);
    EXPECT_TRUE(engine->log.filter(QRegularExpression(QStringLiteral("^Open "))).isEmpty());
}

TEST_F(ReferencePage, CheckInScansDgnButNotDwg) {
    engine->script.xrefPaths = {QStringLiteral("/refs/base.dwg")};
    ScriptedWizard& f = openWith({QStringLiteral("x.dwg"), QStringLiteral("y.DGN")});
    // Check-in mode: VC on with a check-in list.
    host.vc = true;
    f.setCheckInList(QStringLiteral("<CheckIn/>"));
    // Check-in mode needs both VC on in the host and a check-in list.
    ASSERT_TRUE(f.checkInMode());
    f.scanReferences();
    const QStringList opened = engine->log.filter(QRegularExpression(QStringLiteral("^Open ")));
    ASSERT_EQ(opened.size(), 1);
    // The upper-case DGN extension is still scanned.
    EXPECT_TRUE(opened[0].endsWith(QLatin1String("y.DGN")));

    // Back in upload mode both are scanned.
    host.vc = false;
    engine->log.clear();
    f.scanReferences();
    EXPECT_EQ(engine->log.filter(QRegularExpression(QStringLiteral("^Open "))).size(), 2);
}

TEST_F(ReferencePage, HeaderButtonShownUpToEightNodes) {
    for (const int refs : {6, 7}) {
        engine->script.xrefPaths.clear();
        for (int i = 0; i < refs; ++i)
            engine->script.xrefPaths << QStringLiteral("/refs/r%1.dwg").arg(i);
        ScriptedWizard& f = openWith({QStringLiteral("plan%1.dwg").arg(refs)});
        f.scanReferences();
        // Each count adds the placeholder and the drawing: 6 references give 8 nodes and keep the
        // button; 7 give 9 and hide it.
        EXPECT_EQ(f.w().UploadTree->nodeCount(), refs + 2);
        EXPECT_EQ(f.w().cmdColumn3->isHidden(), refs + 2 >= 9) << refs;
    }
}

TEST_F(ReferencePage, TickingAReferenceTicksItsNamesakesAndRebuildsLaterPages) {
    engine->script.xrefPaths = {QStringLiteral("/refs/base.dwg"), QStringLiteral("/refs/c.dwg")};
    ScriptedWizard& f = openWith({QStringLiteral("one.dwg"), QStringLiteral("two.dwg")});
    // Goes to page 2, on to page 3 (built once), then back, so a later change on page 2 must
    // rebuild page 3.
    f.cmdNav_Click(3);
    ASSERT_EQ(f.currentPage(), 2);
    f.cmdNav_Click(3);
    ASSERT_EQ(f.page3Builds, 1);
    f.cmdNav_Click(2);
    ASSERT_EQ(f.currentPage(), 2);

    int ticks = 0;
    QObject::connect(f.w().UploadTree, &KeyedTree::NodeCheck, [&ticks] { ++ticks; });
    // one.dwg, base.dwg, c.dwg, two.dwg, base.dwg, c.dwg after the placeholder.
    nodeAt(2)->setCheckState(0, Qt::Unchecked); // the user's untick
    // NodeCheck fires only for the user's change, not for the namesake ticked along with it.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(KeyedTree::checked(nodeAt(5)));
    EXPECT_TRUE(KeyedTree::checked(nodeAt(3)));
    EXPECT_TRUE(KeyedTree::checked(nodeAt(6)));
    f.cmdNav_Click(3);
    EXPECT_EQ(f.page3Builds, 2);
}

} // namespace
} // namespace test_upload_refs
