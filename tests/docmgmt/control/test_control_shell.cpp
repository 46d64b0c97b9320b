/*
 * Drives a freshly built control through the fixture's fake page. It covers the start-up layout of
 * toolbars, menus and hidden views, restoring from a property bag and the setters that parse, the
 * table of host members, teardown, refresh and the queued proxy check. page records what the
 * control sends. page->onRequest lets a test answer a request inside the send, as a host page
 * would. Most tests end by requiring that no request went out, so a path that sends something
 * unexpectedly fails there.
 */
#include "controlfixture.h"

#include "docmgmt/control/dispids.h"
#include "kit/cls_language.h"
#include "kit/objectsafety.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include <QCoreApplication>

#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include <QMetaMethod>

namespace test_control_shell {
namespace {

TEST_F(ControlTest, StartUpBuildsToolbarsMenusAndHiddenViews) {
    ControlViews& v = ctrl->views();
    QStringList keys;
    // The keys are collected in toolbar order, with the separators Sep1 to Sep6 among them.
    for (ToolButton* b : v.FileTool->buttons())
        keys << b->key();
    EXPECT_EQ(keys,
              (QStringList{"refresh",     "Sep1",       "newfolder",    "addurllink",   "upload",
                           "download",    "Sep2",       "tessorviewer", "nativeviewer", "Sep3",
                           "find",        "cut",        "paste",        "delete",       "Sep4",
                           "permissions", "properties", "Sep5",         "about",        "Sep6"}));
    // Separators are disabled, not merely styled.
    EXPECT_FALSE(v.FileTool->button("Sep4").enabled());
    EXPECT_EQ(v.FileTool->button("find").style(), ToolButton::Style::Check);
    EXPECT_EQ(v.FileTool->button("cut").style(), ToolButton::Style::Default);
    EXPECT_EQ(v.FileTool->button("Sep2").style(), ToolButton::Style::Separator);
    EXPECT_EQ(v.FileTool->button("upload").imageKey(), "upload");

    // Item 4 is checked in both view menus, and this agrees with the Report view being current.
    EXPECT_TRUE(v.menus.item("mnuViewItem(4)").checked());
    EXPECT_TRUE(v.menus.item("mnuToolViewItem(4)").checked());
    EXPECT_FALSE(v.menus.item("mnuViewItem(1)").checked());
    EXPECT_EQ(ctrl->currentView(), DossaroCtrl::Report);

    // All three lists stay hidden at start-up.
    EXPECT_TRUE(v.FileTree->isHidden());
    EXPECT_TRUE(v.FileList->isHidden());
    EXPECT_TRUE(v.LinkedFileList->isHidden());
    // ViewTool begins exactly where FileTool ends: its left equals FileTool's left plus FileTool's
    // width, both in twips.
    EXPECT_EQ(twips::left(v.ViewTool), twips::left(v.FileTool) + v.FileTool->widthTwips());
    EXPECT_EQ(v.ViewTool->button("view").style(), ToolButton::Style::Check);
    EXPECT_FALSE(ctrl->modalViewer());
    EXPECT_TRUE(page->requests.isEmpty());

    // A new instance hides the two view-deleted items while version control is off.
    ctrl->InitProperties();
    EXPECT_FALSE(v.menus.item("mnuRootViewDeleted").visible());
    EXPECT_FALSE(v.menus.item("mnuVCViewDeleted").visible());
}

// ReadProperties stores each restored value as given. It parses no language, loads no folder,
// shows no view, sends nothing and emits no PropertyChanged. Contrast setProperty in the next
// test.
TEST_F(ControlTest, RestoredPropertiesAreKeptOnly) {
    QStringList changed;
    QObject::connect(ctrl.get(), &DossaroCtrl::PropertyChanged,
                     [&](const QString& n) { changed << n; });
    const QString folder =
        "<folder ID=\"1\" Name=\"Root\" CurrentUserID=\"7\" CurrentGroupID=\"1\"/>";
    ctrl->ReadProperties({{"xml", folder},
                          {"xmlUserList", "<UserList/>"},
                          {"XMLLanguage", kLanguage},
                          {"ServerPath", "/store/"}});
    EXPECT_EQ(ctrl->xml(), folder);
    EXPECT_EQ(ctrl->XMLUserList().toString(), "<UserList/>");
    EXPECT_EQ(ctrl->ServerPath(), "/store/");
    EXPECT_EQ(ctrl->XMLLanguage().toString(), kLanguage);
    // Nothing parsed, loaded or shown.
    EXPECT_EQ(ctrl->languageObject()->GetString("DM.JqDocMgt"), "");
    EXPECT_TRUE(ctrl->folderDocument().isEmpty());
    EXPECT_TRUE(ctrl->views().FileTree->isHidden());
    EXPECT_TRUE(page->requests.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(ControlTest, XmlLetRestoresApostrophesAndCurrentXmlFollowsLocalChanges) {
    QStringList changed;
    QObject::connect(ctrl.get(), &DossaroCtrl::PropertyChanged,
                     [&](const QString& n) { changed << n; });
    // setProperty goes through the setter. The token "chr(*)" becomes an apostrophe, and
    // PropertyChanged("xml") is emitted exactly once.
    ASSERT_TRUE(ctrl->setProperty(
        "xml", "<folder ID=\"1\" Name=\"Bobchr(*)s\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>"));
    EXPECT_EQ(ctrl->property("xml").toString(),
              "<folder ID=\"1\" Name=\"Bob's\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>");
    EXPECT_EQ(changed, QStringList{"xml"});

    // This edits the loaded document directly. CurrentXML serialises the live document, while
    // xml() keeps the text last set.
    ctrl->folderDocument().documentElement().setAttribute("Name", "Renamed");
    EXPECT_TRUE(ctrl->CurrentXML().contains("Name=\"Renamed\""));
    EXPECT_EQ(ctrl->xml(),
              "<folder ID=\"1\" Name=\"Bob's\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>");
}

TEST_F(ControlTest, UserNameFromTheUserList) {
    const QString users = "<UserList><User UserID=\"7\" UserName=\"Ann\"/>"
                          "<User UserID=\"8\" UserName=\"Ochr(*)Brien\"/></UserList>";
    // Before any folder XML there is no current user. The lookup answers "Error!" and sends one
    // action-11 report whose description ends with " USERNAME".
    ctrl->setXMLUserList(users);
    EXPECT_EQ(ctrl->currentUserName(), "Error!");
    ASSERT_EQ(page->errorDescriptions().size(), 1);
    EXPECT_TRUE(page->errorDescriptions()[0].endsWith(" USERNAME"));
    EXPECT_EQ(page->count(11), 1);

    page->clear();
    ctrl->setXml("<folder ID=\"1\" CurrentUserID=\"7\" CurrentGroupID=\"1\"/>");
    EXPECT_EQ(ctrl->USERNAME(), "Ann");
    // Setting the user list after the folder XML for user 8 also restores "chr(*)" in the list, so
    // the name comes back as O'Brien.
    ctrl->setXml("<folder ID=\"1\" CurrentUserID=\"8\" CurrentGroupID=\"1\"/>");
    ctrl->setXMLUserList(users);
    EXPECT_EQ(ctrl->currentUserName(), "O'Brien") << "the lookup reads the restored apostrophe";
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(ControlTest, WidthAndHeightAreSixteenBitTwips) {
    const int before = twips::width(ctrl.get());
    // 40000 twips does not fit in a short (32767 at most). The setter reports error 6 and leaves
    // the width as it was.
    ctrl->setProperty("Width", 40000);
    EXPECT_EQ(page->count(11), 1);
    EXPECT_EQ(page->errorNumbers(), QList<int>{6});
    EXPECT_EQ(twips::width(ctrl.get()), before);

    // 3000 and 1500 twips become 200 and 100 pixels, which is 15 twips per pixel. Height also
    // accepts the string "1500".
    ctrl->setProperty("Width", 3000);
    ctrl->setProperty("Height", "1500");
    EXPECT_EQ(ctrl->size(), QSize(200, 100));
    const QVariant width = ctrl->property("Width");
    EXPECT_EQ(width.typeId(), QMetaType::Short);
    EXPECT_EQ(width.toInt(), 3000);

    // A control wider than 32767 twips cannot report its width: action 11 and 0.
    ctrl->resize(2200, 100);
    page->clear();
    EXPECT_EQ(ctrl->property("Width").toInt(), 0);
    EXPECT_EQ(page->count(11), 1);
}

// Each host member is found both by name and by identifier. The table holds 53 entries.
TEST_F(ControlTest, HostInterfaceIsBoundByNameAndIdentifier) {
    EXPECT_EQ(dispidOf("ProcessDataFromServer"), 0x600300D4);
    EXPECT_EQ(dispidOf("ProxyUser"), 0x68030011);
    EXPECT_EQ(dispidOf("UploadedFiles"), 0x68030000);
    EXPECT_EQ(dispidOf("GetHwndFromXMLStr"), 0x600300E6);
    EXPECT_STREQ(hostMemberOf(0x6803000A)->name, "xml");
    EXPECT_EQ(hostMembers().size(), 53u);

    // Every member is reachable through the meta-object.
    const QMetaObject* meta = ctrl->metaObject();
    QStringList methods;
    // methodOffset skips the base classes' methods, so a method member must be declared by the
    // control's own class. indexOfProperty also searches inherited properties.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).name());
    for (const HostMember& m : hostMembers()) {
        if (m.kind == HostMember::Property)
            EXPECT_GE(meta->indexOfProperty(m.name), 0) << m.name;
        else
            EXPECT_TRUE(methods.contains(QLatin1String(m.name))) << m.name;
    }
    const int signal = meta->indexOfSignal("SendDataToServer(QVariant,QVariant)");
    EXPECT_GE(signal, 0);
    EXPECT_EQ(ctrl->property("PermissionObject").value<QObject*>(), nullptr)
        << "no permission object before the first folder XML";

    // Safe for scripting and for initialising from page data.
    uint32_t supported = 0, enabled = 0;
    EXPECT_EQ(ctrl->GetInterfaceSafetyOptions(QUuid(IID_IDispatch), supported, enabled), S_OK);
    EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    EXPECT_EQ(ctrl->GetInterfaceSafetyOptions(QUuid(IID_IPersistPropertyBag), supported, enabled),
              S_OK);
    EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_DATA);
}

TEST_F(ControlTest, TerminateUnloadsEveryFormAndReleasesTheThumbnailConnector) {
    FormLog viewerLog;
    auto viewer = std::make_shared<FakeViewerWindow>("5", viewerLog);
    // The fake viewer has ID "5" and is registered under key "1". Its log names it "frmViewer:5"
    // on unload.
    ctrl->viewerWindows().add("1", viewer);
    ctrl->downloads().holdDownloadForm(dialogs->createDownloadForm());
    ctrl->ShowAbout();
    // The first call creates the connector. The second call reuses it, so connectorsMade stays at
    // 1.
    ASSERT_TRUE(ctrl->thumbnails().connector());
    EXPECT_EQ(connectorsMade, 1);
    ctrl->thumbnails().connector();
    EXPECT_EQ(connectorsMade, 1) << "one thumbnail Connector at a time";
    EXPECT_EQ(dialogs->log.shown, QStringList{"frmAbout (modal)"});
    EXPECT_EQ(dialogs->lastAbout->LanguageObject, ctrl->languageObject());

    // Terminate unloads the viewer, then the download form before the about form. It releases the
    // connector, empties the form registry and the viewer list, and sends nothing.
    ctrl->Terminate();
    EXPECT_TRUE(*connectorReleased);
    EXPECT_EQ(viewerLog.unloaded, QStringList{"frmViewer:5"});
    EXPECT_EQ(dialogs->log.unloaded, (QStringList{"frmDownload", "frmAbout"}));
    EXPECT_EQ(formsRegistry().count(), 0);
    EXPECT_EQ(ctrl->viewerWindows().count(), 0);
    EXPECT_TRUE(page->requests.isEmpty());
}

TEST_F(ControlTest, FileToolRefreshAsksForTheFolderXmlAndTheAnswerReplacesIt) {
    // The fake page answers action 17 synchronously through ProcessDataFromServer, so the new
    // folder XML is in place before clickButton returns.
    page->onRequest = [&](const FakePage::Request& r) {
        if (r.action.toInt() == 17)
            ctrl->ProcessDataFromServer(
                17, "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>");
    };
    ctrl->views().FileTool->clickButton("refresh");
    ASSERT_EQ(page->requests.size(), 1);
    // Refresh sends action 17 as a short, with empty data.
    EXPECT_EQ(page->requests[0].action.typeId(), QMetaType::Short);
    EXPECT_EQ(page->requests[0].data, "");
    EXPECT_EQ(ctrl->xml(), "<folder ID=\"1\" CurrentUserID=\"1\" CurrentGroupID=\"1\"/>")
        << "answered inside the event";
}

// The proxy check runs after every show by the host, once the show event has returned.
TEST_F(ControlTest, ProxyCheckRunsAfterEveryShow) {
    int checks = 0;
    services.connectedThroughProxy = [&] {
        ++checks;
        return false;
    };
    // The control is rebuilt so that it holds the services with the counting proxy check. The old
    // page is released before its control is replaced, and a new page is built on the new control.
    page.reset();
    ctrl->Terminate();
    ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
    page = std::make_unique<FakePage>(*ctrl);
    ctrl->show();
    // The check is queued rather than run inside show. It is still zero until events are
    // processed.
    EXPECT_EQ(checks, 0);
    QCoreApplication::processEvents();
    ctrl->hide();
    // Hiding and showing again queues a second check, which brings the total to two.
    ctrl->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, 2);
}

} // namespace
} // namespace test_control_shell
