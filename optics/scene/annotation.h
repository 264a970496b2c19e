#pragma once
// The annotation objects of a scene: DrawString, a text box with its own
// font, optional border and background; DrawImage, a picture (stored as a
// BMP) stretched into its rectangle, with an optional transparent colour.
// Both are axis-parallel rectangles of four corners and give the tracer
// nothing: rays pass through them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "optics/scene/draw_object_unit.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture_key.h"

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

// A picture as the scene holds it: the bitmap, and the BMP file a document
// stores for it when that is not what the bitmap itself writes (a picture
// read from a document another program wrote); empty, the bitmap's own BMP
// is stored, so a picture this system made or stored is held once. A
// picture whose rows are the bitmap's own but whose header says more (a
// paint program's resolution, no image size) keeps that header alone, and
// is stored as it followed by the bitmap's rows. Shared by clones and
// snapshots, and so held as const: a new picture replaces it whole.
struct BoxPicture {
  gfx::Bitmap bitmap;
  std::vector<uint8_t> bmp;
  std::vector<uint8_t> header;
};

// The pictures of the documents one page's controls read, each stored
// picture decoded once while a picture box holds it: ten objects of one
// courseware of two phone photos hold them once, not ten times. A box
// picture is never changed once made (a new picture replaces it whole, and
// a box draws its own transparency on a copy), so every box showing the
// same stored bytes may hold the same one, whatever its control does with
// its own. A stored picture is known by its gfx::PictureKey, nothing of its
// bytes kept: no page can make two of its pictures share one.
class BoxPictureShare {
 public:
  // The picture a box holds that was decoded from these stored bytes, or
  // `decode`'s (which may throw), held for the next box while a box holds it.
  std::shared_ptr<const BoxPicture> Picture(std::span<const uint8_t> stored,
                                            const std::function<std::shared_ptr<const BoxPicture>()>& decode);
  // The pictures some box holds.
  size_t Held() const;
  // Decodes nothing from now on: each picture asked for is put into
  // `stored` (a view of the bytes the box reads it from) and given back
  // empty, so that a document can be walked for its pictures as it is read.
  void CollectInstead(std::vector<std::span<const uint8_t>>* stored) { collected_ = stored; }
  // The keys of stored pictures worked out already (a page's budget weighs
  // them by the same keys first), for views of the bytes of a document
  // about to be read: a picture asked for through that very view takes its
  // key from here instead of hashing the bytes again. Only while those
  // bytes are held; an empty list forgets them.
  struct KnownKey {
    std::span<const uint8_t> stored;
    gfx::PictureKey key;
  };
  void KnowKeys(std::vector<KnownKey> known) { known_ = std::move(known); }

 private:
  gfx::PictureKey KeyOf(std::span<const uint8_t> stored) const;
  std::vector<std::span<const uint8_t>>* collected_ = nullptr;
  std::vector<KnownKey> known_;
  struct Entry {
    gfx::PictureKey key;
    std::weak_ptr<const BoxPicture> picture;
  };
  std::vector<Entry> held_;
};

// The pictures of one document together, in the pixels their bitmaps keep:
// what a teacher puts on a page, a camera's 20-megapixel photo beside a
// phone's 12-megapixel one, or three phone photos, or two beside an A4 page
// scanned at 300 dpi (two 20-megapixel photos just fit). A few bytes of run-length rows can claim a picture of hundreds of
// megabytes, so each is weighed by its headers, together with the pictures
// before it, before it is decoded. What a picture stretched over its box
// costs at every repaint is weighed with the rest of the repaint
// (RepaintWork), not here.
inline constexpr uint64_t kMaxDocumentPicturePixels = 40'000'000;
inline constexpr const char* kMsgPicturesTooLarge = "文档的图片太大：合计超过 4000 万像素";
// What one picture's decoding may hold at once is gfx::kMaxDecodingPixels
// (a progressive JPEG keeps its coefficients besides its pixels until its
// last scan is in); the message names it.
std::string PictureDecodingTooLargeMessage();
// A document stores its pictures as BMP files, whose rows take at most
// four bytes a pixel (32 bits, or a one-pixel-wide row padded to four).
inline constexpr uint64_t kMaxStoredBytesPerPixel = 4;
// Everything else a document holds (its records, texts, and what a
// picture stores beyond its rows' share) together; what a web page
// downloaded before pictures were held to their pixels.
inline constexpr uint64_t kMaxDocumentOtherBytes = uint64_t{64} << 20;
// So no document is longer than this; past it a file is refused by its
// size before it is read, as too large.
inline constexpr uint64_t kMaxDocumentBytes =
    kMaxDocumentOtherBytes + kMaxStoredBytesPerPixel * kMaxDocumentPicturePixels;
