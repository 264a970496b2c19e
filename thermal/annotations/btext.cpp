#include "thermal/annotations/btext.h"

#include <algorithm>
#include <string_view>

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
  lines_.reserve(source_.size());
  for (const std::string& text : source_) {
    Line line;
    // The line is copied piece by piece around its fields, and the closing
    // brace looked for once for all the "{" before it: a line of many
    // fields costs what its length does.
    size_t copied = 0;
    size_t close = std::string::npos;
    // Every "{" starts a search, also one inside a field already seen; the
    // positions are those of the line as written.
    for (size_t s = text.find('{'); s != std::string::npos; s = text.find('{', s + 1)) {
      if (close == std::string::npos || close <= s) close = text.find('}', s + 1);
      if (close == std::string::npos) break;
      const std::string_view name = std::string_view(text).substr(s + 1, close - s - 1);
      // A "{" inside a field already taken out has nothing left to stand on.
      if (s < copied) continue;
      const auto found = std::find_if(variables.begin(), variables.end(),
                                      [&](const Variable* v) { return v && v->GetName() == name; });
      if (found == variables.end()) continue;
      line.stripped.append(text, copied, s - copied);
      line.points.push_back(line.stripped.size());
      line.variables.push_back(*found);
      linked_.push_back(*found);
      copied = close + 1;
    }
    line.stripped.append(text, copied);
    lines_.push_back(std::move(line));
  }
}

std::vector<std::string> BText::DisplayLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) {
    std::string shown;
    size_t copied = 0;
    for (size_t k = 0; k < line.points.size(); ++k) {
      const size_t at = std::min(line.points[k], line.stripped.size());
      shown.append(line.stripped, copied, at - copied);
      // The digits are those the scene's arithmetic vouches for.
      shown += ShownNumber(line.variables[k]->GetValue());
      copied = at;
    }
    shown.append(line.stripped, copied);
    out.push_back(std::move(shown));
  }
  return out;
}

size_t BText::BoundFields(size_t line) const { return line < lines_.size() ? lines_[line].points.size() : 0; }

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
