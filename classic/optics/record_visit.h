#pragma once
// Reaching one record of the table an ObjectKind names, with the record's
// own type: the mouse and the animations act on "the record at index i of
// the table of kind k" for every kind alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "classic/optics/tables.h"

namespace light {

// Calls f(table) with the table of `kind`; false (and no call) for a code
// that names no table.
template <class Tables, class F>
bool VisitTable(Tables& t, int32_t kind, F&& f) {
  static_assert(std::is_same_v<std::remove_const_t<Tables>, ObjectTables>);
  auto at = [&](auto& table) {
    f(table);
    return true;
  };
  switch (kind) {
    case kLightRay:
      return at(t.LightRayTable);
    case kGlassBlock:
      return at(t.GlassBlockTable);
    case kPrism:
      return at(t.PrismTable);
    case kArcBlock:
      return at(t.ArcBlockTable);
    case kArcSlab:
      return at(t.ArcSlabTable);
    case kConvexLens:
      return at(t.ConvexLensTable);
    case kConcaveLens:
      return at(t.ConcaveLensTable);
    case kConvexMirror:
      return at(t.ConvexMirrorTable);
    case kConcaveMirror:
      return at(t.ConcaveMirrorTable);
    case kPlaneMirror:
      return at(t.PlaneMirrorTable);
    case kLineObject:
      return at(t.LineObjectTable);
    case kTextObject:
      return at(t.TextObjectTable);
    case kAngleTool:
      return at(t.AngleToolTable);
    case kLuminousObject:
      return at(t.LuminousObjectTable);
    case kImageLink:
      return at(t.ImageLinkTable);
    case kLightSource:
      return at(t.LightSourceTable);
    case kRodMarker:
      return at(t.RodMarkerTable);
    default:
      return false;
  }
}

// Calls f(record) for record `index` of the table of `kind` when that is a
// record in use; false (and no call) otherwise.
template <class Tables, class F>
bool VisitRecord(Tables& t, int32_t kind, int index, F&& f) {
  bool visited = false;
  VisitTable(t, kind, [&](auto& table) {
    if (index < 0 || index >= table.count || index >= table.kCapacity) return;
    f(table.records[static_cast<size_t>(index)]);
    visited = true;
  });
  return visited;
}

// The number of records in use in the table of `kind`, within its capacity.
inline int CountOf(const ObjectTables& t, int32_t kind) {
  int count = 0;
  VisitTable(t, kind, [&](const auto& table) {
    count = table.count < 0 ? 0 : std::min(table.count, table.kCapacity);
  });
  return count;
}

// The picked record's index in the table of `kind` (-1 for no table).
inline int CurrentIndex(const ObjectTables& t, int32_t kind) {
  int current = -1;
  VisitTable(t, kind, [&](const auto& table) { current = table.current; });
  return current;
}

// The record types whose geometry is a circular arc about a centre.
template <class R>
inline constexpr bool kIsArcRecord = std::is_same_v<R, ArcBlockRecord> || std::is_same_v<R, ArcSlabRecord> ||
                                     std::is_same_v<R, SphericalMirrorRecord>;

// The record types whose geometry is the segment (x1, y1)-(x2, y2).
template <class R>
inline constexpr bool kIsSegmentRecord =
    std::is_same_v<R, LightRayRecord> || std::is_same_v<R, LensRecord> ||
    std::is_same_v<R, PlaneMirrorRecord> || std::is_same_v<R, LineObjectRecord> ||
    std::is_same_v<R, ImageLinkRecord> || std::is_same_v<R, LightSourceRecord> ||
    std::is_same_v<R, RodMarkerRecord>;

// The boxes given by two corners.
template <class R>
inline constexpr bool kIsBoxRecord =
    std::is_same_v<R, GlassBlockRecord> || std::is_same_v<R, TextObjectRecord>;

// Records with a third point (x3, y3) that moves with the others.
template <class R>
inline constexpr bool kHasThirdPoint = std::is_same_v<R, PrismRecord> || std::is_same_v<R, AngleToolRecord>;

// The record's type with const and reference taken off.
template <class R>
using RecordOf = std::remove_cvref_t<R>;

}  // namespace light
