#pragma once
// The classic circuit player's scene: fixed-capacity tables that live as long
// as the player. A record is used or free by one key field, the used records
// of a table form a prefix from index 0, and every loop stops at the first
// free record or at the capacity. Wires name the ids of the terminals they
// join; the solver treats equal ids as one node.
//
// Offset tables of a component are kept 0-based here: what the player calls
// entry k (counted from 1) is index k - 1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/engine/matrix.h"
#include "classic/circuit/model/picture.h"

namespace volt {

// ---- capacities -----------------------------------------------------------
inline constexpr int kPictureSlots = 54;
inline constexpr int kParts = 200;
inline constexpr int kBlackBoxes = 100;
inline constexpr int kNotes = 100;
inline constexpr int kSpdts = 50;
inline constexpr int kRelays = 50;
inline constexpr int kRheostats = 50;
inline constexpr int kWires = 500;
inline constexpr int kWirePoints = 100;
inline constexpr int kBranches = 500;
inline constexpr int kDualMeters = 200;
inline constexpr int kGraphWindows = 10;
inline constexpr int kGraphCurves = 5;
inline constexpr int kUserPictures = 200;
inline constexpr int kVariables = 10000;
inline constexpr int kPrograms = 110;
inline constexpr int kProgramLines = 500;
// The equation store is numbered from 1; at most 499 unknowns are solved.
inline constexpr int kMatrixSize = 501;
inline constexpr int kMaxUnknowns = 499;

// ---- constants of the network ----------------------------------------------
inline constexpr double kOpenResistance = 1e14;
inline constexpr double kWireResistance = 1e-80;
// wire_kind values
inline constexpr int kStraightWire = 1;
inline constexpr int kTemporaryWire = 3;
inline constexpr int kCurvedWire = 4;

// ---- selection codes of the device tables (components use their kind) -----
inline constexpr int kSelectRheostat = 12;
inline constexpr int kSelectDualVoltmeter = 41;
inline constexpr int kSelectDualAmmeter = 51;
inline constexpr int kSelectSpdt = 71;
inline constexpr int kSelectRelay = 81;
inline constexpr int kSelectNote = 1000;
inline constexpr int kSelectBlackBox = 2000;
inline constexpr int kSelectGraphWindow = 3000;
inline constexpr int kSelectUserPicture = 4000;

// ---- CircuitTypeCode -------------------------------------------------------
enum CircuitTypeCode : int32_t {
  kResistor = 1,
  kPowerSupply = 2,
  kVoltmeter = 4,
  kAmmeter = 5,
  kBulb = 6,
  kSwitch = 7,
  kFuse = 8,
  kResistanceWire = 13,
  kResistanceBox = 14,
  kDryCell = 21,
  kAccumulator = 22,
  kDryCellPack = 23,
  kAccumulatorPack = 24,
  kBattery9V = 25,
  kGalvanometer = 52,
  kOhmmeter = 53,
  kMultimeter = 54,
  kMilliammeter = 55,
  kSignalLamp = 61,
  kBell = 62,
  kDiode = 82,
  kLeadOutLine = 83,
  kWaterLevelGauge = 84,
  kThermometer = 85,
  kCoilAndMagnet = 91,
  kRodOnRails = 92,
  kAcGenerator = 93,
  kDcMotor = 94,
  kDcGenerator = 95,
};

// Colours are 0x00BBGGRR.
constexpr int32_t Rgb(int r, int g, int b) { return int32_t(r | g << 8 | b << 16); }
inline constexpr int32_t kWhite = 0x00FFFFFF;

// ---- records -----------------------------------------------------------------
struct Offset {
  int32_t dx = 0, dy = 0;
  bool operator==(const Offset&) const = default;
};

// A terminal of a device: its id and its offset from the device's centre.
struct Terminal {
  int32_t id = 0, dx = 0, dy = 0;
  bool operator==(const Terminal&) const = default;
};

struct PART_REC {
  std::string name;
  int32_t kind = 0;
  int32_t orientation = 0;  // 0 = free record, else 1..8
  int32_t show_value = 0;
  int32_t open = 0;  // 1 = conducts nothing (its branch gets kOpenResistance)
  int32_t x = 0, y = 0;
  int32_t node_a = 0, node_b = 0;
  int32_t own_id = 0;
  std::array<Offset, 8> pin_a{}, pin_b{}, half_size{};
  std::array<double, 7> value{};
  double potential_a = 0, potential_b = 0;
  double current = 0;
  bool operator==(const PART_REC&) const = default;
};

struct RHEOSTAT_REC {
  std::string name;
  int32_t x = 0, y = 0;
  int32_t in_use = 0;
  int32_t show_value = 0;
  double total_resistance = 0;
  double rheostat_param = 0;
  double slider_position = 0;  // 0..1 along the coil
  std::array<double, 4> resistance_parts{};
  std::array<int32_t, 4> branch_ids{};
  // terminal[0] starts branch 1, terminal[1] ends branch 2, terminal[2]
  // starts branch 3, terminal[3] ends branch 4.
  std::array<Terminal, 4> terminal{};
  // [0] ends branch 1, [1] starts branch 2, [2] ends branch 3, [3] starts branch 4.
  std::array<int32_t, 4> inner_nodes{};
  std::array<double, 8> solution{};
  bool operator==(const RHEOSTAT_REC&) const = default;
};

struct WirePoint {
  int32_t x = 0, y = 0;
  bool operator==(const WirePoint&) const = default;
};

struct WireSolution {
  int32_t variable = 0;  // number of the wire's current in the equations
  double current = 0;    // amperes, positive from end a to end b
  double extra = 0;      // cleared by every solve
  bool operator==(const WireSolution&) const = default;
};

struct WIRE_REC {
  std::string name;
  int32_t colour = Rgb(50, 50, 150);
  int32_t end_a_id = 0, end_b_id = 0;
  std::array<WirePoint, kWirePoints> points{};
  int32_t point_count = 0;
  int32_t wire_kind = 0;  // 0 free, 1 straight, 4 curved, 3 temporary
  int32_t own_id = 0;
  WireSolution solution;
  bool operator==(const WIRE_REC&) const = default;
};

// Both dual-range tables: terminal 1 - first-range resistor - inner node
// (joined to terminal 2 by a wire of the meter's own) - second-range
// resistor - terminal 3.
struct DUAL_METER_REC {
  std::string name;
  int32_t x = 0, y = 0;
  double resistance_low = 0, resistance_high = 0;
  int32_t orientation = 0;  // 0 = free record, 1 normal, 2 mirrored
  int32_t meter_param = 0;
  std::array<Terminal, 3> terminal{};
  int32_t inner_id = 0;
  // terminal 1, inner node, terminal 2, terminal 3
  std::array<double, 4> solution{};
  int32_t branch_id = 0;
  int32_t last_id = 0;
  bool operator==(const DUAL_METER_REC&) const = default;
};

struct SPDT_REC {
  std::string name;
  int32_t x = 0, y = 0;
  int32_t in_use = 0;
  int32_t spdt_param = 0;
  int32_t position = 0;  // 0 raised, 1 left contact (first branch), 2 right (second)
  std::array<Terminal, 3> terminal{};
  int32_t branch1_id = 0;
  int32_t branch2_node = 0;
  int32_t last_id = 0;
  // terminal 1, terminal 2, branch2_node, terminal 3
  std::array<double, 4> solution{};
  bool operator==(const SPDT_REC&) const = default;
};

struct RELAY_REC {
  std::string name;
  int32_t x = 0, y = 0;
  int32_t in_use = 0;
  int32_t show_value = 0;
  int32_t pulled_in = 0;
  double coil_resistance = 0;
  double pull_in_current = 0;
  // coil ends 1, 2; contact ends 3, 4
  std::array<Terminal, 4> terminal{};
  int32_t branch_id = 0;
  int32_t last_id = 0;
  // the four terminals' potentials, then the coil current
  std::array<double, 5> solution{};
  bool operator==(const RELAY_REC&) const = default;
};

// Font style bits of a note.
inline constexpr uint8_t kNoteBold = 1, kNoteItalic = 2, kNoteUnderline = 4, kNoteStrikeOut = 8;

// What a note last showed, so that its fields are replaced again only when
// something they read has changed: the lines it was made from (as far as
// their cut can reach), the lines with their fields replaced, the variable
// slots read with the versions they had, and what the lookups by name
// depended on. Not part of the note's value: notes compare alike whatever
// they showed.
struct NoteShown {
  std::vector<std::string> source;
  std::vector<std::string> lines;
  std::vector<std::pair<int32_t, uint64_t>> reads;
  uint64_t names = 0;
  int32_t count = -1;
  char separator = 0;
  bool made = false;
  // The drawing showed `lines` since they were made.
  bool drawn = false;
  bool operator==(const NoteShown&) const { return true; }
};

struct NOTE_REC {
  int32_t in_use = 0;
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  uint8_t charset = 0;
  int32_t colour = 0;
  int32_t font_height = 0;
  uint8_t pitch = 0;
  int32_t font_size = 0;
  uint8_t style = 0;
  std::string font_name;
  std::vector<std::string> lines;
  uint8_t has_fields = 0;
  NoteShown shown;
  bool operator==(const NOTE_REC&) const = default;
};

struct BLACK_BOX_REC {
  int32_t in_use = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t colour = 0;
  std::string password;
  bool operator==(const BLACK_BOX_REC&) const = default;
};

struct GraphCurve {
  int32_t colour = 0;
  int32_t kept_1 = 1;
  std::string x_name = "无变量", y_name = "无变量";
  int32_t kept_2 = 0;
  double prev_x = 0, cur_x = 0;
  int32_t kept_3 = 0;
  double prev_y = 0, cur_y = 0;
  bool operator==(const GraphCurve&) const = default;
};

struct GRAPH_WINDOW_REC {
  double x_unit = 1, y_unit = 1;
  float x_step = 30, y_step = 30;
  float origin_dx = -60, origin_dy = 60;
  int32_t back_colour = kWhite;
  int32_t axis_colour = 0;
  int32_t label_colour = 0xFF;
  bool show_axes = true, show_major = true;
  std::string major_style = "网格";
  bool show_minor = true;
  std::string minor_style = "标尺";
  bool show_labels = true;
  int32_t line_width = 2;
  int32_t in_use = 0;
  int32_t x = 0, y = 0;
  int32_t transparent = 0;
  int32_t state = 2;  // 1 recording, 2 stopped, 3 cleared, 0 lost a variable
  std::array<GraphCurve, kGraphCurves> curve{};
  double elapsed = 0;
  bool operator==(const GRAPH_WINDOW_REC&) const = default;
};

struct USER_PICTURE_REC {
  PicturePtr bitmap;
  PicturePtr mask;  // never made by the player; freed with the record
  int32_t x = 0, y = 0;
  int32_t in_use = 0;
};

// A variable: every value is held as text.
struct BL {
  int32_t stored_int_1 = 0;
  int32_t stored_int_2 = 0;
  std::string binding;  // "<object name> <quantity word>", empty when free
  std::string name;
  std::string description;
  std::string value = "0";
  std::string initial = "0";
  bool operator==(const BL&) const = default;
};

// The kVariables slots of the variable table. A slot that was never
// written reads as a fresh BL; only written slots take memory, so an empty
// table costs nothing to make, clear or free (a full one of ten thousand
// slots of texts made every scene slow to start).
//
// Programs, note fields and graph windows look names up and read values as
// numbers at every step, a program up to millions of times: a scan of the
// table per name, or a parse of a value text the file made long per use,
// made one step take minutes. So the slots keep an index of their names and
// each value text's number, and every write goes through Set, Edit,
// SetValue, RemoveIf or Clear, which drop what the write may have made wrong;
// nothing hands out a writable reference that could change a name behind the
// index's back.
class VariableSlots {
 public:
  // Slot i to write any field of, its name too: each access through -> drops
  // the name index and the slot's number, so the next lookup sees the write.
  class Writer {
   public:
    BL* operator->() const;

