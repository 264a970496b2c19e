#pragma once
// Operating a modal dialog from a test as a user would: once it is up, a
// timer of its nested loop does what the user does.
#include <functional>

#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace mech {

inline int ShowModalAndDo(ui::Form& form, const std::function<void()>& user) {
  ui::Timer actor;
  actor.SetInterval(20);
  actor.on_timer = [&] {
    if (!form.Modal()) return;
    actor.SetEnabled(false);
    user();
  };
  return form.ShowModal();
}

}  // namespace mech
