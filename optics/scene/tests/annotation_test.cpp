/*
 * Checks text boxes and picture boxes from their stored bytes up to their drawn pixels. The record
 * tests save a box, compute where its own fields start, read them at fixed offsets and then load
 * the bytes into a new box to compare. The drawing tests place a box in a small scene, clear its
 * skip flag and probe single pixels of the scene's bitmap. The sheet tests fill a property list
 * from a box, edit the rows and apply them back. One last test works on the picture share alone,
 * without a scene.
 */
#include "optics/scene/annotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "optics/scene/factory.h"
#include "optics/scene/optics_scene.h"
#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"
#include "platform/io/stream.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"

namespace optics {
namespace {

// A box's picture is shared by its clones, its snapshots and the boxes of a
// page's other controls showing the same stored bytes: neither what a box
// holds nor what the share hands out can be written through, so a box that
// changed it (its transparency, say) would not compile.
template <class Held>
constexpr bool kReadOnly = std::is_const_v<std::remove_reference_t<decltype(*std::declval<Held>())>>;
// Checked while compiling, so dropping the const from the held pointer or from what the share
// returns stops the build instead of failing a run.
static_assert(kReadOnly<decltype(DrawImage::Picture)>);
static_assert(kReadOnly<decltype(std::declval<BoxPictureShare&>().Picture({}, {}))>);

// Gives the offset at which a class's own fields start. The class name has a four-byte count in
// front of it, the 12 covers the counts of the three other texts, and the fixed part of the base
// record follows. The tests add their field offsets to this result, so a change in the base record
// has to be matched here or their reads shift.
size_t BaseSize(const DrawObjectUnit& o) {
  return 4 + o.ClassName.size() + 12 + o.DisplayName.size() + o.SecondName.size() + o.ThirdName.size() +
         kBaseRecordFixedSize;
}

// Copies the bytes because a field may start at an odd offset, where a cast pointer would be
// misaligned. The value is taken in the host's byte order, and the caller must keep at + 4 within
// the vector.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Copies the stored bit pattern into a float without converting it, under the same bounds rule as
// I32.
float F32(const std::vector<uint8_t>& b, size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The result starts with the counted class name, which is why Reload can choose the class from
// these bytes alone.
std::vector<uint8_t> Saved(const DrawObjectUnit& o) {
  io::Writer w;
  o.Save(w);
  return w.Take();
}

// Reads a record as the document reader does (class name, then Load).
ObjectPtr Reload(OpticsScene& scene, const std::vector<uint8_t>& bytes, bool* at_end = nullptr) {
  // The class name has to be read first: it picks the object to create and leaves the reader where
  // Load expects it. When at_end is given, it tells whether Load consumed the record to its last
  // byte, which a plain comparison of fields would not reveal.
  io::Reader r(bytes);
  ObjectPtr o = CreateObjectByClassName(scene, r.ReadCountedText());
  o->Load(r);
  if (at_end) *at_end = r.AtEnd();
  return o;
}

// Cells with an even x + y get 0x00FF00 and the others 0x0000FF, so pixel (1, 0) is 0x0000FF. The
// 24-bit format is set before drawing and fixes the BMP row length the tests calculate with: three
// bytes a pixel, padded to a multiple of four.
gfx::Bitmap Checker(int w, int h) {
  gfx::Bitmap b(w, h);
  b.SetPixelFormat(24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, (x + y) % 2 ? 0x0000FF : 0x00FF00);
  return b;
}

// Gives each test a fresh 400 by 300 scene and a scripted user interface. The members are
// destroyed in reverse order, so scoped_ goes before the ui_ it points to.
class TextAndPictureBoxes : public testing::Test {
 protected:
  // The new object is handed to the scene, and the returned reference is to the object the scene
  // holds. The cast is unchecked: T has to be the class that the name creates.
  template <class T>
  T& Make(const char* name) {
    return static_cast<T&>(scene_.Append(CreateObjectByClassName(scene_, name)));
  }
  // A picture box holding the bitmap and its BMP bytes.
  DrawImage& MakePicture(const gfx::Bitmap& bitmap) {
    // The box sees its picture as read-only, so the content is filled in through the local
    // non-const pointer to the same object. HasPicture is a separate field and must be set as
    // well.
    auto& image = Make<DrawImage>("DrawImage");
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bitmap = bitmap;
    picture->bmp = bitmap.ToBmpBytes();
    image.HasPicture = 1;
    return image;
  }
  OpticsScene scene_{400, 300};
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
};

// Walks the record with a running offset: four corners, the border and font, two single bytes, the
// counted text and the reserved block. The values are chosen to differ, so that a swapped or
// shifted field shows up.
TEST_F(TextAndPictureBoxes, TextBoxRecordLayout) {
  auto& box = Make<DrawString>("DrawString");
  box.Corners = {BaseDataStruct{10, 20}, {110, 20}, {110, 70}, {10, 70}};
  box.OwnFont = {"宋体", 12, 0x00FF00, gfx::kFontBold};
  box.Lines = {"第一行", "two"};
  box.SpareByte = 7;
  box.SkipNextDraw = 0;
  box.ReservedBlock[0] = 0xAA;
  const std::vector<uint8_t> b = Saved(box);
  size_t at = BaseSize(box);
  EXPECT_EQ(F32(b, at), 10);
  // A corner is two four-byte floats, so corner 2 starts at 16 and its y lies at 20. The four
  // corners together take 32 bytes.
  EXPECT_EQ(F32(b, at + 20), 70);  // corner 2's y
  at += 32;
  EXPECT_EQ(b[at], 1);  // border
  EXPECT_EQ(I32(b, at + 1), 12);
  EXPECT_EQ(I32(b, at + 5), 0x00FF00);
  // The font name has a field of 100 bytes, from at + 9 up to at + 109, filled with zeros after
  // the CP936 text. The bold style given above has no place in these 109 bytes: one for the
  // border, four each for size and colour, then the name.
  const std::string name = text::ToCp936("宋体");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 9]), name.size()), name);
  for (size_t i = at + 9 + name.size(); i < at + 109; ++i) ASSERT_EQ(b[i], 0) << i;
  at += 109;
  EXPECT_EQ(b[at], 7);
  EXPECT_EQ(b[at + 1], 0);
  // Both lines end in CR LF, the last one too. In CP936 the three Chinese characters take six
  // bytes, so the stored count is 6 + 2 + 3 + 2 = 13.
  const std::string text = text::ToCp936("第一行\r\ntwo\r\n");
  EXPECT_EQ(I32(b, at + 2), static_cast<int32_t>(text.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 6]), text.size()), text);
  at += 6 + text.size();
  // The 40 bytes of the reserved block close the record, so the exact size also proves that
  // nothing follows them.
  EXPECT_EQ(b.size(), at + 40);
  EXPECT_EQ(b[at], 0xAA);
}

