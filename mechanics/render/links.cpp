// Springs, strings, ropes, rods, tracks, nails and pulleys.
#include <algorithm>
#include <cmath>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"

namespace mech {

// Lays pairs of points at equal steps from p to q, one on each side of the axis at distance h;
// joined in order they form the coil. The first pair is already one step away from p, so callers
// draw the lead from p to z[0] themselves.
std::vector<gfx::Point> SpringZigzag(double px, double py, double qx, double qy, int n, double h) {
  // The lower bound matters for the division below: n = -1 would make w zero. The upper bound
  // limits the coil to 83 points.
  n = std::clamp(n, 0, 20);
  const double dx = px - qx, dy = py - qy, L = std::sqrt(dx * dx + dy * dy);
  const int w = 2 * n + 2;
  double angle;
  // asin covers only the right half-plane, so a negative dx is mirrored: dx = -3, dy = 4 gives
  // 53.13 and then 126.87 degrees. Level springs take the other branch, which also avoids dividing
  // by L = 0 when both ends coincide.
  if (std::fabs(dy) >= 1e-50) {
    angle = std::asin(dy / L);
    if (dx < 0) angle = M_PI - angle;
  } else {
    angle = dx >= 0 ? 0.0 : M_PI;
  }
  // A quarter turn, from the spring's axis to the direction across it.
  angle += M_PI / 2;
  const double ca = std::cos(angle), sa = std::sin(angle);
  std::vector<gfx::Point> z;
  z.reserve(4 * n + 3);
  for (int v = 0; v < w; ++v) {
    const int ax = Trunc(px - dx * (v + 1) / w), ay = Trunc(py - dy * (v + 1) / w);
    z.push_back({Trunc(ca * h + ax), Trunc(sa * h + ay)});
    // Drops the second point of the last pair, so the coil ends on one side of q. For n = 3 there
    // are 8 steps and 15 points.
    if (static_cast<int>(z.size()) == 4 * n + 3) break;
    z.push_back({Trunc(ax - ca * h), Trunc(ay - sa * h)});
  }
  return z;
}

// Marks a link's fixed end, centred on it: a small dot, a larger disc, a square or a cross. Other
// codes draw nothing, yet the pen and brush are changed all the same, and the pen width stays as
// the caller left it.
void SceneRenderer::EndMark(gfx::Canvas& c, double fx, double fy, int code, gfx::Color color) {
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.color = color;
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = color;
  switch (code) {
    case 1:
      c.Ellipse(Trunc(fx - 2), Trunc(fy - 2), Trunc(fx + 2), Trunc(fy + 2));
      break;
    case 2:
      c.Ellipse(Trunc(fx - 6), Trunc(fy - 6), Trunc(fx + 6), Trunc(fy + 6));
      break;
    case 3:
      c.Rectangle(Trunc(fx - 6), Trunc(fy - 6), Trunc(fx + 6), Trunc(fy + 6));
      break;
    case 4:
      Line(c, Trunc(fx - 4), Trunc(fy - 4), Trunc(fx + 5), Trunc(fy + 5));
      Line(c, Trunc(fx + 4), Trunc(fy - 4), Trunc(fx - 5), Trunc(fy + 5));
      break;
    default:
      break;
  }
}

namespace {

// Walks an element table of links, giving each visible element with its
// attributes and the colours to draw it in (the highlight when selected).
template <class Table, class F>
void ForEachLink(const Model& model, const Table& table, int kind, F&& f) {
  const gfx::Color hl = HighlightColor(model.settings);
  ForEachVisibleElement(model, table, [&](int i, const SUB_STRUCT& a) {
    // An element number is unique only within its table, so the kind has to match too.
    const bool selected = model.edit.selected_kind == kind && model.edit.current_element == i;
    f(i, a, selected ? hl : static_cast<gfx::Color>(a.color1),
      selected ? hl : static_cast<gfx::Color>(a.color2));
  });
}

// A spring's coil from its first point through the zigzag.
void DrawCoil(gfx::Canvas& c, const std::vector<gfx::Point>& z) {
  // The zigzag has at least 3 points even for n = 0, so z[0] exists. The canvas position is left
  // at the last point, from which Draw_E_TH continues its line.
  c.MoveTo(z[0].x, z[0].y);
  for (const gfx::Point& p : z) c.LineTo(p.x, p.y);
}

// Pen mode of the link methods: 1 exclusive-or, anything else copy; copy
// again at the end.
class LinkPen {
 public:
  // In exclusive-or mode, drawing the same link a second time restores the pixels beneath it. The
  // guard is a member, so it is destroyed after the destructor's body has put the mode back to
  // copy.
  LinkPen(gfx::Canvas& c, int mode) : c_(c), guard_(c) {
    c.pen.mode = mode == 1 ? gfx::PenMode::Xor : gfx::PenMode::Copy;
  }
  ~LinkPen() { c_.pen.mode = gfx::PenMode::Copy; }

