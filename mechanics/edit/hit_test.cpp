// The select-mode hit-test and the hover tests: which element, handle and
// drag point a press at a scene pixel takes, in the fixed order in which the
// kinds are tried.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "mechanics/model/constraints.h"
#include "mechanics/render/scene_transform.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace mech::edit {

namespace {

// A place taken from stored numbers, kept within the range positions are
// drawn in, so that an outline a few pixels around it stays an int.
int T(double v) { return Trunc(v); }

// Strict on both sides, so a whole centre at 100 takes pixels 93 to 107, 15 in all. A place that
// is NaN fails every comparison and takes no press.
bool Square8(double px, double py, int X, int Y) { return px - 8 < X && X < px + 8 && py - 8 < Y && Y < py + 8; }

// The rim counts: with r = 8 an offset of (8, 0) hits, while (6, 6) gives 72 against 64 and
// misses. The differences are taken in double, so a far place cannot overflow an int.
bool Disc(double px, double py, double r, int X, int Y) {
  const double dx = X - px, dy = Y - py;
  return dx * dx + dy * dy <= r * r;
}

// A point lies near the segment when its distances to the two ends add up to about the length. The
// reach is widest in the middle and grows with the length: for ends (0,0) and (100,0), the point
// (50,10) sums to 101.98, cut to 101, and hits, while (50,11) sums to 102.39 and misses. One pixel
// past an end already gives 102, so ends that need a wider grip are tested with Square8 as well.
bool OnSegment(double ax, double ay, double bx, double by, int X, int Y) {
  const double d1 = std::hypot(X - ax, Y - ay), d2 = std::hypot(X - bx, Y - by);
  const double L = std::hypot(bx - ax, by - ay);
  // In double: a track end or a link's place may be any number, NaN too.
  return std::fabs(std::trunc(d1 + d2) - std::trunc(L)) <= 1;
}

// The edges themselves are outside. A box whose left is not below its right, or whose top is not
// below its bottom, contains no point, so callers must pass the edges in order.
bool InBox(double l, double t, double r, double b, int X, int Y) { return l < X && X < r && t < Y && Y < b; }

// A moving object's pixel box; balls, sliders and plates follow the zoom.
struct Box {
  // Kept in double, so that dividing the offsets by the zoom loses no fraction before the
  // comparison.
  double l, t, r, b;
};
// The offsets are divided by the zoom: with zoom 2, place 100 and offsets -20 and 20, the box runs
// from 90 to 110. A slope keeps its stored offsets, which makes its box agree with the triangle
// from SlopeCorners. A zoom of 0 counts as 1 to avoid the division by zero.
Box PixelBox(const S_OBJ& o, double zoom) {
  const double z = o.kind == kSlope || !(zoom != 0) ? 1.0 : zoom;
  return {o.screen_x + o.pic_left / z, o.screen_y + o.pic_top / z, o.screen_x + o.pic_right / z,
          o.screen_y + o.pic_bottom / z};
}

// A moving object's picture box at its stored offsets, as the scene draws
// it: place and offsets each kept within the range positions are drawn in.
gfx::Rect PictureRect(const S_OBJ& o) {
  const int x = Clip(o.screen_x), y = Clip(o.screen_y);
  return {x + Clip(o.pic_left), y + Clip(o.pic_top), x + Clip(o.pic_right), y + Clip(o.pic_bottom)};
}

// The slope's corners: lower-left, lower-right, apex (stored offsets).
void SlopeCorners(const S_OBJ& o, gfx::Point p[3]) {
  const gfx::Rect r = PictureRect(o);
  p[0] = {r.left, r.bottom};
  p[1] = {r.right, r.bottom};
  // The right angle stands under the apex: at the right for side 0, at the left otherwise. The
  // index in p plus one is the handle number HitTest reports, so the order of the three corners
  // must stay.
  p[2] = {o.side == 0 ? r.right : r.left, r.top};
}

}  // namespace

// Tests the triangle alone, at the stored offsets. The empty half of the slope's box does not
// count.
bool InSlope(const S_OBJ& o, int X, int Y) {
  gfx::Point p[3];
  SlopeCorners(o, p);
  return gfx::Region::FromPolygon(p, gfx::FillMode::Alternate).Contains(X, Y);
}

// For a slope this is just the bounding box, so HitTest adds InSlope to it before it takes the
// press.
bool InPixelBox(const S_OBJ& o, double zoom, int X, int Y) {
  const Box b = PixelBox(o, zoom);
  return InBox(b.l, b.t, b.r, b.b, X, Y);
}

// Works on the stored offsets without the zoom, unlike InPixelBox, so at a zoom other than 1 the
// two can disagree about a ball, slider or plate. The cheap box test goes first and spares most
// presses the building of a polygon region.
bool OnObjectPicture(const S_OBJ& o, int X, int Y) {
  const gfx::Rect r = PictureRect(o);
  return InBox(r.left, r.top, r.right, r.bottom, X, Y) && (o.kind != kSlope || InSlope(o, X, Y));
}

