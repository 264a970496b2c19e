#pragma once
// The settings dialogs of the equipotential lines (TForm40) and the field
// lines (TForm42). Each is made by its menu command, shown modally and
// thrown away; 确定 stores the controls into the settings, 取消 stores nothing.
#include <functional>

#include "mechanics/model/model.h"
#include "mechanics/render/equipotential.h"
#include "mechanics/render/field_lines.h"
#include "mechanics/render/scene_view.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/shape.h"
#include "platform/ui/track_bar.h"

namespace mech {

// "设置为底图：" confirmed while no background picture is placed: the
// background picture becomes a plain field of the background colour, the
// size of the scene, placed at the top-left corner.
void PrepareLineBackground(const Model& model, RenderSurfaces& surfaces);

// What the two dialogs share: the colour row with its swatch and colour
// dialog, the first slider, the "设置为底图：" box and the two buttons.
class LineSettingsForm : public ui::Form {
 public:
  struct Texts {
    const char* caption;
    const char* color;
    gfx::Color designed_color;
    const char* slider;
    const char* slider_low;
    const char* slider_high;
    int designed_position;
  };
  LineSettingsForm(ui::Form* owner, const Texts& texts, int height);

  ui::Label Label1;  // the colour's caption
  ui::Shape Shape1;
  ui::Label Label2;  // the slider's caption
  ui::Label Label3;  // its low end
  ui::TrackBar TrackBar1;
  ui::Label Label4;        // its high end
  ui::CheckBox CheckBox1;  // 设置为底图：
  ui::BitBtn BitBtn1;      // 取消
  ui::BitBtn BitBtn2;      // 确定
  ui::ColorDialog ColorDialog1;

  // Picks the swatch's colour with the colour dialog.
  void Shape1MouseUp();
};

// 等势面绘制设置
class TForm40 : public LineSettingsForm {
 public:
  TForm40(ui::Form* owner, Model& model, EquipotentialSettings& settings, RenderSurfaces& surfaces);

  ui::Label Label5;  // 透明程度
  ui::Label Label6;  // 透明
  ui::TrackBar TrackBar2;
  ui::Label Label7;  // 不透明
  ui::Label Label8;  // 更新方式
  ui::Panel GroupBox1;
  ui::RadioButton RadioButton1;  // 只绘制一次
  ui::RadioButton RadioButton2;  // 变化时更新

  void FormShow();
  void BitBtn2Click();

 private:
  Model& model_;
  EquipotentialSettings& settings_;
  RenderSurfaces& surfaces_;
};

// 电力线绘制设置
class TForm42 : public LineSettingsForm {
 public:
  TForm42(ui::Form* owner, Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces);

  ui::Label Label5;  // 电力线宽度
  ui::Panel GroupBox1;
  ui::RadioButton RadioButton1;  // 细线
  ui::RadioButton RadioButton2;  // 粗线2
  ui::RadioButton RadioButton3;  // 粗线3
  ui::Label Label6;              // 更新方式
  ui::Panel GroupBox2;
  ui::RadioButton RadioButton4;  // 只绘制一次
  ui::RadioButton RadioButton5;  // 变化时更新

  void FormShow();
  void BitBtn2Click();

 private:
  Model& model_;
  FieldLineSettings& settings_;
  RenderSurfaces& surfaces_;
};

// What the two menu commands ask of the main window around a drawing.
struct LineCommandHooks {
  std::function<void(bool busy)> busy_cursor;  // hour-glass on the scene image, or back to the cross
  std::function<void()> process_messages;      // pending window messages (Esc among them)
  std::function<void()> repaint;               // the scene image shows the back buffer
  // Shows the settings dialog modally; ShowModal when not given.
  std::function<int(ui::Form& dialog)> show_modal;
};

// 等势面: the dialog, then the drawing with whatever settings are then in
// force (whichever button closed the dialog).
void EquipotentialCommand(ui::Form* owner, Model& model, EquipotentialSettings& settings,
                          RenderSurfaces& surfaces, const LineCommandHooks& hooks = {});
// 电力线: the dialog, then the fans of fieldline_density lines; Esc ends
// the drawing between charges. Afterwards the stored width is 1 (粗线2).
void FieldLineCommand(ui::Form* owner, Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces,
                      const LineCommandHooks& hooks = {});

}  // namespace mech
