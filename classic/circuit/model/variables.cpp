#include "classic/circuit/model/variables.h"

#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace volt {

namespace {

// The working storage of a line and of a field's name, in code page 936 bytes.
constexpr size_t kTextBytes = 999;
constexpr size_t kNameBytes = 99;

}  // namespace

int32_t find_variable(const ALLBL& table, std::string_view name) {
  const int32_t count = std::min<int32_t>(table.count, kVariables);
  for (int32_t i = 0; i < count; ++i) {
    const BL& v = table.bl[size_t(i)];
    if (v.name.empty()) return -1;
    if (v.name == name) return i;
  }
  return -1;
}

double VariableNumber(const BL& variable) {
  // Only an experiment file can hold a value that is no number.
  double v = 0;
  return text::TryStrToFloat(variable.value, v) ? v : 0;
}

std::string NumToEffectNum(int n, double x) {
  if (n >= 1) return text::CFormat("%.*g", n, x);
  if (n >= -9) return text::CFormat("%.*f", -n, x);
  return text::CFormat("%.10f", x);
}

std::string str_bl_to_str(VoltScene& scene, std::string_view original, int note) {
  std::string work = text::TruncateCp936(original, kTextBytes);
  size_t from = 0;
  for (;;) {
    const size_t open = work.find('{', from);
    if (open == std::string::npos) return work;
    const size_t close = work.find('}', open + 1);
    if (close == std::string::npos) {
      from = open + 1;
      continue;
    }
    const std::string name = text::TruncateCp936(std::string_view(work).substr(open + 1, close - open - 1), kNameBytes);
    const int32_t k = find_variable(scene.allbl, name);
    if (k < 0) return std::string(original);
    if (note >= 0 && note < kNotes) scene.note_table[size_t(note)].has_fields = 1;
    // Three decimals first, then the general form drops the trailing zeros.
    // The number text holds no braces, so every round removes one field.
    double rounded = 0;
    text::TryStrToFloat(NumToEffectNum(-3, VariableNumber(scene.allbl.bl[size_t(k)])), rounded, '.');
    const std::string shown = text::FloatToStr(rounded);
    work = text::TruncateCp936(work.substr(0, open) + shown + work.substr(close + 1), kTextBytes);
    from = 0;
  }
}

}  // namespace volt
