#include "optics/scene/annotation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "optics/scene/flat_mirror.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_kind.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/stream.h"
#include "platform/text/number.h"
#include "platform/text/pixel_words.h"
#include "platform/text/string_list.h"

namespace optics {

namespace {

gfx::Point PixelOf(const BaseDataStruct& p) { return {Trunc(p.x), Trunc(p.y)}; }

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

size_t EmbeddedBmpLength(std::span<const uint8_t> b, size_t available) {
  constexpr size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 4 || b[0] != 'B' || b[1] != 'M') return 0;
  const uint64_t off_bits = U32(b, 10);
  const uint32_t info_size = U32(b, 14);
  if (info_size != 12 && (info_size < 40 || info_size > 124)) return 0;
  if (b.size() < kFileHeader + info_size || off_bits < kFileHeader + info_size) return 0;
  uint64_t width = 0, height = 0, bits = 0, compression = 0, image_size = 0;
  if (info_size == 12) {
    width = U16(b, 18);
    height = U16(b, 20);
    bits = U16(b, 24);
  } else {
    const int32_t w = static_cast<int32_t>(U32(b, 18));
    const int32_t h = static_cast<int32_t>(U32(b, 22));
    if (w <= 0 || h == 0 || h == INT32_MIN) return 0;
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(h < 0 ? -static_cast<int64_t>(h) : h);
    bits = U16(b, 28);
    compression = U32(b, 30);
    image_size = U32(b, 34);
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  uint64_t pixels = image_size;
  if (compression == 0 || compression == 3) {
    // Uncompressed rows: what the header's size field says, or the rows'
    // own length when it says nothing.
    if (pixels == 0) pixels = (width * bits + 31) / 32 * 4 * height;
  } else if (pixels == 0) {
    return 0;
  }
  const uint64_t total = off_bits + pixels;
  if (total > available) return 0;
  return static_cast<size_t>(total);
}

// --- The common rectangle --------------------------------------------------------------

AnnotationBox::AnnotationBox(gfx::Canvas* canvas, const char* class_name) : DrawObjectUnit(canvas, class_name) {
  PointCount = 4;
}

void AnnotationBox::SetOppositeCorner(int x, int y) {
  Corners[2] = {static_cast<float>(x), static_cast<float>(y)};
  Corners[1] = {Corners[2].x, Corners[0].y};
  Corners[3] = {Corners[0].x, Corners[2].y};
}

gfx::Rect AnnotationBox::Box() const {
  const gfx::Point a = PixelOf(Corners[0]), c = PixelOf(Corners[2]);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

void AnnotationBox::DrawOutline() {
  std::array<gfx::Point, 4> pts;
  for (size_t i = 0; i < 4; ++i) pts[i] = PixelOf(Corners[i]);
  const gfx::Brush brush = Canvas->brush;
  Canvas->brush.style = gfx::BrushStyle::Clear;
  Canvas->Polygon(pts);
  Canvas->brush = brush;
}

void AnnotationBox::DrawHandles() {
  Canvas->pen.width = LineWidth;
  Canvas->pen.style = gfx::PenStyle::Solid;
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = FrameColor;
  Canvas->brush.style = gfx::BrushStyle::Clear;
  DrawOutline();
  for (const BaseDataStruct& p : Corners) DrawHandleSquare({static_cast<float>(Trunc(p.x)), static_cast<float>(Trunc(p.y))});
}

int AnnotationBox::HitTest(int x, int y) {
  GrabbedHandle = -1;
  int result = kHitNone;
  const BaseDataStruct p{static_cast<float>(x), static_cast<float>(y)};
  if (IsInBox(p, Corners[0].x, Corners[0].y, Corners[2].x, Corners[2].y)) result = kHitBody;
  for (int i = 0; i < 4; ++i) {
    if (PointDistance(Corners[static_cast<size_t>(i)], p) < HandleSize / 2) {
      GrabbedHandle = i;
      return kHitHandle;
    }
  }
  return result;
}

bool AnnotationBox::IntersectsRect(float x1, float y1, float x2, float y2) {
  for (size_t i = 0; i < 4; ++i) {
    if (SegmentIntersectsRect(Corners[i], Corners[(i + 1) % 4], x1, y1, x2, y2)) return true;
  }
  return false;
}

void AnnotationBox::CreateBegin(int x, int y) { Corners[0] = {static_cast<float>(x), static_cast<float>(y)}; }

void AnnotationBox::CreateDrag(int x, int y) {
  Draw(1);
  SetOppositeCorner(x, y);
  Draw(1);
}

void AnnotationBox::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  SetOppositeCorner(x, y);
  DrawHandles();
}

ObjectPtr AnnotationBox::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void AnnotationBox::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    if (GrabbedHandle < 0 || GrabbedHandle > 3) return;
    BaseDataStruct& c = Corners[static_cast<size_t>(GrabbedHandle)];
    const BaseDataStruct to{static_cast<float>(x), static_cast<float>(y)};
    if (c.x == to.x && c.y == to.y) return;
    c = to;
    // The neighbours follow so the rectangle stays axis-parallel.
    switch (GrabbedHandle) {
      case 0: Corners[3].x = to.x; Corners[1].y = to.y; break;
      case 1: Corners[2].x = to.x; Corners[0].y = to.y; break;
      case 2: Corners[1].x = to.x; Corners[3].y = to.y; break;
      default: Corners[2].y = to.y; Corners[0].x = to.x; break;
    }
  } else if (mode == 2) {
    DragPoints(Corners, x, y);
  } else if (mode == 3) {
    OffsetPoints(Corners, x, y);
  }
}

