#include "classic/circuit/model/player.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "classic/circuit/model/devices.h"
#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/variables.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/player_folder.h"
#include "platform/io/scratch_file.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace volt {

const char* ShortCircuitMessage(int32_t kind) {
  switch (kind) {
    case kPowerSupply:
      return "您使电源短路了！";
    case kDryCell:
      return "您使干电池短路了！";
    case kAccumulator:
      return "您使蓄电池短路了！";
    case kDryCellPack:
      return "您使干电池组短路了！";
    case kAccumulatorPack:
      return "您使蓄电池组短路了！";
    case kBattery9V:
      return "您使9V电池短路了！";
    default:
      return "";
  }
}

VoltPlayer::VoltPlayer(PlayerHost& host, PictureMaker& maker)
    : host_(host), maker_(maker), scene_(MakeScene()) {
  // Every picture exists from the start, empty until filled, so drawing
  // code never meets a missing one.
  for (PicturePtr& p : scene_->picture_slots) p = maker_.Blank(0, 0);
  for (PicturePtr& p : scene_->part_bitmaps) p = maker_.Blank(0, 0);
  programs_.on_quit = [this] { host_.Quit(); };
}

ReadResult VoltPlayer::AfterRead(ReadResult result) {
  // What the reader says is why it stopped: the text is refused.
  for (const std::string& m : result.messages) sys::ShowRefusal(m);
  for (int w = 0; w < kGraphWindows; ++w)
    if (scene_->graph_bitmaps[size_t(w)]) host_.GraphWindowRead(w);
  last_read = result;
  return result;
}

void VoltPlayer::RemoveUnpackFolder() {
  if (unpack_folder.empty()) return;
  unpack_folder.clear();
  if (!io::RemoveTempFolderNow()) sys::Ui().MessageBox(kMsgTempRemoveFailed, "", sys::Buttons::Ok);
}

ReadResult VoltPlayer::load(const std::string& path, const ComponentPicturePixels& components) {
  return AfterRead(ReadExperimentFile(*scene_, path, maker_, components));
}

ReadResult VoltPlayer::load(const TextInFile& text, const std::string& path, const ComponentPicturePixels& components) {
  return AfterRead(ReadExperimentText(*scene_, text, path, maker_, components));
}

VoltPlayer::Start VoltPlayer::StartFromProgram(std::span<const uint8_t> program) {
  const Start read = UnpackProgram(program);
  return read == Start::kStarted ? FinishStart() : read;
}

VoltPlayer::Start VoltPlayer::StartFromProgram(PayloadBlocks& payload) {
  const Start read = UnpackProgram(payload);
  return read == Start::kStarted ? FinishStart() : read;
}

VoltPlayer::Start VoltPlayer::StartFromText(std::span<const uint8_t> text, const std::string& path) {
  const Start read = ReadText(text, path);
  return read == Start::kStarted ? FinishStart() : read;
}

VoltPlayer::Start VoltPlayer::UnpackProgram(std::span<const uint8_t> program) {
  MemoryPayloadBlocks payload(program);
  return Unpack(payload.IsOpen() ? &payload : nullptr);
}

VoltPlayer::Start VoltPlayer::UnpackProgram(PayloadBlocks& payload) { return Unpack(&payload); }

