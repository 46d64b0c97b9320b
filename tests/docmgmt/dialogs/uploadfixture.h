#pragma once

// What the upload wizard's tests share: the language fixture, a recording upload host, a
// wizard whose later pages are scripted, a scripted existing-file prompt and a recording
// Connector.

#include "connector/iconnector.h"
#include "docmgmt/dialogs/frmupload.h"
#include "kit/cls_language.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"
#include "support/fakeforms.h"
#include "support/qtapp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Builds one XML element per pair, as <DM.Step v="Step %1"/>, inside <Lang>, then loads the whole
// document into a new language object.
inline LanguagePtr uploadLanguage() {
    static const char* const texts[][2] = {
        {"DM.Step", "Step %1"},
        {"DM.File", "File"},
        {"DM.FileUpWiz", "File Upload Wizard"},
        {"DM.VC.CheckInWiz", "Check-in Wizard"},
        {"DM.VC.CheckIn", "Check In"},
        {"DM.FileTotal", "%1 file(s), %2"},
        {"DM.ReplaceFile", "A file of this name is listed.%1Replace it?"},
        {"DM.ReplacePrompt", "The folder already holds %1Replace it?"},
        {"DM.ConfFileRep", "Confirm File Replace"},
        {"DM.VC.DenyOverwrite", "The file is checked out."},
        {"DM.PermDel", "You may not replace %1"},
        {"DM.PermDen", "Permission Denied"},
        {"DM.AccDeny", "Access denied."},
        {"DM.FileIsLinked", "The file is linked."},
        {"DM.ApplyAll", "Apply to All"},
        {"DM.Done", "Done"},
        {"DM.Upload", "Upload"},
        {"DM.Next", "Next >"},
        {"DM.Back", "< Back"},
        {"DM.Cancel", "Cancel"},
        {"DM.AddEllipses", "Add..."},
        {"DM.Remove", "Remove"},
        {"DM.Name", "Name"},
        {"DM.Size", "Size"},
        {"DM.Type", "Type"},
        {"DM.Replace", "Replace"},
        {"DM.AllFiles", "All Files"},
        {"DM.VC.Keepcheckedout", "Keep checked out"},
        {"DM.FileUpInst1", "Choose the files to upload."},
        {"DM.FileUpInst2", "Use Add or drop files and folders on the list."},
        {"DM.FileUpInst3", "Press Next when the list is complete."},
        {"DM.FileUpInst10", "These referenced files were not found."},
        {"DM.FileUpInst9", "Press Next to go on."},
        {"DM.Ok", "OK"},
        {"DM.FPNotFnd", "Not found"},
        {"DM.AlreadyInFolder", "Already in the folder"},
        {"DM.Status", "Status"},
        {"DM.LocFile", "Locate..."},
        {"DM.SavePath", "Save Path"},
        {"DM.Number", "Number"},
        {"DM.Title", "Title"},
        {"DM.Desc", "Description"},
        {"DM.UseNextNum", "Use the next number"},
        {"DM.VC.Revision", "Revision"},
        {"DM.VC.RevisionDate", "Revision Date"},
        {"DM.VC.Comment", "Comment"},
        {"DM.VC.InvalidDate", "Not a valid date."},
        {"DM.ProcFile", "Processing"},
        {"DM.UploadPC", "Uploading %1"},
        {"DM.SavingFileData", "Saving"},
        {"DM.FileTransErr", "%1 failed%2"},
        {"DM.CreateThumb", "Creating thumbnails"},
        {"DM.UpComp", "Upload complete"},
    };
    QString xml = QStringLiteral("<Lang>");
    // Values pass through toHtmlEscaped because texts such as "< Back" and "Next >" hold angle
    // brackets that would break the XML; keys go in unescaped, so each must be a valid element
    // name.
    for (const auto& t : texts)
        xml += QStringLiteral("<%1 v=\"%2\"/>")
                   .arg(QLatin1String(t[0]), QString::fromUtf8(t[1]).toHtmlEscaped());
    xml += QStringLiteral("</Lang>");
    auto language = std::make_shared<cls_Language>();
    language->SetLanguageStrings(xml);
    // Checks that an escaped text comes back unchanged, which proves the escaping and loading
    // worked.
    EXPECT_EQ(language->GetString(QStringLiteral("DM.Back")), QStringLiteral("< Back"));
    return language;
}

