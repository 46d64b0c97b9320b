#pragma once

#include "platform/forms/colourdialog.h"
#include "platform/forms/filedialog.h"
#include "platform/forms/msgbox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>

struct Hostable;
class QMargins;
class QRect;
class QSize;
class QWidget;

// The stand-in for the page: places one control in a window and runs a script of JSON lines,
// writing one JSON line to its output for everything the control raises or shows.
//
// Script lines: {"set": NAME, "value"|"file": ...}; {"call": NAME, "args": [...]} (a method, or
// the value of a readable property of that name when there is no method); {"answer": CODE,
// "data"|"file": ...} (from then on every request but an error report is answered inside its
// event; requests raised while an answer is handled are not answered; "answer": null stops);
// {"msgbox": ANSWER}; {"popup": ITEM} (the next pop-up chooses ITEM; null dismisses it; each
// pop-up prints {"event": "Popup", "x", "y"} in twips); {"gesture": "toolbar", "button": KEY} and
// {"gesture": "menu", "item": NAME}; the tree's {"gesture":
// "expand"|"collapse"|"click"|"rightclick"|"dblclick", "key": KEY} and {"gesture": "key", "target":
// "tree", "code": N, "shift": N} (a virtual-key number and a shift mask); {"gesture": "close"}
// closes the page's window as its close box does, which ends the control; {"dump":
// "toolbar"|"menus"|"tree"}; {"screenshot": PATH}; {"resize": [W, H]} in twips; {"dump": "status"}
// prints the window's status line (empty without one) and its title. Relative file paths are taken
// from the site folder. Message boxes, input boxes, the folder picker, pop-up menus and modal shows
// are scripted: nothing waits for a user. A hostable may put properties, and run gestures and
// dumps, of its own (see Hostable).
//
// Forms: the form gestures and dumps of formgestures.h reach every loaded form by name;
// {"screenshot": PATH, "form": NAME} saves one form. A modal show returns at once and leaves the
// window open; {"dialog": FORM, "steps": [LINE, ...]} scripts the next modal show of FORM (the
// steps run inside the show, "form" defaulting to FORM, and a dialog the steps leave open is
// closed by its close box; steps may also be {"check": KEY, "on": B}, {"dblclick": KEY} and
// {"press": BUTTON}, see printergestures.h); {"dump": "dialog"} prints the last modal show as
// its script left it; {"printer": ...} answers the next printer dialog (printergestures.h);
// {"shell": "ok"|"notfound"|"pathnotfound"|"denied"|"incomplete"|"noassoc"|"other"} is the
// result of the next call of the desktop's shell: a scripted run never starts a program, each
// call prints {"event": "Shell", "kind": "file"|"url"|"chooser", "target": TEXT} and answers
// "ok" unless a result is queued.
// {"modal": "wait"} makes later modal shows run the following script
// lines inside the show until the window closes ({"modal": "return"} restores the default).
//
// Transfers: {"folder": PATH} answers the next folder picker (null cancels, as does a picker
// without an answer); {"wait": {"action": N}, "timeout": S} returns at once when the control has
// raised action N since the previous "wait" line (or the script's start), otherwise runs the
// event loop until it does, else fails with "timeout waiting for action N" after S seconds
// (default 60).
//
// {"dump": "window"} prints the page's window: its "frame" and its "client" area, and the
// "available" area of its screen, each as {left, top, width, height} in pixels.
// True when windows show on a display (neither the offscreen nor the minimal platform): the
// file, colour and printer dialogs that no script line answers are then the real ones.
bool onDisplay();

// Where a window whose client area is to be of the given size goes on a screen: its frame (the
// client area and the frame's margins) centred in the screen's available area, the client area
// shrunk where that area is smaller. Answers the client area's geometry.
QRect placeInside(const QSize& client, const QMargins& frame, const QRect& available);
// Sizes and places a window so, and again once the window system tells its frame's margins
// (when the window shows): its frame lies inside the available area of its screen.
void placeOnScreen(QWidget* window, const QSize& client);

