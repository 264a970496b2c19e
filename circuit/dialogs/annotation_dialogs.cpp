/*
 * Runs the text and curve dialogs over the controls that PropertyDialog keeps. The caller fills
 * members and fields first, Show turns them into what is displayed, user actions change the
 * controls, and Confirm decides whether the result stands. The text dialog hands back lines split
 * from its memo. The curve dialog changes its origin and scales in members as the user works,
 * while the row choices stay in its combo boxes and swatches. Variable entries must be set before
 * rows, because setting them clears the choices. The preview is redrawn whole from the origin, the
 * scales and the drag state.
 */
#include "circuit/dialogs/annotation_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/geometry.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace circuit {

namespace {

// Puts the break between lines and none after the last, so "a" and "b" give "a\nb" and an empty
// list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

// Kind::Any makes the engine's filter return at once, so text typed in such a field is never
// replaced before Changed sees it.
FieldFilter Free() {
  FieldFilter f;
  f.kind = FieldFilter::Kind::Any;
  return f;
}

// The scale fields are checked by their own handler, which gives back the
// last good value rather than a fixed text.
const FieldSpec kCurveFields[] = {
    {"Edit1", "50", Free(), Shown::General, std::nullopt},
    {"Edit2", "50", Free(), Shown::General, std::nullopt},
    {"Edit3", "", Free(), Shown::General, std::nullopt},
    {"Edit4", "", Free(), Shown::General, std::nullopt},
};

// Pixels per grid cell. The factors 0.02 and 50 that convert between units per cell and units per
// pixel are tied to it and have to change with it.
constexpr int kGridStep = 50;

}  // namespace

// The brace is added before the search, so "U1(voltage)" becomes "{U1(voltage)}", is cut at the
// parenthesis and closed again as "{U1}". An entry that begins with "(" gives "{}".
std::string PlaceholderOf(const std::string& entry) {
  const std::string braced = "{" + entry + "}";
  const size_t paren = braced.find('(');
  if (paren == std::string::npos) return "}";
  return braced.substr(0, paren) + "}";
}

// ---- TForm2 ------------------------------------------------------------------

TextDialog::TextDialog() : PropertyDialog("TForm2", "文本注释", {}) {
  AddControl("Memo1", ControlState::Kind::TextArea);
  AddControl("Label1", ControlState::Kind::Button, "A");
  AddCombo("ComboBox1", {}, kVariablesPrompt);
}

void TextDialog::SetVariableEntries(const std::vector<std::string>& entries) {
  ControlState& c = Control("ComboBox1");
  c.items = entries;
  // With no position the prompt is only a caption, and Selected ignores the box until an entry is
  // picked.
  c.position = -1;
  c.text = kVariablesPrompt;
}

void TextDialog::Show() {
  ControlState& memo = Control("Memo1");
  memo.text = editing ? JoinLines(lines) : "";
  memo.sel_start = memo.sel_length = 0;
}

void TextDialog::Clicked(const std::string& id) {
  if (id != "Label1" || !choose_font) return;
  // The chooser works on a copy, so a choice that returns false leaves the font as it was.
  gfx::Font chosen = font;
  if (choose_font(chosen)) font = chosen;
}

void TextDialog::Selected(const std::string& id) {
  if (id != "ComboBox1") return;
  const ControlState& box = Control(id);
  if (box.position < 0) return;
  ControlState& memo = Control("Memo1");
  const std::string placeholder = PlaceholderOf(box.items[static_cast<size_t>(box.position)]);
  // The selection may reach past the text, so both ends are cut to it: with the text "ab", a start
  // of 5 becomes 2 and the length 0, which appends the placeholder.
  const size_t start = std::min(memo.sel_start, memo.text.size());
  const size_t length = std::min(memo.sel_length, memo.text.size() - start);
  memo.text.replace(start, length, placeholder);
  // The caret goes behind the inserted placeholder with nothing selected, so a second pick follows
  // the first instead of replacing it.
  memo.sel_start = start + placeholder.size();
  memo.sel_length = 0;
}

bool TextDialog::Confirm() {
  text::StringList memo;
  memo.SetText(Text("Memo1"));
  lines = memo.Lines();
  // A text of no lines could not be seen or picked on the board.
  if (lines.empty()) {
    lines.push_back(" ");
    Control("Memo1").text = " ";
  }
  return true;
}

// Only the memo is emptied; `lines` keeps what it held, since Confirm alone writes it.
void TextDialog::Cancelled() { Control("Memo1").text.clear(); }

// Runs on every close, accepted or not, so a caller has to set `editing` and the entries again
// before each showing.
void TextDialog::FormClose() {
  SetVariableEntries({});
  editing = false;
}

// ---- TForm3 ------------------------------------------------------------------

