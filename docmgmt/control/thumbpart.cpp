/*
 * Turns a listing's rows into thumbnail cells and wires the view's mouse and key events to the
 * control's commands. When the list announces a listing, beforeListing clears marks or leaves the
 * view. When the rows arrive, pass builds the cells, empties the list rows and hands uncached
 * thumbnails to the fetcher, whose arrivals go back to the view. Handlers set the command state
 * for the pressed cell through enabling before they pop up a menu, open, delete or rename.
 * ThumbnailViewCells owns the ThumbnailView and must be built before ThumbnailPart, which reaches
 * that view through it.
 */
#include "docmgmt/control/thumbpart.h"
#include "docmgmt/control/examineditem.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/controlicons.h"
#include "docmgmt/control/controllayout.h"
#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/cursors.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidgetItem>

namespace {
// The view name given to SetUIState for presses, clicks and caption edits on cells.
const QString kThumbNail = QStringLiteral("ThumbNail");
// Above this many rows, pass lists the cache folder once instead of testing each thumbnail file.
constexpr qsizetype kListCacheFolderAbove = 256; // rows

} // namespace

// The same FileListPane serves as both the row access and the list pane. The fetcher's factory
// drops the held Connector before calling connector(), so every batch starts from a new one, or
// raises CantCreate.
ThumbnailPart::ThumbnailPart(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_focus(parts.focus), m_surface(parts.surface),
      m_listRows(parts.list), m_listPane(parts.list), m_tree(parts.tree), m_menus(parts.menus),
      m_style(parts.style), m_enabling(parts.enabling), m_layout(parts.layout),
      m_viewer(parts.viewer), m_open(parts.open), m_cells(parts.cells), m_view(*parts.cells.m_view),
      m_deletes(parts.deletes), m_renames(parts.renames), m_fetcher([this] {
          // Each batch gets a Connector of its own; the part holds the latest.
          m_connector.reset();
          return connector();
      }) {
    ThumbnailView& v = m_view;
    // The list signals listingStarts before rowsListed, so marks and the view are dealt with
    // before pass builds new cells.
    parts.list.listingStarts.connect([this] { beforeListing(); });
    parts.list.rowsListed.connect([this](const QList<ListRowData>& rows) { pass(rows); });
    parts.layout.thumbnailsTile.connect([this] { tile(); });
    QObject::connect(
        &v, &ThumbnailView::cellMouseDown, &v,
        [this](int i, int button, int shift, int, int) { cellMouseDown(i, button, shift); });
    QObject::connect(&v, &ThumbnailView::cellClick, &v, [this](int i) { cellClick(i); });
    QObject::connect(&v, &ThumbnailView::cellDblClick, &v, [this](int i) { cellDblClick(i); });
    QObject::connect(&v, &ThumbnailView::cellKeyDown, &v,
                     [this](int i, int code, int shift) { cellKeyDown(i, code, shift); });
    QObject::connect(&v, &ThumbnailView::captionMouseDown, &v,
                     [this](int i, int button, int shift) { captionMouseDown(i, button, shift); });
    QObject::connect(&v, &ThumbnailView::captionLostFocus, &v,
                     [this](int i) { captionLostFocus(i); });
    QObject::connect(&v, &ThumbnailView::paneMouseUp, &v,
                     [this](int button, int, int, int) { paneMouseUp(button); });
    QObject::connect(&v, &ThumbnailView::paneMouseMove, &v,
                     [this](int button, int, int, int) { paneMouseMove(button); });
    QObject::connect(&v, &ThumbnailView::paneKeyDown, &v,
                     [this](int code, int shift) { paneKeyDown(code, shift); });
    QObject::connect(&v, &ThumbnailView::pictureFailed, &v,
                     [this](const QString& path) { reportPictureFailure(path); });
    // With the view as the context object, arrivals stop reaching the part once the view is gone.
    QObject::connect(&m_fetcher, &ThumbnailFetcher::arrived, &v,
                     [this](const QString& guid, const QString& path) {
                         m_ctx.page.trap(QStringLiteral(" Private Sub mConn_FileDownloaded "),
                                         [&] { m_view.thumbnailArrived(guid, path); });
                     });
    // Example: key "file", mimeName "report.final.pdf" and a 32×32 size give the cache key
    // ".final.pdf|file@32x32", because the name is cut at its first dot. A name with no dot is
    // used whole, and any other key is used as it stands.
    v.icon = [this](const QString& key, const ThumbnailGrid::Cell& cell, QSize size) {
        // A file's type icon is looked up once per name ending: the type database is far too
        // slow to ask on every paint of every cell.
        QString name = key;
        if (key == QLatin1String("file") || key == QLatin1String("largefileversion")) {
            const qsizetype dot = cell.mimeName.indexOf(QLatin1Char('.'));
            name = (dot < 0 ? cell.mimeName : cell.mimeName.mid(dot)) + QLatin1Char('|') + key;
        }
        const QString cacheKey =
            name + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
        if (const auto it = m_icons.constFind(cacheKey); it != m_icons.constEnd())
            return it.value();
        // "mark" and "largefolder" come from the control's own icons. Any other key goes to
        // fileTypeIcon with the key as its last argument, or an empty string for a plain "file".
        QPixmap pixmap;
        if (key == QLatin1String("mark"))
            pixmap = controlIcon(QStringLiteral("mark"), size);
        else if (key == QLatin1String("largefolder"))
            pixmap = controlIcon(key, size);
        else
            pixmap = fileTypeIcon(cell.mimeName, QString(), size,
                                  key == QLatin1String("file") ? QString() : key);
        // Each name and size is built once; later paints of the same kind of cell take this
        // pixmap.
        m_icons.insert(cacheKey, pixmap);
        return pixmap;
    };
}

// The fetcher's factory captures this part, so fetching stops before any member is destroyed.
ThumbnailPart::~ThumbnailPart() {
    m_fetcher.stop();
}

// The Connector is made lazily and kept until stop or the next batch. It raises CantCreate when
// the services have no factory or the factory returns none.
std::shared_ptr<IConnector> ThumbnailPart::connector() {
    if (!m_connector && m_ctx.services.newConnector)
        m_connector = m_ctx.services.newConnector();
    if (!m_connector)
        raiseError(VbErr::CantCreate);
    return m_connector;
}

void ThumbnailPart::stop() {
    m_fetcher.stop();
    m_connector.reset();
}

// Raises SubscriptRange for 0, negative or past-the-end indexes, so handlers that call it never
// read a cell outside 1..count.
QString ThumbnailPart::keyOf(int index) const {
    if (index < 1 || index > m_view.count())
        raiseError(VbErr::SubscriptRange);
    return m_view.cell(index).key;
}

// In any other view style there is no current cell, whatever the view still holds.
QString ThumbnailPart::currentCellKey() const {
    if (!m_style.thumbnails())
        return {};
    const int current = m_view.currentCellIndex();
    return current == 0 ? QString() : m_view.cell(current).key;
}

// A key is a web link only when the folders' XML node exists and its Type attribute is "URL".
bool ThumbnailPart::isWebLink(const QString& key) const {
    const XmlNode element = m_ctx.folders.GetXMlNode(key);
    return !element.isNull() && element.attribute(QStringLiteral("Type")) == QLatin1String("URL");
}

// Under version control the marks go before every listing. The view is left only when the style is
// not thumbnails.
void ThumbnailPart::beforeListing() {
    ControlContext& ctx = m_ctx;
    if (ctx.vcOn)
        m_view.removeMarks();
    if (!m_style.thumbnails())
        m_view.leave();
}

void ThumbnailPart::pass(const QList<ListRowData>& rows) {
    ControlContext& ctx = m_ctx;
    // Outside the thumbnail view no cells are built; only the view's scroll bar is hidden.
    if (!m_style.thumbnails()) {
        m_view.scrollBar()->hide();
        return;
    }
    ThumbnailPassContext pc;
    pc.versionControl = ctx.vcOn;
    m_ctx.page.trap(QStringLiteral(" Private Function GetCachePath() "),
                    [&] { pc.cachePath = ::GetCachePath(); });
    // A large folder reads the cache folder's names once instead of asking for thousands of
    // files one by one; a small one asks for its few files.
    QSet<QString> cachedNames;
    // Example: 300 rows read the folder's names once and test each path against that set; 200 rows
    // call QFileInfo::exists per path. The lambda refers to locals, so pc must not be used after
    // this call.
    if (rows.size() > kListCacheFolderAbove) {
        const QDir cacheFolder(pc.cachePath);
        for (const QString& name : cacheFolder.entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
            cachedNames.insert(name);
        pc.exists = [&](const QString& path) {
            // A path outside the cache folder never counts as cached.
            return path.startsWith(pc.cachePath) &&
                   cachedNames.contains(path.mid(pc.cachePath.size()));
        };
    } else {
        pc.exists = [](const QString& path) { return QFileInfo::exists(path); };
    }
    ThumbnailPass result = thumbnailPass(rows, pc);
    // The cells are shown before the list rows are emptied, so the folder is on screen throughout.
    m_view.showCells(result.cells);
    // From here on the cells alone show the folder.
    m_listRows.emptyForCells();
    // Only what is neither cached nor on its way is fetched.
    QList<std::pair<QString, QString>> missing;
    // A GUID already in flight from an earlier batch is skipped, so a repeated listing does not
    // fetch it twice.
    for (const auto& m : result.missing)
        if (!m_fetcher.inFlight(m.first))
            missing.append(m);
    if (missing.isEmpty())
        return;
    // The fetch uses the session's SSL flag, the server path and the proxy credentials as they are
    // at this listing.
    ThumbnailFetcher::Settings s;
    s.useSsl = ctx.folders.session().IsUsingSSL;
    s.serverPath = ctx.serverPath;
    s.proxyUser = m_ctx.proxyUser;
    s.proxyPassword = m_ctx.proxyPassword;
    m_fetcher.fetch(missing, s);
}

// Tiling is ignored outside the thumbnail view, where the cells are not laid out.
void ThumbnailPart::tile() {
    if (m_style.thumbnails())
        m_view.tile();
}

// The failure is raised inside trap, so it is reported with the picture's file name only, not its
// cache path.
void ThumbnailPart::reportPictureFailure(const QString& path) {
    m_ctx.page.trap(QStringLiteral(" Private Sub LoadThumbNail "), [&] {
        raiseError(481, QStringLiteral("Invalid picture: ") + QFileInfo(path).fileName());
    });
}

// The menu opens at the cursor, mapped into the surface and converted from pixels to twips.
void ThumbnailPart::popup(const QString& menu) {
    const QPoint at = m_surface.mapFromGlobal(QCursor::pos());
    popupMenuService().popupMenu(m_menus.item(menu), &m_surface, pixelsToTwips(at.x()),
                                 pixelsToTwips(at.y()));
}

void ThumbnailPart::selectAll() {
    m_ctx.page.trap(QStringLiteral(" Private Sub SelectAll() "), [&] { m_view.selectAll(); });
}

// The current cell and the frame are set before the key is read, so a press on a bad index still
// moves the selection before keyOf raises. A folder cell also selects its tree node. Button 2 sets
// the command state and pops up the folder or file menu.
void ThumbnailPart::cellMouseDown(int index, int button, int shift) {
    m_ctx.page.trap(QStringLiteral(" Private Sub ThumbPic_MouseDown "), [&] {
        m_view.setCurrentCellIndex(index);
        m_view.showFrame(index, shift);
        m_focus.setListActive();
        const QString key = keyOf(index);
        if (key.startsWith(QLatin1String("ID"))) {
            m_tree.selectFolderNode(key);
            if (button == 2) {
                m_enabling.SetUIState(kThumbNail, key);
                popup(QStringLiteral("mnuRootTree"));
            }
        } else if (button == 2) {
            m_enabling.SetUIState(kThumbNail, key);
            popup(QStringLiteral("mnuRootFile"));
        }
        // The pop-up's command may have changed the cells.
        ignoringErrors(
            [&] { m_enabling.SetUIState(kThumbNail, keyOf(index == 1 ? 1 : index - 1)); });
    });
}

// The caption becomes editable only when the examined item grants CanDelete.
void ThumbnailPart::cellClick(int index) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        m_focus.setListActive();
        m_enabling.SetUIState(kThumbNail, keyOf(index));
        m_view.setCaptionEditable(index, m_examined.hasRight(&cls_PermRequest::CanDelete));
    });
}