   private:
    friend class VariableSlots;
    Writer(VariableSlots& slots, size_t i) : slots_(slots), i_(i) {}
    VariableSlots& slots_;
    size_t i_;
  };

  // A value text read as text::TryStrToFloat reads it (with the decimal
  // separator of the time), and the number's own text, its blanks taken off.
  struct Number {
    bool ok = false;
    double value = 0;
    std::string_view text;
  };

  VariableSlots() = default;
  VariableSlots(const VariableSlots& other) : slots_(other.slots_) { Forget(); }
  VariableSlots(VariableSlots&& other) noexcept : slots_(std::move(other.slots_)) {
    Forget();
    other.Forget();
  }
  VariableSlots& operator=(const VariableSlots& other);
  VariableSlots& operator=(VariableSlots&& other) noexcept;

  const BL& operator[](size_t i) const {
    static const BL fresh;
    ++reads_;
    return i < slots_.size() ? slots_[i] : fresh;
  }
  // The records read through [] so far: what a lookup or a step cost, for
  // checks that it does not grow with the table.
  uint64_t Reads() const { return reads_; }
  Writer Edit(size_t i) { return Writer(*this, i); }
  void Set(size_t i, BL record);
  // Only the value text: the names stay indexed.
  void SetValue(size_t i, std::string value);