CurveDialog::CurveDialog() : PropertyDialog("TForm3", "曲线", kCurveFields) {
  AddControl("Image1", ControlState::Kind::Image);
  for (const char* box : kBoxes) AddCombo(box, {}, kNoVariableEntry);
  const gfx::Color colours[] = {gfx::clBlue, gfx::clRed, gfx::clLime, gfx::clMaroon};
  for (size_t i = 0; i < kSwatches.size(); ++i) {
    AddControl(kSwatches[i], ControlState::Kind::Swatch, "      ").color = colours[i];
  }
  // The preview is drawn when the dialog shows (every dialog is made when
  // the player starts, and its lettering is not needed before then).
  preview_.SetSize(kPreviewWidth, kPreviewHeight);
}

// Writes the texts only. The per-pixel scales follow when Show parses these fields.
void CurveDialog::SetScaleTexts(double x_per_cell, double y_per_cell) {
  Control("Edit1").text = ShowValue(x_per_cell, Shown::General);
  Control("Edit2").text = ShowValue(y_per_cell, Shown::General);
}

// Drops the choices in all eight boxes, so SetRow has to come after it.
void CurveDialog::SetVariableEntries(const std::vector<std::string>& entries) {
  for (const char* box : kBoxes) {
    ControlState& c = Control(box);
    c.items = entries;
    c.position = -1;
    c.text = kNoVariableEntry;
  }
}

// Row r owns boxes 2r and 2r + 1, so row 1 uses ComboBox3 and ComboBox4. An entry outside the list
// leaves the box without a choice, and a row past the last swatch is ignored.
void CurveDialog::SetRow(size_t row, int x_entry, int y_entry, gfx::Color colour) {
  if (row >= kSwatches.size()) return;
  Choose(kBoxes[2 * row], x_entry);
  Choose(kBoxes[2 * row + 1], y_entry);
  Control(kSwatches[row]).color = colour;
}

void CurveDialog::SetCaptions(const std::string& x_caption, const std::string& y_caption) {
  Control("Edit3").text = x_caption;
  Control("Edit4").text = y_caption;
}

const gfx::Bitmap* CurveDialog::Picture(const std::string& id) const {
  return id == "Image1" ? &preview_ : nullptr;
}

void CurveDialog::Show() {
  double v = 0;
  // A cell is 50 pixels, so 50 units per cell times 0.02 is 1 unit per pixel. A text that does not
  // parse leaves the scale from before.
  if (ParseDecimal(Text("Edit1"), v)) xScale = v * 0.02;
  if (ParseDecimal(Text("Edit2"), v)) yScale = v * 0.02;
  DrawPreview();
}

void CurveDialog::TakeScale(const char* id, double& scale) {
  double v = 0;
  if (ParseDecimal(Text(id), v)) {
    scale = v * 0.02;
  } else {
    // The scale still holds the last value that parsed: at 0.04 units per pixel an unreadable text
    // is replaced by 0.04 × 50 = 2.
    Control(id).text = ShowValue(scale * 50, Shown::General);
  }
}

void CurveDialog::Changed(const std::string& id) {
  // The captions share the x scale's handler, as they always did.
  if (id == "Edit1" || id == "Edit3" || id == "Edit4") {
    TakeScale("Edit1", xScale);
  } else if (id == "Edit2") {
    TakeScale("Edit2", yScale);
  } else {
    return;
  }
  DrawPreview();
}

void CurveDialog::Clicked(const std::string& id) {
  if (std::find(kSwatches.begin(), kSwatches.end(), id) == kSwatches.end() || !choose_colour) return;
  // Edited as a copy, so a refused colour choice does not touch the swatch.
  gfx::Color c = Control(id).color;
  if (choose_colour(c)) Control(id).color = c;
}

// A press takes hold of the origin when its x and y distances add up to less than 10. With the
// origin at (123, 145), (127, 150) gives 4 + 5 = 9 and starts a drag, while (128, 150) gives 10
// and does not. Either mouse button will do.
void CurveDialog::MouseDown(const std::string& id, bool, int x, int y) {
  if (id != "Image1") return;
  // In 64 bits: a curve's origin may lie anywhere an int does.
  dragging = std::llabs(int64_t{x} - originX) + std::llabs(int64_t{y} - originY) < 10;
  if (dragging) {
    lastX = x;
    lastY = y;
  }
}

void CurveDialog::MouseMove(const std::string& id, int x, int y) {
  if (id != "Image1" || !dragging) return;
  // The origin moves by the pointer's step since the last event, so the offset at which it was
  // gripped is kept. The sum is made in 64 bits and saturated, since the origin may start near an
  // int's limit.
  originX = text::SaturateToInt(int64_t{originX} + x - lastX);
  originY = text::SaturateToInt(int64_t{originY} + y - lastY);
  // Keeps the handle within reach: an origin of 5 moved by -8 would be -3 and becomes 1, and one
  // beyond the right edge of 247 becomes 246.
  if (originX < 0) originX = 1;
  if (originY < 0) originY = 1;
  if (originX > kPreviewWidth) originX = kPreviewWidth - 1;
  if (originY > kPreviewHeight) originY = kPreviewHeight - 1;
  lastX = x;
  lastY = y;
  DrawPreview();
}

