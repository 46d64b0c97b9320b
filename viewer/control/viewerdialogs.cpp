// The viewer's users, layers, file information, cross-reference and About dialogs, and its
// handlers of their events.
#include "platform/automation/vbdate.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/frminfo.h"
#include "viewer/control/frmlayers.h"
#include "viewer/control/frmredlineusers.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/model/cls_layer.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

// The dialogs leave the tool as it is but show no tool button pressed and no drop-down.
void ViewerCtrl::releaseToolButtons() {
    Toolbar& main = *m_views.MainToolbar;
    for (const char* key : {"Hand", "Zoom", "Red"})
        main.button(QString::fromLatin1(key)).setValue(false);
    m_views.SubToolbar->setVisible(false);
}

void ViewerCtrl::ShowRedlineUsers() {
    trap([&] {
        releaseToolButtons();
        mRedlineUsersForm = std::make_shared<frmRedlineUsers>();
        frmRedlineUsers* form = mRedlineUsersForm.get();
        form->setLanguageObject(m_LanguageObject);
        connect(form, &frmRedlineUsers::ShowUserRedlines, this,
                &ViewerCtrl::mRedlineUsersForm_ShowUserRedlines);
        connect(form, &frmRedlineUsers::HideUserRedlines, this,
                &ViewerCtrl::mRedlineUsersForm_HideUserRedlines);
        KeyedList* list = form->UserList();
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps) {
            if (!list->findItem(markup->ContactID()).isNull())
                continue;
            ListItem row = list->addItem(markup->ContactID(), markup->UserName());
            row.setChecked(!markup->Hidden());
        }
        form->showModal(this);
    });
}

void ViewerCtrl::mRedlineUsersForm_ShowUserRedlines(const QString& key) {
    setUserRedlinesHidden(key, false);
}

void ViewerCtrl::mRedlineUsersForm_HideUserRedlines(const QString& key) {
    setUserRedlinesHidden(key, true);
}

// Every markup of the owner, on every page; a view setting only (nothing to save).
void ViewerCtrl::setUserRedlinesHidden(const QString& key, bool hidden) {
    trap([&] {
        for (const std::shared_ptr<cls_MarkUp>& markup : *m_colMarkUps)
            if (markup->ContactID() == key)
                markup->setHidden(hidden);
        m_views.Viewer->Refresh();
    });
}

QString ViewerCtrl::ColourName(int32_t colour) {
    QString result;
    trap([&] {
        static const std::pair<int32_t, const char*> names[] = {
            {0x000000, "DM.Black"},  {0x0000FF, "DM.Red"},   {0x00FF00, "DM.Green"},
            {0x00FFFF, "DM.Yellow"}, {0xFF0000, "DM.Blue"},  {0xFF00FF, "DM.Magenta"},
            {0xFFFF00, "DM.Cyan"},   {0xFFFFFF, "DM.White"},
        };
        for (const auto& [value, key] : names)
            if (colour == value) {
                result = m_LanguageObject->GetString(QString::fromLatin1(key));
                return;
            }
        result = QString::number(colour);
    });
    return result;
}

void ViewerCtrl::ShowLayerInfo() {
    trap([&] {
        releaseToolButtons();
        mLayerForm = std::make_shared<frmLayers>();
        frmLayers* form = mLayerForm.get();
        form->setLanguageObject(m_LanguageObject);
        connect(form, &frmLayers::ShowLayer, this, &ViewerCtrl::mLayerForm_ShowLayer);
        connect(form, &frmLayers::HideLayer, this, &ViewerCtrl::mLayerForm_HideLayer);
        KeyedList* list = form->LayerList();
        if (const std::shared_ptr<LayerRecords> layers = m_clsViewer->LayerCollection())
            for (const std::shared_ptr<cls_Layer>& layer : *layers) {
                ListItem row =
                    list->addItem(QString::number(layer->LayerIndex()) + QStringLiteral("Layer"),
                                  layer->LayerName());
                row.addSubItem(QStringLiteral("Colour"), ColourName(layer->Colour()));
                row.setChecked(layer->CurrentState());
            }
        form->showModal(this);
    });
}

void ViewerCtrl::mLayerForm_ShowLayer(int16_t iLayerNum) {
    setLayerShown(iLayerNum, true);
}

void ViewerCtrl::mLayerForm_HideLayer(int16_t iLayerNum) {
    setLayerShown(iLayerNum, false);
}

// The engine shows or hides the layer; its record (found by its index, wherever it stands in
// the collection) keeps the state for the next opening of the dialog.
void ViewerCtrl::setLayerShown(int16_t iLayerNum, bool shown) {
    trap([&] {
        if (shown)
            m_clsViewer->ShowLayer(iLayerNum);
        else
            m_clsViewer->HideLayer(iLayerNum);
        if (const std::shared_ptr<LayerRecords> layers = m_clsViewer->LayerCollection())
            for (const std::shared_ptr<cls_Layer>& layer : *layers)
                if (layer->LayerIndex() == iLayerNum) {
                    layer->setCurrentState(shown);
                    break;
                }
        m_views.Viewer->Refresh();
    });
}

void ViewerCtrl::ShowFileInfo() {
    trap([&] {
        releaseToolButtons();
        m_frmInfo = std::make_shared<frmInfo>();
        frmInfo& form = *m_frmInfo;
        form.setLanguageObject(m_LanguageObject);
        form.FileName = m_FileName;
        form.Number = m_Number;
        form.Title = m_Title;
        form.Description = m_Description;
        form.ParentFolder = m_ParentFolder;
        form.Size = m_Size;
        form.FileType = m_FileType;
        form.UploadDate = FormatGeneralDate(CDate(m_UploadDate));
        form.UploadUser = m_UploadUser;
        form.showModal(this);
    });
}

void ViewerCtrl::ShowXrefInfo() {
    trap([&] {
        releaseToolButtons();
        m_frmXref = std::make_shared<frmXref>();
        m_frmXref->setXMLXrefs(m_XMLXrefs);
        m_frmXref->setLanguageObject(m_LanguageObject);
        m_frmXref->showModal(this);
    });
}

void ViewerCtrl::ShowAbout() {
    trap([&] {
        viewerforms::frmAbout& about = viewerforms::aboutBox();
        about.setLanguageObject(m_LanguageObject);
        about.showModal(nullptr);
    });
}