namespace {

// Visits the moving objects in index order and ends at the first slot of kind 0, so used slots
// must be packed from the front. The callback returns true to stop the walk and false to go on.
template <class F>
void ForObjects(const Model& m, F f) {
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i)
    if (f(i, m.objects[i])) return;
}

// Links to objects are stored as plain numbers. One that is out of range or points to an empty
// slot gives null, which each caller tests before it reads a place.
const S_OBJ* LinkedObject(const Model& m, double ref) {
  const int i = T(ref);
  if (i < 0 || i >= kMaxMovingObjects || m.objects[i].kind == 0) return nullptr;
  return &m.objects[i];
}

// Drawn radius of a charge or centre: its attribute entry's size; a name
// without an entry takes the size new elements get.
double DrawnRadius(const Model& m, const std::string& name) {
  const int k = m.FindObjectByName(name);
  // The size sits in the entry's density field. A negative index means the name was not found.
  return k >= 0 ? m.registry[k].density : 15;
}

// Frame edges and centre in whole pixels; the centre goes along because HitTest uses it as the
// drag point of the whole frame.
struct FrameBox {
  int l, t, r, b, cx, cy;
};
// The frame's size comes from the graph's bitmap, not from the model, so the bitmap must have its
// current size before a press is tested. Integer halves make an odd size a pixel short: a width of
// 301 gives 150 on each side, a box 300 wide.
FrameBox FunFrame(const Model& m, const RenderSurfaces& s, int i) {
  const FUN_GRAPH& f = m.fun_graphs[i];
  const int hw = s.fun_bitmap[i].Width() / 2, hh = s.fun_bitmap[i].Height() / 2;
  const int cx = Clip(f.center_x), cy = Clip(f.center_y);
  return {cx - hw, cy - hh, cx + hw, cy + hh, cx, cy};
}

// Region corners on the screen: left-top, right-top, left-bottom, right-bottom.
template <class R>
void RegionCorners(const ExperimentSettings& s, const R& r, double x[4], double y[4]) {
  // Edges are converted once and then combined, so corners that share an edge agree exactly.
  const double l = ScreenXOf(s, r.left), rt = ScreenXOf(s, r.right);
  const double t = ScreenYOf(s, r.top), b = ScreenYOf(s, r.bottom);
  // Index plus one is the handle number of a corner. Entries 0 and 3 are opposite corners, which
  // HoverHit relies on to get the whole box from this array.
  x[0] = l, y[0] = t;
  x[1] = rt, y[1] = t;
  x[2] = l, y[2] = b;
  x[3] = rt, y[3] = b;
}

// The first region in the table with a matching corner wins, and h is written only on a hit, so
// one Hit can be handed through several of these tests in turn.
template <class R>
bool RegionCornerHit(const ElementTable<R>& table, const ExperimentSettings& s, int kind, int X, int Y, Hit& h) {
  for (int k = 0; k < table.Count(); ++k) {
    double x[4], y[4];
    RegionCorners(s, table.rec[k], x, y);
    // Handles count from 1, which leaves 0 free to mean no corner. In a region 4 pixels wide the
    // squares of corners 1 and 2 overlap, and a press in both takes 2.
    int found = 0;
    for (int c = 0; c < 4; ++c)
      if (Square8(x[c], y[c], X, Y)) found = c + 1;  // the last match wins
    if (found) {
      // The drag point is the corner's own place, not the press, which may be up to 8 pixels off.
      h = {kind, k, found, true, T(x[found - 1]), T(y[found - 1]), true};
      return true;
    }
  }
  return false;
}

// Handle 0 stands for the region as a whole. As in the corner test, the lowest index wins and h is
// left alone when nothing matches.
template <class R>
bool RegionInteriorHit(const ElementTable<R>& table, const ExperimentSettings& s, int kind, int X, int Y,
                       Hit& h) {
  for (int k = 0; k < table.Count(); ++k) {
    const R& r = table.rec[k];
    const double l = ScreenXOf(s, r.left), rt = ScreenXOf(s, r.right);
    const double t = ScreenYOf(s, r.top), b = ScreenYOf(s, r.bottom);
    if (!InBox(l, t, rt, b, X, Y)) continue;
    // The whole region is held by its left-bottom corner, wherever inside it the press fell.
    h = {kind, k, 0, true, T(l), T(b), true};
    h.outline = true;
    h.outline_l = h.drag_x - 2, h.outline_t = h.drag_y - 2;  // left - 2, bottom - 2
    h.outline_r = T(rt) + 2, h.outline_b = T(t) + 2;
    return true;
  }
  return false;
}

