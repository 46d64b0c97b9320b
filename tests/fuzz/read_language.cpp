/*
 * Loads the fuzz text as language strings and checks each answer against a direct parse. With a
 * loaded document, a key gives the v attribute of its first root child, with %1 to %3 replaced, or
 * the key itself when there is no such child; with nothing loaded, it gives the empty string. A
 * second instance built from the first one's strings must answer alike.
 */
#include "kit/cls_language.h"
#include "platform/xml/xmldom.h"
#include "readers.h"

#include <QRegularExpression>

void readLanguage(const QString& text) {
    cls_Language lang;
    lang.SetLanguageStrings(text);
    XmlDocument doc;
    const bool loaded = doc.loadXML(text);

    // Keys: the names under the root, and pieces of the text itself.
    QStringList keys;
    if (loaded) {
        for (const XmlNode& e : doc.documentElement().childElements()) {
            keys << e.nodeName();
            if (keys.size() >= 100)
                break;
        }
    }
    static const QRegularExpression separators(QStringLiteral("[\\s<>=\"/]+"));
    const QStringList pieces = text.left(4096).split(separators, Qt::SkipEmptyParts);
    keys += pieces.mid(0, 50);

    // The parameters themselves hold %2 and %3, so the order of replacement matters: v="%1"
    // becomes %2x, then %3yx, then zyx.
    const QString p1 = QStringLiteral("%2x"), p2 = QStringLiteral("%3y"), p3 = QStringLiteral("z");
    for (const QString& key : keys) {
        const QString answer = lang.GetString(key, p1, p2, p3);
        if (!loaded) {
            fuzzCheck(answer.isEmpty(), "nothing loaded: every key gives \"\"");
            continue;
        }
        const XmlNode e = doc.documentElement().firstChildElement(key);
        QString expected = e ? e.attribute(QStringLiteral("v")) : key;
        if (e)
            expected.replace(QLatin1String("%1"), p1)
                .replace(QLatin1String("%2"), p2)
                .replace(QLatin1String("%3"), p3);
        fuzzCheck(answer == expected, "GetString answers from the root's children");
    }

    cls_Language second;
    second.SetLanguageStrings(lang.GetLanguageStrings());
    for (const QString& key : keys)
        fuzzCheck(second.GetString(key) == lang.GetString(key), "strings carry over");
}
