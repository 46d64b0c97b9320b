#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <span>

// The page's replies (ProcessDataFromServer) by action code. The rules of every code are data
// here; each part of the control registers the handler of the codes it owns, and a code without
// a registered handler is ignored until its part does.
class ReplyTable {
public:
    using Handler = std::function<void(const QString& data)>;

    enum class DataRule {
        Any,           // the handler gets every reply
        SkipWhenOne,   // the data "1" means "nothing to do"
        SkipWhenEmpty, // empty data means "nothing to do"
        EmptyIsError,  // empty data raises error 99999 with the rule's description
    };
    struct Rule {
        int32_t code;
        DataRule rule;
        const char* emptyError; // EmptyIsError only
        const char* handler;    // the member that handles the reply
    };

    static constexpr int32_t kEmptyReplyError = 99999;

    // Every code that has reply handling, in code order; codes absent here are ignored.
    static std::span<const Rule> rules();
    static const Rule* ruleOf(int32_t code);

    // Registers (or replaces) the handler of a code listed in rules().
    void setHandler(int32_t code, Handler handler);
    // Whether a part has registered the handler of a code.
    bool hasHandler(int32_t code) const { return m_handlers.contains(code); }

    // The dispatch: only the text before the first CR LF is kept; a code that is not numeric does
    // nothing; the code is rounded half to even to 32 bits (VbError 6 when out of range); then the
    // code's rule and handler. Raises VbError for the empty-data errors.
    void dispatch(const QVariant& code, const QVariant& data) const;

private:
    QHash<int32_t, Handler> m_handlers;
};
