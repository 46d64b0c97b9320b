// The linked-file band (the page's text, adding and removing, deleted files) and the web-link
// command with its rights, its replace question and its store request. The band is built with
// the list pane, the folder tree and version control, and with the transfers where the store's
// reply to a web link is read.
#include "controlfixture.h"
#include "partfixture.h"
#include "vcparts.h"

#include "docmgmt/control/ctllinks.h"

#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"

#include <QPushButton>

namespace test_links {
namespace {

const char* const kLinkLanguage =
    R"(<Lang><DM.File v="File"/><DM.NetLink v="Web link"/><DM.LinkImgArt v="Image"/>)"
    R"(<DM.LinkOneImg v="One image only"/><DM.LinkValidImg v="Not an image"/>)"
    R"(<DM.PermDen v="Denied"/><DM.PermLink v="No links in %1"/><DM.AccDeny v="Ask"/>)"
    R"(<DM.PermDel v="Cannot delete %1"/><DM.FileIsLinked v="Linked"/>)"
    R"(<DM.AddLink v="Add link"/><DM.LinkAlreadyExists v="Exists"/></Lang>)";

// Requests that remove links end with this CRLF, while requests that add links carry none; the
// tests check both.
const QString kCrLf = QStringLiteral("\r\n");

QString fileElement(const QString& id, const QString& name, const QString& more = QString()) {
    return QString(R"(<file ID="%1" Name="%2" ParentID="1" AccessType="4095" Type="%3" )"
                   R"(GUID="G%1" UserID="7" %4/>)")
        .arg(id, name, name.section('.', -1), more);
}

// Root folder 1 for user 5 in group 3 with the given rights mask holding the given file elements;
// an empty mode leaves the Mode attribute out.
QString store(const QString& mode, const QString& files, const QString& rootAccess = "4095") {
    return listable(
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="%1" )"
                R"(CurrentUserID="5" CurrentGroupID="3" %2>%3</folder>)")
            .arg(rootAccess, mode.isEmpty() ? QString() : "Mode=\"" + mode + "\"", files));
}

// The band's rows, the list's selection, the message boxes and the page's requests, on the
// views under test.
template <class Base> class LinksFixture : public Base {
protected:
    // US English so sizes format as the tests expect (10 bytes shows "10 B"); the destructor puts
    // back the C locale so later tests see the default.
    LinksFixture() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~LinksFixture() override { QLocale::setDefault(QLocale::c()); }

    // Clears the list's selection first, so exactly the given keys end up selected.
    void select(const QStringList& keys) {
        list->clearSelection();
        for (const QString& key : keys)
            list->item(key).setSelected(true);
    }
    QStringList bandKeys() const {
        QStringList keys;
        for (int i = 0; i < band->count(); ++i)
            keys << band->itemAt(i).key();
        return keys;
    }
    QStringList boxes() const {
        QStringList texts;
        for (const FakeMsgBox::Call& c : this->forms.msgBox.calls)
            texts << c.title + ": " + c.text;
        return texts;
    }
    // Only the page requests with this action number: below, 15 carries the <LinkedFiles> set and
    // 5 the <NewFiles> web link.
    QList<FakePage::Request> requests(int action) const {
        QList<FakePage::Request> out;
        for (const FakePage::Request& r : this->page->requests)
            if (r.action.toInt() == action)
                out << r;
        return out;
    }

    KeyedList* band = nullptr;
    KeyedList* list = nullptr;
};

class LinksTest : public LinksFixture<PartsTest<BandParts>> {
protected:
    LinksTest() {
        lang->SetLanguageStrings(kLinkLanguage);
        band = views.LinkedFileList;
        list = views.FileList;
    }
    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }
    // The band's handler, whose commands and page text the LinksTest cases drive directly.
    LinkedFiles& links() { return parts.links; }
};

