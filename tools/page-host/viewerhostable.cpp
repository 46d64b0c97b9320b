/*
 * Hosts the document viewer control in the page host. ViewerHost wraps the control, keeps the
 * property values a script sets, and replays the viewer window's order of calls when a document
 * opens. viewerHostable builds the Hostable: its callbacks create the host; attach it to the page
 * with the site folder, language file, optional demo store and event bindings; set properties; run
 * gestures; and produce dumps. Gestures send synthetic mouse and key events to the control's child
 * widgets. Dumps read the control's model and widgets into JSON. Markup save and delete events are
 * printed as page events and, when a store is loaded, answered back to the viewer after the event
 * returns.
 */
#include "viewerhostable.h"
#include "gestureinput.h"
#include "pagehost.h"
#include "tools/demo-site/demosite.h"

#include "docmgmt/control/frmviewer.h"
#include "kit/cls_language.h"
#include "layer/scrivelctrl.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/cursors.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "viewer/control/pagepicture.h"
#include "viewer/control/viewerctrl.h"
#include "viewer/control/viewerlib.h"
#include "viewer/control/viewerwidgets.h"
#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"
#include "viewer/model/cls_viewer.h"
#include "viewer/model/col_markups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// Properties a script may set as text. setProperty keeps each one in the host's values, where Open
// reads it back.
const char* const kTextProperties[] = {
    "FileName", "Number",     "Title",      "Description",     "ParentFolder",     "Size",
    "FileType", "UploadDate", "UploadUser", "CurrentUserName", "CurrentContactID", "XMLXrefs"};
// The subset that Open passes to setFileInfo, each under its own name.
const char* const kMetadata[] = {"Number", "Title",    "Description", "ParentFolder",
                                 "Size",   "FileType", "UploadDate",  "UploadUser"};

// The page's side of the viewer window: holds the control, keeps what the script set, and plays
// the window's calling order.
class ViewerHost final : public QWidget {
    Q_OBJECT
public:
    explicit ViewerHost(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ViewerHost"));
        // The unique_ptr owns the control, and the control is also a child widget of this host.
        m_viewer.reset(new ViewerCtrl(realEngine(), this));
        // As in the viewer window, the control is shown once the host has set it up: by Open,
        // or by {"call": "Show"}.
        if (m_viewer)
            dynamic_cast<QWidget*>(m_viewer.get())->hide();
        // The control's viewer windows' size, whose view is the box a document is fitted in
        // when it opens: the page fills the view.
        resize(twipsToPixels(frmViewer::kDesignWidth), twipsToPixels(frmViewer::kDesignHeight));
    }
    // Destroys the control first, while the host is still a whole ViewerHost, before QWidget's
    // destructor handles the remaining children.
    ~ViewerHost() override { m_viewer.reset(); }
    // Where the markups to save go: the viewer's event and the close's save alike.
    std::function<void(const QString&)> sendRedlines;

    IViewerControl* viewer() const { return m_viewer.get(); }
    ViewerCtrl* ctrl() const { return dynamic_cast<ViewerCtrl*>(m_viewer.get()); }
    void setSite(const QDir& site) { m_site = site; }
    // Creates an empty entry on first use. Open reads with m_values.value instead, which never
    // inserts.
    QString& value(const QString& name) { return m_values[name]; }
    QString language;

    // A file of the site folder: relative to it and inside it, an existing regular file.
    QString sitePath(const QString& path, QString& error) const {
        // canonicalFilePath resolves links and ".." and returns an empty string for a missing
        // file, so a missing path fails here.
        const QFileInfo info(m_site.absoluteFilePath(path));
        const QString root = QFileInfo(m_site.absolutePath()).canonicalFilePath();
        QString file = info.canonicalFilePath();
        // The root + '/' prefix admits only files below the site folder. The folder itself, or a
        // sibling such as "site2", fails.
        if (file.isEmpty() || !info.isFile() || !file.startsWith(root + QLatin1Char('/'))) {
            error = QStringLiteral("not a file of the site folder: ") + path;
            return {};
        }
        return file;
    }

    // A path outside the site returns -1, and the reason goes only to the warning log. Otherwise
    // the result is whatever the control's LoadImage returns.
    Q_INVOKABLE int LoadImage(const QString& path, const QString& id) {
        QString error;
        const QString file = sitePath(path, error);
        if (file.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return -1;
        }
        return m_viewer->LoadImage(file, id);
    }