// For elements with one fixed end and one moving object. Either the line between them or a disc of
// radius 6 at the fixed end takes the press; when the link leads to no object, the disc is all
// that is left to grab.
template <class R>
bool HangingHit(const Model& m, const ElementTable<R>& table, int kind, int X, int Y, Hit& h) {
  const ExperimentSettings& s = m.settings;
  for (int k = 0; k < table.Count(); ++k) {
    const R& r = table.rec[k];
    const double px = ScreenXOf(s, r.x), py = ScreenYOf(s, r.y);
    const S_OBJ* o = LinkedObject(m, r.object);
    // The null test has to come first, since the segment's far end is read from the object.
    const bool on_line = o && OnSegment(px, py, o->screen_x, o->screen_y, X, Y);
    if (on_line || Disc(px, py, 6, X, Y)) {
      // Even a press far along the line reports the fixed end as the drag point, as the other end
      // belongs to the object.
      h = {kind, k, 0, true, T(px), T(py), true};
      return true;
    }
  }
  return false;
}

// Both ends are moving objects, so the hit carries kind, index and handle 0 but no drag point. An
// element with either link missing cannot be hit.
template <class R>
bool ConnectingHit(const Model& m, const ElementTable<R>& table, int kind, int X, int Y, Hit& h) {
  for (int k = 0; k < table.Count(); ++k) {
    const S_OBJ* a = LinkedObject(m, table.rec[k].object1);
    const S_OBJ* b = LinkedObject(m, table.rec[k].object2);
    if (a && b && OnSegment(a->screen_x, a->screen_y, b->screen_x, b->screen_y, X, Y)) {
      h = {kind, k, 0};
      return true;
    }
  }
  return false;
}

// Walks the rope as a chain of segments, from the first object over its pulleys in list order to
// the second object. (px, py) is the end of the last segment tested.
bool RopeHit(const Model& m, int k, int X, int Y) {
  const ConnectingRope& r = m.connecting_ropes.rec[k];
  const S_OBJ* a = LinkedObject(m, r.object1);
  const S_OBJ* b = LinkedObject(m, r.object2);
  if (!a || !b) return false;
  const RopePulleyList& list = m.rope_pulleys[k];
  double px = a->screen_x, py = a->screen_y;
  // The stored count is brought into the array's range before it bounds the loop.
  const int n = std::clamp(list.count, 0, kMaxRopePulleys);
  for (int p = 0; p < n; ++p) {
    const int idx = list.pulleys[p];
    // A bad pulley index is left out and its neighbours are joined: a list of 2, -1, 5 is tested
    // as object to 2, 2 to 5, 5 to object.
    if (idx < 0 || idx >= kMaxPulleys) continue;
    const double qx = ScreenXOf(m.settings, m.pulleys[idx].x), qy = ScreenYOf(m.settings, m.pulleys[idx].y);
    if (OnSegment(px, py, qx, qy, X, Y)) return true;
    px = qx, py = qy;
  }
  // The last stretch; with no usable pulley it is the straight line between the two objects.
  return OnSegment(px, py, b->screen_x, b->screen_y, X, Y);
}

// Notes are packed from the front, and a frame of 0 marks the first free slot.
int NoteCount(const Model& m) {
  int n = 0;
  while (n < kMaxNotes && m.notes[n].frame != 0) ++n;
  return n;
}

bool InRect(const gfx::Rect& r, int X, int Y) { return InBox(r.left, r.top, r.right, r.bottom, X, Y); }

double VariableOrZero(const Model& m, const std::string& name) {
  // The name "0" is a constant and is answered without looking at the table.
  if (name == "0") return 0;
  const int i = m.variables.find_bl(name);
  double v = 0;
  // A name the table does not hold counts as 0.
  if (i >= 0 && m.variables.TryValue(i, v)) return v;
  return 0;
}

}  // namespace

// The tip is the point's screen place plus an offset of 50 pixels for each unit of value divided
// by the scale. In form 0 the two variables are the components: values 2 and 1 at scale 1 put the
// tip 100 pixels right of the point and 50 above it.
void VectorTip(const Model& m, int i, double& tx, double& ty) {
  const GU_DING_DIAN& p = m.points[i];
  const double v1 = VariableOrZero(m, p.x_var), v2 = VariableOrZero(m, p.y_var);
  // A scale of 0 counts as 1, since it divides the offsets below.
  const double s = p.vector_scale != 0 ? p.vector_scale : 1;
  double dx = 0, dy = 0;
  if (p.vector_form == 0) {
    dx = v1 * 50 / s, dy = v2 * 50 / s;
  } else if (v1 >= 0) {
    // In the other form v1 is the length and v2 the angle in radians: length 2, angle pi/2 and
    // scale 2 give a tip 50 pixels straight up. A negative length leaves the offset at zero, so
    // the tip falls on the point itself.
    dx = std::cos(v2) * v1 * 50 / s, dy = std::sin(v2) * v1 * 50 / s;
  }
  tx = ScreenXOf(m.settings, p.x) + dx;
  // Screen y grows downward, so an upward component is subtracted.
  ty = ScreenYOf(m.settings, p.y) - dy;
}

bool InNote(const ZHU_SHI& note, int X, int Y) { return InRect(NoteBox(note), X, Y); }

