// volt-tool: classic circuit experiments without a window, through the code
// TorvaneVoltPlayer uses.
//   volt-tool info FILE                                what was read (JSON)
//   volt-tool solve FILE [--steps N] [--every K] [--ms M]
//                                                      one JSON line per reported step
//   volt-tool render FILE OUT.png                     the scene after step 1, as a picture
//   volt-tool bind TEXT OUT [SLOT=FILE.bmp ...] [fuse=FILE.wav] [bell=FILE.wav]
//                                                      a copy of the player with TEXT appended
// FILE is a bare experiment text or a bound player. Exit 0 ok, 1 refused
// (the player's message on stderr), 2 usage. Anything unpacked goes into a
// private temporary folder.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/model/binding.h"
#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/model/quantities.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/io/private_folders.h"
#include "platform/io/appended_payload.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/json.h"
#include "platform/text/number.h"
#include "programs/tool_args.h"
#include "platform/io/tool_messages.h"

namespace {

using text::JsonNumber;
using text::JsonQuote;
using namespace volt;

// Returns the usage exit status after printing, so a caller can refuse bad arguments with a single
// "return Usage();". The stream defaults to stderr, which keeps stdout free for JSON.
int Usage(std::ostream& out = std::cerr) {
  out << "usage: volt-tool info FILE\n"
               "       volt-tool solve FILE [--steps N] [--every K] [--ms M]\n"
               "       volt-tool render FILE OUT.png\n"
               "       volt-tool bind TEXT OUT [SLOT=FILE.bmp ...] [fuse=FILE.wav] [bell=FILE.wav]\n";
  return 2;
}

// ---- JSON pieces ----------------------------------------------------------------

// Pieces are appended where they end up: a solve line of a large circuit
// holds thousands of fields.
class Object {
 public:
  // The value goes in as it stands, so it must already be valid JSON; only the key is quoted here.
  // The first field writes the opening brace and later ones a comma, so Raw("a", "[]") then
  // Raw("b", "null") leaves {"a": [], "b": null in out_, without the closing brace.
  Object& Raw(const char* key, const std::string& json) {
    out_ += out_.empty() ? "{" : ", ";
    out_ += JsonQuote(key);
    out_ += ": ";
    out_ += json;
    return *this;
  }
  Object& Num(const char* key, double v) { return Raw(key, JsonNumber(v)); }
  Object& Str(const char* key, const std::string& v) { return Raw(key, JsonQuote(v)); }
  // An empty optional becomes null instead of dropping the key, so a reader finds the same keys
  // whether or not there was a value.
  Object& Opt(const char* key, const std::optional<double>& v) { return Raw(key, v ? JsonNumber(*v) : "null"); }
  // Closes a copy and leaves out_ open, so fields can still be added after a call. With no field
  // added there is no opening brace yet, hence the separate "{}".
  std::string Json() const { return out_.empty() ? "{}" : out_ + "}"; }

 private:
  std::string out_;
};

// The converter must return non-empty text: a length above 1 is how the loop knows that something
// already follows the bracket and a comma is due. Items 4 and 5 give [4, 5], and an empty range
// gives [].
template <class T, class F>
std::string List(const T& items, F&& json) {
  std::string out = "[";
  for (const auto& item : items) {
    if (out.size() > 1) out += ", ";
    out += json(item);
  }
  out += "]";
  return out;
}

template <size_t N>
std::string Numbers(const std::array<double, N>& values) {
  return List(values, [](double v) { return JsonNumber(v); });
}

// Ids are printed as integers by to_string and do not pass through the double formatting of
// JsonNumber.
std::string Ints(std::initializer_list<int32_t> values) {
  return List(values, [](int32_t v) { return std::to_string(v); });
}

std::string Texts(const std::vector<std::string>& texts) { return List(texts, JsonQuote); }

// ---- opening a file ----------------------------------------------------------------

// Draws offscreen and records what the player would have shown in its
// warning window.
class ToolHost : public PaintingHost {
 public:
  // Texts pile up here until someone clears them. Solve does so at the start of a step, which is
  // why StepJson can print the whole list as that step's warnings.
  void SetWarningText(const std::string& text) override { warnings.push_back(text); }
  // An event program ended the player: the step it ran in is the last.
  void Quit() override { quit = true; }
  std::vector<std::string> warnings;
  gfx::Bitmap surface;
  // Stays true once set. Solve looks at it after the step has run, so the step that quit is still
  // reported before the loop ends.
  bool quit = false;
};

// The player's pictures. Bind only checks what it binds: with keep_pixels
// off, each picture is decoded as the player decodes it and its pixels let
// go at once, the picture keeping its size.
class ToolPictureMaker : public BitmapPictureMaker {
 public:
  // The three overrides let the base class do the full decoding first, so a bad picture fails here
  // just as it does with pixels kept; Kept then decides what is handed on.
  PicturePtr FromBmp(std::span<const uint8_t> bytes) override { return Kept(BitmapPictureMaker::FromBmp(bytes)); }
  PicturePtr FromBmpPieces(uint64_t file_bytes, BmpPieces& pieces) override {
    return Kept(BitmapPictureMaker::FromBmpPieces(file_bytes, pieces));
  }
  PicturePtr FromOwnBmpBytes(uint64_t file_bytes, const io::BytePull& pull,
                             std::vector<uint8_t>& own) override {
    return Kept(BitmapPictureMaker::FromOwnBmpBytes(file_bytes, pull, own));
  }
  // Read at the moment a picture is made, so it has to be set before the player reads a file.
  // Changing it later does nothing to pictures that already exist.
  bool keep_pixels = true;

