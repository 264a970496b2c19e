#include "classic/circuit/model/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "classic/circuit/model/binding.h"
#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/tests/allocation_count.h"
#include "classic/circuit/model/tests/test_support.h"
#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/testing/tiny_program.h"
#include "platform/io/tests/link_chain.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/io/atomic_saves.h"

namespace volt {
namespace {

using testing::BmpOfSize;
using testing::ExperimentWriter;
using testing::SceneBuilder;
using testing::SizePicture;
using testing::SizePictureMaker;

class RecordingHost : public PlayerHost {
 public:
  void DrawScene() override { ++draws; }
  void UpdateVariables() override { ++variable_updates; }
  bool RunEventProgram() override { return program_ok; }
  void SampleGraphWindows() override { ++samples; }
  void GraphWindowRead(int w) override { windows_read.push_back(w); }
  void MakePartPicture(int i) override { part_pictures.push_back(i); }
  void SetWarningText(const std::string& text) override { labels.push_back(text); }
  void ShowWarning() override {
    ++warnings_shown;
    if (while_warning) while_warning();
  }
  int draws = 0, variable_updates = 0, samples = 0, warnings_shown = 0;
  bool program_ok = true;
  std::vector<int> windows_read, part_pictures;
  std::vector<std::string> labels;
  std::function<void()> while_warning;
};

std::string TextOf(const VoltScene& scene, size_t header = 6) {
  ExperimentWriter w;
  w.Scene(scene, header);
  return w.Bytes();
}

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A program file: some bytes standing for the player, then the payload.
std::vector<uint8_t> Program(const std::vector<std::vector<uint8_t>>& blocks) {
  io::PayloadWriter payload;
  for (const auto& b : blocks) payload.Add(std::span<const uint8_t>(b));
  const std::vector<uint8_t> player(333, 0x90);
  return payload.Bind(player);
}

class PlayerTest : public ::testing::Test {
 protected:
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  RecordingHost host;
  SizePictureMaker maker;
  VoltPlayer player{host, maker};
  VoltScene& scene = player.Scene();

  // Starts the player on a scene built by `build`, as a bare text.
  void StartWith(const std::function<void(VoltScene&, SceneBuilder&)>& build) {
    auto s = MakeScene();
    SceneBuilder b(*s);
    build(*s, b);
    ASSERT_EQ(player.StartFromText(Bytes(TextOf(*s)), "x"), VoltPlayer::Start::kStarted);
  }
  // The payload of the program written as a file, to be read block by block.
  static ProgramPayload WrittenProgram(const std::vector<uint8_t>& program) {
    const std::string path = io::JoinPath(io::TempFolder(), "bound");
    EXPECT_TRUE(io::WriteFileAtomic(path, program));
    const ProgramPayload payload = ReadProgramPayload(path);
    EXPECT_EQ(payload.status, ProgramPayload::Status::kBound);
    return payload;
  }
};

// ---- start-up from the payload ------------------------------------------------------

TEST_F(PlayerTest, BulbAndBatteryPayloadCarriesOnePictureBlock) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& battery = b.Part(kBattery9V, 0.2, 9);
  const PART_REC& bulb = b.Bulb(3, 12);
  b.Wire(battery.node_b, bulb.node_a);
  b.Wire(bulb.node_b, battery.node_a);
  EXPECT_EQ(PayloadPictures(*s), (std::vector<PayloadPicture>{{11, false}}));
  const std::vector<uint8_t> fuse = Bytes("RIFF fuse"), bell = Bytes("RIFF bell");
  const auto program = Program({Bytes(TextOf(*s)), fuse, bell, BmpOfSize(13, 4)});
  ASSERT_EQ(player.StartFromProgram(program), VoltPlayer::Start::kStarted);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(scene.picture_slots[11]->Width(), 13);
  EXPECT_EQ(scene.picture_slots[11]->Height(), 4);
  EXPECT_EQ(static_cast<SizePicture&>(*scene.picture_slots[11]).transparent_colour, kAutomaticTransparentColour);
  for (int slot = 0; slot < kPictureSlots; ++slot) {
    if (slot != 11) {
      EXPECT_EQ(scene.picture_slots[size_t(slot)]->Width(), 0) << slot;
    }
  }
  // Unpacked into the process's private folder, nowhere else.
  EXPECT_EQ(player.unpack_folder, io::TempFolder());
  EXPECT_EQ(io::ReadFile(player.fuse_sound_path), fuse);
  EXPECT_EQ(io::ReadFile(player.bell_sound_path), bell);
  EXPECT_EQ(io::NameOf(player.bell_sound_path), kBellSoundName);
  EXPECT_EQ(scene.experiment_file_name, io::JoinPath(io::TempFolder(), kExperimentTempName));
  // Start-up set the geometry, built the component pictures and ran the first step.
  EXPECT_EQ(host.part_pictures, (std::vector<int>{0, 1}));
  EXPECT_EQ(scene.part_table[1].pin_a[0], (Offset{-15, 9}));
  EXPECT_GT(scene.part_table[1].current, 0.4);
  EXPECT_EQ(host.draws, 1);
  // From the program file, block by block, the same.
  FilePayloadBlocks blocks(WrittenProgram(program));
  VoltPlayer from_file(host, maker);
  ASSERT_EQ(from_file.StartFromProgram(blocks), VoltPlayer::Start::kStarted);
  EXPECT_EQ(from_file.Scene().picture_slots[11]->Width(), 13);
  EXPECT_EQ(io::ReadFile(from_file.bell_sound_path), bell);
  EXPECT_EQ(from_file.Scene().part_table[1].current, scene.part_table[1].current);
  // The same payload without its picture block is damaged.
  VoltPlayer again(host, maker);
  EXPECT_EQ(again.StartFromProgram(Program({Bytes(TextOf(*s)), fuse, bell})),
            VoltPlayer::Start::kProgramUnreadable);
}

// A private folder with no room for what the payload unpacks: the player
// names the file it could not write and why, where it blamed itself ("不能
// 打开这个程序文件"). From memory onto a full disk, and from a program file
// past what the process may write into a file.
TEST_F(PlayerTest, AnUnpackingItCannotWriteNamesTheFileAndWhy) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  b.Part(kResistor, 10);
  const std::string text = TextOf(*s);
  ASSERT_GT(text.size(), 64u);
  const auto program = Program({Bytes(text), Bytes("RIFF fuse"), Bytes("RIFF bell"), BmpOfSize(58, 20)});
  const std::string text_file = io::JoinPath(io::TempFolder(), kExperimentTempName);
  io::FailScratchWritesForTests(ENOSPC);
  EXPECT_EQ(player.StartFromProgram(program), VoltPlayer::Start::kProgramUnreadable);
  io::FailScratchWritesForTests(0);
  EXPECT_EQ(UnreadableMessage(ProgramPayload{}, player),
            "打开时出错：无法写入文件“" + text_file + "”（磁盘已满，没有剩余的空间）。");

