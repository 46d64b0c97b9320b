/*
 * Builds a wizard part's shared state from the form, forwards text lookups to the form, and tells
 * whether a captured window is still the form's.
 */
#include "docmgmt/dialogs/uploadformpart.h"
#include "docmgmt/dialogs/frmupload.h"

UploadFormPart::UploadFormPart(frmUpload& form)
    : m_form(form), m_session(form.m_session), m_window(form.m_window), m_errors(form) {}

QString UploadFormPart::S(const QString& key, const std::optional<QString>& p1,
                          const std::optional<QString>& p2) const {
    return m_form.S(key, p1, p2);
}

// A window that was unloaded, or replaced by a new load, counts as gone.
UploadFormPart::Alive::operator bool() const {
    return window && form.m_window == window;
}