 private:
  gfx::Canvas& c_;
  PenStyleGuard guard_;
};

}  // namespace

// Runs each spring from its fixed point to its object. The end mark comes after the coil and so
// lies on top, and it is drawn even when style2 is 0 and there is no coil.
void SceneRenderer::Draw_TH(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  const ExperimentSettings& s = model_.settings;
  ForEachLink(model_, model_.hanging_springs, kHangingSpring,
              [&](int i, const SUB_STRUCT& a, gfx::Color end, gfx::Color coil) {
                const HangingSpring& sp = model_.hanging_springs.rec[i];
                int qx, qy;
                // Leaves the lambda only: this spring is skipped together with its end mark, and
                // the walk goes on.
                if (!ObjectScreen(sp.object, qx, qy)) return;
                const double fx = ExactScreenX(s, sp.x), fy = ExactScreenY(s, sp.y);
                if (a.style2 != 0) {
                  SetOutlinePen(c, a.style2, coil);
                  // The coil's half width shrinks with the zoom divisor but keeps at least the
                  // added pixel: density 10 at zoom 2 gives 6.
                  auto z = SpringZigzag(fx, fy, qx, qy, a.style3, Clip(a.density) / s.zoom + 1);
                  DrawCoil(c, z);
                  Line(c, z[0].x, z[0].y, Trunc(fx), Trunc(fy));
                }
                EndMark(c, fx, fy, a.style1, end);
              });
}

// Both ends are objects, so there is no fixed end to mark and the end colour goes unused. Unlike
// in Draw_TH, the coil's width does not depend on the zoom.
void SceneRenderer::Draw_E_TH(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  ForEachLink(model_, model_.connecting_springs, kConnectingSpring,
              [&](int i, const SUB_STRUCT& a, gfx::Color, gfx::Color coil) {
                const ConnectingSpring& sp = model_.connecting_springs.rec[i];
                int px, py, qx, qy;
                if (a.style2 == 0 || !ObjectScreen(sp.object2, px, py) || !ObjectScreen(sp.object1, qx, qy))
                  return;
                SetOutlinePen(c, a.style2, coil);
                auto z = SpringZigzag(px, py, qx, qy, a.style3, Clip(a.density) + 1);
                DrawCoil(c, z);
                // Continues from where DrawCoil stopped, so it must come before the Line call,
                // which joins the other end.
                c.LineTo(qx, qy);
                Line(c, z[0].x, z[0].y, px, py);
              });
}

// Shared by Draw_SH and DrawHangingStringOn, which differ in canvas, pen mode and colours. A
// string wound on nails runs from its fixed point through the nails in level order to the object:
// depth 2 gives three straight pieces.
void SceneRenderer::HangingString(gfx::Canvas& c, int i, const SUB_STRUCT& a, gfx::Color end,
                                  gfx::Color line) {
  const ExperimentSettings& s = model_.settings;
  const mech::HangingString& st = model_.hanging_strings.rec[i];
  int ox, oy;
  if (!ObjectScreen(st.object, ox, oy)) return;
  const double fx = ExactScreenX(s, st.x), fy = ExactScreenY(s, st.y);
  if (a.style2 != 0) {
    SetOutlinePen(c, a.style2, line);
    const StringWrapRecord& wrap = model_.string_wraps[i];
    // Bounds the walk over wrap.nails whatever depth the record holds; 0 or less means a straight
    // string.
    const int depth = std::clamp(wrap.depth, 0, kMaxWoundNails);
    if (depth > 0) {
      c.MoveTo(Trunc(fx), Trunc(fy));
      for (int level = 0; level < depth; ++level) {
        int n = wrap.nails[level];
        // An invalid nail number is passed over, and the string runs straight on to the next valid
        // one.
        if (n < 0 || n >= kMaxNails) continue;
        c.LineTo(PlainScreenX(s, model_.nails[n].x), PlainScreenY(s, model_.nails[n].y));
      }
      c.LineTo(ox, oy);
    } else {
      Line(c, ox, oy, Trunc(fx), Trunc(fy));
    }
  }
  EndMark(c, fx, fy, a.style1, end);
}

void SceneRenderer::Draw_SH(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  ForEachLink(model_, model_.hanging_strings, kHangingString,
              [&](int i, const SUB_STRUCT& a, gfx::Color end, gfx::Color line) {
                HangingString(c, i, a, end, line);
              });
}

// Draws one string on a canvas of the caller's choice, in copy mode and in its own colours even
// when it is selected. The visible attribute is not consulted here.
void SceneRenderer::DrawHangingStringOn(gfx::Canvas& c, int slot) {
  // The range test comes first because Name(slot) is looked up with the same number.
  if (slot < 0 || slot >= kMaxElements || model_.hanging_strings.Name(slot).empty()) return;
  const SUB_STRUCT* a = Attributes(model_.hanging_strings.Name(slot));
  if (!a) return;
  PenStyleGuard guard(c);
  c.pen.mode = gfx::PenMode::Copy;
  HangingString(c, slot, *a, static_cast<gfx::Color>(a->color1), static_cast<gfx::Color>(a->color2));
}

// Draws the rope from the first object through the pulleys' positions, in list order, to the
// second. With no pulleys it is a single straight line.
void SceneRenderer::Draw_E_SH(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  const ExperimentSettings& s = model_.settings;
  ForEachLink(
      model_, model_.connecting_ropes, kConnectingRope,
      [&](int i, const SUB_STRUCT& a, gfx::Color, gfx::Color line) {
        const ConnectingRope& rope = model_.connecting_ropes.rec[i];
        int x1, y1, x2, y2;
        if (a.style2 == 0 || !ObjectScreen(rope.object1, x1, y1) || !ObjectScreen(rope.object2, x2, y2))
          return;
        SetOutlinePen(c, a.style2, line);
        const RopePulleyList& list = model_.rope_pulleys[i];
        c.MoveTo(x1, y1);
        // The stored count is limited to the list's capacity, and an invalid pulley number is left
        // out of the path without breaking the line.
        for (int k = 0; k < std::clamp(list.count, 0, kMaxRopePulleys); ++k) {
          int p = list.pulleys[k];
          if (p < 0 || p >= kMaxPulleys) continue;
          c.LineTo(ObjX(s, model_.pulleys[p].x), ObjY(s, model_.pulleys[p].y));
        }
        c.LineTo(x2, y2);
      });
}

// A rod is one straight line from the object to its fixed point. As with the springs, style2 = 0
// hides the line but not the end mark.
void SceneRenderer::Draw_GAN(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  const ExperimentSettings& s = model_.settings;
  ForEachLink(model_, model_.hanging_rods, kHangingRod,
              [&](int i, const SUB_STRUCT& a, gfx::Color end, gfx::Color line) {
                const HangingRod& rod = model_.hanging_rods.rec[i];
                int ox, oy;
                if (!ObjectScreen(rod.object, ox, oy)) return;
                const double fx = ExactScreenX(s, rod.x), fy = ExactScreenY(s, rod.y);
                if (a.style2 != 0) {
                  SetOutlinePen(c, a.style2, line);
                  Line(c, ox, oy, Trunc(fx), Trunc(fy));
                }
                EndMark(c, fx, fy, a.style1, end);
              });
}

// Nothing is drawn unless both objects have a screen position, since a rod needs its two ends.
void SceneRenderer::Draw_E_GAN(int mode) {
  gfx::Canvas& c = BackCanvas();
  LinkPen pen(c, mode);
  ForEachLink(model_, model_.connecting_rods, kConnectingRod,
              [&](int i, const SUB_STRUCT& a, gfx::Color, gfx::Color line) {
                const ConnectingRod& rod = model_.connecting_rods.rec[i];
                int x1, y1, x2, y2;
                if (a.style2 == 0 || !ObjectScreen(rod.object1, x1, y1) || !ObjectScreen(rod.object2, x2, y2))
                  return;
                SetOutlinePen(c, a.style2, line);
                Line(c, x1, y1, x2, y2);
              });
}

void SceneRenderer::Draw_TB() {
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const ExperimentSettings& s = model_.settings;
  ForEachVisibleElement(model_, model_.straight_tracks, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const StraightTrack& t = model_.straight_tracks.rec[i];
    const int x1 = PlainScreenX(s, t.x1), y1 = PlainScreenY(s, t.y1);
    const int x2 = PlainScreenX(s, t.x2), y2 = PlainScreenY(s, t.y2);
    SetOutlinePen(c, a->style1, static_cast<gfx::Color>(a->color1));
    if (a->style1 != 0) Line(c, x1, y1, x2, y2);
    // The highlight goes over the track's own line, and appears even when style1 is 0 and the
    // track itself is not drawn. The width returns to 1 before the handles at both ends.
    if (Selected(kStraightTrack, i)) {
      c.pen.color = HighlightColor(s);
      Line(c, x1, y1, x2, y2);
      c.pen.width = 1;
      DrawHandle(c, x1, y1);
      DrawHandle(c, x2, y2);
    }
  });
}

