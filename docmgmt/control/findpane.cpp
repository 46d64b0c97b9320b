// The find pane: searching the store through the page, taking its pages of results, sorting
// them, walking the tree to a result, and the splitter above the pane.
#include "docmgmt/control/findpane.h"
#include "docmgmt/control/panefocus.h"

#include "docmgmt/control/filelist.h"
#include "docmgmt/control/foldertree.h"
#include "docmgmt/control/thumbview.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/mouse.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/xml/xsltransform.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace MsgBoxStyle;

namespace {

// Design sizes of the pane's controls, twips.
constexpr int kLabelHeight = 255;
// The search box and the combo start at this width. The layout then keeps the box's width and
// stretches the combo from the box's left edge to the cancel button's right edge.
constexpr int kTextWidth = 3000;
// Both buttons get this width. findPaneLayout reads cmdFind's width and gives the cancel button
// the same one.
constexpr int kButtonWidth = 1215;
// The search box also takes this height, so the box and the two buttons share one row height. The
// layout sizes txtFind with cmdFind's height.
constexpr int kButtonHeight = 330;
constexpr int kComboHeight = 315;

// The search kinds' texts, in list order.
constexpr const char* kSearchKinds[] = {
    "DM.FileByName",  "DM.FolderByName",      "DM.FolderFileName", "DM.FileByNumber",
    "DM.FileByTitle", "DM.FileByDescription", "DM.CommentByTitle", "DM.CommentByCommentText"};

// The result's attributes in the order the sheets write them.
constexpr const char* kSheetAttributes[] = {"ID",         "ItemType", "ItemID",
                                            "StringPath", "IDPath",   "ItemName"};

// The splitter bar: reports its mouse release with the offset from its own top, twips.
class SplitterBar : public QFrame {
public:
    // The bar is a raised horizontal line with the up-down resize pointer. The release it reports
    // gives FindSplitter_MouseUp the distance dragged.
    explicit SplitterBar(QWidget* parent) : QFrame(parent) {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Raised);
        setCursor(Qt::SizeVerCursor);
    }
    // The pane's constructor sets this handler. A release that arrives while no handler is set is
    // dropped.
    std::function<void(int button, int shift, float x, float y)> mouseUp;

protected:
    // The press is accepted so that the widget keeps the mouse and the matching release comes here
    // instead of passing to the parent surface.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // mouseArgs turns the release into the button, the shift mask and the place in twips. Because
    // y is measured from the bar's own top, it is the vertical distance the bar was dragged.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const MouseArgs a = mouseArgs(event);
        if (mouseUp)
            mouseUp(a.button, a.shift, a.x, a.y);
    }
};

// The search box: Enter reaches the key handler as key code 13.
class FindBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The pane's constructor sets this handler. While it is unset, Enter falls through to the line
    // edit's own handling.
    std::function<void(int keyCode, int shift)> keyDown;

protected:
    // Return and the keypad's Enter both become code 13 and are consumed. Every other key keeps
    // the line edit's normal editing.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && keyDown) {
            keyDown(13, shiftMask(event));
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Names a widget and hides it. The pane's controls stay hidden until DisplayFindUI shows them
// while the find button is pressed.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    widget->hide();
    return widget;
}

// Applies a layout rectangle to a widget's position and size, with every value in twips.
void place(QWidget* widget, const QRect& r) {
    twips::move(widget, r.x(), r.y(), r.width(), r.height());
}

// The reverse of place: a widget's geometry is read back in twips, so that FindSplitter_MouseUp
// can put an undone move back exactly.
QRect rectOf(const QWidget* w) {
    return QRect(twips::left(w), twips::top(w), twips::width(w), twips::height(w));
}

