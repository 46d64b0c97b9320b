#pragma once

#include "docmgmt/control/clipboard.h"
#include "docmgmt/control/controlcontext.h"
#include "platform/xml/xmldom.h"

#include <QList>
#include <QLoggingCategory>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

class CommandEnabling;
class IVCPrompt2;
class ListItem;
class NodeUpdates;
class QTreeWidgetItem;

// A thumbnail cell as cut and delete see it. The view holds no cells until the thumbnail pane
// is in place.
struct CommandCell {
    QString key;
    QString name; // the full name the cell keeps
    bool selected = false;
    bool cutMarked = false;
};

// What the item commands need of the control around them.
struct ItemCommandHooks {
    // Lists a folder with the default sort.
    std::function<void(const QString& key)> LoadListView;
    // The list's click handling of a row.
    std::function<void(const ListItem& item)> listClick;
    // Removes a file of the cache folder named by a plain name, when it is there; a name that
    // could leave the cache folder is refused and logged.
    std::function<void(const QString& name)> deleteCacheFile;
    // Deletes stored objects on the server through the delete dialog (the control's DeleteFiles).
    std::function<void(const QStringList& guids)> DeleteFiles;
    // Whether the linked-file list holds rows, and the removal of deleted files' link rows.
    std::function<bool()> linkedFilesHaveRows;
    std::function<void(const QStringList& fileIds)> RemoveDeletedLinks;
    // A new version-control delete prompt; null when none can be made.
    std::function<std::shared_ptr<IVCPrompt2>()> createVCPrompt2;
    // The folder tree: the node last loaded or opened, the position of the last press (twips),
    // and whether a folder's children have arrived (no placeholder, nothing outstanding).
    std::function<void(QTreeWidgetItem* node)> setCurrentNode;
    std::function<QPoint()> treeLastPress;
    std::function<bool(const QString& folderKey)> childrenLoaded;
    // The thumbnail cells in order, their cut marking, and the caption edit of the current cell.
    std::function<QList<CommandCell>()> cells;
    std::function<void(int index, bool marked)> setCellCutMarked;
    std::function<void()> BeginCaptionEdit;
};

// Rename, delete, cut and paste of the control: the clipboard, the label edits of the tree and
// the list, the delete request and its reply, the move request and its completion.
// PendingNodes and PendingGUIDs are those of the node updates, shared with the other commands.
class ItemCommands {
public:
    ItemCommands(ControlContext& ctx, CommandEnabling& enabling, NodeUpdates& updates,
                 ItemCommandHooks hooks);

    // Connects the label-edit events of the tree and the list and the menu items.
    void setup();
    // The thumbnail view's cells, installed once the view exists.
    void setCellHooks(std::function<QList<CommandCell>()> cells,
                      std::function<void(int index, bool marked)> setCellCutMarked,
                      std::function<void()> beginCaptionEdit) {
        m_hooks.cells = std::move(cells);
        m_hooks.setCellCutMarked = std::move(setCellCutMarked);
        m_hooks.BeginCaptionEdit = std::move(beginCaptionEdit);
    }

    // Cut and paste.
    void CutSelectedItems();
    void PasteSelectedItems();
    void CompletePaste(const QString& vXML);

    // Delete. CollectSubtree adds the element and its descendants (descendants first) to the
    // node list and the GUIDs of its files to the GUID list; with version control on and a mode
    // other than -1 the nodes are childless copies made in doc with "DeletionMode" = mode.
    void DeleteSelectedItems();
    void CollectSubtree(const XmlNode& element, QStringList& guids, QList<XmlNode>& nodes, int mode,
                        XmlDocument* doc);
    void DeleteNodesFromUI(const QString& vXML);

    // Rename.
    void RenameSelectedItem();
    void EditLabel(const QString& newName, const QString& key, int listMode,
                   const QString& oldName);
    void EditLabelError(const QString& vXML);
    void FileTree_BeforeLabelEdit(bool& cancel);
    void FileTree_AfterLabelEdit(bool& cancel, const QString& newString);
    void FileTree_LabelEditCancelled();
    void FileList_BeforeLabelEdit(bool& cancel);
    void FileList_AfterLabelEdit(bool& cancel, const QString& newString);
    void FileList_LabelEditCancelled();

    QString LabelOldText;
    int16_t DeletePromptResult = 7;
    int16_t DeletionModeChoice = 0;

private:
    struct PasteState;
    bool deleteRightOn(const XmlNode& element) const;
    void refusePermission(const QString& specificKey, const QString& name) const;
    void enablePaste(bool on);
    void unmarkAllListItems();
    void unmarkAll();
    void addClipboardItem(const QString& key, const QString& name, const XmlNode& element,
                          const ListItem* row, XmlNode& clipRoot);
    bool pasteNameClashes(PasteState& state, const XmlNode& target);
    void moveLocally(PasteState& state, const XmlNode& target, XmlNode& request);
    // The clipboard document of the last cut, parsed anew when XMLData was changed since; the
    // kept one is handed over once.
    XmlDocument takeClipDocument();
    bool confirmDelete(bool holdsFolder);
    int16_t promptDelete(const QString& title, const QString& message);
    void deleteCacheCopies(const XmlNode& file);
    QTreeWidgetItem* treeSelection() const;
    bool isTreeRoot(QTreeWidgetItem* node) const;

    ControlContext& m_ctx;
    CommandEnabling& m_enabling;
    NodeUpdates& m_updates;
    ItemCommandHooks m_hooks;
    std::shared_ptr<IVCPrompt2> mVCPrompt2;
    // The document the last cut wrote into the clipboard's XMLData, kept with that text: while
    // XMLData is unchanged the paste takes its copies from here instead of parsing the text.
    std::optional<XmlDocument> m_clipDocument;
    QString m_clipText;
};
