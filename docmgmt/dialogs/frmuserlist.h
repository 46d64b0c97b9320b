#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/formseam.h"

class KeyedList;
class ImageList;
class QPushButton;

// What the picker needs of the permissions dialog that opened it: its users list by key, and its
// Apply button. A dialog that has been unloaded in the meantime answers "no row" and takes no row.
class IUserListParent {
public:
    virtual ~IUserListParent() = default;
    virtual bool hasUserRow(const QString& key) const = 0;
    // Appends a row in the users list's format: icon "user" or "group", "item", "owner",
    // "isadmin" sub-items and the tag.
    virtual void appendUserRow(const QString& key, const QString& text, const QString& tag,
                               const QString& icon, const QString& item, bool isAdmin) = 0;
    virtual void enableApply() = 0;
};

// frmUserList: the user and group picker, shown modally by the permissions dialog's Add. It
// offers the all-users group and the groups and users of the User list XML, and adds the picked
// ones, with full access, to the dialog's users list on OK.
class frmUserList : public DialogForm, public IForm {
    Q_OBJECT
    Q_PROPERTY(QString XMLUserList MEMBER XMLUserList)
    Q_PROPERTY(QString MaxSecurityLevel MEMBER MaxSecurityLevel)
public:
    frmUserList();
    ~frmUserList() override;

    LanguagePtr LanguageObject;
    QString XMLUserList;
    IUserListParent* Parent = nullptr;
    QString MaxSecurityLevel; // kept; nothing reads it

    Q_INVOKABLE void Show(bool modal) override;
    Q_INVOKABLE void Unload() override;
    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

    // Loads the window when it is not loaded (the Load event); the properties are set before.
    void Load() { window(); }
    KeyedList* lvUsersAndGroups() const { return m_candidates; }
    KeyedList* lvSelections() const { return m_selections; }

    void cmdAdd_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void lvUsersAndGroups_DblClick();
    void lvUsersAndGroups_ColumnClick();

    ErrorEvent RaiseError;
    // Runs when the loaded window unloads (OK, Cancel or the title-bar close).
    std::function<void()> Unloaded;

protected:
    void oErr_RaiseError(const QString& sXML) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    QString text(const QString& key) const;
    void buildWindow();
    void AddSelection(int candidateIndex);

    std::unique_ptr<ImageList> m_icons;
    KeyedList* m_candidates = nullptr;
    KeyedList* m_selections = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_descending = false; // the order the next header click sorts in is the other one
    bool m_sorted = false;
};