  const ProgramPayload payload = WrittenProgram(program);
  FilePayloadBlocks blocks(payload);
  VoltPlayer from_file(host, maker);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const VoltPlayer::Start start = from_file.StartFromProgram(blocks);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(start, VoltPlayer::Start::kProgramUnreadable);
  EXPECT_EQ(UnreadableMessage(payload, from_file), "打开时出错：无法写入文件“" + text_file + "”（文件太大）。");
  // A payload that is damaged is still the payload's fault.
  VoltPlayer damaged(host, maker);
  EXPECT_EQ(damaged.StartFromProgram(Program({Bytes(text), {}, {}})), VoltPlayer::Start::kProgramUnreadable);
  EXPECT_EQ(UnreadableMessage(ProgramPayload{}, damaged), kMsgCannotOpenProgram);
}

// Every resistor copies the resistor picture, so the payload's picture is
// weighed with its copies, after what the text's pictures took, and refused
// before it is decoded when that passes the budget.
TEST(PayloadPictureBudget, PictureIsWeighedWithItsCopiesBeforeItIsDecoded) {
  struct Case {
    int resistors, side, window_side;
    bool fits;
  };
  for (const Case c : {Case{1, 4400, 0, true}, Case{2, 4400, 0, false}, Case{1, 6400, 0, false},
                       Case{200, 440, 0, true}, Case{200, 450, 0, false}, Case{1, 4300, 1000, true},
                       Case{1, 4300, 2048, false}}) {
    SCOPED_TRACE(::testing::Message() << c.resistors << " × " << c.side << ", window " << c.window_side);
    auto s = MakeScene();
    SceneBuilder b(*s);
    for (int i = 0; i < c.resistors; ++i) b.Part(kResistor, 10);
    SizePictureMaker maker;
    if (c.window_side > 0) {
      s->graph_window_table[0].in_use = 1;
      s->graph_bitmaps[0] = maker.Blank(c.window_side, c.window_side);
    }
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    RecordingHost host;
    VoltPlayer player(host, maker);
    const VoltPlayer::Start start =
        player.StartFromProgram(Program({Bytes(TextOf(*s)), {}, {}, BmpOfSize(c.side, c.side)}));
    if (c.fits) {
      EXPECT_EQ(start, VoltPlayer::Start::kStarted);
      EXPECT_EQ(player.Scene().picture_slots[2]->Width(), c.side);
      continue;
    }
    EXPECT_EQ(start, VoltPlayer::Start::kPicturesTooLarge);
    EXPECT_EQ(maker.decoded, 0);
    ASSERT_EQ(player.last_read.messages.size(), 1u);
    const std::string& said = player.last_read.messages[0];
    EXPECT_EQ(said.rfind(kMsgPicturesTooLarge, 0), 0u) << said;
    // Which picture, at what size, with the copies its components make.
    const std::string copies = c.resistors > 0 ? "，连同 " + std::to_string(c.resistors) + " 个器件的副本" : "";
    EXPECT_NE(said.find("张器件图片 " + std::to_string(c.side) + " × " + std::to_string(c.side) + copies),
              std::string::npos)
        << said;
    EXPECT_EQ(host.draws, 0);
  }
}

// A picture no component copies (a dual-range voltmeter's) is said as the
// others of its family are, its size, then what it takes: "…，共 …".
TEST(PayloadPictureBudget, APictureNothingCopiesIsSaidWithWhatItTakes) {
  auto s = MakeScene();
  SceneBuilder(*s).DualVoltmeter();
  SizePictureMaker maker;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  RecordingHost host;
  VoltPlayer player(host, maker);
  ASSERT_EQ(player.StartFromProgram(Program({Bytes(TextOf(*s)), {}, {}, BmpOfSize(7000, 6000)})),
            VoltPlayer::Start::kPicturesTooLarge);
  EXPECT_EQ(player.last_read.messages,
            std::vector<std::string>{std::string(kMsgPicturesTooLarge) +
                                     "（第 1 张器件图片 7000 × 6000，共 4200 万像素，之前的图片已有 0 像素）"});
}

