#pragma once

#include "kit/trap.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

class frmUpload;
class UploadSession;
class UploadWindow;

// The common ground of the parts frmUpload is split into (UploadNameCheck, UploadRun,
// UploadDetailsPages): the form they belong to, its session and window, and the form's trap,
// texts and "still loaded" check, so a part's procedures read as the form's own. A part is a
// member of the form, made with it and gone with it; it is no QObject, and the events it
// connects take the form as their context.
class UploadFormPart {
protected:
    explicit UploadFormPart(frmUpload& form);

    // Runs the body through the form's error trap: errors are reported as the form's.
    template <class... Args> bool trap(Args&&... args) {
        return m_errors.trap(std::forward<Args>(args)...);
    }
    QString S(const QString& key, const std::optional<QString>& p1 = std::nullopt,
              const std::optional<QString>& p2 = std::nullopt) const;
    // "Still loaded" after a yield or a raised event: the same window is still the form's.
    struct Alive {
        const frmUpload& form;
        QPointer<UploadWindow> window;
        explicit operator bool() const;
    };
    Alive alive() const { return Alive{m_form, m_window}; }

    frmUpload& m_form;
    UploadSession& m_session;
    QPointer<UploadWindow>& m_window;

private:
    ErrorOwner& m_errors;
};
