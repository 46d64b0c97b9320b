#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/frmuserlist.h"
#include "docmgmt/dialogs/rightsforms.h"

#include <memory>

class cls_Permissions;
class ImageList;
class KeyedList;
class ListItem;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// frmPermissions: the permissions of one folder or file. On the left the users and groups with
// an entry for the item, on the right the rights of the selected entry as check boxes. Every
// edit rebuilds the dialog's permission set from the users list and compares it with the state
// loaded or sent last, which marks the caption with " *" and enables Apply. Applying raises
// UpdateSecurity with the changes; the control answers through ChangesCompleted, which closes
// the dialog after OK.
//
// The control sets the properties and calls SetItemPermissions before the first Show, which
// loads the window. Handlers check after every raised event and modal show that the window is
// still loaded: ChangesCompleted may unload it inside UpdateSecurity.
class frmPermissions : public DialogForm, public IPermissionsForm, public IUserListParent {
    Q_OBJECT
    Q_PROPERTY(QString ShowUserFolderPermission MEMBER ShowUserFolderPermission)
    Q_PROPERTY(bool VCState MEMBER VCState)
    Q_PROPERTY(bool IsAdmin MEMBER IsAdmin)
    Q_PROPERTY(bool AllowChangePermission MEMBER AllowChangePermission)
    Q_PROPERTY(QString XMLUserList MEMBER XMLUserList)
    Q_PROPERTY(int CurrentUserID MEMBER CurrentUserID)
    Q_PROPERTY(int CurrentGroupID MEMBER CurrentGroupID)
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    frmPermissions();
    ~frmPermissions() override;

    Q_INVOKABLE void SetItemPermissions(const QString& sXML) override;
    Q_INVOKABLE void ChangesCompleted() override;
    Q_INVOKABLE void Show(bool modal) override;
    Q_INVOKABLE void Unload() override;
    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

    // The Load event; Show runs it when the window is not loaded.
    void Load() { window(); }
    KeyedList* lvUsers() const { return m_users; }
    KeyedList* lvPermissions() const { return m_rights; }
    QTimer* tmrPerm() const { return m_timer; }
    // The open picker, while Add shows it.
    frmUserList* userListForm() const { return mUserListForm.get(); }

    // Handlers of the window's controls, as the user's gestures reach them.
    void Form_Activate();
    void Form_Resize();
    void lvUsers_ItemClick();
    void lvPermissions_ItemCheck(const ListItem& item);
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    Q_INVOKABLE void tmrPerm_Timer();

    // IUserListParent
    bool hasUserRow(const QString& key) const override;
    void appendUserRow(const QString& key, const QString& text, const QString& tag,
                       const QString& icon, const QString& item, bool isAdmin) override;
    void enableApply() override;

protected:
    void oErr_RaiseError(const QString& sXML) override;
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& key) const;
    void buildWindow();
    void addRightsRows();
    void LoadUsers();
    void setEditable(bool on);
    void showRights(const ListItem& row);
    bool CheckPermExists(const QString& sKey);
    void UpadateCollection();
    void HandleIfChangeExist();
    bool ApplyChanges();
    void setCaption(const QString& caption);

    std::unique_ptr<cls_Permissions> m_perms;
    std::unique_ptr<ImageList> m_iconList;
    std::shared_ptr<frmUserList> mUserListForm;

    KeyedList* m_users = nullptr;
    KeyedList* m_rights = nullptr;
    QLabel* m_lblName = nullptr;
    QLabel* m_lblPermissions = nullptr;
    QLabel* m_lblUpdating = nullptr;
    QWidget* m_strip = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QTimer* m_timer = nullptr;

    QString m_itemType;
    QString sFormCaption;
    bool bChangesPending = false;
    bool bUpdating = false;
    bool bClosing = false;
    bool bSizing = false;
    bool m_sent = false; // the last ApplyChanges raised UpdateSecurity
    int m_dots = 0;      // the waiting text's dot counter, kept for the dialog's life
};
