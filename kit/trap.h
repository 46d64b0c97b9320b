#pragma once

#include "kit/cls_error.h"
#include "platform/automation/vberror.h"

#include <QString>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

// The error trap every procedure that traps uses, and the owner of the error object it fills.
//
// A class whose procedures trap derives from ErrorOwner (next to QObject or QWidget). Each trapped
// procedure runs its body through trap(). When the body throws VbError or any std::exception,
// the work stops there and trap():
//   1. creates a new cls_Error and puts it in `oErr` (replacing the previous one),
//   2. sets Number to the error's number and Description to its description followed by the
//      location text, when one is given (the document-management control passes one, such as
//      " CheckProxy "; the viewer and the layer pass none, so the description stays bare),
//   3. calls LogError, whose RaiseError reaches the owner's oErr_RaiseError at once, inside the
//      call (the owner relays it: its own RaiseError signal, action 11, ...),
//   4. returns false normally; nothing is rethrown. A function returns what it had set so far.
// An exception thrown by the relay itself is not trapped: it goes on to the caller's trap, as an
// error in an untrapped handler does.
//
// Other exceptions map to run-time errors through vbErrorOf (platform/automation/vberror.h):
// std::bad_alloc is 7 ("Out of memory"), std::out_of_range 9 ("Subscript out of range"), any
// other std::exception 5 with its what() text. The Transfer and the Connector map them the same.
//
// Owners that drop the error object after each report call `oErr.reset()` after trap(); the
// others leave it until the next report. An owner without a relay (the default handler) lets its
// reports fall silent, as the language object does.
//
// Example, a control that relays errors to its page:
//
//   class DossaroCtrl : public QWidget, public ErrorOwner {
//       Q_OBJECT
//   public:
//       void CheckProxy() {
//           trap(QStringLiteral(" CheckProxy "), [&] {
//               const int16_t tries = CInt(m_tries); // may raise VbError 6
//               ...
//           });
//       }
//       QString CurrentXML() {
//           QString result;
//           trap(QStringLiteral(" CurrentXML "), [&] { result = m_doc.xml(); });
//           return result;
//       }
//   signals:
//       void SendDataToServer(const QVariant& vAction, const QVariant& vData);
//   protected:
//       void oErr_RaiseError(const QString& sXML) override { emit SendDataToServer(11, sXML); }
//   };
//
// A viewer or layer procedure writes `trap([&] { ... });` and relays with
// `void oErr_RaiseError(const QString& sXML) override { emit RaiseError(sXML); }`.
class ErrorOwner {
public:
    ErrorOwner();
    virtual ~ErrorOwner();
    ErrorOwner(const ErrorOwner&) = delete;
    ErrorOwner& operator=(const ErrorOwner&) = delete;

    // Runs body; on an error reports it as described above. True when the body ran to its end.
    template <class Body> bool trap(const QString& location, Body&& body);
    template <class Body> bool trap(Body&& body) {
        return trap(QString(), std::forward<Body>(body));
    }

    // Steps 1 to 3 of the trap, for a procedure that reports an error it did not throw.
    void reportError(int32_t number, const QString& description);

    // The error object of the last report; null before the first one.
    std::shared_ptr<cls_Error> oErr;

protected:
    // The owner's handler of oErr's RaiseError; runs inside LogError. By default nobody hears it.
    virtual void oErr_RaiseError(const QString& sXML);

private:
    std::shared_ptr<int> m_alive; // lets an error object outlive its owner safely
};

template <class Body> bool ErrorOwner::trap(const QString& location, Body&& body) {
    int32_t number = 0;
    QString description;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& e) {
        const VbError error = vbErrorOf(e);
        number = error.number;
        description = error.description;
    }
    // Reported outside the handler, so the relay runs with no exception in flight.
    reportError(number, description + location);
    return false;
}