class RecordingUploadHost : public IUploadHost {
public:
    bool vc = false;
    QString xml;
    QStringList listed;
    // Mutable so that the const overrides can count reads; tests use them to see how often the
    // wizard asked for the version-control state and the XML.
    mutable int vcReads = 0;
    mutable int xmlReads = 0;
    bool vcStateOn() const override {
        ++vcReads;
        return vc;
    }
    QString currentXml() const override {
        ++xmlReads;
        return xml;
    }
    // Unlike the two reads above, this one is not counted.
    QStringList uploadedFiles() const override { return listed; }
    // "name|guid" per call; the answer is the name's entry in fileIds (0 when none).
    QStringList thumbnails;
    QHash<QString, int32_t> fileIds;
    int32_t addThumbnail(const QString& name, const QString& guid) override {
        thumbnails << name + QLatin1Char('|') + guid;
        return fileIds.value(name);
    }
};

// The wizard with its later pages scripted: page 2's tree gets `treeNodes` nodes and page 3's
// list `missingRows` rows when they are built.
class ScriptedWizard : public frmUpload {
public:
    // Defaults: two tree nodes and one missing-reference row whenever those pages are built.
    int treeNodes = 2;
    int missingRows = 1;
    bool realPage2 = false; // page 2 scans with the wizard's own code
    bool realPages = false; // pages 3 and 5 are built by the wizard's own code
    // Each counter goes up on every call to its hook, whether or not the wizard's own code then
    // runs.
    int page2Builds = 0, page3Builds = 0, page5Builds = 0, runs = 0;
    // Dereferences window() unchecked, so it is only usable once the wizard has its window.
    UploadWindow& w() { return *window(); }
    // Calls the base scan directly, bypassing the override below, so it neither counts a build nor
    // depends on realPage2.
    void scanReferences() { frmUpload::BuildReferenceTree(); }

protected:
    void BuildReferenceTree() override {
        ++page2Builds;
        if (realPage2)
            return frmUpload::BuildReferenceTree();
        KeyedTree* tree = w().UploadTree;
        // Clearing first means going back to page 2 rebuilds rather than appends; treeNodes = 2
        // gives top-level nodes N0 and N1.
        tree->clearNodes();
        for (int i = 0; i < treeNodes; ++i)
            tree->addNode(nullptr, QStringLiteral("N%1").arg(i), QStringLiteral("node"),
                          QStringLiteral("file"));
    }
    void BuildMissingReferences() override {
        ++page3Builds;
        if (realPages)
            return frmUpload::BuildMissingReferences();
        KeyedList* list = w().UploadList3;
        // Rows have an empty key and texts missing0.dwg, missing1.dwg and so on, one per
        // missingRows.
        list->clearItems();
        for (int i = 0; i < missingRows; ++i)
            list->addItem(QString(), QStringLiteral("missing%1.dwg").arg(i));
    }
    // With realPages off, page 5 keeps whatever the wizard already put on it.
    void BuildSummary() override {
        ++page5Builds;
        if (realPages)
            frmUpload::BuildSummary();
    }
    // With realPages off, the wizard's own run never starts, so a test reaches it without a
    // connector and can only count it.
    void StartUploadRun() override {
        ++runs;
        if (realPages)
            frmUpload::StartUploadRun();
    }
};

// The existing-file prompt: answers from a script through the wizard's setVCResult (0: closed
// without a choice).
class ScriptedPrompt : public IVCPrompt1 {
public:
    QList<int32_t> answers;
    QStringList asked;
    // Answers are used up in order, one per Show. An empty queue gives 0, and then setVCResult is
    // not called, as if the prompt had been closed; a null Parent also skips it.
    void Show(bool modal) override {
        EXPECT_TRUE(modal);
        asked << FileName;
        const int32_t answer = answers.isEmpty() ? 0 : answers.takeFirst();
        if (answer && Parent)
            Parent->setVCResult(answer);
    }
    void Unload() override {}
};

