/*
 * Turns an element's name and a suffix such as ".vx" into pointers to the doubles or flags of the
 * scene that a script variable stands for. ElementSlots::Build indexes the model's names by kind,
 * Find gives the slot, and ResolveField looks the suffix up for that slot: through constant row
 * tables for the kinds kept in element tables, by direct code for moving objects, nails and
 * pulleys. The FieldRef it returns points into the model, so it is good only while that model
 * stays in place.
 */
#include "mechanics/script/element_fields.h"

namespace mech {
namespace {

struct Row {
  std::string_view suffix;
  int value;  // 1-based record value
  FieldType type;
};

constexpr Row kPointChargeRows[] = {{".x", 1, FieldType::kNumber}, {".y", 2, FieldType::kNumber}, {".q", 3, FieldType::kNumber}};
// The region kinds bind .top to their lower y bound (value 2) and .bottom to the upper (value 4).
constexpr Row kElectricRows[] = {{".top", 2, FieldType::kNumber},  {".bottom", 4, FieldType::kNumber},
                                 {".left", 1, FieldType::kNumber}, {".right", 3, FieldType::kNumber},
                                 {".e", 6, FieldType::kNumber},    {".deg", 5, FieldType::kDegrees}};
// Unlike in the electric rows, .deg is a plain number here, bound without the conversion between
// degrees and radians that kDegrees asks for.
constexpr Row kMagneticRectRows[] = {{".top", 2, FieldType::kNumber},  {".bottom", 4, FieldType::kNumber},
                                     {".left", 1, FieldType::kNumber}, {".right", 3, FieldType::kNumber},
                                     {".b", 6, FieldType::kNumber},    {".deg", 5, FieldType::kNumber}};
// .x and .r both point at value 1 and differ by type alone: the record holds the bounding square,
// and the type tells the caller which circle measure to derive from it.
constexpr Row kMagneticCircleRows[] = {{".x", 1, FieldType::kCircleX}, {".y", 2, FieldType::kCircleY},
                                       {".r", 1, FieldType::kCircleR}, {".b", 6, FieldType::kNumber},
                                       {".deg", 5, FieldType::kNumber}};
constexpr Row kCentreRows[] = {{".x", 1, FieldType::kNumber}, {".y", 2, FieldType::kNumber}, {".m", 3, FieldType::kNumber}};
constexpr Row kDampingRows[] = {{".top", 2, FieldType::kNumber},  {".bottom", 4, FieldType::kNumber},
                                {".left", 1, FieldType::kNumber}, {".right", 3, FieldType::kNumber},
                                {".type", 7, FieldType::kTypeCode}, {".n", 5, FieldType::kNumber},
                                {".k", 6, FieldType::kNumber}};
constexpr Row kHangingSpringRows[] = {{".x", 1, FieldType::kNumber}, {".y", 2, FieldType::kNumber},
                                      {".k", 4, FieldType::kNumber}, {".l", 3, FieldType::kNumber},
                                      {".type", 5, FieldType::kTypeCode}};
constexpr Row kConnectingSpringRows[] = {{".k", 4, FieldType::kNumber}, {".l", 3, FieldType::kNumber},
                                         {".type", 5, FieldType::kTypeCode}};
constexpr Row kStraightTrackRows[] = {{".x1", 6, FieldType::kTrackEnd}, {".y1", 7, FieldType::kTrackEnd},
                                      {".x2", 8, FieldType::kTrackEnd}, {".y2", 9, FieldType::kTrackEnd},
                                      {".u", 10, FieldType::kNumber},   {".u0", 11, FieldType::kNumber}};
constexpr Row kArcTrackRows[] = {{".x", 1, FieldType::kNumber},     {".y", 2, FieldType::kNumber},
                                 {".r", 5, FieldType::kNumber},     {".s_deg", 3, FieldType::kNumber},
                                 {".e_deg", 4, FieldType::kNumber}};
constexpr Row kEndLengthRows[] = {{".x", 1, FieldType::kNumber}, {".y", 2, FieldType::kNumber}, {".l", 3, FieldType::kNumber}};

// The shape matters for magnetic regions alone. A kind without rows gives an empty span, so its
// lookup ends with type kNone.
std::span<const Row> RowsOf(int kind, double shape) {
  switch (kind) {
    case kPointCharge:
      return kPointChargeRows;
    case kElectricField:
      return kElectricRows;
    case kMagneticField:
      return IsCircularRegion(shape) ? std::span<const Row>(kMagneticCircleRows) : kMagneticRectRows;
    case kGravitationCentre:
      return kCentreRows;
    case kDampingMedium:
      return kDampingRows;
    case kHangingSpring:
      return kHangingSpringRows;
    case kConnectingSpring:
      return kConnectingSpringRows;
    case kStraightTrack:
      return kStraightTrackRows;
    case kArcTrack:
      return kArcTrackRows;
    case kHangingString:
    case kHangingRod:
      return kEndLengthRows;
    default:
      return {};
  }
}

// An unknown suffix falls through the tests and leaves type kNone with null pointers. The position
// and velocity suffixes carry a pointer to the initial value too, so that a write at design time
// can set both.
FieldRef MovingObjectField(S_OBJ& o, std::string_view s) {
  FieldRef f;
  auto number = [&f](double& v) {
    f.type = FieldType::kNumber;
    f.value = &v;
  };
  auto state = [&f](double& v, double& v0) {
    f.type = FieldType::kObjectState;
    f.value = &v;
    f.initial = &v0;
  };
  if (s == ".m") {
    f.type = FieldType::kMass;
    f.value = &o.m0;
  } else if (s == ".q") {
    number(o.q);
  } else if (s == ".k") {
    number(o.elastic);
  } else if (s == ".x") {
    state(o.x, o.x0);
  } else if (s == ".y") {
    state(o.y, o.y0);
  } else if (s == ".vx") {
    state(o.vx, o.vx0);
  } else if (s == ".vy") {
    state(o.vy, o.vy0);
  } else if (s == ".ax") {
    number(o.ax);
  } else if (s == ".ay") {
    number(o.ay);
  } else if (s == ".fx") {
    number(o.apply_fx);
  } else if (s == ".fy") {
    number(o.apply_fy);
  } else if (s == ".enable" || s == ".visible") {
    f.type = FieldType::kFlag;
    f.visible_flag = s == ".visible";
    f.flag = f.visible_flag ? &o.visible : &o.enable;
  }
  return f;
}

}  // namespace

void ElementSlots::Build(const Model& model) {
  // Emptied first because the keys are views that do not own the names: entries of an earlier
  // build could point at text that has changed since.
  for (auto& m : by_kind_) m.clear();
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i)
    by_kind_[kMovingObject].try_emplace(model.objects[i].name, i);
  for (int kind = kPointCharge; kind <= kConnectingRod; ++kind) {
    const ElementTableBase* table = model.ElementTableOf(kind);
    if (!table) continue;
    // try_emplace keeps an entry that is already there, so of two elements of one kind with the
    // same name the lower slot wins: with "a" in slots 2 and 5, Find gives 2.
    for (int s = 0; s < kMaxElements && !table->Name(s).empty(); ++s) by_kind_[kind].try_emplace(table->Name(s), s);
  }
  for (int i = 0; i < kMaxNails && model.nails[i].used != 0; ++i) by_kind_[kNail].try_emplace(model.nails[i].name, i);
  for (int i = 0; i < kMaxPulleys && model.pulleys[i].used != 0; ++i)
    by_kind_[kPulley].try_emplace(model.pulleys[i].name, i);
}

