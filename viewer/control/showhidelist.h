#pragma once

#include "platform/forms/keyedlist.h"
#include "viewer/control/viewerform.h"

class QPushButton;

// The common part of the users and layers dialogs: a list with a check box on every row (checked
// = shown) and the buttons Show All, Hide All and Close. A change of a row's box by the user,
// a double click (on the row clicked last) and the two buttons report each row they set through
// rowChanged, in list order, also for rows already so.
class ShowHideListForm : public ViewerForm {
    Q_OBJECT
public:
    using ViewerForm::ViewerForm;

    void setLanguageObject(std::shared_ptr<cls_Language> language) {
        m_language = std::move(language);
    }
    // The list (loading the dialog).
    KeyedList* list();

protected:
    struct Layout {
        const char* list;
        int buttonTop; // Show All; Hide All 360 twips lower; Close at closeTop
        int closeTop;
    };
    // The list, the buttons and their captions; the caller adds the columns and the caption.
    void loadList(const Layout& layout);
    virtual void rowChanged(const ListItem& row, bool checked) = 0;
    std::shared_ptr<cls_Language> m_language;

private:
    void list_ItemCheck(const ListItem& row);
    void list_DblClick();
    void setAll(bool checked);

    KeyedList* m_list = nullptr;
    ListItem m_SelectedItem;
};
