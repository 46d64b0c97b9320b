/*
 * Sets up tests that open a stored file in the built-in viewer, either over the parts directly
 * (OpenPartsBase) or through the whole control (OpenControlBase). Both bases expose the same
 * protected names, so OpenFixture can be a template over either. openStore yields the listing XML
 * of a small store, with or without version control, and openReply yields the server's reply to an
 * open. OpenFixture installs fake viewers and writes the cache ini so cached bodies are read from
 * a temporary folder. A test loads the store, caches a body under its object name, requests the
 * open, then feeds the reply to openStep.
 */
#pragma once

#include "controlfixture.h"
#include "vcparts.h"

#include "docmgmt/control/frmviewer.h"
#include "docmgmt/control/vcwindows.h"
#include "platform/forms/keyedlist.h"
#include "support/fakeviewer.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

// Object names of the store's bodies.
inline const QString G10 = "0123456789abcdef0123456789ab0010";
inline const QString G11 = "0123456789abcdef0123456789ab0011";
inline const QString G12 = "0123456789abcdef0123456789ab0012";
inline const QString G14 = "0123456789abcdef0123456789ab0014";
inline const QString GX = "0123456789abcdef0123456789abff01";

// Root "Root" (session user 5) with folders A (ID2) and B (ID3, no rights, holding secret.dwg
// FI14 of another owner); in the root plan.dwg (FI10, 2560 bytes, uploaded by user 3, current
// version 3 under version control), b.pdf (FI11, never uploaded) and c.pdf (FI12).
inline QString openStore(bool versionControl) {
    // %2 takes the VersionNumber attribute only when versionControl is set, so without version
    // control the same file is listed with no version.
    const QString plan = rootFile(
        "10", "plan.dwg",
        QString(R"(GUID="%1" Size="2560" UserID="3" OwnerID="5" Number="N-10" Title="Plan" )"
                R"(Description="Ground floor" UploadDate="2026-01-02" IsUploaded="True" %2)")
            .arg(G10, versionControl ? R"(VersionNumber="3")" : ""));
    const QString notUploaded =
        rootFile("11", "b.pdf", QString(R"(GUID="%1" Type="pdf" IsUploaded="False")").arg(G11));
    const QString other = rootFile("12", "c.pdf", QString(R"(GUID="%1" Type="pdf")").arg(G12));
    // Built attribute by attribute rather than with rootFile, so it can sit in folder B (ParentID
    // 3) with AccessType 0 and an owner other than session user 5.
    const QString secret = fileWith({{"ID", "14"},
                                     {"Name", "secret.dwg"},
                                     {"ParentID", "3"},
                                     {"AccessType", "0"},
                                     {"Type", "dwg"},
                                     {"GUID", G14},
                                     {"TNGUID", ""},
                                     {"OwnerID", "3"},
                                     {"FileStatus", ""},
                                     {"CheckedOutTo", ""}},
                                    "");
    // The arguments place secret inside folder B through %1, and the three root files after B
    // through %2 to %4; listable gets the same versionControl flag.
    return listable(QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" )"
                            R"(CurrentUserID="5" CurrentGroupID="2" AllowedNative="pdf;dwg" )"
                            R"(VNQZ="0"><folder ID="2" Name="A" ParentID="1" AccessType="4095"/>)"
                            R"(<folder ID="3" Name="B" ParentID="1" AccessType="0">%1</folder>)"
                            R"(%2%3%4</folder>)")
                        .arg(secret, plan, notUploaded, other),
                    versionControl);
}

// Loaded into the language object before each store load, so the messages the open raises have
// texts a test can compare.
inline const char kOpenLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/><DM.ErrOpenFile2 v=\"Cannot open\"/>"
    "<DM.FileNotOnServer v=\"Not on the server.%1Ask the owner.\"/>"
    "<DM.CantOpenFile v=\"The file cannot be opened.\"/><DM.TessorVwr v=\"Viewer\"/>"
    "<DM.VC.Version v=\"Version\"/><DM.NotAcc v=\"You may not open %1\"/>"
    "<DM.AccDeny v=\"Access denied\"/></Lang>";

