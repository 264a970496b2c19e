// What a circuit player reads, on arbitrary bytes: a bound player's payload
// (bytes starting as a program does) unpacked into the private folder, the
// experiment text, current or classic, read into the scene with its
// formulas, texts and curves, written back, and the circuit solved as the
// idle loop would. It may refuse or fail to solve; it may never read outside
// the input, write outside the private folder, crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "circuit/catalogue/catalogue.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/variable.h"
#include "circuit/frames/frame_cache.h"
#include "circuit/scene/experiment_file.h"
#include "platform/gfx/fonts.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool gui = (gfx::EnsureGuiApplication(), true);
  (void)gui;
  static sys::ScriptedInteraction quiet;
  sys::SetUi(&quiet);
  quiet.messages.clear();
  const std::span<const uint8_t> input(data, size);
  std::string text(reinterpret_cast<const char*>(data), size);
  if (circuit::IsBoundPlayer(input)) {
    const std::string temp = io::TempFolder();
    const circuit::UnpackedExperiment u = circuit::UnpackCircuitPayload(input, temp, io::JoinPath(temp, "temp_data"));
    if (!u.ok) return 0;
    text = u.text;
  }
  static const text::StringList bmp = circuit::BmpInfoLines(), info = circuit::DataInfoLines();
  static circuit::FrameCache frames;
  circuit::TClock clock;
  clock.stopped = true;  // no time passes between the runs
  auto manager = std::make_unique<circuit::TManager>();
  int ids = 1, columns = 1;
  manager->columnCounter = &columns;
  manager->bmpInfo = &bmp;
  manager->dataInfo = &info;
  manager->frames = &frames;
  manager->clock = &clock;
  manager->AddVariable(new circuit::Variable(&clock));
  circuit::MessageMedia::Instance()->SetManager(manager.get());
  if (circuit::ReadExperimentFile(*manager, text, &ids, &columns).ok) {
    // What it writes reads back.
    circuit::ExperimentText again;
    circuit::ReadExperimentText(circuit::WriteExperimentFile(*manager), again);
    // A few computations as the idle loop would run them.
    manager->ComputeCircuit();
    for (int k = 0; k < 20 && manager->dirty; ++k) manager->ComputePending();
  }
  manager.reset();
  return 0;
}
