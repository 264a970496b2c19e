/*
 * Makes, empties and repairs the tables of a circuit scene, and runs the variable table whose
 * values are held as text. In that table a write first gets its slot, then stamps a new version
 * and marks what was derived from the old text as stale. Lookups by name, parsed numbers and shown
 * texts are rebuilt only when next asked for. Those reads fill caches even through const methods,
 * so two threads must not read one table at once without a lock. The scene functions rely on used
 * records forming a prefix, and terminal searches share one visiting order.
 */
#include "classic/circuit/model/scene.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/stamp.h"
#include "platform/text/number.h"

namespace volt {

namespace {

// Holds at most one freed block. Its destructor returns the block when the thread ends; being per
// thread, it needs no lock.
struct KeptScene {
  void* block = nullptr;
  size_t bytes = 0;
  ~KeptScene() { ::operator delete(block); }
};
thread_local KeptScene kept_scene;

}  // namespace

void* VoltScene::operator new(size_t bytes) {
  // Only an exact size match is reused, and the exchange empties the holder so that one block
  // cannot be handed out twice.
  if (kept_scene.block && kept_scene.bytes == bytes) return std::exchange(kept_scene.block, nullptr);
  return ::operator new(bytes);
}

void VoltScene::operator delete(void* block, size_t bytes) noexcept {
  if (!block) return;
  // The block freed last wins: an older kept one goes back to the heap first, otherwise its
  // pointer would be lost.
  if (kept_scene.block) ::operator delete(kept_scene.block);
  kept_scene.block = block;
  kept_scene.bytes = bytes;
}

// ---- the variable slots --------------------------------------------------------

namespace {

// Versions are taken from one count for every table of the process, so a
// version recorded against one table never matches a slot it was not read from.
uint64_t NextVersion() { return base::NewStamp(); }

}  // namespace

// The index and the number are dropped before the caller writes through the pointer. So the
// pointer must not be kept across a later lookup: that would rebuild the index, and a further
// write would then go unnoticed.
BL* VariableSlots::Writer::operator->() const {
  BL& record = slots_.Slot(i_);
  slots_.names_indexed_ = false;
  slots_.names_version_ = NextVersion();
  slots_.Written(i_);
  return &record;
}

size_t VariableSlots::Held(size_t i) { return std::min<size_t>(i, kVariables - 1); }

// Only the records are copied. The other table's name index consists of views into its own texts,
// so it would dangle here once that table changed.
VariableSlots& VariableSlots::operator=(const VariableSlots& other) {
  slots_ = other.slots_;
  Forget();
  return *this;
}

// Both sides forget: the texts that the other table's index viewed now belong to this one.
VariableSlots& VariableSlots::operator=(VariableSlots&& other) noexcept {
  slots_ = std::move(other.slots_);
  Forget();
  other.Forget();
  return *this;
}

// Called after the store was replaced or reordered. Giving every slot a new version, not just the
// changed ones, makes whatever was recorded against an old position compare as different.
void VariableSlots::Forget() {
  parsed_.clear();
  shown_.clear();
  first_named_.clear();
  names_indexed_ = false;
  names_version_ = NextVersion();
  versions_.resize(slots_.size());
  for (uint64_t& v : versions_) v = NextVersion();
}

BL& VariableSlots::Slot(size_t i) {
  i = Held(i);
  if (i >= slots_.size()) {
    // The names' views may point into texts that move with the store.
    names_indexed_ = false;
    // Slots between the old end and i come into being too, as fresh records with version 0.
    // Writing slot 5 of a one-slot table makes slots 1 to 5.
    slots_.resize(i + 1);
    versions_.resize(i + 1);
  }
  return slots_[i];
}

// Slot i must exist already, so Slot runs first. The parsed list may still be shorter than the
// store, hence the test; shown texts need no mark because they compare versions.
void VariableSlots::Written(size_t i) {
  if (Held(i) < parsed_.size()) parsed_[Held(i)].known = false;
  versions_[Held(i)] = NextVersion();
}

void VariableSlots::Set(size_t i, BL record) {
  Slot(i) = std::move(record);
  names_indexed_ = false;
  names_version_ = NextVersion();
  Written(i);
}

void VariableSlots::SetValue(size_t i, std::string value) {
  BL& slot = Slot(i);
  // The bound variables are written at every tick, mostly with what they
  // held: that changes nothing anything made from the value.
  if (slot.value == value) return;
  slot.value = std::move(value);
  Written(i);
}

int32_t VariableSlots::FirstNamed(std::string_view name) const {
  if (name.empty()) return -1;
  if (!names_indexed_) {
    first_named_.clear();
    first_named_.reserve(slots_.size());
    longest_name_ = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
      const std::string& own = slots_[i].name;
      if (own.empty()) continue;
      // try_emplace leaves an existing entry alone, so the lowest index wins for a repeated name:
      // with "a", "b", "a" in slots 0 to 2, "a" gives 0.
      first_named_.try_emplace(own, int32_t(i));
      longest_name_ = std::max(longest_name_, own.size());
    }
    names_indexed_ = true;
  }
  // A name longer than any held is not hashed at all.
  if (name.size() > longest_name_) return -1;
  const auto found = first_named_.find(name);
  return found == first_named_.end() ? -1 : found->second;
}

