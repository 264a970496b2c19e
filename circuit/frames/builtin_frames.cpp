/*
 * Looks frames up by name in one list of drawing recipes, gathered on first use and then kept; the
 * picture itself is drawn anew at each request.
 */
#include "circuit/frames/builtin_frames.h"

namespace circuit {

namespace {
const std::vector<art::FrameRecipe>& Recipes() {
  static const std::vector<art::FrameRecipe> recipes = [] {
    std::vector<art::FrameRecipe> all;
    art::AddSourceFrames(all);
    art::AddPassiveFrames(all);
    art::AddSwitchFrames(all);
    art::AddLampFrames(all);
    art::AddMeterFrames(all);
    return all;
  }();
  return recipes;
}
}  // namespace

std::optional<gfx::Bitmap> BuiltInFrame(std::string_view name) {
  for (const art::FrameRecipe& r : Recipes()) {
    // The first match wins, so a second recipe under the same name would never be drawn.
    if (r.name == name) return r.draw();
  }
  return std::nullopt;
}

std::vector<std::string> BuiltInFrameNames() {
  std::vector<std::string> names;
  for (const art::FrameRecipe& r : Recipes()) names.push_back(r.name);
  return names;
}

}  // namespace circuit