// Where notes overlap, the lowest index wins; -1 means there is none. All three press and hover
// tests go through here, so they agree on the notes.
int NoteAt(const Model& m, int X, int Y) {
  const int n = NoteCount(m);
  for (int i = 0; i < n; ++i)
    if (InNote(m.notes[i], X, Y)) return i;
  return -1;
}

// Finds the first ball or slider whose drawn picture box holds the pixel. The object at index skip
// is passed over, and a negative skip excludes none. The result is -1 when nothing is found.
int AttachObjectAt(const Model& m, int X, int Y, int skip) {
  int found = -1;
  ForObjects(m, [&](int i, const S_OBJ& o) {
    if (i == skip || (o.kind != kBall && o.kind != kSlider)) return false;
    const gfx::Rect r = PictureRect(o);
    if (!InBox(r.left, r.top, r.right, r.bottom, X, Y))
      return false;
    found = i;
    return true;
  });
  return found;
}

// Returns at the first match, so the order of the blocks is the priority. Small handles come
// before bodies and bodies before lines, while large interiors wait until near the end, because
// tried earlier they would take presses meant for what lies inside them. A press that meets
// nothing falls through to the origin, so some kind is always returned.
Hit HitTest(Model& m, const RenderSurfaces& surfaces, int X, int Y) {
  const ExperimentSettings& s = m.settings;
  Hit h;
  // 1, 2: function-object axis origins and frame corners.
  for (int i = 0; i < kMaxFunGraphs && m.fun_graphs[i].used != 0; ++i) {
    const FrameBox f = FunFrame(m, surfaces, i);
    // The axis origin is counted from the frame's left and bottom edges: with left 100, bottom 400
    // and an origin of 30 and 40, it stands at (130, 360).
    const double ax = f.l + m.fun_graphs[i].origin_px, ay = f.b - m.fun_graphs[i].origin_py;
    // The press must also be strictly inside the frame, so an origin near an edge cannot be taken
    // from outside. Handle 5 follows the corners' 1 to 4.
    if (InBox(f.l, f.t, f.r, f.b, X, Y) && Square8(ax, ay, X, Y)) return {kFunGraph, i, 5, true, X, Y};
  }
  // A second loop rather than a second test in the first one: the origin of a later graph still
  // goes before the corner of an earlier one.
  for (int i = 0; i < kMaxFunGraphs && m.fun_graphs[i].used != 0; ++i) {
    const FrameBox f = FunFrame(m, surfaces, i);
    const int cx[4] = {f.l, f.r, f.l, f.r}, cy[4] = {f.t, f.t, f.b, f.b};
    for (int c = 0; c < 4; ++c)
      if (Square8(cx[c], cy[c], X, Y)) return {kFunGraph, i, c + 1, true, X, Y};
  }
  // 3: handles of plates and slopes.
  bool found = false;
  ForObjects(m, [&](int i, const S_OBJ& o) {
    if (o.kind == kPlate) {
      // The handles sit on the zoomed box, the same one the body test uses later, so they stay at
      // the plate's corners at any zoom.
      const Box b = PixelBox(o, s.zoom);
      const double cx[4] = {b.l, b.r, b.l, b.r}, cy[4] = {b.t, b.t, b.b, b.b};
      for (int c = 0; c < 4; ++c)
        if (Square8(cx[c], cy[c], X, Y)) return found = true, h = {kMovingObject, i, c + 1, true, X, Y}, true;
    } else if (o.kind == kSlope) {
      gfx::Point p[3];
      SlopeCorners(o, p);
      // Handles 1 and 2 are the lower corners and 3 is the apex.
      for (int c = 0; c < 3; ++c)
        if (Square8(p[c].x, p[c].y, X, Y)) return found = true, h = {kMovingObject, i, c + 1, true, X, Y}, true;
    }
    // No handle of this object matched, so the walk goes on to the next one.
    return false;
  });
  if (found) return h;
  // 4: ends of straight tracks.
  for (int k = 0; k < m.straight_tracks.Count(); ++k) {
    const StraightTrack& t = m.straight_tracks.rec[k];
    const double x1 = ScreenXOf(s, t.x1), y1 = ScreenYOf(s, t.y1);
    const double x2 = ScreenXOf(s, t.x2), y2 = ScreenYOf(s, t.y2);
    // On a track so short that both squares overlap, the first end wins. The drag point is the end
    // itself, not the press.
    if (Square8(x1, y1, X, Y)) return {kStraightTrack, k, 1, true, T(x1), T(y1), true};
    if (Square8(x2, y2, X, Y)) return {kStraightTrack, k, 2, true, T(x2), T(y2), true};
  }
  // 5-7: region corners.
  if (RegionCornerHit(m.electric_fields, s, kElectricField, X, Y, h)) return h;
  if (RegionCornerHit(m.magnetic_fields, s, kMagneticField, X, Y, h)) return h;
  if (RegionCornerHit(m.damping_media, s, kDampingMedium, X, Y, h)) return h;
  // 8-11: nails, pulleys, auxiliary points and their vector tips.
  for (int k = 0; k < kMaxNails && m.nails[k].used != 0; ++k) {
    // Nails, pulleys and auxiliary points share one pattern: a list that ends at the first unused
    // slot, a disc of radius 8, and the centre as the drag point.
    const double px = ScreenXOf(s, m.nails[k].x), py = ScreenYOf(s, m.nails[k].y);
    if (Disc(px, py, 8, X, Y)) return {kNail, k, 0, true, T(px), T(py), true};
  }
  for (int k = 0; k < kMaxPulleys && m.pulleys[k].used != 0; ++k) {
    const double px = ScreenXOf(s, m.pulleys[k].x), py = ScreenYOf(s, m.pulleys[k].y);
    if (Disc(px, py, 8, X, Y)) return {kPulley, k, 0, true, T(px), T(py), true};
  }
  for (int k = 0; k < kMaxAuxPoints && m.points[k].used != 0; ++k) {
    const double px = ScreenXOf(s, m.points[k].x), py = ScreenYOf(s, m.points[k].y);
    if (Disc(px, py, 8, X, Y)) return {kAuxPoint, k, 0, true, T(px), T(py), true};
  }
  // Tips wait until all the points have been tried. A vector of zero length has its tip on its own
  // point, and there the point must win.
  for (int k = 0; k < kMaxAuxPoints && m.points[k].used != 0; ++k) {
    if (m.points[k].vector_shown == 0) continue;
    double tx, ty;
    VectorTip(m, k, tx, ty);
    if (Disc(tx, ty, 10, X, Y)) return {kAuxPointVectorTip, k, 0, true, T(tx), T(ty), true};
  }
  // 12, 13: point charges and gravitation centres.
  for (int k = 0; k < m.point_charges.Count(); ++k) {
    const PointCharge& q = m.point_charges.rec[k];
    const double px = ScreenXOf(s, q.x), py = ScreenYOf(s, q.y);
    // The whole drawn disc takes the press. The names array runs parallel to the records, so both
    // are read at the same index.
    if (Disc(px, py, DrawnRadius(m, m.point_charges.names[k]), X, Y))
      return {kPointCharge, k, 0, true, T(px), T(py), true};
  }
  for (int k = 0; k < m.gravitation_centres.Count(); ++k) {
    const GravitationCentre& g = m.gravitation_centres.rec[k];
    const double px = ScreenXOf(s, g.x), py = ScreenYOf(s, g.y);
    if (Disc(px, py, DrawnRadius(m, m.gravitation_centres.names[k]), X, Y))
      return {kGravitationCentre, k, 0, true, T(px), T(py), true};
  }
  // 14, 15: moving objects.
  ForObjects(m, [&](int i, const S_OBJ& o) {
    // Balls and sliders get a pass of their own ahead of plates and slopes, so that one resting on
    // a plate or slope can be picked whatever its index.
    if (o.kind != kBall && o.kind != kSlider) return false;
    if (!InPixelBox(o, s.zoom, X, Y)) return false;
    found = true, h = {kMovingObject, i, 0, true, Clip(o.screen_x), Clip(o.screen_y), true};
    return true;
  });
  if (found) return h;
  ForObjects(m, [&](int i, const S_OBJ& o) {
    if (o.kind != kPlate && o.kind != kSlope) return false;
    if (!InPixelBox(o, s.zoom, X, Y)) return false;
    // The box has passed already; this keeps a press in the empty half beside the incline from
    // taking the slope.
    if (o.kind == kSlope && !InSlope(o, X, Y)) return false;
    found = true, h = {kMovingObject, i, 0, true, Clip(o.screen_x), Clip(o.screen_y), true};
    return true;
  });
  if (found) return h;
  // 16-21: springs, strings, ropes, rods.
  if (HangingHit(m, m.hanging_springs, kHangingSpring, X, Y, h)) return h;
  if (ConnectingHit(m, m.connecting_springs, kConnectingSpring, X, Y, h)) return h;
  if (HangingHit(m, m.hanging_strings, kHangingString, X, Y, h)) return h;
  // A rope hit carries no drag point, like the other elements that join two objects.
  for (int k = 0; k < m.connecting_ropes.Count(); ++k)
    if (RopeHit(m, k, X, Y)) return {kConnectingRope, k, 0};
  if (HangingHit(m, m.hanging_rods, kHangingRod, X, Y, h)) return h;
  if (ConnectingHit(m, m.connecting_rods, kConnectingRod, X, Y, h)) return h;
  // 22, 23: track lines and arcs.
  for (int k = 0; k < m.straight_tracks.Count(); ++k) {
    // The ends were tried in step 4, so a press that gets here is on the line between them and
    // moves the whole track, held by its first end.
    const StraightTrack& t = m.straight_tracks.rec[k];
    const double x1 = ScreenXOf(s, t.x1), y1 = ScreenYOf(s, t.y1);
    if (OnSegment(x1, y1, ScreenXOf(s, t.x2), ScreenYOf(s, t.y2), X, Y))
      return {kStraightTrack, k, 0, true, T(x1), T(y1), true};
  }
  for (int k = 0; k < m.arc_tracks.Count(); ++k) {
    if (!HitArcTrack(m, k, X, Y)) continue;
    const ArcTrack& a = m.arc_tracks.rec[k];
    return {kArcTrack, k, 0, true, T(ScreenXOf(s, a.x)), T(ScreenYOf(s, a.y)), true};
  }
  // 24, 25: measurement labels and one-line notes.
  // Held at the place it stands, outlined by its box (`grow` pixels out).
  const auto outlined = [&h](int kind, int k, int x, int y, const gfx::Rect& box, int grow) {
    h = {kind, k, 0, true, Clip(x), Clip(y), true, true};
    // With a box left edge of 40 and a grow of 2, the outline starts at 38.
    h.outline_l = box.left - grow, h.outline_t = box.top - grow;
    h.outline_r = box.right + grow, h.outline_b = box.bottom + grow;
    return h;
  };
  for (int k = 0; k < kMaxMeasurements && m.measurements[k].kind != 0; ++k) {
    const DU_LIANG& d = m.measurements[k];
    if (InRect(MeasureLabelBox(d), X, Y)) return outlined(kMeasureObject, k, d.label_x, d.label_y, MeasureLabelBox(d), 2);
  }
  if (const int k = NoteAt(m, X, Y); k >= 0) {
    const ZHU_SHI& n = m.notes[k];
    return outlined(kNote, k, n.x, n.y, NoteBox(n), 2);
  }
  // 26-28: region interiors.
  if (RegionInteriorHit(m.electric_fields, s, kElectricField, X, Y, h)) return h;
  // Interiors try damping before magnetic, the reverse of the corner tests: where the two overlap,
  // a press inside takes the damping medium and one on a shared corner the magnetic field.
  if (RegionInteriorHit(m.damping_media, s, kDampingMedium, X, Y, h)) return h;
  if (RegionInteriorHit(m.magnetic_fields, s, kMagneticField, X, Y, h)) return h;
  // 29: multi-line notes.
  for (int k = 0; k < kMaxMultiLineNotes && m.multi_notes[k].used != 0; ++k) {
    const ZHU_SHI_S& n = m.multi_notes[k];
    if (InRect(MultiLineNoteBox(n), X, Y)) return outlined(kMultiLineNote, k, n.x, n.y, MultiLineNoteBox(n), 0);
  }
  // 30: function-object frames, 7 down to 0.
  for (int i = kMaxFunGraphsCreated - 1; i >= 0; --i) {
    // An unused slot is skipped here and does not end the loop. Counting down gives the press to
    // the highest index where frames overlap.
    if (m.fun_graphs[i].used == 0) continue;
    const FrameBox f = FunFrame(m, surfaces, i);
    if (InBox(f.l, f.t, f.r, f.b, X, Y)) return {kFunGraph, i, 0, true, f.cx, f.cy, true};
  }
  // 31: the coordinate origin.
  return {kOrigin, m.edit.current_element, 0, true, Clip(int64_t{X} - s.origin_x), Clip(int64_t{Y} - s.origin_y)};
}

