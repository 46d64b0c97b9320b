#pragma once

#include "docmgmt/control/commandports.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/model/selection.h"
#include "kit/notifier.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>

class ControlChannel;
class MenuSet;
class NodeUpdates;
struct ControlContext;

// The upload wizard over the listed folder (a plain upload or a check-in), its events relayed to
// the page, the page's number and store replies handed back to it, and the names and thumbnails
// of the listed files it asks for: the part is the wizard's host (its Parent). It registers the
// replies 5 and 16, the menu command and the toolbar button "upload". Errors reach the page
// through the control's trap.
class UploadCommands final : public UploadStart, public IUploadHost {
public:
    // What the upload reaches, each only stored.
    struct Parts {
        ControlContext& ctx;
        ControlChannel& channel;
        // The listed folder, where the files are uploaded.
        ListPane& list;
        // The listed files, whose names and thumbnails the wizard asks for.
        Selection& selection;
        // The store reply's item is added to the views through the node updates.
        NodeUpdates& nodeUpdates;
        MenuSet& menus;
        ToolCommands& toolCommands;
    };
    explicit UploadCommands(const Parts& parts);

    // What a store reply tells the parts made after the upload: the "CheckedIn" element of an
    // upload reply, and, under version control, the items this reply text names, which it
    // replaced (they leave the views).
    Notifier<const QString&> checkedIn;
    Notifier<const QString&> itemsReplaced;

    // The wizard while it works. Holding one wires its errors (to the page as action 11); the
    // previous one is let go, and a null form only lets it go. Null when none is held.
    void holdUploadForm(std::shared_ptr<IUploadForm> form);
    std::shared_ptr<IUploadForm> uploadForm() const { return m_uploadForm; }

    // The upload wizard over the listed folder: a check-in when the list is given and version
    // control is on; a wizard already open comes to the front instead.
    void BeginUpload(const QString& sCheckInList) override;
    // The page's next sequential number and its request for the wizard's next file; without a
    // wizard they report 91.
    void SetNextNumber(const QVariant& vNextNumber);
    void GetNextNewFile();
    // The store reply (action 5, to an uploaded file or a web link): the stored item added to the
    // views and the records it replaced settled; the upload wizard is asked for its next file,
    // never after a web link.
    void UpdateNewFile(const QString& vData);

    // ---- the upload wizard's calls back (IUploadHost) ----
    bool vcStateOn() const override;
    QString currentXml() const override;
    // The names of the listed files (the cells' in the thumbnail view), in order; none when the
    // trap caught an error (it reaches the page).
    QStringList uploadedFiles() const override;
    // Records sGUID as the thumbnail of the listed files named sFileName (in the thumbnail view
    // the cells' exact names, else the list's names in any case) and returns the id of the last
    // one; 0 when none matched. Errors reach the page; the id recorded before one is returned.
    int32_t addThumbnail(const QString& sFileName, const QString& sGUID) override;

private:
    template <class Body> bool trap(const QString& location, Body&& body) const;
    void mUploadForm_NewFile(const QString& sXML);
    void mUploadForm_GetNextNumber();
    void mUploadForm_UpdateThumbnails(const QString& vXML);

    ControlContext& m_ctx;
    ControlChannel& m_channel;
    ListPane& m_list;
    Selection& m_selection;
    NodeUpdates& m_nodeUpdates;
    std::shared_ptr<IUploadForm> m_uploadForm;
};