  // The first slot called `name` among all the slots held, whatever the
  // table's count; -1 for an empty name or one that no slot has. Names
  // compare byte for byte.
  int32_t FirstNamed(std::string_view name) const;
  // Slot i's value as a number, read once for every text written.
  Number ValueNumber(size_t i) const;
  // A number that changes whenever slot i's value text does (writing the
  // same text again is no change), and when slots are replaced or move; no
  // two texts of any slot share one. A slot never written has 0.
  uint64_t Version(size_t i) const { return i < versions_.size() ? versions_[i] : 0; }
  // Changes whenever a name may have changed, or slots moved: what a lookup
  // by name found may now be another slot.
  uint64_t NamesVersion() const { return names_version_; }
  // Slot i's value as `show` writes it, made once for every text written
  // (and again when the decimal separator changes).
  using ShowValue = std::string (*)(const VariableSlots&, size_t);
  const std::string& Shown(size_t i, ShowValue show) const;

  // Every slot back to a fresh one.
  void Clear();
  // Removes the slots in [from, to) that `gone` picks (asked once for each
  // slot written, in order); the others move down in their order and the
  // slots freed at the end of the range are fresh. Returns how many went.
  template <class Gone>
  size_t RemoveIf(size_t from, size_t to, Gone&& gone);
  static constexpr size_t size() { return kVariables; }

