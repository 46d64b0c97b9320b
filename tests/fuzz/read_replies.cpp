/*
 * Runs the same input through each of the control's reply readers in turn, each one independent of
 * the others. readOrRefuse lets a reader refuse the text only with the VbError numbers listed at
 * its call; any other error fails that check. The helpers state the invariants of the values each
 * reader returns. checkElement re-parses text that a reader passed on whole. The recover-conflict
 * check writes a request from alternating answers and counts the files that remain in it.
 */
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/shell/paths.h"
#include "platform/xml/xmldom.h"
#include "readers.h"

#include <QRegularExpression>
#include <initializer_list>

// The control's readers of the page's replies: the server error, the delete reply, a refused
// rename, the paste reply, the redline answers, properties, check-out and undo, the check-in
// element, purge and recover with its conflicts, the OpenFile reply, the store reply of a new file
// and the thumbnails request. Each returns a value whose checks hold, or raises one of its own
// errors.
namespace {

// A text the reader handed on whole is one element again, of the name it had.
void checkElement(const QString& text, const QStringList& names) {
    XmlDocument doc;
    fuzzCheck(doc.loadXML(text), "an element handed on parses");
    // An empty names list accepts any root name; the recover items and conflicts use it.
    fuzzCheck(names.isEmpty() || names.contains(doc.documentElement().nodeName()),
              "an element handed on keeps its name");
}

void checkOpenFile(const QString& text) {
    const OpenFileReply r = readOpenFileReply(text);
    // One to nine digits, so the largest version that passes is 999999999.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    fuzzCheck(digits.match(r.versionNumber).hasMatch(), "the version is a whole number");
    bool ok = false;
    // Writing the parsed number back must give the same text, which rejects forms such as "007":
    // it reads as 7 but writes "7".
    fuzzCheck(QString::number(r.fileId.toInt(&ok)) == r.fileId && ok,
              "the file id is a 32-bit integer in its decimal text");
    fuzzCheck(shell::isServerObjectName(r.fileGuid), "the body is a server object");
    const QString cache = QStringLiteral("/cache/");
    for (const OpenFileXref& x : r.xrefs) {
        fuzzCheck(shell::isServerObjectName(x.guid), "a reference's body is a server object");
        fuzzCheck(shell::isPlainFileName(x.name) && !shell::isServerObjectName(x.name),
                  "a reference's name is plain and not a body's");
        const QString target = shell::joinPath(cache, x.name);
        // The joined path must begin with the cache prefix, and the part after it may hold no
        // further slash, so each copy lies directly in the cache folder.
        fuzzCheck(target.startsWith(cache) && !target.mid(cache.size()).contains(QLatin1Char('/')),
                  "a reference's copy stays in the cache folder");
    }
}

void checkStoreReply(const QString& text) {
    const StoreReply r = readStoreReply(text);
    // An implication: replacedFiles may be true only when replace is true.
    fuzzCheck(!r.replacedFiles || r.replace, "files are replaced only when the reply says so");
    if (!r.storedText.isEmpty())
        checkElement(r.storedText, {QStringLiteral("NewFile"), QStringLiteral("NewFiles")});
    // An absent or empty check-in element is skipped. Any other must parse with the CheckedIn name
    // and pass the same reader and refusals as a direct read.
    if (r.checkedIn && !r.checkedIn->isEmpty()) {
        checkElement(*r.checkedIn, {QStringLiteral("CheckedIn")});
        readOrRefuse([&] { readCheckedIn(*r.checkedIn); },
                     {VbErr::ObjectNotSet, VbErr::TypeMismatch, VbErr::Overflow},
                     "a check-in element is read or refused");
    }
}

void checkRecover(const QString& text) {
    const RecoverReply r = readRecoverReply(text);
    // Each key is "ID" followed by at least one digit: "ID12" passes, while "id12" and "ID" fail.
    static const QRegularExpression folderKey(QStringLiteral("^ID[0-9]+$"));
    for (const QString& key : r.reloadKeys)
        fuzzCheck(folderKey.match(key).hasMatch(), "folders are listed again by their keys");
    for (const QString& item : r.recovered)
        checkElement(item, {});
    for (const QString& conflict : r.conflicts)
        checkElement(conflict, {});
}

void checkDeleteReply(const QString& text) {
    using Stop = DeleteReply::Stop;
    const DeleteReply r = readDeleteReply(text);
    // Each check here is an implication written as "not A or B". Unpended ids are allowed only
    // when the delete stops, and a refused name only with a file or folder refusal.
    fuzzCheck(r.stop != Stop::None || r.unpendedIds.isEmpty(),
              "items leave the pending ones only when the delete stops");
    fuzzCheck(r.refusedName.isEmpty() || r.stop == Stop::RefusedFile ||
                  r.stop == Stop::RefusedFolder,
              "a name is reported only for a refusal");
    // A LinkedRoot stop is the only stop allowed when the reply holds no items.
    fuzzCheck(r.stop == Stop::None || r.stop == Stop::LinkedRoot || r.holdsItems,
              "an item stops the delete only when the reply holds items");
    for (const DeleteReply::File& f : r.files)
        for (const QString& object : f.objects)
            fuzzCheck(!object.isEmpty(), "a stored object has a name");
}

// The user's answers follow the names in turn: yes, no, yes, ...
void checkRecoverConflict(const QString& text) {
    const QStringList names = readRecoverConflict(text);
    QList<bool> overwrite;
    // The flags alternate, starting with true: five names give true, false, true, false, true.
    for (qsizetype i = 0; i < names.size(); ++i)
        overwrite << (i % 2 == 0);
    const std::optional<QString> request = writeRecoverRequest(text, overwrite);
    // A request is written exactly when at least one name was read.
    fuzzCheck(request.has_value() == !names.isEmpty(), "a request follows every kept file");
    if (!request)
        return;
    XmlDocument doc;
    fuzzCheck(doc.loadXML(*request), "the recover request parses");
    const XmlNode root = doc.documentElement();
    qsizetype overwritten = 0;
    for (const XmlNode& file : doc.getElementsByTagName(QStringLiteral("File"))) {
        // getElementsByTagName also returns the root when the root itself is named File, so it is
        // not counted as a kept file.
        if (file == root)
            continue;
        fuzzCheck(file.attribute(QStringLiteral("Overwrite")) == QLatin1String("1"),
                  "only files to overwrite stay in the request");
        ++overwritten;
    }
    // (n + 1) / 2 is the number of true flags; five names allow at most three kept files.
    fuzzCheck(overwritten <= (names.size() + 1) / 2, "no file stays that the user declined");
}

} // namespace