// --- Text box --------------------------------------------------------------------------

gfx::Font BoxFont::ToFont() const {
  gfx::Font f;
  f.name = name;
  f.color = color;
  f.style = style;
  f.SetSize(size);
  return f;
}

BoxFont BoxFont::FromFont(const gfx::Font& font) { return {font.name, font.Size(), font.color, font.style}; }

DrawString::DrawString(gfx::Canvas* canvas) : AnnotationBox(canvas, "DrawString") {
  OwnFont.color = Color;
  if (canvas) SavedFont = canvas->font;
}

std::string DrawString::Text() const { return text::StringList(Lines).Text(); }

namespace {

// The lines of text split as a string list splits them (at CR, LF and
// CR LF; a final line end adds no empty line), as many as `left` allows: the
// line that would pass its bytes is cut on a character and ends the lines.
// `whole` tells whether they are all the text's lines.
std::vector<std::string> KeptLines(std::string_view text, BoxTextAllowance& left, bool* whole = nullptr) {
  std::vector<std::string> lines;
  size_t start = 0;
  bool stopped = false;
  while (start < text.size() && !stopped) {
    if (left.lines == 0) {
      stopped = true;
      break;
    }
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(start, end - start);
    if (line.size() > left.bytes) {
      size_t n = left.bytes;
      while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
      line = line.substr(0, n);
      stopped = true;
      if (line.empty()) break;
    }
    lines.emplace_back(line);
    --left.lines;
    left.bytes -= line.size();
    start = end;
    if (start < text.size() && text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n') ++start;
    if (start < text.size()) ++start;
  }
  if (whole) *whole = !stopped;
  return lines;
}

// Whether the text of `lines`, without the blanks and control characters at
// its ends, is empty or the default text, without joining the lines.
bool BlankOrDefault(const std::vector<std::string>& lines) {
  auto blank = [](const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
  };
  const auto first = std::find_if_not(lines.begin(), lines.end(), blank);
  if (first == lines.end()) return true;
  // Lines are joined by CR LF, which the default text does not hold.
  if (std::find_if_not(first + 1, lines.end(), blank) != lines.end()) return false;
  return TrimControls(*first) == kDefaultBoxText;
}

}  // namespace

void DrawString::SetText(const std::string& text) {
  BoxTextAllowance one_box;
  bool whole = true;
  Lines = KeptLines(text, one_box, &whole);
  passed_over_ = !whole;
}

void DrawString::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  if (mode == 1) {
    DrawOutline();
    return;
  }
  if (Border) DrawOutline();
  // The text stands two pixels in from the box's corner; a box a document
  // puts past gfx's far bound is taken there first, as all drawing is.
  gfx::Rect r = Box();
  r = {gfx::Clip(r.left) + 2, gfx::Clip(r.top) + 2, gfx::Clip(r.right), gfx::Clip(r.bottom)};
  Canvas->brush.style = Filled ? gfx::BrushStyle::Solid : gfx::BrushStyle::Clear;
  Canvas->brush.color = FillColor;
  Canvas->font = OwnFont.ToFont();
  // A text partly past what the document's boxes keep shows the lines kept,
  // never the default text.
  if (!passed_over_ && BlankOrDefault(Lines)) {
    // Measured as the default text, so it shows centred.
    Lines = {kDefaultBoxText};
    const gfx::Canvas::Size s = Canvas->TextExtent(kDefaultBoxText);
    const BaseDataStruct m = Midpoint(Corners[0], Corners[2]);
    Canvas->TextRect(r, Trunc(m.x - s.cx * 0.5), Trunc(m.y - s.cy * 0.5), kDefaultBoxText);
  } else {
    // A line's height is the font's, whatever the line holds.
    const int h = Canvas->TextExtent("").cy;
    // With a background each line paints the whole rectangle first, over the
    // lines before it: only the last can show (and a box whose lines were
    // all passed over still shows its background).
    if (Filled) {
      const size_t last = Lines.empty() ? 0 : Lines.size() - 1;
      Canvas->TextRect(r, r.left + 2, Trunc(r.top + static_cast<double>(last) * h),
                       Lines.empty() ? std::string() : Lines[last]);
    } else {
      // A line whose cell lies far outside what can show of the rectangle
      // draws nothing (the margin takes in glyphs reaching past their cell).
      const gfx::Rect clip = Canvas->ClipRect();
      const int64_t top = std::max(clip.top, std::min(r.top, r.bottom));
      const int64_t bottom = std::min(clip.bottom, std::max(r.top, r.bottom));
      const int64_t margin = 4 * int64_t{h} + 64;
      for (size_t i = 0; i < Lines.size(); ++i) {
        const int y = Trunc(r.top + static_cast<double>(i) * h);
        if (y - margin > bottom) break;
        if (int64_t{y} + h + margin < top) continue;
        Canvas->TextRect(r, r.left + 2, y, Lines[i]);
      }
    }
  }
  Canvas->font = SavedFont;
  Canvas->font.style = 0;
}

