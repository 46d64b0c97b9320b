/*
 * Builds the table of controls the page host can place and finds entries in it by name. The
 * document-management entry makes its control with viewer windows backed by ViewerCtrl, sends the
 * control's server requests to the host's pageRequest and item events to its printEvent, and hands
 * over its own gesture, dump and member-setting functions. The other entries come from their own
 * factories. The table is built once, on the first call to hostables(), and findHostable returns
 * pointers into it.
 */
#include "hostables.h"
#include "dialogshostable.h"
#include "dossarogestures.h"
#include "loginhostable.h"
#include "pagehost.h"
#include "viewerhostable.h"

#include "docmgmt/control/dossaroctrl.h"
#include "platform/forms/toolbar.h"
#include "viewer/control/viewerctrl.h"

namespace {

// Null when the widget is not a DossaroCtrl; the lambdas below use the result unchecked, so they
// expect the widget made by this entry's create.
DossaroCtrl* dossaro(QWidget* w) {
    return qobject_cast<DossaroCtrl*>(w);
}

Hostable dossaroEntry() {
    Hostable h;
    h.name = QStringLiteral("dossaro");
    // A new instance: created, then initialised as a host does when it restores nothing.
    h.create = [](QWidget* parent) {
        // Its viewer windows hold page-host's own viewer, whose classes the dumps reach into.
        ControlServices services = defaultControlServices();
        services.newViewerControl = [](QWidget* window) {
            return std::shared_ptr<IViewerControl>(new ViewerCtrl(realEngine(), window));
        };
        auto* w = new DossaroCtrl(parent, std::move(services));
        w->InitProperties();
        return static_cast<QWidget*>(w);
    };
    h.attach = [](QWidget* w, PageHost& host) {
        // The host is the connection's context object, so the connection ends when the host is
        // destroyed.
        QObject::connect(dossaro(w), &DossaroCtrl::SendDataToServer, &host,
                         [&host](const QVariant& action, const QVariant& data) {
                             host.pageRequest(action, data.toString());
                         });
        // The sink is process-wide: a later attach replaces it, and because it holds the host by
        // reference the host must outlive any edit gesture that reports through it.
        setItemEventSink([&host](const QJsonObject& event) { host.printEvent(event); });
    };
    h.answer = [](QWidget* w, const QVariant& code, const QString& data) {
        dossaro(w)->ProcessDataFromServer(code, data);
    };
    h.toolbars = [](QWidget* w) {
        ControlViews& v = dossaro(w)->views();
        return QList<Toolbar*>{v.FileTool, v.ViewTool, v.VCTool};
    };
    h.menus = [](QWidget* w) { return &dossaro(w)->views().menus; };
    h.folderTree = [](QWidget* w) { return dossaro(w)->views().FileTree; };
    h.terminate = [](QWidget* w) { dossaro(w)->Terminate(); };
    h.gesture = dossaroGesture;
    h.dump = dossaroDump;
    h.dumpLine = versionDump;
    h.set = setDossaroMember;
    return h;
}

} // namespace

const QList<Hostable>& hostables() {
    // A function-local static, built on the first call; the addresses findHostable hands out stay
    // valid for the rest of the program.
    static const QList<Hostable> table{dossaroEntry(), loginHostable(), dialogsHostable(),
                                       viewerHostable()};
    return table;
}

// Returns the first entry with that exact name, or null for an unknown name.
const Hostable* findHostable(const QString& name) {
    for (const Hostable& h : hostables())
        if (h.name == name)
            return &h;
    return nullptr;
}