int ElementSlots::Find(int kind, std::string_view name) const {
  if (kind < 0 || kind >= static_cast<int>(by_kind_.size())) return -1;
  const auto it = by_kind_[kind].find(name);
  return it == by_kind_[kind].end() ? -1 : it->second;
}

// The slot must be a valid one, as Find gives on success; it is used as an index without a test.
FieldRef ResolveField(Model& model, int kind, int slot, std::string_view suffix) {
  if (kind == kMovingObject) {
    FieldRef f = MovingObjectField(model.objects[slot], suffix);
    f.slot = slot;
    return f;
  }
  FieldRef f;
  f.slot = slot;
  double shape = 0;
  ElementTableBase* table = model.ElementTableOf(kind);
  // Value counts from 0, so this is the record's fifth value, the same one the magnetic .deg rows
  // bind.
  if (kind == kMagneticField) shape = table->Value(slot, 4);
  // Handled before the rows, since these flags are not among the record's doubles; nails and
  // pulleys pass without an element table.
  if (suffix == ".enable" || suffix == ".visible") {
    if (kind != kNail && kind != kPulley && !table) return f;
    f.type = FieldType::kFlag;
    f.visible_flag = suffix == ".visible";
    return f;  // the attribute record is the caller's to find
  }
  if (kind == kNail || kind == kPulley) {
    double* x = kind == kNail ? &model.nails[slot].x : &model.pulleys[slot].x;
    double* y = kind == kNail ? &model.nails[slot].y : &model.pulleys[slot].y;
    if (suffix == ".x") f.value = x;
    if (suffix == ".y") f.value = y;
    if (f.value) f.type = FieldType::kNumber;
    return f;
  }
  if (!table) return f;
  for (const Row& row : RowsOf(kind, shape)) {
    if (row.suffix != suffix) continue;
    f.type = row.type;
    // Rows count from 1 and Value from 0: .deg of an electric field is value 5, so index 4.
    f.value = &table->Value(slot, row.value - 1);
    return f;
  }
  return f;
}

// This set contains both kinds of the write set, so a nail or pulley is reported in both
// directions, the other three kinds on refresh alone.
bool ReportsMissingRecordOnRefresh(int kind) {
  return kind == kArcTrack || kind == kHangingString || kind == kConnectingRope || kind == kNail ||
         kind == kPulley;
}

bool ReportsMissingRecordOnWrite(int kind) { return kind == kNail || kind == kPulley; }

}  // namespace mech
