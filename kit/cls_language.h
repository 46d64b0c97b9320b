#pragma once

#include "kit/trap.h"
#include "platform/xml/xmldom.h"

#include <QObject>
#include <QString>
#include <optional>

// The language strings object: holds the language XML (one element per key directly under the
// root, named by the key, its text in the attribute "v") and looks texts up by key.
//
// A control creates one and hands the same object to its dialogs; hold it by std::shared_ptr.
// Answers: before any load (or after a text that does not parse) every key gives ""; a key
// without an element, or that is no valid element name, gives the key itself; an element without
// "v" gives "". Keys are matched against the names of the root's child elements, never turned
// into a query. Errors are trapped and reach nobody.
class cls_Language : public QObject, public ErrorOwner {
    Q_OBJECT
public:
    explicit cls_Language(QObject* parent = nullptr);

    // Parses the text into the object's document, replacing what was there. A text that does not
    // parse leaves the document empty.
    void SetLanguageStrings(const QString& sXMLLang);
    // The document's XML text (document rule: ends with CR LF); "" when nothing is loaded.
    QString GetLanguageStrings();
    // The text of the key with "%1", "%2", "%3" replaced, in that order, by the parameters that
    // are given (all occurrences, case-sensitive; a later step also replaces what an earlier
    // parameter brought in). A placeholder whose parameter is not given stays as it is.
    QString GetString(const QString& sKey, const std::optional<QString>& sParam1 = std::nullopt,
                      const std::optional<QString>& sParam2 = std::nullopt,
                      const std::optional<QString>& sParam3 = std::nullopt);

private:
    XmlDocument m_doc;
};