VoltPlayer::Start VoltPlayer::Unpack(PayloadBlocks* payload) {
  unreadable_why.clear();
  unpack_folder = io::TempFolder();
  if (!payload) return Start::kProgramUnreadable;
  // No folder to unpack into, or a file of it that could not be written:
  // the player is not to blame, and says where and why.
  if (unpack_folder.empty()) {
    unreadable_why = io::CannotPlayWithoutTempFolder();
    return Start::kProgramUnreadable;
  }
  const std::string text_path = io::JoinPath(unpack_folder, kExperimentTempName);
  fuse_sound_path = io::JoinPath(unpack_folder, kFuseSoundName);
  bell_sound_path = io::JoinPath(unpack_folder, kBellSoundName);
  std::string why;
  // What was unpacked before goes too, before the box says so: a folder
  // that filled holds none of this lesson's bytes while the user reads it.
  const auto unwritten = [&](const std::string& path) {
    for (const std::string& unpacked : {text_path, fuse_sound_path, bell_sound_path}) io::RemoveFile(unpacked);
    unreadable_why = std::string(kMsgOpenError) + "：" + tool_messages::CannotWrite(path, why);
    return Start::kProgramUnreadable;
  };
  // Each unpacked file is deleted before it is written again.
  const auto unpack = [payload, &why](const std::string& path) {
    io::RemoveFile(path);
    return payload->NextToFile(path, &why);
  };
  // The text is read where it lies, a piece at a time, as a bare text is,
  // and goes to its file as it is read: one refused by its first lines (a
  // picture past the budget) is read no further, where it was copied whole
  // first, hundreds of megabytes.
  const std::optional<PayloadBlocks::Place> text = payload->NextPlace();
  io::RemoveFile(text_path);
  if (!text) return Start::kProgramUnreadable;
  io::ScratchFileWriter text_copy(text_path);
  if (text_copy.Failed()) {
    why = text_copy.Why();
    return unwritten(text_path);
  }
  const auto copy = [&text_copy](std::span<const uint8_t> piece) { text_copy.Append(piece); };
  // The component pictures follow the two sounds; their headers weigh them
  // before the text's own pictures are decoded.
  const std::unique_ptr<PayloadBlocks> ahead = payload->Ahead();
  const ComponentPicturePixels components = [&ahead, this](const VoltScene& scene) {
    if (!ahead->NextHead(0) || !ahead->NextHead(0)) return int64_t{0};
    return PayloadPicturePixels(scene, [&ahead, this](const PayloadPicture&) -> std::optional<PictureSize> {
      const std::optional<PayloadBlocks::Head> head = ahead->NextHead(kBmpHeadBytes);
      return head ? maker_.BmpSize(head->bytes, head->length) : std::nullopt;
    });
  };
  if (text->file) {
    load({*text->file, text->offset, text->length, copy}, text_path, components);
  } else {
    copy(text->bytes);
    AfterRead(ReadExperiment(*scene_, text->bytes, text_path, maker_, components));
  }
  if (!text_copy.Close()) {
    why = text_copy.Why();
    return unwritten(text_path);
  }
  if (last_read.header_ok && !last_read.complete) return Start::kExperimentRefused;
  for (const std::string& path : {fuse_sound_path, bell_sound_path})
    if (!unpack(path)) return why.empty() ? Start::kProgramUnreadable : unwritten(path);
  PayloadPictureBudget budget(*scene_, last_read.picture_pixels);
  int index = 0;
  for (const PayloadPicture& p : PayloadPictures(*scene_)) {
    ++index;
    // Weighed by its header before it is read: a block past the budget
    // (126 MB) was read whole first, only to be refused.
    const std::optional<PayloadBlocks::Head> head = payload->Ahead()->NextHead(kBmpHeadBytes);
    if (!head) return Start::kProgramUnreadable;
    // An empty block leaves the slot empty; anything else must be a bitmap.
    if (head->length == 0) {
      payload->NextHead(0);
      continue;
    }
    const std::optional<PictureSize> size = maker_.BmpSize(head->bytes, head->length);
    if (!size) return Start::kProgramUnreadable;
    if (!budget.Spend(p.slot, *size)) return PicturesTooLarge(budget.WhyNot(index, p.slot, *size));
    const std::optional<std::vector<uint8_t>> block = payload->Next();
    if (!block) return Start::kProgramUnreadable;
    PicturePtr picture = maker_.FromBmp(*block);
    if (!picture) return Start::kProgramUnreadable;
    picture->MakeTransparent(p.white_transparent ? kWhite : kAutomaticTransparentColour);
    scene_->picture_slots[size_t(p.slot)] = std::move(picture);
  }
  return Start::kStarted;
}

std::string UnreadableMessage(const ProgramPayload& program, const VoltPlayer& player) {
  if (!program.refusal.empty()) return program.refusal;
  if (!player.unreadable_why.empty()) return player.unreadable_why;
  return kMsgCannotOpenProgram;
}

ComponentPicturePixels VoltPlayer::BuiltInPicturePixels() {
  return [this](const VoltScene& scene) {
    return PayloadPicturePixels(scene, [this](const PayloadPicture& p) { return BuiltInPictureSize(maker_, p.slot); });
  };
}

