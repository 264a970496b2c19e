#pragma once
// The geometry kit shared by every optics scene class and the tracer: float
// pixel points (y downwards), direction angles in degrees counter-clockwise
// as seen on the screen from +x, the records of a surface, a ray and a hit,
// and the distance, angle, side and intersection functions.
//
// Records are values: a temporary construction line costs no allocation and
// takes no serial number. Only surfaces handed to the tracer (NewSegment and
// the classes' own records) take a serial from the process-wide counter.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/stream.h"

namespace optics {

struct BaseDataStruct {
  float x = 0;
  float y = 0;
  BaseDataStruct() = default;
  BaseDataStruct(float px, float py) : x(px), y(py) {}
  friend bool operator==(const BaseDataStruct&, const BaseDataStruct&) = default;
};

// The origin of the axis coordinates that property sheets show (y upwards).
// Each scene holds one; the coordinate-axes object moves it.
struct AxisOrigin {
  int x = 20;
  int y = 300;
};
void SetAxisOrigin(AxisOrigin& origin, int x, int y);
// kind 1: x, kind 2: y; any other kind gives -1.
int AxisToScreen(const AxisOrigin& origin, int value, int kind);
int ScreenToAxis(const AxisOrigin& origin, int value, int kind);

// A line whose ends lie closer than this in x is taken as upright, through
// its first end, when two lines are crossed.
inline constexpr double kUprightLineTolerance = 1e-6;

// Truncation toward zero of a float coordinate, saturating (NaN gives 0).
int Trunc(double v);

float Distance(float x1, float y1, float x2, float y2);
float PointDistance(const BaseDataStruct& a, const BaseDataStruct& b);
BaseDataStruct Midpoint(float x1, float y1, float x2, float y2);
BaseDataStruct Midpoint(const BaseDataStruct& a, const BaseDataStruct& b);
// (x + d cos a, y - d sin a); a negative distance goes the opposite way.
BaseDataStruct PointAtAngle(float x, float y, float angle_deg, float distance);
BaseDataStruct PointAtAngle(const BaseDataStruct& p, float angle_deg, float distance);
// The cosine and sine of a direction angle, worked out once for several
// points along it; PointAlong gives the bits PointAtAngle gives.
struct Heading {
  double cos = 1, sin = 0;
};
Heading HeadingOf(float angle_deg);
BaseDataStruct PointAlong(const BaseDataStruct& p, const Heading& h, float distance);
// Direction angle from point 1 to point 2, always in [0, 360).
float DirectionAngle(float x1, float y1, float x2, float y2);
float DirectionAngle(const BaseDataStruct& a, const BaseDataStruct& b);
float LineAngle(float x1, float y1, float x2, float y2);
float LineAngle(const BaseDataStruct& a, const BaseDataStruct& b);
float AngleSpan(float a, float b);
// |a - b| on the circle: 359 and 1 are 2 degrees apart.
float AngleDifference(float a, float b);
// Adds or subtracts 360 once to bring an angle of (-360, 720) into [0, 360).
float WrapAngle(float a);

bool IsOnSegment(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& b, float tolerance);
bool IsInBox(const BaseDataStruct& p, float x1, float y1, float x2, float y2);
// Even-odd test on the vertices truncated to integers.
bool PointInPolygon(int x, int y, std::span<const BaseDataStruct> points);
bool PolygonIntersectsRect(int x1, int y1, int x2, int y2, std::span<const BaseDataStruct> points);

struct IntPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};
IntPoint ToIntPoint(float x, float y);
// count + 1 points; when closed the last repeats the first.
std::vector<IntPoint> ToIntPoints(std::span<const BaseDataStruct> points, bool closed);
struct IntRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const IntRect&, const IntRect&) = default;
};
IntRect NormalizeRect(const IntRect& r);

enum SurfaceKind : int32_t { kSurfaceNone = 0, kReflecting = 1, kRefracting = 2, kIdealLens = 3 };
enum GeometryKindCode : int32_t { kSegment = 0, kArc = 1, kUnboundedLine = 2 };

struct DrawBaseRayDataStruct;

// An optical surface (or a construction line). For an arc, k and b hold its
// start and end angle seen from the centre (point1), covering start ->
// counter-clockwise -> end.
struct DrawObjectLineDataStruct {
  BaseDataStruct start, end;
  float k = 0, b = 0;
  float angle = 0;
  uint8_t vertical = 0;
  float vertical_x = 0;
  int32_t SurfaceType = kSurfaceNone;
  int32_t GeometryKind = kSegment;
  int32_t orientation = 1;
  float index = 0;
  int32_t serial = 0;
  float radius = 0;
  int32_t reserved = 0;
  BaseDataStruct point1, point2;

