#pragma once
// The auxiliary-point dialog (TF_gdd, 辅助点设置) without its window: the
// point's fields, its vector, and the program variables bound to its x and y
// coordinates (a binding is a measurement record with its variable). 确定
// checks every field and binding first and stores nothing when one fails.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "platform/gfx/canvas.h"

namespace mech {

enum class AuxPointEdit { None = 0, Edit1 = 1, Edit2 = 2, Edit3 = 3, Edit4 = 4, Edit5 = 5, Edit6 = 6, Edit7 = 7 };

struct AuxPointRefusal {
  std::string text;
  AuxPointEdit focus = AuxPointEdit::None;
};

class AuxPointDialogState {
 public:
  AuxPointDialogState(Model& model, int slot) : m_(model), slot_(slot) {}

  std::string name, x_text, y_text, display_text, scale_text;  // Edit1, Edit2, Edit3, Edit5, Edit4
  std::string x_variable, y_variable;                          // Edit6, Edit7
  int32_t color = 0;
  bool show_vector = false, show_trail = false;
  int page = 0;  // 0 "X Y 变量", 1 "R θ变量"
  // The four component lists: "NULL" then every variable; the items chosen
  // (X, Y on page 0, R, θ on page 1).
  std::vector<std::string> variable_items;
  std::array<int, 4> component_item{};
  int x_binding = -1, y_binding = -1;

  void FormActivate();
  void re_set();
  // 选择字体: the font goes into the point at once, unless its name holds a
  // character the lesson's file cannot keep (the message then, and the
  // point keeps its font).
  std::optional<std::string> Button1Click(const gfx::Font& font);
  gfx::Font Font() const;
  std::optional<AuxPointRefusal> BitBtn1Click();

 private:
  Model& m_;
  int slot_;
  // The record binding the point's coordinate (quantity 100 x, 101 y), -1 none.
  int FindBinding(const std::string& point_name, int quantity) const;
  std::optional<AuxPointRefusal> CheckBinding(int binding, const std::string& text, int& free_records) const;
  void ApplyBinding(int binding, const std::string& text, int quantity, double value);
};

}  // namespace mech
