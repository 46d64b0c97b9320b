#pragma once

#include "connector/iconnector.h"
#include "docmgmt/control/viewerwindows.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/formsregistry.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>

// Recording fakes of the control's dialogs, viewer windows and thumbnail Connector. Every fake
// form counts as loaded from its creation (it registers with the forms registry) and writes its
// name to the shared log when it is unloaded.

struct FormLog {
    QStringList shown;    // "name" or "name (modal)"
    QStringList unloaded; // names, in order
};

template <class Interface> class FakeForm : public Interface, public LoadedForm {
public:
    FakeForm(QString name, FormLog& log) : m_name(std::move(name)), m_log(log) {
        formsRegistry().formLoaded(this);
    }
    ~FakeForm() override { formsRegistry().formUnloaded(this); }

    void Show(bool modal) override { m_log.shown << m_name + (modal ? " (modal)" : ""); }
    void Unload() override { unloadForm(); }

    QString formName() const override { return m_name; }
    int formLeft() const override { return 0; }
    int formTop() const override { return 0; }
    void bringToFront() override {}
    void unloadForm() override {
        m_log.unloaded << m_name;
        formsRegistry().formUnloaded(this);
    }

protected:
    QString m_name;
    FormLog& m_log;
};

class FakeDownloadForm : public FakeForm<IDownloadForm> {
public:
    using FakeForm::FakeForm;
    QList<DownloadItem> list;
    bool startResult = true;
    void clearList() override { list.clear(); }
    void addItem(const DownloadItem& item) override { list << item; }
    QList<DownloadItem> items() const override { return list; }
    int starts = 0;
    bool StartDownload() override {
        ++starts;
        return startResult;
    }
};

// `steps` records the calls that load, show and drive the wizard, the centring and the show
// with the members set at that moment, so that the order of the settings can be checked.
class FakeUploadForm : public FakeForm<IUploadForm> {
public:
    using FakeForm::FakeForm;
    QString checkInList;
    QStringList nextNumbers;
    QStringList steps;
    bool cancelled = false;
    bool cancelOnAdd = false; // the user cancels the check-in's file dialog
    bool addEnabled = true;
    int nextFileCalls = 0;
    int broughtToFront = 0;
    QString members() const {
        return QStringLiteral("Parent=%1 ChunkSize=%2 SSL=%3 Language=%4 ServerPath=%5 "
                              "ParentFolderID=%6 IsOwner=%7 IsAdmin=%8 PermLevel=%9 Proxy=%10/%11 "
                              "UploadMode=%12")
            .arg(Parent ? QStringLiteral("set") : QStringLiteral("none"))
            .arg(settings.ChunkSize)
            .arg(int(settings.IsUsingSSL))
            .arg(settings.LanguageObject ? QStringLiteral("set") : QStringLiteral("none"),
                 settings.ServerPath, ParentFolderID)
            .arg(int(IsOwner))
            .arg(int(IsAdmin))
            .arg(DocMgtPermLevel, settings.ProxyUser, settings.ProxyPassword)
            .arg(UploadMode);
    }
    void centreWindow() override { steps << "centre " + members(); }
    void Show(bool modal) override {
        FakeForm::Show(modal);
        steps << "show " + members();
    }
    void bringToFront() override { ++broughtToFront; }
    void setCheckInList(const QString& xml) override {
        checkInList = xml;
        steps << "CheckInList";
    }
    void cmdAdd_Click() override {
        steps << "cmdAdd_Click";
        if (cancelOnAdd) {
            cancelled = true;
            unloadForm();
        }
    }
    bool Cancel() const override { return cancelled; }
    void setAddEnabled(bool enabled) override {
        addEnabled = enabled;
        steps << QStringLiteral("cmdAdd enabled=%1").arg(int(enabled));
    }
    void SetNextNumber(const QString& v) override { nextNumbers << v; }
    void GetNextNewFile() override { ++nextFileCalls; }
};

class FakeDeleteForm : public FakeForm<IDeleteForm> {
public:
    using FakeForm::FakeForm;
    int started = 0;
    void DeleteFiles() override { ++started; }
};

class FakeLinkForm : public FakeForm<ILinkForm> {
public:
    using FakeForm::FakeForm;
    bool ok = false;
    QString url;
    bool OK() const override { return ok; }
    QString URLPath() const override { return url; }
};

