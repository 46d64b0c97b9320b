/*
 * Runs a control in a window as a page would, driven by a script of one JSON object per line. Some
 * lines queue answers for dialogs the control opens later (msgbox, filedialog, folder, colour,
 * printer, shell, popup, prompt, form, dialog). Others act on the control (set, call, gesture,
 * screenshot, resize) or report on it (dump, wait). The modal services are file-scope objects
 * whose host pointers the constructor sets and the destructor clears. Each event and error goes
 * out through emitLine as one compact, flushed JSON line, and a modal show calls back into
 * runModal, which runs the queued dialog steps or further script lines inside the show.
 */
#include "pagehost.h"
#include "dossarogestures.h"
#include "formgestures.h"
#include "gestureinput.h"
#include "hostables.h"
#include "latebinding.h"
#include "printergestures.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/folderpicker.h"
#include "platform/forms/inputbox.h"
#include "platform/forms/keyedtree.h"
#include "platform/forms/menus.h"
#include "platform/forms/toolbar.h"
#include "platform/forms/twips.h"
#include "platform/shell/shellopen.h"
#include "platform/xml/xmldom.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// The modal services other than the message box answer at once, as a user who cancels.
struct ScriptedInput final : InputBoxService {
    // An empty text is the answer a cancel gives.
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
};
// The folder picker takes the next scripted answer ({"folder": PATH}); without one it cancels.
struct ScriptedFolderPicker final : FolderPickerService {
    QStringList answers;
    QString browseForFolder(const QString&) override {
        // Answers are used in the order they were queued, and an empty text means cancel.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
// A pop-up prints where it opened and takes the next scripted choice ({"popup": ITEM}), or is
// dismissed when none is queued or the choice is null.
struct ScriptedPopup final : PopupMenuService {
    PageHost* host = nullptr;
    QStringList choices;
    // The pop-up is printed with its menu name and twips position. The choice is then matched by
    // depth-first search against the menu's descendants, not the menu itself, and the first item
    // with that name is chosen; a name that matches nothing does nothing.
    void popupMenu(MenuItem& menu, QWidget*, int xTwips, int yTwips) override {
        if (host)
            host->printEvent(
                {{"event", "popup"}, {"menu", menu.name()}, {"x", xTwips}, {"y", yTwips}});
        const QString choice = choices.isEmpty() ? QString() : choices.takeFirst();
        if (choice.isEmpty())
            return;
        // A std::function, so the lambda can call itself for each submenu.
        std::function<MenuItem*(MenuItem*)> find = [&](MenuItem* parent) -> MenuItem* {
            for (MenuItem* child : parent->items()) {
                if (child->name() == choice)
                    return child;
                if (MenuItem* found = find(child))
                    return found;
            }
            return nullptr;
        };
        if (MenuItem* item = find(&menu))
            item->choose();
    }
    // No menu is ever displayed, so none is ever showing.
    bool menuShowing() const override { return false; }
};
// Modal shows return at once and leave the window open, unless a "dialog" line scripts the
// form or {"modal": "wait"} runs the script inside the show (PageHost::runModal).
struct ScriptedRunner final : DialogRunner {
    PageHost* host = nullptr;
    // Making the window application-modal and showing it means runModal's isVisible checks see it
    // open. Without a host, the show returns 0 and leaves the window open.
    int showModal(QWidget* window) override {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        return host ? host->runModal(window) : 0;
    }
    void showModeless(QWidget* window) override { window->show(); }
};

// Scripted runs never start a program: each shell call prints {"event": "Shell", "kind":
// "file"|"url"|"chooser", "target": TEXT} and answers the next {"shell": RESULT}, "ok" when none
// is queued.
struct ScriptedShell final : ShellService {
    PageHost* host = nullptr;
    QList<ShellResult> answers;
    ShellResult openFile(const QString& path) override { return call("file", path); }
    ShellResult openUrl(const QString& address) override { return call("url", address); }
    ShellResult chooseProgram(const QString& path) override { return call("chooser", path); }
    // The call is printed before its answer is taken from the front of the queue; an empty queue
    // answers Ok.
    ShellResult call(const char* kind, const QString& target) {
        if (host)
            host->printEvent({{"event", "Shell"}, {"kind", kind}, {"target", target}});
        return answers.isEmpty() ? ShellResult::Ok : answers.takeFirst();
    }
};

// File-scope objects, so they outlive any single PageHost; each constructor points them at its own
// host.
ScriptedInput g_input;
ScriptedShell g_shell;
ScriptedFolderPicker g_folders;
ScriptedPopup g_popup;
ScriptedRunner g_runner;
ScriptedPrinterDialogs g_printers;

// Default, and any style not listed, prints as "plain".
const char* styleName(ToolButton::Style style) {
    switch (style) {
    case ToolButton::Style::Check:
        return "check";
    case ToolButton::Style::Separator:
        return "separator";
    case ToolButton::Style::Default:
        break;
    }
    return "plain";
}

} // namespace

// The services are installed and published before the control is created, so anything the control
// does through the forms services during create or attach already reaches the scripted ones. Shell
// answers queued for an earlier host are cleared here.
PageHost::PageHost(const Hostable& hostable, const QDir& site, QTextStream& out)
    : m_hostable(hostable), m_site(site), m_out(out) {
    g_popup.host = this;
    g_runner.host = this;
    g_printers.host = this;
    m_forms.install<MsgBoxService>(this)
        .install<FileDialogService>(this)
        .install<ColourDialogService>(this)
        .install<InputBoxService>(&g_input)
        .install<FolderPickerService>(&g_folders)
        .install<PopupMenuService>(&g_popup)
        .install<DialogRunner>(&g_runner)
        .install<PrinterDialogService>(&g_printers)
        .install<ShellService>(&g_shell);
    useFormsServices(&m_forms);
    g_shell.host = this;
    g_shell.answers.clear();

    m_window = new QWidget;
    m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The control fills the window's zero-margin layout, and the window then takes the control's
    // own size.
    m_control = hostable.create(m_window);
    layout->addWidget(m_control);
    hostable.attach(m_control, *this);
    m_window->resize(m_control->size());
    // The filter watches the window's Close event so that closing it ends the control.
    m_window->installEventFilter(this);
}

void PageHost::show() {
    m_window->show();
}

// The control is ended while its window still exists, since terminate may close the control's
// other windows. Only then is the window deleted and the services unpublished, and the host
// pointers cleared so later callbacks do not reach a destroyed host.
PageHost::~PageHost() {
    endControl();
    delete m_window;
    useFormsServices(nullptr);
    g_popup.host = nullptr;
    g_runner.host = nullptr;
    g_printers.host = nullptr;
    g_shell.host = nullptr;
}

// Runs terminate at most once: both the close filter and the destructor call this.
void PageHost::endControl() {
    if (m_controlEnded)
        return;
    m_controlEnded = true;
    m_hostable.terminate(m_control);
}

// The page's window closed by its close box: the page goes, and the control ends with it (its
// viewer windows and other forms close, each asking what it asks as it closes).
bool PageHost::eventFilter(QObject* watched, QEvent* event) {
    // Only the first close ends the control, and m_onClosed runs after terminate. The base
    // filter's result is returned, so the close itself goes ahead.
    if (watched == m_window && event->type() == QEvent::Close && !m_controlEnded) {
        endControl();
        if (m_onClosed)
            m_onClosed();
    }
    return QObject::eventFilter(watched, event);
}

// main calls this just before handing the window to a user with app.exec(); the six services named
// here stop being the scripted ones.
void PageHost::useDesktopServices() {
    // The file, colour and printer dialogs stay the host's: a script line still answers them,
    // and on a display the real ones open for the dialogs no line answers.
    m_forms.install<MsgBoxService>(nullptr)
        .install<InputBoxService>(nullptr)
        .install<FolderPickerService>(nullptr)
        .install<PopupMenuService>(nullptr)
        .install<DialogRunner>(nullptr)
        .install<ShellService>(nullptr);
}

// The first queued dialog whose form matches the window's object name is removed from the queue
// and its steps run as script lines. A recorded answer prints a Form event first. m_lastDialog is
// captured before the steps and after each step that leaves the window open. Without a match, a
// modal "wait" runs further script lines inside the show until the window closes or the script
// ends. The return value is always 0.
int PageHost::runModal(QWidget* window) {
    // A step may close or delete the window, so every later access goes through the guard.
    QPointer<QWidget> guard(window);
    const QString name = window->objectName();
    for (qsizetype i = 0; i < m_scriptedDialogs.size(); ++i) {
        if (m_scriptedDialogs[i].form != name)
            continue;
        const ScriptedDialog scripted = m_scriptedDialogs.takeAt(i);
        const QJsonArray& steps = scripted.steps;
        if (scripted.recorded) {
            QCoreApplication::processEvents(); // the show's activation sets the caption
            emitLine({{"event", "Form"},
                      {"form", name},
                      {"title", guard ? guard->windowTitle() : QString()},
                      {"answer", *scripted.recorded}});
        }
        // A form that formDump does not recognise leaves an empty snapshot, which a later {"dump":
        // "dialog"} reports as no dialog shown.
        m_lastDialog = formDump({{"dump", "form"}, {"form", name}}).value_or(QJsonObject());
        for (const QJsonValue step : steps) {
            if (!guard || !guard->isVisible())
                break;
            // Steps need not name their form; the shown form's name is filled in.
            QJsonObject line = expandDialogStep(step.toObject(), guard);
            if (!line.contains("form"))
                line.insert("form", name);
            // Each step is serialized back to compact JSON and run through runLine, so a step
            // takes exactly the syntax of a script line of any kind. A failing step marks the
            // whole run failed.
            if (!runLine(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)))) {
                m_failed = true;
                break;
            }
            if (guard && guard->isVisible())
                m_lastDialog = formDump({{"dump", "form"}, {"form", name}}).value_or(QJsonObject());
        }
        // Steps that leave the dialog open end it as a user who closes it.
        if (guard && guard->isVisible())
            guard->close();
        return 0;
    }
    m_lastDialog = formDump({{"dump", "form"}, {"form", name}}).value_or(QJsonObject());
    // m_nextLine is the same source main's loop reads, so lines run here are used up and main's
    // loop continues after them.
    while (m_modalWait && m_nextLine && guard && guard->isVisible()) {
        const std::optional<QString> line = m_nextLine();
        if (!line)
            break;
        if (!runLine(*line)) {
            m_failed = true;
            break;
        }
    }
    return 0;
}

