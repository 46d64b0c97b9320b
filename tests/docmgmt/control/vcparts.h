#pragma once

#include "partfixture.h"
#include "portfixture.h"
#include "vcfixture.h"

#include "docmgmt/control/controlparts.h"
#include "platform/forms/keyedlist.h"

// Records the downloads the commands start as "name|size|mode" (a selection's names no object
// and no size, a history version's is mode 0) and answers `starts`; a history version is taken.
class DownloadRecorder : public DownloadsFake {
public:
    using DownloadsFake::DownloadsFake;
    bool DownloadSelectedItems(int16_t m) override {
        calls << QString("|-1|%1").arg(m);
        return starts;
    }
    VersionDownload downloadVersion(const HistoryVersion& version) override {
        calls << QString("%1|%2|0").arg(version.objectName).arg(version.size);
        return {.taken = true, .started = starts};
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

// The fakes a test gives the part it builds in place of its neighbours; those left null are
// the parts' own.
struct PartFakes {
    ListPane* list = nullptr;
    Downloads* downloads = nullptr;
    UploadStart* upload = nullptr;
    StoredObjectDeletion* deletion = nullptr;
    HistoryOpen* history = nullptr;
};

// The band's parts with the viewer windows and the host's modal flag the transfers are given.
struct TransferCore : BandParts {
    using BandParts::BandParts;
    ViewerWindows viewerWindows{{.page = channel, .replies = channel.replies()}};
    bool modalViewer = false;
};

// What the check-in/out and the history windows are made over, as the control makes it before
// them: the list pane, the folder tree and the node updates over version control, the linked-file
// band, the viewer windows and the transfers (controlparts.h).
struct TransferParts : TransferCore, TransferLayer {
    explicit TransferParts(const ControlServices& services)
        : TransferCore(services), TransferLayer({.ctx = ctx,
                                                 .channel = channel,
                                                 .views = views,
                                                 .surface = surface,
                                                 .panes = *this,
                                                 .listing = *this,
                                                 .tree = *this,
                                                 .layout = layout,
                                                 .viewerWindows = viewerWindows,
                                                 .modalViewer = modalViewer,
                                                 .toolCommands = toolCommands}) {}
};

// The parts loaded with vcStore and version control on, the user named "Me"; the part under
// test is built by the test over them, with the fakes it gives in place of its neighbours, and
// sees the thumbnail view's cells the test lists.
class VCPartTest : public PartsTest<TransferParts> {
protected:
    void loadStore(const QString& xml = vcStore()) {
        lang->SetLanguageStrings(QString::fromLatin1(kVCLanguage));
        parts.switchOn();
        load(xml);
        ctx.currentUserName = "Me";
    }
    // A full load, as the control's xml property makes it, that must report nothing.
    void load(const QString& xml) { parts.loadReportingNothing(xml); }
    // The page's answer, as the control passes it on.
    void serverReply(int code, const QString& data) {
        parts.channel.ProcessDataFromServer(code, data);
    }
    void runVCCommand(const QString& command) { parts.versionControl.runVCCommand(command); }

    ListPane& listFor(const PartFakes& fakes) { return fakes.list ? *fakes.list : parts.fileList; }
    Downloads& downloadsFor(const PartFakes& fakes) {
        return fakes.downloads ? *fakes.downloads : parts.downloads;
    }
    UploadStart& uploadFor(const PartFakes& fakes) {
        return fakes.upload ? *fakes.upload : parts.uploads;
    }
    StoredObjectDeletion& deletionFor(const PartFakes& fakes) {
        return fakes.deletion ? *fakes.deletion : parts.deletion;
    }
    HistoryOpen& historyFor(const PartFakes& fakes) {
        return fakes.history ? *fakes.history : parts.viewerOpen;
    }

    KeyedList& list() { return *views.FileList; }
    ListItem row(const QString& key) { return list().findItem(key); }
    void select(const QStringList& keys) {
        for (int i = 0; i < list().count(); ++i)
            list().itemAt(i).setSelected(keys.contains(list().itemAt(i).key()));
    }
    XmlNode element(const QString& key) { return ctx.folders.GetXMlNode(key); }
    QString attr(const QString& key, const char* name) {
        return element(key).attribute(QLatin1String(name));
    }
    // The thumbnail view with these cells (key, caption, full name, selected) as the parts see
    // it; the current cell is 1-based.
    void thumbnails(const QList<ThumbnailCell>& cellList, int current = 0) {
        parts.style.set(ListView::Thumbnails);
        parts.cells.list(cellList, current);
    }
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }
};
