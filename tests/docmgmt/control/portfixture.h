#pragma once

#include "docmgmt/control/commandports.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Fakes a test gives the part it builds in place of a neighbour. Each is made over the
// control's own implementation and passes on every step a test does not override, so a test
// replaces exactly the steps it records.
class DownloadsFake : public Downloads {
public:
    explicit DownloadsFake(Downloads& owner) : owner(owner) {}
    bool DownloadSelectedItems(int16_t mode) override { return owner.DownloadSelectedItems(mode); }
    VersionDownload downloadVersion(const HistoryVersion& version) override {
        return owner.downloadVersion(version);
    }

protected:
    Downloads& owner;
};

class UploadStartFake : public UploadStart {
public:
    explicit UploadStartFake(UploadStart& owner) : owner(owner) {}
    void BeginUpload(const QString& checkInList) override { owner.BeginUpload(checkInList); }

protected:
    UploadStart& owner;
};

class DeletionFake : public StoredObjectDeletion {
public:
    explicit DeletionFake(StoredObjectDeletion& owner) : owner(owner) {}
    void deleteFiles(const QStringList& names) override { owner.deleteFiles(names); }

protected:
    StoredObjectDeletion& owner;
};

class HistoryOpenFake : public HistoryOpen {
public:
    explicit HistoryOpenFake(HistoryOpen& owner) : owner(owner) {}
    void requestVersion(const QString& versionId, const QString& itemKey) override {
        owner.requestVersion(versionId, itemKey);
    }
    void openVersion(const QString& vXML) override { owner.openVersion(vXML); }

protected:
    HistoryOpen& owner;
};

class ListFake : public ListPane {
public:
    explicit ListFake(ListPane& owner) : owner(owner) {}
    QString listTag() const override { return owner.listTag(); }
    FileListRows& rows() override { return owner.rows(); }
    void LoadListView(const QString& key) override { owner.LoadListView(key); }
    void setListTag(const QString& key) override { owner.setListTag(key); }
    bool thumbnailView() const override { return owner.thumbnailView(); }
    void setActivePaneList() override { owner.setActivePaneList(); }

protected:
    ListPane& owner;
};
