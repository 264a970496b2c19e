#pragma once
// Program variables and event programs.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mechanics/model/tables.h"

namespace mech {

// kMaxVariables variable records. Few experiments use more than a handful,
// so records are made a block at a time when first written: one never
// written reads as a free record (empty names, values "0"), exactly what a
// reset leaves. Blocks never move, so a reference to a record stays valid.
class VariableRecords {
 public:
  VariableRecords() = default;
  VariableRecords(const VariableRecords& other);
  VariableRecords& operator=(const VariableRecords& other);
  VariableRecords(VariableRecords&&) noexcept = default;
  VariableRecords& operator=(VariableRecords&&) noexcept = default;

  size_t size() const { return kMaxVariables; }
  bool empty() const { return false; }
  bl& operator[](size_t i);
  const bl& operator[](size_t i) const;
  // How many leading records have been made; the rest are free.
  size_t Made() const;

 private:
  static constexpr size_t kBlock = 128;
  using Block = std::array<bl, kBlock>;
  std::vector<std::unique_ptr<Block>> blocks_;
};

// The variable table: records 0..count-1 are in use; record 0 is "t".
class allbl {
 public:
  int32_t count = 0;
  // Values are held as text.
  VariableRecords records;
  bl& operator[](int i) { return records[i]; }
  const bl& operator[](int i) const { return records[i]; }

  // Index of the variable named `name` (every ',' read as '.'); the scan
  // stops at the first record with an empty name. -1 when not found.
  int find_bl(std::string_view name) const;
  // Removes variable `index`; later records move down; -1 does nothing.
  void delete_bl(int index);
  // Renames the variables (and descriptions) of element `old_name`.
  void rename_bl_owner(std::string_view old_name, std::string_view new_name);
  // Appends a variable at `count`; refuses a full table with the overflow
  // message and returns -1, otherwise returns the new index.
  int Append(const bl& record);
  // Whether one more element variable may be registered (count <= 9998);
  // when not, shows "变量数量溢出。".
  bool CanRegister() const;

  // Value of variable i as a number (false when the text is no number).
  bool TryValue(int i, double& out) const;
  void SetValue(int i, double v);
};

// Every record: empty name and description, values "0"; then record 0 is
// "t" / "Time" and the count becomes 1.
void ResetVariableTable(allbl& table);

// The event-program store: program 0 runs every tick, program i + 1 belongs
// to one-line note i.
class allcx {
 public:
  allcx();
  int32_t count = 0;
  std::vector<cx> programs;  // kMaxPrograms
  cx& operator[](int i) { return programs[i]; }
  const cx& operator[](int i) const { return programs[i]; }

  // Removes program `index`; later programs move down. Out of range does nothing.
  void delete_cx(int index);
  // Count 1, every line count 0, program 0's second head word 3.
  void Clear();
};

// Shows the variable-overflow message.
void ReportVariableOverflow();

}  // namespace mech
