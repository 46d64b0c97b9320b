#pragma once

#include "docmgmt/model/filelistrows.h"
#include "docmgmt/model/filerows.h"
#include "platform/forms/keyedlist.h"

#include <QString>
#include <functional>

// The file list's rows as the node updates see them, over the control's list. File rows are
// built again through the same row builder the listing uses.
class KeyedFileListRows : public FileListRows {
public:
    KeyedFileListRows(KeyedList& list, std::function<ListRowData(const XmlNode&)> buildFileRow)
        : m_list(list), m_build(std::move(buildFileRow)) {}

    int count() const override;
    QString text(int row) const override;
    QString key(int row) const override;
    bool hasSubItems(int row) const override;
    QString subItemText(int row, const QString& subKey) const override;
    QString subItemTag(int row, const QString& subKey) const override;
    QStringList shownNames() const override;
    void removeRow(int row) override;
    int addFolderRow(const QString& key, const QString& text, const QString& tag) override;
    void setText(int row, const QString& text) override;
    void selectAndFocus(int row) override;
    QString selectedKey() const override;
    void startLabelEdit(int row) override;
    void rebuildFileRow(int row, const XmlNode& file) override;
    void repaint() override;

private:
    ListItem at(int row) const { return m_list.itemAt(row); }
    KeyedList& m_list;
    std::function<ListRowData(const XmlNode&)> m_build;
};