TEST_F(TextAndPictureBoxes, TextBoxReloadsByteForByteAndLosesOnlyTheFontStyle) {
  auto& box = Make<DrawString>("DrawString");
  box.OwnFont = {"Arial", 14, 0x123456, gfx::kFontItalic};
  box.Lines = {"a", "", "b"};
  const std::vector<uint8_t> first = Saved(box);
  bool at_end = false;
  ObjectPtr back = Reload(scene_, first, &at_end);
  // A load that stopped early could still give the right fields, so the end of the record is
  // checked before them.
  EXPECT_TRUE(at_end);
  auto& t = static_cast<DrawString&>(*back);
  EXPECT_EQ(t.OwnFont.name, "Arial");
  EXPECT_EQ(t.OwnFont.size, 14);
  EXPECT_EQ(t.OwnFont.color, 0x123456u);
  // The style is not part of the record, so the italic set above comes back as 0. That loss does
  // not show in the saved bytes, which is why the comparison of whole records below can still
  // hold.
  EXPECT_EQ(t.OwnFont.style, 0u);
  // The empty middle line has to survive: in the stored text it is just two line ends in a row.
  EXPECT_EQ(t.Lines, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Saved(t), first);
  EXPECT_EQ(Saved(*t.Clone()), first);
}

TEST_F(TextAndPictureBoxes, AStoredTextWithoutTheLastLineEndIsWrittenBackAsItWas) {
  auto& box = Make<DrawString>("DrawString");
  std::vector<uint8_t> bytes = Saved(box);
  // Replace "在此输入文字\r\n" by "x\ny" (a foreign writer's line ends).
  const size_t len_at = bytes.size() - 40 - text::ToCp936("在此输入文字\r\n").size() - 4;
  // Cuts the record just before the four-byte text count. That place is found from the end: 40
  // reserved bytes, the default text with its line end, then the count itself.
  bytes.resize(len_at);
  const std::string odd = "x\ny";
  // Writes the count with its lowest byte first, so the length 3 becomes 3, 0, 0, 0.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(odd.size() >> (8 * i)));
  bytes.insert(bytes.end(), odd.begin(), odd.end());
  bytes.insert(bytes.end(), 40, 0);
  ObjectPtr back = Reload(scene_, bytes);
  EXPECT_EQ(static_cast<DrawString&>(*back).Lines, (std::vector<std::string>{"x", "y"}));
  // The box must remember the text as it was stored. Built again from the two lines it would be
  // "x\r\ny\r\n", six bytes instead of three, and an untouched document would change when saved.
  EXPECT_EQ(Saved(*back), bytes);
  // Once the lines change the text is written line by line.
  static_cast<DrawString&>(*back).Lines = {"z"};
  const std::vector<uint8_t> changed = Saved(*back);
  // The three bytes are "z" and its CR LF, so the line end is now added although the loaded text
  // had none at its end.
  EXPECT_EQ(I32(changed, len_at), 3);
}