inline constexpr const char* kMsgDocumentTooLarge = "文件太大,不能打开";

// What a document's records may still take while it is read.
struct DocumentAllowance {
  uint64_t picture_pixels = kMaxDocumentPicturePixels;
  uint64_t other_bytes = kMaxDocumentOtherBytes;
  // The bytes of the pictures read so far that are their rows' share (at
  // most kMaxStoredBytesPerPixel a pixel): the rest of a document's bytes
  // is held to kMaxDocumentOtherBytes.
  uint64_t picture_rows = 0;
};

// Why a picture file (or, for a BMP, its headers) cannot join a document
// whose other pictures leave `pixels_left`: the bound it passes (its kept
// pixels, or what its decoding holds) and by how much; nothing when it can.
// Weighed by its headers alone, before anything of it is decoded.
std::optional<RecordRefused> PictureRefusal(std::span<const uint8_t> bytes, uint64_t pixels_left);

class DrawImage : public AnnotationBox {
 public:
  explicit DrawImage(gfx::Canvas* canvas);
  // Shared with clones, snapshots and the boxes of a page's other controls
  // that show the same stored bytes: what the box shows differently (its
  // transparency) goes on a copy, never into the picture.
  std::shared_ptr<const BoxPicture> Picture;
  uint8_t HasPicture = 0;
  uint8_t SpareByte = 1;

  // Takes a picture file: ".bmp" as BMP, ".jpg"/".jpeg" as JPEG converted to
  // a bitmap. Another extension or a missing file leaves the picture as it
  // was and says nothing (the sheet's row holds "图片数据" while a picture
  // is shown). A file that cannot be read or decoded, or that would pass
  // what `pixels_left` leaves of the document's pictures or what a decode
  // may hold, leaves it too, and `refusal` (when given) says which file and
  // why in the words the user is shown. True when the picture was taken.
  bool LoadPictureFile(const std::string& path, uint64_t pixels_left = kMaxDocumentPicturePixels,
                       std::string* refusal = nullptr);

  void Draw(int mode) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr Clone() const override { return ObjectPtr(new DrawImage(*this)); }
  void ShowProperties(PropertyList& list) override;
  // Refuses a picture file (shown, and false) as LoadPictureFile does,
  // within what the sheet says the document's other pictures leave.
  bool ApplyProperties(PropertyList& list) override;
  bool Save(io::Writer& w) const override;
  // LoadWithin the bounds of a whole document.
  bool Load(io::Reader& r) override;
  // The pixels its picture keeps (0 without one).
  uint64_t PictureWeight() const;
  // The record, its picture weighed by its headers before it is decoded
  // against what `left` allows, which it then uses up: one past it refuses
  // the record (RecordRefused) with nothing of it decoded; one that is not
  // a picture, or does not fit the document, is damage (RecordDamaged).
  // With `share`, a picture decoded for another box from the same stored
  // bytes is taken instead of decoding them again.
  bool LoadWithin(io::Reader& r, DocumentAllowance& left, BoxPictureShare* share = nullptr);
};

// What the pictures of `objects` other than `except`'s leave of a
// document's pixels: what a picture `except` takes may use.
uint64_t PicturePixelsLeft(std::span<const ObjectPtr> objects, const DrawObjectUnit* except);

// The length of the BMP file whose first bytes are `head`, from its own
// headers (file header, information header, the gap up to the pixel rows
// and the rows themselves); 0 when the headers are not a BMP's or describe
// more than the `available` bytes.
inline constexpr size_t kBmpHeadersMax = 14 + 124;
size_t EmbeddedBmpLength(std::span<const uint8_t> head, size_t available);

}  // namespace optics