// The component pictures follow the text, so a picture in the text that
// left them no room was read and decoded whole, and only then a component
// picture refused. They are weighed first, by their headers (the payload's
// blocks, or the player's own pictures for a bare text), and the text's
// picture is refused by its header, its block unread: here a resistor's
// picture of 100 x 100 with its copy, 20,000 pixels, beside a picture of
// 10000 x 3999.
TEST(PayloadPictureBudget, TextPictureLeavingNoRoomForComponentPicturesIsRefusedByItsHeader) {
  class OwnPictures : public SizePictureMaker {
   public:
    PicturePtr BuiltIn(int slot) override { return slot == 2 ? Blank(100, 100) : nullptr; }
  };
  enum class From { kProgram, kProgramFile, kBareText };
  for (const int height : {3999, 3997}) {
    for (const From from : {From::kProgram, From::kProgramFile, From::kBareText}) {
      SCOPED_TRACE(::testing::Message() << "10000 × " << height << " from " << int(from));
      auto s = MakeScene();
      SceneBuilder(*s).Part(kResistor, 10);
      s->user_picture_table[0].in_use = 1;
      ExperimentWriter w;
      w.Scene(*s, 6, {BmpOfSize(10000, height, size_t(1) << 20)});
      const size_t block = size_t(std::find(w.lines.begin(), w.lines.end(), "图片") - w.lines.begin()) + 5;
      const std::vector<uint8_t> program = Program({Bytes(w.Bytes()), {}, {}, BmpOfSize(100, 100)});
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      RecordingHost host;
      OwnPictures maker;
      VoltPlayer player(host, maker);
      VoltPlayer::Start start = VoltPlayer::Start::kProgramUnreadable;
      if (from == From::kProgram) {
        start = player.StartFromProgram(program);
      } else if (from == From::kProgramFile) {
        const std::string path = io::JoinPath(io::TempFolder(), "bound");
        ASSERT_TRUE(io::WriteFileAtomic(path, program));
        FilePayloadBlocks blocks(ReadProgramPayload(path));
        start = player.StartFromProgram(blocks);
      } else {
        start = player.StartFromText(Bytes(w.Bytes()), "x");
      }
      if (height == 3997) {
        EXPECT_EQ(start, VoltPlayer::Start::kStarted);
        EXPECT_EQ(player.Scene().picture_slots[2]->Width(), 100);
        EXPECT_EQ(player.Scene().user_picture_table[0].bitmap->Height(), height);
        continue;
      }
      EXPECT_EQ(start, VoltPlayer::Start::kExperimentRefused);
      EXPECT_EQ(maker.decoded, 0);
      EXPECT_EQ(player.last_read.messages,
                std::vector<std::string>{std::string(kMsgPicturesTooLarge) + "（第 " + std::to_string(block + 1) +
                                         " 行起的图片 10000 × 3999，3999 万像素，之前的图片已有 0 像素，器件图片要用 2 万像素）"});
    }
  }
}

// A component picture past the budget is refused by its header, its block
// unread: the player and info read a 126 MB block whole before they weighed
// it (140-162 MB); here a 32 MB one, from memory and from the bound file.
TEST(PayloadPictureBudget, AComponentPicturePastTheBudgetIsRefusedUnread) {
  auto s = MakeScene();
  SceneBuilder(*s).Part(kResistor, 10);
  const std::vector<uint8_t> program = Program({Bytes(TextOf(*s)), {}, {}, BmpOfSize(7000, 6000, size_t(32) << 20)});
  const std::string path = io::JoinPath(io::TempFolder(), "bound");
  ASSERT_TRUE(io::WriteFileAtomic(path, program));
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "from the file" : "from memory");
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    RecordingHost host;
    SizePictureMaker maker;
    VoltPlayer player(host, maker);
    VoltPlayer::Start start = VoltPlayer::Start::kStarted;
    const int64_t held = testing::PeakBytesOf([&] {
      if (from_file) {
        FilePayloadBlocks blocks(ReadProgramPayload(path));
        start = player.StartFromProgram(blocks);
      } else {
        start = player.StartFromProgram(program);
      }
    });
    EXPECT_EQ(start, VoltPlayer::Start::kPicturesTooLarge);
    EXPECT_LT(held, int64_t{4} << 20);
  }
}