void DrawString::ShowProperties(PropertyList& list) {
  list.font_dialog_font = OwnFont.ToFont();
  using L = PropertyList;
  list.Fill({L::Ellipsis("编辑字符串", TrimControls(Text()), false),
             L::Ellipsis("设置字体", "大小:" + std::to_string(OwnFont.size) + ";" + "颜色:" +
                                         std::to_string(static_cast<int32_t>(OwnFont.color)) + ";.........."),
             L::YesNo("是否有边框", Border != 0, true), L::YesNo("是否有背景", Filled != 0, true),
             L::Colour("背景颜色", FillColor)});
}

bool DrawString::ApplyProperties(PropertyList& list) {
  SetText(list.Value("编辑字符串"));
  OwnFont = BoxFont::FromFont(list.font_dialog_font);
  FillColor = list.ToColour("背景颜色");
  Filled = list.ToBool("是否有背景");
  Border = list.ToBool("是否有边框");
  return true;
}

bool DrawString::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, Corners);
  w.WriteByte(Border);
  w.WriteInt32(OwnFont.size);
  w.WriteColor(OwnFont.color);
  // Always NUL-terminated within the field.
  w.WriteRawText(OwnFont.name, kFontNameField - 1);
  w.WriteByte(0);
  w.WriteByte(SpareByte);
  w.WriteByte(SkipNextDraw);
  BoxTextAllowance allowance = stored_allowance_;
  w.WriteCountedText(KeptLines(*stored_text_, allowance) == Lines ? *stored_text_ : Text());
  WriteReserved(w);
  return true;
}

bool DrawString::Load(io::Reader& r) {
  BoxTextAllowance one_box;
  return LoadWithin(r, one_box);
}

bool DrawString::LoadWithin(io::Reader& r, BoxTextAllowance& left) {
  LoadBase(r);
  ReadPoints(r, Corners);
  Border = r.ReadByte();
  OwnFont.size = r.ReadInt32();
  OwnFont.color = r.ReadColor();
  OwnFont.name = r.ReadRawText(kFontNameField);
  OwnFont.style = 0;
  SpareByte = r.ReadByte();
  SkipNextDraw = r.ReadByte();
  stored_text_ = std::make_shared<const std::string>(r.ReadCountedText());
  stored_allowance_ = left;
  bool whole = true;
  Lines = KeptLines(*stored_text_, left, &whole);
  passed_over_ = !whole;
  ReadReserved(r);
  return true;
}

// --- Picture ---------------------------------------------------------------------------

std::string PictureDecodingTooLargeMessage() {
  return "图片解码要用的内存太大：一张图片解码至多用 " + text::PixelBoundWords(gfx::kMaxDecodingPixels);
}

