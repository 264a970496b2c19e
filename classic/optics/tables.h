#pragma once
// The whole scene of TorvaneLightPlayer: seventeen fixed-capacity object
// tables, the run-time tables that the ray-tracing run and the animations
// fill, and the window's settings. Positions are float32 pixels of the
// drawing (y downwards); colours are three int32 channels. Nothing here is
// allocated after construction and no table grows: a record goes in only
// while its table has room.
#include <array>
#include <cstdint>
#include <string>

namespace light {

// The integer code of an object table (the table's count line minus 2, but
// 18 for the rod marker); 0 means no object and 17 is never used.
enum ObjectKind : int32_t {
  kNoObject = 0,
  kLightRay = 1,
  kGlassBlock = 2,
  kPrism = 3,
  kArcBlock = 4,
  kArcSlab = 5,
  kConvexLens = 6,
  kConcaveLens = 7,
  kConvexMirror = 8,
  kConcaveMirror = 9,
  kPlaneMirror = 10,
  kLineObject = 11,
  kTextObject = 12,
  kAngleTool = 13,
  kLuminousObject = 14,
  kImageLink = 15,
  kLightSource = 16,
  kRodMarker = 18,
};

// Surface kinds beyond the object kinds: the flat faces of the arc bodies.
inline constexpr int32_t kArcBlockFlat = 40;
inline constexpr int32_t kArcSlabFlat = 50;

struct LightRayRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float ray_value = 0;  // the factor this ray applies to refractive indices
  int32_t red = 0, green = 0, blue = 0;
};

struct GlassBlockRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float refractive_index = 0;
  int32_t red = 0, green = 0, blue = 0;
};

struct PrismRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  float refractive_index = 0;
  int32_t red = 0, green = 0, blue = 0;
};

// The arc runs counter-clockwise from start_angle to end_angle (radians);
// (x1, y1) and (x2, y2) are its end points.
struct ArcBlockRecord {
  std::string name;
  float cx = 0, cy = 0;
  float radius = 0;
  float start_angle = 0, end_angle = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float refractive_index = 0;
  int32_t red = 0, green = 0, blue = 0;
};

struct ArcSlabRecord {
  std::string name;
  float cx = 0, cy = 0;
  float radius = 0;
  float start_angle = 0, end_angle = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float x3 = 0, y3 = 0, x4 = 0, y4 = 0;  // far corners beyond (x1, y1) and (x2, y2)
  float refractive_index = 0;
  float thickness = 0;  // model units
  int32_t red = 0, green = 0, blue = 0;
};

// Both lens tables share the record.
struct LensRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float focal_length = 0;  // pixels
  int32_t red = 0, green = 0, blue = 0;
};
using ConvexLensRecord = LensRecord;
using ConcaveLensRecord = LensRecord;

// Both spherical mirror tables share the record.
struct SphericalMirrorRecord {
  std::string name;
  float cx = 0, cy = 0;
  float radius = 0;
  float start_angle = 0, end_angle = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float spare = 0;
  int32_t red = 0, green = 0, blue = 0;
};
using ConvexMirrorRecord = SphericalMirrorRecord;
using ConcaveMirrorRecord = SphericalMirrorRecord;

struct PlaneMirrorRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t red = 0, green = 0, blue = 0;
};

struct LineObjectRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t show_length = 0;
  float length = 0;
  int32_t pen_style = 0;
};

struct TextObjectRecord {
  std::string name;
  std::string text;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t font_size = 0;
  std::string font_name;
};

struct AngleToolRecord {
  std::string name;
  float x1 = 0, y1 = 0;  // end of the first leg
  float x2 = 0, y2 = 0;  // vertex
  float x3 = 0, y3 = 0;  // end of the second leg
  int32_t red = 0, green = 0, blue = 0;
  float angle = 0;  // degrees
};

inline constexpr int kLuminousRayCapacity = 50;
inline constexpr int kSourceRayCapacity = 10;

