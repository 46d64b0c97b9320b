#pragma once

#include "docmgmt/model/panes.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FolderDocument;

// An item of the file pane as the commands on the selection see it: a row of the file list, or
// a cell of the thumbnail view while the cells show the folder.
struct ShownItem {
    QString key;
    QString caption;        // the shown text: the row's text, the cell's caption
    QString name;           // the item's whole name: the row's text, the cell's full name
    bool selected = false;  //
    bool cutMarked = false; // a row drawn ghosted, a cell with the cut look
    int position = -1;      // in view order, from 0
};

// The items the file pane shows and the user's selection among them, whichever view shows the
// folder: the commands act on the selection through this alone and never ask which view it is.
class Selection {
public:
    virtual ~Selection() = default;

    // Every shown item, in view order.
    virtual QList<ShownItem> items() const = 0;
    // The selected items, in view order.
    virtual QList<ShownItem> selectedItems() const = 0;
    // The current item; none when none is current.
    virtual std::optional<ShownItem> currentItem() const = 0;
    // The current item a command needs: raises 91 (object not set) when no row is current, and 9
    // (subscript out of range) when no cell is.
    virtual ShownItem requireCurrentItem() const = 0;
    // The item an open acts on: the list's current row, or the first selected cell; none when
    // there is none.
    virtual std::optional<ShownItem> itemToOpen() const = 0;
    // Gives the item at position the cut mark or takes it away; a position past the items does
    // nothing.
    virtual void markCut(int position, bool marked) = 0;
    // Takes the cut mark off every row and every cell, shown or not.
    virtual void clearCutMarks() = 0;
    // Sets the caption and the whole name of the cell at position and repaints it; a position
    // outside the cells does nothing (a row's text is changed through its row).
    virtual void setCaption(int position, const QString& caption, const QString& name) = 0;
    // Starts the label edit of the current row (none without one), or the caption edit of the
    // current cell.
    virtual void startRename() = 0;
    // Lists the listed folder again; errors are reported to the page, not raised.
    virtual void relist() = 0;
    // The list's rows while they show the folder, for what only a row has (sub-items, icons, a
    // download's progress in its text); null while the thumbnail view's cells show it.
    virtual ListRowAccess* shownRows() = 0;
    // The list's rows whichever view shows the folder (the list holds none while the cells show
    // it).
    virtual ListRowAccess& listRows() = 0;
};

// The keys of the selected items, in view order.
QStringList selectedKeys(const Selection& selection);
// The elements of the selected items in view order, a null node for a key without one.
QList<XmlNode> selectedElements(const Selection& selection, const FolderDocument& folders);