// Answers just whether something lies under the pixel, so the order of the tests has no effect on
// the result. The reach mostly follows HitTest, but the origin counts only when the pixel is close
// to it.
bool HoverHit(Model& m, const RenderSurfaces& surfaces, int X, int Y) {
  const ExperimentSettings& s = m.settings;
  bool hit = false;
  // The argument is evaluated before the call, so each test still runs after a hit has been found.
  auto any = [&](bool b) { hit = hit || b; };
  for (int k = 0; k < kMaxAuxPoints && m.points[k].used != 0; ++k) {
    any(Disc(ScreenXOf(s, m.points[k].x), ScreenYOf(s, m.points[k].y), 8, X, Y));
    if (m.points[k].vector_shown != 0) {
      double tx, ty;
      VectorTip(m, k, tx, ty);
      any(Disc(tx, ty, 10, X, Y));
    }
  }
  ForObjects(m, [&](int, const S_OBJ& o) {
    if (o.kind == kSlope) {
      gfx::Point p[3];
      SlopeCorners(o, p);
      any(InSlope(o, X, Y));
      // The corner squares stick out beyond the triangle, so they are tested besides its inside.
      for (const gfx::Point& q : p) any(Square8(q.x, q.y, X, Y));
    } else {
      const Box b = PixelBox(o, s.zoom);
      any(InBox(b.l, b.t, b.r, b.b, X, Y));
      if (o.kind == kPlate) {
        const double cx[4] = {b.l, b.r, b.l, b.r}, cy[4] = {b.t, b.t, b.b, b.b};
        for (int c = 0; c < 4; ++c) any(Square8(cx[c], cy[c], X, Y));
      }
    }
    // False keeps the walk going through all the objects.
    return false;
  });
  // Widened to 64 bits before the subtraction, so an origin far away cannot overflow. The reach is
  // a square of 4 pixels on each side, edges included.
  any(std::abs(int64_t{X} - s.origin_x) <= 4 && std::abs(int64_t{Y} - s.origin_y) <= 4);
  for (int k = 0; k < kMaxNails && m.nails[k].used != 0; ++k)
    any(Disc(ScreenXOf(s, m.nails[k].x), ScreenYOf(s, m.nails[k].y), 8, X, Y));
  for (int k = 0; k < kMaxPulleys && m.pulleys[k].used != 0; ++k)
    any(Disc(ScreenXOf(s, m.pulleys[k].x), ScreenYOf(s, m.pulleys[k].y), 8, X, Y));
  for (int k = 0; k < m.point_charges.Count(); ++k) {
    const PointCharge& q = m.point_charges.rec[k];
    any(Disc(ScreenXOf(s, q.x), ScreenYOf(s, q.y), DrawnRadius(m, m.point_charges.names[k]), X, Y));
  }
  for (int k = 0; k < m.gravitation_centres.Count(); ++k) {
    const GravitationCentre& g = m.gravitation_centres.rec[k];
    any(Disc(ScreenXOf(s, g.x), ScreenYOf(s, g.y), DrawnRadius(m, m.gravitation_centres.names[k]), X, Y));
  }
  // A scratch result: the helpers need somewhere to write their hit, and what they write is not
  // used.
  Hit h;
  any(HangingHit(m, m.hanging_springs, kHangingSpring, X, Y, h));
  any(HangingHit(m, m.hanging_strings, kHangingString, X, Y, h));
  any(HangingHit(m, m.hanging_rods, kHangingRod, X, Y, h));
  any(ConnectingHit(m, m.connecting_springs, kConnectingSpring, X, Y, h));
  any(ConnectingHit(m, m.connecting_rods, kConnectingRod, X, Y, h));
  for (int k = 0; k < m.connecting_ropes.Count(); ++k) any(RopeHit(m, k, X, Y));
  for (int k = 0; k < m.straight_tracks.Count(); ++k) {
    const StraightTrack& t = m.straight_tracks.rec[k];
    const double x1 = ScreenXOf(s, t.x1), y1 = ScreenYOf(s, t.y1);
    const double x2 = ScreenXOf(s, t.x2), y2 = ScreenYOf(s, t.y2);
    // The squares add a margin at the ends, where OnSegment gives out about a pixel beyond the
    // track.
    any(OnSegment(x1, y1, x2, y2, X, Y) || Square8(x1, y1, X, Y) || Square8(x2, y2, X, Y));
  }
  for (int k = 0; k < m.arc_tracks.Count(); ++k) any(HitArcTrack(m, k, X, Y) != 0);
  for (int k = 0; k < kMaxMeasurements && m.measurements[k].kind != 0; ++k)
    any(InRect(MeasureLabelBox(m.measurements[k]), X, Y));
  any(NoteAt(m, X, Y) >= 0);
  for (int k = 0; k < kMaxMultiLineNotes && m.multi_notes[k].used != 0; ++k)
    any(InRect(MultiLineNoteBox(m.multi_notes[k]), X, Y));
  // Generic because each of the three tables holds its own record type.
  auto region = [&](const auto& table) {
    for (int k = 0; k < table.Count(); ++k) {
      double x[4], y[4];
      RegionCorners(s, table.rec[k], x, y);
      // Corners 0 and 3 are left-top and right-bottom, which together make the box.
      any(InBox(x[0], y[0], x[3], y[3], X, Y));
      for (int c = 0; c < 4; ++c) any(Square8(x[c], y[c], X, Y));
    }
  };
  region(m.electric_fields);
  region(m.damping_media);
  region(m.magnetic_fields);
  for (int i = kMaxFunGraphsCreated - 1; i >= 0; --i) {
    if (m.fun_graphs[i].used == 0) continue;
    const FrameBox f = FunFrame(m, surfaces, i);
    any(InBox(f.l, f.t, f.r, f.b, X, Y));
    const int cx[4] = {f.l, f.r, f.l, f.r}, cy[4] = {f.t, f.t, f.b, f.b};
    for (int c = 0; c < 4; ++c) any(Square8(cx[c], cy[c], X, Y));
  }
  return hit;
}

