// The payload of a bound circuit player: its blocks laid out byte by byte,
// unpacked into the folders it is given and nowhere else, and hostile
// payloads refused.
#include "circuit/documents/payload.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/io/appended_payload.h"
#include "circuit/documents/experiment_text.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/cp936.h"

namespace circuit {
namespace {

const std::string kProgram = "\x7F" "ELF the player's own bytes";

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Bind(const std::vector<NamedPicture>& pictures, std::string_view text = "实验") {
  return BindCircuitPayload(Bytes(kProgram), pictures, Bytes("RIFF-fuse"), Bytes("RIFF-bell"), text);
}

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

class Payload : public ::testing::Test {
 protected:
  // Two folders of the private area: the text's and the pictures'.
  std::string Temp() const { return folder_.path.string(); }
  std::string Pictures() const { return (folder_.path / "temp_data").string(); }
  // Every file below the test's folder, relative.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.path)) {
      if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), folder_.path).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  io::testing::TempFolder folder_;
};

TEST_F(Payload, BlocksAreLaidOutInTheirOrder) {
  const std::vector<uint8_t> bound = Bind({{"电阻", Bytes("BM1")}, {"灯", Bytes("BM22")}});
  ASSERT_FALSE(bound.empty());
  EXPECT_EQ(std::string(bound.begin(), bound.begin() + static_cast<long>(kProgram.size())), kProgram);
  // The offset at the end points just past the program.
  EXPECT_EQ(Le32(bound, bound.size() - 4), static_cast<int32_t>(kProgram.size()));
  size_t at = kProgram.size();
  const std::string names = text::ToCp936("电阻\r\n灯\r\n");
  const std::vector<std::string> blocks = {names, "BM1", "BM22", "RIFF-fuse", "RIFF-bell", "实验"};  // the text as given
  for (const std::string& block : blocks) {
    ASSERT_EQ(Le32(bound, at), static_cast<int32_t>(block.size()));
    EXPECT_EQ(std::string(bound.begin() + static_cast<long>(at) + 4,
                          bound.begin() + static_cast<long>(at + 4 + block.size())),
              block);
    at += 4 + block.size();
  }
  EXPECT_EQ(at, bound.size() - 4);
}

TEST_F(Payload, UnpacksIntoTheFoldersItIsGiven) {
  // An old file in the pictures' folder goes first.
  folder_.Write("temp_data/old.bmp", std::string("stale"));
  const UnpackedExperiment u = UnpackCircuitPayload(Bind({{"电阻", Bytes("BM1")}, {"灯", Bytes("BM22")}}, "实验"),
                                                    Temp(), Pictures());
  ASSERT_TRUE(u.ok) << u.message;
  EXPECT_EQ(u.text, "实验");  // the bytes as bound
  EXPECT_EQ(u.pictures, (std::vector<std::string>{"电阻", "灯"}));
  EXPECT_EQ(u.folder, Pictures());
  EXPECT_EQ(Files(), (std::vector<std::string>{"qmkele.tmp", "qmkeleB.tmp", "temp_data/保险丝.wav",
                                                "temp_data/灯.bmp", "temp_data/电铃.wav", "temp_data/电阻.bmp"}));
  EXPECT_EQ(io::ReadFile(io::JoinPath(Pictures(), "灯.bmp")), Bytes("BM22"));
  EXPECT_EQ(io::ReadFile(io::JoinPath(Pictures(), "电铃.wav")), Bytes("RIFF-bell"));
  EXPECT_EQ(io::ReadFile(u.text_path), Bytes("实验"));
  // No pictures: the sounds and the text follow the name list straight away.
  const UnpackedExperiment none = UnpackCircuitPayload(Bind({}), Temp(), Pictures());
  ASSERT_TRUE(none.ok);
  EXPECT_TRUE(none.pictures.empty());
  EXPECT_EQ(io::ReadFile(io::JoinPath(Pictures(), "保险丝.wav")), Bytes("RIFF-fuse"));
}

