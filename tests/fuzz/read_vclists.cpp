/*
 * Reads the version history, the deleted-files list and the user list from the same input. The
 * history and deleted-files lists are capped at 50 entries each. From the history and deleted-file
 * values it writes the delete, recover and purge requests, parses each one, and checks that ids,
 * numbers and names carry over one for one. Dates are read and shown under a fixed US English
 * locale. User entries are checked for keys that match their kind.
 */
#include "docmgmt/dialogs/vclists.h"
#include "platform/automation/vbdate.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"
#include "readers.h"

namespace {

// A date text of the page becomes a shown date or a type mismatch, nothing else.
void showDate(const QString& text, const QLocale& locale) {
    // Only a VbError is caught here, and only a TypeMismatch one passes; other exception types
    // propagate.
    try {
        FormatGeneralDate(CDate(text, locale), locale);
    } catch (const VbError& e) {
        fuzzCheck(e.number == VbErr::TypeMismatch, "a date that cannot be read is a type mismatch");
    }
}

XmlNode parsedRoot(XmlDocument& doc, const QString& request) {
    fuzzCheck(doc.loadXML(request), "a request written from read values parses");
    return doc.documentElement();
}

} // namespace

void readVCLists(const QString& text) {
    // A fixed locale makes date reading independent of the machine's locale.
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    const VersionHistory history = readVersionHistory(text);
    fuzzCheck(history.parsed || history.versions.isEmpty(), "no versions from a broken text");
    QStringList numbers;
    for (const HistoryVersion& v : history.versions.mid(0, 50)) {
        showDate(v.uploadDate, us);
        if (!v.revisionDate.isEmpty())
            showDate(v.revisionDate, us);
        numbers << v.versionNumber;
    }
    XmlDocument doc;
    XmlNode root = parsedRoot(doc, historyDeleteRequest(true, history.id, numbers));
    fuzzCheck(root.attribute(QStringLiteral("ID")) == history.id, "the file's id carries over");
    // The empty numbers are dropped after the request is written, so the i-th Version element is
    // compared with the i-th non-empty number. The numbers "1", "" and "3" expect two elements,
    // "1" and "3".
    numbers.removeAll(QString());
    const QList<XmlNode> versions = root.elementsByTagName(QStringLiteral("Version"));
    fuzzCheck(versions.size() == numbers.size(), "one Version per non-empty number");
    for (qsizetype i = 0; i < versions.size(); ++i)
        fuzzCheck(versions[i].attribute(QStringLiteral("Number")) == numbers[i],
                  "version numbers carry over");

    const DeletedFileList deleted = readDeletedFileList(text);
    QList<RecoverEntry> files;
    QStringList ids;
    for (const DeletedFile& f : deleted.files.mid(0, 50)) {
        files.append({f.fileName, f.id});
        ids << f.id;
    }
    XmlDocument recover;
    root = parsedRoot(recover, recoverRequest(deleted.folderID, files));
    fuzzCheck(root.attribute(QStringLiteral("FolderID")) == deleted.folderID,
              "the folder's id carries over");
    const QList<XmlNode> recovered = root.elementsByTagName(QStringLiteral("File"));
    fuzzCheck(recovered.size() == files.size(), "one File per file");
    for (qsizetype i = 0; i < recovered.size(); ++i)
        fuzzCheck(recovered[i].attribute(QStringLiteral("Name")) == files[i].name &&
                      recovered[i].attribute(QStringLiteral("ID")) == files[i].id,
                  "names and ids carry over");
    XmlDocument purge;
    root = parsedRoot(purge, purgeRequest(deleted.folderID, ids));
    // The purge request names its elements "file" in lower case, one for each id taken from the
    // capped list.
    fuzzCheck(root.elementsByTagName(QStringLiteral("file")).size() == ids.size(),
              "one file per id");

    for (const UserCandidate& c : readUserList(text)) {
        // The icon decides the expected key prefix: "group" for groups and "user" for everything
        // else. The Admin ban applies only to non-group entries.
        const bool group = c.icon == QLatin1String("group");
        fuzzCheck(c.key.startsWith(group ? QLatin1String("group") : QLatin1String("user")),
                  "keys name their kind");
        fuzzCheck(group || c.text != QLatin1String("Admin"), "\"Admin\" is never offered");
    }
}
