// Text boxes and pictures inside whole documents: written, read back and
// written again byte for byte; a damaged picture ends the reading cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "platform/io/files.h"

namespace optics {
namespace {

// A mirror, a picture (a 3 x 2 BMP) and a text box.
std::vector<uint8_t> AnnotatedDocument() {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto& mirror = static_cast<FlatMirror&>(scene.Append(CreateObjectByClassName(scene, "FlatMirror")));
  mirror.Points[1] = {50, 50};
  auto& image = static_cast<DrawImage&>(scene.Append(CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {BaseDataStruct{10, 10}, {40, 10}, {40, 30}, {10, 30}};
  image.Picture = std::make_shared<BoxPicture>();
  image.Picture->bitmap = gfx::Bitmap(3, 2);
  image.Picture->bitmap.SetPixel(2, 1, 0x00FF00);
  image.Picture->bmp = image.Picture->bitmap.ToBmpBytes();
  image.HasPicture = 1;
  auto& box = static_cast<DrawString&>(scene.Append(CreateObjectByClassName(scene, "DrawString")));
  box.Lines = {"凸透镜成像", "f = 100"};
  box.OwnFont = {"宋体", 10, 0x00FFFF, 0};
  return WriteDocument(scene);
}

TEST(AnnotatedDocument, ReadsBackAndWritesTheSameBytes) {
  const std::vector<uint8_t> doc = AnnotatedDocument();
  OpticsScene scene(100, 100);
  const ReadResult result = OpenDocumentFile(scene, doc);
  EXPECT_TRUE(result.messages.empty());
  ASSERT_EQ(scene.CountObjects(), 3);
  EXPECT_EQ(scene.Objects[1]->ClassName, "DrawImage");
  EXPECT_EQ(static_cast<DrawImage&>(*scene.Objects[1]).Picture->bitmap.Pixel(2, 1), 0x00FF00u);
  EXPECT_EQ(static_cast<DrawString&>(*scene.Objects[2]).Lines[0], "凸透镜成像");
  EXPECT_EQ(WriteDocument(scene), doc);
}

TEST(AnnotatedDocument, APictureThatDoesNotFitKeepsTheObjectsBeforeIt) {
  std::vector<uint8_t> doc = AnnotatedDocument();
  // The picture's size field claims more than the document holds.
  const uint8_t bm[] = {'B', 'M'};
  const auto at = std::search(doc.begin(), doc.end(), std::begin(bm), std::end(bm)) - doc.begin();
  ASSERT_LT(static_cast<size_t>(at), doc.size());
  const uint32_t huge = 0x7FFFFF00;
  std::memcpy(doc.data() + at + 34, &huge, 4);
  OpticsScene scene(100, 100);
  const ReadResult result = OpenDocumentFile(scene, doc);
  EXPECT_EQ(result.messages, std::vector<std::string>{kMsgDamaged});
  ASSERT_EQ(scene.CountObjects(), 1);
  EXPECT_EQ(scene.Objects[0]->ClassName, "FlatMirror");
  // A picture whose pixels the decoder refuses ends the reading the same way.
  doc = AnnotatedDocument();
  doc[static_cast<size_t>(at) + 28] = 7;  // seven bits a pixel
  OpticsScene again(100, 100);
  EXPECT_EQ(OpenDocumentFile(again, doc).messages, std::vector<std::string>{kMsgDamaged});
  EXPECT_EQ(again.CountObjects(), 1);
}

TEST(AnnotatedDocument, HostileTextLengthsStopTheReading) {
  const std::vector<uint8_t> good = AnnotatedDocument();
  const std::string text = "f = 100\r\n";
  const auto end = std::search(good.begin(), good.end(), text.begin(), text.end());
  ASSERT_NE(end, good.end());
  // The text's length field lies before its bytes ("凸透镜成像\r\n" is 12 bytes in code page 936).
  const size_t length_at = static_cast<size_t>(end - good.begin()) - 12 - 4;
  for (int32_t n : {-1, 0x7FFFFFFF, 1 << 30}) {
    std::vector<uint8_t> doc = good;
    std::memcpy(doc.data() + length_at, &n, 4);
    OpticsScene scene(100, 100);
    EXPECT_EQ(OpenDocumentFile(scene, doc).messages, std::vector<std::string>{kMsgDamaged}) << n;
    EXPECT_EQ(scene.CountObjects(), 2) << n;
  }
}

// A text of a million empty lines would hold a line record for each, drawn
// at every repaint: the boxes of a document keep their first lines and bytes
// together, pass over the rest and write the whole text back as read.
TEST(AnnotatedDocument, TextBoxesKeepTheirFirstLinesTogetherAndWriteBackTheRest) {
  OpticsScene scene(400, 300);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto box = [&](std::vector<std::string> lines) {
    auto& b = static_cast<DrawString&>(scene.Append(CreateObjectByClassName(scene, "DrawString")));
    b.Corners = {BaseDataStruct{10, 10}, {300, 10}, {300, 200}, {10, 200}};
    b.SkipNextDraw = 0;
    b.Lines = std::move(lines);
  };
  box({"甲", "乙"});
  std::vector<std::string> many(1'000'000);
  many.back() = "末行";
  box(std::move(many));
  box({"丙"});
  const std::vector<uint8_t> doc = WriteDocument(scene);

  OpticsScene back(400, 300);
  ASSERT_TRUE(OpenDocumentFile(back, doc).messages.empty());
  ASSERT_EQ(back.CountObjects(), 3);
  auto lines = [&](int i) { return static_cast<DrawString&>(*back.Objects[static_cast<size_t>(i)]).Lines; };
  const BoxTextAllowance all;
  EXPECT_EQ(lines(0), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(lines(1), std::vector<std::string>(all.lines - 2));
  EXPECT_TRUE(lines(2).empty());
  back.RedrawScene();
  EXPECT_TRUE(lines(2).empty());  // its text is passed over, not taken for the default text
  EXPECT_EQ(WriteDocument(back), doc);

  // A line of a few megabytes is kept up to the bytes allowed, cut on a
  // character (each of these takes three).
  OpticsScene one(400, 300);
  FillNewDocumentHeader(one.DocumentHeader, "2026-01-01 00:00:00");
  std::string long_line;
  for (int i = 0; i < 1'000'000; ++i) long_line += "光";
  static_cast<DrawString&>(one.Append(CreateObjectByClassName(one, "DrawString"))).Lines = {long_line, "z"};
  const std::vector<uint8_t> long_doc = WriteDocument(one);
  OpticsScene long_back(400, 300);
  ASSERT_TRUE(OpenDocumentFile(long_back, long_doc).messages.empty());
  const auto& kept = static_cast<DrawString&>(*long_back.Objects[0]).Lines;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], long_line.substr(0, all.bytes / 3 * 3));
  EXPECT_EQ(WriteDocument(long_back), long_doc);
}

// A run-length BMP of w x h pixels in one colour: a few bytes a row, however
// large the picture it decodes to.
std::vector<uint8_t> RunLengthBmp(int w, int h) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < h; ++y) {
    for (int left = w; left > 0; left -= 255) rows.insert(rows.end(), {uint8_t(std::min(left, 255)), 1});
    rows.insert(rows.end(), {0, 0});
  }
  rows.insert(rows.end(), {0, 1});
  std::vector<uint8_t> b(14 + 40 + 8);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put(2, uint32_t(b.size() + rows.size()));
  put(10, uint32_t(b.size()));
  put(14, 40);
  put(18, uint32_t(w));
  put(22, uint32_t(h));
  b[26] = 1;
  b[28] = 8;
  put(30, 1);  // RLE8
  put(34, uint32_t(rows.size()));
  put(46, 2);  // two colours
  b[58] = 0xFF;
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

TEST(AnnotatedDocument, PicturesAreBoundedTogetherBeforeTheyAreDecoded) {
  auto document_of_bmps = [](const std::vector<std::vector<uint8_t>>& bmps, float box_side = 0) {
    OpticsScene scene(100, 100);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
    scene.Append(CreateObjectByClassName(scene, "FlatMirror"));
    for (const std::vector<uint8_t>& bmp : bmps) {
      auto& image = static_cast<DrawImage&>(scene.Append(CreateObjectByClassName(scene, "DrawImage")));
      image.Corners = {BaseDataStruct{-box_side, -box_side}, {box_side, -box_side}, {box_side, box_side},
                       {-box_side, box_side}};
      image.Picture = std::make_shared<BoxPicture>();
      image.Picture->bmp = bmp;
      image.HasPicture = 1;
    }
    return WriteDocument(scene);
  };
  auto document_of = [&](std::initializer_list<std::pair<int, int>> sizes) {
    std::vector<std::vector<uint8_t>> bmps;
    for (const auto& [w, h] : sizes) bmps.push_back(RunLengthBmp(w, h));
    return document_of_bmps(bmps);
  };
  // A picture of one pixel whose headers claim 4000 x 4000: it would never
  // decode, so only a weighing before decoding can tell of its size.
  std::vector<uint8_t> claiming = RunLengthBmp(1, 1);
  for (const size_t at : {18, 22}) std::memcpy(claiming.data() + at, "\xA0\x0F\0\0", 4);
  const struct {
    const char* what;
    std::vector<uint8_t> doc;
    int objects;  // read before the reading stopped, or all
    bool refused;
  } cases[] = {
      {"a picture of 9 million pixels", document_of({{3000, 3000}}), 2, false},
      // 16 million pixels and a little more: refused by its headers alone.
      {"one picture over the bound", document_of({{4001, 4000}}), 1, true},
      {"two pictures over it together", document_of({{3000, 3000}, {3000, 3000}}), 2, true},
      {"one pixel, then a picture claiming the whole bound", document_of_bmps({RunLengthBmp(1, 1), claiming}), 2,
       true},
      // Stretched over a box that covers the frame a screen shows, a pixel
      // paints 2048 x 2048 at every repaint.
      {"three pixels stretched over the screen", document_of_bmps(std::vector(3, RunLengthBmp(1, 1)), 1e6f), 4,
       false},
      {"four of them", document_of_bmps(std::vector(4, RunLengthBmp(1, 1)), 1e6f), 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.doc.size(), 300'000u);  // a small document either way
    OpticsScene scene(100, 100);
    const ReadResult result = OpenDocumentFile(scene, c.doc);
    EXPECT_EQ(result.messages,
              c.refused ? std::vector<std::string>{kMsgPicturesTooLarge} : std::vector<std::string>{});
    EXPECT_EQ(scene.CountObjects(), c.objects);
  }
}

TEST(CorpusSeed, WritesTheAnnotationSeed) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "annotations.exo"), AnnotatedDocument()));
}

}  // namespace
}  // namespace optics
