// One offscreen screenshot of every dialog window that is ever shown, saved with the test's
// output, and the checks of what its layout fixes: the size from its twips, every control inside
// the window, no two controls of one parent overlapping, no label cut short, row icons present.
#include "dialogfixture.h"
#include "docstore_paths.h"

#include "docmgmt/dialogs/frmabout.h"
#include "docmgmt/dialogs/frmdownload.h"
#include "docmgmt/dialogs/frmlink.h"
#include "docmgmt/dialogs/frmproperties.h"
#include "docmgmt/dialogs/frmproxy.h"
#include "docmgmt/dialogs/frmvcprompts.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/statuspanels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>

namespace test_looks {
namespace {

// Two 32-character ids that differ only in their last character; each download item carries one,
// and the FileDownloaded signal below passes G1 with the first file's path.
const QString G1 = "0123456789ABCDEF0123456789ABCDE1";
const QString G2 = "0123456789ABCDEF0123456789ABCDE2";

// Keeps the direct children of parent that are widgets but not windows of their own, that would be
// visible once parent shows, and that have an object name not starting with "qt_", the prefix Qt
// gives its internal helper widgets. isVisibleTo lets this work before the window itself is shown.
// Unnamed widgets are left out, so only the form's named controls are checked.
QList<QWidget*> controlsOf(QWidget* parent) {
    QList<QWidget*> result;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->isVisibleTo(parent) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith("qt_"))
            result << w;
    }
    return result;
}

// Checks the window's outer size in twips, then the bounds, overlaps and text fit of its controls,
// and saves a PNG of it. Controls are checked one level deep: the window's own controls and the
// children of each container among them, with nothing nested further.
void checkLook(QWidget* window, int widthTwips, int heightTwips, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    window->show();
    // Lets the pending show and layout events run, so the geometry read next is the shown one.
    QCoreApplication::processEvents();
    // The client size in twips plus the frame allowance must give the expected outer size; e.g.
    // frmDownload expects 6495, so its client width must come to 6495 minus kFormFrameWidth twips.
    EXPECT_EQ(pixelsToTwips(window->width()) + kFormFrameWidth, widthTwips);
    EXPECT_EQ(pixelsToTwips(window->height()) + kFormFrameHeight, heightTwips);
    const QList<QWidget*> top = controlsOf(window);
    // Without named controls every later check would pass vacuously; this fatal assertion returns
    // from checkLook, so no screenshot is saved either.
    ASSERT_FALSE(top.isEmpty());
    QList<QWidget*> parents{window};
    // KeyedList and PanelStatusBar are not treated as containers, so their own children escape the
    // bounds and overlap checks.
    for (QWidget* w : top)
        if (!qobject_cast<KeyedList*>(w) && !qobject_cast<PanelStatusBar*>(w))
            parents << w;
    for (QWidget* parent : parents) {
        const QList<QWidget*> siblings = controlsOf(parent);
        // Each pair is compared once, as b starts after a: n siblings give n*(n-1)/2 overlap
        // checks, e.g. 6 for 4 controls.
        for (int a = 0; a < siblings.size(); ++a) {
            QWidget* w = siblings[a];
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << w->objectName().toStdString() << " lies outside its parent";
            for (int b = a + 1; b < siblings.size(); ++b)
                EXPECT_FALSE(w->geometry().intersects(siblings[b]->geometry()))
                    << w->objectName().toStdString() << " overlaps "
                    << siblings[b]->objectName().toStdString();
            // Only text labels are measured, not those showing a pixmap. The text is laid out
            // inside the label's own rect with its alignment, and with wrapping when the label
            // wraps, so a wrapped label that is too small fails on height rather than width.
            if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
                const QFontMetrics fm(label->font());
                const QRect need = fm.boundingRect(
                    label->rect(),
                    int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0),
                    label->text());
                EXPECT_LE(need.width(), label->width()) << label->objectName().toStdString();
                EXPECT_LE(need.height(), label->height()) << label->objectName().toStdString();
            }
            // Buttons are measured by the one-line advance of their caption alone, with no room
            // counted for margins or an icon.
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()),
                          button->width())
                    << button->objectName().toStdString();
            }
        }
    }
    // DOCSTORE_BINARY_DIR joins the literal by string concatenation; mkpath creates any missing
    // folders and also succeeds when they exist.
    const QString dir = QStringLiteral(DOCSTORE_BINARY_DIR "/tests/docmgmt/dialogs/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + "/" + name + ".png", "PNG"));
}

