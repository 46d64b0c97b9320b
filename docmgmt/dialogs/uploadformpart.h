#pragma once

#include "docmgmt/model/uploadwizardlink.h"
#include "kit/trap.h"
#include "platform/xml/xmldom.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QObject;
class UploadSession;
class UploadWindow;

// What the wizard's parts and its window ask of the form they belong to: besides what every
// part of the wizard asks (UploadWizardLink), the build flags of pages 2 to 5 and the few steps
// only the form runs (the focus ring, relaying an image object's error). frmUpload implements it
// privately and hands it to each part and to the window it makes; nobody else calls it.
class UploadFormLink : public UploadWizardLink {
public:
    // The page (2 to 5) is built afresh when the user next reaches it.
    virtual void pageChanged(int page) = 0;
    // Moves the focus on from the named control, as Tab does.
    virtual void tabFrom(const QString& control) = 0;
    // Files and folders dropped on page 1's list, as local paths.
    virtual void filesDropped(const QStringList& paths) = 0;
    virtual void relayError(const QString& xml) = 0;

protected:
    UploadFormLink() = default;
    ~UploadFormLink() = default;
    UploadFormLink(const UploadFormLink&) = default;
    UploadFormLink& operator=(const UploadFormLink&) = default;
};

// The check-in list the control gave the form (setCheckInList) and whether the wizard runs as a
// check-in; the form owns it, page 1, page 2 and page 4 read it.
struct UploadCheckIn {
    XmlDocument list;
    bool on = false;
};

// The common ground of the parts the wizard is split into (UploadFilesPage, UploadNameCheck,
// UploadReferenceTree, UploadDetailsPages, UploadRunWindow): the form's link, its session and its
// window as it stands (the window is made anew at each load, so a part holds the form's pointer
// to it, never the window itself), with the form's trap, texts and "still loaded" check. A part
// is a member of the form, made with it and gone with it; it is no QObject, and the events it
// connects take the form as their context.
class UploadFormPart {
protected:
    UploadFormPart(UploadFormLink& form, UploadSession& session,
                   const QPointer<UploadWindow>& window)
        : m_form(form), m_session(session), m_window(window) {}

    // Runs the body through the form's error trap: errors are reported as the form's.
    template <class... Args> bool trap(Args&&... args) {
        return m_form.errors().trap(std::forward<Args>(args)...);
    }
    QString S(const QString& key, const std::optional<QString>& p1 = std::nullopt,
              const std::optional<QString>& p2 = std::nullopt) const {
        return m_form.text(key, p1, p2);
    }
    // "Still loaded" after a yield or a raised event: the same window is still the form's.
    struct Alive {
        const QPointer<UploadWindow>& current;
        QPointer<UploadWindow> window;
        explicit operator bool() const { return window && current == window; }
    };
    Alive alive() const { return Alive{m_window, m_window}; }

    UploadFormLink& m_form;
    UploadSession& m_session;
    const QPointer<UploadWindow>& m_window;
};
