#include "mechanics/files/unsaved_changes.h"

#include <tuple>

#include "mechanics/model/model.h"

namespace mech {

void UnsavedChanges::MarkSaved(Model& model, const ExperimentMedia& media) {
  std::vector<PictureSource> pictures;
  tables_ = WriteExperiment(model, media, &pictures);
  pictures_.clear();
  pictures_.reserve(pictures.size());
  taken_ = false;
  for (const PictureSource& p : pictures) {
    const std::optional<gfx::PictureKey> source = gfx::PictureKeyUnless(p.bytes, stop_);
    if (!source) {
      pictures_.clear();
      return;
    }
    SavedPicture& saved = pictures_.emplace_back(SavedPicture{p.block, p.mode, *source, {}, {}, {}});
    if (p.held) saved.held = io::SharedBytes::Mark(*p.held);
    // After a save the conversion it made is known; after an open the
    // picture is kept as the file brought it, which for a photo is the
    // compressed file and not the bitmap a save would make of it.
    saved.stored = KnownStoredPictureKey(p, saved.source);
    if (!saved.stored) saved.kept = p.held ? *p.held : io::SharedBytes::CopyOf(p.bytes);
  }
  taken_ = true;
  origin_ = {model.settings.origin_x, model.settings.origin_y};
}

bool UnsavedChanges::Modified(Model& model, const ExperimentMedia& media) {
  if (!taken_ || stop_()) return false;
  // Without a scale there is no experiment: nothing a save would keep.
  if (model.edit.scene_ready != 1) return false;
  // A new experiment's origin follows the mouse until a click places it;
  // that is no change of the experiment.
  ExperimentSettings& s = model.settings;
  const std::pair<int, int> shown{s.origin_x, s.origin_y};
  if (model.edit.scene_mode == 1) std::tie(s.origin_x, s.origin_y) = origin_;
  const bool changed = Differs(model, media);
  std::tie(s.origin_x, s.origin_y) = shown;
  return changed;
}

bool UnsavedChanges::Differs(Model& model, const ExperimentMedia& media) {
  std::vector<PictureSource> pictures;
  if (WriteExperiment(model, media, &pictures) != tables_) return true;
  // The tables name the blocks there are, so the lists are alike in length
  // and kinds here.
  if (pictures.size() != pictures_.size()) return true;
  for (size_t i = 0; i < pictures.size(); ++i)
    if (!SameBlock(pictures_[i], pictures[i])) return true;
  return false;
}

bool UnsavedChanges::SameBlock(const SavedPicture& saved, const PictureSource& now) const {
  if (saved.block != now.block) return false;
  if (saved.mode == now.mode && now.held && saved.held.Is(*now.held)) return true;
  const std::optional<gfx::PictureKey> weighed = gfx::PictureKeyUnless(now.bytes, stop_);
  if (!weighed) return true;
  const gfx::PictureKey& source = *weighed;
  if (saved.mode == now.mode && saved.source == source) return true;
  // The bytes or the placement changed; what counts is whether the file does.
  const gfx::PictureKey before =
      saved.stored ? *saved.stored : StoredPictureKey({saved.block, saved.mode, saved.kept}, saved.source);
  const gfx::PictureKey after = StoredPictureKey(now, source);
  // A background that stores no picture is a placement byte of 0 and no
  // block, whatever its placement.
  if (now.block == PictureBlock::kBackground && before.size == 0 && after.size == 0) return true;
  return saved.mode == now.mode && before == after;
}

}  // namespace mech
