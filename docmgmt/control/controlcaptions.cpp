// Captions: every text the control shows on its own surface, from the page's language.
#include "docmgmt/control/controlcaptions.h"
#include "docmgmt/control/listcolumns.h"
#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"

#include <QPushButton>

namespace {

// One language key, the menu items that take its text, and the list column that takes it too when
// column is set.
struct Caption {
    const char* key;
    std::initializer_list<const char*> menus;
    const char* column; // on both lists, or null
};

// Applied whatever the version control; the column texts only where the lists get them.
const Caption kMenuCaptions[] = {
    {"DM.PermsEllipsis", {"mnuRootPermissions", "mnuTreePermissions", "mnuListPermissions"}, {}},
    {"DM.Rename", {"mnuRootRename", "mnuRename", "mnuFileRename"}, {}},
    {"DM.Cut", {"mnuCut", "mnuFileCut"}, {}},
    {"DM.Paste", {"mnuPaste", "mnuListPaste"}, {}},
    {"DM.Delete", {"mnuDelete", "mnuFileDelete"}, {}},
    {"DM.Subscribe", {"mnuTreeSubscribe"}, {}},
    {"DM.MnuUpload", {"mnuUpload"}, {}},
    {"DM.MnuAddWebLink", {"mnuLink"}, {}},
    {"DM.MnuView", {"mnuView"}, {}},
    {"DM.LgIcons", {"mnuViewItem(1)", "mnuToolViewItem(1)"}, {}},
    {"DM.SmIcons", {"mnuViewItem(2)", "mnuToolViewItem(2)"}, {}},
    {"DM.List", {"mnuViewItem(3)", "mnuToolViewItem(3)"}, {}},
    {"DM.Details", {"mnuViewItem(4)", "mnuToolViewItem(4)"}, {}},
    {"DM.Thumbnails", {"mnuViewItem(5)", "mnuToolViewItem(5)"}, {}},
    {"DM.MnuNew", {"mnuNew"}, {}},
    {"DM.MnuFolder", {"mnuFolder"}, {}},
    {"DM.MnuOpen", {"mnuOpen"}, {}},
    {"DM.MnuOpenTessor", {"mnuOpenWithTessor"}, {}},
    {"DM.MnuOpenWindows", {"mnuOpenWithNative"}, {}},
    {"DM.DownloadEllipsis", {"mnuFileDownload"}, {}},
    {"DM.Comments", {"mnuFileComments"}, {}},
    {"DM.Props", {"mnuFileProperties"}, {}},
    {"DM.Name", {"mnuColName"}, "Name"},
    {"DM.Number", {"mnuColNumber"}, "Number"},
    {"DM.Title", {"mnuColTitle"}, "Title"},
    {"DM.Desc", {"mnuColDescription"}, "Description"},
    {"DM.Size", {"mnuColSize"}, "Size"},
    {"DM.Type", {"mnuColType"}, "Type"},
    {"DM.UploadDate", {"mnuColUploadDate"}, "UploadDate"},
};

// Applied with version control on: menu items, the version-control toolbar's tool tip and the
// column that the version-control set-up made.
struct VersionCaption {
    const char* key;
    std::initializer_list<const char*> menus;
    const char* button;
    const char* column;
    bool showAndCheck; // the column menu items of the two version-control columns
};

// An entry with a button also sets that version-control toolbar button's tool tip. An entry with a
// column gives its text to the lists only when they have a Name column.
const VersionCaption kVersionCaptions[] = {
    {"DM.VC.Revision", {"mnuFileRevision"}, {}, "Revision", true},
    {"DM.VC.CheckedOutTo", {"mnuFileCheckedOutTo"}, {}, "CheckedOutTo", true},
    {"DM.VC.ViewDeleted", {"mnuVCViewDeleted", "mnuRootViewDeleted"}, "viewdeleted", {}, false},
    {"DM.VC.CheckOut", {"mnuVCCheckOut"}, "checkout", {}, false},
    {"DM.VC.CheckIn", {"mnuVCCheckIn"}, "checkin", {}, false},
    {"DM.VC.History", {"mnuVCHistory"}, "history", {}, false},
    {"DM.VC.Undo", {"mnuVCUndo"}, "undo", {}, false},
    {"DM.VC.VersionControl", {"mnuVCMain"}, {}, {}, false},
};

struct ToolTip {
    const char* key;
    const char* button;
};

// The file toolbar's editing buttons, which the bare-list mode removes.
const ToolTip kEditingToolTips[] = {
    {"DM.Refresh", "refresh"},
    {"DM.NewFolder", "newfolder"},
    {"DM.AddWebLink", "addurllink"},
    {"DM.Upload", "upload"},
    {"DM.Cut", "cut"},
    {"DM.Paste", "paste"},
    {"DM.Delete", "delete"},
    {"DM.Perms", "permissions"},
    {"DM.Props", "properties"},
};

// The file toolbar buttons whose tool tips are set in every mode.
const ToolTip kFileToolTips[] = {
    {"DM.Download", "download"},
    {"DM.OpenTessor", "tessorviewer"},
    {"DM.OpenWindows", "nativeviewer"},
    {"DM.AboutDM", "about"},
};

// Matches the key against the list's column keys.
bool hasColumn(const KeyedList& list, const QString& key) {
    return list.columnKeys().contains(key);
}

} // namespace