// The returned text is a view into the slot's value, good only until that slot is written or the
// store grows or is replaced. A text that is no number gives an empty view for a stored slot.
VariableSlots::Number VariableSlots::ValueNumber(size_t i) const {
  const std::string& value = (*this)[i].value;
  if (i >= slots_.size()) {
    double v = 0;
    const bool ok = text::TryStrToFloat(value, v);
    return {ok, v, value};
  }
  if (parsed_.size() < slots_.size()) parsed_.resize(slots_.size());
  Parsed& p = parsed_[i];
  const char separator = text::DecimalSeparator();
  // The same text can read differently under another decimal separator, so the separator is part
  // of what makes a kept number valid.
  if (!p.known || p.separator != separator) {
    p = Parsed{.known = true, .separator = separator};
    p.ok = text::TryStrToFloat(value, p.value);
    // A number's text holds no blank: what the reading passed over are the
    // blanks around it.
    const size_t first = value.find_first_not_of(' ');
    const size_t last = value.find_last_not_of(' ');
    // For " 3.5 " the first non-blank is at 1 and the last at 3, so the number's text begins at 1
    // and is 3 long.
    if (p.ok && first != std::string::npos) {
      p.begin = first;
      p.size = last - first + 1;
    }
  }
  return {p.ok, p.value, std::string_view(value).substr(p.begin, p.size)};
}

// The kept text is matched by version and separator, not by `show`, so callers must pass the same
// function for a table each time. The reference lasts until the list of shown texts is resized or
// cleared.
const std::string& VariableSlots::Shown(size_t i, ShowValue show) const {
  // Fresh slots all read alike: their text is kept past the written ones.
  if (shown_.size() <= slots_.size()) shown_.resize(slots_.size() + 1);
  // Any index past the store shares the one extra cell. If the store later grows over that cell,
  // its text still fits, since an unwritten slot has version 0 too.
  i = std::min(i, slots_.size());
  ShownText& t = shown_[i];
  const char separator = text::DecimalSeparator();
  const uint64_t version = Version(i);
  if (!t.known || t.version != version || t.separator != separator) {
    t.text = show(*this, i);
    t.version = version;
    t.separator = separator;
    t.known = true;
  }
  return t.text;
}

void VariableSlots::Clear() {
  slots_.clear();
  Forget();
}

// Construction alone is not enough: clearing also sets the device terminals' offsets, the dual
// meters' resistances and the clock variable.
std::unique_ptr<VoltScene> MakeScene() {
  auto scene = std::make_unique<VoltScene>();
  clear_scene(*scene);
  return scene;
}

