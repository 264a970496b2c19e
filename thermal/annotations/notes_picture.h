#pragma once
// The notes of a scene, kept drawn in a layer of their own. The scene is
// drawn again at every tick of a run, and laying out and drawing a page of
// notes each time took tens of milliseconds; now each redraw of the scene
// copies the layer onto it, and the layer is drawn again only where a
// line's text, place or font changed, or a frame came or went.
//
// Where something changed the layer is composed again from everything over
// that place, in the notes' order, so overlapping notes cover each other as
// they always did. Lines that show no value are kept, drawn once, as the
// runs of pixels their letters set together: one note's lines, or those of
// many notes one over the other, so that a place under a thousand of them
// is composed again by copying one stretch of them. A line that shows values
// is drawn again with the value it shows now, within the box its letters
// were seen to take the first time, and a value that changes makes only
// the part of the line from the letters before it on a place to compose
// again: under a stack of notes in a huge size, nothing, when that part
// lies beyond the page.
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "thermal/annotations/btext.h"

namespace thermal {

// Text whose letters stand left to right each where the letters before it
// end: Latin, Greek, Cyrillic, Chinese, Japanese and Korean letters, digits,
// punctuation and symbols, without a right-to-left or joining script, a
// combining mark or a direction control.
bool PlainLeftToRight(std::string_view utf8);

class NotesPicture {
 public:
  NotesPicture();
  ~NotesPicture();
  NotesPicture(const NotesPicture&) = delete;
  NotesPicture& operator=(const NotesPicture&) = delete;

  // Shows the notes on the canvas, one after the other, exactly as each
  // note's Draw would draw it there: what lies beneath shows between the
  // letters. A page other than a 32-bit one of at most 65535 pixels a side
  // has its notes drawn straight onto it.
  void Draw(const std::vector<std::unique_ptr<BText>>& notes, gfx::Canvas& canvas);

  // Since the picture was made: lines whose letters were drawn, and pixels
  // of the layer composed again.
  uint64_t LinesDrawn() const { return lines_drawn_; }
  uint64_t PixelsComposed() const { return pixels_composed_; }
  // The stretches of lines without values kept now.
  size_t KeptStretches() const { return bands_.size(); }

 private:
  // A run of pixels of one colour on one row, from the band's origin.
  struct Run {
    uint16_t y, x0, x1;  // x1 past the last pixel
    uint32_t pixel;      // as a 32-bit row stores it
  };
  // Consecutive lines in the notes' order that show no value, nothing
  // standing between them (a line showing values, a selection frame), kept
  // as the pixels they set drawn one over the other.
  struct Band {
    size_t members = 0;
    gfx::Point origin;      // of the runs, on the layer
    std::vector<Run> runs;  // row by row
    gfx::Rect box;          // where its pixels are on the layer; empty when none
    // Where the letters were looked for, and whether the layer's edge cut
    // none of it off.
    gfx::Rect looked_at;
    bool whole = false;
    // While a drawing looks at the notes: how many of the lines were met in
    // their places, and how far each moved.
    size_t seen = 0;
    bool valid = true;
    gfx::Point shift;
  };
  struct LineRecord {
    bool made = false;
    uint64_t revision = 0;
    gfx::Rect cell;
    bool shows_values = false;
    // A line without values: the band that keeps it and its place there.
    Band* band = nullptr;
    size_t member = 0;
    // A line showing values: where its pixels may be on the layer (its cell
    // widened by its reach), how far past its cell its letters were seen to
    // reach (left, top, right, bottom) when it was first drawn, where they
    // were looked for, whether the layer's edge cut none of that off, and
    // where the cell stood then.
    gfx::Rect box;
    bool reach_known = false;
    gfx::Rect reach;
    gfx::Rect looked_at;
    bool whole = false;
    gfx::Point learned_at;
    // How far from its cell's left the letters before its first value end,
    // less two of them: left of that a new value changes no pixel. -1 when
    // not measured, or when the text is not plain left to right.
    int unchanged_left = -1;
    bool measured = false;
    // Its pixels within its box, kept once it has been composed again
    // without having changed: a place under many such lines is composed
    // by copying them, not drawing them. Let go when its text or place
    // changes; `fresh` marks a drawing in which one of them did.
    bool kept = false;
    bool fresh = false;
    gfx::Point origin;
    std::vector<Run> runs;
  };
  struct NoteRecord {
    const BText* note = nullptr;
    uint64_t content = 0;
    bool selected = false;
    gfx::Rect frame;
    // The note itself changed in this drawing (it moved, was set anew, or
    // its selection changed): its lines are kept apart from the others'.
    bool changed = false;
    std::vector<LineRecord> lines;
  };
  // What is to be drawn alone and looked at: a band's lines, a line showing
  // values to learn how far it reaches, or one to keep the pixels of within
  // its box; where around their cells the letters are looked for, and where
  // in the scratch picture.
  struct Pending {
    Band* band = nullptr;
    LineRecord* line = nullptr;
    bool keep = false;
    std::vector<std::pair<const BText*, size_t>> members;
    int attempt = 0;
    gfx::Rect area;
    int at = 0;
    // A line showing the same text in the same font at the same place as an
    // earlier pending one: what that one's letters are seen to reach is its.
    const LineRecord* twin = nullptr;
  };

  void Reset(int width, int height);
  // Adds what the record shows on the layer (lines showing values, a frame)
  // to `dirty`, and empties it; its bands are let go when they are looked at.
  void Forget(NoteRecord& record, std::vector<gfx::Rect>& dirty);
  // Where a line showing values may have changed: from the letters before
  // its first value on, when only the value changed.
  gfx::Rect ChangedPart(const BText& note, size_t k, LineRecord& line, const gfx::Rect& cell,
                        const gfx::Rect& bounds, gfx::Canvas& canvas);
  // Draws what is pending, each alone, and keeps the pixels each band set;
  // answers whether one of them has the layer's key colour.
  bool DrawLetters(std::vector<Pending>& todo);
  // Keeps the pixels a band set in the scratch picture, or finds how far a
  // line showing values reaches past its cell; answers whether they reach an
  // edge of its area that is not the layer's.
  bool Scan(const gfx::Bitmap& drawn, const Pending& p, bool& clash);
  // Moves a band whose lines all moved alike when the layer's edge cut none
  // of its letters off where it was looked at; answers whether it did.
  bool MoveAlong(Band& band, std::vector<gfx::Rect>& dirty);
  // A key colour that no kept pixel and no frame has.
  void ChooseKey();
  // Copies kept runs from `origin` into the layer within the area.
  void CopyRuns(const std::vector<Run>& runs, const gfx::Point& origin, const gfx::Rect& area);
  // Makes the layer again within the areas (which do not overlap) from
  // everything over them, in the notes' order.
  void Compose(const std::vector<std::unique_ptr<BText>>& notes, const std::vector<gfx::Rect>& areas);
  // Copies the layer's pixels of the notes onto the page within the area.
  void CopyOnto(gfx::Bitmap& page, const gfx::Rect& area) const;

  gfx::Bitmap layer_;
  gfx::Bitmap scratch_;
  gfx::Color key_ = 0;
  std::vector<NoteRecord> records_;
  std::vector<std::unique_ptr<Band>> bands_;
  uint64_t lines_drawn_ = 0, pixels_composed_ = 0;
};

}  // namespace thermal
