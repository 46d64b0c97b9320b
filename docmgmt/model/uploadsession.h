#pragma once

#include "platform/xml/xmldom.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

// A file chosen on the wizard's first page.
struct UploadFileRow {
    QString path;          // the local file
    QString name;          // the name it is stored under (a "keep both" number before its dot)
    double size = 0;       // bytes
    QString replace;       // the name check's verdict: "" a new file, "1" or a verdict text
    QString workingFolder; // the working copy a check-in records; the path until Save path
};

// A reference of a drawing (a file or a font) that the third page looks for on disk.
struct UploadReferenceRow {
    enum class Status { Pending, AlreadyInFolder, Found, NotFound };
    QString name;
    bool font = false;
    Status status = Status::Pending;
    QString path; // the file found; where the drawing looked for it; "" when the name is taken
    bool hasWorkingFolder = false; // version control was on when the row was made
    QString workingFolder;
};

// A file of the details page and of the summary the upload works through.
struct UploadDetailRow {
    enum class State { Waiting, Uploaded, Failed };
    QString name; // on the summary, a failed file's error text in its place
    QString icon; // "file", "xref" or "font"
    QString path;
    double size = 0;
    QString number, title, description, workingFolder;
    bool checkIn = false; // carries the revision number and date, comment and redlines flag
    QString revisionNumber, revisionDate, comment, preserveRedlines;
    State state = State::Waiting;

    // The editable values by their column keys ("number", "title", "description",
    // "revisionnumber", "revisiondate", "comment", "preserveredlines", "workingfolder"); a
    // check-in's keys are absent from other rows.
    bool has(const QString& key) const;
    QString value(const QString& key) const;                // "" for a key the row lacks
    bool setValue(const QString& key, const QString& text); // false when the row lacks the key
};

// The control's folder document, read once per name-check pass, with its file elements by exact
// name and the upper-cased names of all of them. Names are compared in code, never put in a
// query.
struct UploadFolderIndex {
    XmlDocument doc;
    QString currentUserID, currentGroupID;      // of the root
    QHash<QString, QList<XmlNode>> filesByName; // in document order
    QSet<QString> upperNames;

    explicit UploadFolderIndex(const QString& xml);
    QList<XmlNode> files(const QString& name) const { return filesByName.value(name); }
};

// The values of one new-file element, in the order UploadSession::addNewFileElement takes them.
enum UploadValue {
    uvName,
    uvSize,
    uvType,
    uvGUID,
    uvNumber,
    uvTitle,
    uvDescription,
    uvXrefFile,
    uvReplace,
    uvRevisionNumber,
    uvRevisionDate,
    uvPreserveRedlines,
    uvWorkingFolder,
    uvComment,
    uvCount
};

// What the new-file element records of the batch as a whole.
struct UploadBatchContext {
    QString parentFolderID;
    bool versionControl = false;
    int uploadMode = 0;
    bool keepCheckedOut = false;
    bool nextSequentialNumber = false;
    int batchSize = 0; // the files the summary lists
};

// UploadSession: the upload wizard's state without widgets. It owns the rows of the batch (the
// chosen files, page 2's tree nodes with their names, paths and ticks, the references looked for,
// the details and the summary with their states), the names the control lists and the folder
// document of a name-check pass, the "keep both" numbering, the new-file element built as the
// bodies arrive and the queue that hands its files to the control one at a time. frmUpload
// (docmgmt/dialogs) holds one and hands it to its parts, which show it in the window's lists and
// edit it from the controls; the message boxes and prompts of the name check stay there.
class UploadSession {
public:
    UploadSession();
    ~UploadSession();

    // Back to an empty batch, as a newly loaded wizard has.
    void clear();

    // ---- the chosen files ----
    const std::vector<UploadFileRow>& files() const { return m_files; }
    void addFile(UploadFileRow row);
    void removeFileAt(int index);
    void setFileWorkingFolder(int index, const QString& folder);
    // Whether a chosen file is stored under exactly that name.
    bool hasFileNamed(const QString& name) const { return m_fileNames.contains(name); }
    // The first chosen file of exactly that name; -1 when none.
    int fileNamed(const QString& name) const;
    // The sum of the chosen files' sizes as the pages last counted it.
    double totalSize() const { return m_totalSize; }
    void setTotalSize(double bytes) { m_totalSize = bytes; }
    // The chosen files' sizes summed afresh.
    double sumOfFileSizes() const;
    // A stable order of the rows by the case-folded texts (one per row): order[k] is the present
    // place of the row that goes to place k. The rows are put in that order.
    std::vector<int> sortFiles(const QStringList& texts, bool ascending);

