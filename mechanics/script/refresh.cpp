// TForm1::jisuan_du_liang: the variables that mirror the scene brought up to date.
#include <cmath>

#include "mechanics/script/script.h"

namespace mech {
namespace {

// Turns the current scene into variable texts: the time goes into variable 0, element fields into
// the variables bound to them, and measurements into the variables they name. Script::UpdateCycle
// runs this before program 0, so the program reads fresh values. The measurement pass comes last
// and overrides a field value written to the same variable. The index and the slot table must be
// current before any name is looked up.
constexpr double kPi = 3.141592653589793;
constexpr double kToDegrees = 180 / kPi;

// The quantity `code` of moving object o (codes 100..115).
bool ObjectQuantity(const S_OBJ& o, int code, double& v) {
  // Four groups of four: place, velocity, acceleration and applied force, each as x, y, magnitude
  // and angle in degrees. With vx = 3 and vy = 4, code 106 gives 5. An unknown code leaves v
  // untouched.
  switch (code) {
    case 100: v = o.x; return true;
    case 101: v = o.y; return true;
    case 102: v = std::sqrt(o.x * o.x + o.y * o.y); return true;
    case 103: v = VectorAngle(o.x, o.y) * kToDegrees; return true;
    case 104: v = o.vx; return true;
    case 105: v = o.vy; return true;
    case 106: v = std::sqrt(o.vx * o.vx + o.vy * o.vy); return true;
    case 107: v = VectorAngle(o.vx, o.vy) * kToDegrees; return true;
    case 108: v = o.ax; return true;
    case 109: v = o.ay; return true;
    case 110: v = std::sqrt(o.ax * o.ax + o.ay * o.ay); return true;
    case 111: v = VectorAngle(o.ax, o.ay) * kToDegrees; return true;
    case 112: v = o.apply_fx; return true;
    case 113: v = o.apply_fy; return true;
    case 114: v = std::sqrt(o.apply_fx * o.apply_fx + o.apply_fy * o.apply_fy); return true;
    case 115: v = VectorAngle(o.apply_fx, o.apply_fy) * kToDegrees; return true;
    default: return false;
  }
}

// The place of a measured point: a moving object's current place or an
// auxiliary point's.
bool PointOf(const Model& m, int type, const std::string& name, double& x, double& y) {
  // The type picks the table the index belongs to: 1 means objects, anything else points. On
  // failure x and y stay unset, so callers must test the result first.
  const int i = m.FindObjectIndex(type, name);
  if (i < 0) return false;
  if (type == 1) {
    x = m.objects[i].x;
    y = m.objects[i].y;
  } else {
    x = m.points[i].x;
    y = m.points[i].y;
  }
  return true;
}

// A false result leaves v unwritten, and the caller then keeps the measurement's previous value.
bool Measure(const Model& m, const DU_LIANG& d, double& v) {
  switch (d.kind) {
    case 1:
    case -1: {
      const int i = m.FindObjectIndex(d.ref_type, d.object1);
      if (i < 0) return false;
      if (d.ref_type == 1) return ObjectQuantity(m.objects[i], d.quantity, v);
      if (d.quantity == 100) v = m.points[i].x;
      if (d.quantity == 101) v = m.points[i].y;
      return d.quantity == 100 || d.quantity == 101;
    }
    case 2: {
      double x1, y1, x2, y2;
      if (!PointOf(m, d.ref_type, d.object1, x1, y1) || !PointOf(m, d.ref_type2, d.object2, x2, y2)) return false;
      v = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
      return true;
    }
    case 3: {
      double x1, y1, x2, y2, x3, y3;
      if (!PointOf(m, d.ref_type, d.object1, x1, y1) || !PointOf(m, d.ref_type2, d.object2, x2, y2) ||
          !PointOf(m, d.ref_type3, d.object3, x3, y3))
        return false;
      // Both vectors point towards the second point, so their difference is the angle at that
      // vertex.
      const double a1 = VectorAngle(x2 - x1, y2 - y1), a2 = VectorAngle(x2 - x3, y2 - y3);
      double diff = a1 - a2;
      // Differences above a half turn are folded back: directions of 350 and 10 degrees differ by
      // 340, which becomes 10 - 350 + 360 = 20.
      if (std::fabs(diff) > kPi) diff = a1 >= a2 ? a2 - a1 + 2 * kPi : a1 - a2 + 2 * kPi;
      v = std::fabs(diff) * kToDegrees;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Looks names up in a map that is rebuilt whenever the registry's generation changes, since the
// stored indices hold for one generation only. Of records with equal names the first wins; -1
// means none.
int Script::RecordOf(std::string_view name) {
  if (records_generation_ != model_.registry.Generation()) {
    records_.clear();
    for (int i = 0; i < model_.registry.Count(); ++i) records_.try_emplace(model_.registry[i].name, i);
    records_generation_ = model_.registry.Generation();
  }
  const auto it = records_.find(name);
  return it == records_.end() ? -1 : it->second;
}

// Splits the variable name at its first dot: "小球1.x" gives the element "小球1" and the field ".x".
// The element is a view into the variable's name and must not outlive it. Needs slots_ built for
// the current model.
bool Script::BoundField(int i, int& kind, std::string_view& element, FieldRef& field) {
  const bl& v = model_.variables[i];
  if (v.binding != 3) return false;
  const size_t dot = v.name.find('.');
  if (dot == std::string::npos) return false;
  element = std::string_view(v.name).substr(0, dot);
  kind = v.element_kind;
  const int slot = slots_.Find(kind, element);
  if (slot < 0) return false;
  field = ResolveField(model_, kind, slot, std::string_view(v.name).substr(dot));
  if (field.type == FieldType::kFlag && kind != kMovingObject) field.record = RecordOf(element);
  return true;
}

void Script::jisuan_du_liang() {
  Model& m = model_;
  allbl& vars = m.variables;
  index_.Sync(vars);
  const int n = std::min<int>(vars.count, kMaxVariables);
  if (n > 0) vars[0].value = StandardValueText(m.settings.t);

  slots_.Build(m);
  shown_.resize(n);
  for (int i = 0; i < n; ++i) {
    // An empty name marks a variable that shows no field in this refresh; entries left from an
    // earlier one would otherwise persist.
    shown_[i].name.clear();
    int kind = 0;
    std::string_view element;
    FieldRef f;
    if (!BoundField(i, kind, element, f)) continue;
    if (ReportsMissingRecordOnRefresh(kind) && RecordOf(element) < 0)
      ReportOnce("record\n" + std::string(element), "error");
    std::string& value = vars[i].value;
    switch (f.type) {
      case FieldType::kNone:
        break;
      case FieldType::kFlag:
        // A flag comes from the element itself or else from its registry record; with neither, the
        // old text stays.
        if (f.flag) {
          value = std::to_string(*f.flag);
        } else if (f.record >= 0) {
          const SUB_STRUCT& r = m.registry[f.record];
          value = std::to_string(f.visible_flag ? r.visible : r.enable);
        }
        break;
      case FieldType::kDegrees:
        value = StandardValueText(*f.value * kToDegrees);
        break;
      case FieldType::kCircleX:
      case FieldType::kCircleY:
      case FieldType::kCircleR: {
        // The circle is derived from two opposite corners, in either order. Corners (2, 1) and (6,
        // 5) give centre (4, 3) and radius |2 - 6| / 2 = 2; the radius uses the x extent alone.
        const ElementTableBase& t = *m.ElementTableOf(kMagneticField);
        const double v1 = t.Value(f.slot, 0), v2 = t.Value(f.slot, 1), v3 = t.Value(f.slot, 2),
                     v4 = t.Value(f.slot, 3);
        const double v = f.type == FieldType::kCircleX   ? (v1 + v3) / 2
                         : f.type == FieldType::kCircleY ? (v2 + v4) / 2
                                                         : std::fabs(v1 - v3) / 2;
        value = StandardValueText(v);
        break;
      }
      // Every field type without its own case must come with a valid value pointer.
      default:
        value = StandardValueText(*f.value);
        break;
    }
    shown_[i].name = vars[i].name;
    shown_[i].text = value;
  }

  // The first entry of kind 0 ends the list, so later entries are not reached.
  for (int k = 0; k < kMaxMeasurements && m.measurements[k].kind != 0; ++k) {
    DU_LIANG& d = m.measurements[k];
    double v = 0;
    if (Measure(m, d, v)) {
      d.value = v;
      d.value_text = StandardValueText(v);
    }
    if (d.kind != 1 && d.kind != -1 && d.kind != 2 && d.kind != 3) continue;
    if (d.var_name.empty()) continue;
    const int vi = index_.Find(d.var_name);
    if (vi < 0) continue;
    bl& var = vars[vi];
    // Written even if Measure failed, so the variable then repeats the last text obtained.
    var.value = d.value_text;
    // Kind -1 delivers its value but leaves the binding alone. The other kinds take the variable
    // over: one that had binding 3 is skipped by BoundField from the next refresh on.
    if (d.kind == 1) {
      var.binding = 1;
      var.measure_code = 0;
    } else if (d.kind == 2) {
      var.binding = 2;
      var.measure_code = 3;
    } else if (d.kind == 3) {
      var.binding = 2;
      var.measure_code = 1;
    }
  }
  // Copied after the loop so that the working copy holds the refreshed values.
  m.measurement_work = m.measurements;
}

}  // namespace mech