 private:
  struct Parsed {
    bool known = false;
    bool ok = false;
    char separator = 0;
    double value = 0;
    size_t begin = 0, size = 0;  // of the number's text within the value
  };
  // Writes beyond the capacity land in the last slot.
  static size_t Held(size_t i);
  struct ShownText {
    uint64_t version = 0;
    char separator = 0;
    bool known = false;
    std::string text;
  };
  // Slot i, made when first written; growing the store may move every text.
  BL& Slot(size_t i);
  void Written(size_t i);
  // Drops what was derived from the slots and gives every slot, and the
  // names, a new version.
  void Forget();

  std::vector<BL> slots_;
  std::vector<uint64_t> versions_;
  uint64_t names_version_ = 0;
  mutable std::vector<Parsed> parsed_;
  mutable std::vector<ShownText> shown_;
  // The first slot of every name, over views of the slots' own names.
  mutable std::unordered_map<std::string_view, int32_t> first_named_;
  mutable size_t longest_name_ = 0;
  mutable bool names_indexed_ = false;
  mutable uint64_t reads_ = 0;
};

template <class Gone>
size_t VariableSlots::RemoveIf(size_t from, size_t to, Gone&& gone) {
  to = std::min(to, slots_.size());
  size_t kept = from;
  for (size_t i = from; i < to; ++i) {
    if (gone(std::as_const(slots_[i]))) continue;
    if (kept != i) slots_[kept] = std::move(slots_[i]);
    ++kept;
  }
  if (kept >= to) return 0;
  for (size_t i = kept; i < to; ++i) slots_[i] = BL{};
  Forget();
  return to - kept;
}

struct ALLBL {
  int32_t count = 1;
  VariableSlots bl;
};

// An event program. Its lines are kept as read: line_count of them, at most
// kProgramLines.
struct CX {
  int32_t line_count = 0;
  std::array<int32_t, 3> words{};
  std::vector<std::string> lines;
  bool operator==(const CX&) const = default;
};

struct ALLCX {
  int32_t count = 0;
  std::array<CX, kPrograms> cx{};
};

// One branch of the network: a component or one internal part of a device.
// The current flows from end A to end B inside the part; the source voltage
// raises the potential from end A towards end B (e holds its negative).
struct BRANCH_REC {
  int32_t in_use = 0;
  int32_t visited = 0;
  double r = 0;
  double e = 0;
  int32_t end_a_id = 0, end_b_id = 0, own_id = 0;
  int32_t var_a = 0, var_b = 0, var_i = 0;
  double pot_a = 0, pot_b = 0, current = 0, voltage = 0;
};

// The system of one solve, numbered from 1 (row and column 0 unused): the
// node equations in the circuit lab's solver, which keeps a row's
// coefficients only and eliminates with the arithmetic of the plain dense
// elimination, bit for bit. A ladder of 499 unknowns holds a few thousand
// coefficients, not a quarter of a million.
struct EquationStore {
  struct Unknown {
    int32_t number = 0, id = 0;
  };
  std::array<Unknown, kMatrixSize> unknowns{};
  int32_t row_count = 0, column_count = 0;
  circuit::Matrix system;
  std::array<double, kMatrixSize> solution{};
};

// Look-up tables and saved state the solver reuses every step, so that a
// solve allocates nothing.
struct SolverScratch {
  struct IdIndex {
    int32_t id = 0, index = 0;
    bool operator<(const IdIndex& o) const { return id != o.id ? id < o.id : index < o.index; }
  };
  std::array<IdIndex, 2 * kBranches> branch_ends{};  // (end id, branch) both ends
  int32_t branch_end_count = 0;
  std::array<IdIndex, 2 * kWires> wire_ends{};  // (end id, wire) both ends
  int32_t wire_end_count = 0;
  std::array<IdIndex, kWires> wire_a{}, wire_b{};  // (end a / end b id, wire unknown)
  int32_t wire_a_count = 0, wire_b_count = 0;
  std::array<IdIndex, kMatrixSize> unknowns_by_id{};
  int32_t unknown_count = 0;
  std::array<int32_t, kParts> part_branch{};  // branch built from each component, -1 none
  std::array<double, kParts> lamp_current{};
  // The slot of a wire in progress, set aside while temporary wires exist.
  bool holding_reserved_wire = false;
  int32_t reserved_index = 0;
  WIRE_REC reserved_wire;
};

// The mouse and selection state of the window (all 0 at start). The tick
// and the solver read part of it, the mouse handling owns it.
struct MouseState {
  int32_t picked_kind = 0;
  int32_t picked_index = 0;
  int32_t wire_selected = 0;
  int32_t selected_wire = 0;
  int32_t left_down = 0;
  int32_t dragging = 0;
  int32_t wire_in_progress = 0;
  int32_t pending_wire = 0;  // the wire slot the wire in progress is written to
  int32_t slider_drag = 0, slider_index = 0;
  int32_t level_drag = 0, level_index = 0;
  int32_t magnet_drag = 0, magnet_index = 0, magnet_last_y = 0;
  int32_t spdt_press_side = 0;
  bool graph_origin_drag = false;
  int32_t graph_origin_window = 0;
  WirePoint band_start, last_point, grab_offset;
};

// The clock reading (milliseconds) of each device's last motion step, by
// component index. Never cleared: a record that moves down the table takes
// the cell of its new index.
struct DeviceClocks {
  std::array<uint32_t, kParts> rod_step_clock{};
  std::array<uint32_t, kParts> ac_generator_clock{};
  std::array<uint32_t, kParts> dc_generator_clock{};
  std::array<uint32_t, kParts> motor_step_clock{};
};

// One experiment with everything the player keeps of it. Large (several
// megabytes): make it with MakeScene, never on the stack.
struct VoltScene {
  std::array<PicturePtr, kPictureSlots> picture_slots{};
  std::array<PicturePtr, kParts> part_bitmaps{};
  std::array<BLACK_BOX_REC, kBlackBoxes> black_box_table{};
  std::array<NOTE_REC, kNotes> note_table{};
  std::array<PART_REC, kParts> part_table{};
  std::array<SPDT_REC, kSpdts> spdt_table{};
  std::array<RELAY_REC, kRelays> relay_table{};
  std::array<RHEOSTAT_REC, kRheostats> rheostat_table{};
  std::array<WIRE_REC, kWires> wire_table{};
  std::array<BRANCH_REC, kBranches> branches{};
  std::array<DUAL_METER_REC, kDualMeters> dual_voltmeter_table{};
  std::array<DUAL_METER_REC, kDualMeters> dual_ammeter_table{};
  std::array<PicturePtr, kGraphWindows> graph_bitmaps{};
  std::array<GRAPH_WINDOW_REC, kGraphWindows> graph_window_table{};
  std::array<USER_PICTURE_REC, kUserPictures> user_picture_table{};