    // The viewer window's order when it opens a document.
    Q_INVOKABLE int Open(const QString& path, const QString& id) {
        QString error;
        const QString file = sitePath(path, error);
        if (file.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return -1;
        }
        IViewerControl& v = *m_viewer;
        // Language, user, contact and file name reach the control before the image is loaded.
        v.LanguageObject()->SetLanguageStrings(language);
        v.setCurrentUserName(m_values.value(QStringLiteral("CurrentUserName")));
        v.setCurrentContactID(m_values.value(QStringLiteral("CurrentContactID")));
        const QString fileName =
            m_values.value(QStringLiteral("FileName"), QFileInfo(file).fileName());
        v.setFileName(fileName);
        // The picture box at opening is the frame of the markups: the document opens at the
        // control's viewer windows' design size, so that markups drawn here and there agree,
        // and the control then takes the host's own size, as a user resizing the window.
        const auto openingSize = [&] {
            v.setGeometryTwips(0, 0, frmViewer::kDesignWidth, frmViewer::kDesignHeight);
        };
        openingSize();
        // Any result other than 1 stops here. The control is still placed to fill the host, but no
        // markups, flags, metadata, title or show follow.
        const int result = v.LoadImage(file, id);
        if (result != 1) {
            placeControl();
            return result;
        }
        // The stored markups load after the image. The design size is then applied again, and Show
        // and placeControl give the control the host's size last.
        v.LoadRedlines(storedRedlines(id));
        openingSize();
        // CanRedline counts only as the exact text "true", which is the form setProperty stores
        // for that flag.
        v.setCanRedline(m_values.value(QStringLiteral("CanRedline")) == QLatin1String("true"));
        v.setXMLXrefs(m_values.value(QStringLiteral("XMLXrefs")));
        for (const char* name : kMetadata) {
            const QString key = QString::fromLatin1(name);
            v.setFileInfo(key, m_values.value(key));
        }
        // Titled by its document, as the control's viewer windows are.
        window()->setWindowTitle(v.LanguageObject()->GetString(QStringLiteral("DM.TessorVwr")) +
                                 QStringLiteral(" - ") + fileName);
        Show();
        placeControl();
        return result;
    }
    // The show: captions, tool tips, the redline right, the focus.
    Q_INVOKABLE void Show() {
        // Hiding and then showing makes the control run its show handling even when it is already
        // visible.
        QWidget* w = dynamic_cast<QWidget*>(m_viewer.get());
        w->hide();
        w->show();
    }
    Q_INVOKABLE void CloseFile() { m_viewer->CloseFile(); }
    Q_INVOKABLE bool NeedToSave() { return m_viewer->NeedToSave(); }
    Q_INVOKABLE bool NeedToWait() { return m_viewer->NeedToWait(); }
    // The viewer window's close save: the request the viewer returns goes on as its event's.
    Q_INVOKABLE void SaveRedlines(int handle) {
        // An empty request sends nothing. A non-empty one goes on only if sendRedlines has been
        // bound.
        const QString request = m_viewer->SaveRedlines(handle);
        if (!request.isEmpty() && sendRedlines)
            sendRedlines(request);
    }
    Q_INVOKABLE void LoadRedlines(const QString& xml) { m_viewer->LoadRedlines(xml); }
    Q_INVOKABLE void UpdateClientRedlines(const QString& xml) {
        m_viewer->UpdateClientRedlines(xml);
    }

    // A demo store behind the viewer: it answers the save, refresh and delete requests, and
    // the answer comes back to the viewer once the request's event is over, as from a page.
    void setStore(demosite::DemoSite store) { m_store = std::move(store); }
    bool hasStore() const { return m_store.has_value(); }
    void toStore(int32_t action, const QString& request, PageHost& host) {
        // Without a store, or without a reply from it, nothing happens and nothing is printed.
        if (!m_store)
            return;
        const demosite::Answer answer = m_store->answer(action, request);
        if (!answer.reply)
            return;
        const demosite::Reply reply = *answer.reply;
        // Every reply is printed. A negative code, or data holding CloseViewer="1", goes no
        // further.
        host.printEvent({{"event", "Reply"}, {"code", reply.code}, {"data", reply.data}});
        if (reply.code < 0 || reply.data.contains(QLatin1String("CloseViewer=\"1\"")))
            return;
        // The zero-delay timer delivers the reply after the current event returns. Because the
        // host is the context, the call is dropped if the host is destroyed first.
        QTimer::singleShot(0, this, [this, data = reply.data] {
            if (m_viewer)
                m_viewer->UpdateClientRedlines(data);
        });
    }

protected:
    // Keeps the control filling the host on every resize.
    void resizeEvent(QResizeEvent*) override { placeControl(); }

private:
    // The control fills the window's client area.
    void placeControl() {
        // The host's pixel size is converted to twips, the unit setGeometryTwips takes.
        if (m_viewer)
            m_viewer->setGeometryTwips(0, 0, pixelsToTwips(width()), pixelsToTwips(height()));
    }

