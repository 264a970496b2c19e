/*
 * Keeps a copy of the table's leading names and a hash map from each to its position. Find answers
 * for the last Sync, so changed names need a new Sync first.
 */
#include "mechanics/script/variable_index.h"

#include <algorithm>

namespace mech {

void VariableIndex::Sync(const allbl& table) {
  const int n = std::min<int>(table.count, static_cast<int>(table.records.size()));
  int named = 0;
  while (named < n && !table[named].name.empty()) ++named;
  bool same = static_cast<int>(names_.size()) == named;
  for (int i = 0; same && i < named; ++i) same = names_[i] == table[i].name;
  if (same) return;
  names_.resize(named);
  first_.clear();
  first_.reserve(named);
  for (int i = 0; i < named; ++i) {
    names_[i] = table[i].name;
    // An existing entry is kept, so among duplicates the lowest index wins.
    first_.try_emplace(names_[i], i);
  }
}

int VariableIndex::Find(std::string_view name) const {
  std::string with_points;
  if (name.find(',') != std::string_view::npos) {
    with_points.assign(name);
    std::replace(with_points.begin(), with_points.end(), ',', '.');
    // The view needs with_points alive until the look-up.
    name = with_points;
  }
  const auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

}  // namespace mech
