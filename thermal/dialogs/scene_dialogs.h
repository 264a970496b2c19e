#pragma once
// Two small dialogs of the gas-law player, without their windows:
//   EnvironmentDialog / TForm10  "环境设置"  the pressure and temperature of
//                                the surroundings
//   TextDialog / TForm4          "注释"      the lines and font of an
//                                annotation on the scene
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/ui/font_dialog.h"
#include "thermal/annotations/btext.h"
#include "thermal/gases/environment.h"
#include "thermal/manager/manager.h"

namespace thermal {

inline constexpr char kMsgEnterNumber[] = "请输入数值";
inline constexpr char kCaptionWarning[] = "警告";
inline constexpr char kMsgAmbientPressure[] = "环境压强必须大于 0 Pa";
inline constexpr char kMsgAmbientTemperature[] = "环境温度必须高于 0 K";

class EnvironmentDialog {
 public:
  explicit EnvironmentDialog(Environment& environment) : environment_(environment) {}

  std::string pressure_text = "101325.0";   // Edit1
  std::string temperature_text = "293.15";  // Edit2
  // After a refusal: the field that takes the focus (0 pressure, 1 temperature).
  int focus = -1;

  void Show();
  // The user's typing, kept as typed; nothing is said until OK.
  void PressureEdited(const std::string& typed);
  void TemperatureEdited(const std::string& typed);
  // OK: both values or neither. A field that is no number ("请输入数值"),
  // a pressure not above 0 Pa or a temperature not above 0 K is refused
  // with the reason and the dialog stays (false), `focus` on the field.
  bool Confirm();

 private:
  Environment& environment_;
};

class TextDialog {
 public:
  explicit TextDialog(TManager& manager) : manager_(manager) {}

  // Set by the properties command around a showing.
  bool edit = false;
  BText* text = nullptr;

  std::vector<std::string> lines;  // Memo1
  gfx::Font font;                  // Label1's, which the memo shows too
  ui::FontDialog font_dialog;

  void Show();
  // Label1: the font chooser starts at the font shown.
  void ChooseFont();
  // OK: the annotation takes the lines and the font and binds its fields.
  void Confirm();
  // However the dialog closed.
  void Close();

 private:
  TManager& manager_;
};

}  // namespace thermal
