#pragma once

#include "controlfixture.h"
#include "docmgmt/control/thumbview.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "portfixture.h"

#include <list>
#include <optional>

// A store under version control with the session's user 5 (group 2): folders A (ID2, full
// rights) and B (ID3, none); in the root, plan.dwg (FI10, not checked out), mine.dwg (FI11,
// checked out to user 5), theirs.dwg (FI12, uploaded and checked out by user 3), old.dwg (FI15,
// version 3, checked out to user 5), and the web link FI13; in A, a.pdf (FI20).
inline QString vcStore(const QString& plan = QString()) {
    return listable(
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                R"(CurrentGroupID="2" SessionID="77" ProxyUser="" IsUsingSSL="0">)"
                R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
                R"(<file ID="20" ParentID="2" Name="a.pdf" Type="pdf" GUID="GA" TNGUID="" )"
                R"(AccessType="4095" FileStatus="ACTIVE" CheckedOutTo="" CheckedOutToUserID=""/>)"
                R"(</folder>)"
                R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
                R"(<file ID="10" ParentID="1" Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="T10" )"
                R"(OwnerID="5" AccessType="4095" FileStatus="ACTIVE" CheckedOutTo="" )"
                R"(CheckedOutToUserID="" %1/>)"
                R"(<file ID="11" ParentID="1" Name="mine.dwg" Type="dwg" GUID="G11" TNGUID="" )"
                R"(OwnerID="5" AccessType="4095" FileStatus="CHECKEDOUT" CheckedOutTo="Me" )"
                R"(CheckedOutToUserID="5"/>)"
                R"(<file ID="12" ParentID="1" Name="theirs.dwg" Type="dwg" GUID="G12" TNGUID="" )"
                R"(UserID="3" OwnerID="3" AccessType="4095" FileStatus="CHECKEDOUT" )"
                R"(CheckedOutTo="Ann" CheckedOutToUserID="3"/>)"
                R"(<file ID="15" ParentID="1" Name="old.dwg" Type="dwg" GUID="G15" TNGUID="" )"
                R"(OwnerID="0" AccessType="4095" FileStatus="CHECKEDOUT" CheckedOutTo="Me" )"
                R"(CheckedOutToUserID="5" VersionNumber="3"/>)"
                R"(<file ID="13" ParentID="1" Name="site" Type="URL" AccessType="4095" )"
                R"(FileStatus="" CheckedOutTo="" CheckedOutToUserID=""/>)"
                R"(</folder>)")
            .arg(plan),
        true);
}

inline const char kVCLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/>"
    "<DM.VC.PermCheckOut v=\"You may not check out %1\"/><DM.PermDen v=\"Denied\"/>"
    "<DM.VC.ConfDownload v=\"Copy?\"/><DM.VC.ConfMDownload v=\"Copies?\"/>"
    "<DM.VC.Download v=\"Download a copy\"/><DM.VC.MDownload v=\"Download %1 copies?\"/>"
    "<DM.VC.ConfirmUndo v=\"Undo?\"/><DM.VC.ConfUndoTitle v=\"Undo\"/>"
    "<DM.VC.OverwriteRecover v=\"Overwrite %1?\"/><DM.PermOneOnly v=\"One only\"/>"
    "<DM.FolderPermsPrevailInEffect v=\"Folder rights of %1 prevail\"/>"
    "<DM.ItemPerms v=\"Permissions of %1\"/><DM.SubConf1 v=\"Subscribe to %1\"/>"
    "<DM.ConfirmSubscription v=\"Subscribe\"/><DM.InvalidProxy v=\"Invalid proxy\"/>"
    "<DM.Badlogon v=\"Bad logon\"/></Lang>";

// Records the downloads the commands start as "name|size|mode" and answers `starts`; the upload
// and the deletes go on to the control.
class DownloadRecorder : public TransfersFake {
public:
    using TransfersFake::TransfersFake;
    bool DownloadSelectedItems(const QString& n, double s, int16_t m) override {
        calls << QString("%1|%2|%3").arg(n).arg(s).arg(m);
        return starts;
    }
    QStringList calls;
    bool starts = true;
};

// Records the folders the commands list again, instead of listing them.
class ListingRecorder : public ListFake {
public:
    using ListFake::ListFake;
    void LoadListView(const QString& key) override { loads << key; }
    QStringList loads;
};