// The OpenFile reply for file 10 with these extra children.
inline QString openReply(const QString& children = QString(), const QString& version = "1",
                         const QString& fileId = "10", const QString& guid = G10) {
    // The defaults describe file 10 at version 1; openPlan passes another fileId and guid to open
    // a different file under the same FileName.
    return QString(R"(<OpenFile VersionNumber="%1" FileName="plan.dwg" FileGUID="%2" )"
                   R"(FileID="%3" UserName="u" ContactID="c">%4</OpenFile>)")
        .arg(version, guid, fileId, children);
}

// Maps UserID 3 to Ann and 5 to Me, matching the session user of openStore and the currentUserName
// set in loadOpenStore.
inline const char kOpenUserList[] = R"(<UserList><User UserID="3" UserName="Ann"/>)"
                                    R"(<User UserID="5" UserName="Me"/></UserList>)";

// The open in the built-in viewer over the parts it is made with (TransferParts),
// without the control; the history windows are built by the test that needs them.
class OpenPartsBase : public VCPartTest {
protected:
    void useViewers(std::function<std::shared_ptr<IViewerControl>(QWidget*)> creator) {
        services.newViewerControl = std::move(creator);
    }
    // The windows still open close as the control's end closes them.
    void closeWindows() {
        // Forms are unloaded first, then the part's own window list is emptied so no closed window
        // stays listed.
        formsRegistry().unloadAll();
        parts.viewerWindows.clear();
    }
    void loadOpenStore(bool versionControl) {
        // Language, version-control flag and InitVC come before the load, so the listing is read
        // with version control already in its final state.
        lang->SetLanguageStrings(QString::fromLatin1(kOpenLanguage));
        ctx.vcOn = versionControl;
        parts.versionControl.InitVC();
        // The history queue starts only if buildVCWindows ran before this, since vcWindows is
        // empty until then.
        if (versionControl && vcWindows)
            vcWindows->startHistoryQueue();
        load(openStore(versionControl));
        // Set after the load, so the user list and current user name apply to the loaded store.
        ctx.xmlUserList = QString::fromLatin1(kOpenUserList);
        ctx.currentUserName = "Me";
    }
    void requestOpen(const QVariant& version = 0, const QVariant& history = false,
                     const QString& itemKey = QString()) {
        parts.viewerOpen.OpenWithTessorViewer(version, history, itemKey);
    }
    void openStep(const QString& reply) { parts.viewerOpen.OpenFileInTessorViewer(reply); }
    ViewerWindows& viewerWindows() { return parts.viewerWindows; }
    CommandEnabling& enabling() { return parts.enabling; }
    ControlLayout::MouseState layoutState() const { return parts.layout.state(); }
    // The history windows over the parts, as the control makes them after the open.
    VCWindows& buildVCWindows() {
        // emplace replaces any windows built before; viewerOpen serves both as the history source
        // and for the end of a history open.
        return vcWindows.emplace(
            VCWindows::Parts{.ctx = ctx,
                             .nodeUpdates = parts.nodeUpdates,
                             .list = parts.fileList,
                             .selection = parts.shown,
                             .downloads = parts.downloads,
                             .deletion = parts.deletion,
                             .history = parts.viewerOpen,
                             .historyOpenEnded = parts.viewerOpen.historyOpenEnded,
                             .tree = parts.folderTree,
                             .replies = parts.channel.replies(),
                             .versionControl = parts.versionControl});
    }

    // Empty until buildVCWindows; loadOpenStore checks it before starting the history queue.
    std::optional<VCWindows> vcWindows;
};

