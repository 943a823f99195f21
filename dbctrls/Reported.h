// Errors of a control's own commands (a key, a click, an editor handing its text over),
// which run inside Qt's event delivery and so must not let an error pass on.
#pragma once

#include <utility>

#include "platform/dialogs.h"
#include "platform/qt/guarded.h"

namespace lodgera::ui {

// Runs f; an error it raises is shown in the error box of `dialogs`, or only logged when
// the control has no dialogs service. True when f ran to its end.
template <class F>
bool RunReported(platform::IDialogs* dialogs, F&& f) noexcept {
    return RunGuarded(dialogs, std::forward<F>(f));
}

}  // namespace lodgera::ui