void init_variable_table(ALLBL& table) {
  table.bl.Clear();
  BL clock;
  clock.name = "t";
  clock.description = "时间变量";
  table.bl.Set(0, std::move(clock));
  table.count = 1;
}

namespace {

// The offsets come in terminal order, which differs between the two tables: the voltmeter's second
// terminal lies at 6 and its third at 33, the ammeter's the other way round.
void ClearDualMeters(std::array<DUAL_METER_REC, kDualMeters>& table, double low, double high,
                     const std::array<Offset, 3>& offsets) {
  for (DUAL_METER_REC& m : table) {
    m.name.clear();
    m.x = m.y = 0;
    m.resistance_low = low;
    m.resistance_high = high;
    m.orientation = 0;
    for (int t = 0; t < 3; ++t) m.terminal[size_t(t)] = {0, offsets[size_t(t)].dx, offsets[size_t(t)].dy};
    m.inner_id = m.branch_id = m.last_id = 0;
    m.solution = {};
  }
}

}  // namespace

// At the limit the counter no longer moves, so the caller must store the id in a record before
// asking for another; otherwise the same one comes back.
int32_t NewNodeId(VoltScene& s) {
  if (s.last_node_id < INT32_MAX) return ++s.last_node_id;
  // Free records carry ids too (a rheostat keeps its branch ids when it is
  // cleared): taking them all is simpler than asking which still count.
  std::vector<int32_t> ids;
  for (const PART_REC& p : s.part_table) ids.insert(ids.end(), {p.node_a, p.node_b, p.own_id});
  for (const RHEOSTAT_REC& r : s.rheostat_table) {
    ids.insert(ids.end(), r.branch_ids.begin(), r.branch_ids.end());
    ids.insert(ids.end(), r.inner_nodes.begin(), r.inner_nodes.end());
    for (const Terminal& t : r.terminal) ids.push_back(t.id);
  }
  for (const WIRE_REC& w : s.wire_table) ids.insert(ids.end(), {w.end_a_id, w.end_b_id, w.own_id});
  // A wire set aside by the solver is not in the wire table at that time, so its ids are gathered
  // separately.
  const WIRE_REC& held = s.scratch.reserved_wire;
  ids.insert(ids.end(), {held.end_a_id, held.end_b_id, held.own_id});
  for (const auto* table : {&s.dual_voltmeter_table, &s.dual_ammeter_table}) {
    for (const DUAL_METER_REC& m : *table) {
      ids.insert(ids.end(), {m.inner_id, m.branch_id, m.last_id});
      for (const Terminal& t : m.terminal) ids.push_back(t.id);
    }
  }
  for (const SPDT_REC& t : s.spdt_table) {
    ids.insert(ids.end(), {t.branch1_id, t.branch2_node, t.last_id});
    for (const Terminal& k : t.terminal) ids.push_back(k.id);
  }
  for (const RELAY_REC& r : s.relay_table) {
    ids.insert(ids.end(), {r.branch_id, r.last_id});
    for (const Terminal& t : r.terminal) ids.push_back(t.id);
  }
  std::sort(ids.begin(), ids.end());
  // Far fewer ids than an int holds: some id above 0 is free.
  int32_t id = 1;
  // Ids below the candidate, such as zeros and repeats, are passed over. Sorted ids 0, 1, 1, 2, 4
  // move the candidate from 1 to 2 to 3, and 4 ends the search with 3.
  for (const int32_t taken : ids) {
    if (taken > id) break;
    if (taken == id) ++id;
  }
  return id;
}

