#include "thermal/document/payload.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/gfx/bitmap.h"
#include "platform/text/cp936.h"
#include "platform/io/atomic_saves.h"
#include "thermal/document/binding.h"
#include "thermal/document/experiment_file.h"
#include "thermal/document/tests/document_fixture.h"

namespace thermal {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
const std::vector<uint8_t> kProgram(300, 0x90);

class Payload : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = io::JoinPath(io::TempFolder(), "unpack" + std::to_string(count_++));
    std::filesystem::create_directories(folder_);
  }
  std::string Read(const std::string& relative) {
    const auto b = io::ReadFile(io::JoinPath(folder_, relative));
    return b ? std::string(b->begin(), b->end()) : "<missing>";
  }
  std::string folder_;
  static inline int count_ = 0;
};

TEST_F(Payload, EachKindTakesItsBlocksIntoItsFolder) {
  const std::vector<DirectoryEntry> entries = {
      {"Cylinder", "汽缸"}, {"GlassWare", "U"}, {"note", "ignored"}, {"quota", "piston_hori"}};
  const std::vector<std::vector<uint8_t>> blocks = {Bytes("cyl"), Bytes("mask"), Bytes("glass"), Bytes("piston")};
  const std::vector<uint8_t> bound = BindPayload(kProgram, entries, blocks, "2\r\ndoc\r\n");
  const UnpackResult r = UnpackPayload(bound, folder_);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Read("resource/Cylinder/汽缸.bmp"), "cyl");
  EXPECT_EQ(Read("user_data/MU.bmp"), "mask");
  EXPECT_EQ(Read("user_data/U.bmp"), "glass");
  EXPECT_EQ(Read("resource/piston_hori.bmp"), "piston");
  EXPECT_EQ(Read("qmkscp.tmp"), "2\r\ndoc\r\n");
  EXPECT_EQ(r.document, io::JoinPath(folder_, "qmkscp.tmp"));
  EXPECT_EQ(Read("qmkscpB.tmp"), "4\r\nCylinder\r\n" + text::ToCp936("汽缸") +
                                     "\r\nGlassWare\r\nU\r\nnote\r\nignored\r\nquota\r\npiston_hori\r\n");
  // Closing removes what was unpacked and only that.
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder_, "resource/mine.txt"), std::string("keep")));
  RemoveUnpacked(r);
  EXPECT_EQ(Read("resource/Cylinder/汽缸.bmp"), "<missing>");
  EXPECT_FALSE(io::FolderExists(io::JoinPath(folder_, "user_data")));
  EXPECT_EQ(Read("resource/mine.txt"), "keep");
}

TEST_F(Payload, AnEmptyListIsFollowedByTheText) {
  const UnpackResult r = UnpackPayload(BindPayload(kProgram, {}, {}, "text"), folder_);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Read("qmkscp.tmp"), "text");
}