// The store's reply to a web link, which the transfers read, through the page channel: the band
// with the node updates and the transfers.
class LinkReplyTest : public LinksFixture<PartsTest<TransferParts>> {
protected:
    // The same views as LinksTest, but over the transfer parts, so the store's reply enters
    // through parts.channel.
    LinkReplyTest() {
        lang->SetLanguageStrings(kLinkLanguage);
        band = views.LinkedFileList;
        list = views.FileList;
    }
    // A full load that must report nothing; the page's record starts afresh after it.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }
};

TEST_F(LinksTest, PageTextFillsTheBandAndIsKeptAsGiven) {
    load(store("1", ""));
    // The URL file sits inside an <x> element yet still becomes a row, so file elements are read
    // below the top level too.
    const QString text =
        R"(<L><file Name="a.png" ID="5" AccessType="4095" Type="png" Size="10" TNGUID="T5" )"
        R"(GUID="G5"/><x><file Name="http://x" ID="6" AccessType="1" Type="URL"/></x></L>)";
    links().setXMLLinkedFiles(text);
    // Row keys are "FI" followed by the file's ID.
    ASSERT_EQ(bandKeys(), (QStringList{"FI5", "FI6"}));
    const ListItem file = band->item("FI5");
    EXPECT_EQ(file.text(), "a.png");
    EXPECT_EQ(file.subItemText("size"), "10 B");
    EXPECT_EQ(file.subItemText("type"), "pngFile");
    EXPECT_EQ(file.subItemTag("guid"), "T5");
    EXPECT_EQ(file.foreColor(), 0u);
    const ListItem link = band->item("FI6");
    EXPECT_EQ(link.subItemText("title"), "Web link");
    // A URL row gets fore colour 0xFF0000, the "web" icon and the NetLink text as its title; the
    // file row above keeps colour 0.
    EXPECT_EQ(link.foreColor(), 0xFF0000u);
    EXPECT_EQ(link.smallIcon(), "web");
    EXPECT_TRUE(page->requests.isEmpty());

    // Again with a file already shown: fails at it, the rows before it stay, the page's text is
    // what the property gives back.
    const QString second =
        R"(<L><file Name="b.png" ID="7" AccessType="1" Type="png" Size="1" TNGUID="" GUID=""/>)"
        R"(<file Name="a.png" ID="5" AccessType="1" Type="png" Size="1" TNGUID="" GUID=""/>)"
        R"(<file Name="c.png" ID="8" AccessType="1" Type="png" Size="1" TNGUID="" GUID=""/></L>)";
    // Appends to the band: b.png becomes FI7, a.png (FI5) is already shown and raises the error
    // that stops the pass, so c.png (FI8) never arrives and FI6 from the first text stays.
    links().setXMLLinkedFiles(second);
    EXPECT_EQ(bandKeys(), (QStringList{"FI5", "FI6", "FI7"}));
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    // The single error is reported from InitLinkedFiles.
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" Private Sub InitLinkedFiles() "));
    EXPECT_EQ(links().XMLLinkedFiles().toString(), second);
}

TEST_F(LinksTest, PageTextWithAMissingOrWrongAttributeStopsThere) {
    load(store("1", ""));
    struct Case {
        const char* bad;
        int number;
    };
    // Each bad element and the error number it must report: no TNGUID gives 94, a Size of "ten"
    // gives 13, a URL without Name gives 94.
    const Case cases[] = {
        {R"(<file Name="b" ID="9" AccessType="1" Type="png" Size="1" GUID=""/>)", 94},
        {R"(<file Name="b" ID="9" AccessType="1" Type="png" Size="ten" TNGUID="" GUID=""/>)", 13},
        {R"(<file ID="9" AccessType="1" Type="URL"/>)", 94},
    };
    // Pre-incremented per case, so each case's good row has a fresh key (FI21, FI22, FI23) and
    // never collides with the row left by the case before it.
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        // Cleared so errorNumbers holds only this case's report.
        page->clear();
        const QString good =
            QString(R"(<file Name="g" ID="%1" AccessType="1" Type="URL"/>)").arg(++id);
        links().setXMLLinkedFiles("<L>" + good + c.bad + "</L>");
        EXPECT_FALSE(band->findItem(QString("FI%1").arg(id)).isNull());
        EXPECT_TRUE(band->findItem("FI9").isNull());
        EXPECT_EQ(page->errorNumbers(), QList<int>{c.number});
    }
}

