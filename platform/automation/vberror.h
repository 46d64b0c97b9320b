#pragma once

#include <QString>
#include <cstdint>
#include <exception>

// A run-time error as the automation world raises it: a number and a description. Thrown by the
// conversions below and by any procedure that "raises" an error; caught only by a procedure's
// trap (see kit/trap.h). It never crosses a signal, a bus call or a component boundary.
struct VbError : std::exception {
    int32_t number = 0;
    QString description;

    VbError(int32_t n, QString d) : number(n), description(std::move(d)) {}
    explicit VbError(int32_t n);
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// Run-time error numbers used across the system.
namespace VbErr {
constexpr int32_t InvalidCall = 5;       // "Invalid procedure call or argument"
constexpr int32_t Overflow = 6;          // "Overflow"
constexpr int32_t SubscriptRange = 9;    // "Subscript out of range"
constexpr int32_t DivisionByZero = 11;   // "Division by zero"
constexpr int32_t TypeMismatch = 13;     // "Type mismatch"
constexpr int32_t OutOfMemory = 7;       // "Out of memory"
constexpr int32_t BadFileName = 52;      // "Bad file name or number"
constexpr int32_t FileNotFound = 53;     // "File not found"
constexpr int32_t FileAccess = 75;       // "Path/File access error"
constexpr int32_t PathNotFound = 76;     // "Path not found"
constexpr int32_t ObjectNotSet = 91;     // "Object variable or With block variable not set"
constexpr int32_t InvalidUseOfNull = 94; // "Invalid use of Null"
constexpr int32_t InvalidProperty = 380; // "Invalid property value"
constexpr int32_t ObjectRequired = 424;  // "Object required"
constexpr int32_t CantCreate = 429;      // "ActiveX component can't create object"
constexpr int32_t AutomationError = 440; // "Automation error"
constexpr int32_t KeyInUse =
    457; // "This key is already associated with an element of this collection"
} // namespace VbErr

// The standard text of a run-time error number (the list controls' 35601 and 35602 included);
// "Application-defined or object-defined error" for numbers without one.
QString vbErrorText(int32_t number);

// The run-time error an exception stands for, the one mapping every trap uses: a VbError is
// itself; std::bad_alloc is 7 ("Out of memory"), std::out_of_range 9 ("Subscript out of
// range"), any other std::exception 5 with its what() text.
VbError vbErrorOf(const std::exception& e);

// Throws VbError with the number's standard text (or the given description).
[[noreturn]] void raiseError(int32_t number);
[[noreturn]] void raiseError(int32_t number, const QString& description);

// Runs a step whose errors are of no interest (a closing step on an item that may be gone).
template <typename Body> void ignoringErrors(Body&& body) {
    try {
        body();
    } catch (const std::exception&) {
    }
}