VoltPlayer::Start VoltPlayer::ReadText(std::span<const uint8_t> text, const std::string& path) {
  return ReadBare([&] { return ReadExperiment(*scene_, text, path, maker_, BuiltInPicturePixels()); });
}

VoltPlayer::Start VoltPlayer::ReadTextFile(const std::string& path) {
  return ReadBare([&] { return ReadExperimentFile(*scene_, path, maker_, BuiltInPicturePixels()); });
}

VoltPlayer::Start VoltPlayer::ReadBare(const std::function<ReadResult()>& read) {
  unpack_folder = io::TempFolder();
  fuse_sound_path = io::JoinPath(unpack_folder, kFuseSoundName);
  bell_sound_path = io::JoinPath(unpack_folder, kBellSoundName);
  AfterRead(read());
  if (last_read.header_ok && !last_read.complete) return Start::kExperimentRefused;
  PayloadPictureBudget budget(*scene_, last_read.picture_pixels);
  int index = 0;
  for (const PayloadPicture& p : PayloadPictures(*scene_)) {
    ++index;
    PicturePtr picture = maker_.BuiltIn(p.slot);
    if (!picture) continue;
    const PictureSize size{picture->Width(), picture->Height()};
    if (!budget.Spend(p.slot, size)) return PicturesTooLarge(budget.WhyNot(index, p.slot, size));
    picture->MakeTransparent(p.white_transparent ? kWhite : kAutomaticTransparentColour);
    scene_->picture_slots[size_t(p.slot)] = std::move(picture);
  }
  return Start::kStarted;
}

VoltPlayer::Start VoltPlayer::PicturesTooLarge(const std::string& why) {
  last_read.complete = false;
  last_read.messages.push_back(kMsgPicturesTooLarge + why);
  return Start::kPicturesTooLarge;
}

VoltPlayer::Start VoltPlayer::FinishStart() {
  KeepSceneDrawable(*scene_);
  update_terminal_geometry(*scene_);
  const int parts = UsedCount(scene_->part_table);
  for (int i = 0; i < parts; ++i) host_.MakePartPicture(i);
  doing();
  return Start::kStarted;
}

bool VoltPlayer::NotesShowFields() const {
  const VoltScene& s = *scene_;
  for (int n = 0; n < kNotes && IsUsed(s.note_table[size_t(n)]); ++n)
    if (s.note_table[size_t(n)].has_fields == 1) return true;
  return false;
}

bool VoltPlayer::ProgramZeroRuns() const {
  const CX& program = scene_->allcx.cx[0];
  return !program_stopped && std::min(program.line_count, int32_t(program.lines.size())) > 0;
}

int VoltPlayer::doing() {
  step_request = 0;
  last_solve = SolveCircuit(*scene_);
  host_.StopSound();
  host_.DrawScene();
  if (!host_.RunEventProgram() && !program_message_up_) {
    program_message_up_ = true;
    // A statement too long to run says which and why; the others keep the
    // player's own words.
    const std::string why = programs_.error_line_too_long
                                ? "（程序第 " + std::to_string(programs_.error_line + 1) + " 行超过 " +
                                      std::to_string(kProgramLineBytes) + " 字节（空格不计），无法执行）"
                                : "";
    sys::Ui().MessageBox(kMsgProgramError + why, "", sys::Buttons::Ok);
    program_message_up_ = false;
  }
  return 0;
}

void VoltPlayer::update_v() { volt::update_v(*scene_, clock_last); }

bool VoltPlayer::RunProgramZero() {
  if (program_stopped) return true;
  const bool ran = programs_.run_event_programs(0);
  if (const std::string held_back = programs_.TakeHeldBackMessage(); !held_back.empty())
    sys::Ui().MessageBox(held_back, "", sys::Buttons::Ok, sys::Icon::Warning);
  if (ran) return true;
  if (programs_.error_code != kProgramRunaway) return false;
  program_stopped = true;
  sys::Ui().MessageBox(kMsgProgramRunaway, "", sys::Buttons::Ok, sys::Icon::Warning);
  return true;
}