    // The markups the store keeps for the file (none without a store or a numeric id).
    QString storedRedlines(const QString& id) const {
        bool ok = false;
        const int32_t fileId = id.toInt(&ok);
        // A non-numeric id gives an empty markup string, as does having no store.
        return m_store && ok ? m_store->redlinesOf(fileId) : QString();
    }

    std::unique_ptr<IViewerControl> m_viewer;
    std::optional<demosite::DemoSite> m_store;
    QDir m_site;
    QHash<QString, QString> m_values;
};

ViewerHost* viewerHost(QWidget* w) {
    // Null for any widget that is not a ViewerHost.
    return qobject_cast<ViewerHost*>(w);
}

// The viewer of the hosted viewer, or the viewer itself when a line reaches one inside a viewer
// window of the document-management control.
ViewerCtrl* viewerCtrl(QWidget* w) {
    if (ViewerHost* host = viewerHost(w))
        return host->ctrl();
    // Otherwise returns the widget itself if it is a ViewerCtrl, else null.
    return dynamic_cast<ViewerCtrl*>(w);
}

ScrivelCtrl* layerOf(ViewerCtrl* ctrl) {
    // Null when the RedLine view is not a ScrivelCtrl.
    return dynamic_cast<ScrivelCtrl*>(ctrl->views().RedLine);
}

Qt::MouseButton qtButton(int mask) {
    // Mask 2 gives the right button and 4 the middle. Anything else, including 0 or a combination
    // such as 3, gives the left button.
    return mask == 2 ? Qt::RightButton : mask == 4 ? Qt::MiddleButton : Qt::LeftButton;
}

Qt::MouseButtons qtButtons(int mask) {
    // Each bit adds a held button: 1 left, 2 right, 4 middle. For example, 5 holds left and
    // middle.
    Qt::MouseButtons held;
    if (mask & 1)
        held |= Qt::LeftButton;
    if (mask & 2)
        held |= Qt::RightButton;
    if (mask & 4)
        held |= Qt::MiddleButton;
    return held;
}

// The Qt key of a virtual-key number.
Qt::Key keyOf(int code) {
    // Letters and digits share their ASCII codes with Qt's key codes, so 'A' (65) is Qt::Key_A.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return Qt::Key(code);
    // Codes 112 to 123 map to F1 to F12. For example, 115 gives Key_F1 + 3, which is F4.
    if (code >= 112 && code <= 123)
        return Qt::Key(Qt::Key_F1 + (code - 112));
    static const QHash<int, Qt::Key> keys{
        {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},     {13, Qt::Key_Return},   {27, Qt::Key_Escape},
        {32, Qt::Key_Space},    {33, Qt::Key_PageUp}, {34, Qt::Key_PageDown}, {35, Qt::Key_End},
        {36, Qt::Key_Home},     {37, Qt::Key_Left},   {38, Qt::Key_Up},       {39, Qt::Key_Right},
        {40, Qt::Key_Down},     {45, Qt::Key_Insert}, {46, Qt::Key_Delete}};
    // Any unlisted code gives Key_unknown, which the key gesture rejects.
    return keys.value(code, Qt::Key_unknown);
}

bool setProperty(QWidget* w, const QString& name, const QVariant& value, QString& error) {
    ViewerHost* host = viewerHost(w);
    // A host whose control was not created refuses every property.
    if (!host->viewer()) {
        error = QStringLiteral("the Viewer library did not load");
        return false;
    }
    // Language is kept and applied at once. Open applies it again before loading.
    if (name == QLatin1String("Language")) {
        host->language = value.toString();
        host->viewer()->LanguageObject()->SetLanguageStrings(host->language);
        return true;
    }
    // Only CanRedline, NeedToWait and the names in kTextProperties are accepted.
    const bool known = name == QLatin1String("CanRedline") || name == QLatin1String("NeedToWait") ||
                       std::any_of(std::begin(kTextProperties), std::end(kTextProperties),
                                   [&](const char* p) { return name == QLatin1String(p); });
    if (!known) {
        error = QStringLiteral("no property ") + name;
        return false;
    }
    QVariant put = value;
    // The two flags accept the string "true" or anything QVariant reads as true, such as 1. They
    // become bools, which are stored as "true" or "false".
    if (name == QLatin1String("CanRedline") || name == QLatin1String("NeedToWait"))
        put = value.toString() == QLatin1String("true") || value.toBool();
    // The value is kept before setProperty is tried, so a failed set still leaves it for Open.
    host->value(name) = put.toString();
    if (!host->ctrl()->setProperty(name.toLatin1().constData(), put)) {
        error = QStringLiteral("cannot set ") + name;
        return false;
    }
    return true;
}

