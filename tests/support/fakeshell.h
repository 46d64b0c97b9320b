#pragma once

#include "platform/shell/shellopen.h"

#include <QList>
#include <QString>
#include <ostream>

// The desktop's shell as a test plays it: records every call as (kind, target) and answers from
// a script; nothing ever starts. Installed in the services set in force for its lifetime (hand
// that set to a library's entry to reach the library's code).
class FakeShell : public ShellService {
public:
    struct Call {
        QString kind; // "file", "url" or "chooser"
        QString target;
        bool operator==(const Call&) const = default;
        friend void PrintTo(const Call& call, std::ostream* os) {
            *os << call.kind.toStdString() << ' ' << call.target.toStdString();
        }
    };
    QList<Call> calls;
    QList<ShellResult> answers; // taken in order; Ok when empty

    FakeShell() : m_services(formsServices()) { m_services.install<ShellService>(this); }
    ~FakeShell() override { m_services.install<ShellService>(nullptr); }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    ShellResult openFile(const QString& path) override { return answer("file", path); }
    ShellResult openUrl(const QString& address) override { return answer("url", address); }
    ShellResult chooseProgram(const QString& path) override { return answer("chooser", path); }

private:
    FormsServices& m_services;

    ShellResult answer(const char* kind, const QString& target) {
        calls.append({QString::fromLatin1(kind), target});
        return answers.isEmpty() ? ShellResult::Ok : answers.takeFirst();
    }
};
