#pragma once
// The classic circuit player's small windows: the store of bulb pictures,
// the short-circuit warning, the black box's password window and the about
// window. Their checks live in the UI-free player (commands.h); these only
// bind controls.
#include <string>

#include "classic/circuit/model/commands.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace volt {

inline constexpr const char* kMakerSite = "http://www.quillmark.cn";

// "额定功率的视觉亮度": never shown; its pictures are the bulb from dark
// (Image1) to brightest (Image10) and burnt out (Image11).
class TForm20 : public ui::Form {
 public:
  explicit TForm20(ui::Form* owner);
  ui::Image Image1{*this}, Image2{*this}, Image3{*this}, Image4{*this}, Image5{*this}, Image6{*this},
      Image7{*this}, Image8{*this}, Image9{*this}, Image10{*this}, Image11{*this};
  // Image1 .. Image11 by number.
  ui::Image& Bulb(int image);
};

// "警告": the short-circuit warning, its message over a warning picture.
class TForm4 : public ui::Form {
 public:
  explicit TForm4(ui::Form* owner);
  ui::Image Image1{*this};
  ui::Label Label1{*this};
  void Image1Click() { Close(); }
  void FormActivate() {}
  void FormClose() {}
  // The owner's middle is where it opens.
  int ShowOver(const ui::Control& owner);
};

// "输入开盒密码": asks for the picked black box's password. The entry is
// masked and starts empty every time the window is activated.
class TForm31 : public ui::Form {
 public:
  TForm31(ui::Form* owner, VoltPlayer& player);
  ui::Label Label1{*this};
  ui::Edit Edit1{*this};
  ui::BitBtn BitBtn1{*this, *this};
  ui::BitBtn BitBtn3{*this, *this};
  void FormActivate() { Edit1.SetText(""); }
  void BitBtn1Click();
  // The check behind 确定; tests record its waits instead of waiting.
  BlackBoxLock& Lock() { return lock_; }

 private:
  BlackBoxLock lock_;
};

// The about window: the about picture and the maker's web address.
class TForm5 : public ui::Form {
 public:
  explicit TForm5(ui::Form* owner);
  ui::Image Image1{*this};
  ui::Label Label4{*this};
  void Label4MouseDown();
  void Image1MouseUp() { Close(); }
};

}  // namespace volt
