#include "thermal/annotations/notes_picture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/gfx/raster.h"
#include "platform/gfx/row_pixels.h"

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

// The colour a scratch picture is filled with under what is drawn on it:
// one that none of the lines drawn has.
gfx::Color BlankUnder(const std::vector<std::pair<const BText*, size_t>>& members) {
  auto used = [&](gfx::Color c) {
    return std::any_of(members.begin(), members.end(),
                       [c](const auto& m) { return gfx::ColorToRgb(m.first->font.color) == c; });
  };
  gfx::Color c = gfx::ColorToRgb(members.front().first->font.color) ^ gfx::kColourBits;
  while (used(c)) c = (c + 0x030507) & 0xFFFFFF;
  return c;
}

// What makes a line's pixels: its text, its font and its place. Of two
// lines alike, the later one sets every pixel the earlier one does, in the
// same colour, whatever lies between them: the earlier need not be drawn.
std::string Likeness(const BText& note, size_t k) {
  const gfx::Font& f = note.font;
  const gfx::Rect cell = note.LineCell(k);
  const int numbers[] = {static_cast<int>(f.style), static_cast<int>(f.color), f.charset, f.pitch, f.Height(),
                         cell.left, cell.top};
  std::string key(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key += f.name;
  key += '\0';
  key += note.ShownLine(k);
  return key;
}

// Which of the lines a later one alike covers, in order.
std::vector<bool> CoveredLater(const std::vector<std::pair<const BText*, size_t>>& members) {
  std::vector<bool> covered(members.size());
  std::unordered_set<std::string> later;
  for (size_t i = members.size(); i-- > 0;) covered[i] = !later.insert(Likeness(*members[i].first, members[i].second)).second;
  return covered;
}

// Where around their cells the lines' letters are looked for.
gfx::Rect AroundCells(const std::vector<std::pair<const BText*, size_t>>& members, int attempt) {
  gfx::Rect around;
  for (const auto& [note, k] : members) around = Union(around, AroundCell(note->LineCell(k), attempt));
  return around;
}

gfx::Rect Shifted(const gfx::Rect& r, const gfx::Point& by) {
  return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// Whether the code point is one of plain left-to-right text.
bool PlainCodePoint(uint32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;  // controls
  if (c < 0x0300) return true;                              // Latin
  if (c < 0x0370) return false;                             // combining marks
  if (c < 0x0530) return c < 0x0483 || c >= 0x048A;         // Greek, Cyrillic without its marks
  if (c < 0x1E00) return false;
  if (c < 0x2000) return true;  // more Latin and Greek, composed
  if (c < 0x2070) return c < 0x2060 && !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202E);
  if (c < 0x20D0) return true;  // sub- and superscripts, currency
  if (c < 0x2100) return false;
  if (c < 0x2C00) return true;  // letterlike, numbers, arrows, mathematics, shapes, symbols
  if (c >= 0x3000 && c < 0xA000) return !(c >= 0x302A && c < 0x3030) && c != 0x3099 && c != 0x309A;  // CJK, kana
  return (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFE30 && c < 0xFE50) ||
         (c >= 0xFF01 && c < 0xFFEF);
}

// The text without its last `n` characters.
std::string_view WithoutLast(std::string_view s, int n) {
  for (; n > 0 && !s.empty(); --n) {
    size_t e = s.size() - 1;
    while (e > 0 && (static_cast<unsigned char>(s[e]) & 0xC0) == 0x80) --e;
    s = s.substr(0, e);
  }
  return s;
}

// Calls `ink(x0, x1, pixel)` for each run of one colour within [from, to)
// of a 32-bit row whose pixels are not `blank`.
template <class Ink>
void RunsOfRow(const uint8_t* row, int from, int to, uint32_t blank, Ink ink) {
  const gfx::FourPixels blanks = gfx::FourOf(blank), colour = gfx::FourOf(gfx::kColourBits);
  const gfx::FourPixels none = gfx::FourOf(0);
  for (int x = from; x < to;) {
    // Mostly blank: four pixels at a time.
    if (x + 4 <= to) {
      const auto differs = ((gfx::LoadFour(row + 4 * x) ^ blanks) & colour) != none;
      if (!(differs[0] | differs[1] | differs[2] | differs[3])) {
        x += 4;
        continue;
      }
    }
    const uint32_t pixel = Load(row + 4 * x);
    if ((pixel & gfx::kColourBits) == blank) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < to && Load(row + 4 * x) == pixel) ++x;
    ink(start, x, pixel);
  }
}

}  // namespace

