/*
 * Records each request the control sends to the page, and offers lookups over the error requests
 * and counts by action.
 */
#include "support/fakepage.h"
#include "docmgmt/control/dossaroctrl.h"
#include "platform/xml/xmldom.h"

FakePage::FakePage(DossaroCtrl& ctrl) {
    // The fake is the connection's context object, so the connection ends when the fake is
    // destroyed.
    connect(&ctrl, &DossaroCtrl::SendDataToServer, this,
            [this](const QVariant& action, const QVariant& data) { receive(action, data); });
}

void FakePage::receive(const QVariant& action, const QVariant& data) {
    // The request is stored before onRequest runs, so the handler gets requests.last() and also
    // finds it in requests.
    requests.append({action, data.toString()});
    if (onRequest)
        onRequest(requests.last());
}

namespace {
XmlNode errorField(const QString& xml, const char* field) {
    XmlDocument doc;
    doc.loadXML(xml);
    return doc.documentElement().firstChildElement(QLatin1String(field));
}
} // namespace

QStringList FakePage::errorDescriptions() const {
    QStringList result;
    for (const Request& r : requests)
        if (r.action.toInt() == 11)
            result << errorField(r.data, "Description").text();
    return result;
}

QList<int> FakePage::errorNumbers() const {
    QList<int> result;
    for (const Request& r : requests)
        if (r.action.toInt() == 11)
            result << errorField(r.data, "Number").text().toInt();
    return result;
}

int FakePage::count(int action) const {
    int n = 0;
    for (const Request& r : requests)
        n += r.action.toInt() == action ? 1 : 0;
    return n;
}
