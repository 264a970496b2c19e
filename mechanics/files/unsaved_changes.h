#pragma once
// Whether an experiment has changes a save would keep: the answer of
// comparing the file a save would write now with the one it would have
// written when the experiment was last opened, saved or started empty,
// found without writing the pictures.
//
// The tables are kept as the bytes a save writes for them, each picture
// block by the key (SHA-256) of what it is made from. A save converts a picture the
// same way every time, so a picture whose bytes are unchanged stores
// unchanged, and the usual check costs one pass over the pictures' bytes,
// never a decode or an encode. Only where a picture's bytes did change and a
// conversion stands between them and the file is it converted, once, to
// learn whether it stores differently (a photo picked again that a save
// stores as the bitmap already there is no change).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_media.h"
#include "platform/io/process_ending.h"

namespace mech {

class Model;

class UnsavedChanges {
 public:
  // The experiment as it stands is the saved one.
  void MarkSaved(Model& model, const ExperimentMedia& media);
  // Whether a save would now write other bytes than at MarkSaved; false
  // before the first MarkSaved and while there is no scene (no scale, no
  // experiment). The origin of a new experiment follows the mouse until a
  // click places it: that is no change.
  // Once the process is ending both give up, their hashes stopped between
  // two pieces: nobody is there to answer a question about changes, and a
  // window asked to close is not held by a 495 MB picture's hash. A check
  // given up is no change; a mark given up leaves none.
  bool Modified(Model& model, const ExperimentMedia& media);
  // What says the process is ending (io::EndingHasBegun); for tests.
  void StopWhen(bool (*stop)()) { stop_ = stop; }

 private:
  struct SavedPicture {
    PictureBlock block;
    uint8_t mode;
    // By SHA-256, as a page keys pictures: a picture made to share a weaker
    // digest with the one saved would pass for it, and 新建 give the lesson
    // up without a question.
    gfx::PictureKey source;
    // What a save stores, when that was known without converting; else the
    // source itself, converted only if a change has to be weighed against it.
    std::optional<gfx::PictureKey> stored;
    io::SharedBytes kept;  // the media's bytes, shared
    // The media's bytes as they were, for as long as the media hold them:
    // a lesson left as it was read is not weighed again at every question
    // (a closing window's, 新建's, 打开's).
    io::SharedBytes::Mark held;
  };
  bool Differs(Model& model, const ExperimentMedia& media);
  bool SameBlock(const SavedPicture& saved, const PictureSource& now) const;

  bool (*stop_)() = io::EndingHasBegun;

  bool taken_ = false;
  std::vector<uint8_t> tables_;
  std::vector<SavedPicture> pictures_;
  std::pair<int, int> origin_{};
};

}  // namespace mech
