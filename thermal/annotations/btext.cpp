/*
 * Holds a text note whose "{name}" fields show the current values of variables, and measures and
 * draws it on a canvas. SetContent keeps the lines as written, and LinkVariables cuts each into
 * plain text, insertion points and variable pointers. Draw then runs Refresh, which clears
 * laid_out on lines whose text changed, and Layout, which measures just those and restacks the
 * note. The variables are held by raw pointer, so they must stay alive until the note is linked
 * again. Revision stamps change whenever a line's text, font, height or offset in the note does.
 */
#include "thermal/annotations/btext.h"

#include <algorithm>
#include <string_view>

#include "platform/base/stamp.h"

namespace thermal {

namespace {

// Revisions are never given twice in a process, so that a note made where
// a deleted one stood never passes for it.
uint64_t NextRevision() { return base::NewStamp(); }

}  // namespace

int NoteFontPoints(int points) { return std::clamp(points, -kMaxNoteFontPoints, kMaxNoteFontPoints); }

void BoundNoteFont(gfx::Font& font) {
  // The height the largest size gives, either way.
  gfx::Font largest;
  largest.SetSize(kMaxNoteFontPoints);
  // A size in points gives a negative height, so it is negated to get a positive limit for both
  // signs.
  const int most = -largest.Height();
  if (font.Height() > most) font.SetHeight(most);
  if (font.Height() < -most) font.SetHeight(-most);
}

// Fields are matched again by name in `variables`, so the copy never points at the source's own
// variables unless they are in that list. Position and selection are not copied.
std::unique_ptr<BText> BText::Clone(const BText& source, const std::vector<Variable*>& variables) {
  auto copy = std::make_unique<BText>();
  copy->SetContent(source.source_, variables, source.font);
  return copy;
}

void BText::SetContent(const std::vector<std::string>& lines, const std::vector<Variable*>& variables,
                       const gfx::Font& text_font) {
  source_ = lines;
  font = text_font;
  BoundNoteFont(font);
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
      // A closing brace stays good for every "{" before it. In "{x{a}" the name "x{a" is tried
      // first, then "a" with the same brace, leaving "{x" as plain text.
      if (close == std::string::npos || close <= s) close = text.find('}', s + 1);
      if (close == std::string::npos) break;
      const std::string_view name = std::string_view(text).substr(s + 1, close - s - 1);
      // A "{" inside a field already taken out has nothing left to stand on.
      if (s < copied) continue;
      // Null entries are skipped, and the first variable of a given name wins.
      const auto found = std::find_if(variables.begin(), variables.end(),
                                      [&](const Variable* v) { return v && v->GetName() == name; });
      // An unknown name stays in the text as written, braces included, because `copied` does not
      // move.
      if (found == variables.end()) continue;
      line.stripped.append(text, copied, s - copied);
      // With a showing 25, "T={a}C" gives stripped "T=C" and point 2, from which Composed makes
      // "T=25C".
      line.points.push_back(line.stripped.size());
      line.variables.push_back(*found);
      linked_.push_back(*found);
      copied = close + 1;
    }
    line.stripped.append(text, copied);
    line.values.resize(line.variables.size());
    for (size_t k = 0; k < line.variables.size(); ++k) line.values[k] = line.variables[k]->Shown();
    MakeShown(line);
    line.revision = NextRevision();
    lines_.push_back(std::move(line));
  }
  // Makes the next Layout recompute the totals even when the new content has no lines to measure.
  laid_any_ = false;
  content_revision_ = NextRevision();
}

// Needs a value for each point. Points never decrease, and equal ones put values side by side:
// "{a}{b}" has points 0 and 0.
std::string BText::Composed(const Line& line, const std::vector<std::string>& values) {
  std::string shown;
  size_t copied = 0;
  for (size_t k = 0; k < line.points.size(); ++k) {
    const size_t at = std::min(line.points[k], line.stripped.size());
    shown.append(line.stripped, copied, at - copied);
    shown += values[k];
    copied = at;
  }
  shown.append(line.stripped, copied);
  return shown;
}

void BText::MakeShown(Line& line) { line.shown = Composed(line, line.values); }