// The picture is stored without a length in front of it: the loader has to take the length from
// the BMP itself to find the reserved block behind it.
TEST_F(TextAndPictureBoxes, PictureRecordEmbedsACompleteBmpAndFindsTheReservedBlockAfterIt) {
  auto& image = MakePicture(Checker(5, 3));
  // Marks the last byte of the block, so a picture length that is off by even one byte misplaces
  // the mark or the end of the record.
  image.ReservedBlock[39] = 0x5A;
  const std::vector<uint8_t> b = Saved(image);
  const size_t at = BaseSize(image) + 32;
  EXPECT_EQ(b[at], 1);
  EXPECT_EQ(b[at + 1], 1);  // spare byte
  EXPECT_EQ(b[at + 2], 1);  // skip flag
  EXPECT_EQ(b[at + 3], 'B');
  EXPECT_EQ(b[at + 4], 'M');
  EXPECT_EQ(b.size(), at + 3 + image.Picture->bmp.size() + 40);
  bool at_end = false;
  ObjectPtr back = Reload(scene_, b, &at_end);
  EXPECT_TRUE(at_end);
  auto& i = static_cast<DrawImage&>(*back);
  ASSERT_TRUE(i.Picture);
  EXPECT_EQ(i.Picture->bitmap.Width(), 5);
  // (1, 0) is an odd cell of the checkerboard. Its neighbours in the row have the other colour, so
  // a picture shifted by one column would be noticed.
  EXPECT_EQ(i.Picture->bitmap.Pixel(1, 0), 0x0000FFu);
  EXPECT_EQ(i.ReservedBlock[39], 0x5A);
  EXPECT_EQ(Saved(i), b);
  // Without a picture nothing lies between the flags and the reserved block.
  auto& empty = Make<DrawImage>("DrawImage");
  // 32 bytes of corners, three single bytes and the 40 reserved bytes. A new box has no picture,
  // so no BMP comes between them.
  EXPECT_EQ(Saved(empty).size(), BaseSize(empty) + 32 + 3 + 40);
}

