// The version-control dumps and the proxy answer of the page host.
#include "dossarogestures.h"

#include "docmgmt/control/dossaroctrl.h"
#include "docmgmt/control/proxycheck.h"

#include <QApplication>
#include <QJsonArray>
#include <optional>

namespace {

// The scripted answer of the proxy check; shared by every control the host makes. Until a line
// sets it, the environment's proxy settings answer for the hosted control's server, as the
// control itself would ask them.
std::optional<bool>& scriptedProxy() {
    static std::optional<bool> behindProxy;
    return behindProxy;
}

bool environmentProxy() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* ctrl = top->findChild<DossaroCtrl*>())
            return proxyAppliesToServer(ctrl->property("ServerPath").toString(),
                                        ctrl->folders().session().IsUsingSSL);
    return false;
}

// Installed once, before the first control is made, so that every control asks the setting.
const bool kProxyAnswerInstalled = [] {
    defaultControlServices().connectedThroughProxy = [] {
        return scriptedProxy() ? *scriptedProxy() : environmentProxy();
    };
    return true;
}();

} // namespace

std::optional<QJsonObject> versionDump(QWidget* control, const QJsonObject& line) {
    auto* ctrl = qobject_cast<DossaroCtrl*>(control);
    const QString what = line.value("dump").toString();
    if (!ctrl)
        return std::nullopt;
    if (what == QLatin1String("element")) {
        const QString key = line.value("key").toString();
        const XmlNode element = ctrl->folders().GetXMlNode(key);
        QJsonObject out{{"dump", what}, {"key", key}};
        if (element.isNull()) {
            out.insert("element", QJsonValue::Null);
            return out;
        }
        QJsonArray attributes;
        for (const auto& [name, value] : element.attributes())
            attributes.append(QJsonArray{name, value});
        out.insert("element",
                   QJsonObject{{"name", element.nodeName()}, {"attributes", attributes}});
        return out;
    }
    if (what == QLatin1String("vcstate")) {
        QJsonArray queue;
        const auto& pending = ctrl->vcWindows().historyQueue();
        if (pending)
            for (const QString& version : *pending)
                queue.append(version);
        return QJsonObject{
            {"dump", what},
            {"historyQueue", pending ? QJsonValue(queue) : QJsonValue(QJsonValue::Null)},
            {"historyFile", ctrl->vcWindows().historyFileName()},
            {"historyItemKey", ctrl->vcWindows().historyItemKey()},
            {"checkOutPending", !ctrl->checkInOut().pendingCheckOut().isEmpty()},
            {"checkOutStarted", ctrl->checkInOut().CheckOutStarted()}};
    }
    return std::nullopt;
}

bool setDossaroMember(QWidget* control, const QString& name, const QVariant& value,
                      QString& error) {
    Q_UNUSED(kProxyAnswerInstalled);
    if (name == QLatin1String("connectedThroughProxy")) {
        scriptedProxy() = value.toBool();
        return true;
    }
    const QByteArray property = name.toLatin1();
    if (control->metaObject()->indexOfProperty(property.constData()) < 0) {
        error = QStringLiteral("no property ") + name;
        return false;
    }
    if (!control->setProperty(property.constData(), value)) {
        error = QStringLiteral("cannot set ") + name;
        return false;
    }
    return true;
}