// Asks the variables afresh, so the result may be ahead of what was last drawn, and leaves the
// cached values and layout alone.
std::vector<std::string> BText::DisplayLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  std::vector<std::string> values;
  for (const Line& line : lines_) {
    values.clear();
    for (const Variable* v : line.variables) values.push_back(v->Shown());
    out.push_back(Composed(line, values));
  }
  return out;
}

// `line` must be a valid index. The view points into the stored line and ends with the next
// LinkVariables.
std::string_view BText::TextBeforeValues(size_t line) const {
  const Line& l = lines_[line];
  return std::string_view(l.stripped).substr(0, l.points.empty() ? l.stripped.size() : std::min(l.points[0], l.stripped.size()));
}

size_t BText::BoundFields(size_t line) const { return line < lines_.size() ? lines_[line].points.size() : 0; }

void BText::Refresh() {
  for (Line& line : lines_) {
    bool changed = false;
    for (size_t k = 0; k < line.variables.size(); ++k) {
      const std::string& now = line.variables[k]->Shown();
      if (now != line.values[k]) {
        line.values[k] = now;
        changed = true;
      }
    }
    if (!changed) continue;
    std::string before = std::move(line.shown);
    MakeShown(line);
    // Different values can compose the same text: "{a}{b}" going from 1 and 23 to 12 and 3 still
    // reads 123, so its measurements stand.
    if (line.shown == before) continue;
    line.laid_out = false;
    line.revision = NextRevision();
  }
}

void BText::Layout(gfx::Canvas& canvas) {
  if (laid_any_ && font != laid_font_) {
    for (Line& line : lines_) {
      line.laid_out = false;
      line.revision = NextRevision();
    }
    content_revision_ = NextRevision();
  }
  bool measured = !laid_any_;
  const gfx::Font saved = canvas.font;
  canvas.font = font;
  for (Line& line : lines_) {
    if (line.laid_out) continue;
    const gfx::Canvas::Size extent = canvas.TextExtent(line.shown);
    if (extent.cy != line.height) line.revision = NextRevision();
    line.width = extent.cx;
    line.height = extent.cy;
    line.laid_out = true;
    ++layouts_;
    measured = true;
  }
  canvas.font = saved;
  laid_font_ = font;
  laid_any_ = true;
  if (measured) {
    // Each line stands its own height and 2 pixels below the one before.
    widest_ = total_ = 0;
    int top = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
      Line& line = lines_[i];
      if (i > 0) top += line.height + 2;
      // A line pushed up or down by another's new height gets a new revision though its own text
      // is unchanged.
      if (line.top != top) line.revision = NextRevision();
      line.top = top;
      widest_ = std::max(widest_, line.width);
      total_ += line.height + 2;
    }
  }
  // Set on every call, since x and y may have changed with nothing to measure; HitTest relies on
  // both edges.
  right = lines_.empty() ? x : x + 2 + widest_;
  bottom = lines_.empty() ? y : y + lines_.back().top + lines_.front().height + 2;
}

gfx::Rect BText::LineCell(size_t line) const {
  const Line& l = lines_[line];
  return {x, y + l.top, x + l.width, y + l.top + l.height};
}

gfx::Rect BText::Frame() const { return {x - 4, y - 4, x + widest_ + 4, y + total_ + 4}; }

// Sets the pen alone; Draw calls it while the brush is still Clear.
void BText::DrawFrame(gfx::Canvas& canvas) const {
  const gfx::Pen pen = canvas.pen;
  canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  const gfx::Rect r = Frame();
  canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  canvas.pen = pen;
}

// Stores its answer as the selection, so a miss deselects the note. The right and bottom edges are
// those of the last Layout.
bool BText::HitTest(int px, int py) {
  selected = px >= x - 2 && py >= y - 2 && px < right && py < bottom;
  return selected;
}

void BText::Draw(gfx::Canvas& canvas) {
  Refresh();
  Layout(canvas);
  const gfx::Font saved = canvas.font;
  const gfx::Brush brush = canvas.brush;
  canvas.font = font;
  canvas.brush.style = gfx::BrushStyle::Clear;
  for (size_t i = 0; i < lines_.size(); ++i) canvas.TextOut(x, y + lines_[i].top, lines_[i].shown);
  if (selected) DrawFrame(canvas);
  canvas.brush = brush;
  canvas.font = saved;
}

}  // namespace thermal