// Records every property write as "name=value".
class RecordingConnector : public IConnector {
public:
    // Keeps only a reference, so the log must outlive the connector; its destructor still writes
    // "released".
    explicit RecordingConnector(QStringList& log) : m_log(log) {}
    ~RecordingConnector() override { m_log << QStringLiteral("released"); }
    void CleanUpAll() override { m_log << QStringLiteral("CleanUpAll"); }
    void setServerPath(const QString& v) override { m_log << "ServerPath=" + v; }
    // Only the fact of the write is logged, not the value.
    void setFiles(const QVariant&) override { m_log << QStringLiteral("Files"); }
    void setSavedGUIDs(const QVariant&) override { m_log << QStringLiteral("SavedGUIDs"); }
    void setStartUpload(bool v) override { m_log << QStringLiteral("StartUpload=%1").arg(v); }
    void setStartDownload(bool v) override { m_log << QStringLiteral("StartDownload=%1").arg(v); }
    void setStartDelete(bool v) override { m_log << QStringLiteral("StartDelete=%1").arg(v); }
    void setCancelUpload(bool v) override { m_log << QStringLiteral("CancelUpload=%1").arg(v); }
    void setCancelDownload(bool v) override { m_log << QStringLiteral("CancelDownload=%1").arg(v); }
    void setIsUsingSSL(bool v) override { m_log << QStringLiteral("IsUsingSSL=%1").arg(v); }
    void setChunkSize(int32_t v) override { m_log << QStringLiteral("ChunkSize=%1").arg(v); }
    void setProxyUser(const QString& v) override { m_log << "ProxyUser=" + v; }
    // The password itself is never logged, only that it was set.
    void setProxyPassword(const QString&) override { m_log << QStringLiteral("ProxyPassword"); }

private:
    QStringList& m_log;
};

// A wizard opened the way the control opens it: the four properties, the size read (load),
// the rest, shown modeless.
class UploadWizardTest : public ::testing::Test {
protected:
    // Ensures the application object exists before any widget is made.
    void SetUp() override { qtApp(); }

    // Replaces any wizard from an earlier call. Width and height are read after the chunk size,
    // SSL flag, language and parent, and before the server path, folder, permissions and
    // callbacks.
    ScriptedWizard& open() {
        wizard = std::make_unique<ScriptedWizard>();
        ScriptedWizard& f = *wizard;
        f.Parent = &host;
        f.settings.ChunkSize = 10000;
        f.settings.IsUsingSSL = false;
        f.settings.LanguageObject = lang;
        f.Height();
        f.Width();
        f.settings.ServerPath = QStringLiteral("store.example/files/");
        f.ParentFolderID = QStringLiteral("5");
        // The permission entry's ID matches ParentFolderID above.
        f.DocMgtPermLevel = QStringLiteral("<folder ID=\"5\" ParentID=\"1\" AccessType=\"4095\"/>");
        // Each call makes a new prompt holding a copy of promptAnswers, so answers must be set
        // before the wizard asks; prompt then points at the newest one.
        f.createVCPrompt1 = [this] {
            prompt = std::make_shared<ScriptedPrompt>();
            prompt->answers = promptAnswers;
            return prompt;
        };
        // Errors are collected rather than shown; nextNumbers counts the wizard's requests for a
        // number.
        f.RaiseError = [this](const QString& xml) { errors << xml; };
        f.GetNextNumber = [this] { ++nextNumbers; };
        f.Show(false);
        return f;
    }
    // Resolves texts through the same language, so expectations track the table above.
    QString S(const QString& key, const std::optional<QString>& p1 = std::nullopt) {
        return lang->GetString(key, p1);
    }
    // A file of that many bytes in the test's folder; its path.
    QString makeFile(const QString& name, qint64 size = 10, const QString& folder = QString()) {
        // An empty folder means the temporary directory; mkpath creates missing folders, and the
        // file is closed when QFile goes out of scope.
        const QString dirPath = folder.isEmpty() ? dir.path() : folder;
        QDir().mkpath(dirPath);
        QFile file(dirPath + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    }
    // The first page's row texts, in list order.
    QStringList rowTexts() {
        QStringList texts;
        KeyedList& list = *wizard->w().UploadList1;
        for (int i = 0; i < list.count(); ++i)
            texts << list.itemAt(i).text();
        return texts;
    }
    // Reads the "replace" tag of row i on the first page.
    QString rowReplace(int i) {
        return wizard->w().UploadList1->itemAt(i).subItemTag(QStringLiteral("replace"));
    }

    FakeForms forms;
    LanguagePtr lang = uploadLanguage();
    RecordingUploadHost host;
    // Declared after host, so it is destroyed before the host that its Parent points at.
    std::unique_ptr<ScriptedWizard> wizard;
    std::shared_ptr<ScriptedPrompt> prompt;
    QList<int32_t> promptAnswers;
    QStringList errors;
    int nextNumbers = 0;
    QTemporaryDir dir;
};
