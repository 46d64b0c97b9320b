// The viewer's markups in the demo store: saved and refreshed (action 12), deleted (action 14)
// and handed out with a file. Each file's markups are kept under its id in redlines.xml.
#include "tools/demo-site/demosite.h"
#include "viewer/model/cls_markup.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace demosite {

namespace {

// A whole number of at most 32 bits, as the viewer's file ids and window handles are.
std::optional<qint64> signedInt32Of(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

std::optional<qint64> redlineIdOf(const XmlNode& e) {
    const QString id = e.attribute(QStringLiteral("RedlineID"));
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,10}$"));
    return form.match(id).hasMatch() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

// A request's Redline element read as the viewer reads it; nullptr when it does not read.
std::unique_ptr<cls_MarkUp> readMarkup(const XmlNode& element) {
    auto m = std::make_unique<cls_MarkUp>();
    try {
        m->readRedlineElement(element);
    } catch (const std::exception&) {
        return nullptr;
    }
    return m;
}

} // namespace

XmlNode DemoSite::redlineFile(qint64 fileId, bool create) {
    if (m_redlines.isEmpty()) {
        if (!create)
            return XmlNode();
        m_redlines.appendChild(m_redlines.createElement(QStringLiteral("redlines")));
    }
    XmlNode root = m_redlines.documentElement();
    for (const XmlNode& file : root.childElements())
        if (file.attribute(QStringLiteral("ID")) == QString::number(fileId))
            return file;
    if (!create)
        return XmlNode();
    XmlNode file = m_redlines.createElement(QStringLiteral("file"));
    file.setAttribute(QStringLiteral("ID"), QString::number(fileId));
    root.appendChild(file);
    return file;
}

QString DemoSite::redlinesOf(qint64 fileId) const {
    XmlDocument out;
    XmlNode root = out.createElement(QStringLiteral("RedLines"));
    root.setAttribute(QStringLiteral("FileID"), QString::number(fileId));
    out.appendChild(root);
    if (!m_redlines.isEmpty())
        for (const XmlNode& file : m_redlines.documentElement().childElements())
            if (file.attribute(QStringLiteral("ID")) == QString::number(fileId))
                for (const XmlNode& e : file.childElements())
                    root.appendChild(out.importNode(e, true));
    return root.xml();
}

bool DemoSite::saveRedlineStore(QString* error) const {
    QSaveFile file(QDir(m_dir).filePath(QLatin1String(kRedlinesFile)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_redlines.xml().toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot write ") + file.fileName();
    return false;
}

// A save stores the new markups under new ids and the stored ones as they are now (moved); a
// refresh stores only the new ones it carries. Either way the answer is the file's whole set,
// its root carrying the request's FileID, CloseViewer and frmViewerHnd.
Answer DemoSite::saveRedlines(const QString& request) {
    XmlDocument doc;
    doc.loadXML(request);
    const XmlNode root = doc.documentElement();
    const QString kind = root.isNull() ? QString() : root.nodeName();
    const bool save = kind == QLatin1String("SaveRedLines");
    if (!save && kind != QLatin1String("RefreshRedLines"))
        return Answer{serverError(QStringLiteral("Not a redline request.")), true, {}};
    const std::optional<qint64> fileId = signedInt32Of(root.attribute(QStringLiteral("FileID")));
    const QString close = root.attribute(QStringLiteral("CloseViewer"));
    const std::optional<qint64> handle =
        signedInt32Of(root.attribute(QStringLiteral("frmViewerHnd")));
    if (!fileId || itemById(QStringLiteral("file"), *fileId).isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    if ((close != QLatin1String("0") && close != QLatin1String("1")) || !handle)
        return Answer{serverError(QStringLiteral("Not a redline request.")), true, {}};

    // Every markup must read before anything is stored.
    std::vector<std::unique_ptr<cls_MarkUp>> markups;
    for (const XmlNode& e : doc.getElementsByTagName(QStringLiteral("Redline"))) {
        std::unique_ptr<cls_MarkUp> m = readMarkup(e);
        if (!m)
            return Answer{serverError(QStringLiteral("A markup cannot be read.")), true, {}};
        markups.push_back(std::move(m));
    }
    qint64 next = 0;
    if (!m_redlines.isEmpty())
        for (const XmlNode& e : m_redlines.getElementsByTagName(QStringLiteral("Redline")))
            next = std::max(next, redlineIdOf(e).value_or(0));
    XmlNode file = redlineFile(*fileId, true);
    for (const std::unique_ptr<cls_MarkUp>& m : markups) {
        if (m->RedlineID().isEmpty()) {
            m->setRedlineID(QString::number(++next));
            file.appendChild(m->ConvertToXMLNode(m_redlines));
            continue;
        }
        if (!save)
            continue;
        // A stored markup takes its new state; an id the file does not hold (deleted meanwhile)
        // is not brought back.
        for (const XmlNode& stored : file.childElements())
            if (stored.attribute(QStringLiteral("RedlineID")) == m->RedlineID()) {
                file.replaceChild(m->ConvertToXMLNode(m_redlines), stored);
                break;
            }
    }
    QString error;
    if (!saveRedlineStore(&error))
        return Answer{serverError(error), true, {}};
    XmlDocument reply;
    reply.loadXML(redlinesOf(*fileId));
    XmlNode answer = reply.documentElement();
    answer.setAttribute(QStringLiteral("CloseViewer"), close);
    answer.setAttribute(QStringLiteral("frmViewerHnd"), QString::number(*handle));
    return Answer{Reply{12, answer.xml()}, true, {}};
}

Answer DemoSite::deleteRedlines(const QString& request) {
    XmlDocument doc;
    doc.loadXML(request);
    const XmlNode root = doc.documentElement();
    if (root.isNull() || root.nodeName() != QLatin1String("RedLines"))
        return Answer{serverError(QStringLiteral("Not a redline request.")), true, {}};
    const std::optional<qint64> fileId = signedInt32Of(root.attribute(QStringLiteral("FileID")));
    if (!fileId || itemById(QStringLiteral("file"), *fileId).isNull())
        return Answer{serverError(QStringLiteral("No such file.")), true, {}};
    QStringList ids;
    for (const XmlNode& e : doc.getElementsByTagName(QStringLiteral("Redline"))) {
        const std::unique_ptr<cls_MarkUp> m = readMarkup(e);
        if (!m)
            return Answer{serverError(QStringLiteral("A markup cannot be read.")), true, {}};
        ids << m->RedlineID();
    }
    XmlNode file = redlineFile(*fileId, false);
    if (!file.isNull()) {
        for (const XmlNode& stored : file.childElements())
            if (ids.contains(stored.attribute(QStringLiteral("RedlineID"))))
                file.removeChild(stored);
        QString error;
        if (!saveRedlineStore(&error))
            return Answer{serverError(error), true, {}};
    }
    return Answer{Reply{14, redlinesOf(*fileId)}, true, {}};
}

} // namespace demosite