// Run as a separate process by PrivateFolder.MakingOrRemovingItFailsIsSaid,
// so that its private folder is its own: $TMPDIR is a file, where no folder
// can be made, and a file of the folder is made immutable before the end.
TEST(PrivateFolderChild, StartsAndEnds) {
  const char* report = std::getenv("TORVANE_VOLT_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of PrivateFolder.MakingOrRemovingItFailsIsSaid";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  RecordingHost host;
  SizePictureMaker maker;
  VoltPlayer player{host, maker};
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
  b.Wire(cell.node_b, cell.node_a);
  const bool started =
      player.StartFromProgram(Program({Bytes(TextOf(*s)), Bytes("fuse"), Bytes("bell"), BmpOfSize(4, 4)})) ==
      VoltPlayer::Start::kStarted;
  const std::string folder = player.unpack_folder;
  const std::string pinned = io::JoinPath(folder, kExperimentTempName);
  const bool immutable = std::system(("chattr +i '" + pinned + "' 2>/dev/null").c_str()) == 0;
  player.RemoveUnpackFolder();
  if (immutable) std::system(("chattr -i '" + pinned + "'").c_str());
  std::filesystem::remove_all(folder);
  std::string out = std::string(started ? "started" : "refused") + (immutable ? "" : " no-chattr");
  for (const auto& m : ui.messages) out += "\n" + m.text;
  std::ofstream(report) << out;
}

TEST(PrivateFolder, MakingOrRemovingItFailsIsSaid) {
  const std::string folder = io::TempFolder();
  const std::string report = io::JoinPath(folder, "volt_report"), not_a_folder = io::JoinPath(folder, "plain");
  ASSERT_TRUE(io::WriteFileAtomic(not_a_folder, "x"));
  const int status = io::testing::RunThisProgramAs(
      "PrivateFolderChild.*", {{"TORVANE_VOLT_REPORT", report}, {"TMPDIR", not_a_folder}});
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream in(report);
  const std::string seen(std::istreambuf_iterator<char>(in), {});
  // The player starts in a folder made where it could be, without a word
  // of the one it wanted (it said "创建临时文件失败！" and played all the
  // same): that half needs no chattr.
  const bool no_chattr = seen.find(" no-chattr") != std::string::npos;
  const std::string made = std::string("started") + (no_chattr ? " no-chattr" : "");
  if (no_chattr) {
    EXPECT_EQ(seen, made);
    GTEST_SKIP() << "no immutable files here: a folder that can't be removed is not tried";
  }
  EXPECT_EQ(seen, made + "\n删除临时文件失败。");
}

// ---- what bind checks and binds ---------------------------------------------------

// A host that does something as the reading of a text ends (its graph
// window read): for bind, after it opened a picture given for a slot to
// weigh it with the text's own picture, before it reads the rest of it.
class ReadEndingHost : public RecordingHost {
 public:
  void GraphWindowRead(int) override {
    if (at_the_end) at_the_end();
  }
  std::function<void()> at_the_end;
};

// A lesson with a graph window and a picture of its own, its resistor's
// picture given (13 x 4, 600 bytes): what bind is given, as files, and what
// it makes of them.
class Bind : public ::testing::Test {
 protected:
  // A cell and a resistor in a loop, with a picture of its own.
  static std::unique_ptr<VoltScene> CellAndResistor() {
    auto s = MakeScene();
    SceneBuilder b(*s);
    const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
    const PART_REC& r = b.Part(kResistor, 10);
    b.Wire(cell.node_b, r.node_a);
    b.Wire(r.node_b, cell.node_a);
    s->user_picture_table[0].in_use = 1;
    return s;
  }
  void SetUp() override {
    auto s = CellAndResistor();
    s->graph_window_table[0].in_use = 1;
    s->graph_bitmaps[0] = maker.Blank(100, 100);
    ExperimentWriter w;
    w.Scene(*s, 6, {BmpOfSize(3, 3, 100)});
    files.text = folder.Write("lesson.txt", w.Bytes());
    files.slots[2] = folder.Write("resistor.bmp", picture);
  }
  BoundPlayer BindIt() {
    return BindPlayer(player, files, folder.Write("player", io::testing::TinyProgram()), bound,
                      [](int) { return BmpOfSize(5, 5); });
  }
  // Calls `on_weighing` (once) when bind weighs a given picture by its
  // header, which it does while the text is being read.
  class WeighingMaker : public SizePictureMaker {
   public:
    std::optional<PictureSize> BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) override {
      if (on_weighing) std::exchange(on_weighing, nullptr)();
      return SizePictureMaker::BmpSize(head, file_bytes);
    }
    std::function<void()> on_weighing;
  };
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  ReadEndingHost host;
  WeighingMaker maker;
  VoltPlayer player{host, maker};
  const io::testing::TempFolder folder;
  const std::vector<uint8_t> picture = BmpOfSize(13, 4, 600);
  BindFiles files;
  const std::string bound = io::JoinPath(folder.path.string(), "Bound");
};

// Bind reads each file once and binds what it read and checked: a picture
// given for the resistor, weighed by its header with the text's picture
// and rewritten once weighed (made to claim 7000 x 6000), was read again
// whole, and then refused (or, rewritten after that, bound as rewritten,
// for the bound player to refuse itself). Read in parts, the header it
// weighed and the rest of another version would be bound: every read of a
// file written over since it was opened fails, and bind says the picture
// changed, naming it, writing nothing. Left alone, it is bound as weighed
// and the bound player starts.
TEST_F(Bind, BindsTheBytesItWeighedWhateverBecomesOfTheFiles) {
  host.at_the_end = [&] {
    io::testing::PastTheTickOf(files.slots.at(2));
    std::fstream rewrite(files.slots.at(2), std::ios::in | std::ios::out | std::ios::binary);
    const std::vector<uint8_t> claim = BmpOfSize(7000, 6000);
    rewrite.write(reinterpret_cast<const char*>(claim.data()), std::streamsize(claim.size()));
  };
  const BoundPlayer rewritten = BindIt();
  EXPECT_EQ(rewritten.outcome, BoundPlayer::Outcome::kRefused);
  EXPECT_EQ(rewritten.said, std::vector<std::string>{"“" + files.slots.at(2) +
                                                     "”在绑定时变了（在原处被改写了，长度仍是 600 字节），无法绑定。"});
  EXPECT_FALSE(io::FileExists(bound));
  host.at_the_end = nullptr;
  files.slots[2] = folder.Write("resistor.bmp", picture);
  const BoundPlayer made = BindIt();
  ASSERT_EQ(made.outcome, BoundPlayer::Outcome::kBound) << (made.said.empty() ? made.file : made.said[0]);
  const std::vector<uint8_t> written = io::ReadFile(bound).value();
  std::optional<io::PayloadReader> blocks = io::PayloadReader::Open(written);
  ASSERT_TRUE(blocks);
  const auto next = [&blocks] {
    const std::optional<std::span<const uint8_t>> block = blocks->Next();
    return block ? std::vector<uint8_t>(block->begin(), block->end()) : std::vector<uint8_t>{'?'};
  };
  EXPECT_EQ(next(), io::ReadFile(files.text).value());
  EXPECT_EQ(next(), std::vector<uint8_t>());  // no fuse sound
  EXPECT_EQ(next(), std::vector<uint8_t>());  // no bell sound
  EXPECT_EQ(next(), picture);                 // the resistor's, as weighed
  EXPECT_EQ(next(), BmpOfSize(5, 5));         // the player's own for the cell
  VoltPlayer started(host, maker);
  EXPECT_EQ(started.StartFromProgram(written), VoltPlayer::Start::kStarted);
  EXPECT_EQ(started.Scene().picture_slots[2]->Width(), 13);
}

