#pragma once
// 曲线 (TForm5): the settings of a curve on the scene — background and axis
// colours, grid, automatic axes, the ranges of both axes and up to seven
// pairs of variables with a colour each — and a small preview of the
// background, grid and axes. This is the dialog without its window: the
// fields as the user sets them, their checks, and what OK writes.
#include <array>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/ui/color_dialog.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/variable_names.h"

namespace thermal {

inline constexpr char kNoVariable[] = "无变量";
inline constexpr char kMsgHalfPair[] = "横坐标与纵坐标都关联变量曲线才有效";
inline constexpr char kMsgBadRange[] = "坐标范围不正确";

class CurveDialog {
 public:
  static constexpr int kRows = 7;
  static constexpr int kPreviewWidth = 249, kPreviewHeight = 264;
  // The four range fields in the form's order.
  enum Range { kXStart = 0, kYStart = 1, kXEnd = 2, kYEnd = 3 };

  CurveDialog(TManager& manager, const VariableNames& names);

  // Set by the properties command around a showing.
  bool edit = false;
  Curve* curve = nullptr;

  // The form's fields.
  gfx::Color back_colour = gfx::clWhite;  // Label1
  gfx::Color axis_colour = gfx::clBlack;  // Label4
  bool grid = false;                      // CheckBox2
  bool transparent = false;               // CheckBox1, hidden: carries the curve's flag
  bool automatic = false;                 // CheckBox3
  std::array<std::string, 4> range_text{"0", "0", "100", "100"};  // Edit1..Edit4
  std::array<gfx::Color, kRows> pair_colour{gfx::clBlue, gfx::clMaroon, gfx::clTeal, gfx::clRed,
                                            gfx::clGray, gfx::clYellow, gfx::clLime};
  std::vector<std::string> items;             // every variable box: "无变量", then the names
  std::array<int, kRows> x_item{}, y_item{};  // the chosen entry of each row's boxes
  gfx::Bitmap preview;
  // After a refusal: the row whose X box takes the focus (-1: none).
  int focus_row = -1;
  ui::ColorDialog colour_dialog;

  // Showing: the fields from the curve (or the defaults), the preview drawn.
  void Show();
  // The swatches: the colour chooser starts at the swatch's colour.
  void ChooseBackground();
  void ChooseAxes();
  void ChooseRowColour(int row);
  void SetGrid(bool on);
  // The user's typing into a range field: a text that no 4-byte float
  // holds brings back the last one that did. Answers what the field shows.
  std::string RangeEdited(int field, const std::string& typed);
  // OK: false (the dialog stays) for a half-chosen pair or a range whose
  // end does not lie above its start; otherwise the curve is rewritten.
  bool Confirm();
  // However the dialog closed.
  void Close();

 private:
  void DrawPreview();
  void Apply();
  TManager& manager_;
  const VariableNames& names_;
  std::array<std::string, 4> accepted_{"0", "0", "100", "100"};
};

}  // namespace thermal