TEST_F(LinksTest, VersionControlColumnsFromThePageText) {
    // Version control is switched on before the load, which adds the RevisionNumber and Number
    // columns to the band's rows.
    parts.switchOn();
    load(listable(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                  R"(CurrentUserID="5" CurrentGroupID="3" Mode="1"/>)",
                  true));
    links().setXMLLinkedFiles(
        R"(<L><file Name="a.dwg" ID="5" AccessType="1" Type="dwg" Size="2048" TNGUID="" GUID="G" )"
        R"(RevisionNumber="B" Title="t" Description="d" UploadDate="2024-01-02" Number="N"/>)"
        R"(<file Name="http://x" ID="6" AccessType="1" Type="URL"/></L>)");
    ASSERT_EQ(bandKeys(), (QStringList{"FI5", "FI6"}));
    const ListItem row = band->item("FI5");
    EXPECT_EQ(row.subItemText("RevisionNumber"), "B");
    // With version control the type reads "dwg File" with a space, where the plain band above gave
    // "pngFile".
    EXPECT_EQ(row.subItemText("type"), "dwg File");
    EXPECT_EQ(row.subItemText("date"), "2024-01-02");
    EXPECT_EQ(row.subItemText("Number"), "N");
    EXPECT_EQ(band->item("FI6").subItemText("title"), "Web link");
}

TEST_F(LinksTest, AddingFromTheListCopiesRowsAndSendsTheSet) {
    load(store("1", fileElement("5", "a.dwg") + fileElement("10", "b.dwg") +
                        R"(<file ID="11" Name="http://w" ParentID="1" AccessType="4095" )"
                        R"(Type="URL" IsUploaded="False" GUID=""/>)"));
    ASSERT_FALSE(list->findItem("FI11").isNull());
    // A tag on the source's sub-item, so the comparison below shows tags are copied as well as
    // texts.
    list->item("FI5").setSubItemTag("title", "kept tag");
    select({"FI5", "FI10", "FI11"});
    views.cmdAddLink->setEnabled(true);
    views.cmdAddLink->click();
    // One link-set request with LinkMode 0 and one element per added row, in list order, with no
    // names.
    ASSERT_EQ(requests(15).size(), 1);
    EXPECT_EQ(requests(15)[0].data, R"(<LinkedFiles LinkMode="0"><file ID="5"/><file ID="10"/>)"
                                    R"(<file ID="11"/></LinkedFiles>)");
    const ListItem copy = band->item("FI5");
    const ListItem source = list->item("FI5");
    ASSERT_EQ(copy.subItemCount(), source.subItemCount());
    for (int s = 0; s < source.subItemCount(); ++s) {
        const QString key = source.subItemKey(s);
        EXPECT_EQ(copy.subItemText(key), source.subItemText(key)) << key.toStdString();
        EXPECT_EQ(copy.subItemTag(key), source.subItemTag(key)) << key.toStdString();
    }
    EXPECT_EQ(copy.tag(), source.tag());
    // The copied URL row keeps the list's colour but shows the "file" icon, unlike the "web" icon
    // a URL from page text gets.
    EXPECT_EQ(band->item("FI11").foreColor(), 0xFF0000u);
    EXPECT_EQ(band->item("FI11").smallIcon(), "file");

    // Nothing new: skipped silently, the unchanged set still goes out.
    page->clear();
    views.cmdAddLink->click();
    EXPECT_EQ(bandKeys(), (QStringList{"FI5", "FI10", "FI11"}));
    ASSERT_EQ(requests(15).size(), 1);
    EXPECT_TRUE(requests(15)[0].data.startsWith(R"(<LinkedFiles LinkMode="0">)"));
    EXPECT_FALSE(requests(15)[0].data.contains(kCrLf));
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());
}