bool PlainLeftToRight(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > utf8.size()) return false;
    uint32_t code = n == 1 ? c : c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(utf8[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = code << 6 | (d & 0x3F);
    }
    if (!PlainCodePoint(code)) return false;
    i += n;
  }
  return true;
}

NotesPicture::NotesPicture() = default;
NotesPicture::~NotesPicture() = default;

void NotesPicture::Reset(int width, int height) {
  layer_ = gfx::Bitmap(width, height);
  records_.clear();
  bands_.clear();
  ChooseKey();
}

void NotesPicture::ChooseKey() {
  // Colours a note is unlikely to be written in; the first that no kept
  // pixel and no selection frame has.
  for (gfx::Color candidate = gfx::Rgb(1, 254, 3);; candidate = (candidate + 0x030507) & 0xFFFFFF) {
    bool used = candidate == gfx::ColorToRgb(gfx::clRed);
    for (const auto& band : bands_) {
      for (const Run& run : band->runs) used = used || ColourOf(run.pixel) == candidate;
    }
    for (const NoteRecord& note : records_) {
      for (const LineRecord& line : note.lines) {
        used = used || (line.shows_values && gfx::ColorToRgb(note.note->font.color) == candidate);
        for (const Run& run : line.runs) used = used || ColourOf(run.pixel) == candidate;
      }
    }
    if (used) continue;
    key_ = candidate;
    break;
  }
  layer_.Fill(key_);
}

void NotesPicture::Forget(NoteRecord& record, std::vector<gfx::Rect>& dirty) {
  for (const LineRecord& line : record.lines) {
    if (line.shows_values) AddDirty(dirty, line.box);
  }
  if (record.selected) AddDirty(dirty, FramePixels(record.frame));
  record = NoteRecord{};
}

gfx::Rect NotesPicture::ChangedPart(const BText& note, size_t k, LineRecord& line, const gfx::Rect& cell,
                                    const gfx::Rect& bounds, gfx::Canvas& canvas) {
  gfx::Rect part = Union(line.box, Intersect(Widen(cell, line.reach), bounds));
  if (line.cell.left != cell.left || line.cell.top != cell.top || line.cell.Height() != cell.Height()) return part;
  if (!line.measured) {
    line.measured = true;
    // The letters nearest the value may join it or move for it.
    const std::string_view before = WithoutLast(note.TextBeforeValues(k), 2);
    if (!before.empty() && PlainLeftToRight(note.StrippedLine(k))) {
      const gfx::Font saved = canvas.font;
      canvas.font = note.font;
      line.unchanged_left = canvas.TextExtent(before).cx;
      canvas.font = saved;
    }
  }
  if (line.unchanged_left < 0) return part;
  // A letter may lean left of where it stands by as much as the line is
  // high, and the line's letters were seen to reach so far left of it.
  const int64_t from = int64_t{cell.left} + line.unchanged_left - cell.Height() - line.reach.left;
  if (from > part.left) part.left = static_cast<int>(std::min<int64_t>(from, part.right));
  return part;
}