void SceneRenderer::Draw_CT() {
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const ExperimentSettings& s = model_.settings;
  ForEachVisibleElement(model_, model_.arc_tracks, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const ArcTrack& t = model_.arc_tracks.rec[i];
    // The radius is divided by the scale to get pixels: r = 2 at scale 0.02 gives 100.
    const double cx = ExactScreenX(s, t.x), cy = ExactScreenY(s, t.y), R = t.r / s.scale;
    const int l = Trunc(cx - R), tp = Trunc(cy - R), r = Trunc(cx + 2 + R), b = Trunc(cy + 2 + R);
    // Despite their names, both angles are in radians, as the comparison with 2 * M_PI and the
    // calls to cos and sin show. A full turn is drawn as an ellipse because its start and end
    // directions coincide, and Arc could not tell it from an empty arc.
    const bool full = std::fabs(std::fabs(t.s_deg - t.e_deg) - 2 * M_PI) < 1e-10;
    auto outline = [&] {
      // A clear brush keeps the full circle from covering what lies inside it.
      c.brush.style = gfx::BrushStyle::Clear;
      if (full)
        c.Ellipse(l, tp, r, b);
      else
        c.Arc(l, tp, r, b, Trunc(cx + 1000 * std::cos(t.s_deg)), Trunc(cy - 1000 * std::sin(t.s_deg)),
              Trunc(cx + 1000 * std::cos(t.e_deg)), Trunc(cy - 1000 * std::sin(t.e_deg)));
    };
    if (a->style1 != 0) {
      SetLineStyle(c, a->style1);
      c.pen.color = static_cast<gfx::Color>(a->color1);
      outline();
    }
    if (Selected(kArcTrack, i)) {
      c.pen.style = gfx::PenStyle::Solid;
      c.pen.width = 2;
      c.pen.color = HighlightColor(s);
      outline();
    }
  });
}

