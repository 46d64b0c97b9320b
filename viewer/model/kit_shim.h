#pragma once
// TEMPORARY stand-in until the kit lands; removed on merge.
#include "platform/automation/vberror.h"
#include <QObject>
#include <QVariant>
#include <memory>

class cls_Error : public QObject {
    Q_OBJECT
public:
    void setNumber(int32_t n) { m_n = n; }
    void setDescription(const QString& d) { m_d = d; }
    void LogError() {
        QVariant x =
            QStringLiteral("<Error><Number>%1</Number><Description>%2</Description></Error>")
                .arg(m_n)
                .arg(m_d.toHtmlEscaped());
        emit RaiseError(x);
    }
signals:
    void RaiseError(QVariant& vXML);

private:
    int32_t m_n = 0;
    QString m_d;
};

template <typename F>
bool trap(std::unique_ptr<cls_Error>& oErr, const QString& location, F&& body,
          const std::function<void(cls_Error*)>& connect = {}) {
    try {
        body();
        return true;
    } catch (const VbError& e) {
        oErr = std::make_unique<cls_Error>();
        if (connect)
            connect(oErr.get());
        oErr->setNumber(e.number);
        oErr->setDescription(e.description + location);
        oErr->LogError();
    }
    return false;
}
