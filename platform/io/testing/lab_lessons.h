#pragma once
// A lesson of each lab that tells its lab by its start: the bundled examples,
// read from the source tree (TORVANE_SOURCE, as CTest sets it).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/io/program_image.h"

namespace io::testing {

struct LabLesson {
  const char* lab;      // as kLabs names it
  const char* example;  // under examples/
};

inline constexpr LabLesson kLabLessons[] = {
    {kCircuitLab, "circuit/ohms_law.ele"},
    {kVoltLab, "classic_circuit/relay.txt"},
    {kHeatLab, "thermal/boyle_piston.scp"},
    {kOpticsLab, "optics/plane_mirror.exo"},
};

// The bytes of an example (`name` under examples/), as stored; empty when
// it cannot be read.
inline std::string ExampleBytes(const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  std::ifstream in(std::string(source ? source : "../../..") + "/examples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace io::testing