TEST_F(TextAndPictureBoxes, EmbeddedBmpLengthComesFromItsOwnHeaders) {
  const std::vector<uint8_t> bmp = Checker(5, 3).ToBmpBytes();  // 24 bits: rows of 16 bytes
  // 54 is the 14-byte file header plus the 40-byte info header. A row of five pixels takes 15
  // bytes, padded to 16, and three rows make 48. The second argument is the number of bytes
  // available from the start of the picture.
  EXPECT_EQ(EmbeddedBmpLength(bmp, bmp.size()), 54u + 48u);
  EXPECT_EQ(EmbeddedBmpLength(bmp, bmp.size() + 100), bmp.size());  // what follows is not the picture's
  EXPECT_EQ(EmbeddedBmpLength(bmp, bmp.size() - 1), 0u);             // does not fit
  // Returns a copy of the good BMP with some bytes overwritten, so a case differs from a valid
  // picture just in the patched fields. The patch must end within the 102 bytes.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> b = bmp;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  // The offsets are those of the BMP headers: 10 pixel offset, 14 header size, 18 width, 22
  // height, 28 bits a pixel, 30 compression, 34 size of the pixel data. A non-zero size field is
  // added to the pixel offset: 54 + 16 = 70 and 54 + 10 = 64. With a zero field the rows are
  // counted: a height of 65535 needs 16 * 65535 = 1048560 bytes, far more than there are, which
  // gives 0. The top-down case has the height -3.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t length;
  } cases[] = {
      {"not a BMP", with(0, {'X'}), 0},
      {"pixel offset inside the headers", with(10, {20, 0, 0, 0}), 0},
      {"pixel offset past the end", with(10, {0xFF, 0xFF, 0xFF, 0x7F}), 0},
      {"unknown header size", with(14, {41}), 0},
      {"seven bits a pixel", with(28, {7}), 0},
      {"negative width", with(18, {0xFF, 0xFF, 0xFF, 0xFF}), 0},
      {"top-down rows", with(22, {0xFD, 0xFF, 0xFF, 0xFF}), 102},
      // The size field holds: the decoder refuses such a picture afterwards.
      {"huge height", with(22, {0xFF, 0xFF, 0xFF, 0x7F}), 102},
      {"size field says 16", with(34, {16, 0, 0, 0}), 70},
      {"no size field: the rows' length", with(34, {0, 0, 0, 0}), 102},
      {"no size field, huge height", with(22, {0xFF, 0xFF, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"compressed without a size", with(30, {1, 0, 0, 0, 0, 0, 0, 0}), 0},
      {"compressed with a size", with(30, {1, 0, 0, 0, 10}), 64},
  };
  for (const Case& c : cases) EXPECT_EQ(EmbeddedBmpLength(c.bytes, c.bytes.size()), c.length) << c.what;
  // Two bytes carry the right signature but no headers, so the length must be refused before any
  // header field is read.
  EXPECT_EQ(EmbeddedBmpLength(std::vector<uint8_t>{'B', 'M'}, 2), 0u);
}

TEST_F(TextAndPictureBoxes, APictureThatDoesNotFitOrIsDamagedEndsTheLoadWithAReadError) {
  auto& image = MakePicture(Checker(4, 4));
  const std::vector<uint8_t> good = Saved(image);
  // The BMP starts after 32 bytes of corners and three single bytes. The cut record ends 40 bytes
  // into it, inside its 54 bytes of headers, so no length can be worked out.
  const size_t bmp_at = BaseSize(image) + 35;
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(bmp_at + 40));
  std::vector<uint8_t> bad_header = good;
  bad_header[bmp_at + 28] = 7;  // seven bits a pixel
  std::vector<uint8_t> no_bmp = good;
  no_bmp[bmp_at] = 'X';
  for (const auto* bytes : {&cut, &bad_header, &no_bmp}) {
    // The steps of Reload are repeated here so that just Load stands inside the check. An error
    // while reading the class name would otherwise pass for the expected one.
    io::Reader r(*bytes);
    ObjectPtr o = CreateObjectByClassName(scene_, r.ReadCountedText());
    EXPECT_THROW(o->Load(r), io::ReadError);
  }
}

// Corners run from the start point 0 along the top to 1, down to 2 and back to 3. A hit test
// returns 1 for a handle, 2 for the body and 0 for a miss, and leaves the handle's number, or -1,
// in GrabbedHandle for the move that follows.
TEST_F(TextAndPictureBoxes, HandlesWinOverTheBodyAndCornersKeepTheBoxAxisParallel) {
  auto& box = Make<DrawString>("DrawString");
  box.CreateBegin(100, 100);
  box.CreateEnd(200, 150);
  EXPECT_EQ(box.Corners[1], BaseDataStruct(200, 100));
  EXPECT_EQ(box.Corners[3], BaseDataStruct(100, 150));
  // A handle reaches beyond its corner: x 204 still takes corner 2, x 205 misses the box
  // altogether. Inwards, three pixels on both axes from corner 1 take the handle, and four on both
  // axes fall to the body. The bottom edge itself, at (150, 150), counts as body.
  struct Hit {
    int x, y, result, handle;
  } hits[] = {{100, 100, 1, 0}, {204, 150, 1, 2}, {150, 120, 2, -1}, {150, 150, 2, -1},
              {205, 150, 0, -1}, {99, 120, 0, -1}, {197, 103, 1, 1}, {196, 104, 2, -1}};
  for (const Hit& h : hits) {
    EXPECT_EQ(box.HitTest(h.x, h.y), h.result) << h.x << "," << h.y;
    EXPECT_EQ(box.GrabbedHandle, h.handle) << h.x << "," << h.y;
  }
  // The moves build on one another. The dragged corner goes to the given point, the opposite one
  // stays, and the two neighbours take over one coordinate each. Moving corner 0 to (90, 80) gives
  // corner 1 the y 80 and corner 3 the x 90, while corner 2 stays at (200, 150).
  struct Move {
    int corner, x, y;
    BaseDataStruct c0, c1, c2, c3;
  } moves[] = {
      {0, 90, 80, {90, 80}, {200, 80}, {200, 150}, {90, 150}},
      {1, 210, 70, {90, 70}, {210, 70}, {210, 150}, {90, 150}},
      {2, 220, 160, {90, 70}, {220, 70}, {220, 160}, {90, 160}},
      {3, 50, 170, {50, 70}, {220, 70}, {220, 170}, {50, 170}},
  };
  for (const Move& m : moves) {
    // Setting the handle stands in for the hit test that normally picks it. With a handle grabbed,
    // MoveBy takes the new position of the corner, not a distance.
    box.GrabbedHandle = m.corner;
    box.MoveBy(1, m.x, m.y);
    EXPECT_EQ(box.Corners, (std::array<BaseDataStruct, 4>{m.c0, m.c1, m.c2, m.c3})) << m.corner;
  }
  // The box now runs from (50, 70) to (220, 170). What counts is whether the rectangle meets its
  // outline, so a rectangle in the middle of the body is not a hit.
  EXPECT_TRUE(box.IntersectsRect(0, 0, 60, 80));      // holds corner 0
  EXPECT_TRUE(box.IntersectsRect(100, 0, 120, 300));  // crosses the top and bottom edges
  EXPECT_FALSE(box.IntersectsRect(100, 100, 120, 120));  // wholly inside
  EXPECT_FALSE(box.IntersectsRect(300, 0, 320, 20));
}

