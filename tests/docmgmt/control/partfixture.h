#pragma once

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlcaptions.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/controlparts.h"
#include "docmgmt/control/ctllinks.h"
#include "docmgmt/control/ctlservices.h"
#include "docmgmt/control/ctlviews.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/noderules.h"
#include "docmgmt/control/panefocus.h"
#include "docmgmt/control/shownitems.h"
#include "docmgmt/control/thumbnailcells.h"
#include "docmgmt/control/versioncontrol.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/nodeupdates.h"
#include "docmgmt/model/permrequest.h"
#include "kit/cls_language.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/mouse.h"
#include "platform/forms/twips.h"
#include "platform/xml/xmldom.h"
#include "support/fakeforms.h"
#include "support/fakepage.h"
#include "support/fakeseams.h"
#include "support/qtapp.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The control's own surface as the parts see it: of the control's design size, it passes its
// resizes and pointer events to the layout, when the test made one, as the control does.
class PartSurface : public QWidget {
public:
    PartSurface() { resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight)); }
    ControlLayout* layout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (layout)
            layout->UserControl_Resize();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (layout)
            layout->mousePress(mouseArgs(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (layout)
            layout->mouseMove(mouseArgs(event));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (layout)
            layout->mouseRelease(mouseArgs(event));
    }
};

// What every part is made with, without the control around it: the widgets on a surface of
// their own with the toolbars' buttons as start-up adds them, the page channel over a fake page
// and the context with a language and the services given.
struct PartCore {
    explicit PartCore(const ControlServices& services) : ctx(channel, services, lang) {
        views.addToolButtons();
    }

    PartSurface surface;
    ControlViews views{&surface};
    std::unique_ptr<FakePage> page = std::make_unique<FakePage>();
    std::shared_ptr<cls_Language> lang = std::make_shared<cls_Language>();
    // Each request as raised (its data of the type raised), after the page has recorded it.
    std::function<void(const QVariant&, const QVariant&)> raised;
    ControlChannel channel{lang, surface, [this](const QVariant& action, const QVariant& data) {
                               page->receive(action, data);
                               if (raised)
                                   raised(action, data);
                           }};
    ControlContext ctx;
};

// Fake services and an empty system directory of its own.
class PartTest : public ::testing::Test {
protected:
    PartTest() {
        qputenv("DOCSTORE_SYSTEM_DIR", systemDir.path().toUtf8());
        services.dialogs = dialogs;
        services.newConnector = [this] {
            return std::make_shared<FakeConnector>(connectorReleased);
        };
    }
    ~PartTest() override {
        formsRegistry().unloadAll();
        qunsetenv("DOCSTORE_SYSTEM_DIR");
    }

    QApplication* app = qtApp();
    QTemporaryDir systemDir;
    FakeForms forms;
    std::shared_ptr<FakeDialogFactory> dialogs = std::make_shared<FakeDialogFactory>();
    std::shared_ptr<bool> connectorReleased = std::make_shared<bool>(false);
    ControlServices services;
};

// The layout on a core of its own, with the view style; the version-control updates it asks for
// go to passOn when the parts made over it set one, and the list rows it takes as clicked (the
// bare-list mode's first row) are left unexamined.
struct LayoutParts : PartCore, private VersionUpdates {
    explicit LayoutParts(const ControlServices& services) : PartCore(services) {
        surface.layout = &layout;
    }
    ~LayoutParts() override { surface.layout = nullptr; }

    // A full load as far as the layout takes part in it: the session's attributes, the display
    // mode, then the document.
    void load(const QString& xml) {
        XmlDocument parsed;
        parsed.loadXML(xml);
        const XmlNode root = parsed.documentElement();
        ctx.folders.readSessionAttributes(root);
        layout.ApplyDisplayMode();
        ctx.folders.readTransportAttribute(root);
        ctx.folders.loadRoot(parsed);
    }

    // The version-control updates as the parts made over it ask for theirs: to passOn.
    VersionUpdates& updates() { return *this; }

    ViewStyle style;
    VersionUpdates* passOn = nullptr;
    ControlLayout layout{{.ctx = ctx,
                          .surface = surface,
                          .views = views,
                          .style = style,
                          .versions = *this,
                          .examineRow = [](int) {}}};

private:
    void SetVCUI(int16_t mode, const QString& type) override {
        if (passOn)
            passOn->SetVCUI(mode, type);
    }
};

