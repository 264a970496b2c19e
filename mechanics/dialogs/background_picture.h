#pragma once
// 放置底图 without its window: the picture file chosen for the background,
// read and weighed with the pictures the experiment's file already stores.
#include <optional>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
#include "platform/gfx/bitmap.h"

namespace mech {

struct BackgroundPicture {
  std::vector<uint8_t> bytes;  // the file, as the experiment keeps it
  gfx::Bitmap picture;
};

// The picture file at `path` for the background of `model`, whose file
// stores `media`. Nothing, after the user is told why, when it is no picture
// that decodes, or when the experiment with it placed would hold more
// pictures than its reader opens (weighed before it is decoded). The
// experiment is left as it is either way.
std::optional<BackgroundPicture> ReadBackgroundPicture(const std::string& path, const Model& model,
                                                       const ExperimentMedia& media);

}  // namespace mech