TEST_F(TextAndPictureBoxes, PictureCreationTruncatesItsCornersAndTheRubberFrameLeavesNoTrace) {
  auto& image = Make<DrawImage>("DrawImage");
  scene_.DrawAllObjects();  // the first drawing only clears the skip flag
  const std::vector<uint8_t> before = scene_.drawing.ToBmpBytes();
  // Puts the flag back to its value in a newly created box, since the drawing above has cleared
  // it.
  image.SkipNextDraw = 1;
  image.CreateBegin(10, 10);
  image.CreateDrag(60, 40);
  image.CreateDrag(80, 50);
  image.Draw(1);  // erases the last rubber frame
  // The two drags drew two different frames. The bitmap can be equal again just when the second
  // drag removed the first frame and the last Draw removed the second.
  EXPECT_EQ(scene_.drawing.ToBmpBytes(), before);
  // 10.7 tells truncation from rounding, which would give 11.
  image.Corners[0] = {10.7f, 10.2f};
  image.CreateEnd(80, 50);
  EXPECT_EQ(image.Corners[0], BaseDataStruct(10, 10));
}

TEST_F(TextAndPictureBoxes, PictureWithoutAPictureShowsItsLabelAndOutline) {
  auto& image = Make<DrawImage>("DrawImage");
  image.Corners = {BaseDataStruct{20, 20}, {220, 20}, {220, 120}, {20, 120}};
  // With the flag still set, the first drawing would clear it and show nothing.
  image.SkipNextDraw = 0;
  scene_.DrawAllObjects();
  const gfx::Bitmap& d = scene_.drawing;
  EXPECT_EQ(d.Pixel(100, 20), image.Color);  // the outline
  int label = 0, left_half = 0;
  // The counted area stays five pixels inside the box, so the outline, which has the same colour,
  // is not taken for part of the label.
  for (int y = 25; y < 115; ++y)
    for (int x = 25; x < 215; ++x)
      if (d.Pixel(x, y) == image.Color) {
        ++label;
        if (x < 90) ++left_half;
      }
  EXPECT_GT(label, 20);
  EXPECT_EQ(left_half, 0);  // centred: "无图片" in Arial 10 is far narrower than the box
}

