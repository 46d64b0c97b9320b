// The site's answers to check-out and undo, subscribe and comments, the cross-references of
// the properties and the stored proxy credentials.
#include "demosite.h"
#include "sitechecks.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace demosite {

namespace {

// The id of a request "Param1=N"; nullopt for anything else.
std::optional<qint64> requestId(const QString& request) {
    static const QRegularExpression form(QStringLiteral("^Param1=([0-9]{1,18})$"));
    const QRegularExpressionMatch m = form.match(request);
    return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
}

// A whole-number "ID" of an element, nullopt for anything else.
std::optional<qint64> numericId(const XmlNode& element) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString id = element.attribute(QStringLiteral("ID"));
    return digits.match(id).hasMatch() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

QString userName(const QString& usersXml, const QString& userId) {
    XmlDocument users;
    users.loadXML(usersXml);
    for (const XmlNode& u : users.getElementsByTagName(QStringLiteral("User")))
        if (u.attribute(QStringLiteral("UserID")) == userId)
            return u.attribute(QStringLiteral("UserName"));
    return QString();
}

} // namespace

// Actions 23 and 26: the store takes the files the user may check out (or holds, for an undo)
// and answers with the files it changed, each with its working folder.
Answer DemoSite::checkOut(const QString& request, bool undo) {
    XmlDocument doc;
    doc.loadXML(request);
    const XmlNode root = m_folders.documentElement();
    const QString user = root.attribute(QStringLiteral("CurrentUserID"));
    XmlDocument reply;
    XmlNode top = reply.appendChild(reply.createElement(QStringLiteral("Files")));
    for (const XmlNode& asked : doc.getElementsByTagName(QStringLiteral("file"))) {
        const std::optional<qint64> id = numericId(asked);
        XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
        if (file.isNull())
            continue;
        const bool held =
            file.attribute(QStringLiteral("FileStatus")) == QLatin1String("CHECKEDOUT");
        const bool holder = file.attribute(QStringLiteral("CheckedOutToUserID")) == user;
        const bool owner = file.attribute(QStringLiteral("OwnerID")) == user;
        if (undo) {
            if (!held || !(holder || m_settings.IsAdmin))
                continue;
            file.setAttribute(QStringLiteral("FileStatus"), QStringLiteral("ACTIVE"));
            file.setAttribute(QStringLiteral("CheckedOutTo"), QString());
            file.setAttribute(QStringLiteral("CheckedOutToUserID"), QString());
        } else {
            const bool may = m_settings.IsAdmin || owner ||
                             (file.attribute(QStringLiteral("AccessType")).toInt() & kCanCheckOut);
            if (held || !may)
                continue;
            file.setAttribute(QStringLiteral("FileStatus"), QStringLiteral("CHECKEDOUT"));
            file.setAttribute(QStringLiteral("CheckedOutTo"), userName(m_users, user));
            file.setAttribute(QStringLiteral("CheckedOutToUserID"), user);
        }
        XmlNode named = top.appendChild(reply.createElement(QStringLiteral("file")));
        named.setAttribute(QStringLiteral("ID"), file.attribute(QStringLiteral("ID")));
        named.setAttribute(QStringLiteral("WF"), file.attribute(QStringLiteral("WF")));
    }
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    return Answer{Reply{undo ? 26 : 23, top.xml()}, true, {}};
}

// Actions 18 and 19: the site notes the subscription or opens the comments; nothing comes back.
Answer DemoSite::itemNote(int32_t action, const QString& request) {
    const std::optional<qint64> id = requestId(request);
    XmlNode item = id ? itemById(QStringLiteral("folder"), *id) : XmlNode();
    if (item.isNull() && id)
        item = itemById(QStringLiteral("file"), *id);
    if (item.isNull())
        return Answer{serverError(QStringLiteral("No such item.")), true, {}};
    const QString name = item.attribute(QStringLiteral("Name"));
    return Answer{std::nullopt, true,
                  action == 18 ? QStringLiteral("Subscribed to ") + name
                               : QStringLiteral("Comments of ") + name};
}

// Action 22: the files the file names in its "XRefID" (";"-separated ids), each with "Status"
// "1" when its body is on the web server and "0" when it is missing; ids that name no file of
// the store are left out.
Answer DemoSite::crossReferences(const QString& request) {
    const std::optional<qint64> id = requestId(request);
    const XmlNode file = id ? itemById(QStringLiteral("file"), *id) : XmlNode();
    if (file.isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    XmlDocument reply;
    XmlNode top = reply.appendChild(reply.createElement(QStringLiteral("XRefs")));
    top.setAttribute(QStringLiteral("FileID"), QString::number(*id));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QDir bodies(QDir(m_dir).filePath(QLatin1String(kBodiesFolder)));
    for (const QString& part :
         file.attribute(QStringLiteral("XRefID")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString ref = part.trimmed();
        if (!digits.match(ref).hasMatch())
            continue;
        const XmlNode referenced = itemById(QStringLiteral("file"), ref.toLongLong());
        if (referenced.isNull())
            continue;
        const QString guid = referenced.attribute(QStringLiteral("GUID"));
        XmlNode out = top.appendChild(reply.createElement(QStringLiteral("XrefFile")));
        out.setAttribute(QStringLiteral("FileName"), referenced.attribute(QStringLiteral("Name")));
        out.setAttribute(QStringLiteral("Status"),
                         !guid.isEmpty() && QFileInfo(bodies.filePath(guid)).isFile()
                             ? QStringLiteral("1")
                             : QStringLiteral("0"));
    }
    return Answer{Reply{22, top.xml()}, true, {}};
}

// Action 37: the scrambled proxy credentials, kept for the next load as the root's "ProxyUser".
Answer DemoSite::storeProxyUser(const QString& request) {
    XmlNode root = m_folders.documentElement();
    root.setAttribute(QStringLiteral("ProxyUser"), request);
    QString error;
    if (!save(&error))
        return Answer{serverError(error), true, {}};
    return Answer{std::nullopt, true, {}};
}

} // namespace demosite
