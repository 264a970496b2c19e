/*
 * Keeps the names in a plain vector searched from the front; Add does not look for duplicates, so
 * a caller wanting unique names asks Contains first.
 */
#include "thermal/manager/variable_names.h"

#include <algorithm>

namespace thermal {

bool VariableNames::Add(const std::string& name) {
  if (names_.size() >= kCapacity) return false;
  names_.push_back(name);
  return true;
}

void VariableNames::Remove(const std::string& name) {
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) names_.erase(it);
}

bool VariableNames::Contains(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

}  // namespace thermal
