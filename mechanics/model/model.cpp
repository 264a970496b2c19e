#include "mechanics/model/model.h"

#include <stdexcept>

namespace mech {

namespace {

// Position of each element kind in the enable cache (the stored order).
int ElementSlotIndex(int kind) {
  switch (kind) {
    case kDampingMedium:
      return 0;
    case kGravitationCentre:
      return 1;
    case kPointCharge:
      return 2;
    case kElectricField:
      return 3;
    case kMagneticField:
      return 4;
    case kHangingSpring:
      return 5;
    case kConnectingSpring:
      return 6;
    case kStraightTrack:
      return 7;
    case kArcTrack:
      return 8;
    case kHangingString:
      return 9;
    case kConnectingRope:
      return 10;
    case kHangingRod:
      return 11;
    case kConnectingRod:
      return 12;
    default:
      return -1;
  }
}

}  // namespace

const std::string& cx::Line(int i) const {
  static const std::string kEmpty;
  if (i < 0 || i >= static_cast<int>(lines.size())) return kEmpty;
  return lines[i];
}

std::string& cx::MutableLine(int i) {
  // A program has room for kMaxProgramLines lines; writing outside them
  // would corrupt memory or grow a program past its capacity.
  if (i < 0 || i >= kMaxProgramLines) throw std::out_of_range("program line index out of range");
  if (i >= static_cast<int>(lines.size())) lines.resize(i + 1);
  return lines[i];
}

Model::Model() = default;

std::unique_ptr<Model> NewModel() {
  auto model = std::make_unique<Model>();
  model->ResetExperiment();
  return model;
}

std::array<ElementTableBase*, 13> Model::ElementTablesInFileOrder() { return ElementTablesOf(*this); }

ElementTableBase* Model::ElementTableOf(int kind) {
  const int index = ElementSlotIndex(kind);
  return index < 0 ? nullptr : ElementTablesInFileOrder()[index];
}

const ElementTableBase* Model::ElementTableOf(int kind) const {
  return const_cast<Model*>(this)->ElementTableOf(kind);
}

int Model::ElementRecordIndex(int kind, int slot) const {
  const int table_index = ElementSlotIndex(kind);
  if (table_index < 0 || slot < 0 || slot >= kMaxElements) return -1;
  const std::string& name = ElementTableOf(kind)->Name(slot);
  EnableCacheEntry& entry = enable_cache_[table_index][slot];
  // The entry is valid only for the registry state and the element name it
  // was computed from; anything else recomputes it by the linear search.
  if (entry.generation != registry.Generation() || entry.name != name ||
      (entry.index >= 0 && registry[entry.index].name != name)) {
    entry.index = registry.FindObjectByName(name);
    entry.name = name;
    entry.generation = registry.Generation();
  }
  return entry.index;
}

bool Model::ElementEnabled(int kind, int slot) const {
  const int index = ElementRecordIndex(kind, slot);
  return index >= 0 && registry[index].enable != 0;
}

int Model::FindObjectIndex(int type, std::string_view name) const {
  if (type == 1) {
    for (int i = 0; i < kMaxMovingObjects && objects[i].kind != 0; ++i) {
      if (objects[i].name == name) return i;
    }
  } else if (type == 2) {
    for (int i = 0; i < kMaxAuxPoints && points[i].used != 0; ++i) {
      if (points[i].name == name) return i;
    }
  }
  return -1;
}

int Model::MovingObjectCount() const {
  int n = 0;
  while (n < kMaxMovingObjects && objects[n].kind != 0) ++n;
  return n;
}

}  // namespace mech
