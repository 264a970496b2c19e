/*
 * Width and Height answer from the stored size without drawing, while Get returns a mutable
 * reference into the shared state, so a change made through one copy shows in all.
 */
#include "thermal/partitions/deferred_picture.h"

#include <utility>

namespace thermal {

DeferredPicture::DeferredPicture() : state_(std::make_shared<State>()) {}

DeferredPicture::DeferredPicture(gfx::Bitmap ready) : DeferredPicture() {
  state_->width = ready.Width();
  state_->height = ready.Height();
  state_->picture = std::move(ready);
}

DeferredPicture::DeferredPicture(int width, int height, std::function<gfx::Bitmap()> draw) : DeferredPicture() {
  state_->width = width;
  state_->height = height;
  state_->draw = std::move(draw);
}

gfx::Bitmap& DeferredPicture::Get() const {
  if (state_->draw) {
    // Whatever the drawing gives, the picture keeps the size it promised.
    gfx::Bitmap drawn = state_->draw();
    // Cleared only after the call returns, so a drawing that throws can be tried again; from here
    // on Drawn is true for every copy.
    state_->draw = nullptr;
    if (drawn.Width() != state_->width || drawn.Height() != state_->height) drawn.SetSize(state_->width, state_->height);
    state_->picture = std::move(drawn);
  }
  return state_->picture;
}

}  // namespace thermal
