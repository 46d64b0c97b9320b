#pragma once

#include <QObject>
#include <QVariant>
#include <memory>
#include <vector>

class cls_MarkUp;

// The markups of the open document in the order they were added, positions from 1. The
// RaiseError of every markup it holds is relayed, unchanged, once per report (a markup held
// twice included); a removed markup is no longer heard once no position holds it. Traps
// nothing: a bad position raises error 5 in the caller. Owned by the viewer control; its
// readers, the markup tools' state and the printing walk it.
class col_Markups : public QObject {
    Q_OBJECT
public:
    using List = std::vector<std::shared_ptr<cls_MarkUp>>;

    explicit col_Markups(QObject* parent = nullptr);
    ~col_Markups() override;

    std::shared_ptr<cls_MarkUp> Add(std::shared_ptr<cls_MarkUp> objNewMember);
    std::shared_ptr<cls_MarkUp> Item(const QVariant& vntIndexKey) const;
    int32_t Count() const { return int32_t(m_list.size()); }
    void Remove(const QVariant& vntIndexKey);

    // For-each walks, in list order.
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

signals:
    void RaiseError(const QString& vXML);

private:
    size_t position(const QVariant& vntIndexKey) const;

    List m_list;
};
