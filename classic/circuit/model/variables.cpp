#include "classic/circuit/model/variables.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "classic/circuit/model/quantities.h"
#include "platform/sys/clock.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace volt {

namespace {

// The working storage of a line and of a field's name, in code page 936 bytes.
constexpr size_t kTextBytes = 999;
constexpr size_t kNameBytes = 99;

}  // namespace

int32_t find_variable(const ALLBL& table, std::string_view name) {
  // The first slot of the name among all held: when it stands at or beyond
  // the count, no record below the count has the name either.
  const int32_t first = table.bl.FirstNamed(name);
  return first >= 0 && first < std::clamp<int32_t>(table.count, 0, kVariables) ? first : -1;
}

std::string_view BindingObject(std::string_view binding) {
  const size_t blank = binding.find(' ');
  return blank == std::string_view::npos ? std::string_view() : binding.substr(0, blank);
}

std::string_view BindingWord(std::string_view binding) {
  const size_t blank = binding.find(' ');
  return blank == std::string_view::npos ? binding : binding.substr(blank + 1);
}

namespace {

// The object a bound variable reads: one record of one of the four tables.
struct BoundObject {
  const PART_REC* part = nullptr;
  const DUAL_METER_REC* meter = nullptr;
  const RHEOSTAT_REC* rheostat = nullptr;

  std::optional<double> Read(std::string_view word) const {
    if (part) return ComponentQuantity(*part, word);
    if (meter) return DualMeterQuantity(*meter, word);
    if (rheostat) return RheostatQuantity(*rheostat, word);
    return std::nullopt;
  }
};

double Seconds() { return sys::Milliseconds() * 0.001; }

}  // namespace

void update_v(VoltScene& s, double& clock_last) {
  s.allbl.bl.SetValue(0, text::FloatToStr(Seconds() + VariableNumber(s.allbl, 0) - clock_last));
  for (int g = 0; g < kGraphWindows && IsUsed(s.graph_window_table[size_t(g)]); ++g)
    s.graph_window_table[size_t(g)].elapsed += Seconds() - clock_last;
  clock_last = Seconds();
  s.solves_followed = s.solves;

  // Every variable used to be compared with every object; one pass over the
  // objects by name gives the same winner without that cost. Only kinds that
  // give a value take part, so a later component of a kind without one does
  // not hide an earlier one of the same name.
  std::unordered_map<std::string_view, BoundObject> by_name;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    if (ComponentQuantity(p, kWordVoltage)) by_name[p.name] = {.part = &p};
  }
  for (const auto* table : {&s.dual_voltmeter_table, &s.dual_ammeter_table})
    for (int i = 0; i < kDualMeters && IsUsed((*table)[size_t(i)]); ++i)
      by_name[(*table)[size_t(i)].name] = {.meter = &(*table)[size_t(i)]};
  for (int i = 0; i < kRheostats && IsUsed(s.rheostat_table[size_t(i)]); ++i)
    by_name[s.rheostat_table[size_t(i)].name] = {.rheostat = &s.rheostat_table[size_t(i)]};
  if (by_name.empty()) return;

  const int32_t count = std::clamp<int32_t>(s.allbl.count, 0, kVariables);
  for (int32_t k = 0; k < count; ++k) {
    const BL& v = s.allbl.bl[size_t(k)];
    // The clock and the free variables have no binding to follow.
    if (v.binding.empty()) continue;
    const auto found = by_name.find(BindingObject(v.binding));
    if (found == by_name.end()) continue;
    if (const std::optional<double> value = found->second.Read(BindingWord(v.binding)))
      s.allbl.bl.SetValue(size_t(k), text::FloatToStr(*value));
  }
}

double VariableNumber(const ALLBL& table, int32_t k) {
  // Only an experiment file can hold a value that is no number.
  const VariableSlots::Number n = table.bl.ValueNumber(size_t(k));
  return n.ok ? n.value : 0;
}

std::string NumToEffectNum(int n, double x) {
  if (n >= 1) return text::CFormat("%.*g", n, x);
  if (n >= -9) return text::CFormat("%.*f", -n, x);
  return text::CFormat("%.10f", x);
}

