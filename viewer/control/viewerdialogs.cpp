// The viewer's users, layers, file information, cross-reference and About dialogs, and its
// handlers of their events.
#include "viewer/control/viewerdialogs.h"

#include "kit/cls_language.h"
#include "kit/trap.h"
#include "platform/automation/vbdate.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/frminfo.h"
#include "viewer/control/frmlayers.h"
#include "viewer/control/frmredlineusers.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerviews.h"
#include "viewer/model/cls_layer.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

// Keeps references only, so the error owner, control, views, viewer holder, markups and language
// holder must all outlive this object. Because m_viewer and m_language refer to the holders rather
// than their contents, every call uses the engine wrapper and language object current at that
// moment.
ViewerDialogs::ViewerDialogs(ErrorOwner& errors, QWidget& control, const ViewerViews& views,
                             const std::unique_ptr<cls_Viewer>& viewer, col_Markups& markups,
                             const std::shared_ptr<cls_Language>& language)
    : m_errors(errors), m_control(control), m_views(views), m_viewer(viewer), m_markups(markups),
      m_language(language) {}

ViewerDialogs::~ViewerDialogs() = default;

void ViewerDialogs::ShowRedlineUsers() {
    // A new form replaces the last one on every opening, so no rows or connections carry over. The
    // list gets one row per distinct ContactID, and the first markup of each owner sets the check
    // mark. Example: A hidden, A shown, B shown gives row A unchecked and row B checked.
    m_errors.trap([&] {
        releaseToolButtons(m_views);
        mRedlineUsersForm = std::make_shared<frmRedlineUsers>();
        frmRedlineUsers* form = mRedlineUsersForm.get();
        form->setLanguageObject(m_language);
        // The handlers are connected before the modal show, so each tick or untick takes effect on
        // the page while the dialog is still open.
        connect(form, &frmRedlineUsers::ShowUserRedlines, this,
                &ViewerDialogs::mRedlineUsersForm_ShowUserRedlines);
        connect(form, &frmRedlineUsers::HideUserRedlines, this,
                &ViewerDialogs::mRedlineUsersForm_HideUserRedlines);
        KeyedList* list = form->UserList();
        for (const std::shared_ptr<cls_MarkUp>& markup : m_markups) {
            // findItem looks up by the same key that addItem is given, so later markups of an
            // owner already listed are skipped.
            if (!list->findItem(markup->ContactID()).isNull())
                continue;
            ListItem row = list->addItem(markup->ContactID(), markup->UserName());
            row.setChecked(!markup->Hidden());
        }
        // Blocks until the dialog closes. The window is then unloaded, but the form object stays
        // in mRedlineUsersForm, so redlineUsersForm() can still read it.
        form->showModal(&m_control);
    });
}

void ViewerDialogs::mRedlineUsersForm_ShowUserRedlines(const QString& key) {
    setUserRedlinesHidden(key, false);
}

void ViewerDialogs::mRedlineUsersForm_HideUserRedlines(const QString& key) {
    setUserRedlinesHidden(key, true);
}

// Every markup of the owner, on every page; a view setting only (nothing to save).
void ViewerDialogs::setUserRedlinesHidden(const QString& key, bool hidden) {
    // Every markup whose ContactID equals the key is changed before a single repaint. A key that
    // matches nothing changes nothing, but the view still refreshes.
    m_errors.trap([&] {
        for (const std::shared_ptr<cls_MarkUp>& markup : m_markups)
            if (markup->ContactID() == key)
                markup->setHidden(hidden);
        m_views.Viewer->Refresh();
    });
}

QString ViewerDialogs::ColourName(int32_t colour) {
    QString result;
    m_errors.trap([&] {
        // Matched by exact value only, so a colour that differs in a single bit from an entry
        // falls through to the decimal form.
        static const std::pair<int32_t, const char*> names[] = {
            {0x000000, "DM.Black"},  {0x0000FF, "DM.Red"},   {0x00FF00, "DM.Green"},
            {0x00FFFF, "DM.Yellow"}, {0xFF0000, "DM.Blue"},  {0xFF00FF, "DM.Magenta"},
            {0xFFFF00, "DM.Cyan"},   {0xFFFFFF, "DM.White"},
        };
        for (const auto& [value, key] : names)
            if (colour == value) {
                result = m_language->GetString(QString::fromLatin1(key));
                // This return leaves only the trapped lambda; the function still returns result at
                // the end.
                return;
            }
        // Example: 0x123456 is in no entry, so the result is "1193046".
        result = QString::number(colour);
    });
    return result;
}