// The panes over the layout (controlparts.h): the item examined last, the pane focus, the cut,
// command enabling (whose version-control updates the parts made over it follow) and the list
// pane.
struct PaneParts : LayoutParts, PaneLayer {
    explicit PaneParts(const ControlServices& services)
        : LayoutParts(services), PaneLayer({.ctx = ctx, .views = views, .style = style}) {}
};
// The panes hold the list pane.
using ListPaneParts = PaneParts;

// The thumbnail view's cells as a test lists them, with the current cell (1-based; 0 for none).
class ListedCells final : public ThumbnailCells {
public:
    void list(const QList<ThumbnailCell>& cellList, int current) {
        listed = cellList;
        currentCell = current;
    }
    QList<ThumbnailCell> cells() const override { return listed; }
    int currentCellIndex() const override { return currentCell; }
    void setCellCaption(int index, const QString& caption, const QString& fullName) override {
        if (index < 1 || index > listed.size())
            return;
        listed[index - 1].caption = caption;
        listed[index - 1].fullName = fullName;
    }
    void setCutMarked(int index, bool marked) override {
        if (index >= 0 && index < listed.size())
            listed[index].cutMarked = marked;
    }
    void beginCaptionEdit() override {
        if (!captionEdits)
            ADD_FAILURE() << "a caption edit the test does not expect";
        ++captionEditsStarted;
    }

    QList<ThumbnailCell> listed;
    int currentCell = 0;
    bool captionEdits = true; // false: a caption edit fails the test
    int captionEditsStarted = 0;
};

// The cells a test lists, made before the layer over them.
struct TestCells {
    ListedCells cells;
};

// The list's rows or, in the thumbnail view, the listed cells as the commands see them, the
// captions and version control over the panes (controlparts.h); the layout's version-control
// updates are passed on to version control.
struct VCParts : PaneParts, TestCells, ListingLayer {
    explicit VCParts(const ControlServices& services)
        : PaneParts(services),
          ListingLayer(
              {.ctx = ctx, .views = views, .panes = *this, .style = style, .cells = cells}) {
        passOn = &versionControl;
    }
    // Version control switched on as the host's VCState "Yes" switches it (the history windows'
    // queue aside).
    void switchOn() {
        ctx.vcOn = true;
        versionControl.InitVC();
    }
};

// The folder tree and the node updates under the control's rules (controlparts.h) over a set
// with the panes (PaneParts, or VCParts where the listing shows version control): a full load
// (the tree's RefreshData) lists the top folder, and a folder's sub-folders are listed in the
// order of their nodes.
template <class Base> struct ListTreeParts : Base, TreeLayer {
    explicit ListTreeParts(const ControlServices& services)
        : Base(services), TreeLayer({.ctx = this->ctx,
                                     .views = this->views,
                                     .channel = this->channel,
                                     .surface = this->surface,
                                     .panes = *this,
                                     .layout = this->layout}) {}
    // A full load through the tree that must report nothing; the page's record starts afresh
    // after it.
    void loadReportingNothing(const QString& xml) {
        folderTree.RefreshData(xml);
        for (const QString& description : this->page->errorDescriptions())
            ADD_FAILURE() << description.toStdString();
        this->page->clear();
    }
};

// The linked-file band with the panes, the folder tree, version control and the file toolbar's
// commands of its own.
struct BandParts : ListTreeParts<VCParts> {
    using ListTreeParts<VCParts>::ListTreeParts;
    ToolCommands toolCommands;
    LinkedFiles links{{.ctx = ctx,
                       .channel = channel,
                       .selection = shown,
                       .columnsSetUp = versionControl.columnsSetUp,
                       .linkedView = *views.LinkedFileList,
                       .addLink = *views.cmdAddLink,
                       .removeLink = *views.cmdRemoveLink,
                       .list = fileList,
                       .menus = views.menus,
                       .toolCommands = toolCommands}};
};

// One set of parts (a PartCore, or a set made over one) with fake services, and the core's
// members by the names the tests use; the part under test follows as a member of the test.
template <class Parts = PartCore> class PartsTest : public PartTest {
protected:
    Parts parts{services};
    PartSurface& surface = parts.surface;
    ControlViews& views = parts.views;
    std::unique_ptr<FakePage>& page = parts.page;
    std::shared_ptr<cls_Language>& lang = parts.lang;
    ControlContext& ctx = parts.ctx;
};
