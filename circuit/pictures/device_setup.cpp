/*
 * Moves values between a component record and the picture that shows it, once in each direction.
 * Both functions choose by type code and then confirm the class with a dynamic_cast, whose null
 * result leaves a mismatched picture or record as it was. Setting up reads the values by position,
 * and recording puts them back at the same positions, so the two switches have to agree on the
 * order.
 */
#include "circuit/pictures/device_setup.h"

#include <cmath>

#include "circuit/documents/component_builder.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"
#include "platform/text/number.h"

namespace circuit {

void SetUpDevicePicture(Graphics_Entity& picture, ComponentType type, std::span<const float> values) {
  // The lambda bounds each read, so all three values can be taken before the type is known, even
  // from a list too short to hold them.
  const auto p = [&values](size_t k) { return k < values.size() ? values[k] : 0.0f; };
  const float p1 = p(0), p2 = p(1), p3 = p(2);
  switch (type) {
    case 10:
      if (auto* box = dynamic_cast<ResistanceBox*>(&picture)) box->SetValue(p1);
      break;
    case 13:
      // The record holds the present capacitance and the plates' position
      // (1 to 9); the capacitance with the plates all out follows from them.
      if (auto* c = dynamic_cast<Var_Capacitor*>(&picture)) {
        const int position = VariableCapacitorPosition(p2);
        c->SetPlatePosition(position);
        c->SetCapacitance(p1);
        // Each step of the position takes a tenth off the divisor: 1 gives 1.0 and 9 gives 0.2. A
        // capacitance of 2 at position 6 gives 2 / 0.5 = 4. The divisor would be zero at 11, so
        // the position has to stay below that.
        c->SetMaxCapacitance(p1 / ((11 - position) * 0.1));
      }
      break;
    case 14:
      if (auto* rheostat = dynamic_cast<Graphics_Potentiometer*>(&picture)) rheostat->UpdateSlider();
      break;
    case 17:
    case 18:
      if (auto* meter = dynamic_cast<NeedleMeterFace*>(&picture)) {
        const float own = type == 17 ? 0.0003f : 0.0001f;
        meter->reversed = p1 != 0;
        // P3 counts only when it differs from both zero and the type's own current by at least
        // 1e-10. For type 17, a P3 of 0 gives 0.0003 and a P3 of 0.6 gives 0.6.
        meter->full_scale = std::fabs(p3 - own) >= 1e-10f && std::fabs(p3) >= 1e-10f ? p3 : own;
        // The call takes no arguments, so both fields are set before it.
        meter->UpdateFace();
      }
      break;
    case 19:
      if (auto* meter = dynamic_cast<Niddle_Galvanometer*>(&picture)) {
        meter->SetScaleFactor(p2);  // a scale of 0 or less keeps the face's own
        meter->internal_resistance = p1;
      }
      break;
    case 24:
      if (auto* bulb = dynamic_cast<G_Light*>(&picture)) bulb->SetSoundPath();
      break;
    case 25:
      if (auto* bell = dynamic_cast<G_Bell*>(&picture)) bell->SetSoundPath();
      break;
    case 26:
      if (auto* lamp = dynamic_cast<Signal_Light*>(&picture)) {
        lamp->SetColor(text::TruncToInt(p1));
        lamp->resistance = p2;
        lamp->light_current = p3;
      }
      break;
    case 30:
      if (auto* fuse = dynamic_cast<G_Fuse*>(&picture)) fuse->SetSoundPath();
      break;
    case 34:
      if (auto* cell = dynamic_cast<Photoemission*>(&picture)) {
        cell->SetCathodeValue(p1);
        cell->SetLightColor(text::TruncToInt(p2));
      }
      break;
    default:
      break;
  }
}

void RecordDevicePictureValues(const Graphics_Entity& picture, ComponentRecord& record) {
  auto& v = record.values;
  switch (record.type) {
    case 13:
      // Only this slot is written, so the capacitance in the first one stays as the record has it.
      // Indexing does not lengthen the list, so the slot must exist already.
      if (const auto* c = dynamic_cast<const Var_Capacitor*>(&picture)) v[1] = c->GetPlatePosition();
      break;
    case 17:
    case 18:
      if (const auto* meter = dynamic_cast<const NeedleMeterFace*>(&picture)) {
        v[0] = meter->reversed ? 1 : 0;
        v[2] = meter->full_scale;
      }
      break;
    case 19:
      // The whole list is replaced here, in the order the setup reads it: resistance first, then
      // scale.
      if (const auto* meter = dynamic_cast<const Niddle_Galvanometer*>(&picture))
        v = {meter->internal_resistance, meter->GetScaleFactor()};
      break;
    case 26:
      if (const auto* lamp = dynamic_cast<const Signal_Light*>(&picture))
        v = {static_cast<double>(lamp->GetColor()), lamp->resistance, lamp->light_current};
      break;
    case 34:
      if (const auto* cell = dynamic_cast<const Photoemission*>(&picture))
        v = {cell->GetCathodeValue(), static_cast<double>(cell->GetLightColor())};
      break;
    default:
      break;
  }
}

}  // namespace circuit