void readReplies(const QString& text) {
    // A strictly read 32-bit id must come back as the same value when written as decimal and read
    // again.
    if (const std::optional<int32_t> id = strictInt32(text))
        fuzzCheck(strictInt32(QString::number(*id)) == id, "an id reads back as itself");

    readOrRefuse([&] { readServerError(text); }, {VbErr::ObjectNotSet, VbErr::InvalidUseOfNull},
                 "a server error is read or refused");
    readOrRefuse(
        [&] {
            const RenameRefusal r = readRenameRefusal(text);
            // strictInt32 returns an optional, so both ids must read as integers.
            fuzzCheck(strictInt32(r.id) && strictInt32(r.parentId),
                      "a refused rename names its item by integers");
            // A refusal may not both be for a file and say that a folder's element was renamed.
            fuzzCheck(!(r.file && r.folderElementRenamed), "only a folder's element is renamed");
        },
        {VbErr::ObjectNotSet, VbErr::TypeMismatch}, "a rename refusal is read or refused");
    // Any text reads as a list of replaced files (none when it does not parse).
    readPasteReply(text);
    readOrRefuse([&] { checkDeleteReply(text); }, {VbErr::ObjectNotSet},
                 "a delete reply is read or refused");
    {
        const RedlineSaveAnswer a = readRedlineSaveAnswer(text);
        // A handle may appear only in a CloseViewer answer, must be numeric and must occur in the
        // input text.
        fuzzCheck(!a.handle || (a.kind == RedlineSaveAnswer::Kind::CloseViewer &&
                                IsNumeric(*a.handle) && text.contains(*a.handle)),
                  "a window is closed only by the handle the answer names");
    }
    readOrRefuse([&] { readRedlinesFileId(text); }, {VbErr::ObjectNotSet},
                 "redlines are read or refused");
    readOrRefuse([&] { readPropertiesReply(text); }, {VbErr::TypeMismatch},
                 "a properties reply is read or refused");
    // Any text reads as a list of files (none when it does not parse).
    readCheckOutReply(text);
    readOrRefuse([&] { readCheckedIn(text); },
                 {VbErr::ObjectNotSet, VbErr::TypeMismatch, VbErr::Overflow},
                 "a check-in element is read or refused");
    // A purge reply that reads at all must name at least one file; SubscriptRange is its only
    // allowed refusal.
    readOrRefuse(
        [&] { fuzzCheck(!readPurgeReply(text).fileGuids.isEmpty(), "a purge names its files"); },
        {VbErr::SubscriptRange}, "a purge reply is read or refused");
    readOrRefuse([&] { checkRecover(text); }, {VbErr::ObjectNotSet},
                 "a recover reply is read or refused");
    readOrRefuse([&] { checkRecoverConflict(text); }, {VbErr::ObjectNotSet},
                 "a recover conflict is read or refused");
    readOrRefuse(
        [&] { checkOpenFile(text); },
        {VbErr::ObjectNotSet, VbErr::TypeMismatch, VbErr::BadFileName, VbErr::InvalidUseOfNull},
        "an OpenFile reply is read or refused");
    readOrRefuse([&] { checkStoreReply(text); }, {VbErr::ObjectNotSet},
                 "a store reply is read or refused");
    readOrRefuse(
        [&] {
            const QString request = cutThumbnailsRequest(text);
            // The cut text followed by CR LF must begin the input and hold no CR LF itself. Input
            // with no CR LF can therefore pass only by raising InvalidCall.
            fuzzCheck(text.startsWith(request + QStringLiteral("\r\n")) &&
                          !request.contains(QStringLiteral("\r\n")),
                      "the thumbnails request is the text before its first line break");
        },
        {VbErr::InvalidCall}, "a thumbnails request is cut or refused");
}
