#include "circuit/documents/text_annotation.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "circuit/engine/variable.h"
#include "platform/gfx/geometry.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// The rectangle test with the right and bottom edges outside, in 64 bits:
// a text may stand at either end of the int range.
bool Inside(int64_t px, int64_t py, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return px >= left && px < right && py >= top && py < bottom;
}

bool Intersect(int64_t l1, int64_t t1, int64_t r1, int64_t b1, int64_t l2, int64_t t2, int64_t r2,
               int64_t b2) {
  return std::max(l1, l2) < std::min(r1, r2) && std::max(t1, t2) < std::min(b1, b2);
}

// The bytes of a line that are shown: at most kTextShownBytes, ending on a
// whole character.
size_t ShownLength(const std::string& line) {
  if (line.size() <= kTextShownBytes) return line.size();
  size_t end = kTextShownBytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

gfx::Font FontOfRecord(const TextRecord& record) {
  gfx::Font font;
  font.charset = record.charset;
  font.color = static_cast<gfx::Color>(record.color);
  font.SetHeight(record.height);
  font.pitch = record.pitch;
  font.SetSize(record.size);
  font.style = (record.bold ? unsigned{gfx::kFontBold} : 0u) | (record.italic ? unsigned{gfx::kFontItalic} : 0u) |
               (record.underline ? unsigned{gfx::kFontUnderline} : 0u) |
               (record.strikeout ? unsigned{gfx::kFontStrikeOut} : 0u);
  font.name = record.font_name;
  return font;
}

std::string VariableEntry(const Variable& variable) {
  return variable.GetName() + "(" + variable.GetDescription() + ")";
}

BText::BText(const BText& other, const std::vector<Variable*>& variables) {
  SetContent(other.source_, variables, other.font_);
}

BText* BText::Clone() const {
  auto* copy = new BText(*this, LinkedVariables());
  copy->x = x;
  copy->y = y;
  return copy;
}

void BText::SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                       const gfx::Font& font) {
  source_.assign(lines.begin(), lines.begin() + static_cast<long>(std::min(lines.size(), kTextMaxLines)));
  display_ = source_;
  font_ = font;
  LinkVariables(variables);
}

void BText::LinkVariables(const std::vector<Variable*>& variables) {
  display_ = source_;
  table_.assign(display_.size(), Line{});
  // The first variable of each name, gathered when a line first has a
  // field: a line of braces is a thousand fields to look up, each a walk
  // over the scene's variables otherwise. A field longer than every name is
  // nobody's without being hashed.
  std::unordered_map<std::string_view, Variable*> named;
  size_t longest = 0;
  bool gathered = false;
  const auto find = [&](std::string_view name) -> Variable* {
    if (!gathered) {
      gathered = true;
      for (Variable* v : variables) {
        if (v == nullptr) continue;
        named.try_emplace(v->GetName(), v);
        longest = std::max(longest, v->GetName().size());
      }
    }
    if (name.size() > longest) return nullptr;
    const auto it = named.find(name);
    return it != named.end() ? it->second : nullptr;
  };
  for (size_t n = 0; n < display_.size(); ++n) {
    Line& line = table_[n];
    // What lies further is far past the board's edge; drawing it at every
    // computation would cost time in proportion to the whole line.
    display_[n].resize(ShownLength(display_[n]));
    const std::string searched = display_[n].substr(0, kTextSearchedBytes);
    size_t removed = 0;     // bytes taken out of this line so far
    size_t free_from = 0;   // a placeholder may not start inside one taken out
    // The first closing brace after each opening one: braces that open
    // before the same close share it, so the line is searched once.
    size_t e = 0;
    for (size_t s = searched.find('{'); s != std::string::npos; s = searched.find('{', s + 1)) {
      if (e <= s) e = searched.find('}', s + 1);
      if (e == std::string::npos) break;
      if (s < free_from || line.points.size() >= kTextMaxPlaceholders) continue;
      Variable* v = find(std::string_view(searched).substr(s + 1, e - s - 1));
      if (v == nullptr) continue;
      line.points.push_back(s - removed);
      line.links.push_back(v);
      display_[n].erase(s - removed, e - s + 1);
      removed += e - s + 1;
      free_from = e + 1;
    }
    line.stripped = display_[n];
  }
}

std::vector<Variable*> BText::LinkedVariables() const {
  std::vector<Variable*> all;
  for (const Line& line : table_) all.insert(all.end(), line.links.begin(), line.links.end());
  return all;
}