// The English texts of the demo store, so the checks see the lengths a user sees.
LanguagePtr englishLanguage() {
    // Builds the language XML by hand and loads it through SetLanguageStrings; the tests assign
    // the returned pointer to each form.
    auto language = std::make_shared<cls_Language>();
    QString xml = "<Lang>";
    const std::pair<const char*, const char*> texts[] = {
        {"DM.DownFile", "Download Files"},
        {"DM.Name", "Name"},
        {"DM.Size", "Size"},
        {"DM.Type", "Type"},
        {"DM.ProcFile", "Processing files..."},
        {"DM.Cancel", "Cancel"},
        {"DM.Ok", "OK"},
        {"DM.AddWebLink", "Add Web Link"},
        {"DM.EnterProxy", "Proxy Log On"},
        {"Server.CABlblUsername", "User name:"},
        {"zorJqSr1.HTMLPwd", "Password:"},
        {"DM.AboutDM", "About Document Manager"},
        {"DM.Version", "Version %1"},
        {"DM.JqDocMgt", "Document Manager"},
        {"DM.PerProps", "Properties of %1"},
        {"DM.FileName", "File name"},
        {"DM.Number", "Number"},
        {"DM.Title", "Title"},
        {"DM.Desc", "Description"},
        {"DM.VC.Revision", "Revision"},
        {"DM.VC.RevisionDate", "Revision date"},
        {"DM.Pfolder", "Folder"},
        {"DM.UploadDate", "Uploaded"},
        {"DM.UploadUser", "Uploaded by"},
        {"DM.XFFiles", "Referenced files"},
        {"DM.Status", "Status"},
        {"DM.Apply", "Apply"},
        {"DM.Missing", "Missing"},
        {"DM.VC.NFOpt1", "A file of this name is already in the folder"},
        {"DM.VC.NFOpt2", "What do you want to do?"},
        {"DM.VC.NFOpt3", "Upload it as a new file"},
        {"DM.VC.NFOpt4", "Overwrite the file and delete its history"},
        {"DM.VC.DestroyPerm", "Destroy permanently"},
    };
    // Each pair becomes one element named by its key with the text in attribute v, e.g. <DM.Ok
    // v="OK"/>; texts go in unescaped, which these allow since none holds a quote, ampersand or
    // angle bracket.
    for (auto [key, text] : texts)
        xml += QStringLiteral("<%1 v=\"%2\"/>").arg(QLatin1String(key), QLatin1String(text));
    language->SetLanguageStrings(xml + "</Lang>");
    return language;
}

class Looks : public DialogTest {
protected:
    LanguagePtr english = englishLanguage();
};

TEST_F(Looks, DownloadDialog) {
    auto form = std::make_shared<frmDownload>(connectors.creator());
    form->settings.LanguageObject = english;
    form->addItem({{}, "plan.pdf", G1, "24 KB", "PDF document", {}});
    form->addItem({{}, "site.dwg", G2, "1,024 KB", "Drawing", {}});
    form->settings.ChunkSize = 10000;
    form->lTotalSize = 25000;
    // Ends with a slash, matching the paths emitted below, which are this folder followed by the
    // file name.
    form->sDownloadPath = home.filePath("x") + "/";
    ASSERT_TRUE(form->StartDownload());
    // connectors.made[0] is read only after StartDownload succeeded. The first file reports done
    // and the second an error 404, which the icon checks below expect as "check" and "error".
    emit connectors.made[0]->FileDownloaded(home.filePath("x") + "/plan.pdf", G1);
    emit connectors.made[0]->Error(404, "", home.filePath("x") + "/site.dwg");
    activate(form->formWindow());
    auto* list = form->formWindow()->findChild<KeyedList*>("DownloadList");
    EXPECT_EQ(list->itemAt(0).smallIcon(), "check");
    EXPECT_EQ(list->itemAt(1).smallIcon(), "error");
    // The icons are drawn in the rows.
    const QAbstractItemView* view = list->shownView();
    EXPECT_FALSE(view->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(view->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    checkLook(form->formWindow(), 6495, 2715, "frmDownload");
}

TEST_F(Looks, SmallDialogs) {
    auto link = std::make_shared<frmLink>();
    link->LanguageObject = english;
    link->Show(false);
    activate(link->formWindow());
    // checkLook adds kFormFrameHeight to the client height, so this expectation asks for a client
    // area exactly 795 twips high, while the width 5355 still includes the frame.
    checkLook(link->formWindow(), 5355, 795 + kFormFrameHeight, "frmLink");

    auto proxy = std::make_shared<frmProxy>();
    proxy->LanguageObject = english;
    proxy->Show(false);
    checkLook(proxy->formWindow(), 4530, 1995, "frmProxy");

    auto about = std::make_shared<frmAbout>();
    about->LanguageObject = english;
    about->Show(false);
    checkLook(about->formWindow(), 4125, 2715, "frmAbout");
}

TEST_F(Looks, VersionControlPromptsAndProperties) {
    auto prompt1 = std::make_shared<frmVCPrompt1>();
    prompt1->LanguageObject = english;
    prompt1->FileName = "plan.dwg";
    prompt1->Show(false);
    checkLook(prompt1->formWindow(), 6930, 2490, "frmVCPrompt1");

    auto prompt2 = std::make_shared<frmVCPrompt2>();
    prompt2->LanguageObject = english;
    prompt2->Caption = "Delete";
    prompt2->lblMessage = "Do you want to delete plan.dwg?";
    prompt2->Show(false);
    checkLook(prompt2->formWindow(), 4080, 1770, "frmVCPrompt2");

    // Both states are checked; with VCState set the window must be 360 twips taller, 6630 instead
    // of 6270, and its screenshot gets its own name.
    for (const bool vc : {false, true}) {
        auto props = std::make_shared<frmProperties>();
        props->LanguageObject = english;
        props->properties.FileName = "plan.dwg";
        props->properties.VCState = vc;
        props->properties.ParentFolder = "Drawings";
        props->properties.Size = "24 KB";
        props->properties.FileType = "Drawing";
        props->properties.XMLXrefs = "<Xrefs><XrefFile FileName=\"base.dwg\" Status=\"1\"/>"
                                     "<XrefFile FileName=\"grid.dwg\" Status=\"0\"/></Xrefs>";
        props->Show(false);
        checkLook(props->formWindow(), 4590, 6270 + (vc ? 360 : 0),
                  vc ? "frmProperties-vc" : "frmProperties");
    }
}

} // namespace
} // namespace test_looks