void ViewerDialogs::ShowLayerInfo() {
    m_errors.trap([&] {
        releaseToolButtons(m_views);
        mLayerForm = std::make_shared<frmLayers>();
        frmLayers* form = mLayerForm.get();
        form->setLanguageObject(m_language);
        connect(form, &frmLayers::ShowLayer, this, &ViewerDialogs::mLayerForm_ShowLayer);
        connect(form, &frmLayers::HideLayer, this, &ViewerDialogs::mLayerForm_HideLayer);
        KeyedList* list = form->LayerList();
        // A null collection leaves the list empty, and the dialog is still shown. Row keys are the
        // index followed by "Layer", so index 3 gives "3Layer". The check mark is the record's
        // CurrentState.
        if (const std::shared_ptr<LayerRecords> layers = m_viewer->LayerCollection())
            for (const std::shared_ptr<cls_Layer>& layer : *layers) {
                ListItem row =
                    list->addItem(QString::number(layer->LayerIndex()) + QStringLiteral("Layer"),
                                  layer->LayerName());
                row.addSubItem(QStringLiteral("Colour"), ColourName(layer->Colour()));
                row.setChecked(layer->CurrentState());
            }
        form->showModal(&m_control);
    });
}

void ViewerDialogs::mLayerForm_ShowLayer(int16_t iLayerNum) {
    setLayerShown(iLayerNum, true);
}

void ViewerDialogs::mLayerForm_HideLayer(int16_t iLayerNum) {
    setLayerShown(iLayerNum, false);
}

// The engine shows or hides the layer; its record (found by its index, wherever it stands in
// the collection) keeps the state for the next opening of the dialog.
void ViewerDialogs::setLayerShown(int16_t iLayerNum, bool shown) {
    m_errors.trap([&] {
        // The engine is told first. Only the first record with a matching index is updated. With
        // no collection, only the engine state changes, and the next dialog cannot reflect it.
        if (shown)
            m_viewer->ShowLayer(iLayerNum);
        else
            m_viewer->HideLayer(iLayerNum);
        if (const std::shared_ptr<LayerRecords> layers = m_viewer->LayerCollection())
            for (const std::shared_ptr<cls_Layer>& layer : *layers)
                if (layer->LayerIndex() == iLayerNum) {
                    layer->setCurrentState(shown);
                    break;
                }
        m_views.Viewer->Refresh();
    });
}

void ViewerDialogs::ShowFileInfo(const ViewerFileInfo& info) {
    m_errors.trap([&] {
        releaseToolButtons(m_views);
        m_frmInfo = std::make_shared<frmInfo>();
        frmInfo& form = *m_frmInfo;
        form.setLanguageObject(m_language);
        form.FileName = info.FileName;
        form.Number = info.Number;
        form.Title = info.Title;
        form.Description = info.Description;
        form.ParentFolder = info.ParentFolder;
        form.Size = info.Size;
        form.FileType = info.FileType;
        // The host's text is converted to a date and then reformatted in general date form for
        // display.
        form.UploadDate = FormatGeneralDate(CDate(info.UploadDate));
        form.UploadUser = info.UploadUser;
        form.showModal(&m_control);
    });
}

void ViewerDialogs::ShowXrefInfo(const QString& xrefs) {
    m_errors.trap([&] {
        releaseToolButtons(m_views);
        m_frmXref = std::make_shared<frmXref>();
        m_frmXref->setXMLXrefs(xrefs);
        m_frmXref->setLanguageObject(m_language);
        m_frmXref->showModal(&m_control);
    });
}

void ViewerDialogs::ShowAbout() {
    m_errors.trap([&] {
        // aboutBox() hands back a shared instance rather than a new form. No owner is passed, so
        // the window is centred on the primary screen with no owner.
        viewerforms::frmAbout& about = viewerforms::aboutBox();
        about.setLanguageObject(m_language);
        about.showModal(nullptr);
    });
}
