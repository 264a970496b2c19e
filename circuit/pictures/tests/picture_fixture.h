#pragma once
// Frames and elements for the picture tests: frames whose every pixel tells
// where it came from, and an element whose label texts and resistance the
// test sets.
#include <string>

#include "circuit/engine/twain_joint.h"
#include "platform/gfx/bitmap.h"

namespace circuit::testing {

// Pixel (x, y) has red x * 5, green y * 7 and a blue that tells frames
// apart (never white, so nothing of it is transparent).
inline gfx::Bitmap CodedFrame(int w, int h, int tag) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, gfx::Rgb(x * 5, y * 7, tag));
  }
  return b;
}

class LabelledElement : public Twain_Joint {
 public:
  explicit LabelledElement(int* ids) : Twain_Joint(ids) {}
  void GetLabelTexts(std::string& t1, std::string& t2) const override {
    t1 = text1;
    t2 = text2;
  }
  std::string text1, text2;
};

}  // namespace circuit::testing
