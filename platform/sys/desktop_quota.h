#pragma once
// How much the programs of one document may hand the desktop. A rule per
// target (once a run, once a second) still lets a loop over many different
// addresses start a browser per address, so every hand-out also counts
// against two limits that span all targets: a few per run of a program, and
// a pace over time (a short burst, then one now and then). What goes over
// either is dropped, and the user is told once what was held back.
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

class DesktopQuota {
 public:
  // Hand-outs one run of a program may make.
  static constexpr int kPerRun = 5;
  // Hand-outs at once across every run and target; the allowance grows by
  // one every kRefillMs up to kBurst again.
  static constexpr int kBurst = 8;
  static constexpr uint32_t kRefillMs = 2000;

  // A run of a program starts: its own count starts again, the pace goes on.
  void StartRun();
  // True when one more hand-out may go now, and counts it. Otherwise `what`
  // is held back (the first held back is named in the message).
  bool Admit(std::string_view what);
  // The message about what was held back, once: empty before anything was
  // held back and after the message has been taken.
  std::string TakeHeldBackMessage();

 private:
  int this_run_ = 0;
  int allowance_ = kBurst;
  uint32_t refilled_at_ = 0;
  bool held_back_ = false;
  std::string first_held_back_;
  bool told_ = false;
};

}  // namespace sys