TEST_F(TextAndPictureBoxes, PictureIsStretchedIntoItsOrderedBoxWithTheTransparentColourLeftOut) {
  auto& image = Make<DrawImage>("DrawImage");
  auto picture = std::make_shared<BoxPicture>();
  image.Picture = picture;
  // Two pixels of different colours stretched over a box 100 pixels wide meet near x = 70. The
  // probes at 30 and 110 lie well inside the two halves, and they would be swapped if the reversed
  // corners mirrored the picture.
  picture->bitmap = gfx::Bitmap(2, 1);
  picture->bitmap.SetPixel(0, 0, 0x0000FF);
  picture->bitmap.SetPixel(1, 0, 0x00FF00);
  image.HasPicture = 1;
  image.SkipNextDraw = 0;
  // Corner 2 dragged left of and above corner 0.
  image.Corners = {BaseDataStruct{120, 80}, {20, 80}, {20, 20}, {120, 20}};
  scene_.Page->BackgroundColor = 0x333333;
  scene_.DrawAllObjects();
  EXPECT_EQ(scene_.drawing.Pixel(30, 50), 0x0000FFu);
  EXPECT_EQ(scene_.drawing.Pixel(110, 50), 0x00FF00u);
  EXPECT_EQ(scene_.drawing.Pixel(120, 50), 0x333333u);  // no outline with a picture
  // For a box with a picture, Filled and FillColor choose the colour to leave out instead of a
  // background. The right half has that colour, so the page's 0x333333 shows there.
  image.Filled = 1;
  image.FillColor = 0x00FF00;
  scene_.DrawAllObjects();
  EXPECT_EQ(scene_.drawing.Pixel(110, 50), 0x333333u);
}

TEST_F(TextAndPictureBoxes, TextBoxDrawsItsLinesClippedWithTheBackgroundAndPutsTheCanvasFontBack) {
  auto& box = Make<DrawString>("DrawString");
  box.Corners = {BaseDataStruct{20, 20}, {220, 20}, {220, 120}, {20, 120}};
  box.SkipNextDraw = 0;
  box.OwnFont = {"Arial", 12, 0xFFFFFF, gfx::kFontBold};
  // Neither a line of spaces nor an empty one has anything to show, so drawing replaces them, and
  // the box itself is changed by it.
  box.Lines = {"  ", ""};
  box.Filled = 1;
  box.FillColor = 0x800000;
  scene_.DrawingCanvas().font.name = "Tahoma";
  scene_.DrawingCanvas().font.style = gfx::kFontItalic;
  // SavedFont is given the canvas font by hand, because drawing puts this font back on the canvas
  // afterwards.
  box.SavedFont = scene_.DrawingCanvas().font;
  scene_.DrawAllObjects();
  // Blank lines become the default text, shown in the middle.
  EXPECT_EQ(box.Lines, std::vector<std::string>{kDefaultBoxText});
  EXPECT_EQ(scene_.drawing.Pixel(100, 20), box.Color);  // border
  EXPECT_EQ(scene_.drawing.Pixel(30, 30), 0x800000u);   // background over the text rectangle
  // The text rectangle starts two pixels inside the corner, so (21, 21) lies between it and the
  // border and keeps the scene's background.
  EXPECT_EQ(scene_.drawing.Pixel(21, 21), 0u);          // left of the text rectangle
  int white = 0;
  for (int y = 22; y < 120; ++y)
    for (int x = 22; x < 220; ++x) white += scene_.drawing.Pixel(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 20);
  EXPECT_EQ(scene_.DrawingCanvas().font.name, "Tahoma");
  // The name comes back from SavedFont but the style does not: italic was set on the canvas
  // before, and 0 is expected after the drawing.
  EXPECT_EQ(scene_.DrawingCanvas().font.style, 0u);
  // Without a border nothing is drawn on the outline.
  box.Border = 0;
  box.Filled = 0;
  box.Lines = {"x"};
  scene_.DrawAllObjects();
  EXPECT_EQ(scene_.drawing.Pixel(100, 20), 0u);
}

