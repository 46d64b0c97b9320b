/*
 * Runs each page-text reader on the fuzz text and checks its result against an XmlDocument parse
 * of the same text. Readers that may raise ObjectNotSet run inside readOrRefuse, with that number
 * allowed. The found-item and linked-file readers also report a stop in an optional error, which
 * oneOf checks. The item, linked-file and user checks compare counts with getElementsByTagName, so
 * a reader that stops early has to report it.
 */
#include "docmgmt/model/pagereaders.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/xml/xmldom.h"
#include "readers.h"

#include <cmath>
#include <initializer_list>

// The control's readers of the page's other texts: the permissions reply and the permissions
// form's answer, the download answers, the found items, the linked files, a recovered item and
// the user list. Each returns a value whose checks hold, or raises one of its own errors.
namespace {

// An absent error always passes; a present one must carry one of the listed numbers.
bool oneOf(const std::optional<VbError>& error, std::initializer_list<int32_t> numbers) {
    if (!error)
        return true;
    for (int32_t n : numbers)
        if (error->number == n)
            return true;
    return false;
}

void checkSecurity(const QString& text) {
    const SecurityAnswer a = readSecurityAnswer(text);
    // The current user is the first listed, when that is a number; its group 7.
    int32_t user = 0;
    bool userKnown = false;
    if (!a.users.isEmpty()) {
        bool ok = false;
        user = a.users.front().id.trimmed().toInt(&ok);
        userKnown = ok;
    }
    try {
        const QStringList masks = securityMasks(a, user, 7);
        // Each group may give up to two masks and each user one: 3 groups and 2 users allow at
        // most 8.
        fuzzCheck(masks.size() <= a.groups.size() * 2 + a.users.size(),
                  "a mask comes from an entry");
        // The own-entry check applies only when that user is the sole entry.
        fuzzCheck(!userKnown || a.users.size() > 1 || masks.contains(a.users.front().accessType),
                  "the user's own entry sets a mask");
    } catch (const VbError& e) {
        fuzzCheck(e.number == VbErr::TypeMismatch, "only a user id that is no number is refused");
    }
}

void checkFoundItems(const QString& text) {
    const FoundItems found = readFoundItems(text);
    fuzzCheck(oneOf(found.error, {VbErr::InvalidUseOfNull}),
              "an incomplete item stops the items with error 94");
    XmlDocument doc;
    // The count comes from the text after replaceChrStar, and the same document is read again
    // below.
    doc.loadXML(replaceChrStar(text));
    const qsizetype items = doc.getElementsByTagName(QStringLiteral("Item")).size();
    // An error means strictly fewer items than Item elements; no error means exactly as many.
    fuzzCheck(found.error ? found.items.size() < items : found.items.size() == items,
              "every item before an incomplete one is read, and none after it");
    const FoundItems again = readFoundItems(doc);
    fuzzCheck(again.items.size() == found.items.size() && again.total == found.total &&
                  again.left == found.left,
              "a text and its document read alike");
}

void checkLinkedFiles(const QString& text) {
    XmlDocument doc;
    doc.loadXML(text);
    const qsizetype files = doc.getElementsByTagName(QStringLiteral("file")).size();
    // Each text is read both without and with version control.
    for (const bool vc : {false, true}) {
        const LinkedFileList linked = readLinkedFiles(text, vc);
        fuzzCheck(
            oneOf(linked.error, {VbErr::InvalidUseOfNull, VbErr::TypeMismatch, VbErr::Overflow}),
            "a linked file is read or refused by its own errors");
        fuzzCheck(linked.error ? linked.files.size() < files : linked.files.size() == files,
                  "every file before an incomplete one is read, and none after it");
        for (const LinkedFile& f : linked.files)
            fuzzCheck(vc || f.revision.isEmpty(), "revisions only with version control");
    }
}

// The users on the list's path are those the path selects, in the same order, and their ids
// read as the path's comparison reads them.
void checkUserList(const QString& text) {
    const QList<UserEntry> users = readUserEntries(text);
    XmlDocument doc;
    doc.loadXML(text);
    const QList<XmlNode> all = doc.getElementsByTagName(QStringLiteral("User"));
    // users[i] is paired with all[i] below, so the entries must come in document order, one for
    // each User element.
    fuzzCheck(users.size() == all.size(), "every user is read");
    QList<XmlNode> onPath;
    for (qsizetype i = 0; i < users.size(); ++i) {
        fuzzCheck(!users[i].onListPath || users[i].inUserList, "the path lies in a user list");
        if (users[i].onListPath)
            onPath << all[i];
    }
    fuzzCheck(onPath == doc.selectNodes(QStringLiteral("//UserList/User")),
              "the users on the list's path are the ones the path selects");
    for (const UserEntry& u : users) {
        const double n = xpathNumber(u.id);
        // Only whole numbers within the 32-bit signed range are checked, since int32_t(n) would
        // not keep any other value; 3.5 or NaN is skipped.
        if (u.onListPath && !std::isnan(n) && n == std::floor(n) && std::fabs(n) < 2147483648.0)
            fuzzCheck(!doc.selectSingleNode(
                              QStringLiteral("//UserList/User[@UserID = %1]").arg(int32_t(n)))
                           .isNull(),
                      "a user's id reads as the path's comparison reads it");
    }
}

} // namespace

void readPageTexts(const QString& text) {
    // The check runs inside readOrRefuse, with ObjectNotSet as the one error number allowed.
    readOrRefuse(
        [&] {
            const PermissionsReply r = readPermissionsReply(text);
            XmlDocument doc;
            // Once a reply has been read without error, the text must parse as XML.
            fuzzCheck(doc.loadXML(text), "a permissions reply parses");
            // file is set exactly when the root element is named file.
            fuzzCheck(r.file == (doc.documentElement().nodeName() == QLatin1String("file")),
                      "an item is a file only by its element's name");
        },
        {VbErr::ObjectNotSet}, "a permissions reply is read or refused");
    readOrRefuse([&] { checkSecurity(text); }, {VbErr::ObjectNotSet},
                 "a permissions answer is read or refused");
    // Any text is an answer of one kind or the other, and names an object or none.
    isOpenFileAnswer(text);
    openFileObject(text);
    {
        const DownloadError e = readDownloadError(text);
        fuzzCheck(e.kind == DownloadError::Kind::ProxyRefused || e.description.isEmpty(),
                  "only a proxy's refusal carries its description");
    }
    readOrRefuse([&] { checkFoundItems(text); }, {VbErr::ObjectNotSet},
                 "found items are read or refused");
    // This runs outside readOrRefuse; its reader's refusals come back in each list's error field.
    checkLinkedFiles(text);
    readOrRefuse(
        [&] {
            const RecoveredItem r = readRecoveredItem(text);
            fuzzCheck(!r.item.documentElement().isNull(), "a recovered item is an element");
        },
        {VbErr::ObjectNotSet}, "a recovered item is read or refused");
    checkUserList(text);
}
