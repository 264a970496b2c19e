#pragma once
// What the pop-up commands and the double-click do to the picked object,
// apart from the window that offers them: switching, repairing, deleting,
// opening a black box and the box's password check.
#include <cstdint>
#include <functional>
#include <string>

#include "classic/circuit/model/player.h"

namespace volt {

inline constexpr const char* kMsgWrongPassword = "您输入的密码不正确。";

// The double-click (TForm1::Image1DblClick): a switch flips, a double-throw
// switch takes the side its last press hit; the change shows after the
// next tick's step.
void DoubleClickPicked(VoltPlayer& player);
// "修复" (TForm1::N5Click): a burnt bulb or a blown fuse is whole again and
// a step runs at once; false (and no step) for anything else.
bool RepairPicked(VoltPlayer& player);
// "删除" (TForm1::N6Click): deletes the selection, then runs one step.
void DeletePicked(VoltPlayer& player);
// "打开盒子" for a box without a password: the box goes and true; false when
// the box has a password (the password window decides) or is no box.
bool OpenPickedBoxWithoutPassword(VoltScene& scene);

// The password window's check (TForm31::BitBtn1Click). The box's password
// only conceals what the box covers; it protects nothing else. Each wrong
// try is answered by the message and then a wait that doubles with every
// further wrong try (from 1 s up to 16 s), so guessing is slow; the count
// of wrong tries outlives the window (the player keeps it).
class BlackBoxLock {
 public:
  static constexpr int kFirstWaitMs = 1000;
  static constexpr int kLongestWaitMs = 16000;

  BlackBoxLock(VoltScene& scene, int box, int& failures) : scene_(scene), box_(box), failures_(failures) {}

  // How a wrong try is slowed; the window waits while it keeps serving
  // events. Tests record the waits instead.
  std::function<void(int ms)> wait;

  // True when `entry` is the password exactly: the box is removed.
  bool Try(const std::string& entry);

 private:
  VoltScene& scene_;
  int box_;
  int& failures_;
};

}  // namespace volt
