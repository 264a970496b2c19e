#pragma once
// The annotation objects of a scene: DrawString, a text box with its own
// font, optional border and background; DrawImage, a picture (stored as a
// BMP) stretched into its rectangle, with an optional transparent colour.
// Both are axis-parallel rectangles of four corners and give the tracer
// nothing: rays pass through them.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "optics/scene/draw_object_unit.h"
#include "platform/gfx/bitmap.h"

namespace optics {

inline constexpr const char* kDefaultBoxText = "在此输入文字";
inline constexpr const char* kNoPictureText = "无图片";
inline constexpr size_t kFontNameField = 100;

class AnnotationBox : public DrawObjectUnit {
 public:
  // Corner 0 is the press point, corner 2 the opposite corner, corner 1 =
  // (x2, y0), corner 3 = (x0, y2).
  std::array<BaseDataStruct, 4> Corners{};
  uint8_t SkipNextDraw = 1;

  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;

 protected:
  AnnotationBox(gfx::Canvas* canvas, const char* class_name);
  void SetOppositeCorner(int x, int y);
  // The rectangle of corners 0 and 2, truncated and put in order.
  gfx::Rect Box() const;
  void DrawOutline();
};

// The text box's font as its record holds it (the style is not stored).
struct BoxFont {
  std::string name = "MS Sans Serif";
  int32_t size = 8;
  gfx::Color color = 0x0080FF;
  unsigned style = 0;

  gfx::Font ToFont() const;
  static BoxFont FromFont(const gfx::Font& font);
};

// What the text boxes of a document keep of their texts, all together: a
// text of millions of short lines would hold a line record for each and
// draw each at every repaint. Lines past it are passed over: never drawn,
// only written back with the rest of the text as it was read.
struct BoxTextAllowance {
  size_t lines = 10000;
  size_t bytes = 256 * 1024;  // of the lines as kept (UTF-8)
};

class DrawString : public AnnotationBox {
 public:
  explicit DrawString(gfx::Canvas* canvas);
  std::vector<std::string> Lines{kDefaultBoxText};
  uint8_t Border = 1;
  BoxFont OwnFont;
  // The canvas's font when the box was made; put back after drawing.
  gfx::Font SavedFont;
  uint8_t SpareByte = 0;

  // The lines joined, each followed by CR LF.
  std::string Text() const;
  // Splits at line breaks, keeping what one box's allowance holds.
  void SetText(const std::string& text);

  void Draw(int mode) override;
  ObjectPtr Clone() const override { return ObjectPtr(new DrawString(*this)); }
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
  bool Save(io::Writer& w) const override;
  // LoadWithin a fresh allowance.
  bool Load(io::Reader& r) override;
  // The record, its lines kept within what `left` allows, which they use up.
  bool LoadWithin(io::Reader& r, BoxTextAllowance& left);

 private:
  // The text as read, written back unchanged while the lines still match
  // what was kept of it (a stored text need not end every line with CR LF).
  // Shared by clones and snapshots, as it never changes.
  std::shared_ptr<const std::string> stored_text_ = std::make_shared<const std::string>();
  BoxTextAllowance stored_allowance_;
  // Lines of the text were left out for the allowance.
  bool passed_over_ = false;
};

// A picture as the scene holds it: the bitmap and the BMP bytes a document
// stores. Shared by clones and snapshots; a new picture replaces it whole.
struct BoxPicture {
  gfx::Bitmap bitmap;
  std::vector<uint8_t> bmp;
};

class DrawImage : public AnnotationBox {
 public:
  explicit DrawImage(gfx::Canvas* canvas);
  std::shared_ptr<BoxPicture> Picture;
  uint8_t HasPicture = 0;
  uint8_t SpareByte = 1;

  // Takes a picture file: ".bmp" as BMP, ".jpg"/".jpeg" as JPEG converted to
  // a bitmap. False (picture unchanged) for another extension, a missing
  // file, one that cannot be read or decoded, or one that weighs more than a
  // document's pictures may together (kMaxDocumentPicturePixels).
  bool LoadPictureFile(const std::string& path);

  void Draw(int mode) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr Clone() const override { return ObjectPtr(new DrawImage(*this)); }
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
  bool Save(io::Writer& w) const override;
  // LoadWithin the bound of a whole document.
  bool Load(io::Reader& r) override;
  // What the picture weighs against the document's bound (0 without one):
  // its pixels, or the pixels its box paints at every repaint if more.
  uint64_t PictureWeight() const;
  // The record, its picture weighed by its headers before it is decoded:
  // one claiming more than `pixels_left` refuses the record
  // (RecordRefused, kMsgPicturesTooLarge) with nothing of it decoded.
  bool LoadWithin(io::Reader& r, uint64_t pixels_left);
};

// The length of the BMP file whose first bytes are `head`, from its own
// headers (file header, information header, the gap up to the pixel rows
// and the rows themselves); 0 when the headers are not a BMP's or describe
// more than the `available` bytes.
inline constexpr size_t kBmpHeadersMax = 14 + 124;
size_t EmbeddedBmpLength(std::span<const uint8_t> head, size_t available);

// The pictures of one document together, in pixels: a projector's screen
// many times over. A few bytes of run-length rows can claim a picture of
// hundreds of megabytes, so each is weighed by its headers, together with
// the pictures before it, before it is decoded. A picture stretched over a
// box paints the box's pixels at every repaint, however few it has itself:
// it weighs those where they are more, counted on the part of the drawing a
// screen can show (kPictureFrame a side from the origin), so that the same
// document opens on every screen.
inline constexpr uint64_t kMaxDocumentPicturePixels = 16'000'000;
inline constexpr int kPictureFrame = 2048;
inline constexpr const char* kMsgPicturesTooLarge = "文档的图片太大：合计超过 1600 万像素";

}  // namespace optics
