/*
 * Holds the state of the property dialog between a vessel of the scene and the controls showing
 * it. Show backs up the gases and pistons and moves the vessel itself, not a copy, into the
 * preview. MouseDown picks a gas or a piston there and fills the fields; typing and ticks then
 * change the picked state and hand it to the vessel at once. Refused texts are remembered per
 * field, and Confirm fails while one remains. Restore has to run before Close, which moves the
 * vessel back and forgets it.
 */
#include "thermal/dialogs/property_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/text/number.h"
#include "thermal/dialogs/dialog_support.h"
#include "thermal/dialogs/scene_dialogs.h"
#include "thermal/gases/shown_number.h"
#include "thermal/partitions/piston.h"

namespace thermal {

namespace {

// The target a control switched on or off starts from.
constexpr float kRoomTemperature = 293.15f;
// A direction chosen for a piston without force gets this much (N).
constexpr float kFirstForce = 100;

}  // namespace

void PropertyDialog::ClearPreview(int right, int bottom) {
  gfx::Canvas& c = preview.Canvas();
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.FillRect({-1, -1, right, bottom});
}

void PropertyDialog::Redraw() {
  ClearPreview(preview.Width() + 1, preview.Height() + 1);
  if (vessel) vessel->Draw(preview.Canvas());
}

void PropertyDialog::Show() {
  message.clear();
  refused_field = -1;
  for (int f = kPressure; f <= kForce; ++f) Fill(f, "0", 0);
  field_enabled.fill(false);
  variable_buttons_enabled = false;
  control_on = control_off = inward = outward = no_force = false;
  picked_gas = {};
  picked_force = {};
  gas_backup_.clear();
  piston_backup_.clear();
  moved_ = false;
  preview.SetSize(kPreviewWidth, kPreviewHeight);
  ClearPreview(kPreviewWidth + 300, kPreviewHeight + 300);
  if (!vessel) return;
  for (const auto& gas : vessel->gases) {
    if (!gas) {
      // An empty place still gets an entry, so that index i means the same gas in Restore.
      gas_backup_.emplace_back();
      continue;
    }
    gas_backup_.push_back(GasState{gas->GetPressure(), gas->GetVolume(), gas->GetTemperature(),
                                   gas->HasTarget(), gas->GetTargetTemperature()});
  }
  force_group_visible = IsCylinder();
  if (IsCylinder()) {
    for (const auto& p : vessel->partitions) {
      const auto* piston = dynamic_cast<const Piston*>(p.get());
      // A partition that is not a Piston is noted as free, a value Restore never reads because it
      // makes the same cast.
      piston_backup_.push_back({p->GetForce(), p->GetForceMode(), piston ? piston->free : true});
    }
  }
  const gfx::Bitmap* picture = vessel->GetPicture();
  const int w = picture ? picture->Width() : 0, h = picture ? picture->Height() : 0;
  // A smaller picture is centred: 200 wide gives (304 - 200) * 0.5 = 52. A larger one starts at 0
  // and the preview grows to hold it.
  offset_x = w <= kPreviewWidth ? text::TruncToInt((kPreviewWidth - w) * 0.5) : 0;
  offset_y = h <= kPreviewHeight ? text::TruncToInt((kPreviewHeight - h) * 0.5) : 0;
  if (w > kPreviewWidth || h > kPreviewHeight) {
    preview.SetSize(std::max(w, kPreviewWidth), std::max(h, kPreviewHeight));
    ClearPreview(preview.Width() + 1, preview.Height() + 1);
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  vessel->GetPoints(x1, y1, x2, y2);
  // The reference is the end point with the smaller x, or with the smaller y when both x are
  // equal, so the order in which the vessel stores its ends does not matter.
  const bool first = x1 < x2 || (x1 == x2 && y1 < y2);
  reference_x = text::TruncToInt(first ? x1 : x2);
  reference_y = text::TruncToInt(first ? y1 : y2);
  // With the reference at (120, 80) and the offset at (52, 27) the vessel moves by (-68, -53).
  // Close applies the opposite, so these four numbers must not change while the dialog is open.
  vessel->MoveBy(offset_x - reference_x, offset_y - reference_y);
  moved_ = true;
  vessel->Draw(preview.Canvas());
  vessel->Rebuild();
}

bool PropertyDialog::MouseDown(bool right, int x, int y) {
  // Every field is filled anew or disabled: no refused text stays.
  message.clear();
  refused_field = -1;
  for (std::string& r : refusal_) r.clear();
  picked_force = {};
  Fill(kForce, "0", 0);
  if (!vessel) return false;
  picked_gas = {};
  ClearPreview(preview.Width(), preview.Height());
  // The point (-1, -1) is asked first, as in Close, to drop the pick of an earlier press before
  // the new point is tried.
  vessel->GetGasAt(-1, -1, picked_gas);
  vessel->GetGasAt(x, y, picked_gas);
  // A volume above 0 is the sign that the press hit a gas; picked_gas was reset above, so an
  // earlier gas cannot pass for a hit.
  if (picked_gas.volume > 0) {
    for (int f : {kPressure, kTemperature, kVolume}) field_enabled[static_cast<size_t>(f)] = true;
    Fill(kPressure, Scientific(picked_gas.pressure), picked_gas.pressure);
    Fill(kTemperature, Scientific(picked_gas.temperature), picked_gas.temperature);
    Fill(kVolume, Scientific(picked_gas.volume), picked_gas.volume);
    if (picked_gas.target_on) {
      Fill(kTarget, ShownNumber(picked_gas.target), picked_gas.target);
      filling_ = true;
      control_on = true;
      control_off = false;
      filling_ = false;
      field_enabled[kTarget] = true;
    } else {
      control_on = false;
      control_off = true;
      field_enabled[kTarget] = false;
    }
    force_group_visible = false;
  } else {
    for (int f : {kPressure, kTemperature, kVolume, kTarget}) field_enabled[static_cast<size_t>(f)] = false;
    variable_buttons_enabled = false;
    if (IsCylinder()) force_group_visible = true;
  }
  bool popup = false;
  PistonForce none;
  vessel->GetForceAt(-1, -1, none);
  if (vessel->GetForceAt(x, y, picked_force)) {
    if (IsCylinder()) {
      vessel->Draw(preview.Canvas());
      popup = right;
    }
    // Mode 1 is inward and 2 is outward. Any other mode counts as no force, and the force field is
    // then disabled.
    if (picked_force.mode == 1 || picked_force.mode == 2) {
      inward = picked_force.mode == 1;
      outward = picked_force.mode == 2;
      Fill(kForce, ShownNumber(picked_force.force), picked_force.force);
      field_enabled[kForce] = true;
    } else {
      inward = outward = false;
      Fill(kForce, "0", 0);
      field_enabled[kForce] = false;
    }
  }
  vessel->Draw(preview.Canvas());
  return popup;
}

// The value is kept beside the text because the text may be rounded: 101325.4 shows as
// "1.01325e+05", and falling back to that text would give 101325.
void PropertyDialog::Fill(int field, const std::string& text, double value) {
  const auto k = static_cast<size_t>(field);
  field_text[k] = text;
  filled_value_[k] = value;
  refusal_[k].clear();
}

std::string PropertyDialog::Refusal(int field, const std::string& typed, double& value) {
  const std::string not_taken = "\n这个值没有采用";
  // The form the field shows ("6.75500e+04") reads back like any other.
  if (!text::TryStrToFloat(typed, value)) return kMsgEnterNumber + not_taken;
  // The scene changes its gases and pistons in 4-byte floats: a value
  // beyond them would become infinity or nothing on the way.
  const double size = std::fabs(value);
  // The sign plays no part here: "1e39" and "-1e39" are both too large. Zero skips the lower
  // limit, since a force of 0 is allowed, and is refused below for the other fields.
  if (size > FLT_MAX) return kMsgNumberTooLarge + not_taken;
  if (size != 0 && size < FLT_MIN) return kMsgNumberTooSmall + not_taken;
  // The equation of state divides by the temperature and gives the amount
  // from the pressure: a gas at no pressure or at absolute zero (or below)
  // is no gas.
  if (field == kForce || value > 0) return "";
  return (field == kPressure      ? "压强必须大于 0 Pa"
          : field == kTemperature ? "温度必须高于 0 K"
                                  : "目的温度必须高于 0 K") +
         not_taken;
}

double PropertyDialog::Current(int field) const {
  switch (field) {
    case kPressure:
      return picked_gas.pressure;
    case kTemperature:
      return picked_gas.temperature;
    case kTarget:
      return picked_gas.target;
    default:
      return picked_force.force;
  }
}

// The caller makes sure there is a vessel and that the value passed Refusal, or is one the dialog
// filled in itself.
void PropertyDialog::Take(int field, double value) {
  if (field == kForce) {
    picked_force.force = static_cast<float>(value);
    vessel->ApplyForce(picked_force);
    Redraw();
    return;
  }
  if (field == kPressure) picked_gas.pressure = value;
  if (field == kTemperature) picked_gas.temperature = value;
  if (field == kTarget) picked_gas.target = static_cast<float>(value);
  vessel->SetSelectedGasValues(picked_gas);
}

void PropertyDialog::ShowRefusals(int edited) {
  refused_field = -1;
  message.clear();
  // The edited field comes first so that its own reason is shown; -1 means none. If the pressure
  // holds "abc" and 300 is then typed as temperature, the temperature passes and the pressure's
  // reason returns. The volume is left out because it never gets a refusal.
  for (int f : {edited, static_cast<int>(kPressure), static_cast<int>(kTemperature), static_cast<int>(kTarget),
                static_cast<int>(kForce)}) {
    if (f < 0 || refusal_[static_cast<size_t>(f)].empty()) continue;
    refused_field = f;
    message = refusal_[static_cast<size_t>(f)];
    return;
  }
}

std::string PropertyDialog::FieldEdited(int field, const std::string& typed) {
  if (field < 0 || field > kForce) return typed;
  const auto k = static_cast<size_t>(field);
  field_text[k] = typed;
  // The volume is shown only: what is typed there changes nothing.
  if (field == kVolume || !vessel) return typed;
  double value = 0;
  refusal_[k] = Refusal(field, typed, value);
  // Take does not touch filled_value_, so the fallback stays what Fill last stored, not the last
  // number typed.
  if (refusal_[k].empty()) {
    Take(field, value);
  } else if (Current(field) != filled_value_[k]) {
    // A number typed on the way ("1" of "1e-30") does not stay behind an
    // untaken text: the scene shows what the field showed before.
    Take(field, filled_value_[k]);
  }
  ShowRefusals(field);
  return typed;
}

bool PropertyDialog::Confirm() {
  // Passing the field already named keeps the message from jumping to another refused field.
  ShowRefusals(refused_field);
  return refused_field < 0;
}

void PropertyDialog::ApplyForce(uint8_t mode) {
  picked_force.mode = mode;
  if (vessel) vessel->ApplyForce(picked_force);
  Redraw();
}

void PropertyDialog::ChooseDirection(uint8_t mode) {
  inward = mode == 1;
  outward = mode == 2;
  // With "no force" ticked only the direction marks change; the piston is left alone.
  if (no_force) return;
  field_enabled[kForce] = true;
  // Done before Fill, so that the text, the fallback and the piston all get 100. Fill also drops a
  // refused text, which is why the message is worked out again after it.
  if (picked_force.force == 0) picked_force.force = kFirstForce;
  Fill(kForce, ShownNumber(picked_force.force), picked_force.force);
  ShowRefusals(refused_field);
  ApplyForce(mode);
}

void PropertyDialog::InwardClicked() { ChooseDirection(1); }

void PropertyDialog::OutwardClicked() { ChooseDirection(2); }

void PropertyDialog::NoForceClicked(bool checked) {
  // Must be set before InwardClicked, which would otherwise return early. Unticking therefore
  // gives an inward force of 100, as ticking had set the force to 0.
  no_force = checked;
  if (checked) {
    picked_force.force = 0;
    Fill(kForce, "0", 0);
    ShowRefusals(refused_field);
    field_enabled[kForce] = false;
    ApplyForce(0);
    return;
  }
  InwardClicked();
}

void PropertyDialog::ApplyControl(bool on) {
  control_on = on;
  control_off = !on;
  picked_gas.target_on = on;
  // Switching either way resets the target, so a temperature typed earlier is lost.
  picked_gas.target = kRoomTemperature;
  field_enabled[kTarget] = on;
  // The fallback is the float constant, not the double 293.15, so it equals picked_gas.target
  // exactly and FieldEdited sees no change until a number is taken.
  Fill(kTarget, "293.15", kRoomTemperature);
  ShowRefusals(refused_field);
  if (vessel) vessel->SetSelectedGasValues(picked_gas);
}

void PropertyDialog::ControlOnClicked() {
  // A call arriving while filling_ is set is ignored, because ApplyControl would replace the gas's
  // own target with 293.15.
  if (!filling_) ApplyControl(true);
}

void PropertyDialog::ControlOffClicked() {
  if (!filling_) ApplyControl(false);
}

void PropertyDialog::ToggleFree() {
  if (!vessel) return;
  // The vessel itself knows which pistons are picked; picked_force is not used.
  vessel->ToggleSelectedPistons();
  vessel->Draw(preview.Canvas());
}

void PropertyDialog::Restore() {
  if (!vessel) return;
  // Only a gas the dialog changed goes back. Putting back every one told
  // each gas's observers three times, every formula over the vessel
  // evaluated each time: a cylinder of hundreds of gases took a second to
  // cancel. A gas left alone keeps its amount too, not the one its
  // pressure, volume and temperature give.
  for (size_t i = 0; i < gas_backup_.size() && i < vessel->gases.size(); ++i) {
    const std::optional<GasState>& was = gas_backup_[i];
    Air* gas = vessel->gases[i].get();
    if (!was || !gas) continue;
    const bool changed = gas->GetPressure() != was->pressure || gas->GetVolume() != was->volume ||
                         gas->GetTemperature() != was->temperature || gas->HasTarget() != was->target_on ||
                         gas->GetTargetTemperature() != was->target;
    if (changed) SetGasState(*gas, *was);
  }
  // Show backs up partitions for a cylinder only.
  if (!IsCylinder()) return;
  for (size_t i = 0; i < piston_backup_.size() && i < vessel->partitions.size(); ++i) {
    Compart& p = *vessel->partitions[i];
    // Unlike the gases, partitions are put back without comparing. The force goes back through
    // SetForce, while the free state is a plain member of Piston.
    p.SetForce(piston_backup_[i].mode, piston_backup_[i].force);
    if (auto* piston = dynamic_cast<Piston*>(&p)) piston->free = piston_backup_[i].free;
  }
}

void PropertyDialog::Close() {
  if (vessel) {
    GasState gas;
    PistonForce force;
    // The results go into locals that are thrown away; the calls serve only to clear the vessel's
    // picks.
    vessel->GetGasAt(-1, -1, gas);
    vessel->GetForceAt(-1, -1, force);
    // moved_ is set only after Show has moved the vessel, so a Close without a Show shifts
    // nothing. Clearing both members below makes a second Close harmless.
    if (moved_) {
      vessel->MoveBy(reference_x - offset_x, reference_y - offset_y);
      vessel->Rebuild();
    }
  }
  moved_ = false;
  vessel = nullptr;
}

}  // namespace thermal