class FakeProxyForm : public FakeForm<IProxyForm> {
public:
    using FakeForm::FakeForm;
};

class FakeAboutForm : public FakeForm<IAboutForm> {
public:
    using FakeForm::FakeForm;
};

class FakePermissionsForm : public FakeForm<IPermissionsForm> {
public:
    using FakeForm::FakeForm;
    QString itemPermissions;
    int changesCompleted = 0;
    void SetItemPermissions(const QString& sXML) override { itemPermissions = sXML; }
    void ChangesCompleted() override { ++changesCompleted; }
};

class FakeHistoryForm : public FakeForm<IVCHistoryForm> {
public:
    using FakeForm::FakeForm;
    QStringList displayed;
    void DisplayItems(const QString& sHistory) override { displayed << sHistory; }
};

class FakeDeletedFilesForm : public FakeForm<IVCDeletedFilesForm> {
public:
    using FakeForm::FakeForm;
    QStringList displayed;
    void DisplayItems(const QString& vItems, int16_t) override { displayed << vItems; }
};

// A modal show answers with the next scripted (result, mode), or closes without an answer when
// none is left.
class FakeVCPrompt2 : public FakeForm<IVCPrompt2> {
public:
    FakeVCPrompt2(QString name, FormLog& log, QList<QPair<int, int>>& answers)
        : FakeForm(std::move(name), log), m_answers(answers) {}
    void Show(bool modal) override {
        FakeForm::Show(modal);
        if (modal && !m_answers.isEmpty() && ProcessDelete) {
            const auto [result, mode] = m_answers.takeFirst();
            ProcessDelete(int16_t(result), int16_t(mode));
        }
    }

private:
    QList<QPair<int, int>>& m_answers;
};

class FakePropertiesForm : public FakeForm<IPropertiesForm> {
public:
    using FakeForm::FakeForm;
    QStringList disabledBoxes;
    void setTextBoxEnabled(const QString& name, bool enabled) override {
        if (!enabled)
            disabledBoxes << name;
    }
};

// The control as the history and deleted-files windows see it: records every call in `calls`
// ("permissionsFor FI17", "setFilesToDisplay plan.dwg [3]", "getDataForHistoryFile",
// "deleteFiles [G3,G1]"), and answers permissionsFor with a request loaded from the element text
// kept for that key in `items` (and `parents`, for a file's folder). A key without a text gets a
// request that grants nothing.
class FakeVCWindowHost : public IVCWindowHost {
public:
    QHash<QString, QString> items;
    QHash<QString, QString> parents;
    int32_t currentUser = 0;
    int32_t currentGroup = 0;
    mutable QStringList calls;
    QList<QStringList> deleted; // each deleteFiles call's GUIDs

    std::shared_ptr<cls_PermRequest> permissionsFor(const QString& itemKey) const override {
        calls << QStringLiteral("permissionsFor ") + itemKey;
        auto request = std::make_shared<cls_PermRequest>();
        request->setCurrentUser(currentUser);
        request->setCurrentGroup(currentGroup);
        QString parent = parents.value(itemKey);
        request->SetItemPermissions(items.value(itemKey), parent);
        return request;
    }
    void setFilesToDisplay(const QString& sFileName, const QStringList& arrVersionID) override {
        calls << QStringLiteral("setFilesToDisplay %1 [%2]")
                     .arg(sFileName, arrVersionID.join(QLatin1Char(',')));
    }
    void getDataForHistoryFile() override { calls << QStringLiteral("getDataForHistoryFile"); }
    void deleteFiles(const QStringList& arrFiles) override {
        deleted << arrFiles;
        calls << QStringLiteral("deleteFiles [%1]").arg(arrFiles.join(QLatin1Char(',')));
    }
};

// Makes the fakes above; the last one of each kind stays reachable for the test.
class FakeDialogFactory : public IDialogFactory {
public:
    FormLog log;
    std::shared_ptr<FakeDownloadForm> lastDownload;
    std::shared_ptr<FakeUploadForm> lastUpload;
    bool cancelUploadOnAdd = false; // each new wizard's check-in file dialog is cancelled
    std::shared_ptr<FakeAboutForm> lastAbout;
    // What each new link dialog answers, and the last one made.
    bool linkOK = false;
    QString linkURL;
    std::shared_ptr<FakeLinkForm> lastLink;
    std::shared_ptr<FakeDeleteForm> lastDelete;
    std::shared_ptr<FakeVCPrompt2> lastPrompt2;
    QList<QPair<int, int>> prompt2Answers; // the delete prompt's answers, in order
    bool deleteFormAvailable = true;

