#pragma once
// The dialogs of the board's annotations: a text (TForm2 "文本注释") and a
// curve (TForm3 "曲线"). The text or curve fills the dialog's members and
// fields, shows it and takes the result back; the dialogs know nothing of
// either, only lines, a font, variable entries ("name(description)"),
// scales, an origin and colours.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "circuit/dialogs/dialog_engine.h"
#include "platform/gfx/canvas.h"

namespace circuit {

inline constexpr const char* kVariablesPrompt = "可用变量";
inline constexpr const char* kNoVariableEntry = "无变量";
inline constexpr const char* kMsgCurveNeedsBoth = "横坐标与纵坐标都关联变量曲线才有效";

// The placeholder an entry of the variable list puts into a text: "{" and
// the entry up to its first "(", then "}" ("}" alone for an entry without one).
std::string PlaceholderOf(const std::string& entry);

// TForm2: Memo1 the text, Label1 "A" the font, ComboBox1 the variables.
class TextDialog : public PropertyDialog {
 public:
  TextDialog();
  // Set by the text before it shows the dialog, with `lines` and `font`;
  // cleared when the dialog closes. Without it the dialog opens empty.
  bool editing = false;
  std::vector<std::string> lines;  // in at showing when editing, out after OK
  gfx::Font font;
  // The variable list: the text fills it before showing; it is emptied
  // when the dialog closes.
  void SetVariableEntries(const std::vector<std::string>& entries);

  std::function<bool(gfx::Font& font)> choose_font;

 protected:
  void Show() override;
  bool Confirm() override;
  bool ShowClearsAccepted() const override { return false; }
  void Clicked(const std::string& id) override;
  void Selected(const std::string& id) override;
  void Cancelled() override;
  void FormClose() override;
};

// TForm3: Edit1 and Edit2 the units per grid cell along x and y, Edit3 and
// Edit4 the axes' captions, Image1 the preview whose origin is dragged,
// ComboBox1 to ComboBox8 the x and y variable of rows 1 to 4, Label9,
// Label10, Label13 and Label16 the rows' colours.
class CurveDialog : public PropertyDialog {
 public:
  static constexpr int kPreviewWidth = 247, kPreviewHeight = 290;
  static constexpr std::array<const char*, 8> kBoxes{{"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4",
                                                      "ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8"}};
  static constexpr std::array<const char*, 4> kSwatches{{"Label9", "Label10", "Label13", "Label16"}};

  CurveDialog();
  int originX = kPreviewWidth / 2;
  int originY = kPreviewHeight / 2;
  double xScale = 1.0;  // units per pixel: the field's value × 0.02
  double yScale = 1.0;
  bool dragging = false;
  int lastX = 0, lastY = 0;

  // What the curve writes before showing: the units per cell into the two
  // scale fields, and the variable entries ("无变量" first) into every box.
  void SetScaleTexts(double x_per_cell, double y_per_cell);
  void SetVariableEntries(const std::vector<std::string>& entries);
  // A row's two chosen entries (-1 none) and its colour, as the curve has them.
  void SetRow(size_t row, int x_entry, int y_entry, gfx::Color colour);
  void SetCaptions(const std::string& x_caption, const std::string& y_caption);
  // What the dialog holds for the curve to take back after OK.
  int Entry(size_t box) const { return Control(kBoxes[box]).position; }
  gfx::Color RowColour(size_t row) const { return Control(kSwatches[row]).color; }

  const gfx::Bitmap* Picture(const std::string& id) const override;
  void MouseDown(const std::string& id, bool left_button, int x, int y) override;
  void MouseMove(const std::string& id, int x, int y) override;
  void MouseUp(const std::string& id, int x, int y) override;

  // The preview as it stands.
  void DrawPreview();

 protected:
  void Show() override;
  bool Confirm() override;
  void Changed(const std::string& id) override;
  void Clicked(const std::string& id) override;

 private:
  // A scale field's value × 0.02 into its scale, or the field given back
  // the last good value.
  void TakeScale(const char* id, double& scale);

  gfx::Bitmap preview_;
};

}  // namespace circuit