// The open in the built-in viewer as the host and the page reach it through the control.
class OpenControlBase : public ControlTest {
protected:
    void useViewers(std::function<std::shared_ptr<IViewerControl>(QWidget*)> creator) {
        // The page is made over the control, so it goes first; the control is then rebuilt so the
        // new one is made with services holding the new factory.
        page.reset();
        ctrl->Terminate();
        services.newViewerControl = std::move(creator);
        ctrl = std::make_unique<DossaroCtrl>(nullptr, services);
        page = std::make_unique<FakePage>(*ctrl);
    }
    void closeWindows() {
        page.reset();
        ctrl->Terminate();
    }
    void loadOpenStore(bool versionControl) {
        ctrl->setXMLLanguage(QString::fromLatin1(kOpenLanguage));
        // The control takes the version-control state as the text "Yes" or "No".
        ctrl->setVCState(versionControl ? "Yes" : "No");
        load(openStore(versionControl));
        ctrl->setXMLUserList(QString::fromLatin1(kOpenUserList));
    }
    void requestOpen() { ctrl->OpenWithTessorViewer(); }
    void openStep(const QString& reply) { ctrl->OpenFileInTessorViewer(reply); }
    ViewerWindows& viewerWindows() { return ctrl->viewerWindows(); }
    CommandEnabling& enabling() { return ctrl->enabling(); }
    // Only this base has list(), so OpenFixture::selectFile compiles only for OpenOnControlTest;
    // template members are instantiated only when used.
    KeyedList& list() { return *ctrl->views().FileList; }
    QStringList requestTexts() const {
        QStringList out;
        // Each request becomes "<action number> <data>", e.g. action 11 with data "x" gives "11
        // x".
        for (const FakePage::Request& r : page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }
};

// Base loaded with openStore, fake viewers and a cache folder of its own.
template <class Base> class OpenFixture : public Base {
protected:
    OpenFixture() {
        // For the control base, useViewers rebuilds the control with the fake viewers. The ini
        // holds the cache path and CRLF, a line form the control reads as its cache folder.
        this->useViewers(viewers.creator());
        QFile ini(QDir(this->systemDir.path()).filePath("DocMgtCache.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(cacheDir.path().toUtf8() + "\r\n");
    }
    // The windows still open close while the fakes' script lives.
    ~OpenFixture() override { this->closeWindows(); }

    void loadStore(bool versionControl = false) {
        this->loadOpenStore(versionControl);
        // Any error raised while loading fails the test; the page record is then cleared so later
        // checks see only the open's requests.
        for (const QString& description : this->page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        this->page->clear();
    }
    void selectFile(const QString& key) {
        KeyedList& list = this->list();
        // Selects the row, then updates command enabling for a "File" selection of that key.
        list.setSelectedItem(list.findItem(key));
        this->enabling().SetUIState("File", key);
    }
    QString cached(const QString& name) const { return cacheDir.filePath(name); }
    void cache(const QString& name, const QByteArray& body = "body") {
        QFile file(cached(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }
    // Opens file 10 with its body cached; the window made.
    std::shared_ptr<frmViewer> openPlan(const QString& fileId = "10", const QString& guid = G10) {
        // A body written earlier by the test is kept; only a missing one is cached with the
        // default body.
        if (!QFile::exists(cached(guid)))
            cache(guid);
        this->requestOpen();
        // Replies with no extra children at version "1" for the given file.
        this->openStep(openReply({}, "1", fileId, guid));
        return lastWindow();
    }
    std::shared_ptr<frmViewer> lastWindow() {
        const auto windows = this->viewerWindows().windows();
        // nullptr when no window is open or the last one is not a frmViewer.
        return windows.isEmpty() ? nullptr : std::dynamic_pointer_cast<frmViewer>(windows.back());
    }

    QTemporaryDir cacheDir;
    FakeViewers viewers;
};

using OpenTest = OpenFixture<OpenPartsBase>;
using OpenOnControlTest = OpenFixture<OpenControlBase>;
