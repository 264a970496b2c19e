#pragma once
// Strobe images: an object's picture blended into the static layer at one
// instant, with its arrows and data labels, and six lines of data appended
// to the strobe-time data text. The pictures cost nothing that lasts: each is
// blended through two temporaries of the picture's size straight into the
// static layer, which keeps its size however many images a run takes.
#include <functional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/bitmap.h"

namespace mech {

class Strobe {
 public:
  Strobe(Model& model, RenderSurfaces& surfaces) : model_(model), surfaces_(surfaces) {}

  // The strobe-time data text: the lines of the strobe-data window's memo.
  // Every image appends six; the run commands clear them. A run records the
  // data of its first kMaxRecordedImages images, then the notice that says
  // so, and nothing more: an event program that strobes on every line of
  // every tick would otherwise fill the memory in minutes. The images
  // themselves go on being drawn. 10,000 images is over half an hour of one
  // object strobed five times a second, and the window shows them at once.
  std::vector<std::string> data_lines;
  static constexpr size_t kMaxRecordedImages = 10000;
  static constexpr size_t kLinesPerImage = 6;
  // A blank line and the notice, in lines short enough for the window.
  static const std::vector<std::string>& FullRecordNotice();

  // Draws hanging string `slot` onto the canvas as the frame drawing does,
  // pen in copy mode, whatever its visibility switch (the scene renderer
  // supplies it). Without it named strings are not drawn.
  std::function<void(gfx::Canvas& run_background, int slot)> draw_hanging_string;

  // The automatic images that are due: every object whose strobe switch is
  // on and whose next strobe time is within 0.001 dt of t, or every such
  // object at t = 0. Once per run frame, before the frame is composed.
  void draw_flash();
  // An image of every moving object called `name`, then every hanging string
  // of that name drawn onto the static layer.
  void program_flash(const std::string& name);

 private:
  void TakeImage(int i);
  void StampPicture(int i, int X, int Y);
  void DrawLabels(int i, int X, int Y);
  void DrawForces(int i, int X, int Y);
  void AppendData(const S_OBJ& o);

  Model& model_;
  RenderSurfaces& surfaces_;
};

// The data labels of object i's strobe image: each line's offset from the
// image's screen y and its text (a line none of whose switches is on is left
// out and leaves no gap).
struct StrobeLabel {
  int dy = 0;
  std::string text;
};
std::vector<StrobeLabel> StrobeLabels(const Model& model, int i);

// Blends `picture` over `under` in place: every pixel that is not of the
// picture's transparent colour (when its transparency switch is on) becomes
// trunc((1 - factor) * under + factor * picture) in blue, green and red; the
// fourth byte stays. Both bitmaps end up at 32 bits per pixel. Pixels whose
// counterpart (row + dy, column + dx) lies outside `under` are left alone,
// and a factor that is no finite number changes nothing. Returns 0.
int TouMing(int dx, int dy, double factor, gfx::Bitmap& picture, gfx::Bitmap& under);

}  // namespace mech
