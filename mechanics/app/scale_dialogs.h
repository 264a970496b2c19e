#pragma once
// The coordinate-scale dialog of a new experiment and the parameter-
// adjustment dialog; their checks and lists are the editor's.
#include <functional>

#include "mechanics/model/model.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"

namespace mech {

class TForm3 : public ui::Form {
 public:
  TForm3(ui::Form* owner, Model& model);
  ui::Label Label1, Label3;
  ui::Image Image1;
  ui::Label Label4;
  ui::Edit Edit1;
  ui::Label Label2;
  ui::BitBtn BitBtn1, BitBtn2;
  void FormActivate();
  void BitBtn1Click();

 private:
  Model& model_;
};

class TForm32 : public ui::Form {
 public:
  // `adjust` opens the property dialog of the element now selected.
  TForm32(ui::Form* owner, Model& model, std::function<void()> adjust);
  ui::Label Label1, Label2, Label3;
  ui::ListBox ListBox1, ListBox2;
  ui::Label Label4;
  ui::BitBtn BitBtn1, BitBtn2;
  void FormActivate();
  void ListBox1Click();
  void ListBox2Click();
  void ListBox2DblClick();
  void BitBtn1Click();

 private:
  Model& model_;
  std::function<void()> adjust_;
};

}  // namespace mech
