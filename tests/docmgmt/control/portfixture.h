#pragma once

#include "docmgmt/control/commandports.h"

#include <QList>
#include <optional>

// Stand-ins for the interfaces the commands reach through the control's ports. Each installs
// itself on construction and puts the owner's implementation back when it goes; every step a
// test does not override goes to the owner, so a test replaces exactly the steps it records.
template <class Interface> class StandIn : public Interface {
public:
    explicit StandIn(Port<Interface>& port) : m_port(port), owner(port.owner()) {
        port.install(this);
    }
    ~StandIn() override { m_port.install(nullptr); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    Port<Interface>& m_port;

protected:
    Interface& owner;
};

class TransfersStandIn : public StandIn<CommandTransfers> {
public:
    using StandIn::StandIn;
    bool DownloadSelectedItems(const QString& objectName, double size, int16_t mode) override {
        return owner.DownloadSelectedItems(objectName, size, mode);
    }
    void BeginUpload(const QString& checkInList) override { owner.BeginUpload(checkInList); }
    void deleteFiles(const QStringList& names) override { owner.deleteFiles(names); }
};

class HistoryOpenStandIn : public StandIn<HistoryOpen> {
public:
    using StandIn::StandIn;
    void requestVersion(const QString& versionId, const QString& itemKey) override {
        owner.requestVersion(versionId, itemKey);
    }
    void openVersion(const QString& vXML) override { owner.openVersion(vXML); }
};

class ListStandIn : public StandIn<ListPane> {
public:
    using StandIn::StandIn;
    QString listTag() const override { return owner.listTag(); }
    FileListRows& rows() override { return owner.rows(); }
    void LoadListView(const QString& key) override { owner.LoadListView(key); }
    void setListTag(const QString& key) override { owner.setListTag(key); }
    bool thumbnailView() const override { return owner.thumbnailView(); }
    void setActivePaneList() override { owner.setActivePaneList(); }
};

class ItemEditsStandIn : public StandIn<ItemEdits> {
public:
    using StandIn::StandIn;
    void DeleteSelectedItems() override { owner.DeleteSelectedItems(); }
    void EditLabel(const QString& newName, const QString& key, int listMode,
                   const QString& oldName) override {
        owner.EditLabel(newName, key, listMode, oldName);
    }
};

// The thumbnail view as a list of cells the test keeps; the current cell is 1-based, 0 for
// none.
class ListedCells : public StandIn<ThumbnailCells> {
public:
    ListedCells(Port<ThumbnailCells>& port, QList<ThumbnailCell>& list, int& current)
        : StandIn(port), m_list(list), m_current(current) {}
    QList<ThumbnailCell> cells() const override { return m_list; }
    int currentCellIndex() const override { return m_current; }
    void setCellCaption(int index, const QString& caption, const QString& fullName) override {
        if (index < 1 || index > m_list.size())
            return;
        m_list[index - 1].caption = caption;
        m_list[index - 1].fullName = fullName;
    }
    void setCutMarked(int index, bool marked) override {
        if (index >= 0 && index < m_list.size())
            m_list[index].cutMarked = marked;
    }
    void beginCaptionEdit() override {}

private:
    QList<ThumbnailCell>& m_list;
    int& m_current;
};
