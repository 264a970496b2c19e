// TForm1::write_bl_back: the variables carried into the scene.
#include <cmath>

#include "mechanics/script/script.h"
#include "platform/text/number.h"

namespace mech {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSmallestMass = 1e-50;

// One of the four quantities of a vector (x, y): 0 its x, 1 its y, 2 its
// magnitude (along its present direction), 3 its direction in degrees (at
// its present magnitude). The initial pair, when given, follows.
void WriteVector(double& x, double& y, double* x0, double* y0, int which, double v) {
  switch (which) {
    case 0:
      x = v;
      break;
    case 1:
      y = v;
      break;
    case 2: {
      const double a = VectorAngle(x, y);
      x = v * std::cos(a);
      y = v * std::sin(a);
      break;
    }
    case 3: {
      const double r = std::sqrt(x * x + y * y), a = v * kPi / 180;
      x = r * std::cos(a);
      y = r * std::sin(a);
      break;
    }
  }
  if (x0) *x0 = x;
  if (y0) *y0 = y;
}

// A changed object-value measurement variable into its object.
void WriteQuantity(Model& m, int type, int i, int code, double v) {
  if (type == 2) {
    if (code == 100) m.points[i].x = v;
    if (code == 101) m.points[i].y = v;
    return;
  }
  if (type != 1) return;
  S_OBJ& o = m.objects[i];
  // The initial state follows at time zero of the design state only; x0 or
  // y0 alone for a single component.
  const bool initial = m.settings.t == 0 && m.engine.engine_running == 0;
  auto initial_of = [initial](double& field, int which, int component) {
    return initial && (which >= 2 || which == component) ? &field : nullptr;
  };
  if (code >= 100 && code <= 103) {
    const int which = code - 100;
    WriteVector(o.x, o.y, initial_of(o.x0, which, 0), initial_of(o.y0, which, 1), which, v);
  } else if (code >= 104 && code <= 107) {
    const int which = code - 104;
    WriteVector(o.vx, o.vy, initial_of(o.vx0, which, 0), initial_of(o.vy0, which, 1), which, v);
  } else if (code >= 112 && code <= 115) {
    WriteVector(o.apply_fx, o.apply_fy, nullptr, nullptr, code - 112, v);
  }
  // Accelerations (108..111) are read only.
}

std::string NotANumber(const std::string& name, const std::string& text, bool integer) {
  return "变量 " + name + " 的值 '" + text + "' " + (integer ? "不是有效的整数。" : "不是有效的数值。");
}

}  // namespace

void Script::WriteBoundVariable(int i) {
  Model& m = model_;
  int kind = 0;
  std::string_view element;
  FieldRef f;
  if (!BoundField(i, kind, element, f)) return;
  if (ReportsMissingRecordOnWrite(kind) && RecordOf(element) < 0)
    ReportOnce("record\n" + std::string(element), "error");
  if (f.type == FieldType::kNone) return;

  const bl& var = m.variables[i];
  if (i < static_cast<int>(shown_.size()) && !shown_[i].name.empty() && shown_[i].name == var.name &&
      shown_[i].text == var.value)
    return;
  const bool integer = f.type == FieldType::kFlag || f.type == FieldType::kTypeCode;
  double v = 0;
  int n = 0;
  if (integer ? !text::TryStrToInt(var.value, n) : !text::TryStrToFloat(var.value, v)) {
    // Reported once; the element keeps its value and the other variables go on.
    ReportOnce("value\n" + var.name + "\n" + var.value, NotANumber(var.name, var.value, integer));
    return;
  }
  // A companion variable of a circular field, or the record's own figure
  // when there is no such variable.
  auto companion = [this, element](std::string_view suffix, double fallback) {
    double c = 0;
    const int ci = index_.Find(std::string(element) + std::string(suffix));
    return ci >= 0 && model_.variables.TryValue(ci, c) ? c : fallback;
  };
  switch (f.type) {
    case FieldType::kNumber:
      *f.value = v;
      break;
    case FieldType::kTypeCode:
      *f.value = n;
      break;
    case FieldType::kDegrees:
      *f.value = v * kPi / 180;
      break;
    case FieldType::kMass:
      // Never a mass the integrator would divide by.
      if (std::fabs(v) < kSmallestMass) v = v < 0 ? -kSmallestMass : kSmallestMass;
      *f.value = v;
      break;
    case FieldType::kObjectState:
      *f.value = v;
      if (m.engine.engine_running == 0) *f.initial = v;
      break;
    case FieldType::kTrackEnd:
      *f.value = v;
      m.UpdateTrackLine(f.slot);
      break;
    case FieldType::kCircleX:
    case FieldType::kCircleY:
    case FieldType::kCircleR: {
      ElementTableBase& t = *m.ElementTableOf(kMagneticField);
      const double v1 = t.Value(f.slot, 0), v2 = t.Value(f.slot, 1), v3 = t.Value(f.slot, 2),
                   v4 = t.Value(f.slot, 3);
      const double r = f.type == FieldType::kCircleR ? v : companion(".r", std::fabs(v1 - v3) / 2);
      const double x = f.type == FieldType::kCircleX ? v : companion(".x", (v1 + v3) / 2);
      const double y = f.type == FieldType::kCircleY ? v : companion(".y", (v2 + v4) / 2);
      if (f.type != FieldType::kCircleY) {
        t.Value(f.slot, 0) = x - r;
        t.Value(f.slot, 2) = x + r;
      }
      if (f.type != FieldType::kCircleX) {
        t.Value(f.slot, 1) = y - r;
        t.Value(f.slot, 3) = y + r;
      }
      break;
    }
    case FieldType::kFlag:
      if (f.flag) {
        *f.flag = n;
      } else if (f.record >= 0) {
        const SUB_STRUCT& r = m.registry[f.record];
        // Only a real change counts as one: it invalidates the engine's caches.
        if ((f.visible_flag ? r.visible : r.enable) != n) {
          SUB_STRUCT& edited = m.registry.Edit(f.record);
          (f.visible_flag ? edited.visible : edited.enable) = n;
        }
      }
      break;
    case FieldType::kNone:
      break;
  }
}

void Script::WriteMeasurements() {
  Model& m = model_;
  const int p = std::abs(m.settings.digits == INT32_MIN ? 18 : m.settings.digits);
  for (int k = 0; k < kMaxMeasurements && m.measurements[k].kind != 0; ++k) {
    DU_LIANG& d = m.measurements[k];
    if ((d.kind != 1 && d.kind != -1) || d.var_name.empty()) continue;
    const int vi = index_.Find(d.var_name);
    const int object = m.FindObjectIndex(d.ref_type, d.object1);
    if (vi >= 0) {
      const bl& var = m.variables[vi];
      double v = 0;
      if (!text::TryStrToFloat(var.value, v)) {
        ReportOnce("value\n" + var.name + "\n" + var.value, NotANumber(var.name, var.value, false));
        continue;
      }
      d.value_text = var.value;
      d.value = v;
    }
    // Carried into the object only when somebody changed it since the
    // refresh, as far as the display shows.
    if (vi >= 0 && object >= 0 && GeneralForm(d.value, p) != GeneralForm(m.measurement_work[k].value, p))
      WriteQuantity(m, d.ref_type, object, d.quantity, d.value);
  }
}

void Script::write_bl_back() {
  Model& m = model_;
  index_.Sync(m.variables);
  slots_.Build(m);
  const int n = std::min<int>(m.variables.count, kMaxVariables);
  for (int i = 0; i < n; ++i) {
    if (m.variables[i].binding == 3) WriteBoundVariable(i);
  }
  WriteMeasurements();
}

}  // namespace mech