// The thumbnail view's cells as the parts a test builds see them: the control's own until the
// test lists its cells (key, selected; the current cell 1-based, 0 for none).
class TestCells final : public ThumbnailCells {
public:
    explicit TestCells(ThumbnailCells& owner) : m_owner(owner) {}
    void list(const QList<ThumbnailCell>& cellList, int current) {
        listed = cellList;
        currentCell = current;
        m_listed = true;
    }
    QList<ThumbnailCell> cells() const override { return m_listed ? listed : m_owner.cells(); }
    int currentCellIndex() const override {
        return m_listed ? currentCell : m_owner.currentCellIndex();
    }
    void setCellCaption(int index, const QString& caption, const QString& fullName) override {
        if (!m_listed)
            return m_owner.setCellCaption(index, caption, fullName);
        if (index < 1 || index > listed.size())
            return;
        listed[index - 1].caption = caption;
        listed[index - 1].fullName = fullName;
    }
    void setCutMarked(int index, bool marked) override {
        if (!m_listed)
            return m_owner.setCutMarked(index, marked);
        if (index >= 0 && index < listed.size())
            listed[index].cutMarked = marked;
    }
    void beginCaptionEdit() override {
        if (!m_listed)
            m_owner.beginCaptionEdit();
    }

    QList<ThumbnailCell> listed;
    int currentCell = 0;

private:
    ThumbnailCells& m_owner;
    bool m_listed = false;
};

// The fakes a test gives the part it builds in place of its neighbours; those left null are
// the control's own.
struct PartFakes {
    ListPane* list = nullptr;
    CommandTransfers* transfers = nullptr;
    HistoryOpen* history = nullptr;
};

// The ports of a part a test builds: the fakes given, else the control's own neighbours, and
// the test's cells.
struct PartPorts {
    PartPorts(DossaroCtrl& ctrl, const PartFakes& fakes, TestCells& testCells)
        : cells(testCells), ports{.list =
                                      Port<ListPane>(fakes.list ? *fakes.list : ctrl.fileList()),
                                  .transfers = Port<CommandTransfers>(
                                      fakes.transfers ? *fakes.transfers : ctrl.transfers()),
                                  .history = Port<HistoryOpen>(fakes.history ? *fakes.history
                                                                             : ctrl.transfers()),
                                  .cells = cells,
                                  .open = Port<FileOpen>(ctrl.transfers())} {}
    Port<ThumbnailCells> cells;
    CommandPorts ports;
};

// The control loaded with vcStore and version control on, the root listed, the user named "Me".
class VCTest : public ControlTest {
protected:
    ~VCTest() override {
        // The control's own parts take their replies and commands back before the test's parts
        // go.
        if (controlReplies)
            ctrl->replies() = *controlReplies;
        routeCommands(ctrl->checkInOut(), ctrl->vcWindows());
    }

    // The check-in/out and history windows under test: those the test built, else the
    // control's.
    CheckInOut& checkInOut() { return builtCheckInOut ? *builtCheckInOut : ctrl->checkInOut(); }
    VCWindows& vcWindows() { return builtVCWindows ? *builtVCWindows : ctrl->vcWindows(); }

