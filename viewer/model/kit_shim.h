/*
 * Turns a thrown VbError into an XML error report. trap runs the body and, on a VbError, calls
 * reportError, which builds a cls_Error, connects it to oErr_RaiseError, fills it in and has
 * LogError emit the report. Exceptions of other types pass through.
 */
#pragma once
// TEMPORARY stand-in for kit/trap.h until the kit lands on main; same names and behaviour.
#include "platform/automation/vberror.h"
#include <QObject>
#include <QString>
#include <memory>

class cls_Error : public QObject {
    Q_OBJECT
public:
    void Number(int32_t n) { m_n = n; }
    void Description(const QString& d) { m_d = d; }
    void LogError() {
        // The description is HTML-escaped, so "<" or "&" in it cannot break the report's XML.
        emit RaiseError(
            QStringLiteral("<Error><Number>%1</Number><Description>%2</Description></Error>")
                .arg(m_n)
                .arg(m_d.toHtmlEscaped()));
    }
signals:
    void RaiseError(const QString& sXML);

private:
    int32_t m_n = 0;
    QString m_d;
};

class ErrorOwner {
public:
    virtual ~ErrorOwner() = default;
    template <class Body> bool trap(Body&& body) {
        try {
            body();
            return true;
        } catch (const VbError& e) {
            reportError(e.number, e.description);
        }
        return false;
    }
    void reportError(int32_t number, const QString& description) {
        // Each report gets a new object that replaces oErr.
        oErr = std::make_shared<cls_Error>();
        QObject::connect(oErr.get(), &cls_Error::RaiseError,
                         [this](const QString& x) { oErr_RaiseError(x); });
        oErr->Number(number);
        oErr->Description(description);
        oErr->LogError();
    }
    std::shared_ptr<cls_Error> oErr;

protected:
    virtual void oErr_RaiseError(const QString&) {}
};
