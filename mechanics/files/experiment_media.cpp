/*
 * Applies the model's slot changes to the pictures and graph sizes stored under the same indexes,
 * and weighs a paste without changing anything.
 */
#include "mechanics/files/experiment_media.h"

#include "mechanics/files/picture_budget.h"
#include "platform/text/ascii.h"

namespace mech {

// Neither index is checked, so both must lie within the table; the source's pictures are given up,
// not shared.
void ExperimentMedia::MovingObjectMoved(int from, int to) { objects[to] = std::move(objects[from]); }
void ExperimentMedia::MovingObjectCleared(int slot) { objects[slot] = ObjectPicture{}; }
void ExperimentMedia::FunGraphMoved(int from, int to) { fun_graph_sizes[to] = fun_graph_sizes[from]; }

void ExperimentMedia::MovingObjectCopied(int slot, OPERATE& buffer) {
  if (slot < 0 || slot >= kMaxMovingObjects) return;
  // The buffer keeps the pictures, never the rest of the file they were read with.
  buffer.picture = objects[slot].bitmap.Alone();
  buffer.gif_picture = objects[slot].gif.Alone();
}

void ExperimentMedia::MovingObjectPasted(const OPERATE& buffer, int slot) {
  if (slot < 0 || slot >= kMaxMovingObjects) return;
  // Both pictures are replaced together, so a buffer without a GIF also drops the slot's old one.
  objects[slot] = {buffer.picture, buffer.gif_picture};
}

bool ExperimentMedia::MovingObjectPasteFits(const Model& model, const OPERATE& buffer, int slot,
                                            std::string* why) const {
  // Such a paste stores no pictures, so it passes, with `why` left untouched.
  if (slot < 0 || slot >= kMaxMovingObjects) return true;
  const PicturesCheck check = ObjectPicturesFit(model, *this, slot, buffer.object, buffer.picture, buffer.gif_picture);
  if (why) *why = check.Words();
  return check.fits;
}

bool IsGifName(const std::string& name) { return text::EndsWithAnyCase(name, "gif"); }

}  // namespace mech