// A picture cut once bind has weighed its header is said to have changed,
// not to be a file that cannot be opened, and nothing is written.
TEST_F(Bind, AGivenPictureCutUnderItIsSaidToHaveChanged) {
  host.at_the_end = [&] { std::filesystem::resize_file(files.slots.at(2), 40); };
  const BoundPlayer made = BindIt();
  EXPECT_EQ(made.outcome, BoundPlayer::Outcome::kRefused);
  EXPECT_EQ(made.said,
            std::vector<std::string>{"“" + files.slots.at(2) + "”在绑定时变了（打开时有 600 字节，现在有 40 字节），无法绑定。"});
  EXPECT_FALSE(io::FileExists(bound));
}

// A picture bind cannot bind as given is refused, naming it, and nothing
// is written: an empty file (one caught empty while it was being
// rewritten), which bound an empty slot, and a picture for a slot the
// lesson never shows, which was left out without a word.
TEST_F(Bind, APictureItCannotBindAsGivenIsRefusedNamingIt) {
  const std::string empty = folder.Write("empty.bmp", ""), dot = folder.Write("dot.bmp", picture);
  struct Case {
    int slot;
    std::string file;
    BoundPlayer::Outcome outcome;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {2, empty, BoundPlayer::Outcome::kRefused, {"“" + empty + "”是空文件，不是位图文件。"}},
      {45, dot, BoundPlayer::Outcome::kNotUsed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    files.slots = {{c.slot, c.file}};
    const BoundPlayer made = BindIt();
    EXPECT_EQ(made.outcome, c.outcome);
    EXPECT_EQ(made.said, c.said);
    if (c.outcome == BoundPlayer::Outcome::kNotUsed) {
      EXPECT_EQ(made.file, c.file);
      EXPECT_EQ(made.slot, c.slot);
    }
    EXPECT_FALSE(io::FileExists(bound));
  }
}

// A text cut while bind reads it is said to have changed, as a picture is,
// not to have a line that cannot be read. It is cut once its first megabyte
// is read, when bind weighs the picture given for the resistor.
TEST_F(Bind, ATextCutUnderItIsSaidToHaveChanged) {
  ExperimentWriter w;
  w.Scene(*CellAndResistor(), 6, {BmpOfSize(3, 3, size_t(3) << 20)});
  files.text = folder.Write("long.txt", w.Bytes());
  const uint64_t size = std::filesystem::file_size(files.text);
  maker.on_weighing = [&] { std::filesystem::resize_file(files.text, uint64_t(3) << 20); };
  const BoundPlayer made = BindIt();
  EXPECT_EQ(made.outcome, BoundPlayer::Outcome::kRefused);
  EXPECT_EQ(made.said, std::vector<std::string>{"“" + files.text + "”在绑定时变了（打开时有 " + std::to_string(size) +
                                                 " 字节，现在有 3145728 字节），无法绑定。"});
  EXPECT_FALSE(io::FileExists(bound));
}

// A player that cannot be written says why in words a Chinese sentence can
// hold (the tools put them in "无法写入文件“…”（…）。"): a disk that fills
// as it is written, a name whose links run past what one lookup follows.
// The player that was there stays whole.
TEST_F(Bind, APlayerItCannotWriteSaysWhyInWords) {
  ASSERT_TRUE(io::WriteFileAtomic(bound, std::string_view("OLD PLAYER")));
  io::detail::FailWritesForTests(ENOSPC);
  const BoundPlayer full = BindIt();
  io::detail::FailWritesForTests(0);
  EXPECT_EQ(full.outcome, BoundPlayer::Outcome::kCannotWrite);
  EXPECT_EQ(full.file, bound);
  EXPECT_EQ(full.said, std::vector<std::string>{"磁盘已满，没有剩余的空间"});
  EXPECT_EQ(io::ReadFile(bound), io::testing::Bytes("OLD PLAYER"));

  const std::string chain = io::testing::MakeLinkChain(io::JoinPath(folder.path.string(), "links"), 39, "..");
  std::filesystem::rename(bound, io::JoinPath(folder.path.string(), "builder.dat"));
  const BoundPlayer past = BindPlayer(player, files, folder.Write("player", io::testing::TinyProgram()), chain,
                                      [](int) { return BmpOfSize(5, 5); });
  EXPECT_EQ(past.outcome, BoundPlayer::Outcome::kCannotWrite);
  EXPECT_EQ(past.said, std::vector<std::string>{"符号链接太多或连成了环，找不到它指向的文件"});
  EXPECT_EQ(io::ReadFile(io::JoinPath(folder.path.string(), "builder.dat")), io::testing::Bytes("OLD PLAYER"));
}

TEST(PayloadPictures, RowsInTheirOrderEachOnce) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  b.Part(kCoilAndMagnet, 10);
  b.Relay(20, 0.1);
  b.Relay(20, 0.1);
  b.Part(kResistor, 1);
  b.Part(kDcMotor, 1);
  b.Part(kAcGenerator, 1);
  b.Part(kResistor, 1);
  const std::vector<PayloadPicture> expected = {{2, false},  {39, false}, {40, false}, {45, true},
                                                {46, true},  {47, true},  {48, true},  {52, false},
                                                {53, false}};
  EXPECT_EQ(PayloadPictures(*s), expected);
}

struct PayloadDamage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

class DamagedPayload : public ::testing::TestWithParam<PayloadDamage> {};

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

