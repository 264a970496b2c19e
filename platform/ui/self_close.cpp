#include "platform/ui/self_close.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {
// Milliseconds a variable gives, or -1 when it is unset.
int MillisecondsOf(const char* name) {
  const char* ms = std::getenv(name);
  return ms ? std::max(0, std::atoi(ms)) : -1;
}
}  // namespace

bool SelfClosing() {
  return std::getenv("TORVANE_QUIT_AFTER_MS") != nullptr || std::getenv("TORVANE_QUIT_AFTER_SHOWN_MS") != nullptr;
}

bool WaitingForAnswer() { return QApplication::activeModalWidget() != nullptr; }

SelfClose::SelfClose(Form& form, std::function<void()> report, std::function<bool()> shown,
                     std::function<void()> on_shown, int latest_ms, int after_shown_ms)
    : form_(form), report_(std::move(report)), shown_(std::move(shown)), on_shown_(std::move(on_shown)) {
  // A timer is made ticking: each is stopped but the ones armed here.
  for (Timer* t : {&latest_, &watch_, &after_shown_}) t->SetEnabled(false);
  if (latest_ms >= 0) {
    latest_.SetInterval(std::max(1, latest_ms));
    latest_.on_timer = [this] { Close(); };
    latest_.SetEnabled(true);
  }
  if (after_shown_ms < 0) return;
  after_shown_.SetInterval(std::max(1, after_shown_ms));
  after_shown_.on_timer = [this] { Close(); };
  // Asked at every tick of the system clock: the loop, and any box's loop,
  // runs it between the program's own work.
  watch_.SetInterval(1);
  watch_.on_timer = [this, after_shown_ms] {
    if (!shown_()) return;
    watch_.SetEnabled(false);
    seen_ = true;
    if (on_shown_) on_shown_();
    if (after_shown_ms == 0)
      Close();
    else
      after_shown_.SetEnabled(true);
  };
  watching_ = true;
  watch_.SetEnabled(true);
}

void SelfClose::Close() {
  if (closed_) return;
  closed_ = true;
  for (Timer* t : {&latest_, &watch_, &after_shown_}) t->SetEnabled(false);
  if (std::getenv("TORVANE_REPORT_WINDOW")) {
    // A check that waited for what the program shows learns that it never
    // came, rather than reading what was there as all of it.
    if (watching_ && !seen_) std::printf("not shown before the latest close\n");
    if (report_) report_();
    std::fflush(stdout);
  }
  form_.Close();
}

std::unique_ptr<SelfClose> CloseAfterFromEnvironment(Form& form, std::function<void()> report,
                                                     std::function<bool()> shown, std::function<void()> on_shown) {
  const int latest = MillisecondsOf("TORVANE_QUIT_AFTER_MS");
  const int after_shown = MillisecondsOf("TORVANE_QUIT_AFTER_SHOWN_MS");
  if (latest < 0 && after_shown < 0) return nullptr;
  if (!shown) {
    // The window is activated once it was shown, its showing handled. An
    // activation that comes while the first one's work serves the loop is
    // not the end of that work.
    struct Opening {
      int running = 0;
      bool done = false;
    };
    auto opening = std::make_shared<Opening>();
    form.on_activate = [handler = std::move(form.on_activate), opening] {
      // Ended also by what the handler throws, which the loop reports.
      struct Running {
        Opening& o;
        explicit Running(Opening& opening) : o(opening) { ++o.running; }
        ~Running() {
          if (--o.running == 0) o.done = true;
        }
      } running(*opening);
      if (handler) handler();
    };
    shown = [opening] { return opening->done || WaitingForAnswer(); };
  }
  return std::make_unique<SelfClose>(form, std::move(report), std::move(shown), std::move(on_shown), latest,
                                     after_shown);
}

}  // namespace ui