    std::shared_ptr<IUploadForm> createUploadForm() override;
    std::shared_ptr<IDownloadForm> createDownloadForm() override;
    std::shared_ptr<IDeleteForm> createDeleteForm() override;
    std::shared_ptr<ILinkForm> createLinkForm() override;
    std::shared_ptr<IProxyForm> createProxyForm() override;
    std::shared_ptr<IAboutForm> createAboutForm() override;
    std::shared_ptr<IPermissionsForm> createPermissionsForm() override;
    std::shared_ptr<IVCHistoryForm> createHistoryForm() override;
    std::shared_ptr<IVCDeletedFilesForm> createDeletedFilesForm() override;
    std::shared_ptr<IVCPrompt1> createVCPrompt1() override;
    std::shared_ptr<IVCPrompt2> createVCPrompt2() override;
    std::shared_ptr<IPropertiesForm> createPropertiesForm() override;
};

// A viewer window of one file: records the markup answers it gets and its unload.
class FakeViewerWindow : public IViewerWindow, public LoadedForm {
public:
    FakeViewerWindow(QString fileId, FormLog& log);
    ~FakeViewerWindow() override;
    QString FileID() const override { return m_fileId; }
    void UpdateClientRedlines(const QString& vXML) override { redlines << vXML; }
    QString formName() const override { return QStringLiteral("frmViewer"); }
    Kind formKind() const override { return Kind::ViewerWindow; }
    int formLeft() const override { return 0; }
    int formTop() const override { return 0; }
    void bringToFront() override {}
    void unloadForm() override;

    QStringList redlines;

private:
    QString m_fileId;
    FormLog& m_log;
};

// A Connector that records every property write in order, as the member's name and the value
// written (Files and SavedGUIDs as the list of their entries from index 1); the test raises its
// events (they are public signals). `released` turns true when the last holder lets go.
class FakeConnector : public IConnector {
public:
    struct Write {
        QString name;
        QVariant value;
    };
    FakeConnector() : m_released(std::make_shared<bool>(false)) {}
    explicit FakeConnector(std::shared_ptr<bool> released) : m_released(std::move(released)) {}
    ~FakeConnector() override { *m_released = true; }

    QList<Write> writes;
    int cleanUps = 0;
    QStringList names() const;                // the written members' names, in order
    QVariant last(const QString& name) const; // the last value written to that member

    void CleanUpAll() override { ++cleanUps; }
    void setServerPath(const QString& v) override { record("ServerPath", v); }
    void setFiles(const QVariant& v) override { record("Files", entries(v)); }
    void setSavedGUIDs(const QVariant& v) override { record("SavedGUIDs", entries(v)); }
    void setStartUpload(bool v) override { record("StartUpload", v); }
    void setStartDownload(bool v) override { record("StartDownload", v); }
    void setStartDelete(bool v) override { record("StartDelete", v); }
    void setCancelUpload(bool v) override { record("CancelUpload", v); }
    void setCancelDownload(bool v) override { record("CancelDownload", v); }
    void setIsUsingSSL(bool v) override { record("IsUsingSSL", v); }
    void setChunkSize(int32_t v) override { record("ChunkSize", v); }
    void setProxyUser(const QString& v) override { record("ProxyUser", v); }
    void setProxyPassword(const QString& v) override { record("ProxyPassword", v); }

private:
    void record(const char* name, const QVariant& value) {
        writes.append({QString::fromLatin1(name), value});
    }
    // The entries from index 1 of a String array as the Connector reads them.
    static QVariant entries(const QVariant& value);
    std::shared_ptr<bool> m_released;
};

// A Connector creator over recording fakes: every Connector made stays reachable.
struct FakeConnectors {
    QList<std::shared_ptr<FakeConnector>> made;
    std::function<std::shared_ptr<IConnector>()> creator() {
        return [this] {
            made << std::make_shared<FakeConnector>();
            return made.back();
        };
    }
};
