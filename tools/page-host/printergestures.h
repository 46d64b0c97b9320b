#pragma once

#include "platform/printing/printerdialog.h"

#include <QDir>
#include <QJsonObject>
#include <QList>
#include <optional>

class PageHost;

// The printer dialog as a script answers it. {"printer": {"device": D, "from": F, "to": T,
// "copies": N, "orientation": 1|2, "output": PATH}} answers the next printer dialog ("output"
// prints to that PDF file, relative to the site folder and refused outside it; without it the
// printer named D); {"printer": null} cancels it, as does a dialog no line answers offscreen (on a
// display the real printer dialog opens for it). Each dialog prints {"event": "PrinterDialog",
// "flags", "maxPage", "device"}.
class ScriptedPrinterDialogs final : public PrinterDialogService {
public:
    PageHost* host = nullptr;
    // Queues the line's answer; false with the reason when the line cannot be used.
    bool queue(const QJsonObject& line, const QDir& site, QString& error);
    bool showPrinter(const PrinterDialogRequest& request, PrinterDialogAnswer& answer,
                     QWidget* owner) override;

private:
    QList<std::optional<PrinterDialogAnswer>> m_answers;
};

// A step of a "dialog" line in its short forms, made a form gesture of that window:
// {"check": KEY, "on": true|false} and {"dblclick": KEY} act on the form's list that holds KEY
// (else its first list), {"press": BUTTON} clicks a button. Other steps come back as they are.
QJsonObject expandDialogStep(const QJsonObject& step, QWidget* window);
