#pragma once
// Where an element-bound variable lives in the scene: its element found by
// name in its kind's table, and the field its suffix names (the suffix table
// of the element-bound variables). Shared by the refresh and the write-back.
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>

#include "mechanics/model/model.h"

namespace mech {

enum class FieldType {
  kNone,         // the kind has no such suffix (or the region's shape code none)
  kNumber,       // a double of the record
  kTypeCode,     // an integer kept as a double (.type)
  kFlag,         // .enable / .visible: an int32 of the element or of its attribute record
  kDegrees,      // electric field direction: degrees in the variable, radians in the record
  kMass,         // moving object .m: the configured mass, floored on write
  kObjectState,  // moving object .x .y .vx .vy: current value, initial value too at design time
  kTrackEnd,     // straight track end points: the derived line follows
  kCircleX,      // circular magnetic field, derived from its bounding square
  kCircleY,
  kCircleR,
};

struct FieldRef {
  FieldType type = FieldType::kNone;
  double* value = nullptr;
  double* initial = nullptr;  // kObjectState
  int32_t* flag = nullptr;    // kFlag of a moving object
  int record = -1;            // kFlag of other kinds: the attribute record (-1 none)
  bool visible_flag = false;  // kFlag: .visible rather than .enable
  int slot = -1;              // the element's slot
};

// The elements of every kind by name, built once per pass (names do not
// change within a refresh or a write-back). A table is searched up to its
// first free slot, as the scene itself ends there.
class ElementSlots {
 public:
  void Build(const Model& model);
  // Slot of the element of `kind` named `name`, or -1.
  int Find(int kind, std::string_view name) const;

 private:
  std::array<std::unordered_map<std::string_view, int>, kPulley + 1> by_kind_;
};

// The field of `suffix` (with its point, ".vx") of element `slot` of `kind`.
FieldRef ResolveField(Model& model, int kind, int slot, std::string_view suffix);

// Kinds whose element without an attribute record is reported ("error")
// when its variables are refreshed / written back.
bool ReportsMissingRecordOnRefresh(int kind);
bool ReportsMissingRecordOnWrite(int kind);

}  // namespace mech
