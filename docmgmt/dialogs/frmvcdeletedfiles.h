#pragma once

#include "docmgmt/dialogs/formwindow.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/vclists.h"

#include "kit/trap.h"

#include <QObject>
#include <memory>

class KeyedList;
class QPushButton;

// frmVCDeletedFiles: the deleted files of one folder, modeless; recovers them or purges them for
// good through its two events. Recover and Purge answer for the window's own folder: it takes
// the rights of ItemKey from the control at load, and again when a DisplayItems finds the
// control gave it another key.
class frmVCDeletedFiles : public QObject, public IVCDeletedFilesForm, public ErrorOwner {
    Q_OBJECT
public:
    frmVCDeletedFiles();
    ~frmVCDeletedFiles() override;

    void DisplayItems(const QString& vItems, int16_t iMode) override;
    void Show(bool modal) override;
    void Unload() override;

    void Load();
    bool isLoaded() const { return m_host.isLoaded(); }
    FormWindow* window() const { return m_host.window(); }
    KeyedList* lstDeletedFiles() const { return m_list; }

    void cmdRecover_Click();
    void cmdPurge_Click();
    void cmdCancel_Click();
    void lstDeletedFiles_ColumnClick();

private:
    QString text(const QString& key) const;
    void buildWindow();
    void takeRights();
    void fillList();

    FormHost m_host;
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
