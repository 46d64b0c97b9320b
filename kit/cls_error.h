#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// The error object: one per report. A trapping procedure fills a new one (through
// ErrorOwner::trap, kit/trap.h) and calls LogError, which raises RaiseError with the Error XML:
//   <Error><Number>-2147467259</Number><Description>text</Description></Error>
// (the XML layer's element rule: no declaration, no line break). Readers parse the text; they
// never compare it.
class cls_Error : public QObject {
    Q_OBJECT
public:
    explicit cls_Error(QObject* parent = nullptr);

    // Set-only properties: the number and the description LogError writes.
    void Number(int32_t lNumber) { m_number = lNumber; }
    void Description(const QString& sDescription) { m_description = sDescription; }

    // Builds a fresh Error XML document from the two fields and raises RaiseError with its text.
    // The handlers run synchronously, inside this call.
    void LogError();

    // sDesc, then "  (Error ", the number in decimal and ")".
    static QString GetErrorDescription(int32_t lErrNum, const QString& sDesc);

signals:
    void RaiseError(const QString& sXML);

private:
    int32_t m_number = 0;
    QString m_description;
};
