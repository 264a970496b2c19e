// Opening a document from disk reads the document and nothing else: a
// compiled player's program is skipped by its trailer, and a document larger
// than any optics document is refused by its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/io/tests/temp_folder.h"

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
  // Too large, not damaged: said with the document's length and the bound.
  const auto too_large = [](uint64_t length) {
    return Because(kMsgDocumentTooLarge, "文档有 " + std::to_string(length) + " 字节，光学文档至多 " +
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
      {big_document, true, false, {too_large(kMaxDocumentBytes + 1)}},
      {big_bare, false, false, {too_large(kGiB)}},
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

}  // namespace
}  // namespace optics
