#include "thermal/annotations/notes_picture.h"

#include <algorithm>
#include <cstring>

namespace thermal {

namespace {

using gfx::Intersect;
using gfx::IsEmpty;

gfx::Rect Union(const gfx::Rect& a, const gfx::Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Meet(const gfx::Rect& a, const gfx::Rect& b) { return !IsEmpty(Intersect(a, b)); }

// The rectangle grown by so much on each side.
gfx::Rect Widen(const gfx::Rect& r, const gfx::Rect& by) {
  return {r.left - by.left, r.top - by.top, r.right + by.right, r.bottom + by.bottom};
}

// The pixels the selection frame's pen of 2 may set.
gfx::Rect FramePixels(const gfx::Rect& f) { return {f.left - 2, f.top - 2, f.right + 2, f.bottom + 2}; }

// Places to compose again; overlapping ones become one, so that no pixel is
// composed twice.
void AddDirty(std::vector<gfx::Rect>& dirty, gfx::Rect r) {
  if (IsEmpty(r)) return;
  for (size_t i = 0; i < dirty.size();) {
    if (Meet(dirty[i], r)) {
      r = Union(r, dirty[i]);
      dirty[i] = dirty.back();
      dirty.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  dirty.push_back(r);
}

uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A 32-bit row holds blue, green, red, then a byte nothing reads.
constexpr uint32_t kColourBits = 0xFFFFFF;
uint32_t RowValue(gfx::Color c) {
  return static_cast<uint32_t>(gfx::GetB(c) | gfx::GetG(c) << 8 | gfx::GetR(c) << 16);
}
gfx::Color ColourOf(uint32_t pixel) { return gfx::Rgb((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// How far past its cell a line's letters are looked for, by attempt: most
// keep to their cell; a slant, an accent or a descender may reach past it.
gfx::Rect AroundCell(const gfx::Rect& cell, int attempt) {
  const int h = std::max(cell.Height(), 1);
  const int mx = attempt == 0 ? 2 + h / 4 : attempt == 1 ? 4 + h : 4 * h;
  const int my = attempt == 0 ? 2 : attempt == 1 ? 4 + h / 2 : 2 * h;
  return {cell.left - mx, cell.top - my, cell.right + mx, cell.bottom + my};
}
constexpr int kLastAttempt = 2;

// Lines are drawn into the scratch picture one under the other, as many as
// fit this many rows, and read back together.
constexpr int kBatchRows = 2048;

}  // namespace

void NotesPicture::Reset(int width, int height) {
  layer_ = gfx::Bitmap(width, height);
  records_.clear();
  ChooseKey();
}

void NotesPicture::ChooseKey() {
  // Colours a note is unlikely to be written in; the first that no kept
  // pixel and no selection frame has.
  for (gfx::Color candidate = gfx::Rgb(1, 254, 3);; candidate = (candidate + 0x030507) & 0xFFFFFF) {
    bool used = candidate == gfx::ColorToRgb(gfx::clRed);
    for (const NoteRecord& note : records_) {
      for (const LineRecord& line : note.lines) {
        for (const Run& run : line.runs) used = used || ColourOf(run.pixel) == candidate;
        used = used || (line.shows_values && gfx::ColorToRgb(note.note->font.color) == candidate);
      }
    }
    if (used) continue;
    key_ = candidate;
    break;
  }
  layer_.Fill(key_);
}

void NotesPicture::Forget(NoteRecord& record, std::vector<gfx::Rect>& dirty) {
  for (const LineRecord& line : record.lines) AddDirty(dirty, line.box);
  if (record.selected) AddDirty(dirty, FramePixels(record.frame));
  record = NoteRecord{};
}

bool NotesPicture::DrawLetters(std::vector<Pending>& todo) {
  const gfx::Rect bounds{0, 0, layer_.Width(), layer_.Height()};
  bool clash = false;
  for (size_t next = 0; next < todo.size();) {
    // A batch of lines, each on a colour its letters cannot have, drawn as
    // its note draws it, under the one before.
    size_t end = next;
    int rows = 0, width = 0;
    for (; end < todo.size(); ++end) {
      Pending& p = todo[end];
      p.area = Intersect(AroundCell(p.record->cell, p.attempt), bounds);
      if (end > next && rows + p.area.Height() > kBatchRows) break;
      p.at = rows;
      rows += std::max(p.area.Height(), 0);
      width = std::max(width, p.area.Width());
    }
    if (scratch_.Width() < width || scratch_.Height() < rows)
      scratch_ = gfx::Bitmap(std::max(width, scratch_.Width()), std::max(rows, scratch_.Height()));
    gfx::Canvas& c = scratch_.Canvas();
    c.ClearClip();
    for (size_t i = next; i < end; ++i) {
      const Pending& p = todo[i];
      if (IsEmpty(p.area)) continue;
      const gfx::Rect& cell = p.record->cell;
      c.brush = {gfx::ColorToRgb(p.note->font.color) ^ kColourBits, gfx::BrushStyle::Solid};
      c.font = p.note->font;
      c.TextRect({0, p.at, p.area.Width(), p.at + p.area.Height()}, cell.left - p.area.left,
                 p.at + cell.top - p.area.top, p.note->ShownLine(p.line));
      ++lines_drawn_;
    }
    // Reading the pixels ends the drawing.
    const gfx::Bitmap& drawn = scratch_;
    for (size_t i = next; i < end; ++i) {
      Pending& p = todo[i];
      const bool touches = IsEmpty(p.area) ? false : Scan(drawn, p, clash);
      // Letters at an edge of what was looked at that is not the layer's
      // may go on past it: the line is drawn again with more room.
      if (touches && p.attempt < kLastAttempt) {
        Pending again = p;
        ++again.attempt;
        todo.push_back(again);
      }
    }
    next = end;
  }
  return clash;
}

bool NotesPicture::MoveAlong(LineRecord& line, const gfx::Rect& cell, const gfx::Rect& bounds,
                             std::vector<gfx::Rect>& dirty) {
  if (cell.Width() != line.cell.Width() || cell.Height() != line.cell.Height()) return false;
  const int dx = cell.left - line.cell.left, dy = cell.top - line.cell.top;
  const gfx::Rect looked = {line.looked_at.left + dx, line.looked_at.top + dy, line.looked_at.right + dx,
                            line.looked_at.bottom + dy};
  if (!line.whole || Intersect(looked, bounds) != looked) return false;
  AddDirty(dirty, line.box);
  line.cell = cell;
  if (line.shows_values) {
    line.box = Intersect(Widen(cell, line.reach), bounds);
  } else {
    line.looked_at = looked;
    line.origin = {line.origin.x + dx, line.origin.y + dy};
    if (!IsEmpty(line.box)) line.box = {line.box.left + dx, line.box.top + dy, line.box.right + dx, line.box.bottom + dy};
  }
  AddDirty(dirty, line.box);
  return true;
}

bool NotesPicture::Scan(const gfx::Bitmap& drawn, const Pending& p, bool& clash) {
  LineRecord& record = *p.record;
  record.runs.clear();
  record.box = {};
  record.origin = {p.area.left, p.area.top};
  record.learned_at = {record.cell.left, record.cell.top};
  record.looked_at = AroundCell(record.cell, p.attempt);
  record.whole = record.looked_at == p.area;
  const gfx::Rect bounds{0, 0, layer_.Width(), layer_.Height()};
  const int w = p.area.Width(), rows = p.area.Height();
  const uint32_t blank = RowValue(gfx::ColorToRgb(p.note->font.color) ^ kColourBits);
  const uint64_t blank2 = blank | uint64_t{blank} << 32, colour2 = kColourBits | uint64_t{kColourBits} << 32;
  int left = w, right = 0, top = rows, bottom = 0;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = drawn.ScanLine(p.at + y);
    const size_t before = record.runs.size();
    for (int x = 0; x < w;) {
      // Mostly blank: two pixels at a time.
      if (x + 2 <= w) {
        uint64_t two;
        std::memcpy(&two, row + 4 * x, sizeof two);
        if ((two & colour2) == blank2) {
          x += 2;
          continue;
        }
      }
      const uint32_t pixel = Load(row + 4 * x);
      if ((pixel & kColourBits) == blank) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && Load(row + 4 * x) == pixel) ++x;
      record.runs.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(start), static_cast<uint16_t>(x), pixel});
      clash = clash || ColourOf(pixel) == key_;
    }
    if (record.runs.size() == before) continue;
    left = std::min<int>(left, record.runs[before].x0);
    right = std::max<int>(right, record.runs.back().x1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (record.runs.empty()) return false;
  record.box = {p.area.left + left, p.area.top + top, p.area.left + right, p.area.top + bottom};
  return (left == 0 && p.area.left > bounds.left) || (right == w && p.area.right < bounds.right) ||
         (top == 0 && p.area.top > bounds.top) || (bottom == rows && p.area.bottom < bounds.bottom);
}

void NotesPicture::Compose(const std::vector<std::unique_ptr<BText>>& notes, const std::vector<gfx::Rect>& areas) {
  const gfx::Rect bounds{0, 0, layer_.Width(), layer_.Height()};
  gfx::Canvas& c = layer_.Canvas();
  c.brush = {key_, gfx::BrushStyle::Solid};
  for (const gfx::Rect& area : areas) {
    const gfx::Rect a = Intersect(area, bounds);
    c.FillRect(a);
    if (!IsEmpty(a)) pixels_composed_ += static_cast<uint64_t>(a.Width()) * static_cast<uint64_t>(a.Height());
  }
  // The rows lie one after the other.
  uint8_t* const first_row = layer_.ScanLine(0);
  const ptrdiff_t stride = layer_.Height() > 1 ? layer_.ScanLine(1) - first_row : 0;
  // Lines showing values are drawn through the canvas, kept runs straight
  // into the rows: the canvas's drawing ends before a row is written, and
  // goes on from one place to the next while only lines showing values come.
  bool drawing = false;
  for (const gfx::Rect& area : areas) {
    const gfx::Rect a = Intersect(area, bounds);
    if (IsEmpty(a)) continue;
    for (size_t i = 0; i < records_.size(); ++i) {
      const NoteRecord& note = records_[i];
      const BText& text = *notes[i];
      for (size_t k = 0; k < note.lines.size(); ++k) {
        const LineRecord& line = note.lines[k];
        if (!Meet(line.box, a)) continue;
        if (line.shows_values) {
          c.brush.style = gfx::BrushStyle::Clear;
          c.font = text.font;
          c.TextRect(Intersect(a, line.box), line.cell.left, line.cell.top, text.ShownLine(k));
          ++lines_drawn_;
          drawing = true;
          continue;
        }
        if (drawing) {
          layer_.FlushCanvas();
          drawing = false;
        }
        // The runs go row by row: from the first row of the area to its last.
        auto run = std::lower_bound(line.runs.begin(), line.runs.end(), a.top - line.origin.y,
                                    [](const Run& r, int row) { return r.y < row; });
        for (; run != line.runs.end(); ++run) {
          const int y = line.origin.y + run->y;
          if (y >= a.bottom) break;
          const int x0 = std::max(line.origin.x + run->x0, a.left), x1 = std::min(line.origin.x + run->x1, a.right);
          uint8_t* row = first_row + stride * y;
          for (int x = x0; x < x1; ++x) std::memcpy(row + 4 * x, &run->pixel, 4);
        }
      }
      if (note.selected && Meet(FramePixels(note.frame), a)) {
        c.SetClipRect(a);
        c.brush.style = gfx::BrushStyle::Clear;
        text.DrawFrame(c);
        c.ClearClip();
        drawing = false;
      }
    }
  }
  layer_.FlushCanvas();
}

void NotesPicture::Draw(const std::vector<std::unique_ptr<BText>>& notes, gfx::Canvas& canvas) {
  gfx::Bitmap& page = canvas.Target();
  if (page.PixelFormat() != 32 || page.Width() > 65535 || page.Height() > 65535 || gfx::PaintingOff()) {
    for (const auto& note : notes) note->Draw(canvas);
    return;
  }
  // A scene without notes keeps no layer.
  if (notes.empty() && records_.empty()) return;
  if (layer_.Width() != page.Width() || layer_.Height() != page.Height()) Reset(page.Width(), page.Height());
  const gfx::Rect bounds{0, 0, page.Width(), page.Height()};
  std::vector<gfx::Rect> dirty;
  std::vector<Pending> todo;
  bool clash = false;
  for (size_t i = 0; i < notes.size(); ++i) {
    BText& note = *notes[i];
    note.Refresh();
    note.Layout(canvas);
    if (i == records_.size()) records_.emplace_back();
    NoteRecord& record = records_[i];
    if (record.note != &note || record.content != note.ContentRevision() || record.lines.size() != note.LineCount()) {
      Forget(record, dirty);
      record.note = &note;
      record.content = note.ContentRevision();
      record.lines.resize(note.LineCount());
    }
    if (record.selected != note.selected || (note.selected && record.frame != note.Frame())) {
      if (record.selected) AddDirty(dirty, FramePixels(record.frame));
      record.selected = note.selected;
      record.frame = note.Frame();
      if (record.selected) AddDirty(dirty, FramePixels(record.frame));
    }
    for (size_t k = 0; k < record.lines.size(); ++k) {
      LineRecord& line = record.lines[k];
      if (line.made && line.revision == note.LineRevision(k)) {
        const gfx::Rect cell = note.LineCell(k);
        if (cell == line.cell) continue;
        // A moved note: its letters move with it, unless the layer's edge
        // cut some off where they were or would cut them where they go.
        if (MoveAlong(line, cell, bounds, dirty)) continue;
      }
      AddDirty(dirty, line.box);
      line.made = true;
      line.revision = note.LineRevision(k);
      line.cell = note.LineCell(k);
      line.shows_values = note.BoundFields(k) > 0;
      line.runs.clear();
      line.box = {};
      if (line.shows_values) clash = clash || gfx::ColorToRgb(note.font.color) == key_;
      // A line the layer's edge cut is looked at again once it has moved:
      // its letters may reach further on the side the edge hid.
      const bool reach_holds =
          line.reach_known && (line.whole || (line.learned_at.x == line.cell.left && line.learned_at.y == line.cell.top));
      if (line.shows_values && reach_holds) {
        // A value changed: the line is drawn again when the layer is composed.
        line.box = Intersect(Widen(line.cell, line.reach), bounds);
        AddDirty(dirty, line.box);
      } else if (!note.ShownLine(k).empty()) {
        todo.push_back({&note, k, &line, 0, {}, 0});
      }
    }
  }
  while (records_.size() > notes.size()) {
    Forget(records_.back(), dirty);
    records_.pop_back();
  }
  clash = DrawLetters(todo) || clash;
  for (const Pending& p : todo) {
    LineRecord& line = *p.record;
    if (line.shows_values && !line.reach_known) {
      // How far the letters reach past the cell, with room for the values
      // to come: other digits, a sign, a point.
      const int h = std::max(line.cell.Height(), 1), slack_x = 1 + h / 4, slack_y = 1;
      const gfx::Rect& b = line.box;
      line.reach = IsEmpty(b) ? gfx::Rect{slack_x, slack_y, slack_x, slack_y}
                            : gfx::Rect{std::max(line.cell.left - b.left, 0) + slack_x,
                                        std::max(line.cell.top - b.top, 0) + slack_y,
                                        std::max(b.right - line.cell.right, 0) + slack_x,
                                        std::max(b.bottom - line.cell.bottom, 0) + slack_y};
      line.reach_known = true;
      line.runs.clear();
      line.box = Intersect(Widen(line.cell, line.reach), bounds);
    }
    AddDirty(dirty, line.box);
  }
  if (clash) {
    ChooseKey();
    dirty = {bounds};
  }
  Compose(notes, dirty);
  // Only the part of the layer the notes cover is copied.
  gfx::Rect shown;
  for (const NoteRecord& note : records_) {
    for (const LineRecord& line : note.lines) shown = Union(shown, line.box);
    if (note.selected) shown = Union(shown, FramePixels(note.frame));
  }
  CopyOnto(page, Intersect(shown, canvas.ClipRect()));
}

void NotesPicture::CopyOnto(gfx::Bitmap& page, const gfx::Rect& area) const {
  if (IsEmpty(area)) return;
  // Four pixels at a time: the copy runs at every tick over all the notes.
  using Four = uint32_t __attribute__((vector_size(16)));
  const uint32_t key = RowValue(key_);
  const Four keys = {key, key, key, key}, colour = {kColourBits, kColourBits, kColourBits, kColourBits};
  const Four none = {0, 0, 0, 0};
  const uint64_t keys2 = key | uint64_t{key} << 32, colour2 = kColourBits | uint64_t{kColourBits} << 32;
  const auto first = static_cast<size_t>(area.left), count = static_cast<size_t>(area.Width());
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* from = layer_.ScanLine(y) + 4 * first;
    uint8_t* to = page.ScanLine(y) + 4 * first;
    size_t x = 0;
    for (; x + 4 <= count; x += 4) {
      // Most of the notes' box lies between letters: the page stays as it is.
      uint64_t two[2];
      std::memcpy(two, from + 4 * x, sizeof two);
      if ((((two[0] ^ keys2) | (two[1] ^ keys2)) & colour2) == 0) continue;
      Four pixels, under;
      std::memcpy(&pixels, from + 4 * x, sizeof pixels);
      const Four blank = ((pixels ^ keys) & colour) == none;
      std::memcpy(&under, to + 4 * x, sizeof under);
      const Four out = (under & blank) | (pixels & ~blank);
      std::memcpy(to + 4 * x, &out, sizeof out);
    }
    for (; x < count; ++x) {
      const uint32_t pixel = Load(from + 4 * x);
      if ((pixel ^ key) & kColourBits) std::memcpy(to + 4 * x, &pixel, 4);
    }
  }
}

}  // namespace thermal
