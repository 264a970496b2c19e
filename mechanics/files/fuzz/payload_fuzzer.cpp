// Feeds arbitrary bytes to what the players and web controls read from
// outside: the tail of a compiled player and a courseware file of any of the
// seven generations the web control knows. Nothing may crash, read out of
// bounds or hang; a sound that is kept is always one plain file name, and a
// courseware that is refused leaves the caller's model as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "platform/io/files.h"
#include "platform/io/shared_bytes.h"
#include "platform/sys/interaction.h"

namespace {
void CheckNames(const std::vector<mech::SoundFile>& sounds) {
  for (const mech::SoundFile& s : sounds)
    if (!io::SafeName(s.name) || s.name.size() > 511 * 3) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sys::ScriptedInteraction ui;  // messages of the conversion go nowhere
  sys::ScopedUi scoped(&ui);
  const std::span<const uint8_t> bytes(data, size);
  if (auto payload = mech::ReadCompiledPayload(bytes)) {
    CheckNames(payload->sounds);
    // What the tail holds fits in the file that carried it.
    if (payload->experiment.size() > size) std::abort();
  }
  auto model = mech::NewModel();
  model->objects[0].kind = 9;  // a mark that a refused read must leave
  mech::ExperimentMedia media;
  // Read as the control reads it: the pictures parts of the bytes it holds.
  const io::SharedBytes held = io::SharedBytes::CopyOf(bytes);
  const mech::WebCourseware read = mech::ReadWebCourseware(held, nullptr, model, media, &held);
  if (read.Ok()) {
    CheckNames(read.sounds);
  } else if (model->objects[0].kind != 9) {
    std::abort();
  }
  return 0;
}