// The command state uses the key's own kind name. A folder opens in place; a web link opens in the
// native viewer and any other file in the viewer.
void ThumbnailPart::cellDblClick(int index) {
    m_ctx.page.trap(QStringLiteral(" Private Sub ThumbPic_DblClick "), [&] {
        const QString key = keyOf(index);
        m_enabling.SetUIState(ItemKey::kindName(key), key);
        if (!key.startsWith(QLatin1String("ID"))) {
            if (isWebLink(key)) {
                m_open.OpenWithNativeViewer();
            } else {
                m_viewer.openSelectedInViewer();
            }
            return;
        }
        openFolderCell(index);
    });
}

// folderPath is asked first, so a folder with no node raises before its rights are checked.
// Without CanListContents the denial message names the cell's full name and nothing is listed.
void ThumbnailPart::openFolderCell(int index) {
    ControlContext& ctx = m_ctx;
    const QString key = keyOf(index);
    // Raises for a folder without a node before its rights are asked.
    const QString path = m_tree.folderPath(key);
    if (!m_examined.hasRight(&cls_PermRequest::CanListContents)) {
        MsgBox(ctx.GetString(QStringLiteral("DM.NotAcc"), m_view.cell(index).fullName) + vbCrLf +
                   vbCrLf + ctx.GetString(QStringLiteral("DM.AccDeny"), QString()),
               MsgBoxStyle::vbCritical, path);
        return;
    }
    m_tree.showFolderOpened(key);
    m_listPane.LoadListView(key);
}

