#pragma once
// The notes of a scene, kept drawn in a layer of their own. The scene is
// drawn again at every tick of a run, and laying out and drawing a page of
// notes each time took tens of milliseconds; now each redraw of the scene
// copies the layer onto it, and the layer is drawn again only where a
// line's text, place or font changed, or a frame came or went.
//
// Where something changed the layer is composed again from every line over
// that place, in the notes' order, so overlapping notes cover each other as
// they always did: a line that shows no value is kept as the runs of pixels
// its letters set, drawn once; a line that shows values is drawn again with
// the value it shows now, within the box its letters were seen to take the
// first time.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "thermal/annotations/btext.h"

namespace thermal {

class NotesPicture {
 public:
  // Shows the notes on the canvas, one after the other, exactly as each
  // note's Draw would draw it there: what lies beneath shows between the
  // letters. A page other than a 32-bit one of at most 65535 pixels a side
  // has its notes drawn straight onto it.
  void Draw(const std::vector<std::unique_ptr<BText>>& notes, gfx::Canvas& canvas);

  // Since the picture was made: lines whose letters were drawn, and pixels
  // of the layer composed again.
  uint64_t LinesDrawn() const { return lines_drawn_; }
  uint64_t PixelsComposed() const { return pixels_composed_; }

 private:
  // A run of pixels of one colour on one row, from the line's origin.
  struct Run {
    uint16_t y, x0, x1;  // x1 past the last pixel
    uint32_t pixel;      // as a 32-bit row stores it
  };
  struct LineRecord {
    bool made = false;
    uint64_t revision = 0;
    gfx::Rect cell;
    // Where its pixels may be on the layer: a kept line's runs, a value
    // line's cell widened by its reach; empty when none.
    gfx::Rect box;
    // A line that shows values, and how far past its cell its letters were
    // seen to reach (left, top, right, bottom) when it was first drawn.
    bool shows_values = false;
    bool reach_known = false;
    gfx::Rect reach;
    gfx::Point origin;      // of the runs, on the layer
    std::vector<Run> runs;  // row by row
    // Where the letters were looked for, and whether the layer's edge cut
    // none of it off; where the cell stood then.
    gfx::Rect looked_at;
    bool whole = false;
    gfx::Point learned_at;
  };
  struct NoteRecord {
    const BText* note = nullptr;
    uint64_t content = 0;
    bool selected = false;
    gfx::Rect frame;
    std::vector<LineRecord> lines;
  };
  // A line whose letters are to be drawn alone and kept: where around its
  // cell they are looked for, and where in the scratch picture.
  struct Pending {
    const BText* note;
    size_t line;
    LineRecord* record;
    int attempt = 0;
    gfx::Rect area;
    int at = 0;
  };

  void Reset(int width, int height);
  // Adds what the record shows on the layer to `dirty`, and empties it.
  void Forget(NoteRecord& record, std::vector<gfx::Rect>& dirty);
  // Draws the lines, each alone, and keeps the pixels each set; answers
  // whether one of them has the layer's key colour.
  bool DrawLetters(std::vector<Pending>& todo);
  // Moves the line's letters to its new cell when only its place changed
  // and the layer's edge cut none of them off, before or after; answers
  // whether it did.
  bool MoveAlong(LineRecord& line, const gfx::Rect& cell, const gfx::Rect& bounds, std::vector<gfx::Rect>& dirty);
  // Keeps the pixels the line set in the scratch picture; answers whether
  // they reach an edge of its area that is not the layer's.
  bool Scan(const gfx::Bitmap& drawn, const Pending& p, bool& clash);
  // A key colour that no kept pixel and no frame has.
  void ChooseKey();
  // Makes the layer again within the areas (which do not overlap) from
  // every line over them, in the notes' order.
  void Compose(const std::vector<std::unique_ptr<BText>>& notes, const std::vector<gfx::Rect>& areas);
  // Copies the layer's pixels of the notes onto the page within the area.
  void CopyOnto(gfx::Bitmap& page, const gfx::Rect& area) const;

  gfx::Bitmap layer_;
  gfx::Bitmap scratch_;
  gfx::Color key_ = 0;
  std::vector<NoteRecord> records_;
  uint64_t lines_drawn_ = 0, pixels_composed_ = 0;
};

}  // namespace thermal
