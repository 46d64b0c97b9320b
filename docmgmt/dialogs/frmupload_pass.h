#pragma once

// Internal to the wizard's sources: the folder document of one Add, drop or check-in pass.

#include "docmgmt/dialogs/frmupload.h"

#include <QSet>

// The control's folder document, read once per pass, with its file elements by exact name and
// the upper-cased names of all of them. Names are compared in code, never put in a query.
struct frmUpload::FolderIndex {
    XmlDocument doc;
    QString currentUserID, currentGroupID;      // of the root
    QHash<QString, QList<XmlNode>> filesByName; // in document order
    QSet<QString> upperNames;

    explicit FolderIndex(const QString& xml);
    QList<XmlNode> files(const QString& name) const { return filesByName.value(name); }
};

// The names of the files the control lists for the target folder, in its order.
struct frmUpload::ListedNames {
    QStringList names;
    QSet<QString> set;
};

// Opens a pass: what was read during it is dropped when the outermost pass ends.
class frmUpload::NameCheckPass {
public:
    explicit NameCheckPass(frmUpload& form);
    ~NameCheckPass();
    NameCheckPass(const NameCheckPass&) = delete;
    NameCheckPass& operator=(const NameCheckPass&) = delete;

private:
    frmUpload& m_form;
};
