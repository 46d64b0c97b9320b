#pragma once

#include "kit/trap.h"

#include <QString>
#include <optional>

class QObject;

// What every part of the upload wizard asks of the wizard it belongs to: its error trap and
// texts, the version-control state and its unload. The wizard (frmUpload) implements it privately
// and hands it to its parts; nobody else calls it.
class UploadWizardLink {
public:
    // The wizard's error trap: a part's errors are reported as the wizard's.
    virtual ErrorOwner& errors() = 0;
    // The context of the connections a part makes: the wizard, whose unload ends them.
    virtual QObject* context() = 0;
    virtual QString text(const QString& key, const std::optional<QString>& p1 = std::nullopt,
                         const std::optional<QString>& p2 = std::nullopt) const = 0;
    // The host's version-control state; raises 91 without a host.
    virtual bool versionControl() const = 0;
    // A check-in list is loaded and version control is on.
    virtual bool checkInMode() const = 0;
    virtual void unload() = 0;

protected:
    UploadWizardLink() = default;
    ~UploadWizardLink() = default;
    UploadWizardLink(const UploadWizardLink&) = default;
    UploadWizardLink& operator=(const UploadWizardLink&) = default;
};