void ControlCaptions::SetLanguage() {
    QString location;
    int step = 0;
    // at(n) rewrites both step and location, so an error is reported under the step reached; a
    // failing find tool tip reports " SetLanguage 4".
    auto at = [&](int n) {
        step = n;
        location = QStringLiteral(" SetLanguage ") + QString::number(step);
    };
    // Gives location its step-0 value before the trap is entered.
    at(0);
    m_ctx.page.trap(location, [&] {
        ControlViews& v = m_views;
        MenuSet& menus = v.menus;
        cls_Language& lang = *m_ctx.lang;
        auto text = [&](const char* key) { return lang.GetString(QLatin1String(key)); };
        // Every list loop below treats FileList and LinkedFileList alike.
        KeyedList* const lists[] = {v.FileList, v.LinkedFileList};

        at(1);
        // Step 1 runs whatever the version control, so every menu item gets its text even when
        // later steps fail.
        for (const Caption& c : kMenuCaptions)
            for (const char* menu : c.menus)
                menus.item(QLatin1String(menu)).setCaption(text(c.key));

        if (m_ctx.vcOn) {
            at(2);
            for (const VersionCaption& c : kVersionCaptions) {
                for (const char* menu : c.menus) {
                    MenuItem& item = menus.item(QLatin1String(menu));
                    item.setCaption(text(c.key));
                    // Only the Revision and CheckedOutTo entries set this, so their menu items are
                    // shown and checked.
                    if (c.showAndCheck) {
                        item.setVisible(true);
                        item.setChecked(true);
                    }
                }
                // Entries without a tool tip carry a null button and are skipped.
                if (c.button)
                    v.VCTool->button(QLatin1String(c.button)).setToolTipText(text(c.key));
            }
            for (KeyedList* list : lists) {
                // A list without a Name column gets no column texts in this branch.
                if (!hasColumn(*list, QStringLiteral("Name")))
                    continue;
                for (const Caption& c : kMenuCaptions)
                    if (c.column)
                        list->setColumnText(QLatin1String(c.column), text(c.key));
                for (const VersionCaption& c : kVersionCaptions)
                    if (c.column)
                        list->setColumnText(QLatin1String(c.column), text(c.key));
            }
        } else {
            at(3);
            // Only FileList is checked: when it has no columns, both lists get the plain columns,
            // so a second call does not add them again.
            if (v.FileList->columnKeys().isEmpty()) {
                for (KeyedList* list : lists)
                    for (const ListColumn& c : kPlainColumns)
                        list->addColumn(QLatin1String(c.key), QLatin1String(c.text), c.width,
                                        c.align);
            }
            // The language texts then replace the header texts the columns were added with.
            for (KeyedList* list : lists)
                for (const Caption& c : kMenuCaptions)
                    if (c.column)
                        list->setColumnText(QLatin1String(c.column), text(c.key));
        }

        // The session mode is read once and used by steps 4 and 5.
        const std::optional<int16_t> mode = m_ctx.folders.session().Mode;
        at(4);
        // An absent mode counts as 0 here, so the find tool tip is set when the mode is absent or
        // 0.
        if (mode.value_or(0) == 0)
            v.FileTool->button(QStringLiteral("find")).setToolTipText(text("DM.Search"));

        at(5);
        // The optional is compared with 2 directly, so an absent mode also gets these tool tips;
        // only mode 2, whose bare list removes the editing buttons, skips them.
        if (mode != 2)
            for (const ToolTip& t : kEditingToolTips)
                v.FileTool->button(QLatin1String(t.button)).setToolTipText(text(t.key));

        at(6);
        // Step 6 also covers the view toolbar and both link buttons, so an error in any of them
        // reports step 6.
        for (const ToolTip& t : kFileToolTips)
            v.FileTool->button(QLatin1String(t.button)).setToolTipText(text(t.key));
        v.ViewTool->button(QStringLiteral("selectcolumns")).setToolTipText(text("DM.SelCols"));
        v.ViewTool->button(QStringLiteral("view")).setToolTipText(text("DM.ChgView"));
        v.cmdAddLink->setText(text("DM.Add"));
        v.cmdRemoveLink->setText(text("DM.Remove"));
    });
}