  // 0 or 1; the mode is this record's geometry kind. Mode 2 (unbounded
  // lines) writes the crossing to out; the others only answer.
  int IntersectSegment(const DrawObjectLineDataStruct& other, BaseDataStruct* out) const;
  // Angles the intersection works out on its way to a hit, for the caller
  // to reuse: the ray's direction angle, and a segment's direction angle or,
  // on an arc, the direction of the hit seen from the centre.
  struct HitAngles {
    float ray = 0;
    float surface = 0;
  };
  // 0 for no hit, else the side (1 or 2) from which the ray meets the surface.
  static int IntersectSurface(const DrawBaseRayDataStruct& ray, const DrawObjectLineDataStruct& surface,
                              BaseDataStruct& out, HitAngles* angles = nullptr);
};

// Stored size of a surface record.
constexpr size_t kSurfaceRecordSize = 8 + 8 + 4 + 4 + 4 + 1 + 3 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 8 + 8 + 8;
static_assert(kSurfaceRecordSize == 88);

// The next serial number of the process-wide counter. It wraps instead of
// overflowing: only equality within one trace matters.
int32_t TakeSurfaceSerial();

// A straight record with its line fields set, without a serial (a value for
// constructions). kind is the geometry kind.
DrawObjectLineDataStruct MakeLine(const BaseDataStruct& a, const BaseDataStruct& b, int32_t kind = kSegment);
// A new surface: MakeLine plus a serial number.
DrawObjectLineDataStruct NewSegment(float x1, float y1, float x2, float y2);
DrawObjectLineDataStruct NewSegmentFromPoints(const BaseDataStruct& a, const BaseDataStruct& b);
// NewSegmentFromPoints of its ends with its type and index.
DrawObjectLineDataStruct CopySurface(const DrawObjectLineDataStruct& s);

// A ray: it travels from start through direction and is drawn from the
// direction point on.
struct DrawBaseRayDataStruct {
  BaseDataStruct start, direction;
  float k = 0, b = 0;
  float angle = 0;
  uint8_t vertical = 0;
  float vertical_x = 0;
  float index_factor = 1.0f;
  int32_t color = 255;
  uint8_t merge = 0;
  int32_t source_kind = 0;
  std::string label;
  int32_t source_group = 0;
  int32_t last_serial = 0;
  int32_t line_width = 0;
};

constexpr size_t kRayRecordSize = 8 + 8 + 4 + 4 + 4 + 1 + 3 + 4 + 4 + 4 + 1 + 3 + 4 + 4 + 4 + 4 + 4 + 8 + 4;
static_assert(kRayRecordSize == 80);

// Copy with the line fields recomputed from start -> direction.
DrawBaseRayDataStruct CopyRay(const DrawBaseRayDataStruct& r);
// Copy of r leaving p in direction a (start 10 px behind p).
DrawBaseRayDataStruct RayFromPoint(const DrawBaseRayDataStruct& r, const BaseDataStruct& p, float angle_deg);
// The same with the heading of that angle.
DrawBaseRayDataStruct RayFromPoint(const DrawBaseRayDataStruct& r, const BaseDataStruct& p, const Heading& h);

struct TLinkIntersection {
  BaseDataStruct point;
  const DrawObjectLineDataStruct* surface = nullptr;
  int side = 0;
};

BaseDataStruct PerpendicularFoot(const BaseDataStruct& p, const BaseDataStruct& a, const BaseDataStruct& b);
// 1 on the right-hand side of start -> end as seen on the screen, else 2
// (a point on the line is side 2).
int SideOfSegment(const DrawObjectLineDataStruct& s, const BaseDataStruct& p);
bool SegmentCrossesRect(const DrawObjectLineDataStruct& s, float x1, float y1, float x2, float y2);
bool SegmentPointsCrossRect(const BaseDataStruct& a, const BaseDataStruct& b, float x1, float y1, float x2,
                            float y2);

bool TextToBool(const std::string& text);
std::string BoolToText(bool v);
// The text without the blanks and control characters (bytes up to 0x20) at
// either end.
std::string TrimControls(std::string_view text);

// Stored forms (88 and 80 bytes). Padding, links and the label reference are
// written as zeros and ignored on reading.
void WriteSurfaceRecord(io::Writer& w, const DrawObjectLineDataStruct& s);
DrawObjectLineDataStruct ReadSurfaceRecord(io::Reader& r);
void WriteRayRecord(io::Writer& w, const DrawBaseRayDataStruct& ray);
// Points as pairs of floats, x before y.
void WritePoints(io::Writer& w, std::span<const BaseDataStruct> points);
// A record damaged in a way the reader can name (a coordinate that is no
// number, a picture that is no picture): refused as a record running past
// its end is, with what is wrong in the user's words.
class RecordDamaged : public io::ReadError {
 public:
  using io::ReadError::ReadError;
};

// Positions and sizes in a document are finite: a NaN or infinite one is
// damage (RecordDamaged), so a ray can never be traced from or to a point
// that is not a number.
float ReadFiniteFloat(io::Reader& r);
void ReadPoints(io::Reader& r, std::span<BaseDataStruct> points);
DrawBaseRayDataStruct ReadRayRecord(io::Reader& r);

}  // namespace optics
