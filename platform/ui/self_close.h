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
// The same `ms` milliseconds from now, whatever the environment says of
// the time (the report still only with TORVANE_REPORT_WINDOW).
std::unique_ptr<Timer> CloseAfter(Form& form, int ms, std::function<void()> report);

}  // namespace ui
