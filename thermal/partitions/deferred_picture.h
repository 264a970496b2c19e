#pragma once
// A picture drawn the first time it is looked at. Reading a document and
// running it need only the size of a built-in vessel picture; the pixels
// are wanted when the scene is drawn, which a headless run never does.
// Copies share the one drawing (a tube's columns all cut themselves from
// the same mercury).
#include <functional>
#include <memory>

#include "platform/gfx/bitmap.h"

namespace thermal {

class DeferredPicture {
 public:
  DeferredPicture();
  // A picture that is there already.
  explicit DeferredPicture(gfx::Bitmap ready);
  // One of width x height that `draw` makes when first asked for.
  DeferredPicture(int width, int height, std::function<gfx::Bitmap()> draw);

  int Width() const { return state_->width; }
  int Height() const { return state_->height; }
  bool Drawn() const { return !state_->draw; }
  // The pixels, drawn now if they were not yet.
  gfx::Bitmap& Get() const;

 private:
  struct State {
    int width = 0, height = 0;
    std::function<gfx::Bitmap()> draw;
    gfx::Bitmap picture;
  };
  std::shared_ptr<State> state_;
};

}  // namespace thermal
