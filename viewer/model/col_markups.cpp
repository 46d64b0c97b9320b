#include "viewer/model/col_markups.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "viewer/model/cls_markup.h"

#include <algorithm>

col_Markups::col_Markups(QObject* parent) : QObject(parent) {}

// The relays end with the collection: Qt drops a connection when either end is destroyed.
col_Markups::~col_Markups() = default;

std::shared_ptr<cls_MarkUp> col_Markups::Add(std::shared_ptr<cls_MarkUp> objNewMember) {
    // Signal to signal, unique: a markup added twice still reports once.
    if (objNewMember)
        connect(objNewMember.get(), &cls_MarkUp::RaiseError, this, &col_Markups::RaiseError,
                Qt::UniqueConnection);
    m_list.push_back(objNewMember);
    return objNewMember;
}

// A position from 1 to Count; anything else (keys included: the list has none) is an invalid
// argument.
size_t col_Markups::position(const QVariant& vntIndexKey) const {
    if (!IsNumeric(vntIndexKey) || vntIndexKey.typeId() == QMetaType::UnknownType)
        raiseError(VbErr::InvalidCall);
    const int32_t index = CLng(vntIndexKey);
    if (index < 1 || index > Count())
        raiseError(VbErr::InvalidCall);
    return size_t(index - 1);
}

std::shared_ptr<cls_MarkUp> col_Markups::Item(const QVariant& vntIndexKey) const {
    return m_list[position(vntIndexKey)];
}

void col_Markups::Remove(const QVariant& vntIndexKey) {
    const auto at = m_list.begin() + qsizetype(position(vntIndexKey));
    const std::shared_ptr<cls_MarkUp> removed = *at;
    m_list.erase(at);
    if (removed && std::find(m_list.begin(), m_list.end(), removed) == m_list.end())
        disconnect(removed.get(), &cls_MarkUp::RaiseError, this, &col_Markups::RaiseError);
}