void BText::Draw(gfx::Canvas& canvas) {
  // From the last value to the first, so the earlier points stay where they are.
  for (size_t n = table_.size(); n-- > 0;) {
    const Line& line = table_[n];
    if (line.links.empty()) continue;
    std::string shown = line.stripped;
    for (size_t k = line.points.size(); k-- > 0;) {
      const std::string value = text::FloatToStr(line.links[k]->GetValue());
      shown.insert(std::min(line.points[k], shown.size()), value);
    }
    display_[n] = std::move(shown);
  }
  const gfx::Font saved = canvas.font;
  canvas.font = font_;
  right = x;
  bottom = y;
  if (!display_.empty()) {
    // An empty line still takes a line's height.
    auto height = [&](const std::string& s) { return canvas.TextHeight(s.empty() ? " " : s); };
    // The extent in 64 bits, held within the int range: a text may stand at
    // either end of it. Its lines are drawn where gfx draws, within its far
    // bound.
    int64_t line_y = y;
    int widest = canvas.TextWidth(display_[0]);
    int64_t heights = height(display_[0]) + 2;
    int64_t extent = int64_t{x} + 2 + widest;
    canvas.TextOut(gfx::Clip(x), gfx::Clip(line_y), display_[0]);
    for (size_t i = 1; i < display_.size(); ++i) {
      const int w = canvas.TextWidth(display_[i]);
      const int h = height(display_[i]);
      widest = std::max(widest, w);
      extent = std::max(extent, int64_t{x} + 2 + w);
      line_y += h + 2;
      heights += h + 2;
      canvas.TextOut(gfx::Clip(x), gfx::Clip(line_y), display_[i]);
    }
    right = text::SaturateToInt(extent);
    bottom = text::SaturateToInt(line_y + height(display_[0]) + 2);
    if (selected) {
      const gfx::Pen pen = canvas.pen;
      const gfx::BrushStyle brush = canvas.brush.style;
      canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      canvas.brush.style = gfx::BrushStyle::Clear;
      const int left = gfx::Clip(x), top = gfx::Clip(y);
      canvas.Rectangle(left - 4, top - 4, left + widest + 4, gfx::Clip(top + heights + 4));
      canvas.pen = pen;
      canvas.brush.style = brush;
    }
  }
  canvas.font = saved;
}

void BText::RemoveVariable(const Variable* variable) {
  for (size_t n = 0; n < table_.size(); ++n) {
    Line& line = table_[n];
    for (size_t k = 0; k < line.links.size();) {
      if (line.links[k] != variable) {
        ++k;
        continue;
      }
      const std::string gone = kNoValue;
      const size_t at = std::min(line.points[k], line.stripped.size());
      line.stripped.insert(at, gone);
      for (size_t j = k + 1; j < line.points.size(); ++j) line.points[j] += gone.size();
      line.points.erase(line.points.begin() + static_cast<long>(k));
      line.links.erase(line.links.begin() + static_cast<long>(k));
    }
    display_[n] = line.stripped;
  }
}

bool BText::HitTest(int px, int py) {
  selected = Inside(px, py, int64_t{x} - 2, int64_t{y} - 2, right, bottom);
  return selected;
}

bool BText::SelectByRect(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) {
    selected = Inside(x1, y1, int64_t{x} - 2, int64_t{y} - 2, right, bottom);
  } else {
    selected = Intersect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                         int64_t{x} - 2, int64_t{y} - 2, right, bottom);
  }
  return selected;
}

TextDialogState BText::DialogState(const std::vector<Variable*>& variables) const {
  TextDialogState state;
  state.lines = source_;
  state.font = font_;
  for (const Variable* v : variables) {
    if (v != nullptr) state.variable_entries.push_back(VariableEntry(*v));
  }
  return state;
}

void BText::ApplyDialog(const TextDialogState& state, const std::vector<Variable*>& variables) {
  SetContent(state.lines, variables, state.font);
}

TextRecord BText::Record() const {
  TextRecord r;
  r.x = x;
  r.y = y;
  r.charset = font_.charset;
  r.color = static_cast<int>(font_.color);
  r.height = font_.Height();
  r.pitch = font_.pitch;
  r.size = font_.Size();
  r.bold = (font_.style & gfx::kFontBold) != 0;
  r.italic = (font_.style & gfx::kFontItalic) != 0;
  r.underline = (font_.style & gfx::kFontUnderline) != 0;
  r.strikeout = (font_.style & gfx::kFontStrikeOut) != 0;
  r.font_name = font_.name;
  r.lines = source_;
  return r;
}

void BText::SaveToStrings(text::StringList* list) const {
  if (list != nullptr) AppendTextRecord(Record(), *list);
}

}  // namespace circuit
