#pragma once
// A hash index over the variable table that gives exactly what
// allbl::find_bl gives (the first record of that name, nothing at or after
// the first record with an empty name, every ',' of the searched name read
// as '.') without a linear scan. The table's records are written by many
// hands (editors, readers, the engine), so the index never trusts itself:
// Sync compares the names it was built from with the table's and rebuilds
// when any differs, which costs one pass of short comparisons instead of one
// scan per look-up.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mechanics/model/variables.h"

namespace mech {

class VariableIndex {
 public:
  // Brings the index in step with the table.
  void Sync(const allbl& table);
  // The answer of table.find_bl(name) for the table of the last Sync.
  int Find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> names_;  // the leading named records, as indexed
  std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;
};

}  // namespace mech