// The stream is flushed after each line, so a reader of the pipe sees each event as it happens.
void PageHost::emitLine(const QJsonObject& object) {
    m_out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
    m_out.flush();
}

// Returns false, so callers can write "return fail(...)" or "x || fail(...)".
bool PageHost::fail(const QString& message) {
    emitLine({{"error", message}});
    return false;
}

// Blank lines succeed. The first key matched in the order below decides the line's kind, so a line
// holding both "set" and "dump" is a set. Events are processed after a line that did not fail
// early, so the effects it queued happen before the next line runs.
bool PageHost::runLine(const QString& line) {
    if (line.trimmed().isEmpty())
        return true;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &parseError);
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonObject o = doc.object();
    bool ok = false;
    if (o.contains("set"))
        ok = doSet(o);
    else if (o.contains("call"))
        ok = doCall(o);
    else if (o.contains("answer"))
        ok = doAnswer(o);
    else if (o.contains("msgbox")) {
        // Message-box answers are used first-in, first-out by msgBox.
        m_msgBoxAnswers << o.value("msgbox").toInt();
        ok = true;
    } else if (o.contains("filedialog")) {
        // The answer of the next open-file dialog: the chosen paths, or null for a cancel.
        FileDialogAnswer answer;
        if (o.value("filedialog").isArray()) {
            answer.kind = FileDialogAnswer::Kind::Chosen;
            // Paths resolve against the site folder; an empty array queues a choice with no paths.
            // null queues a default-constructed answer, the same one openFile gives when the queue
            // is empty.
            for (const QJsonValue path : o.value("filedialog").toArray())
                answer.paths << m_site.absoluteFilePath(path.toString());
        } else if (!o.value("filedialog").isNull()) {
            return fail(QStringLiteral("filedialog takes [PATH, ...] or null"));
        }
        m_fileDialogAnswers << answer;
        ok = true;
    } else if (o.contains("folder")) {
        // The answer of the next folder picker: a folder, or null for a cancel.
        const QJsonValue folder = o.value("folder");
        if (!folder.isNull() && !folder.isString())
            return fail(QStringLiteral("folder takes PATH or null"));
        // A null folder queues an empty text, which browseForFolder returns as a cancel.
        g_folders.answers << (folder.isNull() ? QString()
                                              : m_site.absoluteFilePath(folder.toString()));
        ok = true;
    } else if (o.contains("wait")) {
        ok = doWait(o);
    } else if (o.contains("colour")) {
        // The answer of the next colour dialog: a COLORREF (0x00BBGGRR) or null for a cancel.
        const QJsonValue colour = o.value("colour");
        // The number must be an integer from 0 to 0xFFFFFF. For example, 255 is queued, 1.5 fails
        // because toInt() does not give back 1.5, and 16777216 is out of range.
        if (colour.isNull()) {
            m_colourAnswers << std::nullopt;
        } else if (colour.isDouble() && colour.toDouble() >= 0 && colour.toDouble() <= 0xFFFFFF &&
                   colour.toDouble() == colour.toInt()) {
            m_colourAnswers << uint32_t(colour.toInt());
        } else {
            return fail(QStringLiteral("colour takes a BGR number from 0 to 16777215, or null"));
        }
        ok = true;
    } else if (o.contains("printer")) {
        QString error;
        // The printer queue checks and stores its own line; its error text is printed as given.
        if (!g_printers.queue(o, m_site, error))
            return fail(error);
        ok = true;
    } else if (o.contains("shell")) {
        // The result of the next shell call.
        static const QHash<QString, ShellResult> results = {
            {"ok", ShellResult::Ok},
            {"notfound", ShellResult::FileNotFound},
            {"pathnotfound", ShellResult::PathNotFound},
            {"denied", ShellResult::AccessDenied},
            {"incomplete", ShellResult::IncompleteAssociation},
            {"noassoc", ShellResult::NoAssociation},
            {"other", ShellResult::Other}};
        // A value that is not in the table, including one that is not a string (which gives an
        // empty text), fails.
        const auto result = results.constFind(o.value("shell").toString());
        if (result == results.constEnd())
            return fail(QStringLiteral("shell takes ok, notfound, pathnotfound, denied, "
                                       "incomplete, noassoc or other"));
        g_shell.answers << *result;
        ok = true;
    } else if (o.contains("popup")) {
        // null, and any value that is not a string, queue an empty choice, which dismisses the
        // pop-up.
        g_popup.choices << (o.value("popup").isNull() ? QString() : o.value("popup").toString());
        ok = true;
    } else if (o.contains("prompt")) {
        // The next delete prompt, answered as the user answers it: OK (6) or Cancel (7) with
        // the destroy box ticked (mode 1) or clear, or null for its close box.
        const QJsonValue answer = o.value("prompt");
        // The answer becomes two form steps for frmVCPrompt2: set chkDestroy, then click a button.
        // For example, {"result": 7, "mode": 1} checks the box and clicks cmdCancel, and a missing
        // mode unchecks the box. No answer is recorded, so no Form event is printed.
        QJsonArray steps;
        if (answer.isObject()) {
            const int result = answer.toObject().value("result").toInt();
            if (result != 6 && result != 7)
                return fail(
                    QStringLiteral("prompt takes {\"result\": 6|7, \"mode\": 0|1} or null"));
            const bool destroy = answer.toObject().value("mode").toInt() == 1;
            steps.append(QJsonObject{{"gesture", "form"},
                                     {"control", "chkDestroy"},
                                     {"do", destroy ? "check" : "uncheck"}});
            steps.append(QJsonObject{{"gesture", "form"},
                                     {"control", result == 6 ? "cmdOk" : "cmdCancel"},
                                     {"do", "click"}});
        } else if (!answer.isNull()) {
            return fail(QStringLiteral("prompt takes {\"result\": 6|7, \"mode\": 0|1} or null"));
        } else {
            steps.append(QJsonObject{{"gesture", "form"}, {"do", "close"}});
        }
        m_scriptedDialogs.append({QStringLiteral("frmVCPrompt2"), steps, std::nullopt});
        ok = true;
    } else if (o.contains("gesture"))
        ok = doGesture(o);
    else if (o.contains("dump"))
        ok = doDump(o);
    else if (o.contains("screenshot")) {
        const QString path = m_site.absoluteFilePath(o.value("screenshot").toString());
        // The control is shot by default; "form" picks a loaded form's window and "window" a
        // viewer window. When both are given, the form must still exist but the viewer window is
        // the one saved. The path is relative to the site folder.
        QWidget* shown = m_control;
        if (o.contains("form") && !(shown = loadedFormWindow(o.value("form").toString())))
            return fail(QStringLiteral("no loaded form ") + o.value("form").toString());
        if (o.contains("window") &&
            !(shown = viewerWindowByKey(m_control, o.value("window").toVariant().toString())))
            return fail(QStringLiteral("no open viewer window ") +
                        o.value("window").toVariant().toString());
        // A failed save prints the error, and "|| fail" makes ok false.
        ok = shown->grab().save(path, "PNG") || fail(QStringLiteral("cannot write ") + path);
    } else if (o.contains("dialog")) {
        if (!o.value("steps").isArray())
            return fail(QStringLiteral("a dialog line takes \"steps\": [...]"));
        // The steps wait here until a modal show of a form with this name calls runModal.
        m_scriptedDialogs.append(
            {o.value("dialog").toString(), o.value("steps").toArray(), std::nullopt});
        ok = true;
    } else if (o.contains("form") && o.size() == 1) {
        // The next web-link dialog, answered as the user answers it: {"OK": true, "URLPath":
        // TEXT} types the address and confirms, {"OK": false} cancels, null uses the close box.
        // The show prints {"event": "Form", "form": "frmLink", "title": ..., "answer": ...}.
        const QJsonValue answer = o.value("form");
        const QString usage =
            QStringLiteral("form takes {\"OK\": true, \"URLPath\": TEXT}, {\"OK\": false} or null");
        QJsonArray steps;
        if (answer.isObject()) {
            const QJsonObject a = answer.toObject();
            if (!a.value("OK").isBool())
                return fail(usage);
            if (a.value("OK").toBool()) {
                if (!a.value("URLPath").isString())
                    return fail(usage);
                steps.append(QJsonObject{{"gesture", "form"},
                                         {"control", "txtURL"},
                                         {"do", "type"},
                                         {"text", a.value("URLPath")}});
                steps.append(
                    QJsonObject{{"gesture", "form"}, {"control", "cmdOK"}, {"do", "click"}});
            } else {
                steps.append(
                    QJsonObject{{"gesture", "form"}, {"control", "cmdCancel"}, {"do", "click"}});
            }
        } else if (answer.isNull()) {
            steps.append(QJsonObject{{"gesture", "form"}, {"do", "close"}});
        } else {
            return fail(usage);
        }
        // The raw answer is kept as the recorded answer, which makes runModal print the Form event
        // when frmLink shows.
        m_scriptedDialogs.append({QStringLiteral("frmLink"), steps, answer});
        ok = true;
    } else if (o.contains("modal")) {
        const QString mode = o.value("modal").toString();
        if (mode != QLatin1String("wait") && mode != QLatin1String("return"))
            return fail(QStringLiteral("modal is \"wait\" or \"return\""));
        // The mode stays in force for every later modal show until another "modal" line changes
        // it.
        m_modalWait = mode == QLatin1String("wait");
        ok = true;
    } else if (o.contains("resize")) {
        const QJsonArray size = o.value("resize").toArray();
        if (size.size() != 2)
            return fail(QStringLiteral("resize takes [W, H] in twips"));
        // Sizes are in twips and converted to pixels; a value that is not a number counts as 0.
        m_window->resize(twipsToPixels(size[0].toDouble()), twipsToPixels(size[1].toDouble()));
        ok = true;
    } else {
        // Only the keys: a line's values may carry a password.
        return fail(QStringLiteral("unknown line with keys: ") + o.keys().join(QLatin1Char(',')));
    }
    // Lets the events the line caused, such as repaints and queued signals, run before the next
    // line.
    QCoreApplication::processEvents();
    return ok;
}

