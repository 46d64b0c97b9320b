/*
 * Supplies the production colour dialog service: a non-native QColorDialog opened on the caller's
 * BGR colour, shown modally through the current dialog runner, with the accepted colour converted
 * back to BGR.
 */
#include "platform/forms/colourdialog.h"
#include "platform/forms/dialogrunner.h"
#include "platform/gdi/colors.h"

#include <QColorDialog>
#include <QPointer>

namespace {

class QtColourDialogService final : public ColourDialogService {
public:
    std::optional<uint32_t> chooseColour(uint32_t initial) override {
        // Held in a QPointer because the modal show may end with the dialog destroyed; a null
        // pointer afterwards gives no colour.
        QPointer<QColorDialog> dialog = new QColorDialog(colorFromBgr(initial));
        dialog->setObjectName(QStringLiteral("dlg"));
        dialog->setOption(QColorDialog::DontUseNativeDialog, true);
        const int result = dialogRunner().showModal(dialog);
        if (!dialog)
            return std::nullopt;
        std::optional<uint32_t> chosen;
        if (result == QDialog::Accepted && dialog->selectedColor().isValid())
            chosen = bgrFromColor(dialog->selectedColor()) & 0x00FFFFFFu;
        delete dialog;
        return chosen;
    }
};

} // namespace

template <> ColourDialogService& qtService<ColourDialogService>() {
    static QtColourDialogService service;
    return service;
}
