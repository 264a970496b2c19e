#pragma once
// The scene-wide dialogs that do not follow the element pattern, each a
// headless model (checks, messages, what is stored) and a thin window:
//   VectorSettings / TForm6_sl_set   "矢量显示设置"  vector scales and colours
//   FunGraphSettings / TF_fun_graph  "变量曲线设置"  a function object's plot
//   TForm36                          "底图设置"      background placement
//   TForm38                          "位置设定"      seating an object on a track
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "mechanics/dialogs/dialog_pieces.h"
#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/shape.h"

namespace mech {

// ---- vector display settings ------------------------------------------------
// Works on the experiment's settings only at 确定, and only once all three
// scales passed: a refusal, 取消 or the close box leave every scale and
// colour as it was.
class VectorSettings {
 public:
  // Swatch numbers as on the form: 10 velocity, 11 acceleration, 12..20 the
  // forces (spring, string/rod, support, friction, gravity, applied,
  // resultant, electric, Lorentz).
  static constexpr int kFirstSwatch = 10, kLastSwatch = 20;

  VectorSettings(ExperimentSettings& settings, MessageSink& sink = UiSink());
  void FormActivate();  // load
  // Colour choice on swatch n; the colour dialog opens with the colour last
  // chosen in it during this use (black at first).
  void ChooseColour(int swatch);
  bool Confirm();  // 确定

  std::array<std::string, 3> scale_text;  // Edit1..Edit3: velocity, acceleration, force
  std::array<gfx::Color, kLastSwatch - kFirstSwatch + 1> colour{};  // Shape10..Shape20
  std::string focus;
  DialogMessage last_message;
  ui::ColorDialog colour_dialog;

 private:
  ExperimentSettings& settings_;
  MessageSink& sink_;
};

class TForm6_sl_set : public ui::Form {
 public:
  TForm6_sl_set(ui::Form* owner, ExperimentSettings& settings);
  VectorSettings model;
  ui::Label Label1, Label2, Label3, Label4, Label5, Label6;
  ui::Shape Shape1, Shape4, Shape7;  // sample arrows (shafts)
  ui::Edit Edit1, Edit2, Edit3;
  std::vector<std::unique_ptr<ui::Label>> captions;
  std::array<std::unique_ptr<ui::Shape>, 11> swatches;  // Shape10..Shape20
  ui::BitBtn BitBtn1, BitBtn2;
  ui::Shape& Swatch(int n) { return *swatches.at(n - VectorSettings::kFirstSwatch); }
  void FormActivate();
  void BitBtn1Click();

 private:
  void Push();
  void PushColours();
};

// ---- function object ------------------------------------------------------------
class FunGraphSettings {
 public:
  static constexpr int kPreviewSize = 240;
  FunGraphSettings(Model& model, SceneRenderer& renderer, RenderSurfaces& surfaces, int slot, bool is_new,
                   MessageSink& sink = UiSink());
  void FormShow();      // keeps a copy of the record; the preview gets its picture
  void FormActivate();  // load
  // Live scale entry (axis 0 Edit3, 1 Edit4): a valid scale above 0 is taken
  // at once and the preview redrawn; anything else waits for 确定.
  void ScaleEdited(int axis, const std::string& text);
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp() { dragging_ = false; }
  // Swatches 1..5 the curves, 6 background, 7 axes.
  void ChooseColour(int swatch);
  bool Confirm();
  void Cancel();

  std::array<std::string, 2> scale_text;  // Edit3, Edit4
  std::array<gfx::Color, 5> curve_colour{};
  gfx::Color back_colour = gfx::clWhite, axis_colour = gfx::clBlack;
  bool transparent = false;
  std::vector<std::string> items;     // "NULL" and every variable name
  std::array<int, 5> x_item{}, y_item{};  // chosen item of each curve's lists
  gfx::Bitmap preview;
  std::string focus;
  DialogMessage last_message;
  bool confirmed = false;
  bool cancelled = false;
  FUN_GRAPH& Record() { return model_.fun_graphs[slot_]; }

 private:
  void Redraw();
  Model& model_;
  SceneRenderer& renderer_;
  RenderSurfaces& surfaces_;
  int slot_;
  bool is_new_;
  MessageSink& sink_;
  FUN_GRAPH copy_;
  bool dragging_ = false;
  int last_x_ = 0, last_y_ = 0;
};

class TF_fun_graph : public ui::Form {
 public:
  TF_fun_graph(ui::Form* owner, Model& model, SceneRenderer& renderer, RenderSurfaces& surfaces, int slot,
               bool is_new);
  FunGraphSettings model;
  ui::Image Image1;
  ui::Label Label1, Label2, Label3, Label4;
  ui::Edit Edit3, Edit4;
  ui::Label Label5, Label6;  // 值/格, after each scale
  ui::Label Label7;          // 关联变量：, over the curves' rows
  ui::Shape Shape6, Shape7;
  ui::CheckBox CheckBox1;
  std::array<std::unique_ptr<ui::Label>, 5> curve_labels;
  std::array<std::unique_ptr<ui::Label>, 10> list_labels;  // X: and Y: before each list
  std::array<std::unique_ptr<ui::Shape>, 5> curve_swatches;           // Shape1..Shape5
  std::array<std::unique_ptr<ui::ComboBox>, 10> lists;                 // ComboBox1..ComboBox10
  ui::BitBtn BitBtn1, BitBtn2;
  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  void ChooseColour(int swatch);
  void Pull();
  void Push();
  void PushColours();
};

// Shows the function-object dialog of `slot` modally (through `show` when
// given); true when 确定 stored it.
bool RunFunGraphDialog(ui::Form* owner, Model& model, SceneRenderer& renderer, RenderSurfaces& surfaces,
                       int slot, bool is_new, const std::function<int(TF_fun_graph&)>& show = {});

// ---- background placement and track position -------------------------------------
class TForm36 : public ui::Form {
 public:
  explicit TForm36(ui::Form* owner = nullptr);
  ui::RadioButton RadioButton1, RadioButton2, RadioButton3;  // 左上对齐, 居中 (checked at start), 拉伸
  ui::BitBtn BitBtn1;
  // The placement the checked button stands for: 1, 2 or 3.
  int BackgroundMode() const;
};

class TForm38 : public ui::Form {
 public:
  explicit TForm38(ui::Form* owner = nullptr);
  ui::Panel GroupBox1;  // 运动对象与轨道的位置设定
  ui::RadioButton RadioButton1, RadioButton2, RadioButton3;
  ui::BitBtn BitBtn1;
  void FormActivate();  // every showing offers 自定义位置
  // 0 leave the object where it was released, 1 against the track, 2 threaded.
  int Choice() const;
};

// Shows "位置设定" with its top-left corner at the screen point of a scene
// point: `scene_left`, `scene_top` are the screen position of the scene
// picture's corner, (x, y) the point in metres. Returns Choice().
int AskTrackPosition(TForm38& dialog, const ExperimentSettings& settings, int scene_left, int scene_top,
                     double x, double y);
// The screen point of scene point (x, y) (metres) for a scene picture whose
// corner is at (scene_left, scene_top) on the screen.
void ScenePointOnScreen(const ExperimentSettings& settings, int scene_left, int scene_top, double x, double y,
                        int& screen_x, int& screen_y);

}  // namespace mech
