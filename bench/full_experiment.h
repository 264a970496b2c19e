#pragma once
// What the benchmarks of the experiment file know of the full-capacity
// experiment (mech::testing::BuildFullExperiment) apart from the code they
// time: where the file's fixed layout puts its first numbers, and values
// the builder put into every kind of table, which a model read back must
// hold.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"

namespace bench {

template <class T>
T LittleEndianAt(std::span<const uint8_t> bytes, size_t at) {
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof v);  // the build targets little-endian machines only
  return v;
}

// Empty when the file's bytes start as the layout has them for the full
// experiment: the ten-byte header, the settings at their fixed places, and
// the first element table (damping media) with its 20 records of seven
// numbers (slot s holds s + 0.5 j in number j) and its name counter.
inline std::string FullExperimentLayoutDiffers(std::span<const uint8_t> bytes) {
  constexpr size_t kTable = 178, kRecords = kTable + 4, kCounter = kRecords + 20 * 7 * 8;
  if (bytes.size() < kCounter + 4) return "the file ends inside its first element table";
  if (std::memcmp(bytes.data(), "       5.0", 10) != 0) return "the file does not start with its header";
  if (LittleEndianAt<int32_t>(bytes, 10) != 80 || LittleEndianAt<int32_t>(bytes, 14) != 320 ||
      LittleEndianAt<double>(bytes, 18) != 0.05 || LittleEndianAt<double>(bytes, 26) != 0.001 ||
      LittleEndianAt<int32_t>(bytes, 34) != 240 || LittleEndianAt<double>(bytes, 137) != 9.81 ||
      LittleEndianAt<double>(bytes, 153) != 8.99e9)
    return "the settings are not at their places";
  if (LittleEndianAt<int32_t>(bytes, kTable) != 20)
    return "the first element table does not count 20 records";
  for (int s = 0; s < 20; ++s) {
    for (int j = 0; j < 7; ++j) {
      if (LittleEndianAt<double>(bytes, kRecords + (s * 7 + j) * 8) != s + 0.5 * j)
        return "damping medium " + std::to_string(s) + " holds other numbers";
    }
  }
  if (LittleEndianAt<int32_t>(bytes, kCounter) != 3)
    return "the first table's name counter is not after its records";
  return "";
}

// Empty when a model (and its pictures) read from the full experiment holds
// what the builder put into it, the last record of every table included.
inline std::string FullExperimentDiffers(mech::Model& m, const mech::ExperimentMedia& media) {
  using namespace mech;
  const ExperimentSettings& s = m.settings;
  if (s.substeps != 80 || s.origin_x != 320 || s.origin_y != 240 || s.scale != 0.05 || s.dt != 0.001 ||
      s.g != 9.81 || s.k != 8.99e9 || s.digits != -2)
    return "the settings differ";
  for (const ElementTableBase* t : m.ElementTablesInFileOrder()) {
    const int last = kMaxElements - 1;
    if (t->Name(last) != "元件" + std::to_string(t->Kind()) + "_" + std::to_string(last))
      return "the last record of element table " + std::to_string(t->Kind()) + " is missing";
  }
  const PointCharge& q = m.point_charges.rec[kMaxElements - 1];
  if (q.x != 19 || q.y != 19.5 || q.q != 20) return "the last point charge holds other numbers";
  if (m.connecting_ropes.rec[kMaxElements - 1].object2 != kMaxElements) return "the last rope ends elsewhere";
  const S_OBJ& o = m.objects[kMaxMovingObjects - 1];
  if (o.kind != kBall || o.name != "对象49" || o.x0 != 4.9 || o.m0 != 1)
    return "the last moving object differs";
  if (media.objects[0].bitmap != testing::FakeBmp() || media.objects[0].gif != testing::FakeGif())
    return "the first moving object's pictures differ";
  // Every fifth object shows its picture.
  if (media.objects[45].bitmap != testing::FakeBmp()) return "the last pictured object's picture differs";
  if (media.background != testing::FakeJpeg()) return "the background differs";
  if (m.variables.count != kMaxVariables) return std::to_string(m.variables.count) + " variables";
  const bl& v = m.variables[kMaxVariables - 1];
  if (v.name != "对象0.v10000" || v.description != "变量说明 10000" || v.value != "1.25" || v.binding != 3)
    return "the last variable differs";
  const cx& p = m.programs[kMaxPrograms - 1];
  if (p.line_count != kMaxProgramLines || p.Line(kMaxProgramLines - 1) != std::string(90, 'x'))
    return "the last program's last line differs";
  if (m.notes[kMaxNotes - 1].text != "注释 {t} 99" ||
      m.multi_notes[kMaxMultiLineNotes - 1].lines !=
          std::vector<std::string>{"第一行", "第二行", "third line"})
    return "the last notes differ";
  if (m.points[kMaxAuxPoints - 1].name != "点99" || m.measurements[kMaxMeasurements - 1].var_name != "量99")
    return "the last point or measurement differs";
  if (m.nails[kMaxNails - 1].name != "钉19" || m.pulleys[kMaxPulleys - 1].name != "轮19")
    return "the last nail or pulley differs";
  if (m.registry.Count() != kMaxRegistry || m.registry[kMaxRegistry - 1].name != "属性999")
    return "the attribute records differ";
  return "";
}

}  // namespace bench
