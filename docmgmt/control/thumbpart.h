#pragma once

#include "docmgmt/control/thumbfetcher.h"
#include "docmgmt/control/thumbview.h"
#include "platform/forms/listrowdata.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class DossaroCtrl;

// The control's thumbnail view: the cells a listing shows, their pictures and fetches, the
// selection and caption editing on them, and AddThumbnail.
class ThumbnailPart {
public:
    explicit ThumbnailPart(DossaroCtrl& ctrl);
    ~ThumbnailPart();

    ThumbnailView& view() { return *m_view; }
    ThumbnailFetcher& fetcher() { return m_fetcher; }

    // Commands on cells that other parts of the control carry out; empty ones do nothing.
    struct Commands {
        std::function<void()> deleteSelectedItems;
        // A caption edited to a new name: (new name, key, list mode, old name).
        std::function<void(const QString&, const QString&, int, const QString&)> editLabel;
        std::function<void()> openWithNativeViewer;
    } commands;

    // Before a listing: the marks go under version control, the cells outside the view.
    void beforeListing();
    // After a listing's rows are built: the cells of the thumbnail view, and the fetches.
    void pass(const QList<ListRowData>& rows);
    // The layout changed (TileThumbnails).
    void tile();
    qint32 AddThumbnail(const QString& sFileName, const QString& sGUID);

    // The key of the current cell, or "" (no current cell or another view).
    QString currentCellKey() const;
    // Ctrl+A in the thumbnail view: every cell, the command state unchanged.
    void selectAll();
    // F2 on a cell, and the rename command with the current cell.
    void BeginCaptionEdit(int index, int shift);

    // The handlers of the cells, their captions and the pane.
    void cellMouseDown(int index, int button, int shift);
    void cellClick(int index);
    void cellDblClick(int index);
    void cellKeyDown(int index, int keyCode, int shift);
    void captionMouseDown(int index, int button, int shift);
    void captionLostFocus(int index);
    void paneMouseUp(int button);
    void paneMouseMove(int button);
    void paneKeyDown(int keyCode, int shift);

private:
    QString keyOf(int index) const;
    bool isWebLink(const QString& key) const;
    void startEditing(int index);
    void popup(const QString& menu);
    void openFolderCell(int index);
    void reportPictureFailure(const QString& path);

    DossaroCtrl& m_ctrl;
    std::unique_ptr<ThumbnailView> m_view;
    ThumbnailFetcher m_fetcher;
    QHash<QString, QPixmap> m_icons; // the cells' icons by name and size
};