std::optional<RecordRefused> PictureRefusal(std::span<const uint8_t> bytes, uint64_t pixels_left) {
  const gfx::PictureWeights weight = gfx::WeighPicture(bytes);
  if (weight.kept > pixels_left) {
    const uint64_t others = kMaxDocumentPicturePixels - std::min(pixels_left, kMaxDocumentPicturePixels);
    return RecordRefused(kMsgPicturesTooLarge, "这张图片 " + text::PixelPartWords(weight.kept, kMaxDocumentPicturePixels) +
                                                   "，其他图片已有 " +
                                                   text::PixelPartWords(others, kMaxDocumentPicturePixels));
  }
  if (weight.decoding > gfx::kMaxDecodingPixels) {
    return RecordRefused(PictureDecodingTooLargeMessage(),
                         "这张图片解码时要用 " + text::PixelWordsAgainst(weight.decoding, gfx::kMaxDecodingPixels));
  }
  return std::nullopt;
}

DrawImage::DrawImage(gfx::Canvas* canvas) : AnnotationBox(canvas, "DrawImage") {}

bool DrawImage::LoadPictureFile(const std::string& path, uint64_t pixels_left, std::string* refusal) {
  if (!io::FileExists(path)) return false;
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool bmp = ext == ".bmp";
  if (!bmp && ext != ".jpeg" && ext != ".jpg") return false;
  const auto refuse = [&](const std::string& why) {
    if (refusal) *refusal = "不能使用这个图片文件：" + path + "\n" + why + "。";
    return false;
  };
  // No document could store a picture from a file larger than it may be.
  const io::LimitedFile file = io::ReadFileAtMost(path, kMaxDocumentBytes);
  if (file.status == io::LimitedRead::kCannotOpen) return refuse("无法读取这个文件");
  if (file.status == io::LimitedRead::kTooLarge) {
    return refuse(text::CFormat("文件超过 %llu 字节，比光学文档能存放的还大",
                                static_cast<unsigned long long>(kMaxDocumentBytes)));
  }
  const std::vector<uint8_t>& bytes = file.bytes;
  // A document holds its pictures within one budget, and a picture that
  // passes it would make a document that cannot be opened again; what its
  // decoding holds meanwhile is held to a decode's bound. Both are weighed
  // by the headers before anything is decoded.
  if (const std::optional<RecordRefused> passed = PictureRefusal(bytes, pixels_left)) {
    return refuse(std::string(passed->what()) + "（" + passed->detail + "）");
  }
  auto picture = std::make_shared<BoxPicture>();
  if (bmp) {
    if (!picture->bitmap.LoadFromBmpBytes(bytes)) return refuse("它不是能读取的 BMP 图片");
  } else {
    gfx::JpegResult jpeg = gfx::DecodeJpeg(bytes);
    if (!jpeg.bitmap) return refuse(gfx::JpegFailureWords(jpeg.failure));
    picture->bitmap = std::move(*jpeg.bitmap);
  }
  // Stored as the bitmap writes itself, so the picture is held once.
  Picture = std::move(picture);
  HasPicture = 1;
  return true;
}

void DrawImage::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  if (mode == 1) {
    DrawOutline();
    return;
  }
  const gfx::Rect r = Box();
  Canvas->brush.style = gfx::BrushStyle::Clear;
  if (Picture && HasPicture) {
    // The box's own transparency, on a copy sharing the pixels: the picture
    // is shared (by clones, snapshots and a page's other controls) and
    // never changed.
    gfx::Bitmap shown = Picture->bitmap;
    shown.transparent = Filled != 0;
    shown.transparent_color = FillColor;
    Canvas->StretchDraw(r, shown);
    return;
  }
  Canvas->font.color = Color;
  Canvas->font.SetSize(10);
  Canvas->font.name = "Arial";
  const gfx::Canvas::Size s = Canvas->TextExtent(kNoPictureText);
  const BaseDataStruct m = Midpoint(Corners[0], Corners[2]);
  Canvas->TextRect(r, Trunc(m.x - s.cx / 2), Trunc(m.y - s.cy / 2), kNoPictureText);
  DrawOutline();
}

void DrawImage::CreateEnd(int x, int y) {
  AnnotationBox::CreateEnd(x, y);
  for (BaseDataStruct& c : Corners) c = {static_cast<float>(Trunc(c.x)), static_cast<float>(Trunc(c.y))};
}

void DrawImage::ShowProperties(PropertyList& list) {
  using L = PropertyList;
  list.Fill({L::Ellipsis("图片路径", HasPicture && Picture ? "图片数据" : kNoPictureText),
             L::YesNo("是否使用透明色", Filled != 0, false), L::Colour("透明颜色", FillColor)});
}

