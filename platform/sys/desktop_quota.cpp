#include "platform/sys/desktop_quota.h"

#include <algorithm>

#include "platform/sys/clock.h"

namespace sys {

void DesktopQuota::StartRun() { this_run_ = 0; }

bool DesktopQuota::Admit(std::string_view what) {
  const uint32_t now = Milliseconds();
  // Unsigned difference: the counter's wrap-around after 49 days is harmless.
  const uint32_t gained = (now - refilled_at_) / kRefillMs;
  if (gained > 0) {
    allowance_ = gained >= uint32_t(kBurst) ? kBurst : std::min(kBurst, allowance_ + int(gained));
    refilled_at_ += gained * kRefillMs;
  }
  // A full allowance gains nothing by waiting: the next refill counts from now.
  if (allowance_ == kBurst) refilled_at_ = now;
  if (this_run_ < kPerRun && allowance_ > 0) {
    ++this_run_;
    --allowance_;
    return true;
  }
  if (!held_back_) first_held_back_.assign(what);
  held_back_ = true;
  return false;
}

std::string DesktopQuota::TakeHeldBackMessage() {
  if (told_ || !held_back_) return {};
  told_ = true;
  return "实验程序要交给桌面打开的网址或文件太多，“" + first_held_back_ + "”及其后多出的都没有打开。";
}

}  // namespace sys
