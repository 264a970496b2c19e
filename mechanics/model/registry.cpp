/*
 * Keeps the records in insertion order and finds them by linear search, the first match winning.
 * Every change to the list or its names steps generation_, which makes Model::ElementRecordIndex
 * recompute the indices it cached.
 */
#include "mechanics/model/registry.h"

#include <utility>

namespace mech {

int Registry::Add(SUB_STRUCT record) {
  if (Count() >= kMaxRegistry) return -1;
  ++generation_;
  entries_.push_back(std::make_unique<SUB_STRUCT>(std::move(record)));
  return Count() - 1;
}

int Registry::FindObjectByName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[i]->name == name) return i;
  }
  return -1;
}

// Renames every record called old_name, duplicates included; the result is 0 even when none
// matched.
int Registry::RenameObject(std::string_view old_name, std::string_view new_name) {
  ++generation_;
  for (auto& entry : entries_) {
    if (entry->name == old_name) entry->name = new_name;
  }
  return 0;
}

void Registry::PurgeUnnamedObjects() {
  ++generation_;
  int i = 0;
  while (i < Count()) {
    if (entries_[i]->kind == 0 || entries_[i]->name.empty()) {
      entries_.erase(entries_.begin() + i);  // the next entry now stands at i
    } else {
      ++i;
    }
  }
}

void Registry::Clear() {
  ++generation_;
  entries_.clear();
}

}  // namespace mech
