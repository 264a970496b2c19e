#pragma once
// The list of common-attribute records, found by object name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mechanics/model/tables.h"

namespace mech {

// Entries 0..Count()-1 are records; there are no gaps. Every change goes
// through this class, which counts them in Generation(), so that cached
// look-ups (Model::ElementEnabled) can never answer from a stale state.
class Registry {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Read access to entry i (0 <= i < Count()).
  const SUB_STRUCT& operator[](int i) const { return *entries_[i]; }
  // Write access to entry i; counts as a change of the registry. Use the
  // reference at once and do not keep it across other calls on the model:
  // a name changed through a kept reference is a change no cache can see.
  SUB_STRUCT& Edit(int i) {
    ++generation_;
    return *entries_[i];
  }
  // Appends a record; returns its index, or -1 when the list is full.
  int Add(SUB_STRUCT record);
  // Index of the first entry named `name`, -1 when none is.
  int FindObjectByName(std::string_view name) const;
  // Every entry named `old_name` gets `new_name`. Returns 0.
  int RenameObject(std::string_view old_name, std::string_view new_name);
  // Removes every entry whose kind is 0 or whose name is empty.
  void PurgeUnnamedObjects();
  // Removes every entry.
  void Clear();
  uint64_t Generation() const { return generation_; }

 private:
  std::vector<std::unique_ptr<SUB_STRUCT>> entries_;
  uint64_t generation_ = 1;
};

}  // namespace mech
