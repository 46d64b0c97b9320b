/*
 * Opens a document in a viewer window and relays the viewer's redline and error signals to Parent.
 * Load builds a ViewerWindowWidget that holds the form through a shared_ptr, creates the viewer
 * inside it, sizes the viewer to the client area and runs loadStep to hand the viewer the language
 * strings, the user, the image, the redlines and the file information. The window calls back into
 * resizeStep on its first show and on each later resize, and into closeStep when it closes.
 * closeStep may save redlines and then either detach from Parent at once or, when the viewer must
 * wait, leave the form waiting for the save's answer.
 */
#include "docmgmt/control/frmviewer.h"
#include "kit/cls_language.h"
#include "platform/automation/vberror.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/formsregistry.h"
#include "platform/forms/themeicons.h"
#include "platform/forms/twips.h"
#include "viewer/control/iviewercontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVariant>
#include <QWidget>

namespace {

// Runs one statement of a step whose errors pass to the next statement.
template <class F> void resumeNext(F&& statement) {
    try {
        // An exception is swallowed so that the remaining statements of the step still run; an
        // exception that does not derive from std::exception still propagates.
        statement();
    } catch (const std::exception&) {
    }
}

int twipsOf(int pixels) {
    // For example, a client area 400 pixels wide gives 6000 twips.
    return pixels * 15;
}

} // namespace

// The window of a frmViewer. It owns the viewer control (destroyed before the child widgets, as
// the control owns its widget) and its forms-registry entry, and keeps the form object alive.
class ViewerWindowWidget final : public QWidget {
public:
    explicit ViewerWindowWidget(std::shared_ptr<frmViewer> form) : m_form(std::move(form)) {
        // WA_DeleteOnClose makes Qt delete the widget after a close, and the widget's destructor
        // then releases the viewer and the registration.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("frmViewer"));
        // The registration lists the window among the loaded forms as a viewer window, which is
        // what resizeStep counts and scans.
        registration = std::make_unique<WidgetForm>(this, QStringLiteral("frmViewer"),
                                                    LoadedForm::Kind::ViewerWindow);
    }
    ~ViewerWindowWidget() override {
        viewer.reset();
        registration.reset();
    }

    std::shared_ptr<IViewerControl> viewer;
    std::unique_ptr<WidgetForm> registration;

    // Client size in twips.
    int clientWidth() const { return twipsOf(width()); }
    int clientHeight() const { return twipsOf(height()); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Resizes that come before the first show are ignored; showEvent then sizes the viewer
        // once.
        if (m_shown)
            m_form->resizeStep();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!m_shown) {
            m_shown = true;
            m_form->resizeStep();
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // The local copy keeps the form alive for the whole of closeStep, whatever that step
        // releases.
        const std::shared_ptr<frmViewer> keep = m_form;
        keep->closeStep();
        // Gone from the loaded forms at once, though the widget goes on the next turn.
        registration.reset();
        event->accept();
    }

private:
    std::shared_ptr<frmViewer> m_form;
    bool m_shown = false;
};

// The handle is fixed for the life of the form and is passed to SaveRedlines when the window
// closes.
frmViewer::frmViewer() : m_hWnd(nextViewerHandle()) {}

frmViewer::~frmViewer() = default;

QWidget* frmViewer::window() const {
    return m_window;
}

IViewerControl* frmViewer::viewer() const {
    auto* w = static_cast<ViewerWindowWidget*>(m_window.data());
    return w ? w->viewer.get() : nullptr;
}

