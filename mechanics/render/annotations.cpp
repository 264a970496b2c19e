// Measurements, auxiliary points, notes and function objects on the scene.
#include <cmath>
#include <cstdlib>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/text/number.h"

namespace mech {

// A nonzero font_height wins over font_size; when both are 0 the font keeps its default size.
gfx::Font RecordFont(const FontFields& f, const std::string& name) {
  gfx::Font font;
  font.name = name;
  if (f.font_height != 0)
    font.SetHeight(f.font_height);
  else if (f.font_size != 0)
    font.SetSize(f.font_size);
  font.color = static_cast<gfx::Color>(f.font_color);
  font.style = f.font_style;
  font.charset = f.font_charset;
  font.pitch = f.font_pitch;
  return font;
}

// Clips position and size separately, then orders the edges, so a negative size still gives a
// proper box: x 100 with width -30 gives left 70 and right 100.
gfx::Rect PlacedBox(int x, int y, int width, int height) {
  const int l = Clip(x), t = Clip(y), r = l + Clip(width), b = t + Clip(height);
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The height comes from the font and the width from n.width, which Draw_zhu_shi updates, so the
// result depends on whether it is called before or after that update. The font name is left empty
// since the height alone is used.
gfx::Rect NoteBox(const ZHU_SHI& n) {
  return PlacedBox(n.x, n.y, n.width, std::abs(RecordFont(n, {}).Height()));
}

gfx::Rect MultiLineNoteBox(const ZHU_SHI_S& n) { return PlacedBox(n.x, n.y, n.width, n.height); }

// Uses the size stored by the last Draw_du_liang, so it matches the label as last drawn.
gfx::Rect MeasureLabelBox(const DU_LIANG& m) { return PlacedBox(m.label_x, m.label_y, m.label_width, m.label_height); }

// Draws the dotted lines between the things a measurement refers to. Mode 1 draws in Xor, where
// drawing the same line a second time takes it away again.
void SceneRenderer::Draw_du_lianxian(int mode) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  c.pen.width = 1;
  c.pen.mode = mode == 1 ? gfx::PenMode::Xor : gfx::PenMode::Copy;
  // Finds the screen position of a moving object (type 1) or, for other types, an auxiliary point.
  // Returns false when the name is not found and leaves x and y untouched.
  auto where = [&](int type, const std::string& name, int& x, int& y) {
    int i = model_.FindObjectIndex(type, name);
    if (i < 0) return false;
    if (type == 1) {
      x = ObjX(s, model_.objects[i].x);
      y = ObjY(s, model_.objects[i].y);
    } else {
      x = ObjX(s, model_.points[i].x);
      y = ObjY(s, model_.points[i].y);
    }
    return true;
  };
  for (int i = 0; i < kMaxMeasurements && model_.measurements[i].kind != 0; ++i) {
    const DU_LIANG& m = model_.measurements[i];
    if (m.show_line == 0 || (m.kind != 2 && m.kind != 3)) continue;
    int x1, y1, x2, y2, x3 = 0, y3 = 0;
    // The references are resolved before the first line is drawn, so a measurement with a missing
    // one draws nothing rather than half its figure.
    if (!where(m.ref_type, m.object1, x1, y1) || !where(m.ref_type2, m.object2, x2, y2)) continue;
    if (m.kind == 3 && !where(m.ref_type3, m.object3, x3, y3)) continue;
    c.pen.color = static_cast<gfx::Color>(m.color);
    c.pen.style = gfx::PenStyle::Dot;
    Line(c, x1, y1, x2, y2);
    // Kind 3 adds a second line from the second object to the third, which makes the second object
    // the corner of the angle.
    if (m.kind == 3) Line(c, x2, y2, x3, y3);
    c.pen.style = gfx::PenStyle::Solid;
  }
  c.pen.width = s.line_width;
}

// Rewrites each label with its current value. Mode 1 is a redraw in place, which has to erase the
// text drawn last time; other modes erase just the area of the new text.
void SceneRenderer::Draw_du_liang(int mode) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  c.brush.style = gfx::BrushStyle::Clear;
  c.font = surfaces_.measure_font;
  for (int i = 0; i < kMaxMeasurements && model_.measurements[i].kind != 0; ++i) {
    DU_LIANG& m = model_.measurements[i];
    // Kind -1 skips one entry, while kind 0 ends the list.
    if (m.kind == -1) continue;
    c.font.color = static_cast<gfx::Color>(m.color);
    const std::string label = m.description + text::FormatGeneral(m.value, s.digits);
    const int w = c.TextWidth(label), h = surfaces_.measure_label_height;
    // If the old label was 40 wide and the new one is 32, mode 1 erases by 40, so the tail of the
    // longer text does not stay behind.
    const int W = mode == 1 ? Clip(m.label_width) : w, H = mode == 1 ? Clip(m.label_height) : h;
    const gfx::Rect erase{Clip(m.label_x), Clip(m.label_y), Clip(m.label_x) + W + 1, Clip(m.label_y) + H + 1};
    c.CopyRect(erase, surfaces_.run_background.Canvas(), erase);
    // The new size is stored after the erase rectangle is built; storing it earlier would lose the
    // old extent.
    m.label_width = w;
    m.label_height = h;
    c.TextOut(Clip(m.label_x), Clip(m.label_y), label);
    // The selected label stays marked like a selected note, also after the
    // release has rebuilt the scene over the press's outline.
    if (Selected(kMeasureObject, i)) {
      c.pen.color = HighlightColor(s);
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(Clip(m.label_x) - 2, Clip(m.label_y) - 2, Clip(m.label_x) + w + 2, Clip(m.label_y) + h + 2);
    }
  }
}

