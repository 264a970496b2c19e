/*
 * Holds the variable table as text values and the event programs, with the add, find, rename and
 * delete steps that keep both lists packed. Variable records live in blocks of 128 that appear
 * when a non-const access first reaches them, while const reads of later records share one free
 * record. Code that adds variables can ask CanRegister first, then Append puts the record at count
 * and raises it. Deleting shifts later entries down, so indexes held from before a delete may
 * point at a different entry. ResetVariableTable and allcx::Clear bring the two stores to their
 * starting state.
 */
#include "mechanics/model/variables.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// A free variable record as the reset leaves it.
void ClearVariable(bl& record) {
  record = bl{};
  record.value = "0";
  record.initial = "0";
}

}  // namespace

void ReportVariableOverflow() { sys::Ui().MessageBox(sys::Tr(43, "变量数量溢出。"), "", sys::Buttons::Ok); }

namespace {

// One shared record stands in for the records not made yet, so const reads can return a reference
// without allocating.
const bl& FreeVariable() {
  static const bl free = [] {
    bl record;
    ClearVariable(record);
    return record;
  }();
  return free;
}

}  // namespace

VariableRecords::VariableRecords(const VariableRecords& other) { *this = other; }

// Copies the blocks themselves, so the two tables share no records. The self check matters because
// clear() would destroy the source before it is read.
VariableRecords& VariableRecords::operator=(const VariableRecords& other) {
  if (this == &other) return *this;
  blocks_.clear();
  for (const auto& block : other.blocks_) blocks_.push_back(std::make_unique<Block>(*block));
  return *this;
}

// The last block may reach past kMaxVariables, so the product is capped to keep loops over made
// records in range.
size_t VariableRecords::Made() const { return std::min(blocks_.size() * kBlock, size_t{kMaxVariables}); }

bl& VariableRecords::operator[](size_t i) {
  if (i >= kMaxVariables) throw std::out_of_range("variable index out of range");
  // Makes all the blocks up to the one needed: index 300 in an empty table makes three, then lands
  // in block 2, slot 44.
  while (i >= blocks_.size() * kBlock) {
    auto block = std::make_unique<Block>();
    for (bl& record : *block) ClearVariable(record);
    blocks_.push_back(std::move(block));
  }
  return (*blocks_[i / kBlock])[i % kBlock];
}

const bl& VariableRecords::operator[](size_t i) const {
  if (i >= kMaxVariables) throw std::out_of_range("variable index out of range");
  return i < Made() ? (*blocks_[i / kBlock])[i % kBlock] : FreeVariable();
}

int allbl::find_bl(std::string_view name) const {
  std::string with_points;
  // with_points is declared outside the if because name views it until the scan ends.
  if (name.find(',') != std::string_view::npos) {
    with_points.assign(name);
    std::replace(with_points.begin(), with_points.end(), ',', '.');
    name = with_points;
  }
  const int n = std::min<int>(count, kMaxVariables);
  for (int i = 0; i < n; ++i) {
    const std::string& candidate = records[i].name;
    if (candidate.empty()) return -1;
    if (candidate == name) return i;
  }
  return -1;
}

void allbl::delete_bl(int index) {
  if (index < 0 || index >= std::min<int>(count, kMaxVariables)) return;
  // Records past the ones made are free already: moving them down changes nothing.
  const int made = static_cast<int>(records.Made());
  // With 128 records made and index 2, records 3 to 127 move to 2 to 126 and record 127 is
  // cleared.
  for (int i = index; i + 1 < made; ++i) records[i] = std::move(records[i + 1]);
  // The vacated last record becomes free rather than a copy of its neighbour.
  if (index < made) ClearVariable(records[made - 1]);
  --count;
}

void allbl::rename_bl_owner(std::string_view old_name, std::string_view new_name) {
  if (old_name.empty()) return;
  const int n = std::min<int>(count, kMaxVariables);
  // Starts at 1 to leave the time variable alone. Renaming A to B turns "A.x" into "B.x", but
  // "AB.x" stays, as the whole part before the first dot must match.
  for (int i = 1; i < n; ++i) {
    bl& v = records[i];
    const size_t dot = v.name.find('.');
    if (dot != std::string::npos && dot > 0 && std::string_view(v.name).substr(0, dot) == old_name) {
      v.name = std::string(new_name) + v.name.substr(dot);
    }
    const size_t blank = v.description.find(' ');
    if (blank != std::string::npos && blank > 0 &&
        std::string_view(v.description).substr(0, blank) == old_name) {
      v.description = std::string(new_name) + v.description.substr(blank);
    }
  }
}

int allbl::Append(const bl& record) {
  if (count < 0 || count >= kMaxVariables) {
    ReportVariableOverflow();
    return -1;
  }
  records[count] = record;
  return count++;
}

bool allbl::CanRegister() const {
  if (count > kVariableRegisterLimit) {
    ReportVariableOverflow();
    return false;
  }
  return true;
}

// An index out of range gives false here, where the record access itself would throw.
bool allbl::TryValue(int i, double& out) const {
  if (i < 0 || i >= kMaxVariables) return false;
  return text::TryStrToFloat(records[i].value, out);
}

void allbl::SetValue(int i, double v) {
  if (i < 0 || i >= kMaxVariables) return;
  records[i].value = text::FloatToStr(v);
}

void ResetVariableTable(allbl& table) {
  // Clears the made records in place and keeps their blocks. Writing record 0 below makes the
  // first block if there was none.
  for (size_t i = 0; i < table.records.Made(); ++i) {
    bl& v = table.records[i];
    v.name.clear();
    v.description.clear();
    v.value = "0";
    v.initial = "0";
  }
  table.records[0].name = "t";
  table.records[0].description = "Time";
  table.count = 1;
}

allcx::allcx() : programs(kMaxPrograms) {}

void allcx::delete_cx(int index) {
  if (index < 0 || index >= kMaxPrograms) return;
  for (int i = index; i + 1 < kMaxPrograms; ++i) programs[i] = std::move(programs[i + 1]);
  // The vacated last program becomes empty rather than a copy of its neighbour.
  programs[kMaxPrograms - 1] = cx{};
  // Deleting an empty slot at or beyond count still shifts the programs but leaves count as it is.
  if (index < count) --count;
}

void allcx::Clear() {
  count = 1;
  // Zeroing the line counts is enough to empty the programs; their other contents stay in memory.
  for (cx& program : programs) program.line_count = 0;
  programs[0].head[0] = 3;
}

}  // namespace mech