bool NotesPicture::DrawLetters(std::vector<Pending>& todo) {
  const gfx::Rect bounds{0, 0, layer_.Width(), layer_.Height()};
  bool clash = false;
  for (size_t next = 0; next < todo.size();) {
    // A batch of bands and lines, each on a colour its letters cannot have,
    // drawn as their notes draw them, under the one before.
    size_t end = next;
    int rows = 0, width = 0;
    for (; end < todo.size(); ++end) {
      Pending& p = todo[end];
      p.area = p.twin ? gfx::Rect{} : p.keep ? p.line->box : Intersect(AroundCells(p.members, p.attempt), bounds);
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
      const gfx::Rect slot{0, p.at, p.area.Width(), p.at + p.area.Height()};
      c.brush = {BlankUnder(p.members), gfx::BrushStyle::Solid};
      c.FillRect(slot);
      c.brush.style = gfx::BrushStyle::Clear;
      const std::vector<bool> covered = CoveredLater(p.members);
      for (size_t m = 0; m < p.members.size(); ++m) {
        if (covered[m]) continue;
        const auto& [note, k] = p.members[m];
        const gfx::Rect cell = note->LineCell(k);
        c.font = note->font;
        c.TextRect(slot, cell.left - p.area.left, p.at + cell.top - p.area.top, note->ShownLine(k));
        ++lines_drawn_;
      }
    }
    // Reading the pixels ends the drawing.
    for (size_t i = next; i < end; ++i) {
      const bool touches = IsEmpty(todo[i].area) ? false : Scan(scratch_, todo[i], clash);
      // Letters at an edge of what was looked at that is not the layer's
      // may go on past it: they are drawn again with more room.
      if (touches && todo[i].attempt < kLastAttempt) {
        Pending again = todo[i];
        ++again.attempt;
        todo.push_back(std::move(again));
      }
    }
    next = end;
  }
  return clash;
}

bool NotesPicture::MoveAlong(Band& band, std::vector<gfx::Rect>& dirty) {
  // Letters the layer's edge cut off were never kept; kept ones that go
  // past it are only not shown there.
  if (!band.whole) return false;
  AddDirty(dirty, band.box);
  band.looked_at = Shifted(band.looked_at, band.shift);
  band.origin = {band.origin.x + band.shift.x, band.origin.y + band.shift.y};
  if (!IsEmpty(band.box)) band.box = Shifted(band.box, band.shift);
  AddDirty(dirty, band.box);
  return true;
}

bool NotesPicture::Scan(const gfx::Bitmap& drawn, const Pending& p, bool& clash) {
  const gfx::Rect bounds{0, 0, layer_.Width(), layer_.Height()};
  const gfx::Rect looked = AroundCells(p.members, p.attempt);
  const int w = p.area.Width(), rows = p.area.Height();
  const uint32_t blank = gfx::raster::DeviceValue(32, BlankUnder(p.members));
  int left = w, right = 0, top = rows, bottom = 0;
  auto note_ink = [&](int y, int x0, int x1) {
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, y);
    bottom = y + 1;
  };
  gfx::Rect box;
  if (p.keep) {
    // All of it within its box, as the layer is composed.
    LineRecord& line = *p.line;
    line.runs.clear();
    line.origin = {p.area.left, p.area.top};
    for (int y = 0; y < rows; ++y) {
      RunsOfRow(drawn.ScanLine(p.at + y), 0, w, blank, [&](int x0, int x1, uint32_t pixel) {
        line.runs.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), pixel});
        clash = clash || ColourOf(pixel) == key_;
      });
    }
    line.runs.shrink_to_fit();
    line.kept = true;
    return false;
  }
  if (p.band) {
    Band& band = *p.band;
    band.runs.clear();
    band.origin = {p.area.left, p.area.top};
    band.looked_at = looked;
    band.whole = Intersect(looked, bounds) == looked;
    for (int y = 0; y < rows; ++y) {
      RunsOfRow(drawn.ScanLine(p.at + y), 0, w, blank, [&](int x0, int x1, uint32_t pixel) {
        band.runs.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), pixel});
        clash = clash || ColourOf(pixel) == key_;
        note_ink(y, x0, x1);
      });
    }
    band.box = band.runs.empty() ? gfx::Rect{}
                                 : gfx::Rect{p.area.left + left, p.area.top + top, p.area.left + right, p.area.top + bottom};
    box = band.box;
  } else {
    // Only how far the letters reach past the cell is wanted: the pixels in
    // it are not looked at.
    LineRecord& line = *p.line;
    const gfx::Rect cell = line.cell;
    line.looked_at = looked;
    line.whole = Intersect(looked, bounds) == looked;
    line.learned_at = {cell.left, cell.top};
    const int cell_top = cell.top - p.area.top, cell_bottom = cell.bottom - p.area.top;
    const int cell_left = std::clamp(cell.left - p.area.left, 0, w), cell_right = std::clamp(cell.right - p.area.left, 0, w);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = drawn.ScanLine(p.at + y);
      auto ink = [&](int x0, int x1, uint32_t) { note_ink(y, x0, x1); };
      if (y < cell_top || y >= cell_bottom || cell_left >= cell_right) {
        RunsOfRow(row, 0, w, blank, ink);
      } else {
        RunsOfRow(row, 0, cell_left, blank, ink);
        RunsOfRow(row, cell_right, w, blank, ink);
      }
    }
    line.box = bottom == 0 ? gfx::Rect{}
                           : gfx::Rect{p.area.left + left, p.area.top + top, p.area.left + right, p.area.top + bottom};
    box = line.box;
  }
  if (IsEmpty(box)) return false;
  return (left == 0 && p.area.left > bounds.left) || (right == w && p.area.right < bounds.right) ||
         (top == 0 && p.area.top > bounds.top) || (bottom == rows && p.area.bottom < bounds.bottom);
}