// A private folder with no room: the player names the file it could not
// write, and why, where it named the file alone.
TEST_F(Payload, AFileItCannotUnpackIsNamedWithTheCause) {
  io::FailScratchWritesForTests(ENOSPC);
  const UnpackResult r = UnpackPayload(BindPayload(kProgram, {}, {}, "text"), folder_);
  io::FailScratchWritesForTests(0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(WithReason(r.error, r.reason),
            "打开时出错：无法写入“" + io::JoinPath(folder_, "qmkscpB.tmp") + "”（磁盘已满，没有剩余的空间）");
  EXPECT_EQ(r.unwritten, "磁盘已满，没有剩余的空间");
}

TEST_F(Payload, AnythingThatDoesNotAddUpIsRefused) {
  auto bound_list = [](const std::string& list, int blocks) {
    io::PayloadWriter w;
    w.Add(list);
    for (int i = 0; i < blocks; ++i) w.Add(std::string("b"));
    w.Add(std::string("text"));
    return w.Bind(kProgram);
  };
  std::string many = "101\r\n";
  for (int i = 0; i < 101; ++i) many += "quota\r\nx" + std::to_string(i) + "\r\n";
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"more than 100 entries", bound_list(many, 101), "图片目录表列出的图片超过 100 个"},
      {"a count that is no number", bound_list("two\r\nquota\r\na\r\n", 1), "图片目录表的第一行不是图片数"},
      {"fewer lines than announced", bound_list("2\r\nquota\r\na\r\n", 2), "图片目录表列出的图片比它的行数多"},
      {"a negative count", bound_list("-1\r\n", 0), "图片目录表的第一行不是图片数"},
      {"a parent folder", bound_list("1\r\nquota\r\n..\r\n", 1), "图片名“..”不是单纯的文件名"},
      {"a path", bound_list("1\r\nCylinder\r\n../../x\r\n", 1), "图片名“../../x”不是单纯的文件名"},
      {"a backslash", bound_list("1\r\nGlassWare\r\na\\b\r\n", 2), "图片名“a\\b”不是单纯的文件名"},
      {"a drive", bound_list("1\r\nquota\r\nC:x\r\n", 1), "图片名“C:x”不是单纯的文件名"},
      {"a control character", bound_list("1\r\nquota\r\na\tb\r\n", 1), "图片名“a\\x09b”不是单纯的文件名"},
      {"a control character in a kind without pictures", bound_list("1\r\nother\r\na\x1b" "b\r\n", 0),
       "图片名“a\\x1Bb”不是单纯的文件名"},
      {"an empty name", bound_list("1\r\nquota\r\n\r\n", 1), "图片名“”不是单纯的文件名"},
      // The text is taken for the second picture: then no text follows.
      {"a missing block", bound_list("2\r\nquota\r\na\r\nquota\r\nb\r\n", 1),
       "图片之后缺少实验文档，或它超出了文件"},
      // The text is taken for the glass's mask: its picture has no block.
      {"a glass without its picture", bound_list("1\r\nGlassWare\r\na\r\n", 0),
       "缺少图片“GlassWare:a.bmp”的数据，或它超出了文件"},
      {"no text", bound_list("1\r\nquota\r\na\r\n", 0), "图片之后缺少实验文档，或它超出了文件"},
      {"a file too short for an offset", {1, 2}, "程序末尾记的实验数据位置在文件之外"},
      {"an offset past the end", {9, 9, 9, 9, 0xFF, 0xFF, 0, 0}, "程序末尾记的实验数据位置在文件之外"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UnpackResult r = UnpackPayload(c.file, folder_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "打开时出错");
    EXPECT_EQ(r.reason, c.reason);
    RemoveUnpacked(r);
  }
  // Nothing was written outside the folder.
  EXPECT_FALSE(io::FileExists(io::JoinPath(io::FolderOf(folder_), "x.bmp")));
}