// "file" takes precedence over the value key and is read as UTF-8 relative to the site folder.
// Other values go through QVariant, so 12 gives "12" and true gives "true", while a missing key
// gives empty text. A file that cannot be read prints its own error and returns nullopt, so
// callers only return false.
std::optional<QString> PageHost::textOf(const QJsonObject& line, const char* valueKey) {
    if (line.contains("file")) {
        QFile file(m_site.absoluteFilePath(line.value("file").toString()));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read ") + file.fileName());
            return std::nullopt;
        }
        return QString::fromUtf8(file.readAll());
    }
    const QJsonValue value = line.value(QLatin1String(valueKey));
    return value.isString() ? value.toString() : value.toVariant().toString();
}

// With a hostable set function, that function decides which names exist (the login control matches
// them case-insensitively). Without one, the name must be a Qt property of the control, and
// QObject::setProperty does the work.
bool PageHost::doSet(const QJsonObject& line) {
    const QString name = line.value("set").toString();
    if (!m_hostable.set &&
        m_control->metaObject()->indexOfProperty(name.toLatin1().constData()) < 0)
        return fail(QStringLiteral("no property ") + name);
    QVariant value;
    if (line.contains("file")) {
        const auto text = textOf(line, "value");
        if (!text)
            return false;
        value = *text;
    } else {
        value = line.value("value").toVariant();
    }
    if (m_hostable.set) {
        QString error;
        return m_hostable.set(m_control, name, value, error) || fail(error);
    }
    if (!m_control->setProperty(name.toLatin1().constData(), value))
        return fail(QStringLiteral("cannot set ") + name);
    return true;
}

