/*
 * Moves a curve's settings into editable fields and writes them back once they pass the checks.
 * Show fills the fields from the curve, later changes gather in the fields alone, and Confirm
 * tests them before Apply touches the curve, so a refused or cancelled dialog leaves it as it was.
 * Every range text goes through RangeEdited, and Confirm and Apply read the accepted_ copy it
 * keeps, not range_text. The caller sets edit and curve before Show; Close clears both.
 */
#include "thermal/dialogs/curve_dialog.h"

#include <cmath>

#include "platform/text/number.h"
#include "thermal/dialogs/dialog_support.h"

namespace thermal {

CurveDialog::CurveDialog(TManager& manager, const VariableNames& names) : manager_(manager), names_(names) {
  preview.SetSize(kPreviewWidth, kPreviewHeight);
}

void CurveDialog::Show() {
  focus_row = -1;
  if (edit && curve) {
    back_colour = curve->back_colour;
    axis_colour = curve->axis_colour;
    grid = curve->GetGrid();
    transparent = curve->GetTransparent();
  } else {
    RangeEdited(kXEnd, "100");
    RangeEdited(kYEnd, "100");
  }
  DrawPreview();
  // Entry 0 stands for no variable, so an index above 0 means a chosen one; Confirm and Apply both
  // rely on that.
  items.assign(1, kNoVariable);
  for (const std::string& n : names_.Names()) items.push_back(n);
  x_item.fill(0);
  y_item.fill(0);
  if (!edit || !curve) return;
  double x_min = 0, y_min = 0, x_scale = 0, y_scale = 0;
  curve->GetRanges(x_min, y_min, x_scale, y_scale);
  RangeEdited(kXStart, General(x_min));
  RangeEdited(kYStart, General(y_min));
  // The curve keeps a start and a scale, so the end is worked back over the 340 pixels of the
  // axis: a start of 10 at 0.1 per pixel gives 0.1 * 340 + 10 = 44.
  RangeEdited(kXEnd, General(x_scale * kCurveRange + x_min));
  RangeEdited(kYEnd, General(y_scale * kCurveRange + y_min));
  // The last entry of a name, should the registry hold it twice.
  auto entry_of = [&](const Variable* v) {
    // A null variable, or a name that is not in the list, answers 0 and so shows as no variable.
    int found = 0;
    for (size_t i = 1; v && i < items.size(); ++i) {
      if (items[i] == v->GetName()) found = static_cast<int>(i);
    }
    return found;
  };
  const auto& xs = curve->GetXVariables();
  const auto& ys = curve->GetYVariables();
  for (int i = 0; i < curve->pair_count && i < kRows; ++i) {
    const auto k = static_cast<size_t>(i);
    pair_colour[k] = curve->pair_colour[k];
    x_item[k] = k < xs.size() ? entry_of(xs[k]) : 0;
    y_item[k] = k < ys.size() ? entry_of(ys[k]) : 0;
  }
}

void CurveDialog::DrawPreview() {
  gfx::Canvas& c = preview.Canvas();
  c.brush = {back_colour, gfx::BrushStyle::Solid};
  c.pen = {back_colour, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.FillRect({-1, -1, 351, 351});
  if (grid) {
    int n = 0;
    // Every fifth line is two pixels wide; counted from the bottom, the first of them is at y =
    // 249 - 4 * 5 = 229.
    for (int y = 249; y >= 19; y -= 5) {
      c.pen = {0xCACACA, ++n % 5 == 0 ? 2 : 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.MoveTo(234, y);
      c.LineTo(11, y);
    }
    n = 0;
    for (int x = 15; x <= 230; x += 5) {
      c.pen = {0xCACACA, ++n % 5 == 0 ? 2 : 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.MoveTo(x, 15);
      c.LineTo(x, 254);
    }
  }
  // The axes come after the grid so that they lie over its lines. Each is a shaft and two short
  // strokes for the arrowhead.
  c.pen = {axis_colour, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  const int lines[][4] = {{10, 254, 10, 5},    {6, 19, 10, 5},       {14, 19, 10, 5},
                          {244, 254, 10, 254}, {244, 254, 230, 250}, {244, 254, 230, 258}};
  for (const auto& l : lines) {
    c.MoveTo(l[0], l[1]);
    c.LineTo(l[2], l[3]);
  }
}

void CurveDialog::ChooseBackground() {
  colour_dialog.color = back_colour;
  if (!colour_dialog.Execute()) return;
  back_colour = colour_dialog.color;
  DrawPreview();
}

void CurveDialog::ChooseAxes() {
  colour_dialog.color = axis_colour;
  if (!colour_dialog.Execute()) return;
  axis_colour = colour_dialog.color;
  DrawPreview();
}

void CurveDialog::ChooseRowColour(int row) {
  if (row < 0 || row >= kRows) return;
  colour_dialog.color = pair_colour[static_cast<size_t>(row)];
  // The preview shows no traces, so a row's colour needs no redraw.
  if (colour_dialog.Execute()) pair_colour[static_cast<size_t>(row)] = colour_dialog.color;
}

void CurveDialog::SetGrid(bool on) {
  grid = on;
  DrawPreview();
}

std::string CurveDialog::RangeEdited(int field, const std::string& typed) {
  if (field < 0 || field > 3) return "";
  const auto k = static_cast<size_t>(field);
  float v = 0;
  // With "100" accepted, a text that does not parse leaves "100" in place and gets it back as the
  // answer.
  if (ParseSingle(typed, v)) accepted_[k] = typed;
  range_text[k] = accepted_[k];
  return range_text[k];
}

bool CurveDialog::Confirm() {
  focus_row = -1;
  for (int row = 0; row < kRows; ++row) {
    const auto k = static_cast<size_t>(row);
    // A row with both boxes on entry 0 is simply unused; only one chosen box without the other is
    // refused.
    if ((x_item[k] > 0) != (y_item[k] > 0)) {
      Inform(kMsgHalfPair);
      focus_row = row;
      return false;
    }
  }
  // The check works on singles: 1 and 1.00000001 both become 1, differ by 0 and are refused.
  float x_start = 0, x_end = 0, y_start = 0, y_end = 0;
  ParseSingle(accepted_[kXStart], x_start);
  ParseSingle(accepted_[kXEnd], x_end);
  ParseSingle(accepted_[kYStart], y_start);
  ParseSingle(accepted_[kYEnd], y_end);
  // An end below its start would leave the curve on its old ranges without
  // a word while the rest changed: it is refused like a range too short.
  if (!(x_end - x_start >= 1e-7) || !(y_end - y_start >= 1e-7)) {
    Inform(kMsgBadRange);
    return false;
  }
  Apply();
  return true;
}

void CurveDialog::Apply() {
  if (!edit || !curve) return;
  curve->ClearVariables();
  curve->SetGrid(grid);
  // Must precede SetRanges, which is where the transparency takes effect.
  curve->SetTransparent(transparent);
  curve->back_colour = back_colour;
  curve->axis_colour = axis_colour;
  double xs = 0, xe = 0, ys = 0, ye = 0;
  text::TryStrToFloat(accepted_[kXStart], xs);
  text::TryStrToFloat(accepted_[kXEnd], xe);
  text::TryStrToFloat(accepted_[kYStart], ys);
  text::TryStrToFloat(accepted_[kYEnd], ye);
  curve->SetRanges(xs, xe, ys, ye);
  curve->SetAutoRange(automatic);
  // Unused rows are skipped, so pairs close up: with rows 0 and 2 filled, row 2 becomes pair 1 and
  // brings its own colour along.
  for (int row = 0; row < kRows; ++row) {
    const auto k = static_cast<size_t>(row);
    const int a = x_item[k], b = y_item[k];
    if (a <= 0 || b <= 0 || a >= static_cast<int>(items.size()) || b >= static_cast<int>(items.size()))
      continue;
    Variable* xv = manager_.FindVariable(items[static_cast<size_t>(a)]);
    Variable* yv = manager_.FindVariable(items[static_cast<size_t>(b)]);
    if (!xv || !yv) continue;
    // A refused X variable skips the whole row before anything is counted, which keeps the X and Y
    // lists in step.
    if (!curve->AddXVariable(xv)) continue;
    ++curve->pair_count;
    curve->pair_colour[static_cast<size_t>(curve->pair_count - 1)] = pair_colour[k];
    curve->AddYVariable(yv);
  }
  // Comes last so that the newly added pairs get their starting points too.
  curve->SampleValues();
}

void CurveDialog::Close() {
  edit = false;
  curve = nullptr;
}

}  // namespace thermal
