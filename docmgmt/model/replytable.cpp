/*
 * Holds the fixed table of page reply codes with a data rule for each, and passes each reply to
 * the handler registered for its code. ruleOf scans the table in order, and setHandler stores
 * handlers in a hash keyed by code. setHandler asserts the code is in the table, which Q_ASSERT
 * checks only in debug builds. dispatch cuts the data to its first line, finds the code's rule,
 * applies it, and only then calls the registered handler, if any.
 */
#include "docmgmt/model/replytable.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"

namespace {

using R = ReplyTable::DataRule;

// Several codes share a handler name, such as 7 and 17 on "xml" or 1 and 25 on
// "DeleteNodesFromUI", but each code has its own entry; ruleOf returns the first entry of a code.
constexpr ReplyTable::Rule kRules[] = {
    {-1, R::Any, nullptr, "ErrorOnServer"},
    {1, R::Any, nullptr, "DeleteNodesFromUI"},
    {2, R::SkipWhenEmpty, nullptr, "EditLabelError"},
    {3, R::Any, nullptr, "xmlSubTree"},
    {4, R::Any, nullptr, "SetXMLPermissions"},
    {5, R::Any, nullptr, "UpdateNewFile"},
    {6, R::Any, nullptr, "AddNewFolder"},
    {7, R::Any, nullptr, "xml"},
    {8, R::Any, nullptr, "ChangesCompleted"},
    {10, R::Any, nullptr, "CompletePaste"},
    {12, R::Any, nullptr, "redline save answer"},
    {13, R::SkipWhenOne, nullptr, "OpenFileInTessorViewer"},
    {14, R::SkipWhenOne, nullptr, "UpdateClientRedlines"},
    {16, R::Any, nullptr, "SetNextNumber"},
    {17, R::Any, nullptr, "xml"},
    {22, R::Any, nullptr, "ShowProperties"},
    {23, R::Any, nullptr, "UpdateOnCheckOut"},
    {24, R::Any, nullptr, "DisplayDeletedFiles"},
    {25, R::Any, nullptr, "DeleteNodesFromUI"},
    {26, R::EmptyIsError, "UnDoCheckOut failed", "UpdateInOut"},
    {27, R::Any, nullptr, "DisplayHistory"},
    {28, R::Any, nullptr, "DisplayHistory"},
    {29, R::EmptyIsError, " failed", "PurgeFiles"},
    {30, R::Any, nullptr, "RecoverFiles"},
    {31, R::Any, nullptr, "DisplayHistoryFile"},
    {33, R::Any, nullptr, "CompleteFileDownload"},
    {34, R::Any, nullptr, "downloaded files answer"},
    {35, R::Any, nullptr, "DisplayFoundItems"},
    {36, R::Any, nullptr, "DisplayFoundItems"},
};

} // namespace

std::span<const ReplyTable::Rule> ReplyTable::rules() {
    return kRules;
}

const ReplyTable::Rule* ReplyTable::ruleOf(int32_t code) {
    // This is a linear search over the 29 entries; a code between entries, such as 9 or 11, gets
    // null.
    for (const Rule& rule : kRules)
        if (rule.code == code)
            return &rule;
    return nullptr;
}

void ReplyTable::setHandler(int32_t code, Handler handler) {
    Q_ASSERT(ruleOf(code));
    // If the code already has a handler, emplace replaces it with the new one.
    m_handlers.emplace(code, std::move(handler));
}

void ReplyTable::dispatch(const QVariant& code, const QVariant& data) const {
    // Null data becomes empty text, so it counts as empty for SkipWhenEmpty and EmptyIsError.
    QString text = data.isNull() ? QString() : data.toString();
    // For example, "OK\r\nmore" becomes "OK"; data without CR LF is kept whole.
    if (const qsizetype cut = text.indexOf(vbCrLf); cut >= 0)
        text.truncate(cut);
    // A code that is not numeric returns here, before any rule, so not even EmptyIsError raises.
    if (!IsNumeric(code))
        return;
    // CLng rounds half to even, so 13.5 becomes 14 and gets code 14's SkipWhenOne rule, while 12.5
    // becomes 12.
    const Rule* rule = ruleOf(CLng(code));
    if (!rule)
        return;
    switch (rule->rule) {
    case DataRule::SkipWhenOne:
        // Only the exact text "1" after the cut is skipped; "01" or "1 " still reach the handler.
        if (text == QLatin1String("1"))
            return;
        break;
    case DataRule::SkipWhenEmpty:
        if (text.isEmpty())
            return;
        break;
    case DataRule::EmptyIsError:
        // The error text is the rule's own, so code 29 raises 99999 with " failed".
        if (text.isEmpty())
            raiseError(kEmptyReplyError, QString::fromLatin1(rule->emptyError));
        break;
    case DataRule::Any:
        break;
    }
    // A listed code without a handler is dropped here, after its rule; an EmptyIsError code still
    // raises without one.
    if (const auto it = m_handlers.constFind(rule->code); it != m_handlers.constEnd())
        it.value()(text);
}