TEST_F(LinksTest, ImageModeLinksExactlyOneImage) {
    // plan.doc is no image, and b.JPEG counts as one despite its upper-case extension, since two
    // images yield "One image only" rather than "Not an image".
    const QString files = fileElement("1", "plan.doc") + fileElement("2", "a.png") +
                          fileElement("3", "b.JPEG") +
                          fileElement("4", "a-very-long-picture-name-shortened-in-its-caption.gif");
    struct Case {
        const char* what;
        QStringList selected;
        QStringList band;
        QStringList boxes;
    };
    // In each case the band ends with only the first image, and the request still goes with that
    // single id.
    const QList<Case> cases = {
        {"a document and an image", {"FI1", "FI2"}, {"FI2"}, {"Image: Not an image"}},
        {"two images", {"FI2", "FI3"}, {"FI2"}, {"Image: One image only"}},
        {"a long image name", {"FI4"}, {"FI4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(store("3", files));
        band->clearItems();
        forms.msgBox.calls.clear();
        select(c.selected);
        links().cmdAddLink_Click();
        EXPECT_EQ(bandKeys(), c.band);
        EXPECT_EQ(boxes(), c.boxes);
        ASSERT_EQ(requests(15).size(), 1);
        // mid(2) drops the "FI" prefix to get the id, e.g. "FI2" gives "2".
        EXPECT_EQ(requests(15)[0].data, "<LinkedFiles LinkMode=\"0\"><file ID=\"" +
                                            c.band[0].mid(2) + "\"/></LinkedFiles>");
    }
    // A row already there: only the warning, nothing sent.
    page->clear();
    forms.msgBox.calls.clear();
    select({"FI3"});
    links().cmdAddLink_Click();
    EXPECT_EQ(boxes(), QStringList{"Image: One image only"});
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbExclamation);
}

TEST_F(LinksTest, RemovingSendsTheRestWithNames) {
    load(store("1", ""));
    links().setXMLLinkedFiles(
        R"(<L><file Name="a.png" ID="5" AccessType="4095" Type="png" Size="10" TNGUID="" GUID=""/>)"
        R"(<file Name="plan.dwg" ID="10" AccessType="4095" Type="dwg" Size="1" TNGUID="" )"
        R"(GUID=""/><file Name="c&amp;d" ID="12" AccessType="1" Type="URL"/></L>)");
    band->item("FI5").setSelected(true);
    band->item("FI12").setSelected(true);
    views.cmdRemoveLink->setEnabled(true);
    // Removing FI5 and FI12 leaves FI10. The request lists every remaining row with its name under
    // LinkMode 1, ending in CRLF.
    views.cmdRemoveLink->click();
    EXPECT_EQ(bandKeys(), QStringList{"FI10"});
    ASSERT_EQ(requests(15).size(), 1);
    EXPECT_EQ(requests(15)[0].data,
              "<LinkedFiles LinkMode=\"1\"><file ID=\"10\" Name=\"plan.dwg\"/></LinkedFiles>" +
                  kCrLf);
    // Nothing selected still sends every row.
    page->clear();
    links().cmdRemoveLink_Click();
    ASSERT_EQ(requests(15).size(), 1);
    EXPECT_TRUE(requests(15)[0].data.contains(R"(<file ID="10" Name="plan.dwg"/>)"));
}

TEST_F(LinksTest, DeletedFilesLeaveTheBand) {
    load(store("1", ""));
    links().setXMLLinkedFiles(R"(<L><file Name="a" ID="5" AccessType="1" Type="URL"/>)"
                              R"(<file Name="b" ID="10" AccessType="1" Type="URL"/></L>)");
    // A user's selection is not what RemoveDeletedLinks removes. An empty id list sends nothing
    // and clears that selection.
    band->item("FI10").setSelected(true); // a selection of the user's is not what goes
    links().RemoveDeletedLinks({});
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_FALSE(band->item("FI10").selected());

    // An id no row has removes nothing, yet one request still goes out.
    links().RemoveDeletedLinks({"99"});
    ASSERT_EQ(requests(15).size(), 1); // no match still sends
    EXPECT_EQ(bandKeys(), (QStringList{"FI5", "FI10"}));

    page->clear();
    // Keys compare without case (an id with letters shows it).
    links().setXMLLinkedFiles(R"(<L><file Name="x" ID="a7" AccessType="1" Type="URL"/></L>)");
    links().RemoveDeletedLinks({"5", "A7"});
    EXPECT_EQ(bandKeys(), QStringList{"FI10"});
    ASSERT_EQ(requests(15).size(), 1);
    EXPECT_EQ(requests(15)[0].data,
              R"(<LinkedFiles LinkMode="1"><file ID="10" Name="b"/></LinkedFiles>)" + kCrLf);
}

// ---- Web links ---------------------------------------------------------------------------------

TEST_F(LinksTest, WebLinkRequestAndReplaceQuestion) {
    // The expected web-link request, with %1 as the Replace value: "False" when nothing clashes,
    // "True" after the user answers yes.
    const QString request =
        "Param1=<NewFiles><file Name=\"http://x\" ParentID=\"1\" Type=\"URL\" Size=\"0\" "
        "Description=\"\" Number=\"\" Title=\"\" GUID=\"\" XRefID=\"\" IsUploaded=\"True\" "
        "Replace=\"%1\"/></NewFiles>\r\n";
    struct Case {
        const char* what;
        QString files;
        QList<int> answers;
        QString sent; // empty: nothing
        int questions;
    };
    const QList<Case> cases = {
        {"no clash", fileElement("5", "a.dwg"), {}, request.arg("False"), 0},
        {"other case", fileElement("5", "HTTP://x"), {}, request.arg("False"), 0},
        {"same name, yes",
         fileElement("5", "http://x"),
         {MsgBoxResult::vbYes},
         request.arg("True"),
         1},
        {"same name, no", fileElement("5", "http://x"), {MsgBoxResult::vbNo}, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(store("", c.files));
        forms.msgBox.calls.clear();
        forms.msgBox.answers = c.answers;
        // The link dialog returns OK with this URL; the case then checks it was shown modal with
        // the language object.
        dialogs->linkOK = true;
        dialogs->linkURL = "http://x";
        links().AddWebLinkCommand();
        EXPECT_EQ(dialogs->log.shown.last(), "frmLink (modal)");
        EXPECT_EQ(dialogs->lastLink->LanguageObject, lang);
        EXPECT_EQ(forms.msgBox.calls.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(forms.msgBox.calls[0].title, "Add link");
            EXPECT_EQ(forms.msgBox.calls[0].text, "Exists");
            EXPECT_EQ(forms.msgBox.calls[0].buttons, MsgBoxStyle::vbYesNo);
        }
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(requests(5).isEmpty());
        } else {
            ASSERT_EQ(requests(5).size(), 1);
            EXPECT_EQ(requests(5)[0].data, c.sent);
        }
        EXPECT_TRUE(page->errorDescriptions().isEmpty());
    }
}

TEST_F(LinksTest, WebLinkRightsAndExistingLinks) {
    const QString link = R"(<file ID="7" Name="HTTP://X" ParentID="1" Type="URL" %1/>)";
    struct Case {
        const char* what;
        QString rootAccess;
        QString existing;
        bool dialogShown;
        QString box; // "" for none
        bool sent;
    };
    // Mask 4063 stops the command before the dialog opens. After the dialog, a file linked
    // elsewhere or a 4031 mask is refused, unless the current user 5 owns the file.
    const QList<Case> cases = {
        {"no upload right", "4063", "", false, "Denied: No links in Root\r\n\r\nAsk", false},
        {"linked elsewhere", "4095", link.arg(R"(AccessType="4095" IsFileLinked="1")"), true,
         "Denied: Cannot delete http://x.\r\n\r\nLinked", false},
        {"no delete right", "4095", link.arg(R"(AccessType="4031" IsFileLinked="0")"), true,
         "Denied: Cannot delete http://x.\r\n\r\nAsk", false},
        {"owner passes", "4095", link.arg(R"(AccessType="4031" OwnerID="5")"), true, "", true},
        {"delete right", "4095", link.arg(R"(AccessType="4095")"), true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(store("", c.existing, c.rootAccess));
        dialogs->log.shown.clear();
        forms.msgBox.calls.clear();
        dialogs->linkOK = true;
        dialogs->linkURL = "http://x";
        views.FileTool->button("addurllink").setEnabled(true);
        links().AddWebLinkCommand();
        EXPECT_EQ(!dialogs->log.shown.isEmpty(), c.dialogShown);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(forms.msgBox.calls.isEmpty());
        } else {
            ASSERT_EQ(forms.msgBox.calls.size(), 1);
            EXPECT_EQ(forms.msgBox.calls[0].title + ": " + forms.msgBox.calls[0].text, c.box);
            // Each refusal uses the critical icon.
            EXPECT_EQ(forms.msgBox.calls[0].icon, MsgBoxStyle::vbCritical);
        }
        EXPECT_EQ(requests(5).size(), c.sent ? 1 : 0);
        EXPECT_TRUE(page->errorDescriptions().isEmpty());
    }
}

TEST_F(LinksTest, WebLinkCancelledOrWithoutListedFolderSendsNothing) {
    load(store("", ""));
    // A cancelled dialog or an empty URL sends nothing and shows no box.
    for (auto [ok, url] : {std::pair{false, QString("http://x")}, {true, QString()}}) {
        dialogs->linkOK = ok;
        dialogs->linkURL = url;
        links().AddWebLinkCommand();
    }
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(forms.msgBox.calls.isEmpty());

    // With the list's tag cleared there is no listed folder: the dialog never shows, error 91 is
    // reported and nothing is sent.
    list->setTag(QString());
    dialogs->log.shown.clear();
    dialogs->linkOK = true;
    dialogs->linkURL = "http://x";
    links().AddWebLinkCommand();
    EXPECT_TRUE(dialogs->log.shown.isEmpty());
    EXPECT_EQ(page->errorNumbers(), QList<int>{91});
    EXPECT_TRUE(requests(5).isEmpty());
}

TEST_F(LinkReplyTest, StoreReplyAddsTheLinkWithoutAskingTheWizard) {
    load(store("", fileElement("5", "a.dwg")));
    // A reply with Replace="False" and a new URL file adds FI9 to the list through the transfers,
    // with fore colour 0xFF0000 and no error.
    parts.channel.ProcessDataFromServer(
        5, R"(<R Replace="False"><NewFiles><file ID="9" Name="http://x" ParentID="1" Type="URL" )"
           R"(AccessType="4095" IsUploaded="True" Size="0" Title="" Description="" Number="" )"
           R"(UploadDate="" UserID="5" OwnerID="5" GUID=""/></NewFiles></R>)");
    EXPECT_TRUE(page->errorDescriptions().isEmpty())
        << page->errorDescriptions().join(";").toStdString();
    ASSERT_FALSE(list->findItem("FI9").isNull());
    EXPECT_EQ(list->item("FI9").foreColor(), 0xFF0000u);
    // A reply without "Replace" is reported (after AddFile reports its empty element).
    parts.channel.ProcessDataFromServer(5, R"(<R><NewFiles/></R>)");
    ASSERT_FALSE(page->errorDescriptions().isEmpty());
    EXPECT_TRUE(page->errorDescriptions().last().endsWith(" UpdateNewFile "));
}

} // namespace
} // namespace test_links
