/*
 * Makes variables out of a moving object's quantities by keeping two tables in step: measurement
 * records, which say what is measured, and program variables, which carry the name. The scan finds
 * which record defines each quantity, and the apply step compares that with the sixteen wanted
 * names and creates, renames or removes accordingly. Quantity k always travels as code
 * kFirstCustomCode + k, and k also picks its description and initial value.
 */
#include "mechanics/dialogs/moving_object_variables.h"

#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// The quantity's description after the object's name, as it stands.
constexpr const char* kDescriptions[kCustomQuantities] = {
    " 坐标 x ",       " 坐标 y ",       " 合位移 ",      " 位移角",   " 速度Vx分量", " 速度Vy分量",
    " 速度绝对值",    " 速度角",        " 加速度 ax 分量", " 加速度 ay 分量", " 加速度绝对值", " 加速度角",
    " 外力 Fx",       " 外力 Fy",       " 外力绝对值",   " 外力角"};

// Creation may use the free slots below this one only.
constexpr int kCustomSlotLimit = 98;

// The stored value a quantity starts with, when it has one.
bool InitialValue(const S_OBJ& o, int k, double& v) {
  // Only the x and y components are stored in the object. Displacement, magnitudes and angles fall
  // to the default and leave v untouched.
  switch (k) {
    case 0: v = o.x; return true;
    case 1: v = o.y; return true;
    case 4: v = o.vx; return true;
    case 5: v = o.vy; return true;
    case 8: v = o.ax; return true;
    case 9: v = o.ay; return true;
    case 12: v = o.apply_fx; return true;
    case 13: v = o.apply_fy; return true;
    default: return false;
  }
}

}  // namespace

std::array<int, kCustomQuantities> ScanCustomMeasurements(const Model& model, const std::string& object_name) {
  std::array<int, kCustomQuantities> found;
  found.fill(-1);
  // The scan ends at the first record of kind 0, so it relies on used records being packed at the
  // front.
  for (int i = 0; i < kMaxMeasurements && model.measurements[i].kind != 0; ++i) {
    const DU_LIANG& d = model.measurements[i];
    const int c = d.quantity;
    if ((d.kind == 1 || d.kind == -1) && d.ref_type == 1 && d.object1 == object_name && c >= kFirstCustomCode &&
        c < kFirstCustomCode + kCustomQuantities && !d.var_name.empty())
      found[c - kFirstCustomCode] = i;
  }
  return found;
}

CustomVariablesOutcome ApplyCustomVariables(Model& model, int i, const std::array<std::string, kCustomQuantities>& names) {
  const S_OBJ& o = model.objects[i];
  const std::string stored_name = o.name;
  // What a refusal puts back.
  const auto measurements = model.measurements;
  const allbl variables = model.variables;
  const auto points = model.points;
  // A refusal can come after earlier quantities were already changed, so whole tables are put
  // back, not just the current record.
  auto refuse = [&](int key, std::string message) {
    model.measurements = measurements;
    model.variables = variables;
    model.points = points;
    return CustomVariablesOutcome{false, key, std::move(message)};
  };

  std::array<int, kCustomQuantities> custom = ScanCustomMeasurements(model, stored_name);
  for (int k = 0; k < kCustomQuantities; ++k) {
    const std::string& t = names[k];
    const int n = custom[k];
    if (n == -1) {
      if (!t.empty()) {
        if (model.variables.find_bl(t) != -1)
          return refuse(136, sys::Tr(136, "已经有此名称的变量,请用另外一个名称"));
        int m = -1;
        for (int j = 0; j < kMaxMeasurements; ++j) {
          if (model.measurements[j].kind == 0) {
            m = j;
            break;
          }
        }
        if (m < 0 || m >= kCustomSlotLimit) return refuse(137, sys::Tr(137, "您的变量定义的太多了。"));
        // The table's capacity is checked before anything is appended.
        if (model.variables.count >= kMaxVariables) return refuse(0, "变量数量溢出。");
        DU_LIANG& d = model.measurements[m];
        d.kind = -1;
        d.ref_type = 1;
        d.quantity = kFirstCustomCode + k;
        d.object1 = stored_name;
        d.var_name = t;
        d.description = stored_name + kDescriptions[k];
        // Starts from the entry just past the last one, so fields not set below keep what that
        // entry holds. The capacity check above keeps this index inside the table.
        bl v = model.variables[model.variables.count];
        v.name = t;
        v.description = d.description;
        v.binding = 1;
        v.bind_index = 0;
        v.measure_code = 0;
        double value = 0;
        if (InitialValue(o, k, value)) v.value = text::FloatToStr(value);
        if (model.variables.Append(v) < 0) return refuse(0, "变量数量溢出。");
      }
    } else {
      DU_LIANG& r = model.measurements[n];
      if (t.empty()) {
        // A cleared record leaves a gap that would end later scans early, hence the compaction at
        // once.
        if (r.kind == -1) {
          r.kind = 0;
          model.CompactMeasurements();
        } else if (r.kind == 1) {
          model.variables.delete_bl(model.variables.find_bl(r.var_name));
        }
      } else {
        const int v = model.variables.find_bl(r.var_name);
        const int taken = model.variables.find_bl(t);
        // Keeping a name is allowed: if the variable is at index 3, both lookups give 3. A match
        // at another index belongs to someone else and is refused.
        if (taken != -1 && taken != v) return refuse(136, sys::Tr(136, "已经有此名称的变量,请用另外一个名称"));
        if (v != -1) model.variables[v].name = t;
        r.var_name = t;
      }
    }
    // The step may have added, cleared or moved records, so the indexes found before it can't be
    // used for the next quantity.
    custom = ScanCustomMeasurements(model, stored_name);
  }
  return {};
}

}  // namespace mech
