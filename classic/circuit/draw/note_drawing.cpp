// Text notes: a small typesetter for formulas of physics and chemistry.
// Each line, with its fields replaced, is written run by run: digits and
// signs after letters and brackets go down or up a little and smaller
// (H2O, Fe3+, SO42-), and the reaction sign "═" is written double with its
// condition word set small above it. The rules look at the code page 936
// bytes of the line.
#include <cmath>
#include <string>

#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/model/variables.h"
#include "platform/text/cp936.h"

namespace volt {

namespace {

constexpr size_t kLineBytes = 999;
constexpr unsigned char kSignLead = 0xA8, kSignTrail = 'T';

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsSign(unsigned char c) { return c == '+' || c == '-'; }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

enum class Level { kNormal, kRaised, kLowered };

}  // namespace

void VoltPainter::DrawNoteLine(const NOTE_REC& note, const std::string& line, int x, int y, int& end_x) {
  gfx::Canvas& c = C();
  const std::string bytes = text::ToCp936(text::TruncateCp936(line, kLineBytes));
  const int size = c.font.Size();
  int pen_x = x;
  std::string run;
  const auto write = [&](const std::string& cp936) {
    const std::string utf8 = text::FromCp936(cp936);
    c.TextOut(pen_x, y, utf8);
    pen_x += c.TextWidth(utf8);
  };
  const auto flush = [&] {
    if (run.empty()) return;
    write(run);
    run.clear();
  };
  // A character raised a quarter of its height or lowered two thirds,
  // a third smaller.
  const auto small = [&](Level level, const std::string& cp936) {
    c.font.SetSize(text::TruncToInt(size - size / 3.0));
    const int h = std::abs(c.font.Height());
    const int at = level == Level::kRaised ? text::TruncToInt(y - 0.25 * h) : text::TruncToInt(y + 2.0 * h / 3);
    const std::string utf8 = text::FromCp936(cp936);
    c.TextOut(pen_x, at, utf8);
    pen_x += c.TextWidth(utf8);
    c.font.SetSize(size);
  };
  const int n = int(bytes.size());
  bool trail = false;  // the byte at pos is the second of a two-byte character
  for (int pos = 0; pos < n; ++pos) {
    const unsigned char ch = static_cast<unsigned char>(bytes[size_t(pos)]);
    const bool is_trail = trail;
    trail = !is_trail && ch >= 0x81 && pos + 1 < n;
    const bool at_end = pos + 1 >= n;
    const unsigned char next = at_end ? 0 : static_cast<unsigned char>(bytes[size_t(pos + 1)]);
    const unsigned char prev = pos > 0 ? static_cast<unsigned char>(bytes[size_t(pos - 1)]) : 0;
    // Only a whole character is the reaction sign, never a character's
    // second byte that happens to be 0xA8 before a 'T'.
    const bool reaction = !is_trail && ch == kSignLead && !at_end && next == kSignTrail;
    if (!reaction && !IsSign(ch) && !IsDigit(ch)) {
      run += char(ch);
      continue;
    }
    flush();
    if (reaction) {
      c.font.name = "宋体";
      const std::string doubled = text::FromCp936("\xA8T\xA8T");
      c.TextOut(pen_x, y, doubled);
      const int w = c.TextWidth(doubled);
      c.font.name = note.font_name;
      pen_x += w;
      pos += 2;  // past the sign; the condition word runs to the next blank
      std::string word;
      while (pos < n && bytes[size_t(pos)] != ' ') word += bytes[size_t(pos++)];
      trail = false;
      c.font.SetSize(text::TruncToInt(size * 3 * 0.2));
      const std::string utf8 = text::FromCp936(word);
      const int ww = c.TextWidth(utf8);
      c.TextOut(pen_x - w + (w - ww) / 2, y - 6, utf8);
      c.font.SetSize(size);
      continue;
    }
    Level level = Level::kNormal;
    const bool line_start = pos == 0 || prev == ' ';
    if (line_start) {
      level = Level::kNormal;
    } else if (IsSign(ch)) {
      if (at_end || next == ' ' || IsSign(next)) level = Level::kRaised;
    } else if (IsSign(next)) {
      level = Level::kRaised;
    } else if (IsLetter(prev) || prev == ']' || prev == ')') {
      level = Level::kLowered;
    }
    const std::string one(1, char(ch));
    if (level == Level::kNormal)
      write(one);
    else
      small(level, one);
  }
  flush();
  end_x = pen_x;
}

void VoltPainter::Draw_zhu_shi_s() {
  VoltScene& s = S();
  gfx::Canvas& c = C();
  c.brush.style = gfx::BrushStyle::Clear;
  for (int k = 0; k < kNotes && IsUsed(s.note_table[size_t(k)]); ++k) {
    NOTE_REC& note = s.note_table[size_t(k)];
    c.font.charset = note.charset;
    c.font.color = gfx::Color(uint32_t(note.colour));
    c.font.SetHeight(note.font_height);
    c.font.pitch = note.pitch;
    // A note without a size keeps the height it gave.
    if (note.font_size > 0) c.font.SetSize(note.font_size);
    c.font.style = note.style & (kNoteBold | kNoteItalic | kNoteUnderline | kNoteStrikeOut);
    c.font.name = note.font_name;
    int widest = 0;
    // The fields are replaced again only when what they show changed.
    const std::vector<std::string>& lines = ShownNoteLines(s, k);
    for (size_t li = 0; li < lines.size(); ++li) {
      const std::string& line = lines[li];
      if (reporting_ && player_.shown) player_.shown->texts.push_back(line);
      const int y = text::TruncToInt(std::fabs(note.font_height * 1.1 * double(li)) + note.y);
      int end_x = note.x;
      DrawNoteLine(note, line, note.x, y, end_x);
      widest = std::max(widest, end_x - note.x);
    }
    note.width = widest;
    NoteDrawn(s, k);
    if (s.mouse.picked_kind == kSelectNote && s.mouse.picked_index == k)
      SelectionFrame(note.x, note.y, note.x + note.width, note.y + note.height);
    c.brush.style = gfx::BrushStyle::Clear;
  }
}

}  // namespace volt