namespace {

using Reads = std::vector<std::pair<int32_t, uint64_t>>;

// A field's value: three decimals first, then the general form drops the
// trailing zeros.
std::string FieldValue(const VariableSlots& slots, size_t k) {
  const VariableSlots::Number n = slots.ValueNumber(k);
  double rounded = 0;
  text::TryStrToFloat(NumToEffectNum(-3, n.ok ? n.value : 0), rounded, '.');
  return text::FloatToStr(rounded);
}

// str_bl_to_str, adding to `reads` (when given) each slot it read with its
// version.
std::string Expand(VoltScene& scene, std::string_view original, int note, Reads* reads) {
  // A line is drawn up to its first 999 bytes, so that is all of it a step
  // copies, whether or not its fields are found.
  const std::string cut = text::TruncateCp936(original, kTextBytes);
  std::string work = cut;
  size_t from = 0;
  for (;;) {
    const size_t open = work.find('{', from);
    if (open == std::string::npos) return work;
    const size_t close = work.find('}', open + 1);
    if (close == std::string::npos) {
      from = open + 1;
      continue;
    }
    const std::string name = text::TruncateCp936(std::string_view(work).substr(open + 1, close - open - 1), kNameBytes);
    const int32_t k = find_variable(scene.allbl, name);
    if (k < 0) return cut;
    if (note >= 0 && note < kNotes) scene.note_table[size_t(note)].has_fields = 1;
    if (reads) reads->emplace_back(k, scene.allbl.bl.Version(size_t(k)));
    // The number text holds no braces, so every round removes one field.
    const std::string& shown = scene.allbl.bl.Shown(size_t(k), FieldValue);
    work = text::TruncateCp936(work.substr(0, open) + shown + work.substr(close + 1), kTextBytes);
    from = 0;
  }
}

// What a line's cut can depend on: its first 999 code page 936 bytes and
// the character after them, at most four UTF-8 bytes each.
constexpr size_t kSourceBytes = 4 * (kTextBytes + 1);

bool SameSource(const NOTE_REC& note) {
  const std::vector<std::string>& kept = note.shown.source;
  if (kept.size() != note.lines.size()) return false;
  for (size_t i = 0; i < kept.size(); ++i) {
    const std::string& line = note.lines[i];
    const bool same = line.size() <= kSourceBytes
                          ? line == kept[i]
                          : kept[i].size() == kSourceBytes && line.compare(0, kSourceBytes, kept[i]) == 0;
    if (!same) return false;
  }
  return true;
}

// The note's lines as made last are still what str_bl_to_str gives.
bool StillShown(const VoltScene& s, const NOTE_REC& note) {
  const NoteShown& shown = note.shown;
  if (!shown.made || shown.names != s.allbl.bl.NamesVersion() || shown.count != s.allbl.count ||
      shown.separator != text::DecimalSeparator())
    return false;
  for (const auto& [slot, version] : shown.reads)
    if (s.allbl.bl.Version(size_t(slot)) != version) return false;
  return SameSource(note);
}

void Refresh(VoltScene& s, int k) {
  NOTE_REC& note = s.note_table[size_t(k)];
  if (StillShown(s, note)) return;
  NoteShown fresh;
  fresh.names = s.allbl.bl.NamesVersion();
  fresh.count = s.allbl.count;
  fresh.separator = text::DecimalSeparator();
  fresh.source.reserve(note.lines.size());
  fresh.lines.reserve(note.lines.size());
  for (const std::string& line : note.lines) {
    fresh.source.push_back(line.substr(0, kSourceBytes));
    fresh.lines.push_back(Expand(s, line, k, &fresh.reads));
  }
  fresh.made = true;
  // Values that changed without changing the text leave the drawing as it is.
  fresh.drawn = note.shown.made && note.shown.drawn && fresh.lines == note.shown.lines;
  note.shown = std::move(fresh);
}

bool ShowsFields(const VoltScene& s, int k) { return s.note_table[size_t(k)].has_fields == 1; }

}  // namespace

std::string str_bl_to_str(VoltScene& scene, std::string_view original, int note) {
  return Expand(scene, original, note, nullptr);
}

const std::vector<std::string>& ShownNoteLines(VoltScene& scene, int note) {
  Refresh(scene, note);
  return scene.note_table[size_t(note)].shown.lines;
}

void NoteDrawn(VoltScene& scene, int note) { scene.note_table[size_t(note)].shown.drawn = true; }

bool NotesShowNewText(VoltScene& scene) {
  for (int k = 0; k < kNotes && IsUsed(scene.note_table[size_t(k)]); ++k) {
    if (!ShowsFields(scene, k)) continue;
    Refresh(scene, k);
    if (!scene.note_table[size_t(k)].shown.drawn) return true;
  }
  return false;
}

bool NotesMayChange(const VoltScene& scene) {
  for (int k = 0; k < kNotes && IsUsed(scene.note_table[size_t(k)]); ++k) {
    if (!ShowsFields(scene, k)) continue;
    const NOTE_REC& note = scene.note_table[size_t(k)];
    if (!note.shown.drawn || !StillShown(scene, note)) return true;
    for (const auto& read : note.shown.reads)
      if (read.first == 0) return true;
  }
  return false;
}

}  // namespace volt