void ThumbnailPart::cellKeyDown(int index, int keyCode, int shift) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        switch (keyCode) {
        // This code starts a caption edit, 46 deletes the selection, and 65 with the Ctrl bit (2)
        // selects every cell.
        case 113:
            beginCaptionEdit(index, shift);
            break;
        case 46:
            m_focus.setListActive();
            m_deletes.DeleteSelectedItems();
            break;
        case 65:
            if (shift & 2)
                selectAll();
            break;
        // Here the state is set as "Folder" for a folder cell, matching what a double click sets
        // through the key's kind.
        case 13:
            // A folder cell opens as its double click opens it.
            if (ItemKey::isFolder(keyOf(index))) {
                m_enabling.SetUIState(QStringLiteral("Folder"), keyOf(index));
                openFolderCell(index);
            } else if (isWebLink(keyOf(index))) {
                m_open.OpenWithNativeViewer();
            } else {
                m_viewer.openSelectedInViewer();
            }
            break;
        default:
            break;
        }
    });
}

// The caption is made editable before the frame and state change, then made read-only again if the
// examined item lacks CanDelete.
void ThumbnailPart::captionMouseDown(int index, int, int shift) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        m_view.setCaptionEditable(index, true);
        m_view.showFrame(index, shift);
        m_enabling.SetUIState(kThumbNail, keyOf(index));
        if (!m_examined.hasRight(&cls_PermRequest::CanDelete)) {
            m_view.setCaptionEditable(index, false);
            return;
        }
        m_cells.startEditing(index);
    });
}

