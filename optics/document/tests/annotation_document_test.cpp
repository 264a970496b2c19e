// Text boxes and pictures inside whole documents: written, read back and
// written again byte for byte; a damaged picture ends the reading cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/repaint_work.h"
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
  auto picture = std::make_shared<BoxPicture>();
  image.Picture = picture;
  picture->bitmap = gfx::Bitmap(3, 2);
  picture->bitmap.SetPixel(2, 1, 0x00FF00);
  picture->bmp = picture->bitmap.ToBmpBytes();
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

// A picture stored as a bitmap of its depth writes itself (every picture
// this system stores, and a paint program's, whose header gives a
// resolution and leaves the image size out) is held once, as its bitmap,
// whose pixels are those the BMP loader gives, with that header; one stored
// otherwise (by another writer: rows top-down, bytes in a row's padding, a
// fourth byte in a 32-bit pixel) keeps its bytes beside the bitmap. Either
// is written back byte for byte.
TEST(AnnotatedDocument, PicturesThisSystemStoredAreHeldOnceAndWrittenBackAsRead) {
  const auto document_holding = [](const std::vector<uint8_t>& bmp) {
    OpticsScene scene(100, 100);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
    auto& image = static_cast<DrawImage&>(scene.Append(CreateObjectByClassName(scene, "DrawImage")));
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bmp = bmp;
    image.HasPicture = 1;
    return WriteDocument(scene);
  };
  for (const int bits : {16, 24, 32}) {
    gfx::Bitmap b(7, 5);  // rows of 7 pixels are padded at every depth but 32 bits
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) b.SetPixel(x, y, static_cast<gfx::Color>(0x1F3F5F * (x + 1) + 0x0A0B0C * y));
    b.SetPixelFormat(bits);
    const std::vector<uint8_t> written = b.ToBmpBytes();
    const size_t rows_at = written.size() - 5 * ((7 * static_cast<size_t>(bits) + 31) / 32 * 4);
    std::vector<uint8_t> foreign = written;
    if (bits == 32) {
      foreign[rows_at + 3] = 0x80;  // the first pixel's fourth byte
    } else {
      foreign.back() = 0x01;  // the top row's padding
    }
    // 96 dots an inch (3780 a metre) both ways, the image size left 0, a
    // file size of its own and a colour count of no meaning for these depths.
    std::vector<uint8_t> paint_program = written;
    for (const size_t at : {38, 42}) std::memcpy(paint_program.data() + at, "\xC4\x0E\0\0", 4);
    std::memset(paint_program.data() + 34, 0, 4);
    paint_program[2] ^= 0x40;
    paint_program[50] = 0x10;
    std::vector<uint8_t> top_down = written;
    std::memcpy(top_down.data() + 22, "\xFB\xFF\xFF\xFF", 4);  // a height of -5
    const struct {
      const char* what;
      const std::vector<uint8_t>& bmp;
      bool held_once;
    } cases[] = {{"as this system writes it", written, true},
                 {"as a paint program writes it", paint_program, true},
                 {"with other bytes in its rows", foreign, false},
                 {"with its rows top-down", top_down, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(bits) + " bits " + c.what);
      const std::vector<uint8_t> doc = document_holding(c.bmp);
      OpticsScene scene(100, 100);
      ASSERT_TRUE(OpenDocumentFile(scene, doc).messages.empty());
      const BoxPicture& picture = *static_cast<DrawImage&>(*scene.Objects[0]).Picture;
      EXPECT_EQ(picture.bmp.empty(), c.held_once);
      gfx::Bitmap loaded;
      ASSERT_TRUE(loaded.LoadFromBmpBytes(c.bmp));
      ASSERT_EQ(picture.bitmap.PixelFormat(), loaded.PixelFormat());
      for (int y = 0; y < 5; ++y) {
        ASSERT_EQ(std::memcmp(picture.bitmap.ScanLine(y), loaded.ScanLine(y), static_cast<size_t>(loaded.BytesPerLine())), 0)
            << y;
      }
      EXPECT_EQ(WriteDocument(scene), doc);
    }
  }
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
  EXPECT_EQ(result.messages,
            std::vector<std::string>{Because(kMsgDamaged, "第 2 个物体 DrawImage：记录超出了文件的末尾")});
  ASSERT_EQ(scene.CountObjects(), 1);
  EXPECT_EQ(scene.Objects[0]->ClassName, "FlatMirror");
  // A picture whose headers no BMP has ends the reading the same way.
  doc = AnnotatedDocument();
  doc[static_cast<size_t>(at) + 28] = 7;  // seven bits a pixel
  OpticsScene again(100, 100);
  EXPECT_EQ(OpenDocumentFile(again, doc).messages,
            std::vector<std::string>{
                Because(kMsgDamaged, "第 2 个物体 DrawImage：图片不是 BMP 文件，或它的文件头已损坏")});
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
    EXPECT_EQ(OpenDocumentFile(scene, doc).messages,
              std::vector<std::string>{Because(kMsgDamaged, "第 3 个物体 DrawString：记录超出了文件的末尾")})
        << n;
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
  b.reserve(b.size() + rows.size());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// A mirror, then a picture box holding each BMP as stored, in a box of
