#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

// The page channel as the control's parts and its model use it.
class PageChannel {
public:
    virtual ~PageChannel() = default;
    // Raises the control's SendDataToServer event with a 16-bit action code and the request
    // text; the page may answer from inside it.
    virtual void raiseAction(int16_t action, const QString& data) = 0;
    // The same with a data value of any type (a number, say), passed to the page as it is.
    virtual void raiseActionValue(int16_t action, const QVariant& data) = 0;
    // Runs body under the control's trap: an error stops the body and reaches the page as an
    // error report (action 11) with the location text appended. True when the body ran to its
    // end.
    virtual bool trap(const QString& location, const std::function<void()>& body) = 0;
};
