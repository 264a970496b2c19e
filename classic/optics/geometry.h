#pragma once
// Plane geometry shared by drawing, picking, animation and tracing. Two
// coordinate systems meet here: pixels of the drawing (y downwards) and
// model coordinates X = (px - OriginX) * Scale, Y = (OriginY - py) * Scale
// (y upwards). Directions are float32 radians counter-clockwise, in [0, 2pi).
// Nothing here draws, reports or changes state.
#include <array>
#include <cstdint>
#include <string_view>

#include "classic/optics/tables.h"

namespace light {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kThreeHalfPi = 4.71238898038469;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kArrowAngle = 2.6179938779914944;  // 5pi/6

// The pixel <-> model conversion of one scene.
struct ModelFrame {
  int32_t OriginX = 0, OriginY = 0, Scale = 1;

  float ModelX(double px) const { return static_cast<float>((px - OriginX) * Scale); }
  float ModelY(double py) const { return static_cast<float>((OriginY - py) * Scale); }
  // Back to pixels; a scale of 0 (never loaded) maps as 1.
  float PixelX(double x) const { return static_cast<float>(x / Divisor() + OriginX); }
  float PixelY(double y) const { return static_cast<float>(OriginY - y / Divisor()); }
  double Divisor() const { return Scale == 0 ? 1.0 : static_cast<double>(Scale); }
};
ModelFrame FrameOf(const ObjectTables& t);

// Toward zero, saturating; NaN gives 0. Every float coordinate becomes a
// pixel only through this.
int trunc32(double v);

// Direction from point 1 to point 2 of pixel points (y flipped). Equal
// points, and coordinates too large to give a direction, give 0.
float VectorAngle(float x1, float y1, float x2, float y2);
// The same for model points (y upwards).
float ModelVectorAngle(float x1, float y1, float x2, float y2);
float PointDistance(float x1, float y1, float x2, float y2);
// Byte comparison of the first prefix.size() bytes.
bool StartsWith(std::string_view text, std::string_view prefix);
// The slope of a vertical pair is 0.
void LineThroughPoints(float x1, float y1, float x2, float y2, float& slope, float& intercept);
void LineFromPointAngle(float x, float y, float angle, float& slope, float& intercept);

// Into [0, 2pi); anything that is not a finite number becomes 0.
float WrapAngle(double a);
// |a - b| around the circle, in [0, pi].
double AngleGap(double a, double b);
// Within 1e-6 of pi/2 or 3pi/2: such lines carry no slope.
bool NearVerticalAngle(double angle);
// |sin a -+ 1| < 1e-6: the meeting-point routines take such a line as vertical.
bool VerticalBySine(double angle);

struct ModelPoint {
  float x = 0, y = 0;
};

// The meeting point of the face's line and the ray's line; 0 when they are
// parallel (point untouched).
int LineIntersection(const SurfaceRecord& s, const TraceRayRecord& r, ModelPoint& point);
// Where the ray meets the face's segment ahead of its start; 0 otherwise.
int RayHitsSegment(const SurfaceRecord& s, const TraceRayRecord& r, ModelPoint& point);
// A ray's direction as the meeting-point routines use it, worked out once
// for all the faces the ray is tested against.
struct RayHeading {
  double dx = 1, dy = 0;  // cos and sin of the ray's angle
  double reduced = 0;     // the angle, less pi when it is pi or more
};
RayHeading HeadingOf(const TraceRayRecord& r);
int RayHitsSegment(const SurfaceRecord& s, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point);

// An arc: centre, counter-clockwise from start_angle to end_angle, radius.
struct ArcSpec {
  float cx = 0, cy = 0, start_angle = 0, end_angle = 0, radius = 0;
};
// The nearest point ahead of the ray where it meets the arc (model units).
int RayHitsArc(const ArcSpec& a, const TraceRayRecord& r, ModelPoint& point);
int RayHitsArc(const ArcSpec& a, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point);
// Whether the direction lies on the arc's span.
bool OnArc(const ArcSpec& a, double direction);

// An arc made ready to be tested against many rays. A ray trapped between
// mirrors meets every arc around it at each of its hundreds of hits, and
// the arc tangent of the direction of each point found was most of what a
// re-trace cost. The directions the arc takes are kept as spans of a
// pseudo-angle, a quotient of the point's offsets that orders directions as
// their angles do; only a point so near an end of a span (or direction 0)
// that the rounding of its float32 angle could decide has that angle worked
// out, and then it is decided as OnArc decides it.
struct ArcSpan {
  struct Turn {
    double lo = 0, hi = 0;
  };
  ArcSpec arc;
  // The directions OnArc takes, counter-clockwise within [0, 2pi].
  std::array<Turn, 3> turns{};
  int turn_count = 0;
  // The same as pseudo-angles in [0, 4].
  std::array<Turn, 3> spans{};
  // Pseudo-angles near which the answer is left to the angle itself: the
  // ends of the spans, and 0 (where the float32 angle wraps).
  std::array<double, 7> edges{};
  int edge_count = 0;
};
ArcSpan SpanOf(const ArcSpec& a);
// Whether the point found on the circle lies on the arc, as OnArc of its
// ModelVectorAngle from the centre says; `angles` counts the points whose
// angle had to be worked out.
bool OnArc(const ArcSpan& s, ModelPoint p, uint64_t& angles);
// RayHitsArc's answer, the same point or none.
int RayHitsArc(const ArcSpan& s, const TraceRayRecord& r, const RayHeading& h, ModelPoint& point,
               uint64_t& angles);
// The box of the points of the circle in the directions the arc takes;
// false when it takes none (no ray ever meets it).
bool ArcBox(const ArcSpan& s, double& x0, double& y0, double& x1, double& y1);

// Inside tests on whole pixels.
bool InSector(const ArcSpec& a, int px, int py);
bool PointInTriangle(const ModelFrame& f, int x1, int y1, int x2, int y2, int x3, int y3, int px, int py);
bool PointInQuadrilateral(const ModelFrame& f, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int px, int py);
// Inside the circular segment between the arc and its chord.
bool ArcHit(const ModelFrame& f, const ArcSpec& a, int px, int py);
bool InQuadrilateralOutsideSector(const ModelFrame& f, const ArcSpec& a, int x1, int y1, int x2, int y2,
                                  int x3, int y3, int x4, int y4, int px, int py);

}  // namespace light