// Draws the one-line notes. Backgrounds and frames are prepared in note_scratch and copied over
// together, then the text goes on top.
void SceneRenderer::Draw_zhu_shi(int mode) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  c.brush.style = gfx::BrushStyle::Clear;
  bool scratch_ready = false;
  for (int i = 0; i < kMaxNotes && model_.notes[i].frame != 0; ++i) {
    ZHU_SHI& n = model_.notes[i];
    // An empty text skips this note, while a frame of 0 ends the list.
    if (n.text.empty()) continue;
    // The background is copied once per call, and only if a note has text. Frames go into this
    // copy, so run_background itself stays free of them.
    if (!scratch_ready) {
      surfaces_.note_scratch = surfaces_.run_background;
      scratch_ready = true;
    }
    c.font = RecordFont(n, n.font_name);
    const std::string t = host_.ExpandVariables(model_, n.text);
    // The text's box before and after it is measured again: a redraw in
    // place erases what the last one drew.
    const gfx::Rect last = NoteBox(n);
    // last must be taken before this line, since NoteBox reads n.width and would otherwise return
    // the new box twice.
    n.width = c.TextWidth(t);
    const gfx::Rect box = NoteBox(n);
    const gfx::Rect erased = mode == 1 ? last : box;
    // The margin covers the frame, which reaches 2 outside the box, and the shadow, which reaches
    // 3 beyond the right and bottom edges.
    const gfx::Rect erase{erased.left - 2, erased.top - 2, erased.right + 5, erased.bottom + 5};
    const auto [l, top, r, b] = box;
    gfx::Canvas& scratch = surfaces_.note_scratch.Canvas();
    if (n.frame == 2) {
      PenStyleGuard guard(scratch);
      scratch.pen.color = gfx::clWhite;
      scratch.pen.style = gfx::PenStyle::Solid;
      scratch.pen.mode = gfx::PenMode::Copy;
      scratch.brush.style = gfx::BrushStyle::Clear;
      scratch.Rectangle(l - 2, top - 2, r + 2, b + 2);
      // The shadow is an open line along the bottom and right sides, just outside the frame, which
      // gives the note a raised look.
      const gfx::Point shadow[5] = {{l + 1, b + 1}, {l + 1, b + 3}, {r + 3, b + 3}, {r + 3, top + 1}, {r + 1, top + 1}};
      scratch.Polyline(shadow);
    }
    // Copies the erased area with any frame already in it, so this has to come before the text.
    c.CopyRect(erase, scratch, erase);
    c.TextOut(l, top, t);
    if (Selected(kNote, i)) {
      c.pen.color = HighlightColor(s);
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(l - 2, top - 2, r + 2, b + 2);
    }
  }
}

