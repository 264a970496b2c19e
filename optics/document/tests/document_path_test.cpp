// Opening a document from disk reads the document and nothing else: a
// compiled player's program is skipped by its trailer, and a document larger
// than any optics document is refused by its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

namespace optics {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

std::vector<uint8_t> TwoFrames() {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-02 03:04:05");
  for (int i = 0; i < 2; ++i) scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  return WriteDocument(scene);
}

void PutInt32(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A compiled player of `program` bytes (a hole in the file) followed by
// `doc_bytes` of document (`doc` and then a hole) and the trailer.
std::string WriteCompiled(const io::testing::TempFolder& folder, const std::string& name, uint64_t program,
                          std::vector<uint8_t> doc, uint64_t doc_bytes) {
  const std::filesystem::path path = folder.path / name;
  const uint64_t total = program + doc_bytes + kTrailerSize;
  PutInt32(doc, 4, total);
  std::vector<uint8_t> trailer(kTrailerSize, 0);
  PutInt32(trailer, 0, program);
  std::copy_n(kMarker, 6, trailer.begin() + 4);
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, program);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(doc.data()), static_cast<std::streamsize>(doc.size()));
  }
  std::filesystem::resize_file(path, program + doc_bytes);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
  return path.string();
}

TEST(DocumentPath, ReadsTheDocumentAloneAndRefusesOneLargerThanAnyDocument) {
  io::testing::TempFolder folder;
  const std::vector<uint8_t> doc = TwoFrames();
  const std::string bare = folder.Write("lens.exo", doc);
  // A player of a gigabyte whose document is small opens: only the
  // document's bytes are read.
  const std::string big_player = WriteCompiled(folder, "big_player", kGiB, doc, doc.size());
  // A document that would be larger than any optics document.
  const std::string big_document = WriteCompiled(folder, "big_document", 1000, doc, kMaxDocumentBytes + 1);
  const std::string big_bare = folder.Write("big.exo", doc);
  std::filesystem::resize_file(big_bare, kGiB);
  // Too large, not damaged: said with the file's name, the document's
  // length and the bound.
  const auto too_large = [](const std::string& named, uint64_t length) {
    return Because(kMsgDocumentTooLarge, named + "有 " + std::to_string(length) + " 字节，光学文档至多 " +
                                             std::to_string(kMaxDocumentBytes) +
                                             " 字节：图片合计 4000 万像素、每像素至多 4 字节，其余至多 64 MiB");
  };
  struct Case {
    std::string path;
    bool compiled_only;
    bool opened;
    std::vector<std::string> messages;
  } cases[] = {
      {bare, false, true, {}},
      {bare, true, false, {Because(kMsgBadExe, "文件末尾没有文档的标记 VQSEXE")}},
      {big_player, true, true, {}},
      {big_player, false, true, {}},
      {big_document, true, false, {too_large("文件“big_document”中的文档", kMaxDocumentBytes + 1)}},
      {big_bare, false, false, {too_large("文件“big.exo”", kGiB)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.compiled_only ? " compiled" : " any"));
    OpticsScene scene(100, 100);
    const ReadResult r = OpenDocumentPath(scene, c.path, c.compiled_only);
    EXPECT_FALSE(r.unreadable);
    EXPECT_EQ(r.opened, c.opened);
    EXPECT_EQ(r.messages, c.messages);
    EXPECT_EQ(scene.CountObjects(), c.opened ? 2 : 0);
  }
  OpticsScene scene(100, 100);
  const ReadResult missing = OpenDocumentPath(scene, (folder.path / "missing.exo").string(), false);
  EXPECT_TRUE(missing.unreadable);
  EXPECT_EQ(missing.unreadable_reason, "文件不存在");
  EXPECT_TRUE(missing.messages.empty());
  const ReadResult folder_read = OpenDocumentPath(scene, folder.path.string(), false);
  EXPECT_TRUE(folder_read.unreadable);
  EXPECT_EQ(folder_read.unreadable_reason, "这不是一个普通文件");
}

