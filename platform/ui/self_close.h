#pragma once
// The self-closing check mode of the programs: with TORVANE_QUIT_AFTER_MS set,
// the main window closes that many milliseconds after start, and first calls
// `report` (to say on standard output what it shows) when
// TORVANE_REPORT_WINDOW is set too. Without the variable nothing happens.
#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace ui {

// The timer that closes `form`; keep it alive while the program runs. Null
// when the mode is off.
std::unique_ptr<Timer> CloseAfterFromEnvironment(Form& form, std::function<void()> report);

}  // namespace ui