struct LuminousObjectRecord {
  std::string name;
  std::string label;
  float x = 0, y = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t arrow = 0;
  int32_t spare_number = 0;
  float ray_value = 0;  // the image tolerance in model units
  int32_t show_height = 0;
  int32_t trail = 0;
  int32_t ray_count = 0;
  std::array<LightRayRecord, kLuminousRayCapacity> rays;
};

struct ImageLinkRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string first_name;
  std::string second_name;
  int32_t show_length = 0;
  int32_t red = 0, green = 0, blue = 0;
};

struct LightSourceRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float spacing = 0;
  float spare_value = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t ray_count = 0;
  std::array<LightRayRecord, kSourceRayCapacity> rays;
};

struct RodMarkerRecord {
  std::string name;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t red = 0, green = 0, blue = 0;
  float spare = 0;
};

// A table of records 0 .. count - 1 with no gaps; `current` is the record the
// mouse picked last.
template <class Record, int Capacity>
struct ObjectTable {
  static constexpr int kCapacity = Capacity;
  int32_t count = 0;
  int32_t current = 0;
  std::array<Record, Capacity> records;

  Record* begin() { return records.data(); }
  Record* end() { return records.data() + count; }
  const Record* begin() const { return records.data(); }
  const Record* end() const { return records.data() + count; }
};

// A run-time table: appending to a full table drops the record.
template <class Record, int Capacity>
struct RunTable {
  static constexpr int kCapacity = Capacity;
  int32_t count = 0;
  std::array<Record, Capacity> records;

  bool Append(const Record& r) {
    if (count < 0 || count >= Capacity) return false;
    records[static_cast<size_t>(count++)] = r;
    return true;
  }
  Record* begin() { return records.data(); }
  Record* end() { return records.data() + count; }
  const Record* begin() const { return records.data(); }
  const Record* end() const { return records.data() + count; }
};

// An image of a luminous object, found by the run.
struct ImagePointRecord {
  std::string label;  // the luminous object's label followed by "'"
  float x = 0, y = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t arrowFlag = 0;
  int32_t imageSide = 0;  // 0 real; 1 or 2 virtual (reflected / refracted extensions)
  int32_t surface = 0, step = 0;
  int32_t luminousIndex = 0;
};

// A line between two image points of one image link.
struct ImageLinkLineRecord {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t linkIndex = 0;
  int32_t imageSide = 0, surface = 0, step = 0;
};

struct AnimationRecord {
  int32_t type = 0;  // 0 move along a path, 1 rotate
  int32_t target_kind = 0;
  std::string target_name;
  int32_t target_index = -1;
  int32_t anchor = 0;
  std::string path_name;
  int32_t path_index = -1;
  std::string mode;  // "单向", "双向" or "一次"
  int32_t direction = 0;
  float step = 0;
  uint8_t finished = 0;
  float x = 0, y = 0;
  float start_angle = 0, end_angle = 0;
  float current_angle = 0;
};

inline constexpr int kTrailPointCapacity = 500;

struct ImageTrailRecord {
  int32_t active = 0;
  int32_t source = 0;
  int32_t image_index = 0;
  int32_t point_count = 0;
  std::array<std::array<int32_t, 2>, kTrailPointCapacity> points{};
};

// ---- The working tables of the ray-tracing run ----

// A straight face in model coordinates. For the arc kinds (4, 5, 8, 9) the
// points are the chord; the tracer meets the arc of the record at `index`.
struct SurfaceRecord {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float angle = 0;  // direction of the two pixel points, first to second
  float slope = 0, intercept = 0;
  int32_t kind = 0;
  int32_t index = 0;
};

// The current piece of one traced ray, in model coordinates.
struct TraceRayRecord {
  float x = 0, y = 0;
  float slope = 0, intercept = 0;
  float angle = 0;
  float indexFactor = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t insideMarker = -1;
  int32_t luminousIndex = -1;
};