// The hostable's call function, when present, handles every call. Otherwise the named method is
// invoked by late binding; when that fails, a call with no arguments that names a property reads
// that property, so {"call": "NAME"} works as a getter. The result is printed through jsonOf.
bool PageHost::doCall(const QJsonObject& line) {
    const QString name = line.value("call").toString();
    const QVariantList args = line.value("args").toArray().toVariantList();
    QVariant result;
    QString error;
    if (m_hostable.call) {
        if (!m_hostable.call(m_control, name, args, result, error))
            return fail(error);
    } else if (!invokeByName(m_control, name, args, result, error)) {
        const QByteArray property = name.toLatin1();
        if (!args.isEmpty() || m_control->metaObject()->indexOfProperty(property.constData()) < 0)
            return fail(error);
        result = m_control->property(property.constData());
    }
    emitLine({{"result", jsonOf(result)}});
    return true;
}

// null clears the answer, so later requests go to the responder. Otherwise the action value and
// data text are kept and passed to the hostable's answer for every later request.
bool PageHost::doAnswer(const QJsonObject& line) {
    if (line.value("answer").isNull()) {
        m_answer.reset();
        return true;
    }
    const auto data = textOf(line, "data");
    if (!data)
        return false;
    m_answer = qMakePair(line.value("answer").toVariant(), *data);
    return true;
}

