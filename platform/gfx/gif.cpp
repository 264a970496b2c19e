#include "platform/gfx/gif.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/qt_access.h"
#include "platform/io/files.h"

namespace gfx {

namespace {

// A GIF's LZW codes are at most 12 bits and each gives at most 4096 pixels.
constexpr uint64_t kMaxGifPixelsPerByte = 4096;

int Le16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The codes of one image's data sub-blocks, least significant bit first.
class GifCodes {
 public:
  GifCodes(std::span<const uint8_t> b, size_t pos) : b_(b), pos_(pos) {}
  // False where the data ends: at its empty block or the end of the file.
  bool Next(int width, int* code) {
    while (bits_ < width) {
      if (left_ == 0) {
        if (pos_ >= b_.size() || b_[pos_] == 0) return false;
        left_ = b_[pos_++];
      }
      if (pos_ >= b_.size()) return false;
      acc_ |= uint32_t{b_[pos_++]} << bits_;
      bits_ += 8;
      --left_;
    }
    *code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return true;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_;
  int left_ = 0;  // bytes left in the current sub-block
  uint32_t acc_ = 0;
  int bits_ = 0;
};

constexpr int kLzwTableSize = 4096;

// Follows an image's codes as its decoder builds its table: `step(code,
// previous, entry)` for each code that gives pixels, `previous` the code
// before it (-1 after a clear, when the code is a single pixel) and `entry`
// the code the table makes of the previous string and this one's first
// pixel (-1 when it makes none: after a clear, or when it is full), which
// the code may itself be; a step answering false ends it. False when the
// codes name a string the table does not hold yet (a decoder stops there,
// or makes of it what it will).
template <class Step>
bool FollowLzw(std::span<const uint8_t> b, size_t pos, int code_size, Step&& step) {
  if (code_size < 1 || code_size > 11) return false;
  const int clear = 1 << code_size, end = clear + 1;
  int next = clear + 2, width = code_size + 1, previous = -1;
  GifCodes codes(b, pos);
  for (int code = 0; codes.Next(width, &code);) {
    if (code == clear) {
      next = clear + 2;
      width = code_size + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0 ? code >= clear : code > next) return false;
    const int entry = previous >= 0 && next < kLzwTableSize ? next : -1;
    if (!step(code, previous, entry)) break;
    if (entry >= 0 && ++next == 1 << width && width < 12) ++width;
    previous = code;
  }
  return true;
}

// The pixels an image's LZW codes give, found without making any: each
// code's string is one longer than the string of the code before it, so a
// step a code follows the table as the decoder builds it. The decoder
// goes through every pixel the codes give, wherever the image ends, and a
// full table repeats strings of 4000 pixels for 12 bits: a few kilobytes
// of codes can cost as much as a large picture. Nothing when the codes
// cannot be followed.
std::optional<uint64_t> GifCodePixels(std::span<const uint8_t> b, size_t pos, int code_size) {
  std::array<uint16_t, kLzwTableSize> length;  // of each code's string, from `clear + 2` on
  uint64_t pixels = 0;
  const bool followed = FollowLzw(b, pos, code_size, [&](int code, int previous, int entry) {
    const int clear = 1 << code_size;
    auto length_of = [&](int c) -> uint64_t { return c < clear ? 1 : length[static_cast<size_t>(c)]; };
    if (entry >= 0) length[static_cast<size_t>(entry)] = static_cast<uint16_t>(length_of(previous) + 1);
    pixels += length_of(code);
    return true;
  });
  if (!followed) return std::nullopt;
  return pixels;
}

// The screen a GIF's images are composed on, from its first 13 bytes.
struct GifScreen {
  int width = 0, height = 0;
  int colors = 0;        // entries of the global palette, counted whether or not it is there
  size_t palette = 0;    // where the global palette begins; 0 when there is none
  int background = -1;   // the background's index, given with a global palette only
  uint64_t Area() const { return uint64_t(width) * uint64_t(height); }
};

GifScreen ReadScreen(std::span<const uint8_t> b) {
  GifScreen s;
  s.width = Le16(b, 6);
  s.height = Le16(b, 8);
  s.colors = 2 << (b[10] & 7);
  if (b[10] & 0x80) {
    s.palette = 13;
    s.background = b[11];
  }
  return s;
}

// An image as its decoder takes it: its descriptor, the palette it is
// looked up in, and what the control extensions before it leave in force.
struct GifImageBlock {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  bool local_palette = false;
  int colors = 0;      // entries looked up: its own palette's, else the screen's
  size_t palette = 0;  // where those entries are; 0 when there are none
  // What the last control extension since the image before says of this
  // image's disposal (1 and 0 leave it, 2 clears it to the background, 3
  // puts back what was there): 0 when there was none. The transparent
  // index stays in force from one extension to the next.
  int disposal = 0;
  int transparent = -1;
  int code_size = 0;
  size_t data = 0;  // its first sub-block's length byte
  std::optional<uint64_t> code_pixels;
  // A decoder gives a frame of an image whose data ends with the empty
  // block, or of which some data came before the file ended.
  bool shown = false;
  uint64_t Area() const { return uint64_t(width) * uint64_t(height); }
};

// What the block structure of a GIF says. Walks the blocks with bounds
// checks and stops at damage.
struct GifLayout {
  GifScreen screen;
  int first_delay = 0;  // of the first frame: the control extension before the first image
  uint64_t images = 0;
  uint64_t kept = 0;     // GifPixels
  uint64_t indices = 0;  // the bytes of all images' indices, at most
  uint64_t first_indices = 0;
  bool restores = false;     // an image is put back as it was before it
  bool claims_more = false;  // an image larger than its data can give
  bool bad_codes = false;    // an image whose codes its decoder cannot follow
  GifImageBlock first;       // the first image, when there is one
};

// What a decoder keeps of an image's pixels, at most: those of the first
// `pixels` its codes give that land on the screen. The pixels fill rows of
// the image's width from its top-left corner (a row at least a pixel
// wide), on down past its bottom while the screen goes on; an interlaced
// image goes over its rows in four passes, and after them on down, every
// second row. Once a row begins below the screen nothing more lands.
uint64_t KeptIndices(const GifScreen& s, const GifImageBlock& im, uint64_t pixels) {
  if (im.left >= s.width || im.top >= s.height) return 0;
  const uint64_t row = std::max(im.width, 1);
  const uint64_t columns = std::min<uint64_t>(row, uint64_t(s.width - im.left));
  const uint64_t rows_left = uint64_t(s.height - im.top);
  // Interlaced passes cover the image's rows once (a row or two twice in an
  // image under five rows high) before the rest go on down.
  const uint64_t rows = im.interlaced ? 2 * rows_left + 8 : rows_left;
  return std::min(pixels, columns * rows);
}

// Each frame's record beside its indices (GifImage::Frames::Frame).
constexpr uint64_t kFrameRecordBytes = 128;

// `blocks`, when given, receives every image's block in turn, so that its
// codes are followed once before they are decoded; the scan stops, leaving
// the layout over what a decode may hold, once the images alone pass it.
GifLayout ScanGif(std::span<const uint8_t> b, std::vector<GifImageBlock>* blocks = nullptr) {
  GifLayout layout;
  if (b.size() < 13) return layout;
  layout.screen = ReadScreen(b);
  const GifScreen& screen = layout.screen;
  size_t pos = 13;
  if (screen.palette) pos += 3u * size_t(screen.colors);
  bool delay_seen = false;
  int disposal = 0, transparent = -1;
  uint64_t index_bytes = 0, excess = 0;
  // The data bytes of the sub-blocks from `pos` on, and whether their empty
  // block ends them.
  auto skip_sub_blocks = [&](bool* ended = nullptr) {
    uint64_t data = 0;
    while (pos < b.size() && b[pos] != 0) {
      data += std::min<uint64_t>(b[pos], b.size() - pos - 1);
      pos += 1u + b[pos];
    }
    if (ended) *ended = pos < b.size();
    pos += 1;
    return data;
  };
  while (pos < b.size()) {
    const uint8_t tag = b[pos];
    if (tag == 0x2C) {
      if (pos + 10 > b.size()) break;
      GifImageBlock im;
      im.left = Le16(b, pos + 1);
      im.top = Le16(b, pos + 3);
      im.width = Le16(b, pos + 5);
      im.height = Le16(b, pos + 7);
      const uint8_t flags = b[pos + 9];
      im.interlaced = (flags & 0x40) != 0;
      pos += 10;
      im.local_palette = (flags & 0x80) != 0;
      im.colors = im.local_palette ? 2 << (flags & 7) : screen.colors;
      im.palette = im.local_palette ? pos : screen.palette;
      if (im.local_palette) pos += 3u * size_t(im.colors);
      if (pos >= b.size()) break;
      im.disposal = disposal;
      im.transparent = transparent;
      im.code_size = b[pos];
      im.data = pos + 1;
      im.code_pixels = GifCodePixels(b, pos + 1, b[pos]);
      pos += 1;  // code size
      if (!im.code_pixels) layout.bad_codes = true;
      bool ended = false;
      const uint64_t data = skip_sub_blocks(&ended);
      im.shown = ended || data > 0;
      if (im.Area() > data * kMaxGifPixelsPerByte) layout.claims_more = true;
      const uint64_t pixels = im.code_pixels.value_or(0);
      const uint64_t kept = KeptIndices(screen, im, pixels);
      index_bytes += kept + kFrameRecordBytes;
      layout.indices += kept;
      if (pixels > im.Area()) excess += pixels - im.Area();
      if (im.disposal == 3) layout.restores = true;
      if (layout.images++ == 0) {
        layout.first = im;
        layout.first_indices = kept;
      }
      disposal = 0;
      delay_seen = true;  // a control extension after the first image is not the first frame's
      if (blocks) {
        if (index_bytes / 4 > kMaxDecodingPixels) break;
        blocks->push_back(im);
      }
      continue;
    }
    if (tag != 0x21 || pos + 1 >= b.size()) break;  // trailer or damage
    if (b[pos + 1] == 0xF9 && pos + 3 < b.size() && b[pos + 2] >= 1) {
      const uint8_t flags = b[pos + 3];
      disposal = (flags >> 2) & 7;
      if (disposal > 3) disposal = 0;
      if (b[pos + 2] >= 4 && !delay_seen && pos + 5 < b.size()) {
        layout.first_delay = b[pos + 4] | (b[pos + 5] << 8);
        delay_seen = true;
      }
      if (b[pos + 2] >= 4 && pos + 6 < b.size()) transparent = (flags & 1) ? b[pos + 6] : -1;
    }
    pos += 2;
    skip_sub_blocks();
  }
  const uint64_t area = screen.Area();
  layout.kept = area + (layout.restores ? area : 0) + (index_bytes + 3) / 4 + excess;
  return layout;
}

// The size a GIF reader reports for the file before reading it: the screen,
// unless a side is more than ten times the first image's and more than
// 2000, when it takes the image's far edge instead. Every frame is composed
// at the screen's size, so a file read as another size is refused as it
// always was.
bool ReportsItsScreen(const GifLayout& layout) {
  const GifScreen& s = layout.screen;
  const GifImageBlock& im = layout.first;
  const int w = s.width / 10 > std::max(im.width, 200) ? im.left + im.width : s.width;
  const int h = s.height / 10 > std::max(im.height, 200) ? im.top + im.height : s.height;
  return w == s.width && h == s.height;
}

// The row an image's pixels go to, moving on as each row is filled.
// Interlaced rows come in four passes (every eighth row from the top, every
// eighth from the fifth, every fourth from the third, every second from
// the second) and the last pass goes on down past the image. While a pass
// is still to be filled in, the rows after a row it fills are given copies
// of it, so that a picture shows whole at once; that is undone by the
// passes that follow, except where the data ends first. The steps are those
// of the decoder the pictures were always drawn with: in an image under
// five rows high a row is filled twice.
struct RowWalk {
  int top = 0, bottom = 0, screen_height = 0;
  int pass = 0;  // 0 plain, 1 to 4 the interlaced passes
  int y = 0;
  // For the copies: the row's first pixel and its end, on the screen.
  uint32_t* bits = nullptr;
  qsizetype stride = 0;  // pixels a row
  int left = 0, right = 0;

