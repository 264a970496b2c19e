// Feeds arbitrary bytes to the experiment readers the way opening a file
// does: the generation from the header, a fresh model, the conversion of an
// older generation. Whatever was accepted is written back and must read
// again; nothing may crash, read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/model.h"
#include "platform/io/shared_bytes.h"
#include "platform/sys/interaction.h"

namespace {

// A blank model exactly as NewModel makes it (constructed, then reset), but
// always in the same memory. A fresh half-megabyte allocation for every model
// cost more than all the reading: new pages to fault in and clear, and under
// ASan a new mapping each time. Only one lives at a time, and each is
// destroyed before the input ends, so nothing carries over between inputs
// and the leak check still sees every allocation freed.
class BlankModel {
 public:
  BlankModel() : model_(std::construct_at(reinterpret_cast<mech::Model*>(storage_))) {
    model_->ResetExperiment();
  }
  ~BlankModel() { std::destroy_at(model_); }
  BlankModel(const BlankModel&) = delete;
  BlankModel& operator=(const BlankModel&) = delete;
  mech::Model& operator*() { return *model_; }

 private:
  alignas(mech::Model) static inline unsigned char storage_[sizeof(mech::Model)];
  mech::Model* model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sys::ScriptedInteraction ui;  // messages of the conversion go nowhere
  sys::ScopedUi scoped(&ui);
  const std::span<const uint8_t> file(data, size);
  // The same bytes as the tail of a compiled player and as courseware.
  if (auto payload = mech::ReadCompiledPayload(file)) {
    for (const auto& sound : payload->sounds)
      if (sound.name.find('/') != std::string::npos || sound.name == "..") std::abort();
  }
  const mech::FileGeneration generation = mech::RecogniseHeader(file);
  // Courseware starts with a 5.0 experiment; anything else is refused before
  // a model is made.
  if (generation != mech::FileGeneration::k50 && mech::ReadCoursewarePayload(file)) std::abort();
  if (generation == mech::FileGeneration::kUnknown) return 0;

  // The pictures read are parts of the bytes held, as an open makes them.
  const io::SharedBytes held = io::SharedBytes::CopyOf(file);
  std::vector<uint8_t> saved;
  {
    BlankModel model;
    mech::ExperimentMedia media;
    try {
      switch (generation) {
        case mech::FileGeneration::k50: {
          // The experiment's length as read here is where the courseware's tail starts.
          const size_t length = mech::ReadExperiment5(held, *model, media, &held);
          if (auto courseware = mech::ReadCoursewarePayload(file, length)) {
            if (courseware->experiment.size() != length) std::abort();
          }
          break;
        }
        case mech::FileGeneration::k320:
          mech::ReadExperiment320(held, *model, media, &held);
          break;
        case mech::FileGeneration::k250:
          mech::ReadExperiment250(held, *model, media, &held);
          break;
        case mech::FileGeneration::k200:
          mech::ReadExperiment200(file, *model, media, {});
          break;
        case mech::FileGeneration::kUnknown:
          break;
      }
    } catch (const std::exception&) {
      return 0;  // refused
    }
    if (generation != mech::FileGeneration::k50) mech::make_name_in_old_version(*model);
    saved = mech::WriteExperiment(*model, media);
    // A save writes the same bytes a piece at a time.
    std::vector<uint8_t> pieces;
    mech::ExperimentPieces(*model, media).Write([&](std::span<const uint8_t> piece) {
      pieces.insert(pieces.end(), piece.begin(), piece.end());
      return true;
    });
    if (pieces != saved) std::abort();
  }

  BlankModel again;
  mech::ExperimentMedia again_media;
  try {
    mech::ReadExperiment5(saved, *again, again_media);
  } catch (const std::exception&) {
    std::abort();  // what we write must always read back
  }
  if (mech::WriteExperiment(*again, again_media) != saved) std::abort();
  return 0;
}
