#pragma once
// What the notes' layer is held to: the notes drawn the way every note was
// drawn before they had a layer, each one afresh, straight onto the canvas.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/annotations/btext.h"

namespace thermal {

inline void DrawNotesAfresh(const std::vector<std::unique_ptr<BText>>& notes, const std::vector<Variable*>& variables,
                            gfx::Canvas& canvas) {
  for (const auto& note : notes) {
    auto fresh = BText::Clone(*note, variables);
    fresh->MoveBy(note->x, note->y);
    fresh->selected = note->selected;
    fresh->Draw(canvas);
  }
}

// The rows in which two pictures of one size differ.
inline int DifferingRows(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  int rows = 0;
  for (int y = 0; y < a.Height(); ++y)
    rows += std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.BytesPerLine())) != 0;
  return rows;
}

}  // namespace thermal