void frmViewer::Load(const QString& caption, const ViewerMaker& makeViewer) {
    // shared_from_this requires that this form is already owned by a shared_ptr. From here on the
    // widget keeps the form alive.
    auto* w = new ViewerWindowWidget(shared_from_this());
    m_window = w;
    w->setWindowTitle(caption);
    const QIcon appIcon = QApplication::windowIcon();
    w->setWindowIcon(appIcon.isNull() ? themeIcon(QStringLiteral("x-office-document")) : appIcon);
    twips::setWidth(w, kDesignWidth);
    twips::setHeight(w, kDesignHeight);
    // A missing maker is treated like a maker that returns no control: the window is deleted and
    // CantCreate is raised.
    std::shared_ptr<IViewerControl> control = makeViewer ? makeViewer(w) : nullptr;
    if (!control) {
        delete w;
        raiseError(VbErr::CantCreate);
    }
    w->viewer = control;
    // The signals are connected before loadStep, so anything the viewer emits during the load
    // already reaches Parent.
    bindEvents(dynamic_cast<QObject*>(control.get()));
    // The surface at open fixes the markups' frame: the viewer gets the client area first.
    control->setGeometryTwips(0, 0, w->clientWidth(), w->clientHeight());
    try {
        loadStep(*control);
    } catch (...) {
        // A window whose load failed is never registered: it goes with its viewer.
        delete w;
        throw;
    }
}

// The viewer lives inside the window, which keeps this object alive: `this` outlives it.
void frmViewer::bindEvents(QObject* viewer) {
    if (!viewer)
        return;
    // These are string-based connections, so a signal the viewer does not have is reported only at
    // run time, and that one connection is not made.
    connect(viewer, SIGNAL(SendRedlinesToServer(QString)), this,
            SLOT(SendRedlinesToServer(QString)));
    connect(viewer, SIGNAL(DeleteRedlines(QString)), this, SLOT(DeleteRedlines(QString)));
    connect(viewer, SIGNAL(RaiseError(QString)), this, SLOT(RaiseError(QString)));
    connect(viewer, SIGNAL(ResizeWindow(float, float)), this, SLOT(ResizeWindow(float, float)));
}

void frmViewer::loadStep(IViewerControl& viewer) {
    // Both language objects must be present before anything is passed to the viewer.
    if (!LanguageObject)
        raiseError(VbErr::ObjectNotSet);
    const std::shared_ptr<cls_Language> language = viewer.LanguageObject();
    if (!language)
        raiseError(VbErr::ObjectNotSet);
    language->SetLanguageStrings(LanguageObject->GetLanguageStrings());
    viewer.setCurrentUserName(USERNAME);
    viewer.setCurrentContactID(CONTACTID);
    viewer.setFileName(FileName);
    // When LoadImage returns anything other than 1, m_cannotOpenFile is set and the redlines, the
    // redline right and the file information are not passed to the viewer.
    if (viewer.LoadImage(ImageFile, m_fileId) != 1) {
        m_cannotOpenFile = true;
        return;
    }
    viewer.LoadRedlines(XMLRedlines);
    auto* w = static_cast<ViewerWindowWidget*>(m_window.data());
    // The viewer is sized again after the image has loaded, using the same client area.
    viewer.setGeometryTwips(0, 0, w->clientWidth(), w->clientHeight());
    // Redlining is allowed only when the caller grants it and the document is not checked out.
    viewer.setCanRedline(!IsCheckedOut && CanRedline);
    viewer.setXMLXrefs(XMLXrefs);
    const std::pair<const char*, const QString*> info[] = {{"Number", &Number},
                                                           {"Title", &Title},
                                                           {"Description", &Description},
                                                           {"ParentFolder", &ParentFolder},
                                                           {"Size", &Size},
                                                           {"FileType", &FileType},
                                                           {"UploadDate", &UploadDate},
                                                           {"UploadUser", &UploadUser}};
    for (const auto& [name, value] : info)
        viewer.setFileInfo(QLatin1String(name), *value);
    m_cannotOpenFile = false;
}

void frmViewer::SendRedlinesToServer(const QString& vXML) {
    // After closeStep, Parent is null, so later signals from the viewer are dropped.
    if (Parent)
        Parent->sendRedlines(vXML);
}

void frmViewer::DeleteRedlines(const QString& vXML) {
    if (Parent)
        Parent->deleteRedlines(vXML);
}

void frmViewer::RaiseError(const QString& vXML) {
    if (Parent)
        Parent->viewerError(vXML);
}

void frmViewer::Show(bool modal) {
    if (!m_window)
        return;
    m_modal = modal;
    // The modal flag is recorded before the runner shows the window.
    if (modal)
        dialogRunner().showModal(m_window);
    else
        dialogRunner().showModeless(m_window);
}