    // The part under test, built over the control's context, node updates, view style and
    // widgets with the fakes given; the page's replies it registers reach it instead of the
    // control's part. One part of a kind per test.
    CheckInOut& buildCheckInOut(const PartFakes& fakes = {}) {
        const CommandPorts& ports = partPorts.emplace_back(*ctrl, fakes, testCells).ports;
        keepControlReplies();
        builtCheckInOut.emplace(
            ctrl->context(), ctrl->examinedItem(), ctrl->nodeUpdates(),
            CheckInOut::Parts{*ports.list, *ports.transfers, partEvents, *ports.cells},
            ctrl->viewStyle(), ctrl->fileList(), ctrl->replies(), ctrl->versionControl());
        return *builtCheckInOut;
    }
    VCWindows& buildVCWindows(const PartFakes& fakes = {}) {
        const CommandPorts& ports = partPorts.emplace_back(*ctrl, fakes, testCells).ports;
        keepControlReplies();
        builtVCWindows.emplace(ctrl->context(), ctrl->nodeUpdates(),
                               VCWindows::Parts{*ports.list, *ports.transfers, *ports.history,
                                                partEvents, *ports.cells},
                               partHistoryFile, ctrl->viewStyle(), ctrl->fileList(),
                               ctrl->folderTree(), ctrl->replies(), ctrl->versionControl());
        return *builtVCWindows;
    }
    // The rights commands, started from menu items of their own (partMenus, which hold the
    // items these commands are started from).
    RightsCommands& buildRightsCommands(const PartFakes& fakes = {}) {
        const CommandPorts& ports = partPorts.emplace_back(*ctrl, fakes, testCells).ports;
        for (const char* name : {"mnuRootPermissions", "mnuTreePermissions", "mnuListPermissions",
                                 "mnuFileProperties", "mnuTreeSubscribe", "mnuFileComments"})
            partMenus.add(QString(), QLatin1String(name));
        keepControlReplies();
        builtRights.emplace(ctrl->context(), ctrl->examinedItem(), ctrl->paneFocus(),
                            ctrl->channel(), *ports.list, *ports.cells, ctrl->viewStyle(),
                            ctrl->fileList(), ctrl->folderTree(), partMenus, partToolCommands);
        return *builtRights;
    }
    // The rights commands under test: those the test built, else the control's.
    RightsCommands& rights() { return builtRights ? *builtRights : ctrl->rightsCommands(); }
    // The menus the commands under test are started from.
    MenuSet& menus() { return builtRights ? partMenus : ctrl->views().menus; }
    // The control's replies as its own parts registered them, kept before the first part the
    // test builds registers its own.
    void keepControlReplies() {
        if (!controlReplies)
            controlReplies = ctrl->replies();
    }
    // The version-control commands, as the control's command table starts them, go to these.
    void routeCommands(CheckInOut& inOut, VCWindows& windows) {
        VersionControl& vc = ctrl->versionControl();
        vc.setCommand("CheckOutNodes", [&inOut] { inOut.CheckOutNodes(); });
        vc.setCommand("UndoCheckOut", [&inOut] { inOut.UndoCheckOut(); });
        vc.setCommand("CheckIn", [&inOut] { inOut.CheckIn(); });
        vc.setCommand("VCHistory", [&windows] { windows.VCHistory(); });
        vc.setCommand("ViewDeletedItems", [&windows] { windows.ViewDeletedItems(); });
    }

    void loadStore(const QString& xml = vcStore()) {
        ctrl->setXMLLanguage(QString::fromLatin1(kVCLanguage));
        ctrl->setVCState("Yes");
        load(xml);
        ctrl->setCurrentUserName("Me");
    }
    KeyedList& list() { return *ctrl->views().FileList; }
    ListItem row(const QString& key) { return list().findItem(key); }
    void select(const QStringList& keys) {
        for (int i = 0; i < list().count(); ++i)
            list().itemAt(i).setSelected(keys.contains(list().itemAt(i).key()));
    }
    XmlNode element(const QString& key) { return ctrl->folders().GetXMlNode(key); }
    QString attr(const QString& key, const char* name) {
        return element(key).attribute(QLatin1String(name));
    }
    // The thumbnail view with these cells (key, selected) as the parts the test builds see
    // it; the current cell is 1-based.
    void thumbnails(const QList<ThumbnailCell>& cellList, int current = 0) {
        ctrl->viewStyle().set(ListView::Thumbnails);
        testCells.list(cellList, current);
    }
    // The thumbnail view showing these cells (key, full name, selected), as the control's
    // parts read it; the caption is fitted from the full name.
    void viewCells(const QList<ThumbnailCell>& cellList) {
        ctrl->viewStyle().set(ListView::Thumbnails);
        QList<ThumbnailGrid::Cell> shown;
        for (const ThumbnailCell& c : cellList) {
            ThumbnailGrid::Cell cell;
            cell.key = c.key;
            cell.fullName = c.fullName;
            cell.selected = c.selected;
            shown << cell;
        }
        ctrl->thumbnails().showCells(shown);
    }
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }

    TestCells testCells{ctrl->thumbnailCells()};
    QList<ThumbnailCell>& cells = testCells.listed;
    std::list<PartPorts> partPorts;
    // The transfers' events and the history window's file as the parts the test builds follow
    // them (the control's transfers tell the control's own parts).
    TransferEvents partEvents;
    HistoryWindowFile partHistoryFile;
    std::optional<CheckInOut> builtCheckInOut;
    std::optional<VCWindows> builtVCWindows;
    MenuSet partMenus;
    // The file toolbar's commands of the rights commands the test builds (the toolbar's own
    // buttons stay the control's).
    ToolCommands partToolCommands;
    std::optional<RightsCommands> builtRights;
    std::optional<ReplyTable> controlReplies;
};
