#pragma once

#include "platform/xml/xmldom.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// One cut item. The properties store what they are given without checks; a new item holds
// empty texts and zeros.
class cls_ExplorerItem {
public:
    int32_t AccessType = 0;
    QString Extension; // a file's "Type" text; empty for a folder
    int32_t Size = 0;  // bytes, for a file that is no web link
    QString ItemType;  // "File" or "Folder"
    QString TNGUID;
    QString GUID;
    QString ItemText;
    QString ParentKeyID; // key of the folder it was cut from
    QString KeyID;
};

// The items of the last cut, in the order of cutting, with the clipboard document: the source
// folder's element without children holding a childless copy of each cut element. Removing
// items leaves XMLData as it is. Item and Remove take 1-based positions and raise 9 for any
// other, to the caller's trap.
class col_ClipBoard {
public:
    QString XMLData;

    std::shared_ptr<cls_ExplorerItem>
    Add(const QString& KeyID = QString(), const QString& ParentKeyID = QString(),
        const QString& ItemText = QString(), const QString& GUID = QString(),
        const QString& TNGUID = QString(), const QString& ItemType = QString(), int32_t Size = 0,
        const QString& Extension = QString(), int32_t AccessType = 0);
    std::shared_ptr<cls_ExplorerItem> Item(int32_t index) const;
    int32_t Count() const { return int32_t(m_items.size()); }
    void Remove(int32_t index);

    // The ordered walk (for each).
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<std::shared_ptr<cls_ExplorerItem>> m_items;
};

// The cut kept for the paste: the items of the last cut, null when there is nothing to paste,
// and the document the cut wrote into their XMLData. The cut and paste fill and empty it;
// command enabling reads whether a cut is kept.
struct CutItems {
    std::shared_ptr<col_ClipBoard> ClipBoard;

    // Keeps the document the cut wrote into the clipboard's XMLData, with that text: while
    // XMLData is unchanged the paste takes its copies from here instead of parsing the text.
    void keepDocument(const XmlDocument& document);
    // The clipboard document of the last cut, parsed anew when XMLData was changed since; the
    // kept one is handed over once.
    XmlDocument takeDocument();
    // Lets the kept document go (see releaseLater).
    void dropDocument();

private:
    std::optional<XmlDocument> m_document;
    QString m_documentText;
};

// A document of thousands of elements takes a while to free: it goes once control is back in
// the event loop, after the command the user waits for.
void releaseLater(XmlDocument document);