void NotesPicture::CopyRuns(const std::vector<Run>& runs, const gfx::Point& origin, const gfx::Rect& area) {
  // The rows lie one after the other.
  uint8_t* const first_row = layer_.ScanLine(0);
  const ptrdiff_t stride = layer_.Height() > 1 ? layer_.ScanLine(1) - first_row : 0;
  // The runs go row by row: from the first row of the area to its last.
  auto run = std::lower_bound(runs.begin(), runs.end(), area.top - origin.y,
                              [](const Run& r, int row) { return r.y < row; });
  for (; run != runs.end(); ++run) {
    const int y = origin.y + run->y;
    if (y >= area.bottom) break;
    const int x0 = std::max(origin.x + run->x0, area.left), x1 = std::min(origin.x + run->x1, area.right);
    if (x0 >= x1) continue;
    std::fill_n(reinterpret_cast<uint32_t*>(first_row + stride * y) + x0, x1 - x0, run->pixel);
  }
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
  // A line showing values that a later one alike covers wherever it is
  // drawn is not drawn.
  std::vector<std::vector<bool>> covered(records_.size());
  std::unordered_map<std::string, gfx::Rect> later;
  for (size_t i = records_.size(); i-- > 0;) {
    const NoteRecord& note = records_[i];
    covered[i].resize(note.lines.size());
    for (size_t k = note.lines.size(); k-- > 0;) {
      const LineRecord& line = note.lines[k];
      if (!line.shows_values || IsEmpty(line.box)) continue;
      const auto [it, first] = later.try_emplace(Likeness(*notes[i], k), line.box);
      if (first) continue;
      covered[i][k] = Intersect(it->second, line.box) == line.box;
      it->second = line.box;
    }
  }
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
        if (line.shows_values) {
          if (covered[i][k] || !Meet(line.box, a)) continue;
          if (line.kept) {
            if (drawing) {
              layer_.FlushCanvas();
              drawing = false;
            }
            CopyRuns(line.runs, line.origin, a);
            continue;
          }
          c.brush.style = gfx::BrushStyle::Clear;
          c.font = text.font;
          c.TextRect(Intersect(a, line.box), line.cell.left, line.cell.top, text.ShownLine(k));
          ++lines_drawn_;
          drawing = true;
          continue;
        }
        // A band is composed where its first line stands in the order.
        const Band* band = line.band;
        if (!band || line.member != 0 || !Meet(band->box, a)) continue;
        if (drawing) {
          layer_.FlushCanvas();
          drawing = false;
        }
        CopyRuns(band->runs, band->origin, a);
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
  // The kept bands are met line by line in the notes' order: one whose lines
  // no longer follow one another there unchanged, or moved all alike, is let
  // go, and its lines are drawn again.
  for (auto& band : bands_) {
    band->seen = 0;
    band->valid = true;
    band->shift = {};
  }
  Band* open = nullptr;
  auto close = [&open] {
    if (open && open->seen < open->members) open->valid = false;
    open = nullptr;
  };
  // Lines showing values to be looked at, by their likeness: one alike
  // learns what both reach.
  std::unordered_map<std::string, const LineRecord*> learning;
  for (size_t i = 0; i < notes.size(); ++i) {
    BText& note = *notes[i];
    note.Refresh();
    note.Layout(canvas);
    if (i == records_.size()) records_.emplace_back();
    NoteRecord& record = records_[i];
    record.changed = false;
    if (record.note != &note || record.content != note.ContentRevision() || record.lines.size() != note.LineCount()) {
      const bool same_note = record.note == &note;
      Forget(record, dirty);
      record.changed = same_note;
      record.note = &note;
      record.content = note.ContentRevision();
      record.lines.resize(note.LineCount());
    }
    if (record.selected != note.selected || (note.selected && record.frame != note.Frame())) {
      if (record.selected) AddDirty(dirty, FramePixels(record.frame));
      record.changed = record.changed || record.selected != note.selected;
      record.selected = note.selected;
      record.frame = note.Frame();
      if (record.selected) AddDirty(dirty, FramePixels(record.frame));
    }
    for (size_t k = 0; k < record.lines.size(); ++k) {
      LineRecord& line = record.lines[k];
      const gfx::Rect cell = note.LineCell(k);
      const uint64_t revision = note.LineRevision(k);
      if (note.BoundFields(k) == 0) {
        if (note.ShownLine(k).empty()) {
          // Nothing to draw, and nothing between the lines around it.
          line = LineRecord{};
          line.made = true;
          line.cell = cell;
          continue;
        }
        Band* band = line.made && !line.shows_values && line.revision == revision ? line.band : nullptr;
        if (!band) {
          close();
          line.band = nullptr;
          continue;
        }
        if (band != open) {
          close();
          open = band;
        }
        const gfx::Point shift{cell.left - line.cell.left, cell.top - line.cell.top};
        if (line.member != band->seen || cell.Width() != line.cell.Width() || cell.Height() != line.cell.Height() ||
            (band->seen > 0 && shift != band->shift)) {
          band->valid = false;
        }
        band->shift = shift;
        if (shift != gfx::Point{}) record.changed = true;
        if (++band->seen == band->members) open = nullptr;
        continue;
      }
      close();
      line.fresh = false;
      if (line.made && line.shows_values && line.revision == revision) {
        if (cell == line.cell) continue;
        line.fresh = true;
        line.kept = false;
        line.runs.clear();
        // A moved line keeps what it was seen to reach unless the layer's
        // edge cut its letters off where it was looked at.
        const gfx::Point shift{cell.left - line.cell.left, cell.top - line.cell.top};
        if (line.reach_known && line.whole && cell.Width() == line.cell.Width() && cell.Height() == line.cell.Height()) {
          AddDirty(dirty, line.box);
          line.cell = cell;
          line.looked_at = Shifted(line.looked_at, shift);
          line.learned_at = {line.learned_at.x + shift.x, line.learned_at.y + shift.y};
          line.box = Intersect(Widen(cell, line.reach), bounds);
          AddDirty(dirty, line.box);
          continue;
        }
      }
      if (!line.made || !line.shows_values) line = LineRecord{};
      line.fresh = true;
      line.kept = false;
      line.runs = {};
      clash = clash || gfx::ColorToRgb(note.font.color) == key_;
      // A line the layer's edge cut is looked at again once it has moved:
      // its letters may reach further on the side the edge hid.
      const bool reach_holds =
          line.reach_known && (line.whole || (line.learned_at.x == cell.left && line.learned_at.y == cell.top));
      if (reach_holds) {
        // A value changed: the line is drawn again when the layer is composed.
        AddDirty(dirty, ChangedPart(note, k, line, cell, bounds, canvas));
        line.box = Intersect(Widen(cell, line.reach), bounds);
      } else {
        AddDirty(dirty, line.box);
        line.box = {};
        line.reach_known = false;
        Pending p;
        p.line = &line;
        p.members = {{&note, k}};
        const auto [it, first] = learning.try_emplace(Likeness(note, k), &line);
        if (!first) p.twin = it->second;
        todo.push_back(std::move(p));
      }
      line.made = true;
      line.revision = revision;
      line.cell = cell;
      line.shows_values = true;
    }
    if (note.selected) close();
  }
  close();
  while (records_.size() > notes.size()) {
    Forget(records_.back(), dirty);
    records_.pop_back();
  }
  for (auto& band : bands_) {
    if (band->seen != band->members) band->valid = false;
    if (band->valid && band->shift != gfx::Point{} && !MoveAlong(*band, dirty)) band->valid = false;
    if (!band->valid) AddDirty(dirty, band->box);
  }
  // The lines without values that no band keeps now are drawn in new bands:
  // one after the other while nothing stands between them, apart from the
  // lines of a note that itself changed, so that its next move or change
  // draws only its own lines again.
  Band* building = nullptr;
  size_t building_at = 0;
  gfx::Rect building_area;
  const NoteRecord* last = nullptr;
  for (size_t i = 0; i < records_.size(); ++i) {
    NoteRecord& record = records_[i];
    const BText& note = *notes[i];
    for (size_t k = 0; k < record.lines.size(); ++k) {
      LineRecord& line = record.lines[k];
      if (line.shows_values) {
        building = nullptr;
        continue;
      }
      if (note.ShownLine(k).empty()) continue;
      const gfx::Rect cell = note.LineCell(k);
      if (line.band && line.band->valid) {
        line.cell = cell;
        building = nullptr;
        continue;
      }
      const gfx::Rect around = AroundCell(cell, 0);
      const bool join = building && (last == &record || (!record.changed && !last->changed)) &&
                        Union(building_area, around).Height() <= kBatchRows;
      if (!join) {
        bands_.push_back(std::make_unique<Band>());
        building = bands_.back().get();
        building_at = todo.size();
        building_area = {};
        Pending p;
        p.band = building;
        todo.push_back(std::move(p));
      }
      line.made = true;
      line.revision = note.LineRevision(k);
      line.cell = cell;
      line.band = building;
      line.member = building->members++;
      todo[building_at].members.emplace_back(&note, k);
      building_area = Union(building_area, around);
      last = &record;
    }
    if (note.selected) building = nullptr;
  }
  bands_.erase(std::remove_if(bands_.begin(), bands_.end(), [](const auto& band) { return !band->valid; }),
               bands_.end());
  clash = DrawLetters(todo) || clash;
  for (const Pending& p : todo) {
    if (p.band) {
      AddDirty(dirty, p.band->box);
      continue;
    }
    LineRecord& line = *p.line;
    if (p.twin) {
      line.box = p.twin->box;
      line.looked_at = p.twin->looked_at;
      line.whole = p.twin->whole;
      line.learned_at = p.twin->learned_at;
    }
    if (!line.reach_known) {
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
      line.box = Intersect(Widen(line.cell, line.reach), bounds);
    }
    AddDirty(dirty, line.box);
  }
  // Lines showing values that did not change and are to be composed again
  // are kept from now on: drawn alone once, then copied.
  std::vector<Pending> keep;
  for (size_t i = 0; i < records_.size(); ++i) {
    for (size_t k = 0; k < records_[i].lines.size(); ++k) {
      LineRecord& line = records_[i].lines[k];
      if (!line.shows_values || line.fresh || line.kept || IsEmpty(line.box)) continue;
      if (std::none_of(dirty.begin(), dirty.end(), [&](const gfx::Rect& d) { return Meet(d, line.box); })) continue;
      Pending p;
      p.line = &line;
      p.keep = true;
      p.members = {{notes[i].get(), k}};
      keep.push_back(std::move(p));
    }
  }
  clash = DrawLetters(keep) || clash;
  if (clash) {
    ChooseKey();
    dirty = {bounds};
  }
  Compose(notes, dirty);
  // Only the part of the layer the notes cover is copied.
  gfx::Rect shown;
  for (const auto& band : bands_) shown = Union(shown, band->box);
  for (const NoteRecord& note : records_) {
    for (const LineRecord& line : note.lines) {
      if (line.shows_values) shown = Union(shown, line.box);
    }
    if (note.selected) shown = Union(shown, FramePixels(note.frame));
  }
  CopyOnto(page, Intersect(shown, canvas.ClipRect()));
}

void NotesPicture::CopyOnto(gfx::Bitmap& page, const gfx::Rect& area) const {
  if (IsEmpty(area)) return;
  // Four pixels at a time: the copy runs at every tick over all the notes,
  // most of whose box lies between letters, where the page stays as it is.
  const uint32_t key = gfx::raster::DeviceValue(32, key_);
  const auto first = static_cast<size_t>(area.left), count = static_cast<size_t>(area.Width());
  for (int y = area.top; y < area.bottom; ++y)
    gfx::CopyPixels<true>(layer_.ScanLine(y) + 4 * first, page.ScanLine(y) + 4 * first, count, ~uint32_t{0}, key);
}

}  // namespace thermal