// From memory and from a program file read a block at a time alike.
TEST_P(DamagedPayload, IsRefusedAsUnreadable) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  b.Part(kResistor, 10);
  std::vector<uint8_t> program = Program({Bytes(TextOf(*s)), {}, {}, BmpOfSize(58, 20)});
  GetParam().apply(program);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  RecordingHost host;
  SizePictureMaker maker;
  VoltPlayer player(host, maker);
  EXPECT_EQ(player.StartFromProgram(program), VoltPlayer::Start::kProgramUnreadable);
  const std::string path = io::JoinPath(io::TempFolder(), "damaged");
  ASSERT_TRUE(io::WriteFileAtomic(path, program));
  const ProgramPayload payload = ReadProgramPayload(path);
  FilePayloadBlocks blocks(payload);
  VoltPlayer from_file(host, maker);
  EXPECT_TRUE(payload.status != ProgramPayload::Status::kBound ||
              from_file.StartFromProgram(blocks) == VoltPlayer::Start::kProgramUnreadable);
}

const size_t kPayloadAt = 333;

INSTANTIATE_TEST_SUITE_P(
    Payload, DamagedPayload,
    ::testing::Values(
        PayloadDamage{"Empty", [](auto& p) { p.clear(); }},
        PayloadDamage{"ShorterThanItsOffset", [](auto& p) { p.resize(3); }},
        PayloadDamage{"OffsetPastTheEnd", [](auto& p) { PutLe32(p, p.size() - 4, uint32_t(p.size())); }},
        PayloadDamage{"NegativeOffset", [](auto& p) { PutLe32(p, p.size() - 4, 0x80000000u); }},
        PayloadDamage{"TextLongerThanTheFile", [](auto& p) { PutLe32(p, kPayloadAt, 0x7FFFFFFFu); }},
        PayloadDamage{"EndsAfterTheSounds",
               [](auto& p) {
                 // Cut off the picture block, keep a valid offset at the end.
                 const size_t picture_len = 4 + BmpOfSize(58, 20).size();
                 p.erase(p.end() - 4 - long(picture_len), p.end() - 4);
               }},
        PayloadDamage{"PictureIsNoBitmap", [](auto& p) { p[p.size() - 4 - 40] = 'X'; }}),
    [](const auto& info) { return std::string(info.param.what); });

// A bound player whose text holds a photograph of 8 megapixels: the text
// goes from the program file to its unpacked file and is read from there a
// piece at a time, so start-up holds the photograph's bytes and a few
// pieces, never the text.
TEST_F(PlayerTest, TextOfALargePhotographIsNeverHeldWhole) {
  const std::string path = io::JoinPath(io::TempFolder(), "photograph");
  const testing::PictureOfSize photograph{3264, 2448, 24};
  {
    std::ofstream out(path, std::ios::binary);
    const auto le32 = [&out](uint64_t v) {
      for (int k = 0; k < 4; ++k) out.put(char(v >> (8 * k)));
    };
    out << std::string(kPayloadAt, '\x90');
    le32(0);  // the text's length, known once it is written
    testing::WritePictureText(out, *MakeScene(), {photograph});
    const uint64_t text = uint64_t(out.tellp()) - kPayloadAt - 4;
    le32(0);  // no sounds
    le32(0);
    le32(kPayloadAt);
    out.seekp(long(kPayloadAt));
    le32(text);
  }
  ASSERT_GT(std::filesystem::file_size(path), uint64_t(40) << 20);
  VoltPlayer::Start start = VoltPlayer::Start::kProgramUnreadable;
  const int64_t held = testing::PeakBytesOf([&] {
    const ProgramPayload payload = ReadProgramPayload(path);
    FilePayloadBlocks blocks(payload);
    start = player.StartFromProgram(blocks);
  });
  ASSERT_EQ(start, VoltPlayer::Start::kStarted) << (ui.messages.empty() ? "" : ui.messages.back().text);
  EXPECT_EQ(scene.user_picture_table[0].bitmap->Width(), photograph.width);
  EXPECT_EQ(player.last_read.picture_pixels, int64_t(photograph.width) * photograph.height);
  EXPECT_LT(held, int64_t(photograph.width) * photograph.height * 3 + (int64_t(8) << 20));
  std::filesystem::remove(path);
}

TEST_F(PlayerTest, RefusedTextEndsStartUpWithTheReadersMessage) {
  auto s = MakeScene();
  SceneBuilder(*s).Part(kResistor, 10);
  std::string text = TextOf(*s);
  text.replace(text.find("\r\n10\r\n"), 6, "\r\nten\r\n");
  EXPECT_EQ(player.StartFromProgram(Program({Bytes(text), {}, {}, BmpOfSize(58, 20)})),
            VoltPlayer::Start::kExperimentRefused);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("ten"), std::string::npos);
  EXPECT_EQ(host.draws, 0);
}

TEST_F(PlayerTest, UnknownHeaderIsShownAndThePlayerStartsEmpty) {
  EXPECT_EQ(player.StartFromProgram(Program({Bytes("Torvane v9\r\n"), {}, {}})),
            VoltPlayer::Start::kStarted);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, std::string(kMsgBadHeader) + "（第 1 行：'Torvane v9' 不是已知的版本）");
  EXPECT_EQ(host.draws, 1);
}

// ---- the tick -------------------------------------------------------------------

TEST_F(PlayerTest, GeneratorMakesEveryTickAStep) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kAcGenerator, 5); });
  for (int tick = 1; tick <= 3; ++tick) {
    player.Timer1Timer();
    EXPECT_EQ(host.draws, 1 + tick);
    EXPECT_EQ(player.step_request, 0);
  }
  EXPECT_EQ(host.variable_updates, 3);
}

TEST_F(PlayerTest, RodRedrawsWhenItMovesWithoutSolving) {
  uint32_t now = 10000;
  sys::SetClockSource([&now] { return now; });
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kRodOnRails, 2).value[3] = 100; });
  scene.part_table[0].current = 42;  // a solve would clear it
  player.Timer1Timer();
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 3);  // the drawing that steps the rod is the window's; here it never steps
  // Within 100 ms of its last step the rod stays where it is: no redraw.
  scene.clocks.rod_step_clock[0] = now - 99;
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 3);
  now += 1;
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 4);
  // Off its rails it is put back at once.
  scene.clocks.rod_step_clock[0] = now;
  scene.part_table[0].value[3] = 240;
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 5);
  EXPECT_EQ(scene.part_table[0].current, 42);
  sys::SetClockSource(nullptr);
}

