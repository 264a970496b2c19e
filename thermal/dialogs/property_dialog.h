#pragma once
// 属性 (TForm8): the selected vessel shown in a preview, where a click picks
// a gas (its pressure, temperature and temperature control can be changed)
// or, in a cylinder, a piston (a constant force inward or outward, or fixed
// and free switched). Every change acts on the scene at once; 取消 puts the
// gases and pistons back as they were when the dialog opened. This is the
// dialog without its window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/cmpnt.h"

namespace thermal {

class PropertyDialog {
 public:
  static constexpr int kPreviewWidth = 304, kPreviewHeight = 254;
  // The five number fields in the form's order.
  enum Field { kPressure = 0, kTemperature = 1, kVolume = 2, kTarget = 3, kForce = 4 };

  // Set by the properties command around a showing.
  Cmpnt* vessel = nullptr;

  // The form's state.
  std::array<std::string, 5> field_text;  // Edit1..Edit5
  std::array<bool, 5> field_enabled{};
  bool variable_buttons_enabled = false;         // the three "..." buttons: never enabled
  bool force_group_visible = false;              // GroupBox2
  bool control_on = false, control_off = false;  // RadioButton3 "有", RadioButton4 "无"
  bool inward = false, outward = false;          // RadioButton1 "向内", RadioButton2 "向外"
  bool no_force = false;                         // CheckBox1 "不设置作用力"
  gfx::Bitmap preview;
  GasState picked_gas;
  PistonForce picked_force;
  // Why the value last typed was not taken, or empty.
  std::string message;

  // Opening: backups taken, the vessel moved into the preview and drawn.
  void Show();
  // A press on the preview; true when the piston menu should open (a right
  // press on a piston of a cylinder).
  bool MouseDown(bool right, int x, int y);
  // The user's typing into Edit1, Edit2, Edit4 or Edit5: a number the field
  // can take acts at once. Any other text stays as typed, untaken, with the
  // reason in `message`, and the field's quantity goes back to what the
  // dialog last showed there. Answers what the field shows (what was typed).
  std::string FieldEdited(int field, const std::string& typed);
  // 确 认 (also Enter): refused while a field shows a text it did not take;
  // `message` then says why and `refused_field` is that field.
  bool Confirm();
  int refused_field = -1;
  // The user's ticks.
  void InwardClicked();
  void OutwardClicked();
  void NoForceClicked(bool checked);
  void ControlOnClicked();
  void ControlOffClicked();
  // 切换活塞状态: the picked pistons switch between fixed and free.
  void ToggleFree();
  // 取消: the gases and pistons as they were at the opening.
  void Restore();
  // However the dialog closed: nothing stays picked and the vessel goes back.
  void Close();

  // The vessel's place in the preview and the point of it that goes there.
  int offset_x = 0, offset_y = 0, reference_x = 0, reference_y = 0;

 private:
  struct PistonBackup {
    float force = 0;
    uint8_t mode = 0;
    bool free = true;
  };
  void Redraw();
  // The dialog's own filling of a field: its text, and the value the field
  // falls back to while it shows a text it cannot take.
  void Fill(int field, const std::string& text, double value);
  // Why a typed text cannot be the field's value (empty: it can, `value` set).
  static std::string Refusal(int field, const std::string& typed, double& value);
  // A value the field can take goes to the picked gas or piston.
  void Take(int field, double value);
  double Current(int field) const;
  // The message of the edited field, or of another that still holds a refused text.
  void ShowRefusals(int edited);
  void ClearPreview(int right, int bottom);
  void ApplyForce(uint8_t mode);
  // A direction ticked: a piston without force gets one, unless "no force" is ticked.
  void ChooseDirection(uint8_t mode);
  void ApplyControl(bool on);
  bool IsCylinder() const { return vessel && vessel->kind == "Cylinder"; }
  // One entry per place of the vessel's gas list (an empty place too) and
  // one per partition: as many as the vessel has, whatever that is.
  std::vector<std::optional<GasState>> gas_backup_;
  std::vector<PistonBackup> piston_backup_;
  bool filling_ = false;
  std::array<double, 5> filled_value_{};
  std::array<std::string, 5> refusal_;
  bool moved_ = false;
};

}  // namespace thermal