// Returns at once when the action was raised since the previous wait (or the script's start);
// otherwise runs the event loop until it is, or fails after the timeout.
bool PageHost::doWait(const QJsonObject& line) {
    // "timeout" is optional but must be a positive number of seconds when given; it defaults to
    // 60.
    const QJsonValue wait = line.value("wait");
    const QJsonValue timeout = line.value("timeout");
    if (!wait.isObject() || !wait.toObject().value("action").isDouble() ||
        (!timeout.isUndefined() && (!timeout.isDouble() || timeout.toDouble() <= 0)))
        return fail(QStringLiteral("wait takes {\"action\": N} and an optional \"timeout\": S"));
    const int action = wait.toObject().value("action").toInt();
    // Actions raised since the previous wait are already recorded, so a request that came before
    // this line satisfies it at once. Otherwise pageRequest quits the loop as soon as the awaited
    // action arrives.
    if (!m_raisedSinceWait.contains(action)) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_waitFor = action;
        m_waitLoop = &loop;
        // For example, a timeout of 0.5 gives a 500 ms single-shot timer.
        timer.start(int(timeout.toDouble(60) * 1000));
        loop.exec();
        m_waitLoop = nullptr;
        m_waitFor.reset();
        if (!m_raisedSinceWait.contains(action))
            return fail(QStringLiteral("timeout waiting for action %1").arg(action));
    }
    // What the control raised after the awaited action (inside the same event) counts for the
    // next wait line.
    m_raisedSinceWait.remove(0, m_raisedSinceWait.indexOf(action) + 1);
    return true;
}

// An action is numeric unless it arrives as a QString. Every request is recorded for wait lines
// and printed. Action 11 carries an XML report whose Number and Description are printed as an
// Error event and passed to the reporter, and it is never answered. Other requests go to the
// responder when no answer is set, or else to the hostable's answer.
void PageHost::pageRequest(const QVariant& action, const QString& data) {
    const bool numeric = action.typeId() != QMetaType::QString;
    // A string action is recorded as its toInt() value, which is 0 unless the text is a number.
    m_raisedSinceWait << action.toInt();
    if (m_waitLoop && m_waitFor == action.toInt())
        m_waitLoop->quit();
    emitLine({{"event", "SendDataToServer"},
              {"action", numeric ? QJsonValue(action.toInt()) : QJsonValue(action.toString())},
              {"data", data}});
    const bool report = numeric && action.toInt() == 11;
    if (report) {
        XmlDocument doc;
        doc.loadXML(data);
        const XmlNode root = doc.documentElement();
        const int number = root.firstChildElement("Number").text().toInt();
        const QString description = root.firstChildElement("Description").text();
        emitLine({{"event", "Error"}, {"number", number}, {"description", description}});
        if (m_errorReporter)
            m_errorReporter(number, description);
    }
    if (report)
        return;
    if (!m_answer) {
        if (m_responder)
            m_responder(action, data);
        return;
    }
    // An answer that raises another request while it runs has that request printed and recorded,
    // but not answered again, so the answer cannot recurse.
    if (m_answering > 0)
        return;
    ++m_answering;
    m_hostable.answer(m_control, m_answer->first, m_answer->second);
    --m_answering;
}

