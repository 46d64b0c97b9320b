/*
 * Shows a Qt message box for the automation codes and works out the answer a box gives by default.
 * The Qt service decodes the style word as three independent bit groups: the icon in 0x70, the
 * button set in 0x7 and the default button in 256/512. It shows the box modally and maps the
 * pressed Qt button back to a MsgBoxResult code. One service instance is created on first use and
 * kept for the process.
 */
#include "platform/forms/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class QtMsgBoxService final : public MsgBoxService {
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        using namespace MsgBoxStyle;
        using namespace MsgBoxResult;
        QMessageBox box;
        box.setTextFormat(Qt::PlainText);
        // CRLF pairs in the prompt become single LF line breaks, and plain text keeps markup-like
        // prompts literal.
        box.setText(QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
        // Icon codes other than the four listed, including 0, show no icon.
        switch (buttons & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        struct Choice {
            QMessageBox::StandardButton button;
            int result;
        };
        QList<Choice> choices;
        // Button sets 6 and 7 fall to the default and show OK alone.
        switch (buttons & 0x7) {
        case vbOKCancel:
            choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbAbortRetryIgnore:
            choices = {{QMessageBox::Abort, vbAbort},
                       {QMessageBox::Retry, vbRetry},
                       {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            choices = {{QMessageBox::Yes, vbYes},
                       {QMessageBox::No, vbNo},
                       {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo:
            choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
            break;
        case vbRetryCancel:
            choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
            break;
        default:
            choices = {{QMessageBox::Ok, vbOK}};
            break;
        }
        for (const Choice& c : choices)
            box.addButton(c.button);
        // DefaultButton3 wins when both flags are set; a default beyond the box's buttons, such as
        // button 3 of a Yes/No box, sets no default button.
        const int defaultIndex = (buttons & vbDefaultButton3)   ? 2
                                 : (buttons & vbDefaultButton2) ? 1
                                                                : 0;
        if (defaultIndex < choices.size())
            box.setDefaultButton(choices[defaultIndex].button);
        const auto pressed = QMessageBox::StandardButton(box.exec());
        for (const Choice& c : choices)
            if (c.button == pressed)
                return c.result;
        // Closed without a button (Esc, the window's close box): Cancel where there is one;
        // a Yes/No box counts it as No; otherwise the only button.
        for (int fallback : {vbCancel, vbNo})
            for (const Choice& c : choices)
                if (c.result == fallback)
                    return fallback;
        // Reached for OK-only and Abort/Retry/Ignore boxes, returning OK or Abort.
        return choices.front().result;
    }
};

} // namespace

// The function-local static is built on the first call and shared by every later caller.
template <> MsgBoxService& qtService<MsgBoxService>() {
    static QtMsgBoxService service;
    return service;
}

int msgBoxDefaultAnswer(int buttons) {
    using namespace MsgBoxResult;
    static const int first[] = {vbOK, vbOK, vbAbort, vbYes, vbYes, vbRetry};
    static const int second[] = {vbOK, vbCancel, vbRetry, vbNo, vbNo, vbCancel};
    static const int third[] = {vbOK, vbCancel, vbIgnore, vbCancel, vbNo, vbCancel};
    // The low three bits pick the button set, with 6 and 7 read as 5. For example, vbYesNo +
    // vbDefaultButton2 = 260 gives set 4 and second[4], vbNo.
    const int set = qBound(0, buttons & 7, 5);
    if (buttons & MsgBoxStyle::vbDefaultButton3)
        return third[set];
    if (buttons & MsgBoxStyle::vbDefaultButton2)
        return second[set];
    return first[set];
}
