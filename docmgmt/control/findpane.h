#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/control/controlcontext.h"
#include "platform/xml/xmldom.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>

class KeyedList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ImageList;
class QAbstractScrollArea;
class Toolbar;
class ListRowAccess;
class ReplyTable;
class FileListPane;
class PaneFocus;
class TreeQueries;
struct FoundItems;

// ---- The pane's layout: pure arithmetic in twips --------------------------------------------

struct FindLayoutInput {
    int width = 0, height = 0;                    // the control's
    int treeLeft = 0, treeTop = 0, treeWidth = 0; // the tree, before the layout
    int listWidth = 0;
    int lblFindHeight = 0, lblSearchForHeight = 0;
    int txtFindWidth = 0;
    int cmdFindWidth = 0, cmdFindHeight = 0;
    int comboHeight = 0;
};

struct FindLayout {
    int viewsHeight = 0; // FileTree and FileList
    QRect FindSplitter, lvFind, lblFind, txtFind, cmdFind, cmdCancelFind, lblFindHelp, lblSearchFor,
        comboSearchFor; // twips: x = left, y = top
};

// Where the open pane puts everything (the closed pane only gives the views H - 320).
FindLayout findPaneLayout(const FindLayoutInput& in);

// The search kinds of comboSearchFor (eSearchForType), in list order.
enum class SearchForType : int16_t {
    FileName = 0,
    FolderName,
    FileAndFolderName,
    FileNumber,
    FileTitle,
    FileDescription,
    CommentTitle,
    CommentComment
};

// The find request (action 35): the exact text the page expects. The search text is written
// escaped (& < > "); the apostrophe stays as it is.
QString findRequest(int32_t folderId, int16_t searchForType, const QString& text);

// The old working-draft sort sheet of the results: kind "folder" selects type 1, "file" type 2,
// "other" every other type, "all" the three in that order; ascending by the attribute.
QString findSortSheet(const QString& sAttribute, const QString& sKind);

// ---- The pane ------------------------------------------------------------------------------

// The find pane below the tree and the list: the search box and kinds, the results list, the
// paging of the page's replies, the sort of the results, the walk to a result and the splitter.
class FindPane {
public:
    // The widgets beside the pane: the tree and the list share their height with it (the tree is
    // drawn again after a walk's last step), the file toolbar's "find" button opens it, and the
    // results show the icons of iconList.
    struct Widgets {
        QAbstractScrollArea& treeView;
        QWidget& listView;
        const Toolbar& fileTool;
        const ImageList& iconList;
    };

    // The pane's controls are made on surface, the control's widget; the search requests and
    // the paging go through the context's page channel; a walk to a result clicks through tree,
    // node by node, and takes its next step each time list is filled.
    struct Parts {
        ControlContext& ctx;
        PaneFocus& focus;
        QWidget& surface;
        Widgets widgets;
        TreeQueries& tree;
        FileListPane& list;
        ReplyTable& replies;
        ToolCommands& toolCommands;
    };

    // All are only stored. Registers the found-items replies (35, 36) in replies, read as
    // DisplayFoundItems of pass 0, and adds the file toolbar's "find" button (DisplayFindUI) to
    // toolCommands.
    explicit FindPane(const Parts& parts);

    // The pane's controls, on the control's surface, hidden until the pane opens.
    QWidget* FindSplitter;
    QLabel* lblFind;
    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QPushButton* cmdCancelFind;
    QLabel* lblFindHelp;
    QLabel* lblSearchFor;
    QComboBox* comboSearchFor;
    KeyedList* lvFind;

    void DisplayFindUI();
    void cmdFind_Click();
    void cmdCancelFind_Click();
    void txtFind_Change();
    void txtFind_KeyDown(int keyCode, int shift);
    // iPass 0 for a page reply (35, 36), 1 and 2 for the sort passes.
    void DisplayFoundItems(const QString& sXML, int16_t iPass);
    void lvFind_ColumnClick(const QString& columnKey);
    void SortFind(const QString& columnKey, const QString& order);
    XmlDocument GetXSL(const QString& sAttribute, const QString& sKind);
    void lvFind_DblClick();
    // Y: the release point's offset from the splitter's top, twips.
    void FindSplitter_MouseUp(int button, int shift, float x, float y);
    // The list view's end of a listing: the walk goes on while a path is pending.
    void resumeWalk();

    bool FindCancelled() const { return m_findCancelled; }
    QString PendingFindPath() const { return m_pendingFindPath; }

private:
    // DisplayFoundItems on the found items, read through `results` (which may raise);
    // nothingFound for the page's reply "0".
    void showFoundItems(int16_t iPass, bool nothingFound,
                        const std::function<FoundItems()>& results);
    void setIdle();
    // The walk's step to the folder with that id (the tree's walkToFolder); an id that is not
    // a number raises "Element not found".
    void walkTo(const QString& id);
    // Whether the file toolbar's "find" button is pressed.
    bool findPressed() const;

    ControlContext& m_ctx;
    PaneFocus& m_focus;
    QWidget& m_surface;
    QAbstractScrollArea& m_treeView;
    QWidget& m_listView;
    const Toolbar& m_fileTool;
    TreeQueries& m_tree;
    ListRowAccess& m_listRows;
    bool m_findCancelled = false;
    QString m_pendingFindPath;
};