// A found item's row: its name, the type's icons and the hidden cells, each cell with the tool
// tip.
ListRowData foundRow(const FoundItem& item, const QString& tip) {
    ListRowData row;
    row.text = item.name;
    // Type 2 gets the file icon and type 3 the web icon. Any other type gets the "closed" small
    // icon with the file large icon.
    if (item.type == QLatin1String("2")) {
        row.smallIcon = row.largeIcon = QStringLiteral("file");
    } else if (item.type == QLatin1String("3")) {
        row.smallIcon = row.largeIcon = QStringLiteral("web");
    } else {
        row.smallIcon = QStringLiteral("closed");
        row.largeIcon = QStringLiteral("file");
    }
    // The cells are keyed the same way SortFind and lvFind_DblClick read them back. Only "path"
    // has a visible column; DisplayFindUI adds the other keys at width 0.
    row.subItems = {{QStringLiteral("path"), item.path, {}, tip},
                    {QStringLiteral("idpath"), item.idPath, {}, tip},
                    {QStringLiteral("type"), item.type, {}, tip},
                    {QStringLiteral("id"), item.id, {}, tip},
                    {QStringLiteral("itemid"), item.itemId, {}, tip}};
    return row;
}

// A value the found items need: a missing one fails as reading Null does.
QString required(const std::optional<QString>& value) {
    // Raises the same error as using Null, and the caller's trap reports it. A present value, even
    // an empty one, passes through.
    if (!value)
        raiseError(VbErr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return *value;
}

// Escapes the four characters that would break a double-quoted attribute, because the user's text
// goes into the request's Text attribute. Example: a<b"c becomes a&lt;b&quot;c.
QString escapeAttribute(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// ---- Pure parts --------------------------------------------------------------------------

FindLayout findPaneLayout(const FindLayoutInput& in) {
    // The tree and the list keep half the surface's height, and the find controls fill the rest
    // below them. Example: height 8000 and treeTop 400 give viewsHeight 4000 and the splitter at
    // 4400. The results list then starts at 5180 with height 8000-4000-1100 = 2900.
    FindLayout out;
    out.viewsHeight = in.height / 2;
    const int t = in.treeTop + out.viewsHeight;
    // The splitter is a 60-twip band directly under the shrunk views, as wide as the surface.
    out.FindSplitter = QRect(in.treeLeft, t, in.width, 60);
    // The results list starts 780 below the splitter, which leaves room for the two rows of
    // controls. The 1100 taken off its height covers those 780 plus 320 more.
    out.lvFind = QRect(in.treeLeft, t + 780, in.width, in.height - out.viewsHeight - 1100);
    // The label sits at a fixed left of 60, 120 below the splitter. Each later control in its row
    // is placed 120 to the right of the one before.
    out.lblFind = QRect(60, t + 120, 800, in.lblFindHeight);
    const QRect& lbl = out.lblFind;
    out.txtFind = QRect(lbl.x() + lbl.width() + 120, lbl.y(), in.txtFindWidth, in.cmdFindHeight);
    const QRect& txt = out.txtFind;
    out.cmdFind = QRect(txt.x() + txt.width() + 120, txt.y(), in.cmdFindWidth, in.cmdFindHeight);
    const QRect& find = out.cmdFind;
    out.cmdCancelFind = QRect(find.x() + find.width() + 120, find.y(), find.width(), find.height());
    const QRect& cancel = out.cmdCancelFind;
    // The help text starts 200 right of the cancel button and 50 above the row. Its width is half
    // the tree and list widths together, and its height is the distance from the tree's top to the
    // results list's top.
    out.lblFindHelp = QRect(cancel.x() + cancel.width() + 200, find.y() - 50,
                            (in.treeWidth + in.listWidth) / 2, out.lvFind.y() - in.treeTop);
    // The second row sits 60 below the first. The combo runs from the search box's left edge to
    // the cancel button's right edge.
    out.lblSearchFor = QRect(lbl.x(), lbl.y() + lbl.height() + 60, 800, in.lblSearchForHeight);
    out.comboSearchFor = QRect(txt.x(), txt.y() + txt.height() + 60,
                               cancel.x() - txt.x() + cancel.width(), in.comboHeight);
    return out;
}

// Builds the find request with Total and Left both sent as 0. Example: folder 12, kind 0 and text
// a&b give FolderID="12" SearchForType="0" with Text="a&amp;b".
QString findRequest(int32_t folderId, int16_t searchForType, const QString& text) {
    return QStringLiteral("<Find Total =\"0\" Left=\"0\" FolderID=\"%1\" SearchForType=\"%2\">"
                          "<Item Text=\"%3\"/></Find>")
        .arg(folderId)
        .arg(searchForType)
        .arg(escapeAttribute(text));
}

// Builds a sheet whose for-each copies each selected Item with its six attributes, ordered
// ascending by sAttribute. "folder" selects ItemType 1 and "other" any type that is neither 1 nor
// 2. "all" gives the three groups one after another, and any other kind, empty included, gives
// files alone.
QString findSortSheet(const QString& sAttribute, const QString& sKind) {
    const auto sorted = [&](const QString& select) {
        QString each =
            QStringLiteral("<xsl:for-each order-by=\"+ @%1\" select=\"%2\" "
                           "xmlns:xsl=\"%3\"><Item>")
                .arg(sAttribute, select, QLatin1String(xsltransform::kWorkingDraftNamespace));
        // Each attribute in kSheetAttributes is written under the same name it is read from.
        for (const char* name : kSheetAttributes)
            each += QStringLiteral("<xsl:attribute name=\"%1\"><xsl:value-of select=\"@%1\"/>"
                                   "</xsl:attribute>")
                        .arg(QLatin1String(name));
        return each + QStringLiteral("</Item></xsl:for-each>");
    };
    const QString folders = QStringLiteral("Item[@ItemType=1]");
    const QString files = QStringLiteral("Item[@ItemType=2]");
    const QString others = QStringLiteral("Item[@ItemType!='1' and @ItemType!='2']");
    QString body;
    if (sKind == QLatin1String("folder"))
        body = sorted(folders);
    else if (sKind == QLatin1String("other"))
        body = sorted(others);
    else if (sKind == QLatin1String("all"))
        body = sorted(folders) + sorted(files) + sorted(others);
    else
        body = sorted(files);
    // The Sort root keeps the output a single document even when "all" yields three for-each
    // blocks.
    return QStringLiteral("<Sort>") + body + QStringLiteral("</Sort>");
}

// ---- The pane ------------------------------------------------------------------------------

FindPane::FindPane(const Parts& parts)
    : FindSplitter(named(new SplitterBar(&parts.surface), "FindSplitter")),
      lblFind(named(new QLabel(&parts.surface), "lblFind")),
      txtFind(named(new FindBox(&parts.surface), "txtFind")),
      cmdFind(named(new QPushButton(&parts.surface), "cmdFind")),
      cmdCancelFind(named(new QPushButton(&parts.surface), "cmdCancelFind")),
      lblFindHelp(named(new QLabel(&parts.surface), "lblFindHelp")),
      lblSearchFor(named(new QLabel(&parts.surface), "lblSearchFor")),
      comboSearchFor(named(new QComboBox(&parts.surface), "comboSearchFor")),
      lvFind(named(new KeyedList(&parts.surface), "lvFind")), m_ctx(parts.ctx),
      m_focus(parts.focus), m_surface(parts.surface), m_treeView(parts.widgets.treeView),
      m_listView(parts.widgets.listView), m_fileTool(parts.widgets.fileTool), m_tree(parts.tree),
      m_listRows(parts.list) {
    const ImageList& iconList = parts.widgets.iconList;
    // Only the sizes matter here, since positions stay 0 until DisplayFindUI lays the pane out.
    // findPaneLayout reads these widths and heights back.
    twips::move(lblFind, 0, 0, 800, kLabelHeight);
    twips::move(lblSearchFor, 0, 0, 800, kLabelHeight);
    twips::move(txtFind, 0, 0, kTextWidth, kButtonHeight);
    twips::move(cmdFind, 0, 0, kButtonWidth, kButtonHeight);
    twips::move(cmdCancelFind, 0, 0, kButtonWidth, kButtonHeight);
    twips::move(comboSearchFor, 0, 0, kTextWidth, kComboHeight);
    lblFindHelp->setWordWrap(true);
    lblFindHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    comboSearchFor->setEditable(false);
    // Cancel starts disabled; cmdFind_Click enables it while a search runs.
    cmdCancelFind->setEnabled(false);
    // The report view shows the columns DisplayFindUI adds.
    lvFind->setView(KeyedList::View::Report);
    // One icon list serves both the large and the small images of the results list.
    lvFind->setImageLists(&iconList, &iconList);

    // The splitter's and the search box's handlers are callbacks on their subclasses. They are
    // reached through casts because the members are held as base widget pointers.
    static_cast<SplitterBar*>(FindSplitter)->mouseUp = [this](int b, int s, float x, float y) {
        FindSplitter_MouseUp(b, s, x, y);
    };
    static_cast<FindBox*>(txtFind)->keyDown = [this](int k, int s) { txtFind_KeyDown(k, s); };
    // Any edit re-enables Search and leaves the cancel button as it was.
    QObject::connect(txtFind, &QLineEdit::textChanged, txtFind, [this] { txtFind_Change(); });
    QObject::connect(cmdFind, &QPushButton::clicked, cmdFind, [this] { cmdFind_Click(); });
    QObject::connect(cmdCancelFind, &QPushButton::clicked, cmdCancelFind,
                     [this] { cmdCancelFind_Click(); });
    QObject::connect(lvFind, &KeyedList::ColumnClick, lvFind,
                     [this](const QString& key) { lvFind_ColumnClick(key); });
    QObject::connect(lvFind, &KeyedList::DblClick, lvFind, [this] { lvFind_DblClick(); });
    // Each completed listing lets a pending walk take its next step. In this way resumeWalk and
    // lvFind_DblClick alternate until the path is used up.
    parts.list.listingEnded.connect([this] { resumeWalk(); });
    // Replies to both codes the pane raises, 35 with the find request and 36 from a page's counts,
    // are shown as pass-0 pages.
    for (int code : {35, 36})
        parts.replies.setHandler(code, [this](const QString& data) { DisplayFoundItems(data, 0); });
    // The toolbar's find command toggles the pane, and DisplayFindUI reads the button's pressed
    // state to show or hide it.
    parts.toolCommands.insert(QStringLiteral("find"), [this] { DisplayFindUI(); });
}

void FindPane::DisplayFindUI() {
    QWidget* const pane[] = {FindSplitter, lvFind,         cmdFind, txtFind,    cmdCancelFind,
                             lblSearchFor, comboSearchFor, lblFind, lblFindHelp};
    // The first trap lays the pane out. If it fails, or the find button is up, the combo and
    // columns are left as they were.
    const bool ranToEnd = m_ctx.page.trap(QStringLiteral(" DisplayFindUI() "), [&] {
        const int h = twips::height(&m_surface);
        const int w = twips::width(&m_surface);
        // With the find button up, the pane is hidden and the views take the whole height less 320
        // twips.
        if (!findPressed()) {
            for (QWidget* widget : pane)
                widget->hide();
            twips::setHeight(&m_listView, h - 320);
            twips::setHeight(&m_treeView, h - 320);
            return;
        }
        FindLayoutInput in;
        in.width = w;
        in.height = h;
        in.treeLeft = twips::left(&m_treeView);
        in.treeTop = twips::top(&m_treeView);
        in.treeWidth = twips::width(&m_treeView);
        in.listWidth = twips::width(&m_listView);
        in.lblFindHeight = twips::height(lblFind);
        in.lblSearchForHeight = twips::height(lblSearchFor);
        in.txtFindWidth = twips::width(txtFind);
        in.cmdFindWidth = twips::width(cmdFind);
        in.cmdFindHeight = twips::height(cmdFind);
        in.comboHeight = twips::height(comboSearchFor);
        const FindLayout out = findPaneLayout(in);
        twips::setHeight(&m_listView, out.viewsHeight);
        twips::setHeight(&m_treeView, out.viewsHeight);
        place(FindSplitter, out.FindSplitter);
        place(lvFind, out.lvFind);
        place(lblFind, out.lblFind);
        place(txtFind, out.txtFind);
        place(cmdFind, out.cmdFind);
        place(cmdCancelFind, out.cmdCancelFind);
        place(lblFindHelp, out.lblFindHelp);
        place(lblSearchFor, out.lblSearchFor);
        place(comboSearchFor, out.comboSearchFor);
        lblFind->setText(m_ctx.GetString(QStringLiteral("DM.Search")));
        cmdFind->setText(m_ctx.GetString(QStringLiteral("DM.Search")));
        cmdCancelFind->setText(m_ctx.GetString(QStringLiteral("DM.Cancel")));
        cmdCancelFind->setEnabled(false);
        lblFindHelp->setText(m_ctx.GetString(QStringLiteral("DM.SearchHelp")));
        lblSearchFor->setText(m_ctx.GetString(QStringLiteral("DM.SearchFor")));
        // The two labels keep their 800 twips: a text wider than that gets a smaller font
        // rather than losing its end ("Search fo").
        for (QLabel* label : {lblFind, lblSearchFor})
            label->setFont(
                captionFont(label->parentWidget()->font(), label->text(), label->size()));
        // The controls are raised above their sibling widgets on the surface.
        for (QWidget* widget : pane) {
            widget->show();
            widget->raise();
        }
    });
    if (!ranToEnd || !findPressed())
        return;
    // From here each step goes on whatever the one before did.
    m_ctx.page.trap(QString(), [&] {
        // The combo is filled anew each time, so the kinds follow the current strings and the
        // choice goes back to the first kind. A kind's index is the search type findRequest sends.
        comboSearchFor->clear();
        for (const char* key : kSearchKinds)
            comboSearchFor->addItem(m_ctx.GetString(QLatin1String(key)));
        comboSearchFor->setCurrentIndex(0);
    });
    m_ctx.page.trap(QString(), [&] {
        // The name column gets 3000 and the path column the list's width less 3300, never below 0;
        // a width of 9000 gives 5700. The four hidden cells get width 0 so SortFind and
        // lvFind_DblClick can read them.
        lvFind->clearColumns();
        lvFind->addColumn(QStringLiteral("item"), m_ctx.GetString(QStringLiteral("DM.Name")), 3000);
        lvFind->addColumn(QStringLiteral("path"), m_ctx.GetString(QStringLiteral("DM.Path")),
                          std::max(0, twips::width(lvFind) - 3300));
        for (const char* key : {"idpath", "type", "id", "itemid"})
            lvFind->addColumn(QLatin1String(key), QString(), 0);
    });
    lvFind->update();
    // Focus goes to the search box so that Enter starts a search at once.
    txtFind->setFocus();
}

// The state between searches: Search on and Cancel off. A search that completes, is cancelled or
// fails comes back here.
void FindPane::setIdle() {
    cmdFind->setEnabled(true);
    cmdCancelFind->setEnabled(false);
}

void FindPane::cmdFind_Click() {
    m_ctx.page.trap(QStringLiteral(" DossaroCtrl.cmdFind_Click() "), [&] {
        // An empty box is refused with a message whose title and text are the same string. A box
        // of spaces passes this check but is sent trimmed.
        if (txtFind->text().isEmpty()) {
            const QString text = m_ctx.GetString(QStringLiteral("DM.VC.FindEmpty"));
            MsgBox(text, vbInformation, text);
            return;
        }
        // A new search clears the cancel mark and the old results. The buttons stay swapped until
        // setIdle or a cancel resets them.
        m_findCancelled = false;
        cmdCancelFind->setEnabled(true);
        cmdFind->setEnabled(false);
        lvFind->clearItems();
        // The search is scoped to the tree's selected node when its key gives a number; otherwise
        // folder 0 is sent.
        int32_t folderId = 0;
        if (const std::optional<QString> node = m_tree.selectedNodeKey()) {
            bool ok = false;
            const int32_t id = KeyToNum(*node).toInt(&ok);
            if (ok)
                folderId = id;
        }
        // The combo's index is the search type. With no current item (-1), kind 0 is sent.
        const int16_t kind = int16_t(std::max(0, comboSearchFor->currentIndex()));
        m_ctx.page.raiseAction(35, findRequest(folderId, kind, txtFind->text().trimmed()));
    });
}

// Cancelling only marks the search and resets the buttons; no request is sent. Pages that still
// arrive are dropped by showFoundItems.
void FindPane::cmdCancelFind_Click() {
    m_ctx.page.trap(QStringLiteral(" cmdCancelFind_Click()  "), [&] {
        cmdCancelFind->setEnabled(false);
        cmdFind->setEnabled(true);
        m_findCancelled = true;
    });
}

void FindPane::txtFind_Change() {
    cmdFind->setEnabled(true);
}

void FindPane::txtFind_KeyDown(int keyCode, int) {
    if (keyCode == 13)
        cmdFind_Click();
}

// A reply of exactly "0" means nothing was found. Any other text is read as found items, and only
// when showFoundItems asks for them.
void FindPane::DisplayFoundItems(const QString& sXML, int16_t iPass) {
    showFoundItems(iPass, sXML == QLatin1String("0"), [&] { return readFoundItems(sXML); });
}

// Pass 0 is a reply page added to the list, and pass 1 is a sorted set that replaces the list. The
// results are read lazily, so an empty or cancelled search never parses them.
void FindPane::showFoundItems(int16_t iPass, bool nothingFound,
                              const std::function<FoundItems()>& results) {
    const bool ranToEnd = m_ctx.page.trap(QStringLiteral(" DisplayFoundItems "), [&] {
        if (nothingFound) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.NoDataFound"),
                                   u'"' + txtFind->text().trimmed() + u'"'),
                   vbOKOnly);
            setIdle();
            return;
        }
        // A cancelled search drops the pages still arriving; the sort passes go on.
        if (m_findCancelled && iPass == 0) {
            setIdle();
            return;
        }
        // Pass 1 empties the list first, while pass 0 adds to what earlier pages put there.
        if (iPass == 1) {
            lvFind->clearItems();
            lvFind->update();
        }
        const FoundItems found = results();
        const QString tip = m_ctx.GetString(QStringLiteral("DM.FindToolTip"));
        QList<ListRowData> rows;
        rows.reserve(found.items.size());
        for (const FoundItem& item : found.items)
            rows.append(foundRow(item, tip));
        lvFind->addItems(rows); // the rows before an incomplete item stay
        // A reading error is thrown only after the rows read so far are shown, so the trap reports
        // it and the pane goes idle.
        if (found.error)
            throw *found.error;
        // Only reply pages drive the paging. A sort pass ends here without touching the buttons.
        if (iPass != 0)
            return;
        // From the page's total and left, d is total - left, and code 36 is raised with total - d
        // only while 0 < d < total. Example: total 100 and left 40 give d 60 and raise 40. Left 0
        // gives d 100, which is not below total, so the pane goes idle.
        const int16_t total = CInt(required(found.total));
        const double left = CDbl(required(found.left));
        // Rounding is half to even: total 100 with left 40.5 gives 59.5, which rounds to 60.
        const double d = roundHalfEven(double(total) - left);
        if (d > 0 && d < total)
            m_ctx.page.raiseActionValue(36, QVariant(double(total) - d));
        else
            setIdle();
    });
    // A failure anywhere in the page leaves the pane idle, so a new search can start.
    if (!ranToEnd)
        setIdle();
}

