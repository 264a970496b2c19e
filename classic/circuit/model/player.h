#pragma once
// The player's spine without a window: start-up from the bytes of the
// program file (or from a bare text, for the tools), the step that solves,
// redraws and runs the event program, and the 1 ms tick with its watches
// (short circuit, bell, induction coil). What a step does beyond the
// tables and the solver - drawing, variables, event programs, graph
// windows, the warning window - it asks of a PlayerHost, which the window
// and the tools implement; every hook does nothing by default.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classic/circuit/model/event_programs.h"
#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/picture.h"
#include "classic/circuit/model/reader.h"
#include "classic/circuit/model/scene.h"
#include "classic/circuit/model/solver.h"
#include "platform/sys/interaction.h"

namespace volt {

inline constexpr const char* kMsgProgramError = "程序中存在错误，请回原文件中编辑。";
inline constexpr const char* kMsgProgramRunaway = "实验程序运行了太多步仍没有结束（可能是一个不会结束的循环），已被停止。";
inline constexpr const char* kWarningLabelDefault = "您这样就让电池短路了！";
inline constexpr const char* kMsgTempRemoveFailed = "删除临时文件失败。";

// The short-circuit message of a source kind; empty for other kinds.
const char* ShortCircuitMessage(int32_t kind);

// What a drawing pass showed, kept only while someone asks (the tools): the
// needles and digital read-outs of the meters and every text drawn. The
// drawing code adds to it while VoltPlayer::shown points at one.
struct ShownLog {
  enum class Table { kParts, kDualVoltmeters, kDualAmmeters };
  struct Meter {
    Table table = Table::kParts;
    int index = 0;
    std::optional<double> angle;         // degrees, after the stops; none for digital meters
    std::optional<std::string> reading;  // the digital text; none for needles
  };
  std::vector<Meter> meters;
  std::vector<std::string> texts;
};

class PlayerHost {
 public:
  virtual ~PlayerHost() = default;
  // Redraws the whole scene (TForm1::Draw_obj). The drawing routines decide
  // state changes from the new currents and may set step_request or run
  // VoltPlayer::doing again.
  virtual void DrawScene() {}
  // Advances the experiment clock and refreshes the bound variables (TForm1::update_v).
  virtual void UpdateVariables() {}
  // Runs event program 0; false after a failure.
  virtual bool RunEventProgram() { return true; }
  // Samples the recording graph windows.
  virtual void SampleGraphWindows() {}
  // The reader made graph window w's canvas: paint it, restart its curves.
  virtual void GraphWindowRead(int /*w*/) {}
  // Builds component i's picture in part_bitmaps.
  virtual void MakePartPicture(int /*i*/) {}
  // The warning window's label now reads `text` (also while it is up).
  virtual void SetWarningText(const std::string& /*text*/) {}
  // Shows the warning window modally; returns when it is closed. Ticks may
  // run nested meanwhile.
  virtual void ShowWarning() {}
  // Cuts off a sound that is still playing.
  virtual void StopSound() {}
  // An event program asked the player to end ("退出"): close as the user would.
  virtual void Quit() {}
};

class VoltPlayer {
 public:
  VoltPlayer(PlayerHost& host, PictureMaker& maker);

  VoltScene& Scene() { return *scene_; }
  const VoltScene& Scene() const { return *scene_; }
  PictureMaker& Maker() { return maker_; }

  // 1 = run a step on the next tick, -1 = the short-circuit warning is up,
  // 0 = nothing pending.
  int32_t step_request = 0;
  // The caption of the warning window's label.
  std::string warning_text = kWarningLabelDefault;
  bool warning_visible = false;
  // The folder the payload is unpacked into and the two sounds there.
  std::string unpack_folder;
  // Why the last start gave kProgramUnreadable when the payload was not to
  // blame (a file of the private folder that could not be written, and
  // why); "" when it was.
  std::string unreadable_why;
  std::string fuse_sound_path, bell_sound_path;
  // What the last solve and the last read did.
  SolveOutcome last_solve;
  ReadResult last_read;
  // Where the drawing pass reports what it shows; null in the window.
  ShownLog* shown = nullptr;
  // The process clock (seconds) at the end of the last variable update.
  double clock_last = 0;
  // Set once program 0 ran away: it is not started again.
  bool program_stopped = false;
  // Wrong tries at black-box passwords so far.
  int password_failures = 0;

