#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/vclists.h"

#include <QLocale>
#include <memory>

class ImageList;
class KeyedList;
class MenuSet;
class QLabel;
class Toolbar;
class ToolButton;

// frmVCHistory: the versions of one file, modeless. Lists the history the page sends through
// DisplayItems and opens, downloads or deletes versions through the control (Parent) and its
// two events. The buttons answer for the window's own file: it takes the rights of ItemKey from
// the control at load, and again when the control gives it another key.
//
// Deleting versions raises DeleteFromHistory first; the version bodies are deleted only when a
// later history no longer lists them, so a refused deletion keeps its files.
class frmVCHistory : public DialogForm, public IVCHistoryForm {
    Q_OBJECT
    Q_PROPERTY(QString ItemKey MEMBER ItemKey)
public:
    frmVCHistory();
    ~frmVCHistory() override;

    void DisplayItems(const QString& sHistory) override;
    Q_INVOKABLE void Show(bool modal) override;
    Q_INVOKABLE void Unload() override;
    Q_INVOKABLE void DisplayItemsText(const QString& sHistory) { DisplayItems(sHistory); }
    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { LanguageObject = language; }

    void Load() { window(); }
    KeyedList* lstHistoryItems() const { return m_list; }
    Toolbar* tblTools() const { return m_tools; }
    MenuSet* menus() const { return m_menus.get(); }

    // The dates' locale (the system's unless a test pins one).
    QLocale locale;

    // The commands and handlers, as the user's gestures reach them.
    void View();
    void Download();
    void Delete();
    void lstHistoryItems_Click();
    void lstHistoryItems_MouseUp(int button, float x, float y);
    void Form_Resize();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& key) const;
    void buildWindow();
    void takeRights();
    void setCommandStates();
    void fillList();
    void deleteAcceptedVersions();

    std::unique_ptr<ImageList> m_imageList1; // toolbar
    std::unique_ptr<ImageList> m_imageList2; // rows
    std::unique_ptr<MenuSet> m_menus;
    Toolbar* m_tools = nullptr;
    QLabel* m_lblFileName = nullptr;
    KeyedList* m_list = nullptr;

    VersionHistory m_history;
    std::shared_ptr<cls_PermRequest> m_rights;
    QString m_rightsKey; // the ItemKey m_rights was taken for
    // (version number, GUID) of versions whose deletion was asked and not yet seen done.
    QList<QPair<QString, QString>> m_pendingDeletes;
};
