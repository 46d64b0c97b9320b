/*
 * Implements the cut clipboard. col_ClipBoard keeps the cut items as shared pointers in cutting
 * order, addressed from 1. CutItems keeps the parsed document of the last cut next to the XMLData
 * text it was written with, so the paste can reuse it while that text is unchanged. Documents let
 * go pass to releaseLater.
 */
#include "docmgmt/control/clipboard.h"

#include "platform/automation/vberror.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

std::shared_ptr<cls_ExplorerItem>
col_ClipBoard::Add(const QString& KeyID, const QString& ParentKeyID, const QString& ItemText,
                   const QString& GUID, const QString& TNGUID, const QString& ItemType,
                   int32_t Size, const QString& Extension, int32_t AccessType) {
    auto item = std::make_shared<cls_ExplorerItem>();
    item->KeyID = KeyID;
    item->ParentKeyID = ParentKeyID;
    item->ItemText = ItemText;
    item->GUID = GUID;
    item->TNGUID = TNGUID;
    item->ItemType = ItemType;
    item->Size = Size;
    item->Extension = Extension;
    item->AccessType = AccessType;
    // Appended at the end, so Item(Count()) is the item just added; the caller gets the same
    // pointer and can still change it.
    m_items.append(item);
    return item;
}

std::shared_ptr<cls_ExplorerItem> col_ClipBoard::Item(int32_t index) const {
    if (index < 1 || index > Count())
        raiseError(VbErr::SubscriptRange);
    // For Count 3, positions 1 to 3 pass and Item(1) reads entry 0; positions 0 and 4 raise.
    return m_items.at(index - 1);
}

void col_ClipBoard::Remove(int32_t index) {
    if (index < 1 || index > Count())
        raiseError(VbErr::SubscriptRange);
    m_items.removeAt(index - 1);
}

void CutItems::keepDocument(const XmlDocument& document) {
    m_document = document;
    m_documentText = ClipBoard ? ClipBoard->XMLData : QString();
}

XmlDocument CutItems::takeDocument() {
    // Both fields are emptied before the checks, so a kept document is handed over once; a second
    // call parses.
    std::optional<XmlDocument> kept = std::exchange(m_document, std::nullopt);
    const QString keptText = std::exchange(m_documentText, QString());
    if (kept && ClipBoard && ClipBoard->XMLData == keptText)
        return *kept;
    if (kept)
        releaseLater(*kept);
    XmlDocument parsed;
    parsed.loadXML(ClipBoard->XMLData);
    return parsed;
}

void CutItems::dropDocument() {
    if (m_document)
        releaseLater(*std::exchange(m_document, std::nullopt));
    m_documentText.clear();
}

void releaseLater(XmlDocument document) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [kept = std::move(document)] {});
}
