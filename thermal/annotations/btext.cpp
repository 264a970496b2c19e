#include "thermal/annotations/btext.h"

#include <algorithm>

#include "thermal/gases/shown_number.h"

namespace thermal {

std::unique_ptr<BText> BText::Clone(const BText& source, const std::vector<Variable*>& variables) {
  auto copy = std::make_unique<BText>();
  copy->SetContent(source.source_, variables, source.font);
  return copy;
}

void BText::SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                       const gfx::Font& text_font) {
  source_ = lines;
  font = text_font;
  LinkVariables(variables);
}

void BText::LinkVariables(const std::vector<Variable*>& variables) {
  linked_.clear();
  lines_.clear();
  for (const std::string& text : source_) {
    Line line;
    line.stripped = text;
    size_t removed = 0, removed_end = 0;
    // Every "{" starts a search, also one inside a field already seen; the
    // positions are those of the line as written.
    for (size_t s = text.find('{'); s != std::string::npos; s = text.find('{', s + 1)) {
      const size_t e = text.find('}', s + 1);
      if (e == std::string::npos) break;
      const std::string name = text.substr(s + 1, e - s - 1);
      const auto found = std::find_if(variables.begin(), variables.end(),
                                      [&](const Variable* v) { return v && v->GetName() == name; });
      // A "{" inside a field already taken out has nothing left to stand on.
      if (found == variables.end() || s < removed_end) continue;
      const size_t at = s - removed;
      if (at + (e - s + 1) > line.stripped.size()) continue;
      line.stripped.erase(at, e - s + 1);
      line.points.push_back(at);
      line.variables.push_back(*found);
      linked_.push_back(*found);
      removed += e - s + 1;
      removed_end = e + 1;
    }
    lines_.push_back(std::move(line));
  }
}

std::vector<std::string> BText::DisplayLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) {
    std::string shown = line.stripped;
    // From the last point back, so the earlier points stay where they are.
    // The digits are those the scene's arithmetic vouches for.
    for (size_t k = line.points.size(); k-- > 0;) {
      shown.insert(std::min(line.points[k], shown.size()), ShownNumber(line.variables[k]->GetValue()));
    }
    out.push_back(std::move(shown));
  }
  return out;
}

bool BText::HitTest(int px, int py) {
  selected = px >= x - 2 && py >= y - 2 && px < right && py < bottom;
  return selected;
}

void BText::Draw(gfx::Canvas& canvas) {
  const std::vector<std::string> shown = DisplayLines();
  const gfx::Font saved = canvas.font;
  const gfx::Brush brush = canvas.brush;
  canvas.font = font;
  canvas.brush.style = gfx::BrushStyle::Clear;
  int line_y = y, widest = 0, total = 0;
  right = x;
  for (size_t i = 0; i < shown.size(); ++i) {
    const gfx::Canvas::Size extent = canvas.TextExtent(shown[i]);
    if (i > 0) line_y += extent.cy + 2;
    right = std::max(right, x + 2 + extent.cx);
    widest = std::max(widest, extent.cx);
    total += extent.cy + 2;
    canvas.TextOut(x, line_y, shown[i]);
  }
  bottom = shown.empty() ? y : line_y + canvas.TextHeight(shown[0]) + 2;
  if (selected) {
    const gfx::Pen pen = canvas.pen;
    canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    canvas.Rectangle(x - 4, y - 4, x + widest + 4, y + total + 4);
    canvas.pen = pen;
  }
  canvas.brush = brush;
  canvas.font = saved;
}

}  // namespace thermal