// Two phone photos stored as the picture box stores them are 73 MB: a
// document's length follows what its pictures may take, four bytes a pixel
// at most, besides what the rest of it may.
TEST(DocumentPath, TwoPhonePhotosStoredAsBitmapsAreRead) {
  io::testing::TempFolder folder;
  OpticsScene photos(100, 100);
  FillNewDocumentHeader(photos.DocumentHeader, "2026-01-02 03:04:05");
  for (int i = 0; i < 2; ++i) {
    auto& image = static_cast<DrawImage&>(photos.Append(CreateObjectByClassName(photos, "DrawImage")));
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.SetSize(4032, 3024);
    picture->bitmap.Fill(0x102030 * static_cast<uint32_t>(i + 1));
    image.HasPicture = 1;
  }
  const std::vector<uint8_t> doc = WriteDocument(photos);
  ASSERT_GT(doc.size(), uint64_t{64} << 20);
  const std::string path = folder.Write("photos.exo", doc);
  OpticsScene scene(100, 100);
  const ReadResult r = OpenDocumentPath(scene, path, false);
  EXPECT_TRUE(r.messages.empty()) << r.messages[0];
  ASSERT_EQ(scene.CountObjects(), 2);
  EXPECT_EQ(static_cast<DrawImage&>(*scene.Objects[1]).Picture->bitmap.Pixel(4031, 3023), 0x204060u);
}

// The documents shipped in examples/optics, each its name and bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ShippedExamples() {
  const char* source = std::getenv("TORVANE_SOURCE");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> examples;
  if (!source) return examples;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/examples/optics"))
    examples.emplace_back(entry.path().filename().string(), *io::ReadFile(entry.path().string()));
  std::sort(examples.begin(), examples.end());
  return examples;
}

// What the reader says of the file at `path`: the words a tool puts after
// the file's name, whether it was said to be cut, and whether it opened.
struct Said {
  std::string words;
  bool cut_short = false, opened = false;
  bool operator==(const Said&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Said& s) {
  return out << s.words << (s.cut_short ? " (cut short)" : "") << (s.opened ? " (opened)" : "");
}
Said Read(const std::string& path) {
  // One scene for every read: a refusal leaves it as it was.
  static OpticsScene scene(100, 100);
  const ReadResult r = OpenDocumentPath(scene, path, false);
  return {r.unreadable ? r.unreadable_reason : (r.messages.empty() ? "" : r.messages[0]), r.cut_short,
          r.opened && r.messages.empty()};
}
Said CutAt(uint64_t size) { return {text::CutShortWords(size), true, false}; }

// The first `n` bytes as the file `name`, a new one each time: a file
// truncated and written again is flushed to the disk as it closes.
std::string WriteCut(const io::testing::TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                     size_t n) {
  std::filesystem::remove(folder.path / name);
  return folder.Write(name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(n)));
}

// Every shipped example cut short, anywhere (within its header, its page
// record, an object's record), is said to end early there: not damaged
// ("文件格已经损"), whose header's size the file does not reach. So is it by
// bind, which would otherwise bind it with its size field set anew, and by
// the reader of its bytes. Whole, each opens as before.
TEST(DocumentPath, AShippedExampleCutShortAnywhereIsSaidToEndThere) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_GE(examples.size(), 9u);
  const std::vector<uint8_t> player = io::testing::Bytes(io::testing::StandInProgram("player", io::kOpticsLab));
  for (const auto& [name, bytes] : examples) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, bytes);
    EXPECT_EQ(Read(path), (Said{"", false, true}));
    // Empty, it never held a document: said so, nothing of it cut.
    EXPECT_EQ(Read(WriteCut(folder, "cut.exo", bytes, 0)), (Said{"文件是空的", false, false}));
    // Every byte of the header and page record, then every 7th.
    for (size_t n = 1; n < bytes.size(); n += n < 300 ? 1 : 7) {
      SCOPED_TRACE(n);
      const std::string cut = WriteCut(folder, "cut.exo", bytes, n);
      ASSERT_EQ(Read(cut), CutAt(n));
      static OpticsScene scene(1, 1);
      const ReadResult in_memory = OpenDocumentFile(scene, *io::ReadFile(cut));
      EXPECT_TRUE(in_memory.cut_short && in_memory.unreadable_reason == text::CutShortWords(n));
      if (n % 5 == 0) {
        const BoundPlayer bound = BindDocumentFile(player, cut);
        EXPECT_TRUE(bound.bytes.empty());
        EXPECT_TRUE(bound.read.cut_short && bound.read.unreadable_reason == text::CutShortWords(n));
      }
    }
  }
}