  void Start(const GifImageBlock& im, int sw, int sh) {
    top = im.top;
    y = im.top;
    screen_height = sh;
    bottom = std::max(0, std::min(im.top + im.height, sh) - 1);
    left = im.left;
    right = std::max(0, std::min(im.left + im.width, sw) - 1);
    pass = im.interlaced ? 1 : 0;
  }
  void Copies(int count) {
    if (!bits) return;
    const uint32_t* from = bits + qsizetype(y) * stride + left;
    for (int i = 1; i <= count; ++i)
      std::memcpy(bits + qsizetype(y + i) * stride + left, from, size_t(right - left + 1) * sizeof(uint32_t));
  }
  // After a full row: whether the next one is on the screen.
  bool Next() {
    const Pass& p = kPasses[pass];
    if (p.copies > 0) Copies(std::min(p.copies, bottom - y));
    y += p.step;
    if (y <= bottom) return y < screen_height;
    // Past the image's bottom: the next pass that has a row in it, the last
    // one named taken whether or not it has.
    for (int k = 0; k < p.then_count; ++k) {
      pass = p.then[k].pass;
      y = top + p.then[k].row;
      if (y <= bottom) break;
    }
    return y < screen_height;
  }

 private:
  struct Pass {
    int copies, step;
    struct {
      int pass, row;
    } then[3];
    int then_count;
  };
  static constexpr Pass kPasses[5] = {
      {0, 1, {}, 0},
      {7, 8, {{2, 4}, {2, 2}, {0, 1}}, 3},
      {3, 8, {{3, 2}, {3, 1}}, 2},
      {1, 4, {{4, 1}}, 1},
      {0, 2, {}, 0},
  };
};

// The pixels of an image's codes, in order, to `run(pixels, n)` a code's
// string at a time (a palette index each; codes wider than a byte keep
// their low byte) until it answers false or the codes end. The codes have
// been followed by GifCodePixels.
template <class Run>
void DecodeLzw(std::span<const uint8_t> b, size_t pos, int code_size, Run&& run) {
  const int clear = 1 << code_size;
  std::array<uint16_t, kLzwTableSize> prefix;
  std::array<uint8_t, kLzwTableSize> suffix;
  std::array<uint8_t, kLzwTableSize> first;  // of each code's string
  std::array<uint8_t, kLzwTableSize + 1> string;  // a code's string, ending at its end
  for (int i = 0; i < clear; ++i) first[size_t(i)] = suffix[size_t(i)] = static_cast<uint8_t>(i);
  FollowLzw(b, pos, code_size, [&](int code, int previous, int entry) {
    uint8_t* end = string.data() + string.size();
    if (previous < 0) {
      end[-1] = static_cast<uint8_t>(code);
      return run(end - 1, size_t{1});
    }
    // The string of `code`, or for the code the table is making the
    // previous string and its first pixel, written from its last pixel back.
    const bool making = code == entry;
    const uint8_t head = making ? first[size_t(previous)] : first[size_t(code)];
    uint8_t* at = end;
    if (making) *--at = head;
    for (int c = making ? previous : code; at > string.data(); c = prefix[size_t(c)]) {
      *--at = suffix[size_t(c)];
      if (c < clear) break;
    }
    if (entry >= 0) {
      prefix[size_t(entry)] = static_cast<uint16_t>(previous);
      suffix[size_t(entry)] = head;
      first[size_t(entry)] = first[size_t(previous)];
    }
    return run(static_cast<const uint8_t*>(at), static_cast<size_t>(end - at));
  });
}

constexpr uint32_t kTransparentWhite = 0x00FFFFFF;  // what the decoder clears to
constexpr uint32_t kOpaque = 0xFF000000;

}  // namespace

// ---------------------------------------------------------------------------

struct GifImage::Frames {
  struct Frame {
    GifImageBlock image;
    uint64_t first = 0;      // of its indices in `indices`
    uint64_t kept = 0;       // indices it has there
    uint64_t positions = 0;  // the pixels of its codes gone through, in order
  };
  std::vector<uint8_t> bytes;
  GifScreen screen;
  int first_delay = 0;
  // A file whose first image is transparent is composed as pictures with
  // an alpha channel are, which come out opaque: every pixel set is given
  // full alpha.
  bool opaque = false;
  std::vector<Frame> frames;
  std::vector<uint8_t> indices;  // every frame's that land on the screen, in their order
  // The frames composed that some copy still shows, for every copy: the
  // objects of a page playing one animation compose each frame once, not
  // a screen each. What is composed never changes once shown; the frames
  // read never change at all, so the cache is all that a copy changes here.
  mutable std::vector<std::weak_ptr<const Composed>> composed;
  // While there are several copies (a page's objects, or the page's share
  // and one object), the two frames composed last are kept for them whether or not one shows them at that moment:
  // copies playing a short loop out of step then take every frame as it
  // is, never composing one again, where each would otherwise compose its
  // next from the first frame or on a copy of the screen.
  mutable std::shared_ptr<const Composed> recent[2];
};

// A frame composed on the screen.
struct GifImage::Composed {
  QImage canvas;  // the screen, 32 bits
  int frame = -1;  // the frame the screen holds composed, -1 before the first
  std::vector<uint32_t> saved;  // the frame's rectangle as it was before it, when it is put back
};

struct GifImage::Composer {
  std::shared_ptr<const Composed> showing;  // the screen this copy shows
};

namespace {

// The colour of each index for an image, as its decoder looks it up: its
// palette's entries, transparent white past them, nothing at all without a
// palette, and the transparent index without alpha.
std::array<uint32_t, 256> ImageColours(std::span<const uint8_t> b, const GifImageBlock& im, uint32_t alpha) {
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    uint32_t v;
    if (i > im.colors || (i == im.colors && im.palette)) {
      v = kTransparentWhite;
    } else if (!im.palette) {
      v = 0;
    } else {
      const size_t at = im.palette + 3 * size_t(i);
      v = kOpaque | uint32_t(b[at]) << 16 | uint32_t(b[at + 1]) << 8 | b[at + 2];
    }
    if (i == im.transparent) v &= kTransparentWhite;
    colours[size_t(i)] = v | alpha;
  }
  return colours;
}

// The rectangle a frame is cleared or put back in: its own, within the screen.
struct FrameRect {
  int l, t, r, b;
};
FrameRect RegionOf(const GifScreen& s, const GifImageBlock& im) {
  const int right = std::max(0, std::min(im.left + im.width, s.width) - 1);
  const int bottom = std::max(0, std::min(im.top + im.height, s.height) - 1);
  return {std::min(s.width - 1, im.left), std::min(s.height - 1, im.top), std::min(s.width - 1, right),
          std::min(s.height - 1, bottom)};
}

}  // namespace

GifImage::GifImage() : composer_(std::make_unique<Composer>()) {}
GifImage::~GifImage() = default;
GifImage::GifImage(const GifImage& other) : frames_(other.frames_), composer_(std::make_unique<Composer>()) {
  *composer_ = *other.composer_;
}
GifImage& GifImage::operator=(const GifImage& other) {
  if (this != &other) {
    frames_ = other.frames_;
    *composer_ = *other.composer_;
  }
  return *this;
}
GifImage::GifImage(GifImage&& other) noexcept
    : frames_(std::move(other.frames_)), composer_(std::make_unique<Composer>()) {
  std::swap(composer_, other.composer_);
}
GifImage& GifImage::operator=(GifImage&& other) noexcept {
  if (this != &other) {
    frames_ = std::move(other.frames_);
    std::swap(composer_, other.composer_);
    *other.composer_ = Composer();
  }
  return *this;
}

bool GifImage::Load(std::span<const uint8_t> bytes, bool first_frame_only) {
  if (SniffPictureType(bytes) != PictureType::Gif || bytes.size() < 13) return false;
  std::vector<GifImageBlock> blocks;
  const GifLayout layout = ScanGif(bytes, &blocks);
  const uint64_t screen = layout.screen.Area();
  // Refused before anything is decoded: a screen without width or height,
  // what a decode may not hold, codes that cannot be followed, and a screen
  // or an image that claims more pixels than its bytes can give.
  if (screen == 0 || layout.kept > kMaxDecodingPixels || layout.claims_more || layout.bad_codes ||
      screen > bytes.size() * kMaxGifPixelsPerByte || layout.images == 0 || !ReportsItsScreen(layout)) {
    return false;
  }
  auto f = std::make_shared<Frames>();
  f->bytes.assign(bytes.begin(), bytes.end());
  f->screen = layout.screen;
  f->first_delay = layout.first_delay;
  f->opaque = layout.first.transparent >= 0;
  f->frames.reserve(first_frame_only ? 1 : size_t(layout.images));
  f->indices.reserve(size_t(first_frame_only ? layout.first_indices : layout.indices));
  const std::span<const uint8_t> b(f->bytes);
  const GifScreen& s = f->screen;
  for (const GifImageBlock& im : blocks) {
    if (!im.shown) continue;
    static_assert(sizeof(Frames::Frame) <= kFrameRecordBytes);
    Frames::Frame frame{im, f->indices.size(), 0, 0};
    if (im.left < s.width && im.top < s.height) {
      const int row = std::max(im.width, 1);
      const int columns = std::min(row, s.width - im.left);
      const uint64_t room = KeptIndices(s, im, *im.code_pixels);
      RowWalk walk;
      walk.Start(im, s.width, s.height);
      int x = 0;
      DecodeLzw(b, im.data, im.code_size, [&](const uint8_t* pixels, size_t n) {
        while (n > 0) {
          const int take = static_cast<int>(std::min<size_t>(n, size_t(row - x)));
          if (x < columns) {
            const uint64_t kept = f->indices.size() - frame.first;
            const size_t keep = size_t(std::min<uint64_t>(std::min(take, columns - x), room - kept));
            f->indices.insert(f->indices.end(), pixels, pixels + keep);
          }
          frame.positions += uint64_t(take);
          pixels += take;
          n -= size_t(take);
          x += take;
          if (x < row) continue;
          x = 0;
          if (!walk.Next()) return false;
        }
        return true;
      });
    }
    frame.kept = f->indices.size() - frame.first;
    f->frames.push_back(frame);
    if (first_frame_only) break;
  }
  if (f->frames.empty()) return false;
  frames_ = std::move(f);
  *composer_ = Composer();
  return true;
}

bool GifImage::LoadFromBytes(std::span<const uint8_t> bytes) { return Load(bytes, false); }

bool GifImage::LoadFromFile(const std::string& path) {
  const auto bytes = io::ReadFile(path);
  return bytes && LoadFromBytes(*bytes);
}

bool GifImage::SaveToFile(const std::string& path) const {
  return frames_ && io::WriteFileAtomic(path, std::span<const uint8_t>(frames_->bytes));
}

const std::vector<uint8_t>& GifImage::Bytes() const {
  static const std::vector<uint8_t> none;
  return frames_ ? frames_->bytes : none;
}

int GifImage::FrameCount() const { return frames_ ? static_cast<int>(frames_->frames.size()) : 0; }
int GifImage::FirstDelay() const { return frames_ ? frames_->first_delay : 0; }
int GifImage::Width() const { return frames_ ? frames_->screen.width : 0; }
int GifImage::Height() const { return frames_ ? frames_->screen.height : 0; }
bool GifImage::SharesFramesWith(const GifImage& other) const { return frames_ && frames_ == other.frames_; }
bool GifImage::FramesShared() const { return frames_ && frames_.use_count() > 1; }

Bitmap GifImage::Frame(int i) const {
  Bitmap out;
  if (!frames_ || i < 0 || i >= FrameCount()) return out;
  const Frames& f = *frames_;
  Composer& composer = *composer_;
  if (!composer.showing || composer.showing->frame != i) {
    std::erase_if(f.composed, [](const std::weak_ptr<const Composed>& w) { return w.expired(); });
    std::shared_ptr<const Composed> found;
    for (const std::weak_ptr<const Composed>& w : f.composed) {
      std::shared_ptr<const Composed> held = w.lock();
      if (held && held->frame == i) found = std::move(held);
    }
    if (!found) found = Compose(i);
    if (!found) return out;  // no memory for the screen
    if (frames_.use_count() > 1 && f.recent[0] != found) {
      f.recent[1] = std::move(f.recent[0]);
      f.recent[0] = found;
    }
    composer.showing = std::move(found);
  }
  SetQtImage(out, composer.showing->canvas);
  return out;
}

std::shared_ptr<const GifImage::Composed> GifImage::Compose(int i) const {
  const Frames& f = *frames_;
  const GifScreen& s = f.screen;
  const std::span<const uint8_t> b(f.bytes);
  const uint32_t alpha = f.opaque ? kOpaque : 0;
  // Drawn on from the frame this copy shows when it comes before: on that
  // very screen when nothing else holds it (a copy, or a bitmap given out),
  // else on a copy of it; from the first frame otherwise.
  std::shared_ptr<const Composed> from = std::move(composer_->showing);
  std::shared_ptr<Composed> made;
  if (from && from->frame < i && from.use_count() == 1 && from->canvas.isDetached()) {
    made = std::const_pointer_cast<Composed>(std::move(from));
  } else {
    made = std::make_shared<Composed>();
    if (from && from->frame < i) {
      made->canvas = from->canvas.copy();
      made->frame = from->frame;
      made->saved = from->saved;
    }
    from.reset();
    if (made->frame < 0) made->canvas = QImage(s.width, s.height, QImage::Format_RGB32);
    if (made->canvas.isNull()) return nullptr;
    f.composed.push_back(made);
  }
  Composed& c = *made;
  while (c.frame < i) {
    uint32_t* bits = reinterpret_cast<uint32_t*>(c.canvas.bits());
    const qsizetype stride = c.canvas.bytesPerLine() / qsizetype(sizeof(uint32_t));
    auto fill = [&](const FrameRect& g, uint32_t v) {
      for (int y = g.t; y <= g.b; ++y) std::fill(bits + y * stride + g.l, bits + y * stride + g.r + 1, v);
    };
    const int k = c.frame + 1;
    const Frames::Frame& frame = f.frames[size_t(k)];
    const GifImageBlock& im = frame.image;
    if (k == 0) {
      fill({0, 0, s.width - 1, s.height - 1}, alpha);
      // An image that leaves some of the screen uncovered first clears it to
      // its transparent colour or to the background.
      if (im.left || im.top || im.width < s.width || im.height < s.height) {
        const std::array<uint32_t, 256> colours = ImageColours(b, im, alpha);
        if (im.transparent >= 0)
          fill({0, 0, s.width - 1, s.height - 1}, colours[size_t(im.transparent)]);
        else if (s.background >= 0)
          fill({0, 0, s.width - 1, s.height - 1}, colours[size_t(s.background)]);
      }
    } else {
      // The frame shown goes as its disposal says.
      const GifImageBlock& was = f.frames[size_t(c.frame)].image;
      const FrameRect g = RegionOf(s, was);
      if (was.disposal == 2) {
        uint32_t v = bits[0];
        if (was.transparent >= 0)
          v = kTransparentWhite | alpha;
        else if (s.background >= 0)
          v = ImageColours(b, was, alpha)[size_t(s.background)];
        fill(g, v);
      } else if (was.disposal == 3) {
        const int w = g.r - g.l + 1;
        for (int y = g.t; y <= g.b; ++y)
          std::copy_n(c.saved.begin() + qsizetype(y - g.t) * w, w, bits + y * stride + g.l);
      }
    }
    if (im.disposal == 3) {
      const FrameRect g = RegionOf(s, im);
      const int w = g.r - g.l + 1;
      c.saved.resize(size_t(w) * size_t(g.b - g.t + 1));
      for (int y = g.t; y <= g.b; ++y)
        std::copy_n(bits + y * stride + g.l, w, c.saved.begin() + qsizetype(y - g.t) * w);
    }
    if (frame.positions > 0) {
      const std::array<uint32_t, 256> colours = ImageColours(b, im, alpha);
      const uint64_t row = uint64_t(std::max(im.width, 1));
      const uint64_t columns = std::min<uint64_t>(row, uint64_t(s.width - im.left));
      const uint8_t* index = f.indices.data() + frame.first;
      uint64_t left = frame.kept;
      const bool every = k == 0 || im.transparent < 0;
      RowWalk walk;
      walk.Start(im, s.width, s.height);
      if (im.transparent < 0) {
        walk.bits = bits;
        walk.stride = stride;
      }
      for (uint64_t pos = 0; pos < frame.positions;) {
        const uint64_t n = std::min(row, frame.positions - pos);
        const uint64_t m = std::min({n, columns, left});
        left -= m;
        uint32_t* to = bits + qsizetype(walk.y) * stride + im.left;
        for (uint64_t x = 0; x < m; ++x, ++index)
          if (every || *index != im.transparent) to[x] = colours[*index];
        pos += n;
        if (n < row || !walk.Next()) break;
      }
    }
    c.frame = k;
  }
  return made;
}

uint64_t GifPixels(std::span<const uint8_t> bytes) {
  if (bytes.size() < 13) return 0;
  const GifLayout layout = ScanGif(bytes);
  return layout.images > 0 ? layout.kept : layout.screen.Area();
}

GifHeld WeighGif(std::span<const uint8_t> bytes) {
  GifHeld held;
  if (bytes.size() < 13 || SniffPictureType(bytes) != PictureType::Gif) return held;
  const GifLayout layout = ScanGif(bytes);
  held.frames_bytes = bytes.size() + layout.indices + layout.images * kFrameRecordBytes;
  held.screen_pixels = layout.screen.Area();
  held.frames = static_cast<int>(std::min<uint64_t>(layout.images, INT32_MAX));
  held.restores = layout.restores;
  return held;
}

uint64_t GifScreenPixels(std::span<const uint8_t> bytes) { return bytes.size() < 13 ? 0 : ReadScreen(bytes).Area(); }

std::optional<Bitmap> GifFirstFrame(std::span<const uint8_t> bytes) {
  GifImage gif;
  if (!gif.Load(bytes, true)) return std::nullopt;
  return gif.Frame(0);
}

}  // namespace gfx