// Example: a 1000x800 client with frame margins (8, 30, 8, 8) in a 1920x1040 area at the origin
// stays 1000x800, giving a 1016x838 outer size. The frame's top-left is (452, 101), and the
// returned client rectangle starts at (460, 131). A client too large is clamped to the area less
// the frame, and never below 1x1.
QRect placeInside(const QSize& client, const QMargins& frame, const QRect& available) {
    const QSize size = client.boundedTo(available.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
    const QSize outer = size.grownBy(frame);
    const QPoint frameTopLeft(available.left() + (available.width() - outer.width()) / 2,
                              available.top() + (available.height() - outer.height()) / 2);
    return QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size);
}

namespace {

// The margins are the differences between the frame and client geometry; they stay zero until the
// window system reports a frame.
QMargins frameMargins(const QWidget* window) {
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// Places a window inside its screen's available area, and once more when its frame's margins
// become known: the window system tells them only once the window shows (on X11 when the window
// manager has framed it). From then on the window is the user's: a maximized one, or one whose
// frame changes later, is left as it is.
class ScreenPlacement final : public QObject {
public:
    // The window is placed at once, with whatever margins are known then, and re-placed by the
    // filter once real ones appear.
    ScreenPlacement(QWidget* window, const QSize& client)
        : QObject(window), m_window(window), m_client(client) {
        place();
        window->installEventFilter(this);
    }

protected:
    // The window is re-placed only on a show, move or resize while it is in its normal state and
    // its margins differ from those last used. After a re-place while the window is visible, the
    // object deletes itself, so later moves and resizes are left alone.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) ||
            m_window->windowState() != Qt::WindowNoState || frameMargins(m_window) == m_frame)
            return false;
        place();
        if (m_window->isVisible())
            deleteLater();
        return false;
    }

private:
    void place() {
        m_frame = frameMargins(m_window);
        // Without a screen, only the size is set.
        const QScreen* screen = m_window->screen();
        if (!screen) {
            m_window->resize(m_client);
            return;
        }
        const QRect place = placeInside(m_client, m_frame, screen->availableGeometry());
        m_window->resize(place.size());
        // A window's position is its frame's.
        m_window->move(place.topLeft() - QPoint(m_frame.left(), m_frame.top()));
    }

    QWidget* m_window;
    QSize m_client;
    QMargins m_frame;
};

} // namespace

// The placement is parented to the window, so it ends with the window if it has not deleted itself
// before.
void placeOnScreen(QWidget* window, const QSize& client) {
    new ScreenPlacement(window, client);
}

// The offscreen and minimal platforms have no display, so a real dialog could not be shown there.
bool onDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A real dialog opens only when no answer is queued and a display exists; it is printed once
// before it opens and once with what was chosen. Otherwise the next queued answer, or a default
// one when none is queued, is printed and returned.
FileDialogAnswer PageHost::openFile(const FileDialogRequest& request) {
    if (m_fileDialogAnswers.isEmpty() && onDisplay()) {
        // No script line answers it: the user picks the files in the real dialog.
        emitLine({{"event", "FileDialog"},
                  {"fileName", request.fileName},
                  {"filter", request.filter},
                  {"shown", true}});
        FileDialogAnswer answer = qtService<FileDialogService>().openFile(request);
        emitLine({{"event", "FileDialog"}, {"chosen", QJsonArray::fromStringList(answer.paths)}});
        return answer;
    }
    FileDialogAnswer answer =
        m_fileDialogAnswers.isEmpty() ? FileDialogAnswer{} : m_fileDialogAnswers.takeFirst();
    emitLine({{"event", "FileDialog"},
              {"fileName", request.fileName},
              {"filter", request.filter},
              {"chosen", QJsonArray::fromStringList(answer.paths)}});
    return answer;
}

// Follows openFile's pattern: the real dialog only on a display with no queued answer. A cancel
// prints "chosen" as null.
std::optional<uint32_t> PageHost::chooseColour(uint32_t initial) {
    if (m_colourAnswers.isEmpty() && onDisplay()) {
        emitLine({{"event", "ColourDialog"}, {"initial", qint64(initial)}, {"shown", true}});
        const std::optional<uint32_t> answer =
            qtService<ColourDialogService>().chooseColour(initial);
        emitLine({{"event", "ColourDialog"},
                  {"chosen", answer ? QJsonValue(qint64(*answer)) : QJsonValue()}});
        return answer;
    }
    const std::optional<uint32_t> answer =
        m_colourAnswers.isEmpty() ? std::nullopt : m_colourAnswers.takeFirst();
    emitLine({{"event", "ColourDialog"},
              {"initial", qint64(initial)},
              {"chosen", answer ? QJsonValue(qint64(*answer)) : QJsonValue()}});
    return answer;
}

// With no queued answer, msgBoxDefaultAnswer picks one from the button set. The low three bits are
// printed as the buttons and bits 0x70 as the icon; for example, buttons 0x24 prints buttons 4 and
// icon 0x20.
int PageHost::msgBox(const QString& prompt, int buttons, const QString& title) {
    const int answer =
        m_msgBoxAnswers.isEmpty() ? msgBoxDefaultAnswer(buttons) : m_msgBoxAnswers.takeFirst();
    emitLine({{"event", "MsgBox"},
              {"text", prompt},
              {"title", title},
              {"buttons", buttons & 7},
              {"icon", buttons & 0x70},
              {"answer", answer}});
    return answer;
}