void frmViewer::Unload() {
    auto* w = static_cast<ViewerWindowWidget*>(m_window.data());
    if (!w)
        return;
    // A registered window is unloaded through the forms registry. After a close has reset the
    // registration, the widget is deleted directly.
    if (w->registration)
        w->registration->unloadForm();
    else
        delete w;
}

void frmViewer::UpdateClientRedlines(const QString& vXML) {
    // A window closed after a save has no document any more: it waits only for its close answer.
    IViewerControl* control = viewer();
    if (m_closed || !control)
        return;
    control->UpdateClientRedlines(vXML);
}

void frmViewer::resizeStep() {
    auto* w = static_cast<ViewerWindowWidget*>(m_window.data());
    if (!w)
        return;
    // Each statement runs on its own, so a failure to size the viewer does not stop the window
    // from being placed.
    resumeNext([&] {
        if (IViewerControl* control = viewer())
            control->setGeometryTwips(0, 0, w->clientWidth(), w->clientHeight());
    });
    resumeNext([&] {
        const FormsRegistry& forms = formsRegistry();
        // With only this form loaded there is nothing to offset from.
        if (forms.count() <= 1)
            return;
        for (LoadedForm* form : forms.forms()) {
            if (form->formKind() != LoadedForm::Kind::ViewerWindow || form->formWindow() == w)
                continue;
            const int left = form->formLeft();
            const int top = form->formTop();
            // Only windows placed at positive coordinates count. Each matching viewer window
            // overwrites the position, so the last one in the registry decides; for example, a
            // window at 1000, 800 puts this one at 1250, 1050.
            if (left > 0 && top > 0) {
                twips::setLeft(w, left + 250);
                twips::setTop(w, top + 250);
            }
        }
    });
}

void frmViewer::ResizeWindow(float X, float Y) {
    QWidget* w = m_window;
    if (!w)
        return;
    const int width = twips::width(w);
    const int height = twips::height(w);
    // X and Y are deltas added to the current size. If either result is 200 twips or less, both
    // sides become 200; for example, a width of 3000 with X of -2900 gives 100, so the window
    // becomes 200 by 200 whatever its height.
    if (width + X > 200 && height + Y > 200) {
        twips::setWidth(w, int(width + X));
        twips::setHeight(w, int(height + Y));
    } else {
        twips::setWidth(w, 200);
        twips::setHeight(w, 200);
    }
}

void frmViewer::closeStep() {
    // The flag makes a second close do nothing and makes UpdateClientRedlines ignore later
    // updates.
    if (m_closed)
        return;
    m_closed = true;
    IViewerControl* control = viewer();
    const QString handle = key();
    auto closeAndForget = [&] {
        resumeNext([&] {
            if (control)
                control->CloseFile();
        });
        resumeNext([&] {
            if (Parent)
                Parent->closeWindow(handle);
        });
        // Clearing Parent stops any further relaying from this form.
        Parent = nullptr;
    };
    if (!control) {
        closeAndForget();
        return;
    }
    // The wait flag is reset before NeedToSave is asked, so NeedToWait reports only what this
    // close causes.
    resumeNext([&] { control->setNeedToWait(false); });
    bool needToSave = false;
    resumeNext([&] { needToSave = control->NeedToSave(); });
    if (!needToSave) {
        closeAndForget();
        return;
    }
    QString request;
    resumeNext([&] { request = control->SaveRedlines(m_hWnd); });
    // The save request goes to Parent only when it is not empty.
    if (!request.isEmpty() && Parent)
        Parent->sendRedlines(request);
    bool needToWait = false;
    resumeNext([&] { needToWait = control->NeedToWait(); });
    if (!needToWait) {
        closeAndForget();
        return;
    }
    // In this path Parent is cleared without closeWindow being called, and the form is left marked
    // as waiting for the answer to the save it sent.
    m_waitingForAnswer = true;
    resumeNext([&] { control->CloseFile(); });
    Parent = nullptr;
}