class PageHost : public QObject,
                 private MsgBoxService,
                 private FileDialogService,
                 private ColourDialogService {
public:
    // The window is sized to the control; it shows once show() is called, so that a host may
    // size and place it first.
    PageHost(const Hostable& hostable, const QDir& site, QTextStream& out);
    ~PageHost() override;

    void show();

    // Runs one line; false (after an "error" line) when the line cannot be run.
    bool runLine(const QString& line);
    // Called by the hostable's wiring for each request the control raises.
    void pageRequest(const QVariant& action, const QString& data);
    // Called by the hostable's wiring for any other event the control raises: one output line.
    void printEvent(const QJsonObject& event) { emitLine(event); }

    QWidget* control() const { return m_control; }
    // Where modal shows in "wait" mode read the script's following lines; nullopt at its end.
    void setLineSource(std::function<std::optional<QString>()> next) {
        m_nextLine = std::move(next);
    }
    // True once a line run inside a modal show could not run.
    bool failed() const { return m_failed; }
    // Plays a modal show of the window (see above); the dialog runner's result.
    int runModal(QWidget* window);
    QWidget* window() const { return m_window; }
    // The site folder: relative file paths of the script are taken from it.
    const QDir& site() const { return m_site; }
    // Answers the requests that no script answer covers (error reports excepted); the demo
    // store's host installs one.
    // Puts back the desktop's own message boxes, menus, folder picker and shell in place of the
    // scripted ones, for a window that a user drives.
    void useDesktopServices();
    void setResponder(std::function<void(const QVariant& action, const QString& data)> responder) {
        m_responder = std::move(responder);
    }
    // Shows each error the control reports to its page (action 11), as a site's page does.
    void setErrorReporter(std::function<void(int number, const QString& description)> reporter) {
        m_errorReporter = std::move(reporter);
    }
    // Called once the page's window has been closed and the control ended with it.
    void setOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }
    // Runs the control's end sequence, once (closing the window runs it, else the destructor).
    void endControl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    FileDialogAnswer openFile(const FileDialogRequest& request) override;
    std::optional<uint32_t> chooseColour(uint32_t initial) override;
    void emitLine(const QJsonObject& object);
    bool fail(const QString& message);
    std::optional<QString> textOf(const QJsonObject& line, const char* valueKey);

    bool doSet(const QJsonObject& line);
    bool doCall(const QJsonObject& line);
    bool doAnswer(const QJsonObject& line);
    bool doGesture(const QJsonObject& line);
    bool doViewerWindowLine(const QJsonObject& line, bool dump);
    bool doDump(const QJsonObject& line);
    bool doWait(const QJsonObject& line);
    bool doTreeGesture(const QString& kind, const QJsonObject& line);
    QJsonObject treeDump() const;

    const Hostable& m_hostable;
    FormsServices m_forms;
    QDir m_site;
    QTextStream& m_out;
    QWidget* m_window = nullptr;
    QWidget* m_control = nullptr;
    QList<int> m_msgBoxAnswers;
    QList<FileDialogAnswer> m_fileDialogAnswers;
    QList<std::optional<uint32_t>> m_colourAnswers; // BGR, or nullopt for a cancel
    std::optional<QPair<QVariant, QString>> m_answer;
    int m_answering = 0;
    std::function<void(const QVariant&, const QString&)> m_responder;
    std::function<void(int, const QString&)> m_errorReporter;
    std::function<void()> m_onClosed;
    bool m_controlEnded = false;
    // The scripted modal shows: the form, the steps run inside the show, and for a "form" line
    // the answer that the show prints as a "Form" event.
    struct ScriptedDialog {
        QString form;
        QJsonArray steps;
        std::optional<QJsonValue> recorded;
    };
    QList<ScriptedDialog> m_scriptedDialogs;
    QJsonObject m_lastDialog; // the form dump of the last modal show
    bool m_modalWait = false;
    bool m_failed = false;
    std::function<std::optional<QString>()> m_nextLine;
    // The actions raised since the last "wait" line, and the wait in progress.
    QList<int> m_raisedSinceWait;
    std::optional<int> m_waitFor;
    class QEventLoop* m_waitLoop = nullptr;
};