bool DrawImage::ApplyProperties(PropertyList& list) {
  FillColor = list.ToColour("透明颜色");
  Filled = list.ToBool("是否使用透明色");
  std::string refusal;
  if (!LoadPictureFile(list.Value("图片路径"), std::min(list.picture_pixels_left, kMaxDocumentPicturePixels),
                       &refusal) &&
      !refusal.empty()) {
    ShowPropertyMessage(refusal);
    return false;
  }
  return true;
}

bool DrawImage::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, Corners);
  const bool has = HasPicture && Picture;
  w.WriteByte(has ? 1 : 0);
  w.WriteByte(SpareByte);
  w.WriteByte(SkipNextDraw);
  if (has && !Picture->bmp.empty()) {
    w.WriteBytes(Picture->bmp);
  } else if (has) {
    const std::vector<uint8_t> own = Picture->bitmap.ToBmpBytes();
    const std::span<const uint8_t> bytes(own);
    if (Picture->header.empty()) {
      w.WriteBytes(bytes);
    } else {
      // The header kept is as long as the bitmap's own.
      w.WriteBytes(Picture->header);
      w.WriteBytes(bytes.subspan(Picture->header.size()));
    }
  }
  WriteReserved(w);
  return true;
}

bool DrawImage::Load(io::Reader& r) {
  DocumentAllowance whole;
  return LoadWithin(r, whole);
}

uint64_t DrawImage::PictureWeight() const {
  if (!Picture || !HasPicture) return 0;
  const gfx::Bitmap& b = Picture->bitmap;
  return uint64_t(b.Width()) * uint64_t(b.Height());
}

uint64_t PicturePixelsLeft(std::span<const ObjectPtr> objects, const DrawObjectUnit* except) {
  uint64_t used = 0;
  for (const ObjectPtr& o : objects) {
    if (o.get() == except) continue;
    if (const auto* image = dynamic_cast<const DrawImage*>(o.get())) used += image->PictureWeight();
  }
  return kMaxDocumentPicturePixels - std::min(used, kMaxDocumentPicturePixels);
}

