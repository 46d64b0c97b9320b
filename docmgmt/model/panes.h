#pragma once

#include "docmgmt/model/filelistrows.h"

#include <QString>

// The file list as the parts beside it see it: the folder it lists and its rows.
class ListPane {
public:
    virtual ~ListPane() = default;

    // The key of the listed folder; "" before the first listing.
    virtual QString listTag() const = 0;
    // The listed folder's rows, in display order.
    virtual FileListRows& rows() = 0;
    // Lists the folder with that key again from the folder document, with no sort column (order
    // 0); errors are reported to the page, not raised.
    virtual void LoadListView(const QString& key) = 0;
    // Whether the list shows the thumbnail view, whose cells are made only by a listing.
    virtual bool thumbnailView() const = 0;
    // Makes key the listed folder's key ahead of its listing (the tree opening a folder).
    virtual void setListTag(const QString& key) = 0;
    // Makes the list the pane the user works in (the commands then act on its selection).
    virtual void setActivePaneList() = 0;
};

// The folder tree as the parts beside it change it, node by key.
class TreePane {
public:
    virtual ~TreePane() = default;

    // Adds a folder node as the last child of the node parentKey, closed and without a
    // placeholder (it has no children yet); tag is kept with the node.
    virtual void addTreeFolder(const QString& parentKey, const QString& key, const QString& text,
                               const QString& tag) = 0;
    // Sets the text of the node with that key; a key without a node is ignored.
    virtual void setTreeText(const QString& key, const QString& text) = 0;
};
