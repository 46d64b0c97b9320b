/*
 * Builds and maps automation run-time errors. A VbError made from a number alone takes its
 * description from vbErrorText, and raiseError throws it. vbErrorOf turns any caught
 * std::exception into a VbError, so every trap sees a number and a text.
 */
#include "platform/automation/vberror.h"

#include <new>
#include <stdexcept>

VbError::VbError(int32_t n) : number(n), description(vbErrorText(n)) {}

const char* VbError::what() const noexcept {
    // The text is rebuilt into the mutable buffer on each call, so the pointer holds only until
    // the next what() on the same object or its destruction; Overflow gives "Overflow (error 6)".
    m_what = QStringLiteral("%1 (error %2)").arg(description).arg(number).toUtf8();
    return m_what.constData();
}

QString vbErrorText(int32_t number) {
    switch (number) {
    case VbErr::InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case VbErr::Overflow:
        return QStringLiteral("Overflow");
    case VbErr::OutOfMemory:
        return QStringLiteral("Out of memory");
    case VbErr::SubscriptRange:
        return QStringLiteral("Subscript out of range");
    case VbErr::DivisionByZero:
        return QStringLiteral("Division by zero");
    case VbErr::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case VbErr::BadFileName:
        return QStringLiteral("Bad file name or number");
    case VbErr::FileNotFound:
        return QStringLiteral("File not found");
    case 55:
        return QStringLiteral("File already open");
    case 58:
        return QStringLiteral("File already exists");
    case 70:
        return QStringLiteral("Permission denied");
    case VbErr::FileAccess:
        return QStringLiteral("Path/File access error");
    case VbErr::PathNotFound:
        return QStringLiteral("Path not found");
    case VbErr::ObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case VbErr::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case VbErr::InvalidProperty:
        return QStringLiteral("Invalid property value");
    case VbErr::ObjectRequired:
        return QStringLiteral("Object required");
    case VbErr::CantCreate:
        return QStringLiteral("ActiveX component can't create object");
    case 438:
        return QStringLiteral("Object doesn't support this property or method");
    case VbErr::AutomationError:
        return QStringLiteral("Automation error");
    case VbErr::KeyInUse:
        return QStringLiteral("This key is already associated with an element of this collection");
    case 35601:
        return QStringLiteral("Element not found");
    case 35602:
        return QStringLiteral("Key is not unique in collection");
    // Numbers without their own text, 0 and negatives included, fall back to the generic text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void raiseError(int32_t number) {
    throw VbError(number);
}

void raiseError(int32_t number, const QString& description) {
    throw VbError(number, description);
}

// The VbError test comes first, so a thrown VbError keeps its own number and description. An
// unrelated exception keeps its message as the description of error 5.
VbError vbErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const VbError*>(&e))
        return *vb;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return VbError(7);
    if (dynamic_cast<const std::out_of_range*>(&e))
        return VbError(VbErr::SubscriptRange);
    return VbError(VbErr::InvalidCall, QString::fromLocal8Bit(e.what()));
}