 private:
  // A null picture passes through unchanged, so a failed decode still looks failed to the caller
  // and is never asked for its size. The move is written out because a conditional expression does
  // not move a parameter by itself.
  PicturePtr Kept(PicturePtr picture) {
    return !picture || keep_pixels ? std::move(picture) : Blank(picture->Width(), picture->Height());
  }
};

struct Session {
  // The constructor body runs after the members are built, so the painter is attached to a
  // finished player. The host is given the address of its own surface, so a Session must stay
  // where it was created and not be copied or moved.
  Session() { host.AttachPainter(player, &host.surface); }
  sys::ScriptedInteraction ui;
  ToolHost host;
  ToolPictureMaker maker;
  // Built from host and maker, so it must stay declared below them: members are constructed in
  // order of declaration and destroyed in reverse, which keeps both alive for as long as the
  // player exists.
  VoltPlayer player{host, maker};
  bool bound = false;
};

// Tells a bound player from a bare text by the four bytes that begin an ELF executable, whatever
// the file is called. A file that yields no bytes counts as text and is left for the text reader
// to refuse.
bool IsProgram(const std::string& path) {
  const io::FileReader file(path);
  const std::optional<std::vector<uint8_t>> head = file.Read(0, 4);
  return head && (*head)[0] == 0x7F && (*head)[1] == 'E' && (*head)[2] == 'L' && (*head)[3] == 'F';
}

// Reads FILE into the session's player; false (the messages on stderr) when
// the file is refused. Nothing larger than an experiment is read at all.
bool Open(const std::string& path, Session& s) {
  if (!tool_args::LabsLessonOrPlayer(path, io::kVoltLab, volt::kMaxPayloadBytes + 4)) return false;
  s.bound = IsProgram(path);
  // The starting value matters: a program whose status is neither kNothingBound nor kBound skips
  // the unpacking below and reaches the unreadable branch with this value still in place.
  VoltPlayer::Start start = VoltPlayer::Start::kProgramUnreadable;
  // Declared outside the branch because the checks further down read it for both kinds of file.
  // For a bare text it keeps its default state.
  ProgramPayload program;
  if (s.bound) {
    program = ReadProgramPayload(path);
    if (program.status == ProgramPayload::Status::kNothingBound) {
      std::cerr << kMsgNothingBound << "\n";
      return false;
    }
    if (program.status == ProgramPayload::Status::kBound) {
      // Asked for before the blocks are touched, so a failure to get the folder ends the command
      // with nothing unpacked.
      if (!tool_args::PrivateFolderToUnpackInto()) return false;
      FilePayloadBlocks blocks(program);
      start = s.player.UnpackProgram(blocks);
    }
  } else {
    // Read as the player reads its own: a piece at a time, never whole.
    start = s.player.ReadTextFile(path);
  }
  // A player or a text file cut short is said so, named, in the words
  // every lab's tool says it.
  if (program.ends_early || (!s.bound && s.player.last_read.ends_early)) {
    // Tested ahead of the general refusals: a file cut short may also have left start at an
    // unreadable or refused value, and the more exact message has to win.
    std::cerr << tool_messages::CannotRead(path, text::CutShortWords(io::FileReader(path).Size())) << "\n";
    return false;
  }
  if (start == VoltPlayer::Start::kProgramUnreadable) {
    std::cerr << UnreadableMessage(program, s.player) << "\n";
    return false;
  }
  // The header flag is tested besides the start value, so a text without a good header is refused
  // even when start itself names no refusal. The reader's messages go to stderr one per line.
  if (start == VoltPlayer::Start::kExperimentRefused || start == VoltPlayer::Start::kPicturesTooLarge ||
      !s.player.last_read.header_ok) {
    for (const std::string& m : s.player.last_read.messages) std::cerr << m << "\n";
    return false;
  }
  // Documents the event programs name lie beside the file.
  s.player.Programs().program_folder = io::FolderOrCurrent(io::FolderOf(path));
  // Set once reading has succeeded and before the caller runs the first step, so the folder is in
  // place when FinishStart or doing is called.
  return true;
}

// ---- info ------------------------------------------------------------------------------

std::string InfoJson(Session& s) {
  // Parts, rheostats, dual meters, two-way switches and relays share one "elements" array, table
  // after table. They carry the same five keys (name, kind, ids, values, state), with null or []
  // where a table has nothing to give. The kind is a number for rows of part_table and a word for
  // the rest, so a consumer must accept both.
  const VoltScene& sc = s.player.Scene();
  std::vector<std::string> elements;
  // Only the used rows at the front of the table are visited. The same bound governs the other
  // fixed tables below, while allbl and allcx carry a count of their own.
  for (int i = 0; i < UsedCount(sc.part_table); ++i) {
    const PART_REC& p = sc.part_table[size_t(i)];
    elements.push_back(Object()
                           .Str("name", p.name)
                           .Num("kind", p.kind)
                           .Raw("ids", Ints({p.node_a, p.node_b, p.own_id}))
                           .Raw("values", Numbers(p.value))
                           .Num("state", p.open)
                           .Json());
  }
  for (int i = 0; i < UsedCount(sc.rheostat_table); ++i) {
    const RHEOSTAT_REC& r = sc.rheostat_table[size_t(i)];
    const auto& b = r.branch_ids;
    // The order is part of the output, since the numbers are printed without names: total
    // resistance, rheostat_param, slider position, then the four partial resistances.
    const std::array<double, 7> values = {r.total_resistance,     r.rheostat_param,      r.slider_position,
                                          r.resistance_parts[0], r.resistance_parts[1], r.resistance_parts[2],
                                          r.resistance_parts[3]};
    // Twelve ids whose meaning lies in their position: 0 to 3 are the branches, then come two
    // groups of terminal, two inner nodes, terminal. Terminal 2, for example, is found at index 8.
    elements.push_back(Object()
                           .Str("name", r.name)
                           .Str("kind", "rheostat")
                           .Raw("ids", Ints({b[0], b[1], b[2], b[3], r.terminal[0].id, r.inner_nodes[0],
                                             r.inner_nodes[1], r.terminal[1].id, r.terminal[2].id,
                                             r.inner_nodes[2], r.inner_nodes[3], r.terminal[3].id}))
                           .Raw("values", Numbers(values))
                           .Raw("state", "null")
                           .Json());
  }
  // The list holds pointers because an initializer list copies its elements, and the tables
  // themselves should not be copied. Both pairs need one common type, so this loop works only
  // while the two tables have the same type.
  for (const auto& [table, kind] : {std::pair{&sc.dual_voltmeter_table, "dual_voltmeter"},
                                    std::pair{&sc.dual_ammeter_table, "dual_ammeter"}}) {
    for (int i = 0; i < UsedCount(*table); ++i) {
      const DUAL_METER_REC& m = (*table)[size_t(i)];
      elements.push_back(Object()
                             .Str("name", m.name)
                             .Str("kind", kind)
                             .Raw("ids", Ints({m.terminal[0].id, m.inner_id, m.terminal[1].id, m.terminal[2].id,
                                               m.branch_id, m.last_id}))
                             .Raw("values", Numbers(std::array{m.resistance_low, m.resistance_high}))
                             .Raw("state", "null")
                             .Json());
    }
  }
  // A two-way switch has no numeric values, so the array is empty, and its state is the position
  // of the switch.
  for (int i = 0; i < UsedCount(sc.spdt_table); ++i) {
    const SPDT_REC& t = sc.spdt_table[size_t(i)];
    elements.push_back(Object()
                           .Str("name", t.name)
                           .Str("kind", "spdt")
                           .Raw("ids", Ints({t.terminal[0].id, t.terminal[1].id, t.branch2_node, t.terminal[2].id,
                                             t.branch1_id, t.last_id}))
                           .Raw("values", "[]")
                           .Num("state", t.position)
                           .Json());
  }
  for (int i = 0; i < UsedCount(sc.relay_table); ++i) {
    const RELAY_REC& r = sc.relay_table[size_t(i)];
    elements.push_back(Object()
                           .Str("name", r.name)
                           .Str("kind", "relay")
                           .Raw("ids", Ints({r.terminal[0].id, r.terminal[1].id, r.terminal[2].id, r.terminal[3].id,
                                             r.branch_id, r.last_id}))
                           .Raw("values", Numbers(std::array{r.coil_resistance, r.pull_in_current}))
                           .Num("state", r.pulled_in)
                           .Json());
  }
  std::vector<std::string> wires, notes, boxes, variables, windows, pictures_placed, programs, slots;
  for (int i = 0; i < UsedCount(sc.wire_table); ++i) {
    const WIRE_REC& w = sc.wire_table[size_t(i)];
    wires.push_back(Object()
                        .Raw("ids", Ints({w.end_a_id, w.end_b_id, w.own_id}))
                        .Num("points", w.point_count)
                        .Num("kind", w.wire_kind)
                        .Json());
  }
  for (int i = 0; i < UsedCount(sc.note_table); ++i)
    notes.push_back(Object().Raw("lines", Texts(sc.note_table[size_t(i)].lines)).Json());
  for (int i = 0; i < UsedCount(sc.black_box_table); ++i)
    boxes.push_back(Object().Str("password", sc.black_box_table[size_t(i)].password).Json());
  // The variable's value is written as a JSON string, even when its text looks like a number.
  for (int i = 0; i < sc.allbl.count; ++i) {
    const BL& v = sc.allbl.bl[size_t(i)];
    variables.push_back(Object().Str("name", v.name).Str("value", v.value).Str("binding", v.binding).Json());
  }
  for (int i = 0; i < UsedCount(sc.graph_window_table); ++i) {
    // The window's row and its bitmap sit in two tables joined by the index. A window without a
    // bitmap is listed with size 0 by 0, so positions in the output still match the table.
    const Picture* canvas = sc.graph_bitmaps[size_t(i)].get();
    windows.push_back(Object()
                          .Num("w", canvas ? canvas->Width() : 0)
                          .Num("h", canvas ? canvas->Height() : 0)
                          .Num("state", sc.graph_window_table[size_t(i)].state)
                          .Json());
  }
  for (int i = 0; i < UsedCount(sc.user_picture_table); ++i) {
    const USER_PICTURE_REC& u = sc.user_picture_table[size_t(i)];
    pictures_placed.push_back(Object()
                                  .Num("x", u.x)
                                  .Num("y", u.y)
                                  .Num("w", u.bitmap ? u.bitmap->Width() : 0)
                                  .Num("h", u.bitmap ? u.bitmap->Height() : 0)
                                  .Json());
  }
  for (int i = 0; i < sc.allcx.count; ++i)
    programs.push_back(Object().Num("lines", sc.allcx.cx[size_t(i)].line_count).Json());
  // The list is filled for a bound player only. For a bare text the "pictures" key is still
  // printed, with an empty array.
  if (s.bound) {
    for (const PayloadPicture& p : PayloadPictures(sc)) {
      // Dereferenced without a test: this relies on Open having succeeded and on the slots named
      // by PayloadPictures holding a picture by then.
      const Picture& picture = *sc.picture_slots[size_t(p.slot)];
      slots.push_back(Object().Num("slot", p.slot).Num("w", picture.Width()).Num("h", picture.Height()).Json());
    }
  }
  // The strings joined here are finished JSON objects, so they go in unquoted. Texts would quote
  // them and turn the objects into strings.
  const auto array = [](const std::vector<std::string>& items) { return List(items, [](const auto& j) { return j; }); };
  return Object()
      .Num("format", sc.format_code)
      .Num("last_node_id", sc.last_node_id)
      .Raw("elements", array(elements))
      .Raw("wires", array(wires))
      .Raw("notes", array(notes))
      .Raw("black_boxes", array(boxes))
      .Raw("variables", array(variables))
      .Raw("graph_windows", array(windows))
      .Raw("user_pictures", array(pictures_placed))
      .Raw("programs", array(programs))
      .Raw("pictures", array(slots))
      .Json();
}

// ---- solve -----------------------------------------------------------------------------

std::string Meter(const ShownLog& shown, ShownLog::Table table, int index, const std::string& name) {
  std::optional<double> angle;
  std::optional<std::string> reading;
  for (const ShownLog::Meter& m : shown.meters) {
    if (m.table != table || m.index != index) continue;
    angle = m.angle;
    reading = m.reading;
  }
  return Object()
      .Str("name", name)
      .Opt("angle", angle)
      .Raw("reading", reading ? JsonQuote(*reading) : "null")
      .Json();
}

// Picks the meters out of part_table, which holds other components too. A new kind of meter has to
// be added here, or its row will be missing from "meters". Dual meters have their own tables and
// need no test.
bool IsMeterKind(int32_t kind) {
  return kind == kVoltmeter || kind == kAmmeter || kind == kGalvanometer || kind == kOhmmeter ||
         kind == kMultimeter || kind == kMilliammeter;
}

// Must run after the step is complete, since it reads the solved values from the scene and the
// shown log as they stand. messages_from is the index of the first message belonging to this step.
std::string StepJson(Session& s, int step, double t, const ShownLog& shown, size_t messages_from) {
  const VoltScene& sc = s.player.Scene();
  std::vector<std::string> elements, wires, meters, variables, messages, sounds;
  for (int i = 0; i < UsedCount(sc.part_table); ++i) {
    const PART_REC& p = sc.part_table[size_t(i)];
    elements.push_back(Object()
                           .Str("name", p.name)
                           .Num("kind", p.kind)
                           .Num("state", p.open)
                           .Num("va", p.potential_a)
                           .Num("vb", p.potential_b)
                           .Num("i", p.current)
                           .Opt("U", ComponentQuantity(p, kWordVoltage))
                           .Opt("I", ComponentQuantity(p, kWordCurrent))
                           .Opt("P", ComponentQuantity(p, kWordPower))
                           .Raw("values", Numbers(p.value))
                           .Json());
    // The row number i is passed on because the log identifies a meter by table and row. Names are
    // only copied to the output and need not be unique.
    if (IsMeterKind(p.kind)) meters.push_back(Meter(shown, ShownLog::Table::kParts, i, p.name));
  }
  for (int i = 0; i < UsedCount(sc.rheostat_table); ++i) {
    const RHEOSTAT_REC& r = sc.rheostat_table[size_t(i)];
    Object o;
    o.Str("name", r.name).Str("kind", "rheostat").Raw("solution", Numbers(r.solution));
    for (const char* word : {"UL", "IL", "RL", "UR", "IR", "RR"}) {
      static const std::map<std::string, std::string> kWords = {{"UL", "左电压"}, {"IL", "左电流"},
                                                                {"RL", "左电阻"}, {"UR", "右电压"},
                                                                {"IR", "右电流"}, {"RR", "右电阻"}};
      o.Num(word, RheostatQuantity(r, kWords.at(word)));
    }
    elements.push_back(o.Json());
  }
  // The third member says which table the log should be searched for. Row 0 exists in both dual
  // meter tables, so the row number alone would mix up their readings.
  for (const auto& [table, kind, shown_table] :
       {std::tuple{&sc.dual_voltmeter_table, "dual_voltmeter", ShownLog::Table::kDualVoltmeters},
        std::tuple{&sc.dual_ammeter_table, "dual_ammeter", ShownLog::Table::kDualAmmeters}}) {
    for (int i = 0; i < UsedCount(*table); ++i) {
      const DUAL_METER_REC& m = (*table)[size_t(i)];
      elements.push_back(Object()
                             .Str("name", m.name)
                             .Str("kind", kind)
                             .Raw("solution", Numbers(m.solution))
                             .Num("U", DualMeterQuantity(m, kWordVoltage))
                             .Num("I", DualMeterQuantity(m, kWordCurrent))
                             .Num("P", DualMeterQuantity(m, kWordPower))
                             .Json());
      meters.push_back(Meter(shown, shown_table, i, m.name));
    }
  }
  for (int i = 0; i < UsedCount(sc.spdt_table); ++i) {
    const SPDT_REC& t = sc.spdt_table[size_t(i)];
    elements.push_back(
        Object().Str("name", t.name).Str("kind", "spdt").Num("state", t.position).Raw("solution", Numbers(t.solution)).Json());
  }
  for (int i = 0; i < UsedCount(sc.relay_table); ++i) {
    const RELAY_REC& r = sc.relay_table[size_t(i)];
    elements.push_back(Object()
                           .Str("name", r.name)
                           .Str("kind", "relay")
                           .Num("state", r.pulled_in)
                           .Raw("solution", Numbers(r.solution))
                           .Json());
  }
  for (int i = 0; i < UsedCount(sc.wire_table); ++i) {
    const WIRE_REC& w = sc.wire_table[size_t(i)];
    wires.push_back(Object().Num("id", w.own_id).Num("i", w.solution.current).Json());
  }
  for (int i = 0; i < sc.allbl.count; ++i) {
    const BL& v = sc.allbl.bl[size_t(i)];
    variables.push_back(Object().Str("name", v.name).Str("value", v.value).Json());
  }
  // The ui keeps messages from the whole run, so only the tail is taken: with 3 messages before
  // the step and 5 now, numbers 3 and 4 are printed. Sounds and warnings are cleared before a step
  // and can be printed whole.
  for (size_t m = messages_from; m < s.ui.messages.size(); ++m) messages.push_back(JsonQuote(s.ui.messages[m].text));
  for (const std::string& sound : s.ui.sounds) {
    // The bell and fuse sounds are reported by fixed words, so the output does not depend on where
    // their files lie. Any other sound is given by its file name without the folder.
    const std::string name = sound == s.player.bell_sound_path   ? "bell"
                             : sound == s.player.fuse_sound_path ? "fuse"
                                                                 : io::NameOf(sound);
    sounds.push_back(JsonQuote(name));
  }
  const auto array = [](const std::vector<std::string>& items) { return List(items, [](const auto& j) { return j; }); };
  return Object()
      .Num("step", step)
      .Num("t", t)
      .Raw("solved", s.player.last_solve.solved ? "true" : "false")
      .Raw("elements", array(elements))
      .Raw("wires", array(wires))
      .Raw("meters", array(meters))
      .Raw("texts", Texts(shown.texts))
      .Raw("variables", array(variables))
      .Raw("messages", array(messages))
      .Raw("warnings", Texts(s.host.warnings))
      .Raw("sounds", array(sounds))
      .Json();
}

// False means either another option or an unusable value; the caller need not tell them apart.
// With "--steps -1" the name fits but the number is refused, the other two names do not match, and
// Solve prints the usage. The output variable is written only on success, so defaults survive a
// failed try.
bool Option(const std::vector<std::string>& args, size_t at, const char* name, int max, int& value) {
  if (args[at] != name || at + 1 >= args.size()) return false;
  int v = 0;
  if (!text::TryStrToInt(args[at + 1], v) || v < 0 || v > max) return false;
  value = v;
  return true;
}

int Solve(const std::vector<std::string>& args) {
  int steps = 1, every = 1, ms = 1;
  // Options start after the command and the file and come in pairs. A trailing name without a
  // value is refused by Option, and of an option given twice the later one counts.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (!Option(args, i, "--steps", 10000000, steps) && !Option(args, i, "--every", 10000000, every) &&
        !Option(args, i, "--ms", 1000000, ms))
      return Usage();
  }
  // Option lets 0 through, but zero steps would report nothing and a zero interval would divide by
  // zero in step % every. Zero milliseconds is allowed: the steps then share time 0.
  if (steps < 1 || every < 1) return Usage();
  auto s = std::make_unique<Session>();
  // Declared after the session, so it is destroyed first and the ui it points to is still alive
  // then.
  sys::ScopedUi scoped(&s->ui);
  // Step k happens at k * M milliseconds.
  int step = 1;
  // The step is captured by reference, so the clock advances with the loop, and it is installed
  // before Open so that reading sees the time of step 1. The product is formed in 64 bits, because
  // 10000000 steps of 1000000 ms overflow an int; the cast then wraps it like a 32-bit millisecond
  // counter.
  const sys::ScopedClockSource steps_time([&step, ms] { return uint32_t(int64_t(step) * ms); });
  if (!Open(args[1], *s)) return 1;
  ShownLog shown;
  // The player keeps this address for the whole run. The loop therefore empties the log by
  // assigning to it and never replaces the object.
  s->player.shown = &shown;
  // Step 1 is the start-up: it shows what reading showed too.
  size_t messages_from = 0;
  for (; step <= steps; ++step) {
    shown = ShownLog();
    s->host.warnings.clear();
    s->ui.sounds.clear();
    if (step == 1)
      s->player.FinishStart();
    else
      s->player.doing();
    if (s->player.step_request != 1) s->player.ShortCircuitWatch();
    s->player.BellWatch();
    s->player.CoilWatch();
    // Comes after the watches and before StepJson, which reads the variable table.
    s->host.UpdateVariables();
    // The last step is reported even when it falls outside the interval: 10 steps with --every 4
    // give lines for 4, 8 and 10. A step in which the player quit is reported as well.
    if (step % every == 0 || step == steps || s->host.quit) {
      // The time is in seconds and computed in double, so unlike the clock it does not wrap: step
      // 3 at 20 ms gives 0.06.
      std::cout << StepJson(*s, step, double(step) * ms / 1000.0, shown, messages_from) << "\n";
    }
    // Moved on after unreported steps too, so a line holds the messages of its own step only. With
    // --every 5, a message from step 3 does not turn up in the line for step 5.
    messages_from = s->ui.messages.size();
    if (s->host.quit) break;
  }
  // The exit status says that the file was read and the steps ran. Whether the circuit could be
  // solved stands in the "solved" field of the lines.
  return 0;
}