void ThumbnailPart::beginCaptionEdit(int index, int shift) {
    m_cells.beginCaptionEdit(index, shift);
}

void ThumbnailPart::captionLostFocus(int index) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        // An index past the cells is ignored here rather than raised.
        if (index < 1 || index > m_view.count())
            return;
        const QString text = m_view.captionText(index).trimmed();
        // Held by value so key and fullName stay as they were across finishCaptionEdit.
        const ThumbnailGrid::Cell cell = m_view.cell(index);
        const QString key = cell.key;
        // Only trimmed texts are compared: " Plan.doc" against "Plan.doc " is unchanged, so the
        // full name is restored and no rename runs.
        if (text == cell.fullName.trimmed()) {
            m_view.finishCaptionEdit(index, cell.fullName);
            return;
        }
        m_view.finishCaptionEdit(index, text);
        // The caption shows the new text before EditLabel renames the item by its key.
        m_renames.EditLabel(text, key, 1, QString());
    });
}

// A release on the empty pane clears the selection. Button 2 then pops up the list's menu.
void ThumbnailPart::paneMouseUp(int button) {
    m_ctx.page.trap(QStringLiteral(" Private Sub ThumbBack_MouseUp "), [&] {
        m_view.deselectAll();
        if (button == 2)
            popup(QStringLiteral("mnuRootList"));
    });
}

void ThumbnailPart::paneMouseMove(int button) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        // The pointer shows the sizing shape only while the layout drags the border and button bit
        // 1 is held.
        const bool dragging = m_layout.state() == ControlLayout::eChangeBorderWidth && (button & 1);
        setMousePointer(&m_surface, dragging ? MousePointer::SizeWE : MousePointer::Default);
    });
}

void ThumbnailPart::paneKeyDown(int keyCode, int shift) {
    m_ctx.page.trap(QStringLiteral(" ThumbBack_KeyDown "), [&] {
        // Ctrl (bit 2) with code 65 selects every cell, as it does on a cell.
        if (keyCode == 65 && (shift & 2))
            selectAll();
    });
}

void ThumbnailPart::deselectAll() {
    m_view.deselectAll();
}

void ThumbnailPart::removeMarks() {
    m_view.removeMarks();
}

// ---- The view as a host drives and reports it -------------------------------------------------

