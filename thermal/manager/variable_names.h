#pragma once
// The names of the variables an experiment defines, in creation order, so
// that dialogs can list them and refuse a name twice. It holds 1000.
#include <cstddef>
#include <string>
#include <vector>

namespace thermal {

class VariableNames {
 public:
  static constexpr size_t kCapacity = 1000;
  // False, and nothing added, when the registry is full.
  bool Add(const std::string& name);
  // The first entry equal to the name goes; later ones move down.
  void Remove(const std::string& name);
  bool Contains(const std::string& name) const;
  size_t Count() const { return names_.size(); }
  const std::vector<std::string>& Names() const { return names_; }
  void Clear() { names_.clear(); }
  // Back to the first `count` names (what a refused document had added goes).
  void Truncate(size_t count) {
    if (count < names_.size()) names_.resize(count);
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace thermal
