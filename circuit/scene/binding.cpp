/*
 * Gathers the distinct catalogue types among an experiment's component records, looks up the frame
 * names of both views of each, and encodes the built-in bitmaps of those names as BMP bytes. The
 * picture list takes its order and its freedom from duplicates from the name list.
 */
#include "circuit/scene/binding.h"

#include <algorithm>

#include "circuit/catalogue/catalogue.h"
#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_cache.h"

namespace circuit {

std::vector<std::string> FrameNamesReadFor(const ExperimentText& text) {
  const text::StringList data = DataInfoLines();
  std::vector<ComponentType> types;
  for (const CircuitRecord& r : text.records) {
    const auto* c = std::get_if<ComponentRecord>(&r);
    if (c != nullptr && IsCatalogueType(c->type) && std::find(types.begin(), types.end(), c->type) == types.end())
      types.push_back(c->type);
  }
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    // Two types may name the same frame; the first mention fixes its place.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (ComponentType type : types) {
    const TypeFrameNames frames = FrameNamesOf(data, ComponentTypeName(type));
    for (const std::string& n : frames.picture) add(n);
    for (const std::string& n : frames.symbol) add(n);
  }
  return names;
}

std::vector<NamedPicture> BuiltInPicturesFor(const ExperimentText& text) {
  std::vector<NamedPicture> pictures;
  // A name without a built-in frame is skipped, so there may be fewer pictures than names.
  for (const std::string& name : FrameNamesReadFor(text))
    if (const std::optional<gfx::Bitmap> frame = BuiltInFrame(name)) pictures.push_back({name, frame->ToBmpBytes()});
  return pictures;
}

}  // namespace circuit
