/*
 * Turns script lines into printer-dialog answers, and short dialog steps into form gestures. queue
 * parses a {"printer": ...} line and adds either an answer or a cancel (nullopt) to a first-in,
 * first-out list. showPrinter runs each time the hosted code opens a printer dialog: it prints the
 * request as an event, then takes the oldest queued entry. It opens the real Qt dialog only when
 * the list is empty and a display is present. expandDialogStep rewrites the check, dblclick and
 * press steps into form gesture objects and picks the window's list that holds the key.
 */
#include "printergestures.h"
#include "pagehost.h"

#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"

#include <QFileInfo>
#include <QWidget>

namespace {

// Clamps the integer into int16_t range, so an oversized script value saturates instead of
// wrapping. For example, 40000 becomes 32767. A missing key gives the fallback.
int16_t int16Of(const QJsonObject& o, const char* key, int fallback) {
    return int16_t(std::clamp(o.value(QLatin1String(key)).toInt(fallback), -32768, 32767));
}

} // namespace

bool ScriptedPrinterDialogs::queue(const QJsonObject& line, const QDir& site, QString& error) {
    const QJsonValue value = line.value("printer");
    // Only an explicit null queues a cancel. A missing "printer" key reads as Undefined, not null,
    // and fails at the object check below.
    if (value.isNull()) {
        m_answers << std::nullopt;
        return true;
    }
    if (!value.isObject()) {
        error = QStringLiteral("printer takes {...} or null");
        return false;
    }
    const QJsonObject o = value.toObject();
    PrinterDialogAnswer answer;
    answer.deviceName = o.value("device").toString();
    // An output path replaces any device name with the canonical folder plus the file name.
    if (o.contains("output")) {
        // A PDF file in the site folder (or a folder below it), never anywhere else.
        const QFileInfo file(site.absoluteFilePath(o.value("output").toString()));
        // Both sides are canonicalised, which resolves links and ".." parts before they are
        // compared. A folder that does not exist canonicalises to an empty string and is refused.
        const QString root = QFileInfo(site.absolutePath()).canonicalFilePath();
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        // Appending '/' stops a sibling such as "site2" from passing as a folder below "site". A
        // name that is empty or ".." is refused, because it would not name a file in that folder.
        if (folder.isEmpty() || (folder != root && !folder.startsWith(root + QLatin1Char('/'))) ||
            file.fileName().isEmpty() || file.fileName() == QLatin1String("..")) {
            error =
                QStringLiteral("not a file of the site folder: ") + o.value("output").toString();
            return false;
        }
        answer.deviceName = folder + QLatin1Char('/') + file.fileName();
    }
    // toPage defaults to the parsed fromPage, so {"from": 3} alone prints pages 3 to 3.
    answer.fromPage = int16Of(o, "from", 1);
    answer.toPage = int16Of(o, "to", answer.fromPage);
    answer.copies = int16Of(o, "copies", 1);
    answer.orientation = int16Of(o, "orientation", 1);
    m_answers << answer;
    return true;
}

bool ScriptedPrinterDialogs::showPrinter(const PrinterDialogRequest& request,
                                         PrinterDialogAnswer& answer, QWidget* owner) {
    if (host)
        host->printEvent({{"event", "PrinterDialog"},
                          {"flags", request.flags},
                          {"maxPage", request.maxPage},
                          {"device", request.deviceName}});
    // Queued answers take priority even on a display. Offscreen, an empty queue falls through to a
    // cancel below.
    if (m_answers.isEmpty() && onDisplay())
        return qtService<PrinterDialogService>().showPrinter(request, answer, owner);
    const std::optional<PrinterDialogAnswer> next =
        m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    if (!next) {
        // A cancel raises the automation error only when the request asks for one. Either way the
        // caller gets false.
        if (request.cancelError)
            raiseError(kPrinterDialogCancel, QStringLiteral("Cancel was selected."));
        return false;
    }
    answer = *next;
    return true;
}

QJsonObject expandDialogStep(const QJsonObject& step, QWidget* window) {
    // The form's list that holds the key: a form with two lists (the permissions dialog's users
    // and rights) keeps the rows' keys apart. Without one, the form's first list.
    const QString key =
        step.contains("check") ? step.value("check").toString() : step.value("dblclick").toString();
    // findChildren searches the whole window tree, not only its direct children.
    const QList<KeyedList*> lists =
        window ? window->findChildren<KeyedList*>() : QList<KeyedList*>();
    KeyedList* list = lists.isEmpty() ? nullptr : lists.first();
    // The first list whose findItem finds the key wins. If no list holds it, the first list stays
    // chosen. With no window or no lists the result is null, which gives an empty list name.
    for (KeyedList* candidate : lists) {
        if (!candidate->findItem(key).isNull()) {
            list = candidate;
            break;
        }
    }
    const QString listName = list ? list->objectName() : QString();
    if (step.contains("check"))
        return {{"gesture", "form"},
                {"list", listName},
                {"do", step.value("on").toBool(true) ? "check" : "uncheck"},
                {"key", step.value("check").toString()}};
    if (step.contains("dblclick"))
        return {{"gesture", "form"},
                {"list", listName},
                {"do", "dblclick"},
                {"key", step.value("dblclick").toString()}};
    if (step.contains("press"))
        return {{"gesture", "form"}, {"control", step.value("press").toString()}, {"do", "click"}};
    // Any other step passes through unchanged.
    return step;
}