// Nails stand in a plain array filled from the front, so the first unused slot ends the walk. Each
// is drawn as body, centre mark and highlight, in that order.
void SceneRenderer::Draw_ding_zi() {
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const ExperimentSettings& s = model_.settings;
  for (int i = 0; i < kMaxNails && model_.nails[i].used != 0; ++i) {
    const DING_ZI& nail = model_.nails[i];
    const SUB_STRUCT* a = Attributes(nail.name);
    if (!a) {
      // Reported once: a run frame would otherwise raise it every tick.
      if (std::find(nail_errors_shown_.begin(), nail_errors_shown_.end(), nail.name) ==
          nail_errors_shown_.end()) {
        // The name is recorded before the message is shown, so a redraw during the message would
        // already find it.
        nail_errors_shown_.push_back(nail.name);
        host_.ShowMessage("error");
      }
      continue;
    }
    if (a->visible == 0) continue;
    const int sx = PlainScreenX(s, nail.x), sy = PlainScreenY(s, nail.y);
    // Here density is the diameter, so the circle reaches 0.5 * D each way; Draw_hua_lun takes the
    // same attribute as a radius.
    const double D = Clip(a->density);
    auto circle = [&] {
      c.Ellipse(Trunc(sx - 0.5 * D), Trunc(sy - 0.5 * D), Trunc(sx + 0.5 * D), Trunc(sy + 0.5 * D));
    };
    SetShapePen(c, *a);
    circle();
    // The centre mark: 1 is a dot, 2 a cross reaching a quarter of the diameter each way, so D =
    // 20 gives arms of about 5 pixels. Other values change the pen and brush but draw nothing.
    if (a->style3 != 0) {
      c.pen.color = static_cast<gfx::Color>(a->color3);
      c.pen.mode = gfx::PenMode::Copy;
      c.pen.width = 1;
      c.pen.style = gfx::PenStyle::Solid;
      c.brush.color = static_cast<gfx::Color>(a->color3);
      c.brush.style = gfx::BrushStyle::Solid;
      if (a->style3 == 1) {
        c.Ellipse(sx - 1, sy - 1, sx + 1, sy + 1);
      } else if (a->style3 == 2) {
        const double q = 0.25 * D;
        Line(c, Trunc(sx - q), Trunc(sy - q), Trunc(sx + q + 0.5), Trunc(sy + q + 0.5));
        Line(c, Trunc(sx + q + 0.5), Trunc(sy - q), Trunc(sx - q), Trunc(sy + q + 0.5));
      }
    }
    if (Selected(kNail, i)) {
      c.pen.style = gfx::PenStyle::Solid;
      c.pen.color = HighlightColor(s);
      // Only the outline is redrawn, so the body and the centre mark stay visible.
      c.brush.style = gfx::BrushStyle::Clear;
      circle();
    }
  }
}