void FindPane::lvFind_ColumnClick(const QString& columnKey) {
    // The list's own sort order is never changed; the sort is always ascending.
    SortFind(columnKey, QStringLiteral("ASC"));
}

// When the sheet fails to load, the error is reported and an empty document comes back. SortFind
// checks for that empty document.
XmlDocument FindPane::GetXSL(const QString& sAttribute, const QString& sKind) {
    XmlDocument sheet;
    if (!m_ctx.page.trap(QStringLiteral(" GetXSL "), [&] {
            if (!sheet.loadXML(findSortSheet(sAttribute, sKind)))
                raiseError(VbErr::ObjectNotSet);
        }))
        return XmlDocument();
    return sheet;
}

void FindPane::SortFind(const QString& columnKey, const QString&) {
    m_ctx.page.trap(QStringLiteral(" SortFind "), [&] {
        // The source: one Item per row, its attributes written in UTF-8 straight from the cells.
        XmlDocument source;
        XmlNode root = source.createElement(QStringLiteral("Sort"));
        source.appendChild(root);
        const XmlNode prototype = source.createElement(QStringLiteral("Item"));
        const auto cell = [](const ListItem& row, const QString& key) {
            return row.subItemText(key).toUtf8();
        };
        // The rows are copied in list order, and the sheet's order-by gives the new order.
        for (int i = 0; i < lvFind->count(); ++i) {
            const ListItem row = lvFind->itemAt(i);
            XmlNode item = prototype.cloneNode(false);
            item.setAttributeUtf8("ID", cell(row, QStringLiteral("id")));
            item.setAttributeUtf8("ItemType", cell(row, QStringLiteral("type")));
            item.setAttributeUtf8("ItemID", cell(row, QStringLiteral("itemid")));
            item.setAttributeUtf8("ItemName", row.text().toUtf8());
            item.setAttributeUtf8("StringPath", cell(row, QStringLiteral("path")));
            item.setAttributeUtf8("IDPath", cell(row, QStringLiteral("idpath")));
            root.appendChild(item);
        }
        // Only the name column sorts by ItemName; every other column sorts by StringPath.
        const QString attribute = columnKey == QLatin1String("item") ? QStringLiteral("ItemName")
                                                                     : QStringLiteral("StringPath");
        // Folders first, then files, then every other type: one sheet holds the three sorts in
        // that order, so one transformation gives what the three passes would append one after
        // the other, and the list (emptied as by the first pass) is filled once. Its result is
        // read as a document: the rows are the same as its text's would be.
        const XmlDocument sheet = GetXSL(attribute, QStringLiteral("all"));
        if (sheet.isEmpty())
            raiseError(VbErr::ObjectNotSet);
        // A failed transformation gives no document; it is raised as an invalid call and reported
        // by this trap.
        const auto result = XmlDocument::transformNodeToDocument(root, sheet);
        if (!result)
            raiseError(VbErr::InvalidCall);
        // Pass 1 clears and refills the list. The counts are not read, so a sort never raises
        // another request.
        showFoundItems(1, false, [&] { return readFoundItems(*result); });
    });
}

