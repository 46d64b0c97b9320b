#pragma once

#include "docmgmt/model/selection.h"

class ListPane;
class ThumbnailCells;
class ViewStyle;

// The file pane's items as the commands see them: the list's rows, or while the view style is
// the thumbnail view, the cells that show the folder instead. The one reader of the view style
// besides the views themselves. Every reference is only stored.
class ShownItems final : public Selection {
public:
    struct Parts {
        // Lists a folder again.
        ListPane& list;
        // The list's rows.
        ListRowAccess& rows;
        // The thumbnail view's cells.
        ThumbnailCells& cells;
        // Whether the cells or the rows are shown.
        const ViewStyle& style;
    };

    explicit ShownItems(const Parts& parts);

    QList<ShownItem> items() const override;
    QList<ShownItem> selectedItems() const override;
    std::optional<ShownItem> currentItem() const override;
    ShownItem requireCurrentItem() const override;
    std::optional<ShownItem> itemToOpen() const override;
    void markCut(int position, bool marked) override;
    void clearCutMarks() override;
    void setCaption(int position, const QString& caption, const QString& name) override;
    void startRename() override;
    void relist() override;
    ListRowAccess* shownRows() override;
    ListRowAccess& listRows() override { return m_rows; }

private:
    bool cellsShown() const;
    ShownItem rowItem(int row, bool selected) const;

    ListPane& m_list;
    ListRowAccess& m_rows;
    ThumbnailCells& m_cells;
    const ViewStyle& m_style;
};