// One piece of a luminous object's ray after a hit, or its backward extension.
struct RayPathRecord {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float slope = 0, intercept = 0;
  float angle = 0;
  int32_t state = 0;  // 2 open half-line, 1 closed segment
  int32_t luminousIndex = 0;
  int32_t step = 0;
  int32_t surface = 0;
  int32_t side = 0;  // 0 forward; 1 or 2 a backward extension after that side
};

inline constexpr int kSurfaceCapacity = 300;
inline constexpr int kTraceRayCapacity = 700;
inline constexpr int kRayPathCapacity = 300;

struct ObjectTables {
  ObjectTable<LightRayRecord, 100> LightRayTable;
  ObjectTable<GlassBlockRecord, 30> GlassBlockTable;
  ObjectTable<PrismRecord, 30> PrismTable;
  ObjectTable<ArcBlockRecord, 30> ArcBlockTable;
  ObjectTable<ArcSlabRecord, 30> ArcSlabTable;
  ObjectTable<ConvexLensRecord, 30> ConvexLensTable;
  ObjectTable<ConcaveLensRecord, 30> ConcaveLensTable;
  ObjectTable<ConvexMirrorRecord, 30> ConvexMirrorTable;
  ObjectTable<ConcaveMirrorRecord, 30> ConcaveMirrorTable;
  ObjectTable<PlaneMirrorRecord, 30> PlaneMirrorTable;
  ObjectTable<LineObjectRecord, 30> LineObjectTable;
  ObjectTable<TextObjectRecord, 30> TextObjectTable;
  ObjectTable<AngleToolRecord, 30> AngleToolTable;
  ObjectTable<LuminousObjectRecord, 10> LuminousObjectTable;
  ObjectTable<ImageLinkRecord, 5> ImageLinkTable;
  ObjectTable<LightSourceRecord, 5> LightSourceTable;
  ObjectTable<RodMarkerRecord, 1> RodMarkerTable;

  RunTable<AnimationRecord, 5> AnimationTable;
  RunTable<ImagePointRecord, 50> ImagePointTable;
  RunTable<ImageLinkLineRecord, 50> ImageLinkLineTable;
  RunTable<ImageTrailRecord, 5> ImageTrailTable;

  // Settings and state of the window.
  int32_t AxisColor = 0;
  int32_t BackgroundColor = 0;
  int32_t NormalColor = 0;
  int32_t AnimationTick = 0;
  int32_t RunState = 0;  // 0 running or idle, 1 paused, -1 stopped
  int32_t SlowRunDelay = 0;
  int32_t LastX = 0, LastY = 0, DragMode = 0, PointerX = 0, PointerY = 0;
  int32_t GrabDX = 0, GrabDY = 0, GrabWidth = 0, GrabHeight = 0, GrabHandle = 0;
  int32_t PickedKind = 0;
  int32_t OriginX = 0, OriginY = 0;
  int32_t Scale = 0;  // model units per pixel
  int32_t LineWidth = 0;
  int32_t ShowNormals = 0;
  int32_t ShowPartialReflection = 0;
  int32_t ShowIncidentExtensions = 0;
  int32_t ShowReflectedExtensions = 0;
  int32_t ShowRefractedExtensions = 0;
  int32_t ShowGuideLines = 0;
};

// Empties the seventeen object tables and the image and trail tables, drops
// the pick, and puts the display switches to their defaults. Records,
// `current` fields, colours, origin, scale, run state and animations stay.
void ClearQj(ObjectTables& t);
// The capacity of the table of `kind`; 0 for a code that names no table.
int TableCapacity(int32_t kind);

// The platform colour of three channels: the low byte of each, 0x00BBGGRR.
inline uint32_t PackColor(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<uint32_t>(red) & 0xFF) | ((static_cast<uint32_t>(green) & 0xFF) << 8) |
         ((static_cast<uint32_t>(blue) & 0xFF) << 16);
}
template <class Record>
uint32_t ColorOf(const Record& r) {
  return PackColor(r.red, r.green, r.blue);
}

}  // namespace light