// Frees every record by zeroing its key field, but not all other fields: a component keeps its
// position, pin offsets and sizes. The view mode, mouse state, device clocks, event programs and
// solve count are left as they are.
void clear_scene(VoltScene& scene) {
  scene.last_node_id = 0;
  scene.experiment_file_name.clear();
  scene.format_code = 0;
  for (BLACK_BOX_REC& b : scene.black_box_table) {
    b.in_use = 0;
    b.password.clear();
  }
  for (NOTE_REC& n : scene.note_table) {
    n.in_use = 0;
    n.lines.clear();
    n.has_fields = 0;
    n.shown = NoteShown();
  }
  for (PART_REC& p : scene.part_table) {
    p.name.clear();
    p.kind = p.orientation = p.open = 0;
    p.node_a = p.node_b = p.own_id = 0;
    p.value = {};
    p.potential_a = p.potential_b = p.current = 0;
  }
  for (WIRE_REC& w : scene.wire_table) {
    w.name.clear();
    w.colour = Rgb(50, 50, 150);
    w.end_a_id = w.end_b_id = 0;
    w.points = {};
    w.point_count = w.wire_kind = w.own_id = 0;
  }
  for (SPDT_REC& s : scene.spdt_table) {
    s.in_use = s.spdt_param = s.position = 0;
    s.terminal = {Terminal{0, -48, 9}, Terminal{0, 0, 27}, Terminal{0, 46, 9}};
    s.branch1_id = s.branch2_node = s.last_id = 0;
  }
  for (RELAY_REC& r : scene.relay_table) {
    r.in_use = r.show_value = r.pulled_in = 0;
    r.coil_resistance = r.pull_in_current = 0;
    r.terminal = {Terminal{0, -35, 24}, Terminal{0, -10, 24}, Terminal{0, 39, -2}, Terminal{0, 39, 12}};
    r.branch_id = r.last_id = 0;
  }
  for (RHEOSTAT_REC& r : scene.rheostat_table) {
    r.in_use = 0;
    for (Terminal& t : r.terminal) t.id = 0;
    r.inner_nodes = {};
  }
  ClearDualMeters(scene.dual_voltmeter_table, 990, 4000, {Offset{-37, 50}, Offset{6, 50}, Offset{33, 50}});
  ClearDualMeters(scene.dual_ammeter_table, 0.025, 0.1, {Offset{-37, 50}, Offset{33, 50}, Offset{6, 50}});
  scene.branches = {};
  init_variable_table(scene.allbl);
  for (size_t w = 0; w < scene.graph_window_table.size(); ++w) {
    scene.graph_bitmaps[w].reset();
    GRAPH_WINDOW_REC& g = scene.graph_window_table[w];
    const GRAPH_WINDOW_REC cleared;
    // Position and transparency are not part of clearing; everything else is.
    const int32_t x = g.x, y = g.y, transparent = g.transparent;
    g = cleared;
    g.x = x;
    g.y = y;
    g.transparent = transparent;
  }
  for (USER_PICTURE_REC& u : scene.user_picture_table) {
    u.bitmap.reset();
    u.mask.reset();
    u.x = u.y = u.in_use = 0;
  }
}

void rotate_pin_offsets(VoltScene& scene) {
  const int n = UsedCount(scene.part_table);
  for (int i = 0; i < n; ++i) {
    PART_REC& p = scene.part_table[size_t(i)];
    if (p.kind == kVoltmeter || p.kind == kAmmeter || p.kind == kGalvanometer) continue;
    if (p.kind == kAccumulator || p.kind == kAccumulatorPack) {
      // The two accumulators turn over rather than round: terminals swap sides.
      for (int k = 0; k < 2; ++k) {
        const Offset a = p.pin_a[size_t(k)], b = p.pin_b[size_t(k)];
        // Each terminal takes the other's dx and keeps its own dy: a (-20, 5) and b (20, 8) become
        // a (20, 5) and b (-20, 8). Only entries 3 and 4 are made.
        p.pin_a[size_t(k + 2)] = {b.dx, a.dy};
        p.pin_b[size_t(k + 2)] = {a.dx, b.dy};
      }
      continue;
    }
    // Each entry is a quarter turn of the one two places before, so k must rise: later entries are
    // made from those just written. An offset (-30, 0) in entry 1 gives (0, 30), (30, 0) and (0,
    // -30) in entries 3, 5 and 7.
    for (int k = 0; k < 6; ++k) {
      const Offset a = p.pin_a[size_t(k)], b = p.pin_b[size_t(k)];
      p.pin_a[size_t(k + 2)] = {a.dy, -a.dx};
      p.pin_b[size_t(k + 2)] = {b.dy, -b.dx};
    }
  }
}