std::optional<bool> gesture(QWidget* w, const QJsonObject& line, QString& error) {
    ViewerCtrl* ctrl = viewerCtrl(w);
    const QString kind = line.value("gesture").toString();
    // Kinds that need a viewer fail with an error when there is none. Unknown kinds fall through
    // to nullopt at the end, so other handlers can take them.
    if (!ctrl &&
        (kind == "layer" || kind == "grip" || kind == "pen" || kind == "surface" || kind == "key" ||
         kind == "drag" || kind == "toolbarmove" || kind == "scroll" || kind == "pagebox")) {
        error = QStringLiteral("the Viewer library did not load");
        return false;
    }
    // Missing x or y reads as 0, and a missing button as 0, which qtButton treats as left.
    const QPointF at(line.value("x").toDouble(), line.value("y").toDouble());
    const int button = line.value("button").toInt();
    const Qt::KeyboardModifiers mods = modifiersOf(line.value("shift").toInt());
    if (kind == QLatin1String("layer")) {
        QWidget* layer = ctrl->views().RedLine;
        const QString action = line.value("action").toString();
        // A press reports its button plus the held mask. A move reports no button, only the held
        // mask. A release reports no buttons held, even when other bits were set.
        if (action == QLatin1String("press"))
            sendMouse(layer, QEvent::MouseButtonPress, at, qtButton(button), qtButtons(button),
                      mods);
        else if (action == QLatin1String("move"))
            sendMouse(layer, QEvent::MouseMove, at, Qt::NoButton, qtButtons(button), mods);
        else if (action == QLatin1String("release"))
            sendMouse(layer, QEvent::MouseButtonRelease, at, qtButton(button), Qt::NoButton, mods);
        else if (action == QLatin1String("dblclick"))
            sendMouse(layer, QEvent::MouseButtonDblClick, at, qtButton(button), qtButtons(button),
                      mods);
        else {
            error = QStringLiteral("unknown layer action ") + action;
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("key")) {
        const QString target = line.value("target").toString();
        // The layer is the only key target, under either name.
        if (target != QLatin1String("layer") && target != QLatin1String("RedLine")) {
            error = QStringLiteral("no key target ") + line.value("target").toString();
            return false;
        }
        const Qt::Key key = keyOf(line.value("code").toInt());
        if (key == Qt::Key_unknown) {
            error = QStringLiteral("no key for code %1").arg(line.value("code").toInt());
            return false;
        }
        QWidget* layer = ctrl->views().RedLine;
        // The layer takes the focus before the press and release are sent to it.
        layer->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(layer, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(layer, &release);
        return true;
    }
    if (kind == QLatin1String("drag")) {
        // A press, N moves and a release, in the layer's pixels.
        QWidget* layer = ctrl->views().RedLine;
        const QJsonArray from = line.value("from").toArray(), to = line.value("to").toArray();
        // Steps below 1 become 1. The moves are evenly spaced and the last lands on z. For
        // example, from (0,0) to (10,0) with 2 steps moves to (5,0), then (10,0).
        const int steps = std::max(1, line.value("steps").toInt(1));
        // Without a "button" key the drag uses the left button. An explicit 0 is kept and maps to
        // left with no held buttons.
        const int b = line.contains("button") ? button : 1;
        const QPointF a(from.at(0).toDouble(), from.at(1).toDouble());
        const QPointF z(to.at(0).toDouble(), to.at(1).toDouble());
        sendMouse(layer, QEvent::MouseButtonPress, a, qtButton(b), qtButtons(b), mods);
        for (int i = 1; i <= steps; ++i)
            sendMouse(layer, QEvent::MouseMove, a + (z - a) * (double(i) / steps), Qt::NoButton,
                      qtButtons(b), mods);
        sendMouse(layer, QEvent::MouseButtonRelease, z, qtButton(b), Qt::NoButton, mods);
        return true;
    }
    if (kind == QLatin1String("pen")) {
        // The pen's controls by name: "cmdLineWidth", "cmdColour", "txtColour",
        // "lblLineWidth(1)".."lblLineWidth(7)"; "do": "click" or "move" (the pointer over it).
        const ViewerCtrl::Views& v = ctrl->views();
        const QString name = line.value("control").toString();
        QWidget* target = nullptr;
        if (name == QLatin1String("cmdLineWidth"))
            target = v.cmdLineWidth;
        else if (name == QLatin1String("cmdColour"))
            target = v.cmdColour;
        else if (name == QLatin1String("txtColour"))
            target = v.txtColour;
        // The loop runs only while no named control matched. lblLineWidth(1) is index 0 of the
        // array.
        for (int i = 1; i <= 7 && !target; ++i)
            if (name == QStringLiteral("lblLineWidth(%1)").arg(i))
                target = v.lblLineWidth[size_t(i - 1)];
        if (!target) {
            error = QStringLiteral("no pen control ") + name;
            return false;
        }
        // The centre is in the target's own coordinates, so the event lands inside it whatever its
        // position.
        const QPointF centre = QRectF(target->rect()).center();
        const QString action = line.value("do").toString();
        if (action == QLatin1String("move")) {
            sendMouse(target, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        } else if (action == QLatin1String("click")) {
            sendMouse(target, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
            sendMouse(target, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        } else {
            error = QStringLiteral("unknown pen action ") + action;
            return false;
        }
        return true;
    }
    if (kind == QLatin1String("toolbarmove")) {
        // Moves the pointer over the main toolbar at the fixed point (5,5), with no button held.
        sendMouse(ctrl->views().MainToolbar, QEvent::MouseMove, QPointF(5, 5), Qt::NoButton,
                  Qt::NoButton);
        return true;
    }
    if (kind == QLatin1String("scroll")) {
        // As the user does: the bar takes the focus, then moves.
        QScrollBar* bar = line.value("bar").toString() == QLatin1String("v")
                              ? ctrl->views().VScroll
                              : ctrl->views().HScroll;
        // If setFocus did not take, a FocusIn is sent directly, so the bar's focus handling still
        // runs before its value changes.
        bar->setFocus(Qt::MouseFocusReason);
        if (!bar->hasFocus()) {
            QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(bar, &in);
        }
        bar->setValue(line.value("value").toInt());
        return true;
    }
    if (kind == QLatin1String("pagebox")) {
        QLineEdit* box = ctrl->views().txtCurPage;
        box->setText(line.value("text").toString());
        // Key 9 presses Tab and any other value presses Return. Only a press is sent, never a
        // release.
        const Qt::Key key = line.value("key").toInt() == 9 ? Qt::Key_Tab : Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        return true;
    }
    if (kind == QLatin1String("grip")) {
        // Moves over the corner image with the given buttons held.
        sendMouse(ctrl->views().CornerImage, QEvent::MouseMove, at, Qt::NoButton,
                  qtButtons(button));
        return true;
    }
    if (kind == QLatin1String("surface")) {
        // Moves over the control's own surface, outside its child views, at x and y.
        sendMouse(ctrl, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return true;
    }
    return std::nullopt;
}

// Eight uppercase hex digits after a lowercase "0x": 255 gives "0x000000FF". toUpper turns the
// prefix into "0X", and replace puts it back.
QString hexColour(uint32_t bgr) {
    return QStringLiteral("0x%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

QJsonObject textBox(const QLineEdit* box) {
    return {{"text", box->text()}, {"enabled", box->isEnabled()}};
}

QJsonObject viewerDump(ViewerCtrl* ctrl) {
    const ViewerCtrl::Views& v = ctrl->views();
    cls_Viewer& view = *ctrl->clsViewer();
    QJsonArray layers;
    // The layer collection can be absent, and then no layers are listed.
    if (const auto records = view.LayerCollection())
        for (const auto& layer : *records)
            layers.append(QJsonObject{{"index", layer->LayerIndex()},
                                      {"name", layer->LayerName()},
                                      {"colour", layer->Colour()},
                                      {"state", layer->CurrentState()}});
    // A missing list becomes JSON null, otherwise an array of its paths.
    const auto paths = [](const std::shared_ptr<QStringList>& list) {
        return list ? QJsonValue(QJsonArray::fromStringList(*list)) : QJsonValue();
    };
    // "layers" is null only when the collection itself is absent. An empty collection gives [].
    return {{"dump", "viewer"},
            {"toolState", ctrl->tools().tool()},
            {"needToSave", ctrl->NeedToSave()},
            {"needToWait", ctrl->NeedToWait()},
            {"fileID", ctrl->parts().exchange->fileID()},
            {"txtCurPage", textBox(v.txtCurPage)},
            {"txtTotPages", textBox(v.txtTotPages)},
            {"backColor", hexColour(v.Viewer->BackColor())},
            {"documentType", view.DocumentType()},
            {"filterName", view.FilterName()},
            {"totalPages", view.TotalPages()},
            {"runningTotalPages", view.RunningTotalPages()},
            {"currentPage", view.CurrentPage()},
            {"zoom", view.CurrentZoomLevel()},
            {"centreX", view.CurrentCentreX()},
            {"centreY", view.CurrentCentreY()},
            {"rotation", view.CurrentRotation()},
            {"layers", layers.isEmpty() && !view.LayerCollection() ? QJsonValue() : layers},
            {"fontPaths", paths(view.FontPaths())},
            {"xrefPaths", paths(view.XrefPaths())},
            {"markups", ctrl->markups().Count()}};
}

QJsonObject lineDump(const TraceLineElement& e) {
    return {{"x1", e.X1},
            {"y1", e.Y1},
            {"x2", e.X2},
            {"y2", e.Y2},
            {"colour", hexColour(e.BorderColor)},
            {"width", e.BorderWidth},
            {"visible", e.Visible}};
}

QJsonObject shapeDump(const TraceShapeElement& e) {
    return {{"left", e.Left},
            {"top", e.Top},
            {"width", e.Width},
            {"height", e.Height},
            {"style", e.BorderStyle},
            {"colour", hexColour(e.BorderColor)},
            {"borderWidth", e.BorderWidth},
            {"visible", e.Visible}};
}

QJsonObject layerDump(ScrivelCtrl* l) {
    return {{"dump", "layer"},
            {"XDown", l->XDown()},
            {"YDown", l->YDown()},
            {"X", l->X()},
            {"Y", l->Y()},
            {"Button", l->Button()},
            {"LineWidth", l->LineWidth()},
            {"LineColour", hexColour(l->LineColour())},
            {"LineStyle", l->LineStyle()},
            {"TraceLine", lineDump(l->TraceLine())},
            {"TraceArrow", lineDump(l->TraceArrow())},
            {"TraceArrowHead1", lineDump(l->TraceArrowHead1())},
            {"TraceArrowHead2", lineDump(l->TraceArrowHead2())},
            {"TraceRect", shapeDump(l->TraceRect())},
            {"TraceOval", shapeDump(l->TraceOval())},
            {"TraceRoundRect", shapeDump(l->TraceRoundRect())}};
}

QJsonObject layoutDump(ViewerCtrl* ctrl) {
    const ViewerCtrl::Views& v = ctrl->views();
    QJsonObject controls;
    // Reports each widget in twips through the twips helpers, with "visible" from its own hidden
    // flag.
    const auto put = [&](const char* name, const QWidget* w) {
        controls.insert(QString::fromLatin1(name), QJsonObject{{"left", twips::left(w)},
                                                               {"top", twips::top(w)},
                                                               {"width", twips::width(w)},
                                                               {"height", twips::height(w)},
                                                               {"visible", !w->isHidden()}});
    };
    put("UserControl", ctrl);
    put("MainToolbar", v.MainToolbar);
    put("SubToolbar", v.SubToolbar);
    put("txtCurPage", v.txtCurPage);
    put("txtTotPages", v.txtTotPages);
    put("txtTotPagesBack", v.txtTotPagesBack);
    put("txtColour", v.txtColour);
    put("cmdColour", v.cmdColour);
    put("imgLineWidth", v.imgLineWidth);
    put("cmdLineWidth", v.cmdLineWidth);
    put("imgLineWidthDrop", v.imgLineWidthDrop);
    put("Viewer", v.Viewer);
    put("HScroll", v.HScroll);
    put("VScroll", v.VScroll);
    put("CornerImage", v.CornerImage);
    // RedLine is reported in raw pixel geometry, unlike the twips entries above.
    const QRect layer = v.RedLine->geometry();
    return {{"dump", "layout"},
            {"controls", controls},
            {"RedLine", QJsonObject{{"left", layer.x()},
                                    {"top", layer.y()},
                                    {"width", layer.width()},
                                    {"height", layer.height()}}}};
}

QJsonObject barDump(const QScrollBar* bar) {
    // Uses the legacy names: singleStep as smallChange, pageStep as largeChange.
    return {{"min", bar->minimum()},
            {"max", bar->maximum()},
            {"value", bar->value()},
            {"smallChange", bar->singleStep()},
            {"largeChange", bar->pageStep()}};
}

QJsonObject viewDump(ViewerCtrl* ctrl) {
    const ViewerCtrl::Views& v = ctrl->views();
    cls_Viewer& view = *ctrl->clsViewer();
    QJsonArray subButtons;
    for (ToolButton* b : v.SubToolbar->buttons())
        subButtons.append(b->key());
    QJsonObject tools;
    // Reads the pressed state and picture of the three main tool buttons, each looked up by its
    // key.
    for (const char* key : {"Hand", "Zoom", "Red"}) {
        ToolButton& b = v.MainToolbar->button(QString::fromLatin1(key));
        tools.insert(QString::fromLatin1(key),
                     QJsonObject{{"pressed", b.value()}, {"picture", b.imageKey()}});
    }
    return {{"dump", "view"},
            {"toolState", ctrl->tools().tool()},
            {"prevToolState", ctrl->parts().nav->prevToolState()},
            {"zoom", view.CurrentZoomLevel()},
            {"centreX", view.CurrentCentreX()},
            {"centreY", view.CurrentCentreY()},
            {"left", view.CurrentLeft()},
            {"top", view.CurrentTop()},
            {"rotation", view.CurrentRotation()},
            {"page", view.CurrentPage()},
            {"pageBox", v.txtCurPage->text()},
            {"total", v.txtTotPages->text()},
            {"hscroll", barDump(v.HScroll)},
            {"vscroll", barDump(v.VScroll)},
            {"backColor", hexColour(v.Viewer->BackColor())},
            {"pointer", int(mousePointer(v.Viewer))},
            {"icon", ctrl->parts().toolChoice->mouseIconKey()},
            {"needToSave", ctrl->NeedToSave()},
            {"subToolbar", QJsonObject{{"visible", !v.SubToolbar->isHidden()},
                                       {"left", twips::left(v.SubToolbar)},
                                       {"buttons", subButtons}}},
            {"buttons", tools}};
}

// Every markup in collection order.
QJsonObject markupsDump(ViewerCtrl* ctrl) {
    QJsonArray markups;
    for (const std::shared_ptr<cls_MarkUp>& m : ctrl->markups()) {
        QJsonObject o{{"RedlineID", m->RedlineID()},
                      {"type", m->MarkUpType()},
                      {"colour", hexColour(m->LineColour())},
                      {"width", m->LineWidth()},
                      {"page", m->Page()},
                      {"user", m->UserName()},
                      {"contact", m->ContactID()},
                      {"text", m->Text()},
                      {"Selected", m->Selected()},
                      {"Hidden", m->Hidden()}};
        const int32_t type = m->MarkUpType();
        // Free-hand and revision-cloud markups carry a point list, numbered 1 to NumPts. Every
        // other type carries two corners instead.
        if (type == MarkUpTypes::FreeHand || type == MarkUpTypes::RevisionCloud) {
            QJsonArray points;
            if (const std::shared_ptr<cls_Points> p = m->Points())
                for (int16_t i = 1; i <= p->NumPts(); ++i)
                    points.append(QJsonArray{p->GetXPt(i), p->GetYPt(i)});
            o.insert("points", points);
        } else {
            o.insert("x1", m->x1());
            o.insert("y1", m->y1());
            o.insert("x2", m->x2());
            o.insert("y2", m->y2());
        }
        // Text markups also carry their font, style flags and rotation.
        if (type == MarkUpTypes::Text) {
            o.insert("font", m->RedlineFontName());
            o.insert("size", m->RedlineFontSize());
            o.insert("bold", m->RedlineBoldText());
            o.insert("italics", m->RedlineItalicsText());
            o.insert("underline", m->RedlineUnderlineText());
            o.insert("rotation", m->Rotation());
        }
        markups.append(o);
    }
    return {{"dump", "markups"}, {"markups", markups}};
}

// The pen: the colour box, the width sample, the list and the menu's check marks.
QJsonObject penDump(ViewerCtrl* ctrl) {
    const ViewerCtrl::Views& v = ctrl->views();
    QJsonArray checked;
    // Lists which of the seven thickness menu items are checked, numbered 1 to 7.
    for (int i = 1; i <= 7; ++i)
        if (ctrl->menus().item(QStringLiteral("mnuThick(%1)").arg(i)).checked())
            checked.append(i);
    return {{"dump", "pen"},
            {"colour", hexColour(ctrl->parts().pen->redlineColour())},
            {"width", ctrl->parts().pen->redlineWidth()},
            {"listVisible", !v.imgLineWidthDrop->isHidden()},
            {"checked", checked}};
}

// Returns nullopt when there is no viewer or the name is not one handled here.
std::optional<QJsonObject> dump(QWidget* w, const QString& what) {
    ViewerCtrl* ctrl = viewerCtrl(w);
    if (!ctrl)
        return std::nullopt;
    if (what == QLatin1String("viewer"))
        return viewerDump(ctrl);
    if (what == QLatin1String("layer"))
        return layerDump(layerOf(ctrl));
    if (what == QLatin1String("layout"))
        return layoutDump(ctrl);
    if (what == QLatin1String("view"))
        return viewDump(ctrl);
    if (what == QLatin1String("markups"))
        return markupsDump(ctrl);
    if (what == QLatin1String("pen"))
        return penDump(ctrl);
    if (what == QLatin1String("layers")) {
        // The layer records as the Layers dialog reads and keeps them.
        QJsonArray layers;
        if (const auto records = ctrl->clsViewer()->LayerCollection())
            for (const auto& layer : *records)
                layers.append(
                    QJsonObject{{"index", layer->LayerIndex()},
                                {"name", layer->LayerName()},
                                {"colour", layer->Colour()},
                                {"colourName", ctrl->parts().dialogs->ColourName(layer->Colour())},
                                {"state", layer->CurrentState()}});
        return QJsonObject{{"dump", "layers"}, {"layers", layers}};
    }
    return std::nullopt;
}

// The viewer's events as the page's events; markup requests go on to the demo store.
void bindEventsToPage(PageHost& host, ViewerHost* viewerHost) {
    ViewerCtrl* ctrl = viewerHost->ctrl();
    // Saved markups go to the store as action 12. The host is captured by reference, so the
    // PageHost must outlive the viewer host.
    viewerHost->sendRedlines = [&host, viewerHost](const QString& x) {
        host.printEvent({{"event", "SendRedlinesToServer"}, {"data", x}});
        viewerHost->toStore(12, x, host);
    };
    // Each connection uses viewerHost as its context, so it ends when that host is destroyed.
    QObject::connect(ctrl, &ViewerCtrl::SendRedlinesToServer, viewerHost,
                     [viewerHost](const QString& x) { viewerHost->sendRedlines(x); });
    QObject::connect(ctrl, &ViewerCtrl::DeleteRedlines, viewerHost,
                     [&host, viewerHost](const QString& x) {
                         host.printEvent({{"event", "DeleteRedlines"}, {"data", x}});
                         // Deleted markups go to the store as action 14, after the event is
                         // printed.
                         viewerHost->toStore(14, x, host);
                     });
    QObject::connect(ctrl, &ViewerCtrl::RaiseError, viewerHost, [&host](const QString& x) {
        XmlDocument doc;
        doc.loadXML(x);
        const XmlNode root = doc.documentElement();
        // A missing Number element reads as 0 and a missing Description as empty text.
        host.printEvent({{"event", "Error"},
                         {"number", root.firstChildElement("Number").text().toInt()},
                         {"description", root.firstChildElement("Description").text()}});
    });
    QObject::connect(ctrl, &ViewerCtrl::ResizeWindow, viewerHost, [&host](float x, float y) {
        host.printEvent({{"event", "ResizeWindow"}, {"x", x}, {"y", y}});
        // The window grows by the amounts asked, to no less than 200 x 200 twips.
        QWidget* window = host.window();
        int width = pixelsToTwips(window->width()) + int(x);
        int height = pixelsToTwips(window->height()) + int(y);
        // Both sides drop to 200 together when either is at or below 200. For example, a 3000 ×
        // 150 result becomes 200 × 200.
        if (width <= 200 || height <= 200)
            width = height = 200;
        window->resize(twipsToPixels(width), twipsToPixels(height));
    });
}

} // namespace

Hostable viewerHostable() {
    // Bundles the viewer host's callbacks under the name "viewer".
    Hostable h;
    h.name = QStringLiteral("viewer");
    h.create = [](QWidget* parent) { return new ViewerHost(parent); };
    h.attach = [](QWidget* w, PageHost& host) {
        ViewerHost* viewerHost = qobject_cast<ViewerHost*>(w);
        viewerHost->setSite(host.site());
        IViewerControl* v = viewerHost->viewer();
        // A control that was not created gets the site folder but no language, store or event
        // bindings.
        if (!v)
            return;
        const QString languageFile = host.site().filePath(QStringLiteral("language.xml"));
        QFile language(languageFile);
        // The language file is optional. If it cannot be opened, no language is applied and no
        // error is raised.
        if (language.open(QIODevice::ReadOnly)) {
            viewerHost->language = QString::fromUtf8(language.readAll());
            v->LanguageObject()->SetLanguageStrings(viewerHost->language);
        }
        // A store is loaded only when the site folder holds one. A load failure is printed as an
        // Error event and leaves the host without a store.
        if (demosite::isSite(host.site().absolutePath())) {
            demosite::DemoSite store;
            QString error;
            if (store.load(host.site().absolutePath(), &error))
                viewerHost->setStore(std::move(store));
            else
                host.printEvent({{"event", "Error"}, {"description", error}});
        }
        bindEventsToPage(host, viewerHost);
    };
    // The viewer gets its replies through toStore, so the page's answer callback does nothing.
    h.answer = [](QWidget*, const QVariant&, const QString&) {};
    h.toolbars = [](QWidget* w) {
        ViewerCtrl* ctrl = viewerCtrl(w);
        // Without a viewer there are no toolbars and no menus.
        return ctrl ? QList<Toolbar*>{ctrl->views().MainToolbar, ctrl->views().SubToolbar}
                    : QList<Toolbar*>{};
    };
    h.menus = [](QWidget* w) -> MenuSet* {
        ViewerCtrl* ctrl = viewerCtrl(w);
        return ctrl ? &ctrl->menus() : nullptr;
    };
    // Nothing is torn down here; the host's destructor releases the control.
    h.terminate = [](QWidget*) {};
    h.set = setProperty;
    h.gesture = gesture;
    h.dump = dump;
    return h;
}

#include "viewerhostable.moc"