// The first handler that recognises the line decides it. Viewer-window gestures come first, then
// lines with "window" (other than form gestures) go to the viewer hostable, then form gestures,
// then the hostable's own gestures, and last the built-in close, toolbar, menu and tree gestures.
bool PageHost::doGesture(const QJsonObject& line) {
    const QString kind = line.value("gesture").toString();
    {
        QString error;
        if (const auto done = viewerWindowGesture(m_control, line, error))
            return *done || fail(error);
        if (line.contains("window") && kind != QLatin1String("form"))
            return doViewerWindowLine(line, false);
        if (const auto done = formGesture(line, error))
            return *done || fail(error);
    }
    if (m_hostable.gesture) {
        QString error;
        if (const auto done = m_hostable.gesture(m_control, line, error))
            return *done || fail(error);
    }
    // Closing goes through eventFilter, which ends the control and runs the on-closed callback.
    if (kind == QLatin1String("close")) {
        m_window->close();
        return true;
    }
    if (kind == QLatin1String("toolbar")) {
        const QString key = line.value("button").toString();
        // The first toolbar holding the key gets the click.
        for (Toolbar* bar : m_hostable.toolbars(m_control)) {
            if (bar->findButton(key)) {
                bar->clickButton(key);
                return true;
            }
        }
        return fail(QStringLiteral("no toolbar button ") + key);
    }
    if (kind == QLatin1String("menu")) {
        MenuSet* menus = m_hostable.menus(m_control);
        MenuItem* item = menus ? menus->find(line.value("item").toString()) : nullptr;
        if (!item)
            return fail(QStringLiteral("no menu item ") + line.value("item").toString());
        item->choose();
        return true;
    }
    if (kind == QLatin1String("expand") || kind == QLatin1String("collapse") ||
        kind == QLatin1String("click") || kind == QLatin1String("rightclick") ||
        kind == QLatin1String("dblclick") || kind == QLatin1String("key"))
        return doTreeGesture(kind, line);
    return fail(QStringLiteral("unknown gesture ") + kind);
}

// A key gesture works only with the target "tree" and sends press and release with the mapped key
// and modifiers. Expand and collapse set the node's state directly, without mouse events, while
// clicks are real mouse events at the node's centre after scrolling it into view.
bool PageHost::doTreeGesture(const QString& kind, const QJsonObject& line) {
    KeyedTree* tree = m_hostable.folderTree ? m_hostable.folderTree(m_control) : nullptr;
    if (!tree)
        return fail(QStringLiteral("no tree"));
    if (kind == QLatin1String("key")) {
        if (line.value("target").toString() != QLatin1String("tree"))
            return fail(QStringLiteral("no key target ") + line.value("target").toString());
        // Codes that qtKeyOfCode cannot map give Key_unknown and fail.
        const auto key = Qt::Key(qtKeyOfCode(line.value("code").toInt()));
        if (key == Qt::Key_unknown)
            return fail(QStringLiteral("no key for code ") +
                        QString::number(line.value("code").toInt()));
        const Qt::KeyboardModifiers modifiers = modifiersOf(line.value("shift").toInt());
        tree->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(tree, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(tree, &release);
        return true;
    }
    const QString key = line.value("key").toString();
    QTreeWidgetItem* node = tree->findNode(key);
    if (!node)
        return fail(QStringLiteral("no tree node ") + key);
    if (kind == QLatin1String("expand") || kind == QLatin1String("collapse")) {
        node->setExpanded(kind == QLatin1String("expand"));
        return true;
    }
    tree->scrollToItem(node);
    const QRect rect = tree->visualItemRect(node);
    if (!tree->viewport()->rect().contains(rect.center()))
        return fail(QStringLiteral("tree node not on screen ") + key);
    QWidget* viewport = tree->viewport();
    const QPoint at = rect.center();
    const Qt::MouseButton button =
        kind == QLatin1String("rightclick") ? Qt::RightButton : Qt::LeftButton;
    clickAt(viewport, at, button, Qt::NoModifier, kind == QLatin1String("dblclick"));
    return true;
}

// Nodes come in the iterator's pre-order, each parent before its children. The level counts
// ancestors, so top-level nodes are 0; without a tree, the array is empty.
QJsonObject PageHost::treeDump() const {
    KeyedTree* tree = m_hostable.folderTree ? m_hostable.folderTree(m_control) : nullptr;
    QJsonArray nodes;
    if (!tree)
        return QJsonObject{{"nodes", nodes}};
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        int level = 0;
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            ++level;
        nodes.append(QJsonObject{{"key", KeyedTree::key(node)},
                                 {"text", node->text(0)},
                                 {"image", KeyedTree::imageKey(node)},
                                 {"level", level},
                                 {"expanded", node->isExpanded()},
                                 {"selected", node->isSelected()}});
    }
    return QJsonObject{{"nodes", nodes}};
}

