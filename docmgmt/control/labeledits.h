#pragma once

#include "kit/notifier.h"

#include <QString>

// A pane's label edits as the rename follows them: an edit is about to start (a handler that
// sets cancel refuses it), the user confirmed a text (setting cancel puts the text before the
// edit back), the user left the edit with Esc.
struct LabelEditEvents {
    Notifier<bool&> starts;
    Notifier<const QString&, bool&> confirmed;
    Notifier<> cancelled;
};