  std::string experiment_file_name;
  int32_t last_node_id = 0;
  int32_t view_mode = 0;  // 0 picture view, 1 symbol view
  // The format code of the experiment's header line (0 before one was read).
  int32_t format_code = 0;

  ALLBL allbl;
  ALLCX allcx;
  MouseState mouse;
  DeviceClocks clocks;

  // Solver scratch: set when the scene needed more branches than the list holds.
  bool branch_overflow = false;
  // Counts the solves, each of which may change every solved value. What is
  // made from those values later (the bound variables, so the notes that
  // show them) compares it with the count it last followed, so it learns it
  // is behind whichever path solved: a step, a drag, a command.
  uint64_t solves = 0;
  // The count the bound variables were last brought up to (update_v).
  uint64_t solves_followed = 0;
  EquationStore equations;
  SolverScratch scratch;

  // The memory of the last scene freed on this thread is kept for the next:
  // a fresh block of this size is mapped page by page on every first touch,
  // which made a scene per start (a player, a tool, each input of a fuzzer)
  // cost far more than filling it.
  static void* operator new(size_t bytes);
  static void operator delete(void* block, size_t bytes) noexcept;
};

std::unique_ptr<VoltScene> MakeScene();

// ---- what makes a record used ---------------------------------------------------
inline bool IsUsed(const PART_REC& r) { return r.orientation != 0; }
inline bool IsUsed(const DUAL_METER_REC& r) { return r.orientation != 0; }
inline bool IsUsed(const WIRE_REC& r) { return r.wire_kind != 0; }
inline bool IsUsed(const RHEOSTAT_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const SPDT_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const RELAY_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const NOTE_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const BLACK_BOX_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const GRAPH_WINDOW_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const USER_PICTURE_REC& r) { return r.in_use != 0; }
inline bool IsUsed(const BRANCH_REC& r) { return r.in_use != 0; }

// The number of records before the first free one (the capacity when all are used).
template <class Record, size_t N>
int UsedCount(const std::array<Record, N>& table) {
  int n = 0;
  while (n < int(N) && IsUsed(table[size_t(n)])) ++n;
  return n;
}

// Is the component one of the given kinds?
inline bool IsSourceKind(int32_t kind) {
  return kind == kPowerSupply || kind == kDryCell || kind == kAccumulator || kind == kDryCellPack ||
         kind == kAccumulatorPack || kind == kBattery9V;
}

// ---- operations on the tables -------------------------------------------------
// Empties the scene (and the variable table) as before an experiment is read.
void clear_scene(VoltScene& scene);
// A new id (a wire drawn, a temporary wire of the solver): the one after
// last_node_id, which then holds it. A text may store the last id an int
// holds: from there the counter stays where it is and each new id is the
// smallest above 0 that no record carries, so the counter never wraps onto
// an id in use, nor is one id given to two things.
int32_t NewNodeId(VoltScene& scene);
// Derives pin entries 3..8 of every used component from entries 1 and 2.
void rotate_pin_offsets(VoltScene& scene);
// Closes the gap at the first free wire record: every later record moves down
// one place and the last becomes free.
void compact_wires(VoltScene& scene);
// Resets the variables: only the clock "t" (record 0) remains.
void init_variable_table(ALLBL& table);
// Positions and sizes beyond any screen are brought within +-kCoordinateLimit
// pixels, and note fonts within kNoteFontLimit, so that the drawing's
// integer arithmetic cannot overflow on the values of a damaged file.
inline constexpr int32_t kCoordinateLimit = 1000000;
inline constexpr int32_t kNoteFontLimit = 1000;
void KeepSceneDrawable(VoltScene& scene);
// Every terminal of the used records with its position under the current
// view, in the order wires and the mouse search them: components (terminal
// a, then b), double-throw switches, relays, rheostats, dual-range
// voltmeters, dual-range ammeters. `visit` (id, position) returns true to
// stop; the result says whether it did.
template <class Visit>
bool VisitTerminals(const VoltScene& scene, Visit&& visit);
// Where the terminal with this id lies under the current view (the first
// in search order); false when no terminal carries it.
bool TerminalPosition(const VoltScene& scene, int32_t id, WirePoint& at);
// The first terminal (in search order) within 5 pixels of (x, y) both ways.
bool TerminalNear(const VoltScene& scene, int x, int y, int32_t& id);

// The entry of a component's pin table (pin_a or pin_b) that a view uses:
// orientation plus view, counted from 1. An orientation a text stores past
// the eight entries, up to the last an int holds, names none.
inline Offset PinOffset(const PART_REC& p, const std::array<Offset, 8>& pins, int32_t view_mode) {
  const int64_t entry = int64_t{p.orientation} + view_mode;
  return entry >= 1 && entry <= 8 ? pins[size_t(entry - 1)] : Offset{};
}

// ---- template definitions -------------------------------------------------------
namespace detail {

template <class Record, size_t N, class Visit>
bool VisitDeviceTerminals(const std::array<Record, N>& table, Visit& visit) {
  for (int i = 0; i < int(N) && IsUsed(table[size_t(i)]); ++i) {
    const Record& r = table[size_t(i)];
    for (const Terminal& t : r.terminal)
      if (visit(t.id, WirePoint{r.x + t.dx, r.y + t.dy})) return true;
  }
  return false;
}

inline WirePoint PinPosition(const VoltScene& scene, const PART_REC& p, const std::array<Offset, 8>& pins) {
  const Offset o = PinOffset(p, pins, scene.view_mode);
  return {p.x + o.dx, p.y + o.dy};
}

}  // namespace detail

template <class Visit>
bool VisitTerminals(const VoltScene& scene, Visit&& visit) {
  for (int i = 0; i < kParts && IsUsed(scene.part_table[size_t(i)]); ++i) {
    const PART_REC& p = scene.part_table[size_t(i)];
    if (visit(p.node_a, detail::PinPosition(scene, p, p.pin_a))) return true;
    if (visit(p.node_b, detail::PinPosition(scene, p, p.pin_b))) return true;
  }
  return detail::VisitDeviceTerminals(scene.spdt_table, visit) ||
         detail::VisitDeviceTerminals(scene.relay_table, visit) ||
         detail::VisitDeviceTerminals(scene.rheostat_table, visit) ||
         detail::VisitDeviceTerminals(scene.dual_voltmeter_table, visit) ||
         detail::VisitDeviceTerminals(scene.dual_ammeter_table, visit);
}

}  // namespace volt
