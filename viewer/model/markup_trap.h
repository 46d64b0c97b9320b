#pragma once
// The markup's trap, shared by the files of cls_MarkUp: the failure is logged through a new
// error object whose report this markup raises as its own RaiseError, unchanged.
#include "viewer/model/cls_markup.h"
#include "viewer/model/kit_shim.h"

template <typename F> bool cls_MarkUp::guarded(F&& body) {
    return trap(oErr, QString(), body, [this](cls_Error* e) {
        connect(e, &cls_Error::RaiseError, this, [this](QVariant& vXML) { emit RaiseError(vXML); });
    });
}
