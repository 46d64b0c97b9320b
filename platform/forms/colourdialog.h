#pragma once

#include "platform/forms/formsservices.h"

#include <cstdint>
#include <optional>

// The colour dialog. Everything that asks the user for a colour goes through the current
// ColourDialogService, which tests replace with a scripted fake; production shows a non-native
// Qt colour dialog through the dialog runner. Colours are COLORREF 0x00BBGGRR on both sides.
class ColourDialogService {
public:
    virtual ~ColourDialogService() = default;
    // Shows the dialog modally, opened on initial; the chosen colour, or nothing when the user
    // cancelled.
    virtual std::optional<uint32_t> chooseColour(uint32_t initial) = 0;
};

template <> ColourDialogService& qtService<ColourDialogService>();
inline ColourDialogService& colourDialogService() {
    return formsService<ColourDialogService>();
}
// Installing nullptr restores the Qt one. Not owned.