// What keeps a tick worth running, each on a settled series circuit.
TEST_F(PlayerTest, TicksAreNeededOnlyWhileSomethingCanChange) {
  StartWith([](VoltScene&, SceneBuilder& b) {
    const PART_REC& cell = b.Part(kDryCell, 1, 1.5);
    const PART_REC& r = b.Part(kResistor, 2);
    b.Wire(cell.node_b, r.node_a);
    b.Wire(r.node_b, cell.node_a);
  });
  EXPECT_FALSE(player.NeedsTicks());
  struct Case {
    const char* what;
    std::function<void()> make, undo;
  };
  PART_REC& cell = scene.part_table[0];
  PART_REC& other = scene.part_table[1];
  const Case cases[] = {
      {"a pending step", [&] { player.step_request = 1; }, [&] { player.step_request = 0; }},
      {"a recording graph window", [&] { scene.graph_window_table[0].in_use = 1, scene.graph_window_table[0].state = 1; },
       [&] { scene.graph_window_table[0].state = 2; }},
      {"a note with live values", [&] { scene.note_table[0].in_use = 1, scene.note_table[0].has_fields = 1; },
       [&] { scene.note_table[0].has_fields = 0; }},
      {"a rod", [&] { other.kind = kRodOnRails; }, [&] { other.kind = kResistor; }},
      {"a generator", [&] { other.kind = kDcGenerator; }, [&] { other.kind = kResistor; }},
      {"a motor", [&] { other.kind = kDcMotor; }, [&] { other.kind = kResistor; }},
      {"an induced voltage", [&] { other.kind = kCoilAndMagnet, other.value[1] = 2e-5; },
       [&] { other.kind = kResistor, other.value[1] = 0; }},
      {"a bell at its current", [&] { other.kind = kBell, other.value[3] = std::fabs(other.current); },
       [&] { other.kind = kResistor, other.value[3] = 0; }},
      {"a short not yet warned of", [&] { cell.current = 2e10; }, [&] { player.step_request = -1; }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_TRUE(player.NeedsTicks()) << c.what;
    c.undo();
    EXPECT_FALSE(player.NeedsTicks()) << c.what;
  }
}

TEST_F(PlayerTest, IdleTickOnlyScans) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kResistor, 5); });
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 1);
  EXPECT_EQ(host.variable_updates, 1);
  // A recording graph window samples and steps; a note showing values steps.
  scene.graph_window_table[0].in_use = 1;
  scene.graph_window_table[0].state = 1;
  player.Timer1Timer();
  EXPECT_EQ(host.samples, 1);
  EXPECT_EQ(host.draws, 2);
  scene.graph_window_table[0].state = 2;
  scene.note_table[0].in_use = 1;
  scene.note_table[0].has_fields = 1;
  player.Timer1Timer();
  EXPECT_EQ(host.draws, 3);
}

// A gesture that draws with an exclusive-or pen (a wire's band, an
// object's outline) holds the tick; the drags that solve as they go (a
// slider, a magnet, a level) let it run, so that what they change shows,
// unless a wire is in progress meanwhile.
TEST_F(PlayerTest, GestureHoldsTheTickUnlessItSolvesAsItGoes) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kAcGenerator, 5); });
  struct Case {
    const char* what;
    void (*set)(MouseState&);
    bool ticks;
  };
  const Case cases[] = {
      {"nothing held", [](MouseState&) {}, true},
      {"wire in progress", [](MouseState& m) { m.wire_in_progress = 1; }, false},
      {"object dragged", [](MouseState& m) { m.left_down = m.dragging = 1; }, false},
      {"slider", [](MouseState& m) { m.left_down = m.slider_drag = 1; }, true},
      {"magnet", [](MouseState& m) { m.left_down = m.magnet_drag = 1; }, true},
      {"level", [](MouseState& m) { m.left_down = m.level_drag = 1; }, true},
      {"slider with a wire in progress", [](MouseState& m) { m.left_down = m.slider_drag = m.wire_in_progress = 1; },
       false},
  };
  for (const Case& c : cases) {
    scene.mouse = MouseState();
    c.set(scene.mouse);
    const int before = host.variable_updates;
    player.Timer1Timer();
    EXPECT_EQ(host.variable_updates - before, c.ticks ? 1 : 0) << c.what;
  }
}

TEST_F(PlayerTest, ShortCircuitWarnsOnceWithTheLaterSourcesMessage) {
  StartWith([](VoltScene&, SceneBuilder& b) {
    const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
    b.Wire(cell.node_a, cell.node_b);
    const PART_REC& pack = b.Part(kAccumulatorPack, 0, 6);
    b.Wire(pack.node_a, pack.node_b);
  });
  EXPECT_GT(std::fabs(scene.part_table[0].current), 1e10);
  // Ticks go on inside the modal warning; they must not warn again.
  host.while_warning = [this] { player.Timer1Timer(); };
  player.Timer1Timer();
  EXPECT_EQ(host.warnings_shown, 1);
  EXPECT_EQ(player.warning_text, "您使蓄电池组短路了！");
  EXPECT_EQ(host.labels.front(), "您使干电池短路了！");
  EXPECT_EQ(player.step_request, -1);
  // Still shorted after the window closed: no new warning until a step ran.
  player.Timer1Timer();
  EXPECT_EQ(host.warnings_shown, 1);
  player.step_request = 1;
  player.Timer1Timer();  // the step
  player.Timer1Timer();  // the watch again
  EXPECT_EQ(host.warnings_shown, 2);
}

