#pragma once

#include "docmgmt/model/itemrights.h"

#include <memory>

struct ControlContext;
class XmlNode;

// The item examined last: the permission request command enabling loads with each item it
// examines (and the check-out with each item it checks), which the commands of that item ask
// for its rights and the host reads as PermissionObject. It is made once, at the first full
// load, for the session's user and group at that time; every later item is loaded into the
// same object.
class ExaminedItem {
public:
    // ctx is only stored: its folder document, IsAdmin and page channel are read at each call.
    explicit ExaminedItem(const ControlContext& ctx) : m_ctx(ctx) {}
    ExaminedItem(const ExaminedItem&) = delete;
    ExaminedItem& operator=(const ExaminedItem&) = delete;

    // Makes the request for the session's user and group when there is none (the first full
    // load); errors reach the page under " InitPermClass ".
    void ensure();
    // Loads the element's permissions into the request; raises 91 while there is none.
    void load(const XmlNode& element);
    // The request (null until the first full load), always the same object once made.
    const std::shared_ptr<cls_PermRequest>& request() const { return m_request; }
    // HasRight of IsAdmin, the request's owner flag and one of its rights; raises 91 while there
    // is no request.
    bool hasRight(ItemRight right) const;
    // As hasRight, except that without a request only an administrator has the right.
    bool hasRightOrAdmin(ItemRight right) const;

private:
    const ControlContext& m_ctx;
    std::shared_ptr<cls_PermRequest> m_request;
};