    // ---- the name check ----
    // A pass reads the folder document and the listed names at most once; what it read is
    // dropped when the outermost pass ends.
    void beginPass() { ++m_passDepth; }
    void endPass();
    // A pass open for as long as it lives.
    class Pass {
    public:
        explicit Pass(UploadSession& session) : m_session(session) { m_session.beginPass(); }
        ~Pass() { m_session.endPass(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        UploadSession& m_session;
    };
    const UploadFolderIndex* folder() const { return m_folder.get(); }
    const UploadFolderIndex& readFolder(const QString& xml);
    bool listedRead() const { return m_listedRead; }
    const QStringList& listedNames() const { return m_listed; }
    bool isListed(const QString& name) const { return m_listedSet.contains(name); }
    void setListedNames(const QStringList& names);
    // Whether a file of the folder document or a chosen file has the name, ignoring case; the
    // folder document of the pass must have been read.
    bool isNameTaken(const QString& name) const;
    // "Keep both": the next free "(n)" for the name, numbers taken from the listed names of the
    // same stem, whatever their extension, and ranked as numbers.
    QString nextNumberSuffix(const QString& name) const;
    // The name with the suffix before its last dot, or at its end without a dot.
    static QString suffixedName(const QString& name, const QString& suffix);
    // Sorts in place: texts compare as texts, numbers as numbers.
    static void NumSort(QVariantList& values, bool ascending);

    // ---- the references ----
    // Page 2's tree in the order its nodes were added: each node's name as the tree shows it
    // ("" for the root), its local file, a reference's followed by "|xref" or "|font" ("" for
    // the root and for a node not given one), and its tick (nodes are added unticked).
    const QStringList& treeNames() const { return m_treeNames; }
    const QStringList& treePaths() const { return m_treePaths; }
    void clearTree();
    int addTreeNode(const QString& name);
    void setTreePath(int node, const QString& path) { m_treePaths[node] = path; }
    bool treeChecked(int node) const { return m_treeChecked.value(node); }
    void setTreeChecked(int node, bool on) { m_treeChecked[node] = on; }
    // The other nodes of the node's name, in the order they were added.
    QList<int> treeNamesakes(int node) const;
    const std::vector<UploadReferenceRow>& references() const { return m_references; }
    void clearReferences() { m_references.clear(); }
    void addReference(UploadReferenceRow row) { m_references.push_back(std::move(row)); }
    UploadReferenceRow& reference(int index) { return m_references.at(size_t(index)); }

    // ---- the details and the summary ----
    const std::vector<UploadDetailRow>& details() const { return m_details; }
    void clearDetails() { m_details.clear(); }
    void addDetail(UploadDetailRow row) { m_details.push_back(std::move(row)); }
    UploadDetailRow& detail(int index) { return m_details.at(size_t(index)); }
    // Writes a value into every detail row that has the key.
    void setAllDetails(const QString& key, const QString& text);
    const std::vector<UploadDetailRow>& summary() const { return m_summary; }
    // The summary becomes the details as they stand.
    void takeSummary() { m_summary = m_details; }
    void clearSummary() { m_summary.clear(); }
    UploadDetailRow& summaryRow(int index) { return m_summary.at(size_t(index)); }
    // The first summary row of that local file; -1 when none.
    int summaryOf(const QString& path) const;

    // ---- the new-file element and its queue ----
    // Adds a file's element to the new-file element (made, with its NextSequentialNumber, for
    // the first file), with an empty placeholder for each reference of the drawing of that name
    // that refs ("UploadedFiles") marks uploaded. Once the batch is complete each placeholder of
    // a file of the batch becomes a copy of that file's element, without its children, at the
    // end of its parent, and the answer is true.
    bool addNewFileElement(const QStringList& values, const UploadBatchContext& batch,
                           const XmlDocument& refs);
    QString newFileXml() const { return m_newFileDoc.xml(); }

    // What the queue hands over next.
    struct Pop {
        bool done = false; // no file left: text is the whole element the queue began with
        QString text;      // else the element with its next file, up to its first line break
    };
    // Takes the next file off the queue; sXML starts a queue when none is waiting. Raises 91
    // when the text holds no element.
    Pop popFile(const QString& sXML);

private:
    std::vector<UploadFileRow> m_files;
    QHash<QString, int> m_fileNames; // the chosen files' names, counted
    double m_totalSize = 0;

    int m_passDepth = 0;
    std::unique_ptr<UploadFolderIndex> m_folder;
    bool m_listedRead = false;
    QStringList m_listed;
    QSet<QString> m_listedSet;

    QStringList m_treeNames;
    QStringList m_treePaths;
    QList<bool> m_treeChecked;
    std::vector<UploadReferenceRow> m_references;
    std::vector<UploadDetailRow> m_details;
    std::vector<UploadDetailRow> m_summary;

    XmlDocument m_newFileDoc; // empty until the first file arrives
    QString m_queuedText, m_fullText;
};