// The toolbar's find button is read as a toggle, and a missing button counts as up.
bool FindPane::findPressed() const {
    const ToolButton* find = m_fileTool.findButton(QStringLiteral("find"));
    return find && find->value();
}

void FindPane::walkTo(const QString& id) {
    // Only a number becomes a tree key.
    bool ok = false;
    // The id must parse as a whole 64-bit number. Otherwise the walk stops with an
    // element-not-found error reported by the caller's trap.
    id.toLongLong(&ok);
    if (!ok)
        raiseError(CommonControlError::ElementNotFound, QStringLiteral("Element not found"));
    // Its node is made current without the tree's Expand handling, whose listing of the parent
    // would take the walk's next step from the wrong folder.
    m_tree.walkToFolder(ItemKey::folder(id));
}

// Each call is one step of the walk to a result, whose idpath holds ids separated by bars. A step
// takes the first id, keeps the rest pending and makes that folder current. The listing that
// follows ends in resumeWalk, which calls this again. Example: "4|9|27" walks to 4, then to 9, and
// then handles 27 as the result.
void FindPane::lvFind_DblClick() {
    m_ctx.page.trap(QStringLiteral(" Private Sub lvFind_DblClick() "), [&] {
        const ListItem selected = lvFind->selectedItem();
        // A pending path wins over the selection, so the resumed steps follow the path that was
        // first double-clicked.
        QString path = m_pendingFindPath;
        if (path.isEmpty()) {
            if (selected.isNull())
                return;
            path = selected.subItemText(QStringLiteral("idpath"));
        }
        m_focus.setLastButton(1);
        if (path.isEmpty())
            return;
        if (const qsizetype bar = path.indexOf(u'|'); bar >= 0) {
            const QString id = path.left(bar);
            m_pendingFindPath = path.mid(bar + 1);
            walkTo(id);
            return;
        }
        // The last id ends the walk. A folder result is walked to itself. Any other result is
        // looked up as a file row in the listed folder, and the list is repainted when that row is
        // found.
        m_pendingFindPath.clear();
        const bool folder = !selected.isNull() &&
                            selected.subItemText(QStringLiteral("type")) == QLatin1String("1");
        if (!folder) {
            if (m_listRows.rowOfKey(ItemKey::file(path)) >= 0)
                m_listRows.repaintRows();
            return;
        }
        walkTo(path);
        // The tree's viewport is repainted so the new current node shows.
        m_treeView.viewport()->update();
    });
}