namespace {

// Bytes of a BMP header that say nothing of the pixels: the file size and
// the reserved words, the image size, the resolution and the count of
// important colours. Writers other than this system fill them in their own
// ways.
bool HeaderByteSaysNothingOfThePixels(size_t at) {
  return (at >= 2 && at < 10) || (at >= 34 && at < 46) || (at >= 50 && at < 54);
}

// A stored BMP whose rows are what a bitmap of its size and depth writes:
// the bitmap, and the header to write before its rows when it is not the
// bitmap's own.
struct WrittenPicture {
  gfx::Bitmap bitmap;
  std::vector<uint8_t> header;  // empty: the bitmap's own
};

// The bitmap of a stored BMP that is what a bitmap of its size and depth
// writes (as every picture this system stores is), but for header bytes
// that say nothing of the pixels: its rows are taken as they stand, and the
// file need not be kept beside the bitmap, since the bitmap writes it again
// byte for byte after the header kept. Nothing for any other BMP.
std::optional<WrittenPicture> BitmapWrittenAs(std::span<const uint8_t> bmp) {
  constexpr size_t kInfoEnd = 14 + 40;
  if (bmp.size() < kInfoEnd || U32(bmp, 14) != 40) return std::nullopt;
  const int32_t w = static_cast<int32_t>(U32(bmp, 18)), h = static_cast<int32_t>(U32(bmp, 22));
  const int bits = U16(bmp, 28);
  if (w <= 0 || h <= 0 || (bits != 16 && bits != 24 && bits != 32)) return std::nullopt;
  gfx::Bitmap b;
  b.SetPixelFormat(bits);
  b.SetSize(w, h);
  const std::vector<uint8_t> header = b.BmpHeaderBytes();
  const size_t row_bytes = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32 * 4;
  const size_t used = static_cast<size_t>(w) * static_cast<size_t>(bits / 8);
  if (bmp.size() != header.size() + row_bytes * static_cast<size_t>(h)) return std::nullopt;
  bool own = true;
  for (size_t at = 0; at < header.size(); ++at) {
    if (bmp[at] == header[at]) continue;
    if (!HeaderByteSaysNothingOfThePixels(at)) return std::nullopt;
    own = false;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = bmp.data() + header.size() + row_bytes * static_cast<size_t>(h - 1 - y);
    uint8_t* out = b.ScanLine(y);
    if (bits == 32) {
      // Written with a zero fourth byte; the bitmap's is 0xFF.
      for (size_t x = 0; x < used; x += 4) {
        if (in[x + 3] != 0) return std::nullopt;
        std::memcpy(out + x, in + x, 3);
        out[x + 3] = 0xFF;
      }
    } else {
      std::memcpy(out, in, used);
    }
    if (std::any_of(in + used, in + row_bytes, [](uint8_t v) { return v != 0; })) return std::nullopt;
  }
  WrittenPicture written{std::move(b), {}};
  if (!own) written.header.assign(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return written;
}

}  // namespace

std::shared_ptr<const BoxPicture> BoxPictureShare::Picture(
    std::span<const uint8_t> stored, const std::function<std::shared_ptr<const BoxPicture>()>& decode) {
  if (collected_) {
    collected_->push_back(stored);
    return std::make_shared<const BoxPicture>();
  }
  std::erase_if(held_, [](const Entry& e) { return e.picture.expired(); });
  const gfx::PictureKey key = KeyOf(stored);
  for (const Entry& e : held_) {
    if (e.key != key) continue;
    if (std::shared_ptr<const BoxPicture> held = e.picture.lock()) return held;
  }
  std::shared_ptr<const BoxPicture> picture = decode();
  held_.push_back(Entry{key, picture});
  return picture;
}

gfx::PictureKey BoxPictureShare::KeyOf(std::span<const uint8_t> stored) const {
  for (const KnownKey& k : known_)
    if (k.stored.data() == stored.data() && k.stored.size() == stored.size()) return k.key;
  return gfx::PictureKeyOf(stored);
}

size_t BoxPictureShare::Held() const {
  return static_cast<size_t>(std::count_if(held_.begin(), held_.end(), [](const Entry& e) { return !e.picture.expired(); }));
}

bool DrawImage::LoadWithin(io::Reader& r, DocumentAllowance& left, BoxPictureShare* share) {
  LoadBase(r);
  ReadPoints(r, Corners);
  HasPicture = r.ReadByte();
  SpareByte = r.ReadByte();
  SkipNextDraw = r.ReadByte();
  if (HasPicture) {
    // The picture's own headers say how long it is; nothing is read before
    // that length is known to fit what is left of the document.
    const size_t at = r.Position();
    const std::vector<uint8_t> head = r.ReadBytes(std::min<size_t>(r.Remaining(), kBmpHeadersMax));
    r.Seek(at);
    // Headers that describe no BMP are damage, and so is a picture running
    // past what is left, as any record running past its end.
    const size_t n = EmbeddedBmpLength(head, r.Remaining());
    if (n == 0) {
      if (EmbeddedBmpLength(head, SIZE_MAX) == 0) throw RecordDamaged("图片不是 BMP 文件，或它的文件头已损坏");
      throw io::ReadError("picture runs past what is left");
    }
    // Weighed as the loader reads the headers, which is the size it decodes.
    if (std::optional<RecordRefused> passed = PictureRefusal(head, left.picture_pixels)) throw *passed;
    // What the picture stores beyond its rows' share is the document's
    // other bytes, weighed before a copy of it is made.
    const uint64_t kept = gfx::ClaimedPixels(head);
    const uint64_t rows = std::min<uint64_t>(n, kMaxStoredBytesPerPixel * kept);
    if (n - rows > left.other_bytes) {
      throw RecordRefused(kMsgDocumentTooLarge,
                          text::CFormat("图片存放了 %zu 字节，比它的像素要用的多 %llu 字节", n,
                                        static_cast<unsigned long long>(n - rows)));
    }
    const std::span<const uint8_t> stored = r.ReadView(n);
    if (!gfx::BmpFileExtent(stored)) throw RecordDamaged("图片无法解码");
    const auto decode = [stored]() -> std::shared_ptr<const BoxPicture> {
      auto picture = std::make_shared<BoxPicture>();
      if (std::optional<WrittenPicture> written = BitmapWrittenAs(stored)) {
        picture->bitmap = std::move(written->bitmap);
        picture->header = std::move(written->header);
      } else {
        picture->bmp.assign(stored.begin(), stored.end());
        if (!picture->bitmap.LoadFromBmpBytes(picture->bmp)) throw RecordDamaged("图片无法解码");
      }
      return picture;
    };
    Picture = share ? share->Picture(stored, decode) : decode();
    left.picture_pixels -= kept;
    left.picture_rows += rows;
  }
  ReadReserved(r);
  return true;
}

}  // namespace optics