// A text box draws only the lines that can show, and with a background only
// its last line (each paints the whole rectangle over the ones before): the
// drawing is the one of every line drawn in turn.
TEST_F(TextAndPictureBoxes, TextBoxDrawsAsEveryLineDrawnInTurnDoes) {
  struct Case {
    const char* what;
    float top, bottom;
    uint8_t filled;
    int32_t font_size;
  } cases[] = {
      {"most lines above the drawing", -30000, 250, 0, 8},
      {"most lines below it", 40, 50000, 0, 12},
      {"lines of a large font past both edges", -900, 900, 0, 40},
      {"a background", 30, 280, 1, 8},
  };
  std::vector<std::string> lines;
  // 3000 lines reach far beyond the drawing in the first three cases. Letters with descenders and
  // capitals with accents fill the line height, so a partly visible line that was wrongly left out
  // would change pixels at the edge.
  for (int i = 0; i < 3000; ++i) lines.push_back("第" + std::to_string(i) + "行 gjpqy ÁÉ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Renders one case in a scene of its own, so neither drawing sees the canvas state the other
    // one left behind. With every_line false the box draws itself. Otherwise the loop below draws
    // all the lines without leaving any out.
    auto draw = [&](bool every_line) {
      OpticsScene scene(400, 300);
      auto& box = static_cast<DrawString&>(scene.Append(CreateObjectByClassName(scene, "DrawString")));
      box.Corners = {BaseDataStruct{20, c.top}, {380, c.top}, {380, c.bottom}, {20, c.bottom}};
      box.SkipNextDraw = 0;
      box.Border = 0;
      box.Filled = c.filled;
      box.FillColor = 0x404080;
      box.OwnFont.size = c.font_size;
      box.Lines = lines;
      scene.FillBackground();
      if (!every_line) {
        box.Draw(2);
        return scene.drawing;
      }
      gfx::Canvas& canvas = scene.DrawingCanvas();
      canvas.brush.style = c.filled ? gfx::BrushStyle::Solid : gfx::BrushStyle::Clear;
      canvas.brush.color = box.FillColor;
      canvas.font = box.OwnFont.ToFont();
      const int h = canvas.TextExtent("").cy;
      const gfx::Rect r{22, Trunc(c.top) + 2, 380, Trunc(c.bottom)};
      for (size_t i = 0; i < lines.size(); ++i) {
        canvas.TextRect(r, r.left + 2, Trunc(r.top + static_cast<double>(i) * h), lines[i]);
      }
      return scene.drawing;
    };
    const gfx::Bitmap drawn = draw(false), reference = draw(true);
    // Two blank drawings would also be equal, so the pixels that are not black are counted too.
    int differing = 0, text = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        differing += drawn.Pixel(x, y) != reference.Pixel(x, y);
        text += drawn.Pixel(x, y) != 0;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(text, 200);
  }
}

TEST_F(TextAndPictureBoxes, TextBoxSheetTakesTheTextAndTheFontDialogsFont) {
  auto& box = Make<DrawString>("DrawString");
  PropertyList list;
  box.ShowProperties(list);
  EXPECT_EQ(list.Value("编辑字符串"), "在此输入文字");
  // The row sums up the font as text: 33023 is 0x0080FF in decimal. Applying the sheet takes the
  // font from font_dialog_font, so this row need not be edited when the font changes.
  EXPECT_EQ(list.Value("设置字体"), "大小:8;颜色:33023;..........");
  EXPECT_EQ(list.Value("是否有边框"), "是");
  EXPECT_EQ(list.Value("是否有背景"), "否");
  EXPECT_EQ(list.Value("背景颜色"), "16711680");
  EXPECT_EQ(list.font_dialog_font.name, "MS Sans Serif");
  EXPECT_EQ(list.font_dialog_font.color, 0x0080FFu);
  // The text row holds all lines in one string, split at CR LF when it is applied.
  list.SetValue("编辑字符串", "一\r\n二");
  list.font_dialog_font.name = "黑体";
  list.font_dialog_font.SetSize(20);
  list.font_dialog_font.style = gfx::kFontBold;
  list.SetValue("是否有边框", "否");
  list.SetValue("是否有背景", "是");
  list.SetValue("背景颜色", "255");
  EXPECT_TRUE(box.ApplyProperties(list));
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"一", "二"}));
  EXPECT_EQ(box.OwnFont.name, "黑体");
  EXPECT_EQ(box.OwnFont.size, 20);
  EXPECT_EQ(box.OwnFont.style, static_cast<unsigned>(gfx::kFontBold));
  EXPECT_EQ(box.Border, 0);
  EXPECT_EQ(box.Filled, 1);
  EXPECT_EQ(box.FillColor, 255u);
}