// ---- render ----------------------------------------------------------------------------

int Render(const std::vector<std::string>& args) {
  auto s = std::make_unique<Session>();
  sys::ScopedUi scoped(&s->ui);
  {
    // Step 1 happens at 1 ms, as in solve.
    const sys::ScopedClockSource first_step([] { return uint32_t(1); });
    if (!Open(args[1], *s)) return 1;
    // The player's window is as large as the screen; the tool's canvas holds the scene.
    const gfx::Point extent = SceneExtent(s->player.Scene());
    s->host.surface.SetSize(extent.x, extent.y);
    s->player.FinishStart();
  }
  return tool_args::SavePicture(s->host.surface, args[2]) ? 0 : 1;
}

// ---- bind ------------------------------------------------------------------------------

// The pixels the scene's pictures hold decoded: a picture made by its size
// alone holds none until it is drawn.
int64_t HeldPixels(const VoltScene& scene) {
  // The cast gives null both for an empty entry and for a picture of another class, and neither
  // adds anything. The width is widened before multiplying, since 50000 by 50000 pixels is already
  // more than an int holds.
  int64_t pixels = 0;
  const auto add = [&pixels](const PicturePtr& picture) {
    const auto* b = dynamic_cast<const BitmapPicture*>(picture.get());
    if (b && b->HoldsPixels()) pixels += int64_t{b->Width()} * b->Height();
  };
  for (const USER_PICTURE_REC& u : scene.user_picture_table) add(u.bitmap);
  for (const PicturePtr& p : scene.picture_slots) add(p);
  for (const PicturePtr& p : scene.graph_bitmaps) add(p);
  return pixels;
}