// 2 x box_side about the origin.
std::vector<uint8_t> DocumentOfBmps(const std::vector<std::vector<uint8_t>>& bmps, float box_side = 0) {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  scene.Append(CreateObjectByClassName(scene, "FlatMirror"));
  for (const std::vector<uint8_t>& bmp : bmps) {
    auto& image = static_cast<DrawImage&>(scene.Append(CreateObjectByClassName(scene, "DrawImage")));
    image.Corners = {BaseDataStruct{-box_side, -box_side}, {box_side, -box_side}, {box_side, box_side},
                     {-box_side, box_side}};
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bmp = bmp;
    image.HasPicture = 1;
  }
  return WriteDocument(scene);
}

// What a document holds besides its pictures' rows (texts, records, and
// what a picture stores beyond four bytes a pixel) is held to 64 MB
// together, refused as too large before a copy of it is made.
TEST(AnnotatedDocument, BytesBesidesThePicturesRowsAreHeldTogether) {
  const std::string where_text = "第 2 个物体 DrawString：图片的像素以外的内容超过 64 MiB";
  OpticsScene texts(100, 100);
  FillNewDocumentHeader(texts.DocumentHeader, "2026-01-01 00:00:00");
  texts.Append(CreateObjectByClassName(texts, "FlatMirror"));
  static_cast<DrawString&>(texts.Append(CreateObjectByClassName(texts, "DrawString"))).Lines = {
      std::string(kMaxDocumentOtherBytes, 'x')};
  // A picture of one pixel stored in 64 MB: its headers give its rows as
  // that long.
  std::vector<uint8_t> padded = RunLengthBmp(1, 1);
  const uint32_t rows = static_cast<uint32_t>(kMaxDocumentOtherBytes);
  std::memcpy(padded.data() + 34, &rows, 4);
  padded.resize(padded.size() + rows);
  const struct {
    const char* what;
    std::vector<uint8_t> doc;
    std::string message;
  } cases[] = {
      {"a text of 64 MB", WriteDocument(texts), Because(kMsgDocumentTooLarge, where_text)},
      {"a pixel stored in 64 MB", DocumentOfBmps({padded}),
       Because(kMsgDocumentTooLarge, "第 2 个物体 DrawImage：图片存放了 " + std::to_string(62 + rows) +
                                         " 字节，比它的像素要用的多 " + std::to_string(62 + rows - 4) + " 字节")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpticsScene scene(100, 100);
    EXPECT_EQ(OpenDocumentFile(scene, c.doc).messages, std::vector<std::string>{c.message});
    EXPECT_EQ(scene.CountObjects(), 1);
  }
}

// A document's pictures are held to the pixels they keep, together, by
// their headers before any is decoded: what a teacher puts on a page fits
// (a camera's 20-megapixel photo beside a phone's, three phone photos, two
// and an A4 page scanned at 300 dpi), a fourth phone photo does not. Run-
// length pictures of one colour stand for them: a few bytes a row.
TEST(AnnotatedDocument, PicturesAreBoundedTogetherBeforeTheyAreDecoded) {
  auto document_of = [](std::initializer_list<std::pair<int, int>> sizes) {
    std::vector<std::vector<uint8_t>> bmps;
    for (const auto& [w, h] : sizes) bmps.push_back(RunLengthBmp(w, h));
    return DocumentOfBmps(bmps);
  };
  // A picture of one pixel whose headers claim 8000 x 4001: it would never
  // decode, so only a weighing before decoding can tell of its size.
  std::vector<uint8_t> claiming = RunLengthBmp(1, 1);
  std::memcpy(claiming.data() + 18, "\x10\x27\0\0", 4);
  std::memcpy(claiming.data() + 22, "\xA1\x0F\0\0", 4);
  const struct {
    const char* what;
    std::vector<uint8_t> doc;
    int objects;         // read before the reading stopped, or all
    std::string reason;  // of the refusal; empty when read
  } cases[] = {
      {"a 12-megapixel photo and an A4 scan", document_of({{4032, 3024}, {2480, 3508}}), 3, ""},
      {"a 20-megapixel camera photo and a phone photo", document_of({{5472, 3648}, {4032, 3024}}), 3, ""},
      {"three phone photos", document_of({{4032, 3024}, {4032, 3024}, {4032, 3024}}), 4, ""},
      {"two phone photos and an A4 scan", document_of({{4032, 3024}, {4032, 3024}, {2480, 3508}}), 4, ""},
      {"one picture at the bound", document_of({{10000, 4000}}), 2, ""},
      {"one picture over it", document_of({{10000, 4001}}), 1,
       "第 2 个物体 DrawImage：这张图片 4001 万像素，其他图片已有 0 像素"},
      {"four phone photos", document_of({{4032, 3024}, {4032, 3024}, {4032, 3024}, {4032, 3024}}), 4,
       "第 5 个物体 DrawImage：这张图片 1219.3 万像素，其他图片已有 3657.9 万像素"},
      {"one pixel, then a picture claiming more than is left", DocumentOfBmps({RunLengthBmp(1, 1), claiming}), 2,
       "第 3 个物体 DrawImage：这张图片 4001 万像素，其他图片已有 1 像素"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.doc.size(), 500'000u);  // a small document either way
    OpticsScene scene(100, 100);
    const ReadResult result = OpenDocumentFile(scene, c.doc);
    EXPECT_EQ(result.messages, c.reason.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{Because(kMsgPicturesTooLarge, c.reason)});
    EXPECT_EQ(scene.CountObjects(), c.objects);
  }
}

// A picture keeps its own pixels however large its box: what stretching it
// over the drawing costs at every repaint is the repaint's to weigh, so
// pixels stretched over the screen stop at the repaint bound, not at the
// pictures'.
TEST(AnnotatedDocument, PicturesStretchedOverTheDrawingWeighTheirRepaint) {
  const std::vector<uint8_t> pixel = RunLengthBmp(1, 1);
  OpticsScene one(100, 100);
  ASSERT_TRUE(OpenDocumentFile(one, DocumentOfBmps({pixel}, 1e6f)).messages.empty());
  const uint64_t each = RepaintWork(*one.Objects[1]);
  // Two thousand by two thousand pixels and more stretched at every repaint.
  ASSERT_GT(each, uint64_t{2048} * 2048);
  const size_t fit = static_cast<size_t>((kMaxDocumentRepaintWork - RepaintWork(*one.Objects[0])) / each);
  for (const size_t n : {fit, fit + 1}) {
    SCOPED_TRACE(n);
    OpticsScene scene(100, 100);
    const ReadResult result = OpenDocumentFile(scene, DocumentOfBmps(std::vector(n, pixel), 1e6f));
    EXPECT_EQ(WithoutReasons(result.messages),
              n == fit ? std::vector<std::string>{} : std::vector<std::string>{kMsgTooMuchDrawing});
    EXPECT_EQ(scene.CountObjects(), static_cast<int>(std::min(n, fit)) + 1);
  }
}

// Scenes reading documents through one share (the controls of a web page)
// hold each stored picture once, whichever box and scene it stands in, one
// this system wrote and one another writer did alike; each box still draws
// with its own transparency, nothing is written to the picture they share,
// and each scene writes its document back byte for byte. A picture nobody
// holds any more is let go.
TEST(AnnotatedDocument, ScenesReadingThroughOneShareHoldEachStoredPictureOnce) {
  const gfx::Color own = 0x2080C0, other = 0x40A060;
  OpticsScene written(100, 100);
  FillNewDocumentHeader(written.DocumentHeader, "2026-01-01 00:00:00");
  for (const gfx::Color colour : {own, other, own}) {
    auto& image = static_cast<DrawImage&>(written.Append(CreateObjectByClassName(written, "DrawImage")));
    const float left = static_cast<float>(10 + 30 * written.CountObjects());
    image.Corners = {BaseDataStruct{left, 10}, {left + 20, 10}, {left + 20, 40}, {left, 40}};
    image.SkipNextDraw = 0;
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bitmap = gfx::Bitmap(7, 5);
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.Fill(colour);
    image.HasPicture = 1;
    if (colour == other) {
      picture->bmp = picture->bitmap.ToBmpBytes();
      picture->bmp.back() = 0x01;  // the top row's padding, as another writer left it
    }
  }
  const std::vector<uint8_t> doc = WriteDocument(written);
  BoxPictureShare share;
  std::vector<std::unique_ptr<OpticsScene>> scenes;
  for (int i = 0; i < 3; ++i) {
    scenes.push_back(std::make_unique<OpticsScene>(200, 100));
    scenes.back()->SharedPictures = &share;
    ASSERT_TRUE(OpenDocumentFile(*scenes.back(), doc).messages.empty());
  }
  const auto box = [&](int scene, int k) -> DrawImage& { return static_cast<DrawImage&>(*scenes[scene]->Objects[k]); };
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(box(i, k).Picture.get(), box(0, k % 2).Picture.get()) << i << " " << k;
    EXPECT_EQ(WriteDocument(*scenes[i]), doc);
  }
  EXPECT_TRUE(box(0, 0).Picture->bmp.empty());
  EXPECT_FALSE(box(0, 1).Picture->bmp.empty());
  EXPECT_EQ(share.Held(), 2u);
  OpticsScene alone(100, 100);
  ASSERT_TRUE(OpenDocumentFile(alone, doc).messages.empty());
  EXPECT_NE(static_cast<DrawImage&>(*alone.Objects[0]).Picture.get(), box(0, 0).Picture.get());

  box(1, 0).Filled = 1;
  box(1, 0).FillColor = own;
  for (const auto& scene : scenes) scene->RedrawScene();
  EXPECT_NE(scenes[1]->drawing.Pixel(50, 25), own);
  EXPECT_EQ(scenes[0]->drawing.Pixel(50, 25), own);
  EXPECT_EQ(scenes[1]->drawing.Pixel(110, 25), own);  // the third box, its own switch off
  EXPECT_FALSE(box(0, 0).Picture->bitmap.transparent);

  scenes.resize(1);
  EXPECT_EQ(share.Held(), 2u);
  scenes.clear();
  EXPECT_EQ(share.Held(), 0u);
}

TEST(CorpusSeed, WritesTheAnnotationSeed) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "annotations.exo"), AnnotatedDocument()));
}

}  // namespace
}  // namespace optics