TEST_F(TextAndPictureBoxes, PictureSheetLoadsBmpAndJpegFilesAsBmpAndLeavesOtherNamesAlone) {
  const std::string folder = io::TempFolder();
  // The upper-case ending and the .jpeg spelling must both be recognised. The .png file is written
  // by the same call as the BMP, so it is the name that keeps it from being loaded.
  const std::string bmp = io::JoinPath(folder, "p.BMP");
  const std::string jpg = io::JoinPath(folder, "p.jpeg");
  const std::string png = io::JoinPath(folder, "p.png");
  ASSERT_TRUE(Checker(6, 4).SaveToFile(bmp));
  ASSERT_TRUE(gfx::SaveJpegFile(Checker(8, 8), jpg));
  ASSERT_TRUE(Checker(6, 4).SaveToFile(png));
  auto& image = Make<DrawImage>("DrawImage");
  PropertyList list;
  image.ShowProperties(list);
  EXPECT_EQ(list.Value("图片路径"), "无图片");
  list.SetValue("图片路径", bmp);
  list.SetValue("是否使用透明色", "是");
  list.SetValue("透明颜色", "65280");
  EXPECT_TRUE(image.ApplyProperties(list));
  ASSERT_TRUE(image.Picture);
  EXPECT_EQ(image.HasPicture, 1);
  EXPECT_EQ(image.Picture->bitmap.Width(), 6);
  EXPECT_EQ(image.Filled, 1);
  EXPECT_EQ(image.FillColor, 0x00FF00u);
  image.ShowProperties(list);
  // Once there is a picture, the row shows this fixed text instead of a path. An unchanged sheet
  // therefore applies it as if it were a file name, which must leave the picture alone, as the
  // loop at the end checks.
  EXPECT_EQ(list.Value("图片路径"), "图片数据");
  // A clone (an undo snapshot) keeps the picture it was made with.
  ObjectPtr snapshot = image.Clone();
  list.SetValue("图片路径", jpg);
  EXPECT_TRUE(image.ApplyProperties(list));
  EXPECT_EQ(image.Picture->bitmap.Width(), 8);
  // Loading a file gives the box a new picture object and leaves the old one untouched, so the
  // clone still shows the width 6.
  EXPECT_EQ(static_cast<DrawImage&>(*snapshot).Picture->bitmap.Width(), 6);
  // The JPEG is stored as a BMP.
  const std::vector<uint8_t> record = Saved(image);
  const size_t at = BaseSize(image) + 35;
  EXPECT_EQ(record[at], 'B');
  EXPECT_EQ(record[at + 1], 'M');
  ObjectPtr back = Reload(scene_, record);
  EXPECT_EQ(static_cast<DrawImage&>(*back).Picture->bitmap.Width(), 8);
  // A wrong ending, the fixed text and a missing file are all passed over: applying still returns
  // true and the eight-pixel picture stays.
  for (const std::string& other : {png, std::string("图片数据"), io::JoinPath(folder, "missing.bmp")}) {
    list.SetValue("图片路径", other);
    EXPECT_TRUE(image.ApplyProperties(list));
    EXPECT_EQ(image.Picture->bitmap.Width(), 8) << other;
  }
}

// Stored pictures of one length whose ByteDigest a page's author made
// equal are decoded apart: a box of one never shows what the other holds.
TEST(BoxPictureShare, StoredBytesWhoseDigestsWereMadeEqualAreDecodedApart) {
  gfx::Bitmap red(16, 8), blue(16, 8);
  red.Fill(gfx::clRed);
  blue.Fill(gfx::clBlue);
  const std::vector<uint8_t> stored = red.ToBmpBytes();
  // The result keeps the digest of the red picture's bytes while its content comes from the blue
  // one. The assertion below makes sure that the two really collide, as the test would show
  // nothing otherwise.
  const std::vector<uint8_t> forged = base::testing::ForgeDigest(stored, blue.ToBmpBytes());
  ASSERT_EQ(base::DigestOf(forged), base::DigestOf(stored));
  // Makes the function that the share calls when it has to decode. It holds the bytes by
  // reference, so they must outlive the call.
  const auto decoded = [](const std::vector<uint8_t>& bytes) {
    return [&bytes] {
      auto picture = std::make_shared<BoxPicture>();
      picture->bitmap.LoadFromBmpBytes(bytes);
      return std::shared_ptr<const BoxPicture>(std::move(picture));
    };
  };
  BoxPictureShare share;
  const std::shared_ptr<const BoxPicture> a = share.Picture(stored, decoded(stored));
  const std::shared_ptr<const BoxPicture> b = share.Picture(forged, decoded(forged));
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(b->bitmap.Pixel(2, 6), gfx::clBlue);
  // The function passed here would decode the blue picture. Getting the first object back shows
  // that the share compared the stored bytes, found them and did not decode again.
  EXPECT_EQ(share.Picture(stored, decoded(forged)).get(), a.get());
  // Both pictures are still held by a and b, and the repeated request has added no third entry.
  EXPECT_EQ(share.Held(), 2u);
}

}  // namespace
}  // namespace optics
