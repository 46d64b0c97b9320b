#pragma once

#include "platform/automation/vberror.h"
#include "platform/printing/printerdialog.h"

#include <QList>
#include <optional>

// A printer dialog that records each request and answers from a script: the next answer, or a
// cancel when none is queued or the answer is nullopt. Installs itself in the services set in
// force for its lifetime.
class ScriptedPrinterDialog : public PrinterDialogService {
public:
    ScriptedPrinterDialog() : m_services(formsServices()) {
        m_services.install<PrinterDialogService>(this);
    }
    ~ScriptedPrinterDialog() override { m_services.install<PrinterDialogService>(nullptr); }

    QList<PrinterDialogRequest> requests;
    QList<std::optional<PrinterDialogAnswer>> answers;
    QWidget* lastOwner = nullptr;

    bool showPrinter(const PrinterDialogRequest& request, PrinterDialogAnswer& answer,
                     QWidget* owner) override {
        requests << request;
        lastOwner = owner;
        const std::optional<PrinterDialogAnswer> next =
            answers.isEmpty() ? std::nullopt : answers.takeFirst();
        if (!next) {
            if (request.cancelError)
                raiseError(kPrinterDialogCancel, QStringLiteral("Cancel was selected."));
            return false;
        }
        answer = *next;
        return true;
    }

private:
    FormsServices& m_services;
};