// This runs after every listing and does nothing unless a walk left a path pending.
void FindPane::resumeWalk() {
    if (!m_pendingFindPath.isEmpty())
        lvFind_DblClick();
}

// The find controls move by the drag's offset dy, and the tree and the list grow by dy. The move
// is undone unless the tree stays above 1000 twips and the results list keeps more than 400.
// Example: a tree of 4000 dragged by -3200 leaves 800, so everything goes back.
void FindPane::FindSplitter_MouseUp(int, int, float, float y) {
    m_ctx.page.trap(QStringLiteral(" FindSplitter_MouseUp()"), [&] {
        const int dy = int(y);
        // A drag that would make the tree's height negative is dropped before anything moves.
        if (twips::height(&m_treeView) + dy < 0)
            return;
        QWidget* const moved[] = {FindSplitter, lvFind,        lblFind,      lblFindHelp,   txtFind,
                                  cmdFind,      cmdCancelFind, lblSearchFor, comboSearchFor};
        // The geometry is saved first so that a rejected move can be put back exactly.
        QList<QRect> before;
        for (QWidget* w : moved)
            before << rectOf(w);
        const QRect treeBefore = rectOf(&m_treeView), listBefore = rectOf(&m_listView);
        for (QWidget* w : moved)
            twips::setTop(w, twips::top(w) + dy);
        twips::setHeight(&m_treeView, treeBefore.height() + dy);
        twips::setHeight(&m_listView, listBefore.height() + dy);
        const int h = twips::height(&m_surface);
        // When the move is accepted, the results list stretches to the surface's bottom.
        if (twips::height(&m_treeView) > 1000 && h - twips::top(lvFind) > 400) {
            twips::setHeight(lvFind, h - twips::top(lvFind));
        } else {
            for (int i = 0; i < before.size(); ++i)
                place(moved[i], before[i]);
            place(&m_treeView, treeBefore);
            place(&m_listView, listBefore);
        }
        // The surface's pointer is reset after the move is kept or undone.
        m_surface.unsetCursor();
    });
}