void VoltPlayer::Timer1Timer() {
  VoltScene& s = *scene_;
  const MouseState& m = s.mouse;
  // During a gesture that draws an outline or a wire's band with an
  // exclusive-or pen only the mouse handlers draw: a step's redraw would
  // wipe it and the next move draw it twice. The drags that solve as they
  // go (a slider, a magnet, a level) redraw the whole scene themselves, and
  // ticks show meanwhile what they change, unless a wire is in progress.
  const bool solving_drag = m.slider_drag != 0 || m.magnet_drag != 0 || m.level_drag != 0;
  if (m.wire_in_progress != 0 || (m.left_down != 0 && !solving_drag)) return;
  const auto any_part = [&s](auto&& test) {
    for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i)
      if (test(s.part_table[size_t(i)])) return true;
    return false;
  };
  // A rod on rails moves on its 100 ms steps; a redraw between them would
  // show the same picture again. Generators turn with every tick.
  const uint32_t now = sys::Milliseconds();
  bool rod_moves = false;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    if (p.kind == kRodOnRails && RodMovesNow(p, s.clocks.rod_step_clock[size_t(i)], now)) rod_moves = true;
  }
  if (rod_moves) host_.DrawScene();
  if (any_part([](const PART_REC& p) { return p.kind >= kAcGenerator && p.kind <= kDcGenerator; }))
    step_request = 1;
  host_.UpdateVariables();
  for (int g = 0; g < kGraphWindows && IsUsed(s.graph_window_table[size_t(g)]); ++g) {
    if (s.graph_window_table[size_t(g)].state == 1) {
      host_.SampleGraphWindows();
      step_request = 1;
      break;
    }
  }
  // Notes showing values are drawn again when a value changes what they
  // show; while program 0 can run, a step at every tick also runs it, as it
  // always has (it may watch the clock).
  if (NotesShowFields() && (ProgramZeroRuns() || NotesShowNewText(s))) step_request = 1;
  if (step_request == 1)
    doing();
  else
    ShortCircuitWatch();
  BellWatch();
  CoilWatch();
}

bool VoltPlayer::NeedsTicks() const {
  const VoltScene& s = *scene_;
  if (step_request == 1) return true;
  for (int g = 0; g < kGraphWindows && IsUsed(s.graph_window_table[size_t(g)]); ++g)
    if (s.graph_window_table[size_t(g)].state == 1) return true;
  // Whatever solved (a step, a drag, a command) left the bound variables to
  // the next tick's update.
  if (NotesShowFields() && (ProgramZeroRuns() || BoundVariablesBehind(s) || NotesMayChange(s))) return true;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    if (p.kind == kRodOnRails || (p.kind >= kAcGenerator && p.kind <= kDcGenerator)) return true;
    if (p.kind == kCoilAndMagnet && std::fabs(p.value[1]) > 1e-5) return true;
    if (p.kind == kBell && p.value[3] != 0 && std::fabs(p.current) >= p.value[3]) return true;
    // A short the watch has not yet warned of.
    if (step_request != -1 && *ShortCircuitMessage(p.kind) != 0 && std::fabs(p.current) > 1e10) return true;
  }
  return false;
}

void VoltPlayer::ShortCircuitWatch() {
  VoltScene& s = *scene_;
  // Ticks run nested while the warning is up; the table is read afresh on
  // every round.
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    const std::string message = ShortCircuitMessage(p.kind);
    if (message.empty() || !(std::fabs(p.current) > 1e10)) continue;
    warning_text = message;
    host_.SetWarningText(warning_text);
    if (!warning_visible && step_request != -1) {
      step_request = -1;
      warning_visible = true;
      host_.ShowWarning();
      warning_visible = false;
    }
  }
}

void VoltPlayer::BellWatch() {
  VoltScene& s = *scene_;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    if (p.kind == kBell && p.value[3] != 0 && std::fabs(p.current) >= p.value[3]) {
      sys::Ui().PlaySound(bell_sound_path);
      step_request = 1;
      return;
    }
  }
}

void VoltPlayer::CoilWatch() {
  VoltScene& s = *scene_;
  // An induced EMF acts for exactly one step.
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    if (p.kind == kCoilAndMagnet && std::fabs(p.value[1]) > 1e-5) {
      p.value[1] = 0;
      step_request = 1;
    }
  }
}

}  // namespace volt
