#include "viewer/model/col_markups.h"

#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "viewer/model/cls_markup.h"

col_Markups::col_Markups(QObject* parent) : QObject(parent) {}

col_Markups::~col_Markups() {
    disconnect(m_relay);
}

std::shared_ptr<cls_MarkUp> col_Markups::Add(std::shared_ptr<cls_MarkUp> objNewMember) {
    disconnect(m_relay);
    mMarkup = objNewMember;
    if (mMarkup)
        m_relay = connect(mMarkup.get(), &cls_MarkUp::RaiseError, this,
                          [this](const QString& vXML) { emit RaiseError(vXML); });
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
    m_list.erase(m_list.begin() + qsizetype(position(vntIndexKey)));
}