// A player with its document bound (a copy that stopped part-way), cut
// anywhere: in its program, it is a program cut short; after it, the
// document it carried ends early, and it is said to be a Lumora player cut
// short, not a file with another product's header. Cut right where its
// program ends it is a player carrying nothing, as a bare one is.
TEST(DocumentPath, ABoundPlayerCutShortIsSaidToBeALumoraPlayerCutShort) {
  io::testing::TempFolder folder;
  const std::string program = io::testing::StandInProgram(std::string(3000, 'p'), io::kOpticsLab);
  const std::vector<uint8_t> player = io::testing::Bytes(program);
  const std::vector<uint8_t> bound = BindDocument(player, ShippedExamples().at(0).second);
  const uint64_t image = io::ElfImageSize(std::span<const uint8_t>(player)).value_or(0);
  ASSERT_EQ(image, player.size());
  EXPECT_EQ(Read(folder.Write("whole", bound)), (Said{"", false, true}));
  for (size_t n = 4; n < bound.size(); n += 11) {
    SCOPED_TRACE(n);
    const std::string cut = WriteCut(folder, "cut", bound, n);
    const Said said = Read(cut);
    if (n < image) {
      EXPECT_EQ(said, CutAt(n));
    } else if (n > image) {
      EXPECT_EQ(said, (Said{text::CutPlayerWords("Lumora", n), true, false}));
    }
    static OpticsScene scene(1, 1);
    EXPECT_EQ(OpenDocumentFile(scene, *io::ReadFile(cut)).unreadable_reason, said.words);
  }
  EXPECT_EQ(Read(folder.Write("bare", player)),
            (Said{Because(kMsgBadExe, "文件头的产品名不是 vivazo"), false, false}));
  // Another lab's program, whole with a document after it, is no Lumora
  // cut short: its own lab's tool reads it.
  const std::vector<uint8_t> other =
      io::testing::Bytes(io::testing::StandInProgram(std::string(3000, 'p'), io::kHeatLab) + "payload");
  EXPECT_FALSE(Read(folder.Write("other", other)).cut_short);
}

// A document written over while it is read (in place, its length and write
// time as they were, a name made for it meanwhile) is said to have changed,
// not opened as a mix of two versions; bind binds nothing of it.
TEST(DocumentPath, ADocumentWrittenOverWhileItIsReadIsSaidToHaveChanged) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  const auto& [name, bytes] = examples.at(0);
  const std::string path = folder.Write(name, bytes);
  const std::string changed = "它在读取时变了，在原处被改写了，长度仍是 " + std::to_string(bytes.size()) + " 字节";
  {
    const io::testing::RewrittenWhileRead rewritten(path);
    EXPECT_EQ(Read(path), (Said{changed, false, false}));
    const BoundPlayer bound = BindDocumentFile(io::testing::Bytes(io::testing::StandInProgram("p", io::kOpticsLab)), path);
    EXPECT_TRUE(bound.bytes.empty());
    EXPECT_EQ(bound.read.unreadable_reason, changed);
  }
  folder.Write(name, bytes);
  EXPECT_EQ(Read(path), (Said{"", false, true}));
}

}  // namespace
}  // namespace optics
