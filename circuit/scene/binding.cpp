#include "circuit/scene/binding.h"

#include <algorithm>

#include "circuit/catalogue/catalogue.h"
#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_cache.h"

namespace circuit {

std::vector<NamedPicture> BuiltInPicturesFor(const ExperimentText& text) {
  const text::StringList data = DataInfoLines();
  std::vector<ComponentType> types;
  for (const CircuitRecord& r : text.records) {
    const auto* c = std::get_if<ComponentRecord>(&r);
    if (c != nullptr && IsCatalogueType(c->type) && std::find(types.begin(), types.end(), c->type) == types.end())
      types.push_back(c->type);
  }
  std::vector<NamedPicture> pictures;
  const auto add = [&](const std::string& name) {
    for (const NamedPicture& p : pictures) {
      if (p.name == name) return;
    }
    if (const std::optional<gfx::Bitmap> frame = BuiltInFrame(name)) pictures.push_back({name, frame->ToBmpBytes()});
  };
  for (ComponentType type : types) {
    const TypeFrameNames names = FrameNamesOf(data, ComponentTypeName(type));
    for (const std::string& n : names.picture) add(n);
    for (const std::string& n : names.symbol) add(n);
  }
  return pictures;
}

}  // namespace circuit