// A slot's picture as bind's messages name it.
std::string SlotPicture(int slot) { return "第 " + std::to_string(slot) + " 号器件图片"; }

int Bind(const std::vector<std::string>& args) {
  BindFiles files;
  files.text = args[1];
  // Arguments 0 to 2 are the command, the text and the output, so the assignments begin at 3.
  for (size_t i = 3; i < args.size(); ++i) {
    // Only the first equals sign separates, so a file name may contain one: 2=a=b.bmp means slot 2
    // and the file a=b.bmp. An empty file name is refused, which lets an empty string in
    // files.fuse and files.bell stand for "not given".
    const size_t eq = args[i].find('=');
    if (eq == std::string::npos || eq + 1 == args[i].size()) return Usage();
    const std::string key = args[i].substr(0, eq), file = args[i].substr(eq + 1);
    int slot = 0;
    // A slot or a sound given twice would bind one of the files and leave
    // the other out without a word.
    const auto twice = [&](const std::string& what, const std::string& first) {
      std::cerr << tool_messages::GivenTwice(what, first, file) << "\n";
      return Usage();
    };
    if (key == "fuse") {
      if (!files.fuse.empty()) return twice("fuse", files.fuse);
      files.fuse = file;
    } else if (key == "bell") {
      if (!files.bell.empty()) return twice("bell", files.bell);
      files.bell = file;
    } else if (text::TryStrToInt(key, slot) && slot >= 0 && slot < kPictureSlots) {
      // emplace leaves an existing entry alone, so on a repeat "given" still points to the first
      // file and the message can name both.
      const auto [given, added] = files.slots.emplace(slot, file);
      if (!added) return twice(SlotPicture(slot), given->second);
    } else {
      return Usage();
    }
  }
  // The player to copy is expected in the same folder as this tool, not in the current directory.
  const std::string program = io::JoinPath(io::ProgramFolder(), "TorvaneVoltPlayer");
  // Whatever bind reads is listed, the player included, so that the output path can be checked
  // against it before anything is written. Sounds that were not given appear as empty strings.
  std::vector<std::string> inputs = {files.text, files.fuse, files.bell, program};
  for (const auto& [slot, file] : files.slots) inputs.push_back(file);
  if (!tool_args::LessonToBind(files.text, io::kVoltLab) || !tool_args::OutputIsNoInput(args[2], inputs))
    return 1;
  // Read as the player reads what it unpacks: its messages, and what the
  // scene needs decides which picture blocks follow. Bind keeps none of the
  // pictures' pixels, each decoded as the player decodes it, and writes the
  // bound player as it reads each file, once.
  Session s;
  sys::ScopedUi scoped(&s.ui);
  // Has to come before BindPlayer, which makes the pictures while it reads.
  s.maker.keep_pixels = false;
  const BoundPlayer bound =
      BindPlayer(s.player, files, program, args[2], BuiltInSlotBmp);
  // Only kBound goes on past the switch; the other outcomes print their message and end with 1.
  // There is no default label, so a compiler that warns about unhandled enumerators can point at a
  // newly added outcome.
  switch (bound.outcome) {
    case BoundPlayer::Outcome::kBound:
      break;
    case BoundPlayer::Outcome::kRefused:
      for (const std::string& m : bound.said) std::cerr << m << "\n";
      return 1;
    case BoundPlayer::Outcome::kCannotRead:
      // The reason may be absent, and indexing an empty list would be undefined, so an empty text
      // stands in for it. The write failure below does the same.
      std::cerr << tool_messages::CannotRead(bound.file, bound.said.empty() ? "" : bound.said[0]) << "\n";
      return 1;
    case BoundPlayer::Outcome::kTooLarge:
      std::cerr << tool_messages::TooLargeToBind(bound.file) << "\n";
      return 1;
    // A picture for a slot the lesson has no use for is an error and not silently dropped, so the
    // user learns that the file was not bound.
    case BoundPlayer::Outcome::kNotUsed:
      std::cerr << tool_messages::NotUsedByTheLesson(bound.file, SlotPicture(bound.slot)) << "\n";
      return 1;
    case BoundPlayer::Outcome::kCannotWrite:
      std::cerr << tool_messages::CannotWrite(bound.file, bound.said.empty() ? "" : bound.said[0]) << "\n";
      return 1;
  }
  // What the tests read of a bind that checked its pictures: the pixels
  // the pictures it read still hold decoded.
  if (std::getenv("TORVANE_REPORT_PICTURES")) std::cerr << "decoded pixels held: " << HeldPixels(s.player.Scene()) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first, so that signal handling is in place before any command can create its temporary
  // folder.
  io::EndOnSignals();
  // The program name is dropped, so index 0 is the command and index 1 its first file.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A negative status means the command should go on; zero or more is the finished exit status.
  if (const int status = tool_args::Screen("volt-tool", args, Usage); status >= 0) return status;
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  // What info and solve report is decided by the drawing code but shown by
  // none of its pixels: they run it with painting off.
  if (command == "info" || command == "solve") gfx::SetPaintingOff(true);
  // A wrong number of arguments is not handled here: the test fails, the later ones do not match
  // either, and the call at the end prints the usage.
  if (command == "info" && args.size() == 2) {
    auto s = std::make_unique<Session>();
    sys::ScopedUi scoped(&s->ui);
    if (!Open(args[1], *s)) return 1;
    std::cout << InfoJson(*s) << "\n";
    return 0;
  }
  if (command == "solve" && args.size() >= 2) return Solve(args);
  // Checked before Render opens anything, so an output path naming the input is refused while the
  // file is still intact. Bind and unknown commands pass through here as well.
  if (!tool_args::RenderOutputIsNoInput(args)) return 1;
  if (command == "render" && args.size() == 3) return Render(args);
  if (command == "bind" && args.size() >= 3) return Bind(args);
  return Usage();
}
