#include "mechanics/files/picture_budget.h"

#include <algorithm>

#include "mechanics/files/leading_counts.h"
#include "mechanics/model/model.h"
#include "platform/gfx/picture.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

namespace {

uint64_t Area(const FunGraphSize& f) {
  return uint64_t(std::max(f.width, 0)) * uint64_t(std::max(f.height, 0));
}

// The one weighing behind both views: `saved` null weighs everything the
// media hold, as a reader does; otherwise only what a save of it stores.
uint64_t Weigh(const ExperimentMedia& media, const Model* saved, const PictureChange& c) {
  uint64_t pixels = 0;
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    const bool changed = i == c.object && c.record;
    const std::span<const uint8_t> bitmap = changed ? c.bitmap : media.objects[i].bitmap;
    const std::span<const uint8_t> gif = changed ? c.gif : media.objects[i].gif;
    if (!saved) {
      pixels += gfx::ClaimedPixels(bitmap) + gfx::ClaimedPixels(gif);
      continue;
    }
    const S_OBJ& o = changed ? *c.record : saved->objects[i];
    if (o.kind == 0) break;  // the file keeps the objects before the first free slot
    if (o.has_picture != 1) continue;
    pixels += gfx::ClaimedPixels(bitmap);
    if (IsGifName(o.picture_file)) pixels += gfx::ClaimedPixels(gif);
  }
  if (c.background)
    pixels += gfx::ClaimedPixels(*c.background);
  else if (!saved || media.background_mode != kNoBackground)
    pixels += gfx::ClaimedPixels(media.background);
  // A reader gives every slot after the stored function objects a fresh bitmap.
  const int used = saved ? LeadingFunGraphs(*saved) : kMaxFunGraphs;
  for (int i = 0; i < kMaxFunGraphs; ++i) {
    const FunGraphSize size = i == c.fun_graph ? c.fun_graph_size
                              : i < used       ? media.fun_graph_sizes[i]
                                               : FunGraphSize{};
    pixels += Area(size);
  }
  return pixels;
}

}  // namespace

uint64_t PicturePixels(const ExperimentMedia& media) { return Weigh(media, nullptr, {}); }

uint64_t SavedPicturePixels(const Model& model, const ExperimentMedia& media, const PictureChange& change) {
  return Weigh(media, &model, change);
}

bool ObjectPicturesFit(const Model& model, const ExperimentMedia& media, int slot, const S_OBJ& record,
                       std::span<const uint8_t> bitmap, std::span<const uint8_t> gif) {
  PictureChange change;
  change.object = slot;
  change.record = &record;
  change.bitmap = bitmap;
  change.gif = gif;
  return PicturesFit(SavedPicturePixels(model, media, change));
}

std::string PictureBudgetWords() {
  return "实验中所有图片合计不能超过 " + std::to_string(kMaxPicturePixels / 10000) + " 万像素";
}

bool RefusedForPictures(const Model& model, const ExperimentMedia& media, size_t experiment_bytes,
                        const std::string& action) {
  std::string why;
  if (!PicturesFit(SavedPicturePixels(model, media)))
    why = PictureBudgetWords();
  else if (experiment_bytes > kMaxExperimentFileBytes)
    why = "实验中的图片文件太大";
  else
    return false;
  sys::Ui().MessageBox(why + "，不能" + action + "。", sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

}  // namespace mech