TEST_F(Payload, HostilePayloadsAreRefusedAndWriteNothingOutside) {
  const std::vector<uint8_t> good = Bind({{"a", Bytes("BM")}});
  std::vector<uint8_t> lying = good;
  lying[lying.size() - 1] = 0x7F;  // an offset far beyond the file
  std::vector<uint8_t> negative = good;
  negative[negative.size() - 1] = 0xFF;
  std::vector<uint8_t> huge_count = good;
  // The name list's count claims two gigabytes.
  const size_t first = kProgram.size();
  huge_count[first + 3] = 0x7F;
  std::vector<uint8_t> cut = good;
  cut.erase(cut.end() - 12, cut.end() - 4);
  // A list naming more pictures than there are blocks.
  io::PayloadWriter more;
  more.Add(std::string("a\r\nb\r\nc\r\nd\r\n"));
  more.Add(std::string("BM"));
  const std::vector<uint8_t> short_of_pictures = more.Bind(Bytes(kProgram));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  auto named = [&](const std::string& list) {
    io::PayloadWriter w;
    w.Add(text::ToCp936(list));
    w.Add(std::string("BM"));
    w.Add(std::string("BM"));
    w.Add(std::string("RIFF"));
    w.Add(std::string("RIFF"));
    w.Add(std::string("text"));
    return w.Bind(Bytes(kProgram));
  };
  const Case cases[] = {
      {"lying offset", lying, kMsgPayloadOpenError},
      {"negative offset", negative, kMsgPayloadOpenError},
      {"shorter than an offset", Bytes("\x7F" "EL"), kMsgPayloadOpenError},
      {"a huge count", huge_count, std::string(kMsgPayloadOpenError) + "：实验数据在图片名单之前就结束了"},
      {"cut short", cut, std::string(kMsgPayloadOpenError) + "：实验数据在实验文本之前就结束了"},
      {"fewer pictures than names", short_of_pictures,
       std::string(kMsgPayloadOpenError) + "：实验数据在图片“b.bmp”之前就结束了"},
      {"dots", named("..\r\nb\r\n"), kMsgPayloadOpenError},
      {"a separator", named("a/b\r\nb\r\n"), kMsgPayloadOpenError},
      {"a backslash", named("a\\b\r\nb\r\n"), kMsgPayloadOpenError},
      {"a drive", named("c:x\r\nb\r\n"), kMsgPayloadOpenError},
      {"a root", named("/etc/x\r\nb\r\n"), kMsgPayloadOpenError},
      {"an empty name", named("a\r\n\r\nb\r\n"), kMsgPayloadOpenError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UnpackedExperiment u = UnpackCircuitPayload(c.bytes, Temp(), Pictures());
    EXPECT_FALSE(u.ok);
    EXPECT_EQ(u.message, c.message);
    for (const std::string& f : Files()) {
      EXPECT_TRUE(f == "qmkeleB.tmp" || f.starts_with("temp_data/")) << f;
      EXPECT_EQ(f.find(".."), std::string::npos) << f;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path.parent_path() / "etc"));
  // A program file that cannot be read.
  const UnpackedExperiment missing = UnpackCircuitProgram(Temp() + "/no such program", Temp(), Pictures());
  EXPECT_EQ(missing.message, kMsgCannotOpenProgram);
  // Folders that cannot be made.
  EXPECT_EQ(UnpackCircuitPayload(good, Temp(), "").message, kMsgTempFolder2);
  // A file that cannot be written is named, with the cause.
  EXPECT_EQ(UnpackCircuitPayload(good, Temp() + "/no/such/folder", Pictures()).message,
            std::string(kMsgPayloadOpenError) + "：无法写入文件“" + Temp() + "/no/such/folder/" + kPictureListFile +
                "”（路径中的文件夹不存在）。");
  // Binding refuses names that are no plain file names.
  EXPECT_TRUE(Bind({{"../a", Bytes("BM")}}).empty());
  EXPECT_TRUE(Bind({{"a:b", Bytes("BM")}}).empty());
}

// A list of more pictures than any scene uses is refused before a single
// picture is written; binding refuses it too.
TEST_F(Payload, ThePictureListIsCapped) {
  for (const size_t count : {kMaxPictures, kMaxPictures + 1}) {
    SCOPED_TRACE(count);
    std::filesystem::remove_all(Pictures());
    io::PayloadWriter w;
    std::string list;
    for (size_t k = 0; k < count; ++k) list += "p" + std::to_string(k) + "\r\n";
    w.Add(list);
    for (size_t k = 0; k < count; ++k) w.Add(std::string("BM"));
    for (const char* block : {"RIFF", "RIFF", "text"}) w.Add(std::string(block));
    const UnpackedExperiment u = UnpackCircuitPayload(w.Bind(Bytes(kProgram)), Temp(), Pictures());
    const bool allowed = count <= kMaxPictures;
    EXPECT_EQ(u.ok, allowed);
    EXPECT_EQ(u.message, allowed ? "" : kMsgPayloadOpenError);
    EXPECT_EQ(std::filesystem::exists(io::JoinPath(Pictures(), "p0.bmp")), allowed);
  }
  EXPECT_FALSE(Bind(std::vector<NamedPicture>(kMaxPictures, {"a", Bytes("BM")})).empty());
  EXPECT_TRUE(Bind(std::vector<NamedPicture>(kMaxPictures + 1, {"a", Bytes("BM")})).empty());
}

// The player reads only the payload at the end of its file, and one longer
// than a payload can be is refused by its size: here 80 MB of zeros, which
// would otherwise read as empty blocks and an empty text.
TEST_F(Payload, AProgramFileIsReadFromItsPayloadOnly) {
  const std::vector<uint8_t> good = Bind({{"a", Bytes("BM")}}, "实验");
  const std::string path = folder_.Write("player", good);
  const UnpackedExperiment read = UnpackCircuitProgram(path, Temp(), Pictures());
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.text, "实验");
  EXPECT_EQ(read.pictures, std::vector<std::string>{"a"});

  const std::string zeros = folder_.Write("zeros", Bytes(kProgram));
  const uint64_t offset = kProgram.size();
  std::filesystem::resize_file(zeros, offset + (80u << 20));
  std::vector<uint8_t> end(4);
  for (int k = 0; k < 4; ++k) end[static_cast<size_t>(k)] = static_cast<uint8_t>(offset >> (8 * k));
  ASSERT_TRUE(io::AppendFile(zeros, end));
  const UnpackedExperiment refused = UnpackCircuitProgram(zeros, Temp(), Pictures());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, std::string(kMsgPayloadOpenError) + "：“zeros”末尾的实验数据有 " +
                                 std::to_string(80u << 20) + " 字节，至多 " + std::to_string(kMaxPayloadBytes - 4) +
                                 " 字节");
}