// Draws a pulley as an outer circle with an inner disc over it. Unlike a nail, a pulley without
// attributes is skipped silently.
void SceneRenderer::Draw_hua_lun() {
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const ExperimentSettings& s = model_.settings;
  for (int i = 0; i < kMaxPulleys && model_.pulleys[i].used != 0; ++i) {
    const HUA_LUN& p = model_.pulleys[i];
    const SUB_STRUCT* a = Attributes(p.name);
    if (!a || a->visible == 0) continue;
    const int sx = PlainScreenX(s, p.x), sy = PlainScreenY(s, p.y), R = Clip(a->density);
    c.pen.style = gfx::PenStyle::Solid;
    c.pen.width = 1;
    if (a->style1 != 0) {
      c.pen.color = static_cast<gfx::Color>(a->color1);
      c.brush.color = static_cast<gfx::Color>(a->color1);
      // 2 fills the outer circle; other non-zero styles leave it a ring.
      c.brush.style = a->style1 == 2 ? gfx::BrushStyle::Solid : gfx::BrushStyle::Clear;
      c.Ellipse(sx - R, sy - R, sx + R, sy + R);
    }
    if (a->style2 != 0) {
      c.pen.color = static_cast<gfx::Color>(a->color2);
      c.brush.style = gfx::BrushStyle::Solid;
      // Style 1 paints the inner disc in the background colour, so it looks like a hole; other
      // non-zero styles use the outer circle's colour. Its radius is half the outer one: R = 20
      // gives 10.
      c.brush.color = static_cast<gfx::Color>(a->style2 == 1 ? s.back_color : a->color1);
      c.Ellipse(Trunc(sx - 0.5 * R), Trunc(sy - 0.5 * R), Trunc(sx + 0.5 * R), Trunc(sy + 0.5 * R));
    }
    if (Selected(kPulley, i)) {
      c.pen.color = HighlightColor(s);
      // Set again because the inner disc may have left a solid brush, which would cover the
      // pulley.
      c.brush.style = gfx::BrushStyle::Clear;
      c.Ellipse(sx - R, sy - R, sx + R, sy + R);
    }
  }
}

}  // namespace mech
