#include "mechanics/files/experiment_media.h"

#include <cctype>

#include "mechanics/files/picture_budget.h"

namespace mech {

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
  objects[slot] = {buffer.picture, buffer.gif_picture};
}

bool ExperimentMedia::MovingObjectPasteFits(const Model& model, const OPERATE& buffer, int slot,
                                            std::string* why) const {
  if (slot < 0 || slot >= kMaxMovingObjects) return true;
  const PicturesCheck check = ObjectPicturesFit(model, *this, slot, buffer.object, buffer.picture, buffer.gif_picture);
  if (why) *why = check.Words();
  return check.fits;
}

bool IsGifName(const std::string& name) {
  if (name.size() < 3) return false;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const size_t n = name.size();
  return lower(name[n - 3]) == 'g' && lower(name[n - 2]) == 'i' && lower(name[n - 1]) == 'f';
}

}  // namespace mech