// A text past what the reader takes is refused by the player that carries
// it, named, with the sizes: not as "not an experiment, or another version;
// open another file", which a player cannot do.
TEST_F(Payload, ATextPastTheBoundIsRefusedNamingThePlayer) {
  const std::string text(kMaxExperimentTextBytes + 1, '\n');
  const std::string path = folder_.Write("电路播放器", Bind({}, text));
  const UnpackedExperiment refused = UnpackCircuitProgram(path, Temp(), Pictures());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, std::string(kMsgPayloadOpenError) + "：“电路播放器”末尾的实验文件有 " +
                                 std::to_string(kMaxExperimentTextBytes + 1) + " 字节，至多 " +
                                 std::to_string(kMaxExperimentTextBytes) + " 字节。");
  EXPECT_FALSE(io::FileExists(io::JoinPath(Temp(), kExperimentFile)));
  const std::string at_bound = folder_.Write("at-bound", Bind({}, std::string(kMaxExperimentTextBytes, '\n')));
  EXPECT_TRUE(UnpackCircuitProgram(at_bound, Temp(), Pictures()).ok);
}

// A private folder with no room: the file that could not be written is
// named, with the cause, where "创建临时文件1失败" named neither, and a
// picture or the text that could not be written said nothing at all.
TEST_F(Payload, AFileItCannotUnpackIsNamedWithTheCause) {
  const std::string path = folder_.Write("player", Bind({{"a", Bytes("BM")}}, "实验"));
  io::FailScratchWritesForTests(ENOSPC);
  const UnpackedExperiment full = UnpackCircuitProgram(path, Temp(), Pictures());
  io::FailScratchWritesForTests(0);
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(full.message, std::string(kMsgPayloadOpenError) + "：无法写入文件“" +
                              io::JoinPath(Temp(), kPictureListFile) + "”（磁盘已满，没有剩余的空间）。");
  EXPECT_EQ(full.unwritten, "磁盘已满，没有剩余的空间");
  // The pictures' folder a folder can be made in but no file written:
  // the picture is named.
  std::filesystem::create_directories(Pictures() + "/a.bmp");
  const UnpackedExperiment picture = UnpackCircuitProgram(path, Temp(), Pictures());
  EXPECT_FALSE(picture.ok);
  EXPECT_EQ(picture.message.rfind(std::string(kMsgPayloadOpenError) + "：无法写入文件“" + Pictures() + "/a.bmp”（", 0),
            0u)
      << picture.message;
  EXPECT_FALSE(picture.unwritten.empty());
}

// A private folder that fills part way, at each block: the file it stopped
// at is named, and nothing the payload unpacked before it stays to fill the
// folder while that is said.
TEST_F(Payload, AFolderThatFillsPartWayKeepsNothingOfThePayload) {
  const std::vector<uint8_t> bound = BindCircuitPayload(Bytes(kProgram), {{"a", std::vector<uint8_t>(64, 'B')}},
                                                        std::vector<uint8_t>(128, 'F'), std::vector<uint8_t>(256, 'B'),
                                                        std::string(512, 'T'));
  const struct {
    uint64_t room;
    std::string file;
  } cases[] = {
      {0, io::JoinPath(Temp(), kPictureListFile)}, {3, io::JoinPath(Pictures(), "a.bmp")},
      {64, io::JoinPath(Pictures(), kFuseSoundName)}, {128, io::JoinPath(Pictures(), kBellSoundName)},
      {256, io::JoinPath(Temp(), kExperimentFile)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    io::FailScratchWritesForTests(ENOSPC, c.room);
    const UnpackedExperiment full = UnpackCircuitPayload(bound, Temp(), Pictures());
    io::FailScratchWritesForTests(0);
    EXPECT_EQ(full.message,
              std::string(kMsgPayloadOpenError) + "：无法写入文件“" + c.file + "”（磁盘已满，没有剩余的空间）。");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

TEST(PayloadNames, ABoundPlayerIsTheBytesOfAProgram) {
  EXPECT_TRUE(IsBoundPlayer(Bytes(kProgram)));
  EXPECT_FALSE(IsBoundPlayer(Bytes("Torvane--电学")));
  EXPECT_FALSE(IsBoundPlayer(Bytes("\x7F" "EL")));
}

}  // namespace
}  // namespace circuit