// Closes one gap per call. With slots 0, 1, 3 and 4 used, the gap is 2 and the end 5: 3 moves to
// 2, 4 to 3, and slot 4 is freed. Wire indices above the gap that are held elsewhere then name a
// different wire.
void compact_wires(VoltScene& scene) {
  auto& wires = scene.wire_table;
  int gap = 0;
  while (gap < kWires && wires[size_t(gap)].wire_kind != 0) ++gap;
  if (gap == kWires) return;
  // Records past the used run are free already; moving them down as well
  // would only shift the slot a wire in progress has reserved.
  int end = gap + 1;
  while (end < kWires && wires[size_t(end)].wire_kind != 0) ++end;
  for (int i = gap; i + 1 < end; ++i) wires[size_t(i)] = std::move(wires[size_t(i + 1)]);
  // The move leaves the wire's kind and ids behind in the last slot; without this reset the wire
  // would be there twice.
  wires[size_t(end - 1)] = WIRE_REC{};
}

namespace {

// The range is symmetric, so negative values stay negative: -5000000 becomes -1000000. A position
// plus an offset then reaches 2000000 at most, far inside an int32_t.
void Keep(int32_t& v, int32_t limit = kCoordinateLimit) { v = std::clamp(v, -limit, limit); }

template <class Record, size_t N>
void KeepCentres(std::array<Record, N>& table) {
  for (Record& r : table) {
    Keep(r.x);
    Keep(r.y);
  }
}

}  // namespace

// Goes through whole tables, free records included, so it does not depend on the used prefix.
void KeepSceneDrawable(VoltScene& s) {
  for (PART_REC& p : s.part_table) {
    Keep(p.x);
    Keep(p.y);
    for (auto* offsets : {&p.pin_a, &p.pin_b, &p.half_size}) {
      for (Offset& o : *offsets) {
        Keep(o.dx);
        Keep(o.dy);
      }
    }
  }
  KeepCentres(s.rheostat_table);
  KeepCentres(s.spdt_table);
  KeepCentres(s.relay_table);
  KeepCentres(s.dual_voltmeter_table);
  KeepCentres(s.dual_ammeter_table);
  KeepCentres(s.graph_window_table);
  KeepCentres(s.user_picture_table);
  for (WIRE_REC& w : s.wire_table) {
    for (WirePoint& pt : w.points) {
      Keep(pt.x);
      Keep(pt.y);
    }
  }
  for (NOTE_REC& n : s.note_table) {
    for (int32_t* v : {&n.x, &n.y, &n.width, &n.height}) Keep(*v);
    Keep(n.font_height, kNoteFontLimit);
    Keep(n.font_size, kNoteFontLimit);
  }
  for (BLACK_BOX_REC& b : s.black_box_table)
    for (int32_t* v : {&b.left, &b.top, &b.width, &b.height}) Keep(*v);
}

// `at` is written only when the id is found.
bool TerminalPosition(const VoltScene& scene, int32_t id, WirePoint& at) {
  return VisitTerminals(scene, [&](int32_t terminal, WirePoint p) {
    if (terminal != id) return false;
    at = p;
    return true;
  });
}

bool TerminalNear(const VoltScene& scene, int x, int y, int32_t& id) {
  return VisitTerminals(scene, [&](int32_t terminal, WirePoint p) {
    // The bounds are strict, so a terminal at x = 100 is hit from 95 to 105. Where terminals
    // overlap, the first in search order wins, not the nearest.
    if (!(p.x - 6 < x && x < p.x + 6 && p.y - 6 < y && y < p.y + 6)) return false;
    id = terminal;
    return true;
  });
}

}  // namespace volt
