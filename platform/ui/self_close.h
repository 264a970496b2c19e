#pragma once
// The self-closing check mode of the programs, for checks that start one
// and need it to end by itself. With TORVANE_QUIT_AFTER_MS set, the main
// window closes that many milliseconds after start. With
// TORVANE_QUIT_AFTER_SHOWN_MS set, it closes that many milliseconds after it
// has shown what it was started to show, however long that takes on a
// loaded machine; TORVANE_QUIT_AFTER_MS is then only the latest it closes.
// Before closing it calls `report` (to say on standard output what it
// shows) when TORVANE_REPORT_WINDOW is set too. Without either variable
// nothing happens.
#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace ui {

// Whether the program runs in the check mode (nobody there to answer it).
bool SelfClosing();

// A window (a message box, a dialog) is up waiting for an answer.
bool WaitingForAnswer();

class SelfClose {
 public:
  // `shown` is asked on the loop until it answers true; `on_shown` is then
  // called once.
  SelfClose(Form& form, std::function<void()> report, std::function<bool()> shown,
            std::function<void()> on_shown, int latest_ms, int after_shown_ms);
  SelfClose(const SelfClose&) = delete;
  SelfClose& operator=(const SelfClose&) = delete;

 private:
  void Close();
  Form& form_;
  std::function<void()> report_;
  std::function<bool()> shown_;
  std::function<void()> on_shown_;
  // Waiting for `shown`, and it answered true.
  bool watching_ = false, seen_ = false;
  bool closed_ = false;
  Timer latest_, watch_, after_shown_;
};

// What closes `form` in the check mode as the environment sets it; keep it
// alive while the program runs. Null when the mode is off. `shown` is what
// the program must have shown; by default the window has shown what it
// loads as it opens (the handlers of its first showing and activation have
// returned), or a window waits for an answer in front of it (what it said of
// what it could not show). Made before the window is shown.
std::unique_ptr<SelfClose> CloseAfterFromEnvironment(Form& form, std::function<void()> report,
                                                     std::function<bool()> shown = {},
                                                     std::function<void()> on_shown = {});

}  // namespace ui