TEST_F(Payload, APlayerThatCarriesPicturesMustCarryEveryOneItsDocumentUses) {
  auto document = [](const std::string& cylinder) {
    testing::Doc d;
    d.Header(1).Vessel("Cylinder", "c", cylinder, 100, 100, 100, 600);
    d.Count(1).Gas("g", 1e5, 0.01, 300, 0.4).Count(1).Piston("p", 116, 400, 116, 410);
    return d.Count(0).Count(0).Count(0).Count(0).Text();
  };
  auto picture = [](int w, int h) {
    gfx::Bitmap b(w, h);
    b.Fill(gfx::clLime);
    return b.ToBmpBytes();
  };
  const std::vector<uint8_t> cylinder = picture(207, 500), piston = picture(175, 10), arrow = picture(24, 48);
  const std::vector<uint8_t> broken = Bytes("BM not a picture");
  const DirectoryEntry own{"Cylinder", "mine"}, down{"quota", "arrow_down"}, up{"quota", "arrow_up"};
  const DirectoryEntry pistons{"quota", "piston_hori"};
  const struct {
    const char* what;
    std::vector<DirectoryEntry> entries;
    std::vector<std::vector<uint8_t>> blocks;
    const char* error;  // empty: read whole
  } cases[] = {
      {"all of them", {own, pistons, down, up}, {cylinder, piston, arrow, arrow}, ""},
      // The built-in piston would be finished into the author's scene.
      {"the piston left out", {own, down, up}, {cylinder, arrow, arrow},
       "相关目录或文件被修改，无法打开：找不到图片“quota:piston_hori.bmp”（活塞“p”，第 29 行）"},
      {"a piston that is no picture", {own, pistons, down, up}, {cylinder, broken, arrow, arrow},
       "相关目录或文件被修改，无法打开：图片“quota:piston_hori.bmp”不是有效的 BMP 图片（活塞“p”，第 29 行）"},
      {"an arrow left out", {own, pistons, down}, {cylinder, piston, arrow},
       "相关目录或文件被修改，无法打开：找不到图片“quota:arrow_up.bmp”（活塞“p”，第 29 行）"},
      // Refused before the cylinder's picture (a photo, maybe) is decoded:
      // this one would be refused as no picture.
      {"the piston left out before a cylinder that is no picture", {own, down, up}, {broken, arrow, arrow},
       "相关目录或文件被修改，无法打开：找不到图片“quota:piston_hori.bmp”（活塞“p”，第 29 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExperimentFile file;
    file.status = ExperimentFile::Status::kRead;
    file.bound = true;
    file.bytes = BindPayload(kProgram, c.entries, c.blocks, document("mine"));
    TManager manager;
    VariableNames names;
    const OpenedExperiment opened = OpenExperiment(file, "", folder_, manager, names);
    EXPECT_TRUE(opened.refusal.empty());
    EXPECT_EQ(opened.read.error, c.error);
    EXPECT_EQ(manager.vessels.size(), *c.error ? 0u : 1u);
    RemoveUnpacked(opened.unpacked);
  }
  // Without the cylinder it names, reading stops at that vessel.
  ExperimentFile file;
  file.status = ExperimentFile::Status::kRead;
  file.bound = true;
  file.bytes = BindPayload(kProgram, {pistons, down, up}, {piston, arrow, arrow}, document("mine"));
  TManager manager;
  VariableNames names;
  const OpenedExperiment opened = OpenExperiment(file, "", folder_, manager, names);
  ASSERT_EQ(opened.read.messages.size(), 1u);
  EXPECT_EQ(opened.read.messages[0].Shown(),
            "相关目录或文件被修改，无法打开：找不到图片“Cylinder:mine.bmp”（汽缸“c”，第 7 行）");
  RemoveUnpacked(opened.unpacked);
  // A player that carries no pictures at all is drawn in the built-in set.
  file.bytes = BindPayload(kProgram, {}, {}, document("cylinder"));
  const OpenedExperiment plain = OpenExperiment(file, "", folder_, manager, names);
  EXPECT_EQ(plain.read.error, "");
  EXPECT_TRUE(plain.read.messages.empty());
  EXPECT_EQ(manager.vessels.size(), 1u);
  RemoveUnpacked(plain.unpacked);
}

// What bind is given: a cylinder of the author's with a piston, and the
// picture files for it, open as bind opens them before it checks them.
class Binding : public Payload {
 protected:
  void SetUp() override {
    Payload::SetUp();
    given_ = io::JoinPath(folder_, "given");
    std::filesystem::create_directories(given_);
    const auto picture = [&](const std::string& name, int w, int h) {
      gfx::Bitmap b(w, h);
      b.Fill(gfx::clLime);
      const std::string path = io::JoinPath(given_, name + ".bmp");
      EXPECT_TRUE(b.SaveToFile(path));
      return path;
    };
    for (const auto& [kind, name, w, h] : {std::tuple{"Cylinder", "mine", 207, 500}, {"quota", "piston_hori", 175, 10},
                                          {"quota", "arrow_down", 24, 48}, {"quota", "arrow_up", 24, 48}}) {
      entries_.push_back({kind, name});
      paths_.push_back(picture(name, w, h));
    }
    testing::Doc d;
    d.Header(1).Vessel("Cylinder", "c", "mine", 100, 100, 100, 600);
    d.Count(1).Gas("g", 1e5, 0.01, 300, 0.4).Count(1).Piston("p", 116, 400, 116, 410);
    document_ = Bytes(d.Count(0).Count(0).Count(0).Count(0).Text());
  }
  // The files as bind opens them, before it reads them.
  std::vector<GivenFile> Open() const {
    std::vector<GivenFile> files;
    for (const std::string& path : paths_) files.push_back({std::make_shared<const io::FileReader>(path), path});
    return files;
  }
  CheckedBinding Check(const std::vector<GivenFile>& files) {
    const std::string unpacked = io::JoinPath(folder_, "bind");
    std::filesystem::create_directories(unpacked);
    CheckedBinding checked = CheckBinding(entries_, files, document_, unpacked);
    // Nothing of what it unpacked is left.
    EXPECT_TRUE(std::filesystem::is_empty(unpacked));
    return checked;
  }
  std::string given_;
  std::vector<DirectoryEntry> entries_;
  std::vector<std::string> paths_;
  std::vector<uint8_t> document_;
};

// A private folder with no room for the check's copies: nothing can be
// bound, for that cause, which bind says of its output.
TEST_F(Binding, ACopyItCannotWriteGivesTheCause) {
  io::detail::FailWritesForTests(ENOSPC);
  const CheckedBinding checked = Check(Open());
  io::detail::FailWritesForTests(0);
  EXPECT_FALSE(checked.check.Complete());
  EXPECT_EQ(checked.unwritten, "磁盘已满，没有剩余的空间");
  EXPECT_NE(checked.check.refusal.find("（磁盘已满，没有剩余的空间）"), std::string::npos) << checked.check.refusal;
}

// A private folder that fills part way through the copy of a picture's
// rest, behind its headers: the copy goes at once, and nothing can be
// bound, for that cause, naming the copy.
TEST_F(Binding, ACopyCutPartWayGoesAndGivesTheCause) {
  for (const uint64_t room : {uint64_t{0}, uint64_t{4096}}) {
    SCOPED_TRACE(room);
    io::FailScratchWritesForTests(ENOSPC, room);
    const CheckedBinding checked = Check(Open());
    io::FailScratchWritesForTests(0);
    EXPECT_FALSE(checked.check.Complete());
    EXPECT_EQ(checked.unwritten, "磁盘已满，没有剩余的空间");
    EXPECT_NE(checked.check.refusal.find(io::JoinPath(io::JoinPath(folder_, "bind"), "resource/Cylinder/mine.bmp") +
                                         "”（磁盘已满，没有剩余的空间）"),
              std::string::npos)
        << checked.check.refusal;
  }
}

// What bind checked is what it binds: a cylinder picture rewritten once it
// was checked (its height made to claim 40,010 rows) was read again for the
// bound player, which then refused itself. The payload holds the bytes
// read, and the player it makes reads them whole.
TEST_F(Binding, BindsTheBytesItCheckedWhateverBecomesOfTheFiles) {
  const std::vector<uint8_t> original = io::ReadFile(paths_[0]).value();
  CheckedBinding checked = Check(Open());
  ASSERT_TRUE(checked.check.Complete()) << checked.check.refusal << checked.check.read.error;
  {
    std::fstream rewrite(paths_[0], std::ios::in | std::ios::out | std::ios::binary);
    rewrite.seekp(22);
    const int32_t rows = 40010;
    rewrite.write(reinterpret_cast<const char*>(&rows), 4);
  }
  const std::string program = io::JoinPath(folder_, "program"), bound = io::JoinPath(folder_, "Bound");
  ASSERT_TRUE(io::WriteFileAtomic(program, kProgram));
  ASSERT_TRUE(checked.payload.WriteExecutable(bound, io::FileReader(program)));
  const std::vector<uint8_t> file = io::ReadFile(bound).value();
  std::optional<io::PayloadReader> blocks = io::PayloadReader::Open(file);
  ASSERT_TRUE(blocks);
  ASSERT_TRUE(blocks->Next());  // the directory list
  const std::optional<std::span<const uint8_t>> cylinder = blocks->Next();
  ASSERT_TRUE(cylinder);
  EXPECT_TRUE(std::equal(cylinder->begin(), cylinder->end(), original.begin(), original.end()));
  TManager manager;
  VariableNames names;
  const std::string player_folder = io::JoinPath(folder_, "player");
  std::filesystem::create_directories(player_folder);
  const OpenedExperiment opened = OpenExperiment(ReadPlayerPayload(bound), "", player_folder, manager, names);
  EXPECT_TRUE(opened.Complete()) << opened.refusal << opened.read.error;
  EXPECT_EQ(manager.vessels.size(), 1u);
  RemoveUnpacked(opened.unpacked);
}

// A file cut once bind opened it is said to have changed, naming it and its
// lengths, where bind said it could not write its own copy; cut inside its
// headers or after them alike.
TEST_F(Binding, AFileCutUnderItIsSaidToHaveChanged) {
  const std::vector<uint8_t> original = io::ReadFile(paths_[0]).value();
  for (const uint64_t cut : {uint64_t{10}, uint64_t{2000}}) {
    SCOPED_TRACE(cut);
    const std::vector<GivenFile> files = Open();
    const uint64_t size = files[0].file->Size();
    std::filesystem::resize_file(paths_[0], cut);
    const CheckedBinding checked = Check(files);
    EXPECT_EQ(checked.check.refusal, "打开时出错：“" + paths_[0] + "”在绑定时变了（打开时有 " + std::to_string(size) +
                                         " 字节，现在有 " + std::to_string(cut) + " 字节），无法绑定。");
    ASSERT_TRUE(io::WriteFileAtomic(paths_[0], original));
  }
}

// The player copied is read as the bound player is written: one cut once
// bind opened it (a build or a copy over it) is said to have changed, with
// its lengths, in volt-tool's words, where bind blamed the disk it wrote to
// ("读写磁盘时出错"). Nothing is written; a whole one binds.
TEST_F(Binding, APlayerCutUnderItIsSaidToHaveChanged) {
  const CheckedBinding checked = Check(Open());
  ASSERT_TRUE(checked.check.Complete()) << checked.check.refusal << checked.check.read.error;
  const std::string program = io::JoinPath(folder_, "program"), bound = io::JoinPath(folder_, "Bound");
  const std::vector<uint8_t> whole(300000, 0x90);
  ASSERT_TRUE(io::WriteFileAtomic(program, whole));
  {
    const io::FileReader player(program);
    std::filesystem::resize_file(program, 1000);
    EXPECT_EQ(WriteBoundPlayer(checked, player, program, bound),
              "“" + program + "”在绑定时变了（打开时有 300000 字节，现在有 1000 字节），无法绑定。");
    EXPECT_FALSE(io::FileExists(bound));
  }
  ASSERT_TRUE(io::WriteFileAtomic(program, whole));
  EXPECT_EQ(WriteBoundPlayer(checked, io::FileReader(program), program, bound), "");
  EXPECT_GT(std::filesystem::file_size(bound), whole.size());
}

// A picture's headers are weighed, with the whole document, before any more
// of it is read: a photo a row past the bound was copied whole first. Here
// its 64 MB are counted, not read: a bind that copied it before weighing it
// would have read them. (Cut once opened, a file reads as changed.)
TEST_F(Binding, APictureIsWeighedBeforeItIsCopied) {
  const std::vector<uint8_t> header = gfx::Bitmap(1, 1).BmpHeaderBytes();
  {
    std::vector<uint8_t> past = header;
    const int32_t w = 4000, h = 4001;
    std::memcpy(past.data() + 18, &w, 4);
    std::memcpy(past.data() + 22, &h, 4);
    ASSERT_TRUE(io::WriteFileAtomic(paths_[0], past));
    std::filesystem::resize_file(paths_[0], past.size() + uint64_t{4000} * 4 * 4001);
  }
  const std::vector<GivenFile> files = Open();
  const uint64_t read_before = io::testing::BytesReadByThisThread();
  const CheckedBinding checked = Check(files);
  EXPECT_LT(io::testing::BytesReadByThisThread() - read_before, uint64_t{1} << 20);
  EXPECT_EQ(checked.check.read.error,
            "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:mine.bmp”的文件头写着 1600.4 万像素"
            "（汽缸“c”的图片，第 7 行）");
}

// A lesson its pictures do not serve is refused before any more of them is
// copied: the cylinder's photo given under another name was copied whole
// (48 MB) before bind said the lesson's own was missing. Here what is read
// is counted: less than the photo's 310 KB, which a bind that copied it
// first would have read.
TEST_F(Binding, ALessonMissingAPictureIsRefusedBeforeAnyIsCopied) {
  entries_[0].name = "other";
  const std::vector<GivenFile> files = Open();
  ASSERT_GT(std::filesystem::file_size(paths_[0]), uint64_t{300'000});
  const uint64_t read_before = io::testing::BytesReadByThisThread();
  const CheckedBinding checked = Check(files);
  EXPECT_LT(io::testing::BytesReadByThisThread() - read_before, uint64_t{100'000});
  EXPECT_EQ(checked.check.refusal, "");
  ASSERT_EQ(checked.check.read.messages.size(), 1u);
  EXPECT_EQ(checked.check.read.messages[0].Shown(),
            std::string(kMsgCannotBind) + "：找不到图片“Cylinder:mine.bmp”（汽缸“c”，第 7 行）");
}

// Bind reads a bare lesson as render reads it, each picture given in the
// place of the file beside the lesson: a cylinder beside it that is no
// picture refuses the lesson in render's very words, unless a good one is
// given for it, and then the player's own piston and arrows, which it uses,
// are drawn for the player that carries the cylinder; one given that is no
// picture is named by its path, as bind names what it was given.
TEST_F(Binding, TheLessonIsReadAsRenderReadsItThePicturesGivenInTheirPlace) {
  const std::string lesson = io::JoinPath(folder_, "lesson"), drawn = io::JoinPath(folder_, "drawn");
  std::filesystem::create_directories(lesson + "/resource/Cylinder");
  std::filesystem::create_directories(drawn);
  ASSERT_TRUE(io::WriteFileAtomic(lesson + "/resource/Cylinder/mine.bmp", Bytes("BM not a picture")));
  const std::string broken = io::JoinPath(given_, "broken.bmp");
  ASSERT_TRUE(io::WriteFileAtomic(broken, Bytes("BM not a picture either")));
  TManager manager;
  VariableNames names;
  const ReadResult rendered = LoadFromText(
      manager, std::string_view(reinterpret_cast<const char*>(document_.data()), document_.size()),
      PictureSource(lesson), names);
  ASSERT_EQ(rendered.messages.size(), 1u);
  EXPECT_EQ(rendered.messages[0].Shown(),
            std::string(kMsgPictureMissing) + "：图片“Cylinder:mine.bmp”不是有效的 BMP 图片（汽缸“c”，第 7 行）");
  const struct {
    const char* what;
    std::vector<BoundPicture> given;
    std::string said;  // "" for a lesson read whole
  } cases[] = {
      {"none given", {}, rendered.messages[0].Shown()},
      {"a good one given", {{{"Cylinder", "mine"}, {paths_[0]}, "Cylinder:" + paths_[0]}}, ""},
      {"one given that is no picture", {{{"Cylinder", "mine"}, {broken}, "Cylinder:" + broken}},
       std::string(kMsgCannotBind) + "：“" + broken + "”不是位图文件。（汽缸“c”，第 7 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LessonPictures taken = PicturesTheLessonTakes(document_, lesson, c.given, drawn);
    EXPECT_EQ(taken.refusal, "");
    if (!c.said.empty()) {
      ASSERT_EQ(taken.read.messages.size(), 1u);
      EXPECT_EQ(taken.read.messages[0].Shown(), c.said);
      EXPECT_TRUE(taken.pictures.empty());
      continue;
    }
    ASSERT_TRUE(taken.read.Complete()) << taken.read.error;
    std::vector<std::string> pictures;
    for (const BoundPicture& p : taken.pictures) {
      ASSERT_EQ(p.files.size(), 1u);
      EXPECT_TRUE(p.files[0].starts_with(drawn)) << p.files[0];
      pictures.push_back(p.entry.kind + ":" + p.entry.name);
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"quota:arrow_down", "quota:arrow_up", "quota:piston_hori"}));
  }
}

// A picture written over in place once bind opened it (its length as it
// was) is said to have changed, with how, naming it: its head and the rest
// would be of two versions. Not a file that cannot be read.
TEST_F(Binding, APictureWrittenOverOnceOpenedIsSaidToHaveChanged) {
  const std::vector<GivenFile> files = Open();
  io::testing::PastTheTickOf(paths_[0]);
  {
    std::fstream f(paths_[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f << "rewritten";
  }
  const CheckedBinding checked = Check(files);
  EXPECT_EQ(checked.check.refusal,
            WithReason(kMsgOpenError, "“" + paths_[0] + "”在绑定时变了（在原处被改写了，长度仍是 " +
                                          std::to_string(std::filesystem::file_size(paths_[0])) + " 字节），无法绑定。"));
}

TEST(DirectoryList, ReadsKindsAndNamesInOrder) {
  const auto entries = ParseDirectoryList("2\r\nCylinder\r\nA\nquota\rB\r\nextra");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[1].kind, "quota");
  EXPECT_EQ((*entries)[1].name, "B");
  EXPECT_TRUE(ParseDirectoryList("0"));
  EXPECT_FALSE(ParseDirectoryList(""));
}

}  // namespace
}  // namespace thermal