// Draws the multi-line notes from their stored width and height; nothing is measured or erased
// here.
void SceneRenderer::Draw_zhu_shi_s() {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  c.brush.style = gfx::BrushStyle::Clear;
  for (int i = 0; i < kMaxMultiLineNotes && model_.multi_notes[i].used != 0; ++i) {
    const ZHU_SHI_S& n = model_.multi_notes[i];
    c.font = RecordFont(n, n.font_name);
    const gfx::Rect box = MultiLineNoteBox(n);
    // Lines are 1.1 font heights apart, and fabs allows for a negative height: at -20, the lines
    // start 0, 22 and 44 below the note's top.
    for (size_t j = 0; j < n.lines.size(); ++j)
      c.TextOut(box.left, Trunc(std::fabs(c.font.Height() * 1.1 * double(j)) + Clip(n.y)), n.lines[j]);
    if (Selected(kMultiLineNote, i)) {
      c.pen.color = HighlightColor(s);
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
    }
  }
}

// Moves each auxiliary point from its last screen position to its current one: the old marker is
// wiped from the background, then marker, trail, selection ring and label are drawn.
void SceneRenderer::Draw_gu_ding_dian() {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& background = surfaces_.run_background.Canvas();
  for (int i = 0; i < kMaxAuxPoints && model_.points[i].used != 0; ++i) {
    GU_DING_DIAN& p = model_.points[i];
    // ox and oy keep the previous position for the erasing and the trail, so they must be read
    // before screen_x and screen_y are overwritten below.
    const int sx = ObjX(s, p.x), sy = ObjY(s, p.y), ox = Clip(p.screen_x), oy = Clip(p.screen_y);
    p.screen_x = sx;
    p.screen_y = sy;
    const gfx::Rect old_marker{ox - 5, oy - 5, ox + 6, oy + 6};
    c.CopyRect(old_marker, background, old_marker);
    c.pen.mode = gfx::PenMode::Copy;
    c.pen.color = 0x969696;
    c.brush.style = gfx::BrushStyle::Solid;
    c.brush.color = static_cast<gfx::Color>(p.color);
    c.Ellipse(sx - 4, sy - 4, sx + 4, sy + 4);
    c.brush.style = gfx::BrushStyle::Clear;
    if (p.trail == 1 && Running()) {
      // The trail goes onto the background as well as the canvas; otherwise later erasing, which
      // copies from the background, would wipe out pieces of it.
      for (gfx::Canvas* target : {&background, &c}) {
        PenStyleGuard guard(*target);
        target->pen.mode = gfx::PenMode::Copy;
        target->pen.width = s.line_width;
        target->pen.color = static_cast<gfx::Color>(p.color);
        Line(*target, ox, oy, sx, sy);
      }
    }
    if (Selected(kAuxPoint, i)) {
      c.pen.mode = gfx::PenMode::Copy;
      c.pen.color = HighlightColor(s);
      c.brush.style = gfx::BrushStyle::Clear;
      c.Ellipse(sx - 4, sy - 4, sx + 4, sy + 4);
    }
    if (!p.display_text.empty()) {
      c.font = RecordFont(p, p.font_name);
      const std::string t = host_.ExpandVariables(model_, p.display_text);
      if (!t.empty()) {
        const int w = c.TextWidth(t);
        // Covers the label at the old position with its old width, so label_width is updated
        // afterwards. A font_height of -16 puts the bottom edge at oy + 22.
        const gfx::Rect old_label{ox + 4, oy + 4, ox + Clip(p.label_width) + 8, oy - Clip(p.font_height) + 6};
        c.CopyRect(old_label, background, old_label);
        p.label_width = w;
        c.TextOut(sx + 4, sy + 4, t);
      }
    }
  }
}