  enum class Start {
    kStarted,             // shown and first step run (also after a header refusal: the scene is empty)
    kProgramUnreadable,   // the payload is damaged; the window closes
    kExperimentRefused,   // the text stopped part way; start-up ends there
    kPicturesTooLarge,    // the pictures would pass kMaxPicturePixels; the window closes
  };
  // Start-up from the bytes of the program file: unpacks the experiment and
  // the sounds into the private temporary folder, reads the experiment, takes
  // the pictures its scene needs, sets the terminal geometry, builds the
  // component pictures and runs the first step. Every offset, length and
  // picture is checked; a damaged payload gives kProgramUnreadable and the
  // caller shows kMsgCannotOpenProgram.
  Start StartFromProgram(std::span<const uint8_t> program);
  // The same from the blocks of a program file, taken a piece at a time.
  Start StartFromProgram(PayloadBlocks& payload);
  // The same for a bare experiment text: no sounds, and the pictures its
  // scene needs are the maker's built-in ones.
  Start StartFromText(std::span<const uint8_t> text, const std::string& path);
  // The two halves of a start: reading (the payload or the bare text) and
  // what follows it (geometry, component pictures, the first step). A tool
  // that only lists what was read stops after the first.
  Start UnpackProgram(std::span<const uint8_t> program);
  Start UnpackProgram(PayloadBlocks& payload);
  Start ReadText(std::span<const uint8_t> text, const std::string& path);
  // The same for a bare text in a file, read a piece at a time.
  Start ReadTextFile(const std::string& path);
  Start FinishStart();

  // Removes the folder the payload was unpacked into, as the player ends;
  // says so when some of it stays.
  void RemoveUnpackFolder();

  // Reads the experiment at path (TForm1::load), showing the reader's
  // messages; the reader's canvases are then painted by the host.
  // `components` weighs the component pictures that will follow the text.
  ReadResult load(const std::string& path, const ComponentPicturePixels& components = {});
  // The same from a text where it lies in an open file (ReadExperimentText).
  ReadResult load(const TextInFile& text, const std::string& path, const ComponentPicturePixels& components = {});
  // One step: solve, stop sounds, redraw, run the event program. Result 0.
  int doing();
  // The tick (TForm1::Timer1Timer).
  void Timer1Timer();
  // Advances the clock and refreshes the bound variables (TForm1::update_v).
  void update_v();
  // Runs event program 0. False after a failure the step reports; a program
  // that ran away is stopped here with its own message and never run again.
  bool RunProgramZero();
  EventPrograms& Programs() { return programs_; }
  // Whether a tick can change anything now: a step is pending, a rod or a
  // machine moves, a graph window records, a note shows values that may
  // have changed (or program 0 runs with such notes at every step), or a
  // watch has something to act on. While none holds, the window stops its
  // timer (an idle player wakes nothing) and starts it again after the next
  // event that may change the scene.
  bool NeedsTicks() const;
  // The tick's watches, in the order the tick runs them.
  void ShortCircuitWatch();
  void BellWatch();
  void CoilWatch();

 private:
  ReadResult AfterRead(ReadResult result);
  // Unpacks and reads the payload; null for one whose offset is damaged.
  Start Unpack(PayloadBlocks* payload);
  // A bare text read by `read`, then the player's own pictures its scene needs.
  Start ReadBare(const std::function<ReadResult()>& read);
  // The weight of the player's own pictures for what a scene needs.
  ComponentPicturePixels BuiltInPicturePixels();
  // Says so in last_read, before any picture beyond the budget is decoded.
  Start PicturesTooLarge(const std::string& why);

  // Some note shows a variable's value.
  bool NotesShowFields() const;
  // Program 0 has lines to run and was not stopped.
  bool ProgramZeroRuns() const;

  PlayerHost& host_;
  PictureMaker& maker_;
  std::unique_ptr<VoltScene> scene_;
  EventPrograms programs_{*scene_};
  // A failing program fails in every step; while its message is up the
  // steps of nested ticks show no further one.
  bool program_message_up_ = false;
};

// What a player or the tool says when `player` could not start from
// `program` (kProgramUnreadable): a payload past its bound, a file of the
// private folder that could not be written, each named; otherwise
// kMsgCannotOpenProgram.
std::string UnreadableMessage(const ProgramPayload& program, const VoltPlayer& player);

}  // namespace volt
