#pragma once
// The fixed work tables that the readers of the older experiment formats and
// the formula evaluator fill while they run: their capacities are part of
// what those readers accept, so an index from a file is checked against them
// instead of trusted. The record layouts belong to the code that uses each
// table.
#include <array>
#include <cstddef>

namespace circuit {

inline constexpr size_t kOldRecordTableSize = 1000;  // records of the older formats
inline constexpr size_t kOldTextTableSize = 1000;    // their texts
inline constexpr size_t kOldLinkTableSize = 500;
inline constexpr size_t kOldSetTableSize = 100;
inline constexpr size_t kFormulaTableSize = 100;  // shared by the formula evaluator and the reader

template <class Record, size_t Capacity>
class FixedTable {
 public:
  static constexpr size_t kCapacity = Capacity;

  // The record at a 0-based index; null beyond the capacity.
  Record* At(size_t index) { return index < Capacity ? &records_[index] : nullptr; }
  const Record* At(size_t index) const { return index < Capacity ? &records_[index] : nullptr; }
  // Every record back to its empty state.
  void Clear() { records_.fill(Record{}); }

 private:
  std::array<Record, Capacity> records_{};
};

}  // namespace circuit