void ThumbnailPart::showCells(const QList<ThumbnailGrid::Cell>& cells) {
    m_view.showCells(cells);
}

bool ThumbnailPart::active() const {
    return m_view.active();
}

int ThumbnailPart::cellCount() const {
    return m_view.count();
}

// Returns a copy, so changes to the view after the call do not show in it.
ThumbnailGrid::Cell ThumbnailPart::cell(int index) const {
    return m_view.cell(index);
}

int ThumbnailPart::cellIndex(const QString& key) const {
    return m_view.indexOf(key);
}

std::pair<int, int> ThumbnailPart::cellsInView() const {
    return m_view.cellsInView();
}

QRect ThumbnailPart::pictureRect(int index) const {
    return m_view.pictureRect(index);
}

QRect ThumbnailPart::captionRect(int index) const {
    return m_view.captionRect(index);
}

QRect ThumbnailPart::frameRect(int index) const {
    return m_view.frameRect(index);
}

QRect ThumbnailPart::markRect(int index) const {
    return m_view.markRect(index);
}

int ThumbnailPart::currentIndex() const {
    return m_view.currentCellIndex();
}

int ThumbnailPart::selectionAnchor() const {
    return m_view.selectionAnchor();
}

int ThumbnailPart::scrollValue() const {
    return m_view.scrollValue();
}

int ThumbnailPart::scrollMax() const {
    return m_view.scrollMax();
}

int ThumbnailPart::largeChange() const {
    return m_view.largeChange();
}

QString ThumbnailPart::captionText(int index) const {
    return m_view.captionText(index);
}

bool ThumbnailPart::captionEditable(int index) const {
    return m_view.captionEditable(index);
}

int ThumbnailPart::editingIndex() const {
    return m_view.editingIndex();
}

void ThumbnailPart::setFocusCell(int index) {
    m_view.setFocusCell(index);
}

QString ThumbnailPart::picturePath(int index) const {
    return m_view.picturePath(index);
}

QImage ThumbnailPart::picture(const QString& path) const {
    return m_view.picture(path);
}

bool ThumbnailPart::pictureRead(const QString& path) const {
    return m_view.pictureRead(path);
}

void ThumbnailPart::setPictureCacheLimit(qsizetype kib) {
    m_view.setPictureCacheLimit(kib);
}

bool ThumbnailPart::picturesIdle() const {
    return m_view.updaterIdle();
}

// Settled means both the fetcher and the view's picture updater are idle; picturesIdle checks only
// the updater.
bool ThumbnailPart::settled() const {
    return m_fetcher.idle() && m_view.updaterIdle();
}

// ---- The cells ------------------------------------------------------------------------------

ThumbnailViewCells::ThumbnailViewCells(const Parts& parts)
    : m_ctx(parts.ctx), m_examined(parts.examined), m_style(parts.style),
      m_view(std::make_unique<ThumbnailView>(&parts.surface,
                                             [&list = parts.list] { return list.area(); })) {}

ThumbnailViewCells::~ThumbnailViewCells() = default;

QList<ThumbnailCell> ThumbnailViewCells::cells() const {
    return m_view->cells();
}

// Outside the thumbnail view this reports 0 even when the view still holds a current cell.
int ThumbnailViewCells::currentCellIndex() const {
    return m_style.thumbnails() ? m_view->currentCellIndex() : 0;
}

void ThumbnailViewCells::setCellCaption(int index, const QString& caption,
                                        const QString& fullName) {
    m_view->setCellCaption(index, caption, fullName);
}

void ThumbnailViewCells::setCutMarked(int index, bool marked) {
    m_view->setCutMarked(index, marked);
}

// The rename command edits the current cell with no Shift or Ctrl bits.
void ThumbnailViewCells::beginCaptionEdit() {
    beginCaptionEdit(m_view->currentCellIndex(), 0);
}

// The frame moves first. A second request on the cell already being edited changes nothing more,
// and without CanDelete the caption is made read-only.
void ThumbnailViewCells::beginCaptionEdit(int index, int shift) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        m_view->showFrame(index, shift);
        if (m_view->editingIndex() == index)
            return; // an edit is under way
        if (!m_examined.hasRight(&cls_PermRequest::CanDelete)) {
            m_view->setCaptionEditable(index, false);
            return;
        }
        startEditing(index);
    });
}

// The caption is made editable before the edit starts on it.
void ThumbnailViewCells::startEditing(int index) {
    m_view->setCaptionEditable(index, true);
    m_view->startCaptionEdit(index);
}
