#pragma once

#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/dialogs/uploaddetailspages.h"
#include "docmgmt/dialogs/uploadfilespage.h"
#include "docmgmt/dialogs/uploadformpart.h"
#include "docmgmt/dialogs/uploadnamecheck.h"
#include "docmgmt/dialogs/uploadreferencetree.h"
#include "docmgmt/dialogs/uploadrunwindow.h"
#include "docmgmt/dialogs/uploadwindow.h"
#include "docmgmt/model/uploadsession.h"
#include "kit/trap.h"
#include "platform/forms/imagelist.h"
#include "platform/xml/xmldom.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class IConnector;
class QTreeWidgetItem;
class ListItem;
class Engine;

// frmUpload: the upload and check-in wizard. A new one per upload; the control sets Parent,
// ChunkSize, IsUsingSSL and LanguageObject, then touches the window (Height/Width), which loads
// it. Unload destroys the window and releases the Connectors and Parent; the object and its
// readable members live on until its holder drops it, and a later touch loads it afresh.
//
// The batch (its rows, name checks, numbering, new-file element and queue) is its UploadSession;
// the form shows it in the window's lists and edits it from the controls. The form itself runs
// the load, the navigation and the focus ring; its parts, members it owns and calls, run the
// rest: UploadFilesPage page 1, UploadNameCheck the name check and its prompts,
// UploadReferenceTree page 2, UploadDetailsPages pages 3 to 5, UploadRunWindow the upload run
// (the model's UploadRun) in the window and the thumbnails. Each part is given what it touches;
// what they ask of the form comes through its UploadFormLink, which it keeps private. Pages 2 to
// 5 are built by the protected builders, the upload run starts in StartUploadRun.
class frmUpload : public DialogForm,
                  public IUploadForm,
                  public IVCPromptParent,
                  private UploadFormLink {
    Q_OBJECT
    Q_PROPERTY(QString ParentFolderID MEMBER ParentFolderID)
    Q_PROPERTY(QString DocMgtPermLevel MEMBER DocMgtPermLevel)
    Q_PROPERTY(bool IsAdmin MEMBER IsAdmin)
    Q_PROPERTY(bool IsOwner MEMBER IsOwner)
    Q_PROPERTY(int UploadMode READ uploadMode WRITE setUploadMode)
    Q_PROPERTY(QString CheckInList READ checkInList WRITE setCheckInList)
    Q_PROPERTY(bool Cancel READ Cancel)
    Q_PROPERTY(int VCResult MEMBER VCResult)
    Q_PROPERTY(QString ServerPath READ serverPath WRITE setServerPath)
public:
    explicit frmUpload(QObject* parent = nullptr);
    ~frmUpload() override;

    // Creates the existing-file prompt; the wizard calls it once and shows that prompt for
    // every question. Set by the dialog factory.
    std::function<std::shared_ptr<IVCPrompt1>()> createVCPrompt1;

    // ---- public members of the form ----
    Q_INVOKABLE void Show(bool modal) override;
    Q_INVOKABLE void Unload() override;
    void centreWindow() override;
    void setCheckInList(const QString& xml) override;
    Q_INVOKABLE void cmdAdd_Click() override;
    bool Cancel() const override { return m_files.cancelled(); }
    void setAddEnabled(bool enabled) override;
    Q_INVOKABLE void SetNextNumber(const QString& vNextNumber) override {
        m_pages.SetNextNumber(vNextNumber);
    }
    void GetNextNewFile() override { m_run.GetNextNewFile(); }
    void setVCResult(int32_t vResult) override { VCResult = vResult; }
    // The thumbnail steps of the upload run.
    void AppendThumbnails(const QString& vXML) { m_run.AppendThumbnails(vXML); }
    void AppendThumbnail(const QString& sFile) { m_run.AppendThumbnail(sFile); }
    // Sorts in place: texts compare as texts, numbers as numbers.
    static void NumSort(QVariantList& values, bool ascending) {
        UploadSession::NumSort(values, ascending);
    }

    // The answer of the existing-file prompt: 5 none yet, 6 overwrite, 7 keep both.
    int32_t VCResult = 5;

    // The form's size in twips; reading it loads the window.
    Q_INVOKABLE int32_t Height();
    Q_INVOKABLE int32_t Width();
    // The client area of the window, loading the window on first touch.
    UploadWindow* window();
    UploadWindow* loadedWindow() const { return m_window.data(); }

    // For hosts: events as names and arguments, and the language.
    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { settings.LanguageObject = language; }
    QWidget* control(const QString& name);

    // Makes the Connectors of the upload run and of its thumbnails; set by the dialog factory.
    // Throws VbError 429 when none can be made.
    std::function<std::shared_ptr<IConnector>()> newConnector;
    // The Connectors of the upload run and of its thumbnails, made by the run; released at unload.
    std::shared_ptr<IConnector> mConnector;
    std::shared_ptr<IConnector> mThumbConnector;

    // ---- the frame ----
    Q_INVOKABLE void cmdNav_Click(int16_t index);
    int16_t currentPage() const { return iCurrentPage; }
    bool checkInMode() const override; // a check-in list is loaded and VCState is on

    // ---- page 1 ----
    QString AddFile(const QString& path, QVariant& replace, bool& nameChecked, QString& suffix) {
        return m_files.AddFile(path, replace, nameChecked, suffix);
    }
    // Files and folders dropped on UploadList1, as local paths.
    Q_INVOKABLE void UploadList1_Drop(const QStringList& paths) { m_files.UploadList1_Drop(paths); }
    Q_INVOKABLE void cmdRemove_Click() { m_files.cmdRemove_Click(); }
    Q_INVOKABLE void UploadList1_ColumnClick(const QString& columnKey) {
        m_files.UploadList1_ColumnClick(columnKey);
    }
    double totalSize() const { return m_session.totalSize(); }
    // The batch the wizard shows and edits.
    const UploadSession& session() const { return m_session; }

    // ---- the name check ----
    QString CheckNameConflict(const QString& name, QString& suffix) {
        return m_names.CheckNameConflict(name, suffix);
    }
    bool IsNameTaken(const QString& name) { return m_names.IsNameTaken(name); }

    // ---- page 2: the reference scan ----
    // The drawings of the last scan with their references and fonts ("UploadedFiles").
    const XmlDocument& xrefDoc() const { return m_tree.xrefDoc(); }
    // The drawing whose "Xref" (failing that, "Font") element names the file; "" when none.
    QString GetParentFileName(const QString& fileName) {
        return m_tree.GetParentFileName(fileName);
    }
    void UploadTree_NodeCheck(QTreeWidgetItem* node) { m_tree.UploadTree_NodeCheck(node); }
    void UploadTree_NodeClick(QTreeWidgetItem* node) { m_tree.UploadTree_NodeClick(node); }

    // ---- page 3: references not found with their drawings ----
    // The folders the references are looked for in, each ending in a separator, in the order the
    // tree's nodes were added, a folder equal to the one before it left out.
    QStringList candidateFolders() const { return m_pages.candidateFolders(); }
    void UploadList3_ItemClick(const ListItem& item) { m_pages.UploadList3_ItemClick(item); }
    Q_INVOKABLE void UploadList3_DblClick() { m_pages.UploadList3_DblClick(); }
    Q_INVOKABLE void cmdBrowse_Click() { m_pages.cmdBrowse_Click(); }
    Q_INVOKABLE void cmdSavePath_Click() { m_pages.cmdSavePath_Click(); }

    // ---- page 4: the document details ----
    QString nextNumber() const { return m_pages.nextNumber(); }
    // Selects the row and loads its cells into the boxes, as a click does.
    void UploadList4_ItemClick(const ListItem& item) { m_pages.UploadList4_ItemClick(item); }
    // True for an empty text or a date; otherwise tells the user and keeps the focus in the box.
    Q_INVOKABLE bool CheckDate(const QString& dateText) { return m_pages.CheckDate(dateText); }
    Q_INVOKABLE void applyToAll(const QString& buttonName) { m_pages.applyToAll(buttonName); }

    // ---- page 5 ----
    // Marks the references document's entries of that name as uploaded: drawings, then
    // references, then fonts.
    void MarkAsUploaded(const QString& name) { m_pages.MarkAsUploaded(name); }

    // ---- thumbnails ----
    // The document engine the image objects open files with; the real one unless set.
    std::shared_ptr<Engine> imageEngine;
    // Draws the file's first page into a 100 x 100 JPEG "N~TN" in the Internet cache folder and
    // answers its path; a file the engine cannot draw answers the marker path "N~NO" (nothing
    // written), a failure an empty text.
    QString GenerateThumbnail(const QString& path) { return m_run.GenerateThumbnail(path); }

protected:
    // Page builders of pages 2, 3 and 5 and the start of the upload run.
    virtual void BuildReferenceTree() { m_tree.build(); }                       // LoadXrefTree
    virtual void BuildMissingReferences() { m_pages.BuildMissingReferences(); } // LoadXrefList
    virtual void BuildSummary() { m_pages.BuildSummary(); }                     // LoadSummaryList
    virtual void StartUploadRun() { m_run.start(); }                            // StartFileUpload

    void oErr_RaiseError(const QString& sXML) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    // "Still loaded" after a yield or a raised event: the same window is still this form's.
    struct Alive {
        const QPointer<UploadWindow>& current;
        QPointer<UploadWindow> window;
        explicit operator bool() const { return window && current == window; }
    };
    Alive alive() const { return Alive{m_window, m_window}; }
    int uploadMode() const { return UploadMode; }
    QString checkInList() const { return m_checkIn.list.xml(); }
    void setUploadMode(int mode);
    QString serverPath() const { return settings.ServerPath; }
    void setServerPath(const QString& path) { settings.ServerPath = path; }

    // Load, activation and the close box.
    void Form_Activate();
    void Form_CloseBox();
    void releaseOnUnload();
    QString S(const QString& key, const std::optional<QString>& p1 = std::nullopt,
              const std::optional<QString>& p2 = std::nullopt) const;
    bool VCState() const;
    void setTitleStep(int16_t page);

    // Navigation
    void navNext();
    void navBack();

    // Pages 1 to 4: their controls' events to the parts.
    void connectPages(UploadWindow& w);

    // The focus ring
    void TabToNextControl(const QString& name, int keyCode);

    // What the parts and the window ask of the form.
    ErrorOwner& errors() override { return *this; }
    QObject* context() override { return this; }
    QString text(const QString& key, const std::optional<QString>& p1,
                 const std::optional<QString>& p2) const override {
        return S(key, p1, p2);
    }
    bool versionControl() const override { return VCState(); }
    void pageChanged(int page) override;
    void tabFrom(const QString& control) override { TabToNextControl(control, 9); }
    void filesDropped(const QStringList& paths) override { UploadList1_Drop(paths); }
    void relayError(const QString& xml) override { oErr_RaiseError(xml); }
    void unload() override { Unload(); }

    QPointer<UploadWindow> m_window;
    ImageList ImgLstUpload;

    int16_t iCurrentPage = 1;
    int16_t iStep = 0;
    bool bPage2Built = false, bPage3Built = false, bPage4Built = false, bPage5Built = false;
    // The check-in list the control gave and whether this is a check-in.
    UploadCheckIn m_checkIn;
    // The rows of the batch, the name checks, the new-file element and its queue.
    UploadSession m_session;

    // The parts, each given what it touches (see their headers).
    // Page 1: the chosen files.
    UploadFilesPage m_files{*this, m_session, m_window, m_checkIn, m_names};
    // The name check with its existing-file prompt.
    UploadNameCheck m_names{*this,           m_session, m_window, *this,
                            createVCPrompt1, *this,     VCResult, m_files};
    // Page 2: the reference tree and the references document.
    UploadReferenceTree m_tree{*this, m_session, m_window, m_checkIn, imageEngine};
    // Pages 3 to 5 as the user edits them.
    UploadDetailsPages m_pages{*this, m_session, m_window, m_tree, m_names, *this, m_checkIn};
    // The upload run and the thumbnail run.
    UploadRunWindow m_run{*this,        m_session,  m_window,        *this,      m_tree,
                          newConnector, mConnector, mThumbConnector, imageEngine};
};
