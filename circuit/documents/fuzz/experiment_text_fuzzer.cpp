// The experiment text reader on arbitrary bytes, and the engine on whatever
// circuit they build: it may refuse or fail to solve, never read outside
// the input, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "circuit/documents/component_builder.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/engine/circuit_scene.h"

namespace {

class QuietScene : public circuit::CircuitScene {
 protected:
  void ShowMessage(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  circuit::ExperimentText text;
  if (!circuit::ReadExperimentText(std::string_view(reinterpret_cast<const char*>(data), size), text).ok)
    return 0;
  static const auto matrix = std::make_unique<circuit::Matrix>();
  QuietScene scene;
  scene.matrix = matrix.get();
  int ids = 1, columns = 1;
  circuit::BuildCircuit(text, scene, &ids, &columns);
  // A few computations as the idle loop would run them.
  scene.ComputeCircuit();
  for (int k = 0; k < 20 && scene.dirty; ++k) scene.ComputePending();
  return 0;
}
