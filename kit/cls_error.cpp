/*
 * LogError writes the stored number and description into a new Error document and emits its text.
 * GetErrorDescription appends a number to a description.
 */
#include "kit/cls_error.h"

#include "platform/xml/xmldom.h"

cls_Error::cls_Error(QObject* parent) : QObject(parent) {}

void cls_Error::LogError() {
    XmlDocument doc;
    XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("Error")));
    XmlNode number = doc.createElement(QStringLiteral("Number"));
    number.setText(QString::number(m_number));
    root.appendChild(number);
    XmlNode description = doc.createElement(QStringLiteral("Description"));
    description.setText(m_description);
    root.appendChild(description);
    emit RaiseError(root.xml());
}

QString cls_Error::GetErrorDescription(int32_t lErrNum, const QString& sDesc) {
    // With 5 and "Not found", it gives "Not found  (Error 5)", with two spaces before the bracket.
    return sDesc + QStringLiteral("  (Error ") + QString::number(lErrNum) + QLatin1Char(')');
}
