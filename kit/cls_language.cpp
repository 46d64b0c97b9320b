/*
 * Keeps one language document and looks texts up in it. Each call runs inside trap, which reports
 * any failure.
 */
#include "kit/cls_language.h"

cls_Language::cls_Language(QObject* parent) : QObject(parent) {}

void cls_Language::SetLanguageStrings(const QString& sXMLLang) {
    trap([&] { m_doc.loadXML(sXMLLang); });
}

QString cls_Language::GetLanguageStrings() {
    QString result;
    trap([&] { result = m_doc.xml(); });
    return result;
}

QString cls_Language::GetString(const QString& sKey, const std::optional<QString>& sParam1,
                                const std::optional<QString>& sParam2,
                                const std::optional<QString>& sParam3) {
    QString result;
    trap([&] {
        // With no document loaded, the answer is empty. A key that is not found comes back as the
        // key itself.
        if (m_doc.isEmpty())
            return;
        // An empty name would match any element in firstChildElement; it names no key.
        const XmlNode node =
            sKey.isEmpty() ? XmlNode() : m_doc.documentElement().firstChildElement(sKey);
        if (node.isNull()) {
            result = sKey;
            return;
        }
        result = node.attribute(QStringLiteral("v"));
        // Placeholders are replaced in order, so a "%2" inside the first parameter is replaced
        // too: "%1" with "a%2" and "b" gives "ab".
        if (sParam1)
            result.replace(QLatin1String("%1"), *sParam1);
        if (sParam2)
            result.replace(QLatin1String("%2"), *sParam2);
        if (sParam3)
            result.replace(QLatin1String("%3"), *sParam3);
    });
    return result;
}
