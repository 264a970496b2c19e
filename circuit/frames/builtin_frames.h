#pragma once
// The frame pictures the player carries itself, drawn by code the first time
// they are asked for: every frame name the catalogue lists, in the sizes its
// terminal leads and the devices' geometry expect. A bound experiment that
// brings no pictures of its own is shown with these.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace circuit {

// The picture of a frame name; nothing for a name the set does not have.
std::optional<gfx::Bitmap> BuiltInFrame(std::string_view name);
// Every name of the set, in catalogue order.
std::vector<std::string> BuiltInFrameNames();

namespace art {
// One frame of the set: its name and how to draw it.
struct FrameRecipe {
  std::string name;
  std::function<gfx::Bitmap()> draw;
};
// The families of the set, each in its own file.
void AddSourceFrames(std::vector<FrameRecipe>& out);
void AddPassiveFrames(std::vector<FrameRecipe>& out);
void AddSwitchFrames(std::vector<FrameRecipe>& out);
void AddLampFrames(std::vector<FrameRecipe>& out);
void AddMeterFrames(std::vector<FrameRecipe>& out);
}  // namespace art

}  // namespace circuit