void CurveDialog::MouseUp(const std::string& id, int, int) {
  if (id != "Image1") return;
  dragging = false;
  // Redrawn once more so that the handle loses its dragging colour.
  DrawPreview();
}

bool CurveDialog::Confirm() {
  for (size_t row = 0; row < 4; ++row) {
    // Position 0 is the "no variable" entry and -1 no choice, so only positions above 0 bind a
    // variable. A row with neither side bound passes; a row with one side bound stops the OK and
    // puts the focus on its x box.
    const bool x_bound = Control(kBoxes[2 * row]).position > 0;
    const bool y_bound = Control(kBoxes[2 * row + 1]).position > 0;
    if (x_bound != y_bound) {
      sys::Ui().MessageBox(kMsgCurveNeedsBoth, kCaptionTip, sys::Buttons::Ok, sys::Icon::Information);
      focus = kBoxes[2 * row];
      return false;
    }
  }
  return true;
}

void CurveDialog::DrawPreview() {
  gfx::Canvas& c = preview_.Canvas();
  // A curve's origin may lie anywhere an int does: the grid is walked in 64
  // bits from its first line within a margin of the preview (a number
  // written by a line just off it still shows), and the axes are drawn
  // where gfx draws, within its far bound.
  const int w = kPreviewWidth, h = kPreviewHeight;
  const int64_t ox = originX, oy = originY;
  constexpr int64_t kMargin = 1024;
  // Moves a start below `low` up by whole cells, so the line stays on the origin's grid: from
  // -2000 with low -1024 the step is 1025 / 50 = 20 cells, giving -1000. Without it a far origin
  // would mean walking millions of unseen lines.
  const auto first_up = [](int64_t from, int64_t low) {
    return from >= low ? from : from + (low - from + kGridStep - 1) / kGridStep * kGridStep;
  };
  // The mirror of first_up: from 1400 with high 1314 it goes down by 135 / 50 = 2 cells to 1300.
  const auto first_down = [](int64_t from, int64_t high) {
    return from <= high ? from : from - (from - high + kGridStep - 1) / kGridStep * kGridStep;
  };
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  // Reaches past the edges so that the black outline falls outside the preview and only the white
  // fill shows.
  c.Rectangle(-1, -1, w + 1, h + 1);
  c.font.SetSize(6);
  c.brush.style = gfx::BrushStyle::Clear;

  c.pen.color = gfx::clOlive;
  const auto h_line = [&](int64_t y) {
    c.MoveTo(0, static_cast<int>(y));
    c.LineTo(w, static_cast<int>(y));
    c.TextOut(gfx::Clip(ox + 2), static_cast<int>(y), text::FloatToStr(static_cast<double>(oy - y) * yScale));
  };
  const auto v_line = [&](int64_t x) {
    c.MoveTo(static_cast<int>(x), 0);
    c.LineTo(static_cast<int>(x), h);
    c.TextOut(static_cast<int>(x) - 2, gfx::Clip(oy), text::FloatToStr(static_cast<double>(x - ox) * xScale));
  };
  // Each pair of loops starts one cell away from the origin on either side, which leaves the axis
  // itself to be drawn later, in black with its own "0".
  for (int64_t y = first_up(oy + kGridStep, -kMargin); y < h; y += kGridStep) h_line(y);
  for (int64_t y = first_down(oy - kGridStep, h + kMargin); y >= 1; y -= kGridStep) h_line(y);
  for (int64_t x = first_up(ox + kGridStep, -kMargin); x < w; x += kGridStep) v_line(x);
  for (int64_t x = first_down(ox - kGridStep, w + kMargin); x >= 1; x -= kGridStep) v_line(x);

  const int ax = gfx::Clip(ox), ay = gfx::Clip(oy);
  c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.TextOut(ax + 3, ay, "0");
  c.MoveTo(0, ay);
  c.LineTo(w, ay);
  // Two short strokes make the arrowhead at the right end of the x axis; those at the top of the y
  // axis follow below.
  c.MoveTo(w, ay - 1);
  c.LineTo(w - 8, ay - 4);
  c.MoveTo(w, ay - 1);
  c.LineTo(w - 8, ay + 3);
  c.MoveTo(ax, 0);
  c.LineTo(ax, h);
  c.MoveTo(ax, 0);
  c.LineTo(ax - 3, 8);
  c.MoveTo(ax, 0);
  c.LineTo(ax + 3, 8);

  // The handle comes last so that its white fill covers the crossing of the axes. It is red while
  // the origin is dragged.
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.pen.color = dragging ? gfx::clRed : gfx::clBlack;
  c.Ellipse(ax - 2, ay - 2, ax + 2, ay + 2);
}

}  // namespace circuit