TEST_F(PlayerTest, OnlySourcesAreReportedShorted) {
  StartWith([](VoltScene&, SceneBuilder& b) {
    const PART_REC& cell = b.Part(kDryCell, 1, 1.5);
    b.Part(kResistor, 0).current = 0;
    b.Wire(cell.node_a, cell.node_b);
  });
  scene.part_table[1].current = 2e10;  // not a source
  player.ShortCircuitWatch();
  EXPECT_EQ(host.warnings_shown, 0);
}

TEST_F(PlayerTest, BellRingsFromItsStartingCurrent) {
  StartWith([](VoltScene&, SceneBuilder& b) {
    const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
    const PART_REC& bell = b.Part(kBell, 10);
    b.Wire(cell.node_b, bell.node_a);
    b.Wire(bell.node_b, cell.node_a);
  });
  PART_REC& bell = scene.part_table[1];
  ASSERT_GT(bell.current, 0.1);
  bell.value[3] = 0;  // never rings
  player.BellWatch();
  EXPECT_TRUE(ui.sounds.empty());
  bell.value[3] = bell.current;  // exactly at the threshold
  player.BellWatch();
  EXPECT_EQ(ui.sounds, std::vector<std::string>{player.bell_sound_path});
  EXPECT_EQ(player.step_request, 1);
  bell.value[3] = std::nextafter(bell.current, 1.0);
  player.BellWatch();
  EXPECT_EQ(ui.sounds.size(), 1u);
}

TEST_F(PlayerTest, InducedEmfActsForOneStep) {
  StartWith([](VoltScene&, SceneBuilder& b) {
    b.Part(kCoilAndMagnet, 10);
    b.Part(kCoilAndMagnet, 10);
  });
  scene.part_table[0].value[1] = 1e-5;  // not above the limit: stays
  scene.part_table[1].value[1] = -2e-5;
  player.CoilWatch();
  EXPECT_EQ(scene.part_table[0].value[1], 1e-5);
  EXPECT_EQ(scene.part_table[1].value[1], 0);
  EXPECT_EQ(player.step_request, 1);
}

TEST_F(PlayerTest, FailingEventProgramIsReportedEveryStep) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kResistor, 5); });
  host.program_ok = false;
  player.doing();
  player.doing();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, kMsgProgramError);
}

// A comment does nothing however long it is, and a statement too long to run
// stops only a run that reaches it, saying which line and why: a teacher's
// comment of fifty Chinese characters is more than the 99 bytes a statement
// may have.
TEST_F(PlayerTest, ProgramLinesStopARunOnlyWhereAStatementIsTooLongToRun) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kResistor, 5); });
  std::string fifty;
  for (int k = 0; k < 50; ++k) fifty += "注";
  std::string sum = "t=t";  // 100 bytes without its blanks
  while (sum.size() < 100) sum += "+0";
  sum.resize(100, '0');
  const struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string said;  // empty: the run ends well
  } cases[] = {
      {"a comment of fifty Chinese characters", {"// " + fifty, "t=t"}, ""},
      {"a 注释 line of a thousand characters", {"注释" + std::string(1000, 'c'), "t=t"}, ""},
      {"a long statement in a block that is skipped", {"判断1:(1>2)", sum, "结束判断1"}, ""},
      {"a long statement that is reached",
       {"t=t", sum},
       std::string(kMsgProgramError) + "（程序第 2 行超过 99 字节（空格不计），无法执行）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CX& program = scene.allcx.cx[0];
    program.lines = c.lines;
    program.line_count = int32_t(program.lines.size());
    scene.allcx.count = 1;
    ui.messages.clear();
    host.program_ok = player.RunProgramZero();
    player.doing();
    EXPECT_EQ(host.program_ok, c.said.empty());
    if (c.said.empty()) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.said);
    }
  }
}

// A program that asks the desktop for more than it may have is told so once,
// beside the warning that its loop was stopped.
TEST_F(PlayerTest, WhatTheDesktopWasNotHandedIsToldOnce) {
  StartWith([](VoltScene&, SceneBuilder& b) { b.Part(kResistor, 5); });
  CX& program = scene.allcx.cx[0];
  program.lines = {"循环1:(1<2)"};
  for (int n = 0; n < 50; ++n) program.lines.push_back("打开(https://example.invalid/" + std::to_string(n) + ")");
  program.lines.push_back("结束循环1");
  program.line_count = int32_t(program.lines.size());
  scene.allcx.count = 1;
  ui.messages.clear();
  EXPECT_TRUE(player.RunProgramZero());
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].text.find("“https://example.invalid/"), std::string::npos) << ui.messages[0].text;
  EXPECT_EQ(ui.messages[1].text, kMsgProgramRunaway);
  EXPECT_LE(ui.shell_opens.size(), size_t(sys::DesktopQuota::kPerRun));
  player.program_stopped = false;
  EXPECT_TRUE(player.RunProgramZero());
  EXPECT_EQ(ui.messages.size(), 3u) << "the loop is stopped again, the held-back message is not repeated";
}

TEST_F(PlayerTest, GraphWindowsReadArePaintedByTheHost) {
  auto s = MakeScene();
  s->graph_window_table[0].in_use = 1;
  s->graph_window_table[1].in_use = 1;
  s->graph_bitmaps[0] = maker.Blank(100, 80);
  s->graph_bitmaps[1] = maker.Blank(60, 40);
  ASSERT_EQ(player.StartFromText(Bytes(TextOf(*s)), "x"), VoltPlayer::Start::kStarted);
  EXPECT_EQ(host.windows_read, (std::vector<int>{0, 1}));
  EXPECT_EQ(scene.graph_bitmaps[1]->Width(), 60);
}

}  // namespace
}  // namespace volt
