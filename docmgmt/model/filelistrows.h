#pragma once

#include "platform/xml/xmldom.h"

#include <QString>
#include <QStringList>

// What the node updates need of the file list's rows. Rows are numbered from 0 in display
// order; sub-items are found by their keys ("guid", ...).
class FileListRows {
public:
    virtual ~FileListRows() = default;

    virtual int count() const = 0;
    virtual QString text(int row) const = 0;
    virtual QString key(int row) const = 0;
    virtual bool hasSubItems(int row) const = 0; // file rows have them, folder rows not
    virtual QString subItemText(int row, const QString& subKey) const = 0;
    virtual QString subItemTag(int row, const QString& subKey) const = 0;
    // The names the listed folder shows: the rows' texts, or in the thumbnail view the names
    // its cells keep.
    virtual QStringList shownNames() const = 0;

    virtual void removeRow(int row) = 0;
    // A folder row at the end: large icon "largefolder", small icon "closed". Returns its row.
    virtual int addFolderRow(const QString& key, const QString& text, const QString& tag) = 0;
    virtual void setText(int row, const QString& text) = 0;
    // Selects the row alone, makes it current and gives the list the focus.
    virtual void selectAndFocus(int row) = 0;
    // The key of the current (selected) row; "" when none.
    virtual QString selectedKey() const = 0;
    virtual void startLabelEdit(int row) = 0;
    // Builds the row of a file element again, as the listing builds file rows.
    virtual void rebuildFileRow(int row, const XmlNode& file) = 0;
    virtual void repaint() = 0;

    int findText(const QString& name) const {
        for (int row = 0; row < count(); ++row)
            if (text(row) == name)
                return row;
        return -1;
    }
    int findKey(const QString& k) const {
        for (int row = 0; row < count(); ++row)
            if (key(row) == k)
                return row;
        return -1;
    }
};

// The rows of a list that holds none (the thumbnail view's list, and the control's list until
// the list view fills it).
class NoFileListRows : public FileListRows {
public:
    int count() const override { return 0; }
    QString text(int) const override { return {}; }
    QString key(int) const override { return {}; }
    bool hasSubItems(int) const override { return false; }
    QString subItemText(int, const QString&) const override { return {}; }
    QString subItemTag(int, const QString&) const override { return {}; }
    QStringList shownNames() const override { return {}; }
    void removeRow(int) override {}
    int addFolderRow(const QString&, const QString&, const QString&) override { return -1; }
    void setText(int, const QString&) override {}
    void selectAndFocus(int) override {}
    QString selectedKey() const override { return {}; }
    void startLabelEdit(int) override {}
    void rebuildFileRow(int, const XmlNode&) override {}
    void repaint() override {}
};
