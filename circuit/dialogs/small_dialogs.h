#pragma once
// The wire dialog (TForm24 "导线"), the black box's password dialog (TForm25
// "黑箱密码") with the gate that compares what was typed, and the about box
// (TForm23).
#include <functional>
#include <string>

#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

// TForm24: Edit1 the width (a whole number; 0 comes back as 2), Label3 the
// colour swatch that opens the colour dialog, CheckBox1 "标记电流方向".
class WireDialog : public PropertyDialog {
 public:
  WireDialog();
  int lineWidth = 2;
  gfx::Color lineColour = 0;
  bool currentArrows = false;

 protected:
  void Show() override;
  bool Confirm() override;
  void Clicked(const std::string& id) override;

 private:
  gfx::Color last_chosen_ = gfx::clBlack;  // the colour dialog opens on it
};

// TForm25: Edit1 the typed password. The dialog tests nothing itself; it
// opens with the field empty, so nothing typed for another box (or preset)
// is offered.
class PasswordDialog : public PropertyDialog {
 public:
  PasswordDialog();

 protected:
  void Show() override;
  bool Confirm() override { return true; }
};

inline constexpr const char* kMsgWrongPassword = "密码不正确";

// Compares a typed password with the box's own, byte for byte. Each wrong
// try after the first in a row waits longer before it is answered (1 s,
// then doubling up to 16 s), so guessing is slow; a right one clears the
// count. The wait is the window's (a loop that keeps the program drawing),
// or a test's.
class BlackBoxGate {
 public:
  static constexpr int kFirstDelayMs = 1000;
  static constexpr int kLongestDelayMs = 16000;

  // True when `typed` is the password; a wrong try waits, then says so.
  bool Try(const std::string& typed, const std::string& password);
  // The wait before the n-th wrong try in a row is answered.
  static int DelayFor(int wrong_tries);
  int WrongTries() const { return wrong_tries_; }

  std::function<void(int milliseconds)> wait;

 private:
  int wrong_tries_ = 0;
};

// TForm23: the program's title and build, and a link to the maker's page.
struct AboutBox {
  static constexpr const char* kCaption = "关于QuillmarkTorvane电学";
  static constexpr const char* kTitle = "Torvane--电学5.0编译文件";
  static constexpr const char* kBuild = "build113004";
  static constexpr const char* kMaker = "Quillmark 物理实验室软件";
  static constexpr const char* kHomePage = "https://quillmark.example/";
  // Label1Click: the maker's page through the desktop; nothing is reported
  // when it cannot be opened.
  static void Label1Click();
};

}  // namespace circuit