// Draws an arrow at each point whose vector is shown, using the current values of its two
// variables.
void SceneRenderer::Draw_gdd_v(int mode) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  PenStyleGuard guard(c);
  for (int i = 0; i < kMaxAuxPoints && model_.points[i].used != 0; ++i) {
    const GU_DING_DIAN& p = model_.points[i];
    if (p.vector_shown != 1) continue;
    const int px = ObjX(s, p.x), py = ObjY(s, p.y);
    const double A = VariableValue(p.x_var), B = VariableValue(p.y_var);
    double L, th;
    // With a nonzero vector_form the variables are length and angle in radians; otherwise they are
    // x and y components, so 3 and 4 give length 5.
    if (p.vector_form != 0) {
      L = A;
      th = B;
    } else {
      L = std::sqrt(A * A + B * B);
      th = ArrowAngle(A, B);
    }
    // Written as a negated test so that NaN is skipped too, along with zero and negative lengths.
    if (!(L > 1e-50)) continue;
    // A length equal to vector_scale becomes 50 pixels: length 5 at scale 10 gives 25. The negated
    // test below caps long arrows at 1200 and also catches NaN and infinity before the conversion
    // to integers.
    double w = L / p.vector_scale * 50;
    if (!(w <= 1200)) w = 1200;
    c.pen.mode = mode == 1 ? gfx::PenMode::Xor : gfx::PenMode::Copy;
    // In Xor mode the colour is first combined with the background colour, so over plain
    // background the arrow shows in its own colour. The mask keeps the 24 colour bits.
    c.pen.color = static_cast<gfx::Color>(mode == 1 ? (p.color ^ s.back_color) : p.color) & 0xFFFFFFu;
    // The sine is subtracted because screen y grows downwards while angles are measured upwards.
    const double ex = px + w * std::cos(th), ey = py - w * std::sin(th);
    Line(c, px, py, Trunc(ex + 0.5), Trunc(ey + 0.5));
    // Two strokes of 14 pixels run back from the tip, each turned 0.22 radians from the shaft, to
    // form the head.
    for (double side : {th + 0.22, th - 0.22})
      Line(c, Trunc(ex), Trunc(ey), Trunc(ex - 14 * std::cos(side)), Trunc(ey + 14 * std::sin(side)));
  }
  c.pen.mode = gfx::PenMode::Copy;
}

void SceneRenderer::Draw_fun_graph() {
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const ExperimentSettings& s = model_.settings;
  for (int i = 0; i < 9 && i < kMaxFunGraphs && model_.fun_graphs[i].used != 0; ++i) {
    const FUN_GRAPH& f = model_.fun_graphs[i];
    gfx::Bitmap& b = surfaces_.fun_bitmap[i];
    // Transparency is set from the record at each draw, so a changed setting or back colour takes
    // effect without redrawing the bitmap's contents.
    b.transparent = f.transparent == 1;
    b.transparent_color = static_cast<gfx::Color>(f.back_color);
    const int w = b.Width(), h = b.Height();
    // The record stores the centre, so half the bitmap's size is taken off: centre 300 and width
    // 200 put the left edge at 200.
    c.Draw(Clip(f.center_x) - w / 2, Clip(f.center_y) - h / 2, b);
    if (Selected(kFunGraph, i)) {
      c.pen.color = HighlightColor(s);
      c.brush.style = gfx::BrushStyle::Clear;
      const int l = Clip(f.center_x) - w / 2, t = Clip(f.center_y) - h / 2, r = Clip(f.center_x) + w / 2,
                bt = Clip(f.center_y) + h / 2;
      c.Rectangle(l, t, r, bt);
      DrawCornerHandles(c, l, t, r, bt, 4);
    }
  }
}

}  // namespace mech
