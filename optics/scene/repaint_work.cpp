#include "optics/scene/repaint_work.h"

#include <algorithm>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace optics {

namespace {

// The drawing switch is the process's; it is put back however the
// weighing ends.
class SmoothSwitchKept {
 public:
  SmoothSwitchKept() : before_(HighQualitySwitch) {}
  ~SmoothSwitchKept() { HighQualitySwitch = before_; }
  SmoothSwitchKept(const SmoothSwitchKept&) = delete;
  SmoothSwitchKept& operator=(const SmoothSwitchKept&) = delete;

 private:
  bool before_;
};

}  // namespace

uint64_t RepaintWork(const DrawObjectUnit& object) {
  // A copy draws, as drawing changes what some objects hold (a record may
  // skip its first drawing, an imaging system keeps the image it found).
  const ObjectPtr copy = object.Clone();
  if (!copy) return kObjectRepaintWork;
  gfx::Bitmap probe(1, 1);
  gfx::Canvas& canvas = probe.Canvas();
  copy->SetCanvas(&canvas);
  const SmoothSwitchKept kept;
  gfx::PaintWork work;
  canvas.CountInto(&work);
  HighQualitySwitch = false;
  copy->Draw(2);
  uint64_t most = 0;
  for (const bool smooth : {false, true}) {
    HighQualitySwitch = smooth;
    work.units = 0;
    copy->Draw(2);
    copy->DrawHandles();
    most = std::max(most, work.units);
  }
  canvas.CountInto(nullptr);
  return std::min(most, UINT64_MAX - kObjectRepaintWork) + kObjectRepaintWork;
}

}  // namespace optics
