#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/vclists.h"

#include <memory>

class KeyedList;
class QPushButton;

// frmVCDeletedFiles: the deleted files of one folder, modeless; recovers them or purges them for
// good through its two events. Recover and Purge answer for the window's own folder: it takes
// the rights of ItemKey from the control at load, and again when a DisplayItems finds the
// control gave it another key.
class frmVCDeletedFiles : public DialogForm, public IVCDeletedFilesForm {
    Q_OBJECT
    Q_PROPERTY(QString ItemKey MEMBER ItemKey)
public:
    frmVCDeletedFiles();
    ~frmVCDeletedFiles() override;

    void DisplayItems(const QString& vItems, int16_t iMode) override;
    Q_INVOKABLE void Show(bool modal) override;
    Q_INVOKABLE void Unload() override;
    Q_INVOKABLE void DisplayItemsText(const QString& vItems, int iMode) {
        DisplayItems(vItems, int16_t(iMode));
    }
    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

    void Load() { window(); }
    KeyedList* lstDeletedFiles() const { return m_list; }

    void cmdRecover_Click();
    void cmdPurge_Click();
    void cmdCancel_Click();
    void lstDeletedFiles_ColumnClick();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    QString text(const QString& key) const;
    void buildWindow();
    void takeRights();
    void fillList();

    KeyedList* m_list = nullptr;
    QPushButton* m_recover = nullptr;
    QPushButton* m_purge = nullptr;
    QPushButton* m_cancel = nullptr;

    DeletedFileList m_files;
    std::shared_ptr<cls_PermRequest> m_rights;
    QString m_rightsKey;
    bool m_sorted = false;
    bool m_descending = false;
};