// Reports kind and index alone, with no handles or drag points. Points and nails have a reach of 4
// and pulleys of 6, tighter than the 8 of HitTest. There is no fallback to the origin: when
// nothing matches, the Hit comes back as constructed.
Hit PopupHit(Model& m, const RenderSurfaces& surfaces, int X, int Y) {
  const ExperimentSettings& s = m.settings;
  Hit h;
  auto hit = [&](int kind, int index) {
    h.kind = kind;
    h.index = index;
    return h;
  };
  for (int k = 0; k < kMaxAuxPoints && m.points[k].used != 0; ++k)
    if (Disc(ScreenXOf(s, m.points[k].x), ScreenYOf(s, m.points[k].y), 4, X, Y)) return hit(kAuxPoint, k);
  for (int k = 0; k < kMaxNails && m.nails[k].used != 0; ++k)
    if (Disc(ScreenXOf(s, m.nails[k].x), ScreenYOf(s, m.nails[k].y), 4, X, Y)) return hit(kNail, k);
  for (int k = 0; k < kMaxPulleys && m.pulleys[k].used != 0; ++k)
    if (Disc(ScreenXOf(s, m.pulleys[k].x), ScreenYOf(s, m.pulleys[k].y), 6, X, Y)) return hit(kPulley, k);
  int found = -1;
  // Two passes over the objects: first those that are neither plate nor slope, then the plates and
  // slopes. A ball at index 3 lying on a plate at index 0 is therefore found first.
  for (const bool flat : {false, true}) {
    ForObjects(m, [&](int i, const S_OBJ& o) {
      const bool is_flat = o.kind == kPlate || o.kind == kSlope;
      if (is_flat != flat) return false;
      // Uses the picture at its stored offsets, where HitTest uses the zoomed box.
      if (!OnObjectPicture(o, X, Y)) return false;
      found = i;
      return true;
    });
    if (found >= 0) return hit(kMovingObject, found);
  }
  for (int k = 0; k < m.point_charges.Count(); ++k) {
    const PointCharge& q = m.point_charges.rec[k];
    if (Disc(ScreenXOf(s, q.x), ScreenYOf(s, q.y), DrawnRadius(m, m.point_charges.names[k]), X, Y))
      return hit(kPointCharge, k);
  }
  for (int k = 0; k < m.gravitation_centres.Count(); ++k) {
    const GravitationCentre& g = m.gravitation_centres.rec[k];
    if (Disc(ScreenXOf(s, g.x), ScreenYOf(s, g.y), DrawnRadius(m, m.gravitation_centres.names[k]), X, Y))
      return hit(kGravitationCentre, k);
  }
  // Kept apart from h, because the helpers also fill in drag points and outlines. Only kind and
  // index are passed on from it.
  Hit link;
  if (HangingHit(m, m.hanging_springs, kHangingSpring, X, Y, link)) return hit(link.kind, link.index);
  if (ConnectingHit(m, m.connecting_springs, kConnectingSpring, X, Y, link)) return hit(link.kind, link.index);
  if (HangingHit(m, m.hanging_strings, kHangingString, X, Y, link)) return hit(link.kind, link.index);
  for (int k = 0; k < m.connecting_ropes.Count(); ++k)
    if (RopeHit(m, k, X, Y)) return hit(kConnectingRope, k);
  if (HangingHit(m, m.hanging_rods, kHangingRod, X, Y, link)) return hit(link.kind, link.index);
  if (ConnectingHit(m, m.connecting_rods, kConnectingRod, X, Y, link)) return hit(link.kind, link.index);
  for (int k = 0; k < m.straight_tracks.Count(); ++k) {
    const StraightTrack& t = m.straight_tracks.rec[k];
    if (OnSegment(ScreenXOf(s, t.x1), ScreenYOf(s, t.y1), ScreenXOf(s, t.x2), ScreenYOf(s, t.y2), X, Y))
      return hit(kStraightTrack, k);
  }
  for (int k = 0; k < m.arc_tracks.Count(); ++k)
    if (HitArcTrack(m, k, X, Y)) return hit(kArcTrack, k);
  for (int k = 0; k < kMaxMeasurements && m.measurements[k].kind != 0; ++k)
    if (InRect(MeasureLabelBox(m.measurements[k]), X, Y)) return hit(kMeasureObject, k);
  if (const int k = NoteAt(m, X, Y); k >= 0) return hit(kNote, k);
  if (RegionInteriorHit(m.electric_fields, s, kElectricField, X, Y, link)) return hit(link.kind, link.index);
  if (RegionInteriorHit(m.damping_media, s, kDampingMedium, X, Y, link)) return hit(link.kind, link.index);
  if (RegionInteriorHit(m.magnetic_fields, s, kMagneticField, X, Y, link)) return hit(link.kind, link.index);
  for (int k = 0; k < kMaxMultiLineNotes && m.multi_notes[k].used != 0; ++k)
    if (InRect(MultiLineNoteBox(m.multi_notes[k]), X, Y)) return hit(kMultiLineNote, k);
  for (int i = kMaxFunGraphsCreated - 1; i >= 0; --i) {
    if (m.fun_graphs[i].used == 0) continue;
    const FrameBox f = FunFrame(m, surfaces, i);
    if (InBox(f.l, f.t, f.r, f.b, X, Y)) return hit(kFunGraph, i);
  }
  return h;
}

}  // namespace mech::edit