// A gesture or dump of the viewer hostable on the viewer inside a viewer window of the control.
bool PageHost::doViewerWindowLine(const QJsonObject& line, bool dump) {
    // Read through QVariant, so both 3 and "3" name window "3".
    const QString key = line.value("window").toVariant().toString();
    QWidget* viewer = viewerInWindow(m_control, key);
    const Hostable* hostable = findHostable(QStringLiteral("viewer"));
    if (!viewer || !hostable)
        return fail(QStringLiteral("no open viewer window ") + key);
    // The viewer's handlers get the line without "window", as if it were addressed to the viewer
    // alone. A dump tries dumpLine first, then dump by name.
    QJsonObject inner = line;
    inner.remove("window");
    if (dump) {
        if (hostable->dumpLine)
            if (const auto dumped = hostable->dumpLine(viewer, inner)) {
                emitLine(*dumped);
                return true;
            }
        if (hostable->dump)
            if (const auto dumped = hostable->dump(viewer, inner.value("dump").toString())) {
                emitLine(*dumped);
                return true;
            }
        return fail(QStringLiteral("nothing to dump in a viewer window named ") +
                    inner.value("dump").toString());
    }
    QString error;
    if (hostable->gesture)
        if (const auto done = hostable->gesture(viewer, inner, error))
            return *done || fail(error);
    // Toolbar clicks are handled here only when the viewer's own gesture handler did not recognise
    // the line.
    if (inner.value("gesture").toString() == QLatin1String("toolbar") && hostable->toolbars) {
        const QString button = inner.value("button").toString();
        for (Toolbar* bar : hostable->toolbars(viewer)) {
            if (bar->findButton(button)) {
                bar->clickButton(button);
                return true;
            }
        }
        return fail(QStringLiteral("no toolbar button ") + button);
    }
    return fail(QStringLiteral("unknown gesture in a viewer window ") +
                inner.value("gesture").toString());
}

// A line with "window" goes to the viewer. Otherwise the order is formDump (an "error" key in its
// result becomes a failure), the hostable's dumpLine, the hostable's dump by name, and last the
// built-in dumps below.
bool PageHost::doDump(const QJsonObject& line) {
    const QString what = line.value("dump").toString();
    if (line.contains("window"))
        return doViewerWindowLine(line, true);
    if (const auto dumped = formDump(line)) {
        if (dumped->contains("error"))
            return fail(dumped->value("error").toString());
        emitLine(*dumped);
        return true;
    }
    if (m_hostable.dumpLine) {
        if (const auto dumped = m_hostable.dumpLine(m_control, line)) {
            emitLine(*dumped);
            return true;
        }
    }
    if (m_hostable.dump) {
        // A list dump may name its list.
        const QString asked = what == QLatin1String("list") && line.contains("list")
                                  ? QStringLiteral("list:") + line.value("list").toString()
                                  : what;
        if (const auto dumped = m_hostable.dump(m_control, asked)) {
            emitLine(*dumped);
            return true;
        }
    }
    QJsonObject out{{"dump", what}};
    if (what == QLatin1String("dialog")) {
        // The last modal show as it stood when its script (or the show) ended.
        if (m_lastDialog.isEmpty())
            return fail(QStringLiteral("no dialog was shown"));
        // The snapshot replaces the whole reply, and its "dump" key is overwritten with "dialog".
        out = m_lastDialog;
        out.insert("dump", what);
    } else if (what == QLatin1String("toolbar")) {
        QJsonArray bars;
        for (Toolbar* bar : m_hostable.toolbars(m_control)) {
            QJsonArray buttons;
            for (ToolButton* b : bar->buttons())
                buttons.append(QJsonObject{{"key", b->key()},
                                           {"style", styleName(b->style())},
                                           {"image", b->imageKey()},
                                           {"enabled", b->enabled()},
                                           {"visible", b->visible()},
                                           {"value", b->value()},
                                           {"toolTip", b->toolTipText()},
                                           {"left", b->left()},
                                           {"width", b->width()}});
            // Bar position and size are in twips, while each button's left and width are as the
            // button reports them.
            bars.append(QJsonObject{{"name", bar->objectName()},
                                    {"left", twips::left(bar)},
                                    {"top", twips::top(bar)},
                                    {"width", bar->widthTwips()},
                                    {"height", bar->heightTwips()},
                                    {"visible", !bar->isHidden()},
                                    {"buttons", buttons}});
        }
        out.insert("toolbars", bars);
    } else if (what == QLatin1String("menus")) {
        MenuSet* menus = m_hostable.menus(m_control);
        QJsonArray items;
        // Every item is listed flat with its parent's name, which is empty for top-level items;
        // without a menu set, the list is empty.
        for (MenuItem* item : menus ? menus->all() : QList<MenuItem*>{})
            items.append(
                QJsonObject{{"name", item->name()},
                            {"parent", item->parentItem() ? item->parentItem()->name() : QString()},
                            {"caption", item->caption()},
                            {"enabled", item->enabled()},
                            {"checked", item->checked()},
                            {"visible", item->visible()},
                            {"separator", item->isSeparator()}});
        out.insert("items", items);
    } else if (what == QLatin1String("tree")) {
        out.insert("nodes", treeDump().value("nodes"));
    } else if (what == QLatin1String("window")) {
        const auto rect = [](const QRect& r) {
            return QJsonObject{
                {"left", r.left()}, {"top", r.top()}, {"width", r.width()}, {"height", r.height()}};
        };
        // Rectangles are in pixels: "frame" includes the window decoration and "client" does not.
        // Without a screen, "available" is an empty rectangle.
        const QScreen* screen = m_window->screen();
        out.insert("frame", rect(m_window->frameGeometry()));
        out.insert("client", rect(m_window->geometry()));
        out.insert("available", rect(screen ? screen->availableGeometry() : QRect()));
    } else if (what == QLatin1String("status")) {
        // The first status bar found in the window; without one, the text is empty.
        const QStatusBar* bar = m_window->findChild<QStatusBar*>();
        out.insert("text", bar ? bar->currentMessage() : QString());
        out.insert("title", m_window->windowTitle());
    } else {
        return fail(QStringLiteral("nothing to dump named ") + what);
    }
    emitLine(out);
    return true;
}
