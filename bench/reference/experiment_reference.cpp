// Saving and loading the current experiment format as they stood before the
// work on their speed: the writer and the 5.0 reader with their text path
// (the code page 936 codec, a string per text) kept verbatim, so that the
// benchmarks can measure against them in the same run. The record images,
// pictures and counts are the product's own.
#include "bench/reference/experiment_reference.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "mechanics/files/image_io.h"
#include "mechanics/files/leading_counts.h"
#include "mechanics/files/record_images.h"
#include "mechanics/model/model.h"
#include "platform/gfx/picture.h"
#include "platform/text/cp936.h"

namespace mech::reference {
namespace {

using image_io::In;
using image_io::Out;

// ---------------------------------------------------------------------------
// The code page 936 codec
// ---------------------------------------------------------------------------

// Both directions come from one table built once from glibc's CP936
// converter. A two-byte code enters the table only when it decodes to one
// character that encodes back to the very same two bytes, which is what
// makes FromCp936 followed by ToCp936 give back every byte string unchanged.
struct Tables {
  // Indexed by (lead - 0x81) * 256 + trail; 0 = not a character.
  std::array<char32_t, 126 * 256> decode{};
  std::unordered_map<char32_t, uint16_t> encode;  // character -> lead << 8 | trail
};

// The euro sign is the one character handled outside the tables: it is the single byte 0x80 in
// both directions, so BuildTables leaves out any pair that decodes to it.
constexpr char32_t kEuro = 0x20AC;

// Lies above U+10FFFF, so it cannot be confused with a character that NextChar decoded.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Reads one character of UTF-8 at pos and advances pos. A malformed sequence
// (bad lead, missing or bad continuation, overlong form, surrogate, beyond
// U+10FFFF) counts as one malformed byte.
char32_t NextChar(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t c;
  char32_t min;
  // The lead byte sets how many continuation bytes follow, its own payload bits, and the smallest
  // value that needs this length; min is what exposes overlong forms further down.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kMalformed;
  }
  // The lead and all its continuation bytes must still be there. With E4 B8 at the end of the
  // text, 2 bytes are left and extra is 2, so the E4 counts as malformed. Only one byte is passed
  // over, and the next call looks at B8 on its own.
  if (s.size() - pos <= static_cast<size_t>(extra)) {
    ++pos;
    return kMalformed;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kMalformed;
    }
    // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
    c = c << 6 | (b & 0x3F);
  }
  // C0 80 reaches this point with c = 0, below its min of 0x80, and is refused as overlong.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kMalformed;
  }
  pos += extra + 1;
  return c;
}

// Converts one character's bytes and returns an empty string for any failure: bytes the converter
// rejects, an incomplete character, or a result that does not fit in the 16 bytes. BuildTables
// relies on empty meaning no usable conversion.
std::string Convert(iconv_t cd, const char* in, size_t in_size) {
  char out[16];
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = out;
  size_t out_left = sizeof out;
  // Puts the descriptor back in its initial state, so that a pair that failed before leaves
  // nothing behind for this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_size != 0) return {};
  return std::string(out, out_ptr);
}

// Tries every lead and trail pair through the converter and keeps those that survive the round
// trip. Slots it does not fill stay 0, which FromCp936 takes as not a character.
std::unique_ptr<Tables> BuildTables() {
  auto tables = std::make_unique<Tables>();
  iconv_t to_utf8 = iconv_open("UTF-8", "CP936");
  iconv_t from_utf8 = iconv_open("CP936", "UTF-8");
  if (to_utf8 == reinterpret_cast<iconv_t>(-1) || from_utf8 == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII and raw bytes survive, still losslessly.
    if (to_utf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf8);
    if (from_utf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(from_utf8);
    return tables;
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = Convert(to_utf8, pair, 2);
      if (utf8.empty()) continue;
      size_t pos = 0;
      const char32_t c = NextChar(utf8, pos);
      // The pair must give exactly one character. ASCII and the euro are dropped because they have
      // one-byte forms, which AppendCp936 tests for before it looks in the table.
      if (c == kMalformed || pos != utf8.size() || c < 0x80 || c == kEuro) continue;
      // These characters stand for single bytes that could not be decoded. A pair decoding to one
      // of them would be written back as one byte instead of two.
      if (c >= text::kRawByteBase && c <= text::kRawByteBase + 0xFF) continue;
      // Where several pairs decode to the same character, only the one the converter gives back is
      // kept. The others stay raw bytes, so reading and writing them again does not turn them into
      // a different pair.
      if (Convert(from_utf8, utf8.data(), utf8.size()) != std::string(pair, 2)) continue;
      // For the pair D6 D0 the index is (0xD6 - 0x81) * 256 + 0xD0 = 21968, and the slot receives
      // U+4E2D.
      tables->decode[(lead - 0x81) * 256 + trail] = c;
      tables->encode.emplace(c, static_cast<uint16_t>(lead << 8 | trail));
    }
  }
  iconv_close(to_utf8);
  iconv_close(from_utf8);
  return tables;
}

// Built on the first call and kept until the program ends, so the first text converted pays for
// the whole build. The language makes this initialisation run once even with several threads.
const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = BuildTables();
  return *tables;
}

// Picks the shortest form by value and splits the bits into groups of six: U+4E2D becomes E4 B8
// AD. It does not check for surrogates or values out of range, so callers must pass a real
// character.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends the code page 936 form of one character.
void AppendCp936(std::string& out, char32_t c, const Tables& tables) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c >= text::kRawByteBase + 0x80 && c <= text::kRawByteBase + 0xFF) {
    // The reverse of FromCp936's fallback: a byte kept as kRawByteBase + b becomes b again, which
    // is how undecodable bytes survive a load and a save.
    out += static_cast<char>(c - text::kRawByteBase);
  } else if (c == kEuro) {
    out += '\x80';
  } else if (auto it = tables.encode.find(c); it != tables.encode.end()) {
    out += static_cast<char>(it->second >> 8);
    out += static_cast<char>(it->second & 0xFF);
  } else {
    out += '?';
  }
}

// Must agree with AppendCp936 on every character, because TruncateCp936 adds up these sizes
// instead of encoding. A character without a code page form counts 1, for the question mark
// written in its place.
size_t Cp936Size(char32_t c, const Tables& tables) {
  if (c < 0x80 || c == kEuro || (c >= text::kRawByteBase + 0x80 && c <= text::kRawByteBase + 0xFF)) return 1;
  return tables.encode.count(c) ? 2 : 1;
}

std::string FromCp936(std::string_view bytes) {
  const Tables& tables = GetTables();
  std::string out;
  // Room for two-byte characters that grow to three bytes of UTF-8. It is only a first guess; the
  // string grows if raw bytes need more.
  out.reserve(bytes.size() * 3 / 2);
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Must be handled before the table lookup, where b - 0x81 would be negative.
    if (b == 0x80) {
      AppendUtf8(out, kEuro);
      ++i;
      continue;
    }
    // 0xFF is outside the table's leads, and a lead at the very end has no trail; both fall
    // through to the raw-byte form.
    if (b <= 0xFE && i + 1 < bytes.size()) {
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      if (char32_t c = tables.decode[(b - 0x81) * 256 + trail]) {
        AppendUtf8(out, c);
        i += 2;
        continue;
      }
    }
    // Only this one byte is consumed, and the next is examined afresh. For 81 20 the slot is
    // empty, so 81 is kept raw and 20 is then read as a space.
    AppendUtf8(out, text::kRawByteBase + b);
    ++i;
  }
  return out;
}

// Encodes character by character. Each malformed byte becomes one question mark, so unlike the
// decoding direction this loses information for input that is not valid UTF-8.
std::string ToCp936(std::string_view utf8) {
  const Tables& tables = GetTables();
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextChar(utf8, pos);
    if (c == kMalformed) {
      out += '?';
    } else {
      AppendCp936(out, c, tables);
    }
  }
  return out;
}

// Returns the longest start of the text, still in UTF-8, whose code page form fits in max_bytes,
// without splitting a character. For three two-byte characters and a limit of 5, it keeps two (4
// bytes), since the third would make 6.
std::string TruncateCp936(std::string_view utf8, size_t max_bytes) {
  const Tables& tables = GetTables();
  size_t length = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t next = pos;
    const char32_t c = NextChar(utf8, next);
    const size_t size = c == kMalformed ? 1 : Cp936Size(c, tables);
    if (length + size > max_bytes) break;
    length += size;
    pos = next;
  }
  return std::string(utf8.substr(0, pos));
}

// The stream's text writer: the code page 936 form made as a string, then
// its length, its bytes and a NUL.
void WriteText(io::Writer& out, std::string_view utf8) {
  const std::string bytes = ToCp936(utf8);
  // Checked before the cast below, which would otherwise turn a larger size into a wrong or
  // negative length.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("text too long to store");
  }
  // The stored length leaves out the closing NUL, so an empty text still takes 5 bytes. The
  // readers' minimum of 5 bytes per text line comes from this.
  out.WriteInt32(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  out.WriteByte(0);
}

// ---------------------------------------------------------------------------
// Settings: the part from `show_axes` to `output_object` is the same in 5.0
// and 3.2/3.5 (168 - 28 bytes).
// ---------------------------------------------------------------------------
template <class IO, class S>
void VisitConstantsAndSwitches(IO& io, S& s) {
  // The order of these lists is the order in the file, for reading and writing alike. The pointers
  // let one loop serve a const settings object when writing and a mutable one when reading.
  for (auto* v : {&s.pause_time, &s.g, &s.G, &s.k, &s.c}) io.F64(*v);
  for (auto* v : {&s.use_gravity, &s.mutual_gravitation, &s.mutual_coulomb, &s.relativity, &s.collisions})
    io.U8(*v);
  io.I32(s.output_object);
}

// Shared by WriteInto, through Out, and ReadSettings5, through In, so the two directions cannot
// drift apart. The 28 bytes before this part (three int32 and two doubles) are handled separately
// by each, because the writer adjusts the scale.
template <class IO, class S>
void VisitSettingsTail(IO& io, S& s) {
  io.U8(s.show_axes);
  io.U8(s.show_grid);
  io.U8(s.show_fine_grid);
  io.I32(s.axis_color);
  io.I32(s.line_width);
  io.I32(s.back_color);
  io.F64(s.v_scale);
  io.F64(s.a_scale);
  io.I32(s.v_color);
  io.I32(s.a_color);
  io.F64(s.f_scale);
  for (auto& c : s.force_colors) io.I32(c);
  VisitConstantsAndSwitches(io, s);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
void WriteStoredText(io::Writer& out, const std::string& s) {
  // A code page 936 form is never longer than the UTF-8 one, so only long
  // texts need cutting to what the format carries.
  if (s.size() > static_cast<size_t>(kMaxTextBytes))
    WriteText(out, TruncateCp936(s, kMaxTextBytes));
  else
    WriteText(out, s);
}

// An empty span still writes its zero length, which FileIn::Block reads back as an empty picture,
// so the reader stays in step.
void WriteBlock(io::Writer& out, std::span<const uint8_t> bytes) {
  out.WriteInt32(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(bytes);
}

// The background is stored as a JPEG file; a picture of another type (the
// bitmap beside a 2.00 experiment, a picture the user placed) is converted.
std::vector<uint8_t> BackgroundAsJpeg(std::span<const uint8_t> picture) {
  // A JPEG is copied byte for byte, so repeated saves do not degrade it. A picture that cannot be
  // decoded gives an empty result, and WriteInto then stores the background as absent.
  if (picture.empty() || gfx::SniffPictureType(picture) == gfx::PictureType::Jpeg) return {picture.begin(), picture.end()};
  if (std::optional<gfx::Bitmap> bitmap = gfx::LoadPicture(picture)) return gfx::EncodeJpeg(*bitmap);
  return {};
}

// An object's picture is stored as a bitmap file; another type is converted.
std::vector<uint8_t> PictureAsBmp(std::span<const uint8_t> picture) {
  // Unlike the background, a picture that cannot be decoded is stored as it is: has_picture has
  // already been written, and the reader expects a block whatever it holds.
  if (picture.empty() || gfx::SniffPictureType(picture) == gfx::PictureType::Bmp) return {picture.begin(), picture.end()};
  if (std::optional<gfx::Bitmap> bitmap = gfx::LoadPicture(picture)) return bitmap->ToBmpBytes();
  return {picture.begin(), picture.end()};
}

// The count repeats the one written with the table's numbers, and ReadNames refuses the file if
// the two differ.
void WriteNames(io::Writer& out, const ElementTableBase& t) {
  const int n = t.Count();
  out.WriteInt32(n);
  for (int i = 0; i < n; ++i) WriteStoredText(out, t.Name(i));
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
class FileIn {
 public:
  explicit FileIn(std::span<const uint8_t> file) : r(file) {}
  io::Reader r;

  int32_t I32() { return r.ReadInt32(); }
  double F64() { return r.ReadFloat64(); }
  uint8_t U8() { return r.ReadByte(); }

  // A table count: 0 to the table's capacity.
  int Count(int capacity, const char* what) {
    // A count equal to the capacity is allowed and fills the table exactly. Callers index with the
    // result without checking again.
    const int32_t n = r.ReadInt32();
    if (n < 0 || n > capacity) throw FormatError(std::string("count of ") + what + " out of range");
    return n;
  }
  // A count of items of at least `min_item_bytes` each, bounded by what is left.
  int ItemCount(size_t min_item_bytes, const char* what) {
    // Bounds a count that has no table behind it, before the caller loops on it. With 100 bytes
    // left and at least 5 per item, 20 passes and 21 throws. The product is taken in 64 bits so
    // that it cannot wrap.
    const int32_t n = r.ReadInt32();
    if (n < 0 || static_cast<uint64_t>(n) * min_item_bytes > r.Remaining())
      throw FormatError(std::string("count of ") + what + " out of range");
    return n;
  }
  // Length, bytes, terminator; the text ends at its first NUL and at most
  // kMaxTextBytes of it are kept, but every stored byte is consumed.
  std::string Text() {
    const int32_t length = r.ReadInt32();
    // The extra 1 is the terminator. Testing against what is left before reading keeps a damaged
    // length from asking for a huge buffer, and the 64-bit sum holds even for the largest int32.
    if (length < 0 || static_cast<uint64_t>(length) + 1 > r.Remaining())
      throw FormatError("text length out of range");
    const std::vector<uint8_t> bytes = r.ReadBytes(static_cast<size_t>(length));
    // The terminator is passed over without looking at its value.
    r.Skip(1);
    size_t end = 0;
    while (end < bytes.size() && end < static_cast<size_t>(kMaxTextBytes) && bytes[end] != 0) ++end;
    // The cut at kMaxTextBytes counts stored bytes, so it can fall inside a two-byte character.
    // Its lead byte is then the last one and is kept as a raw byte.
    return FromCp936(std::string_view(reinterpret_cast<const char*>(bytes.data()), end));
  }
  // A picture block: int32 size, then the bytes.
  std::vector<uint8_t> Block() {
    const int32_t size = r.ReadInt32();
    if (size < 0 || static_cast<uint64_t>(size) > r.Remaining())
      throw FormatError("picture size out of range");
    return r.ReadBytes(static_cast<size_t>(size));
  }
};

// A leading count and that many record images, into the start of `table`.
template <class Table>
int ReadRecords(FileIn& in, Table& table, const char* what) {
  // The table's own size is the limit, so a count too large throws before any record is read.
  // Entries past n are left as the caller's model had them.
  const int n = in.Count(static_cast<int>(table.size()), what);
  for (int i = 0; i < n; ++i) ReadImage(in.r, table[i]);
  return n;
}

// Table values are doubles, even those used as indexes. Writing the test as a negated range also
// refuses NaN, for which both comparisons are false.
void CheckObjectIndex(double v) {
  if (!(v >= 0.0 && v < kMaxMovingObjects)) throw FormatError("moving-object index out of range");
}

// Fields of the element records that name a moving object by its index.
void CheckElementReferences(const ElementTableBase& t, int n) {
  // Columns of the table that hold object indexes: column 5 for the hanging kinds, columns 0 and 1
  // for the two ends of the connecting kinds. Other kinds return without a check.
  std::vector<int> fields;
  switch (t.Kind()) {
    case kHangingSpring:
    case kHangingString:
    case kHangingRod:
      fields = {5};
      break;
    case kConnectingSpring:
    case kConnectingRope:
    case kConnectingRod:
      fields = {0, 1};
      break;
    default:
      return;
  }
  for (int i = 0; i < n; ++i)
    for (int f : fields) CheckObjectIndex(t.Value(i, f));
}

void CheckStringWrap(const StringWrapRecord& s) {
  // The depth must be checked first, since it bounds the loop over the nails below. Only entries
  // within the depth are examined.
  if (s.depth < 0 || s.depth > kMaxWoundNails) throw FormatError("wound-nail count out of range");
  for (int i = 0; i < s.depth; ++i)
    if (s.nails[i] < 0 || s.nails[i] >= kMaxNails) throw FormatError("nail index out of range");
}

// The same order as for the wound nails: the count is proved to fit the list before it is used to
// walk it.
void CheckRopePulleys(const RopePulleyList& p) {
  if (p.count < 0 || p.count > kMaxRopePulleys) throw FormatError("pulley count out of range");
  for (int i = 0; i < p.count; ++i)
    if (p.pulleys[i] < 0 || p.pulleys[i] >= kMaxPulleys) throw FormatError("pulley index out of range");
}

// Checks of values other modules use as indexes.
void CheckModel(const Model& m, int objects) {
  // -1 is accepted beside the valid object indexes; anything lower is refused.
  if (m.settings.output_object < -1 || m.settings.output_object >= kMaxMovingObjects)
    throw FormatError("output object out of range");
  if (m.graph_set.x_quantity > 9 || m.graph_set.y_quantity > 9)
    throw FormatError("curve quantity out of range");
  for (int i = 0; i < objects; ++i) {
    const S_OBJ& o = m.objects[i];
    if (o.kind < 0 || o.kind > kSlope) throw FormatError("moving-object kind out of range");
    // The support is examined for sliders only; other kinds may carry any value there.
    if (o.kind == kSlider && (o.support < 0 || o.support >= kMaxMovingObjects))
      throw FormatError("slider support out of range");
  }
}

// Element tables: count, numbers, name counter; in 5.0 also the winding
// records of hanging strings and the pulley lists of ropes. Returns the counts.
std::array<int, 13> ReadElementTables(FileIn& in, Model& m, bool link_records) {
  // Fills the tables in file order and keeps each count, because the names come much later in the
  // file and ReadNames compares against these.
  std::array<int, 13> counts{};
  const auto tables = m.ElementTablesInFileOrder();
  for (int t = 0; t < 13; ++t) {
    ElementTableBase& table = *tables[t];
    const int n = in.Count(kMaxElements, "elements");
    counts[t] = n;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < table.DoubleCount(); ++j) table.Value(i, j) = in.F64();
    table.NameCounter() = in.I32();
    CheckElementReferences(table, n);
    // The winding records follow the name counter of their own table, one per string, and have no
    // count of their own. Skipping them when they are present would put every later read out of
    // step.
    if (link_records && table.Kind() == kHangingString) {
      for (int i = 0; i < n; ++i) {
        ReadImage(in.r, m.string_wraps[i]);
        CheckStringWrap(m.string_wraps[i]);
      }
    }
    if (link_records && table.Kind() == kConnectingRope) {
      for (int i = 0; i < n; ++i) {
        ReadImage(in.r, m.rope_pulleys[i]);
        CheckRopePulleys(m.rope_pulleys[i]);
      }
    }
  }
  return counts;
}

// Names in 5.0: a count equal to the table's, then the names.
void ReadNames(FileIn& in, ElementTableBase& t, int expected) {
  const int n = in.Count(kMaxElements, "element names");
  // Both counts describe the same rows, so a difference means the file is damaged or the position
  // is wrong.
  if (n != expected) throw FormatError("element name count differs from the table");
  for (int i = 0; i < n; ++i) t.Name(i) = in.Text();
}

// Names in the older generations: present while the record's test number
// is not zero.
bool OldNamePresent(const ElementTableBase& t, int slot) {
  switch (t.Kind()) {
    case kStraightTrack:
      return t.Value(slot, 0) != 0.0 || t.Value(slot, 1) != 0.0;
    case kDampingMedium:
      return t.Value(slot, 4) != 0.0;
    case kGravitationCentre:
    case kPointCharge:
      return t.Value(slot, 2) != 0.0;
    case kElectricField:
    case kMagneticField:
      return t.Value(slot, 5) != 0.0;
    case kArcTrack:
      return t.Value(slot, 4) != 0.0;
    default:
      return t.Value(slot, 3) != 0.0;  // springs, strings, ropes, rods
  }
}
void ReadOldNames(FileIn& in, ElementTableBase& t) {
  for (int i = 0; i < kMaxElements && OldNamePresent(t, i); ++i) t.Name(i) = in.Text();
}

// The five texts come in the order in which WriteInto lists them; a swap here would load without
// an error and put texts in the wrong fields.
void ReadPointTexts(FileIn& in, GU_DING_DIAN& p) {
  p.name = in.Text();
  p.x_var = in.Text();
  p.y_var = in.Text();
  p.display_text = in.Text();
  p.font_name = in.Text();
}
void ReadMeasurementTexts(FileIn& in, DU_LIANG& d) {
  d.var_name = in.Text();
  d.description = in.Text();
  d.value_text = in.Text();
  d.object1 = in.Text();
  d.object2 = in.Text();
  d.object3 = in.Text();
}
void ReadMultiNoteTexts(FileIn& in, ZHU_SHI_S& n) {
  n.font_name = in.Text();
  // Each line takes at least 5 bytes, an int32 length and a NUL, which bounds the count by what is
  // left of the file.
  const int lines = in.ItemCount(5, "note lines");
  n.lines.clear();
  for (int i = 0; i < lines; ++i) n.lines.push_back(in.Text());
}
void ReadProgramLines(FileIn& in, cx& p) {
  // The line count arrived earlier with the program's record image; it is checked here, before it
  // decides which lines are kept.
  if (p.line_count < 0 || p.line_count > kMaxProgramLines)
    throw FormatError("program line count out of range");
  // The file holds kMaxProgramLines texts for each program whatever its count. With a count of 3,
  // the first three are kept and the others are read and dropped, to reach the next program.
  for (int i = 0; i < kMaxProgramLines; ++i) {
    std::string line = in.Text();
    if (i < p.line_count && !line.empty()) p.MutableLine(i) = std::move(line);
  }
}
void ReadFunGraphTexts(FileIn& in, FUN_GRAPH& f) {
  for (auto& v : f.x_vars) v = in.Text();
  for (auto& v : f.y_vars) v = in.Text();
}

void ReadSettings5(FileIn& in, Model& m) {
  ExperimentSettings& s = m.settings;
  s.substeps = in.I32();
  s.origin_x = in.I32();
  // Taken as stored: WriteInto has already divided it by the zoom.
  s.scale = in.F64();
  s.dt = in.F64();
  s.origin_y = in.I32();
  In v{in.r};
  VisitSettingsTail(v, s);
}

void ReadSensorTail(FileIn& in, Model& m) {
  for (GETA_SET& g : m.geta_sets) {
    for (int ch = 0; ch < kSensorChannels; ++ch) {
      g.channel[ch] = in.I32();
      for (int a = 0; a < 5; ++a) g.texts[a][ch] = in.Text();
    }
  }
  m.settings.sensor_setting = in.F64();
  const int n = in.ItemCount(20, "data sources");
  // Only grows the list, so that every index below kMaxDataSources exists before the loop assigns
  // to it.
  if (m.data_sources.size() < static_cast<size_t>(kMaxDataSources)) m.data_sources.resize(kMaxDataSources);
  for (int i = 0; i < n; ++i) {
    ALS_DATA_SOURCE source;
    for (auto& t : source.texts) t = in.Text();
    // Sources past kMaxDataSourcesRead are still read in full and then dropped, so that the three
    // values after the loop are read from the right place.
    if (i < kMaxDataSourcesRead) m.data_sources[i] = std::move(source);
  }
  m.data_source_word1 = in.I32();
  m.data_source_word2 = in.I32();
  m.data_source_value = in.F64();
}

// The text section from the auxiliary points on. The current format stores
// the counts of element names and notes and six texts per variable; the
// older ones store names while a record's test number is not zero, notes up
// to the first free one and three texts per variable.
struct TextCounts {
  // Counts gathered while the fixed records were read. The texts lie in a section of their own
  // further on, and most of them have no count there.
  int points, measurements, multi_notes, variables, programs, notes, fun_graphs;
  std::array<int, 13> elements;
};

void ReadTextSection(FileIn& in, Model& m, const TextCounts& c, bool current) {
  for (int i = 0; i < c.points; ++i) ReadPointTexts(in, m.points[i]);
  for (int i = 0; i < c.measurements; ++i) ReadMeasurementTexts(in, m.measurements[i]);
  for (int i = 0; i < c.multi_notes; ++i) ReadMultiNoteTexts(in, m.multi_notes[i]);
  for (int i = 0; i < c.variables; ++i) {
    bl& b = m.variables[i];
    b.name = in.Text();
    b.description = in.Text();
    b.initial = in.Text();
    if (current) {
      b.owner = in.Text();
      b.reserved_texts[0] = in.Text();
      b.reserved_texts[1] = in.Text();
    }
    // The value is not stored as a text of its own; a loaded variable starts at its initial text.
    b.value = b.initial;
  }
  for (int i = 0; i < c.programs; ++i) ReadProgramLines(in, m.programs[i]);
  const auto tables = m.ElementTablesInFileOrder();
  // The element names are not contiguous: tables 0 to 8 come before the note texts and tables 9 to
  // 12 after them, hence the two calls.
  const auto names = [&](int from, int to) {
    for (int t = from; t < to; ++t) {
      if (current)
        ReadNames(in, *tables[t], c.elements[t]);
      else
        ReadOldNames(in, *tables[t]);
    }
  };
  names(0, 9);
  int notes = c.notes;
  if (current) {
    // The note count is stored a second time ahead of the texts, and must match the number of note
    // records.
    if (in.Count(kMaxNotes, "notes") != notes) throw FormatError("note text count differs from the notes");
  } else {
    notes = 0;
    while (notes < kMaxNotes && m.notes[notes].frame != 0) ++notes;
  }
  for (int i = 0; i < notes; ++i) {
    m.notes[i].text = in.Text();
    m.notes[i].font_name = in.Text();
  }
  names(9, 13);
  for (int i = 0; i < c.fun_graphs; ++i) ReadFunGraphTexts(in, m.fun_graphs[i]);
}

void SkipHeader(FileIn& in) { in.r.Skip(kHeaderBytes); }

// Writes the parts in the fixed order Read5 consumes them. Nothing in the stream marks where a
// part begins, so adding, dropping or moving a field means changing both functions together.
void WriteInto(Model& m, const ExperimentMedia& media, io::Writer& out) {
  const int notes = LeadingNotes(m);
  // Changes the caller's model: the program count is set to one more than the notes, so 3 notes
  // give 4 programs in both the record and the text parts.
  m.programs.count = notes + 1;

  // 1. Header.
  out.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kHeader50), kHeaderBytes));

  // 2. Settings.
  const ExperimentSettings& s = m.settings;
  out.WriteInt32(s.substeps);
  out.WriteInt32(s.origin_x);
  // Stores the scale without the current zoom: 0.01 at a zoom of 2 is written as 0.005. The zoom
  // itself is not written here.
  out.WriteFloat64(s.scale / s.zoom);
  out.WriteFloat64(s.dt);
  out.WriteInt32(s.origin_y);
  Out v{out};
  VisitSettingsTail(v, s);

  // 3. Element tables.
  const auto tables = m.ElementTablesInFileOrder();
  for (ElementTableBase* t : tables) {
    const int n = t->Count();
    out.WriteInt32(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < t->DoubleCount(); ++j) out.WriteFloat64(t->Value(i, j));
    out.WriteInt32(t->NameCounter());
    if (t->Kind() == kHangingString)
      for (int i = 0; i < n; ++i) WriteImage(out, m.string_wraps[i]);
    if (t->Kind() == kConnectingRope)
      for (int i = 0; i < n; ++i) WriteImage(out, m.rope_pulleys[i]);
  }

  // 4. Fixed parts.
  const int measurements = LeadingMeasurements(m);
  // This count and the ones below are taken once and used again in the text part, so each record
  // written here has its texts there.
  out.WriteInt32(measurements);
  for (int i = 0; i < measurements; ++i) WriteImage(out, m.measurements[i]);
  const int multi_notes = LeadingMultiNotes(m);
  out.WriteInt32(multi_notes);
  for (int i = 0; i < multi_notes; ++i) WriteImage(out, m.multi_notes[i]);
  out.WriteInt32(m.multi_note_name_counter);
  const int objects = LeadingObjects(m);
  out.WriteInt32(objects);
  for (int i = 0; i < objects; ++i) WriteImage(out, m.objects[i]);
  out.WriteInt32(m.object_name_counter);
  const int points = LeadingPoints(m);
  out.WriteInt32(points);
  for (int i = 0; i < points; ++i) WriteImage(out, m.points[i]);
  out.WriteInt32(m.point_name_counter);
  out.WriteInt32(notes);
  for (int i = 0; i < notes; ++i) WriteImage(out, m.notes[i]);
  out.WriteInt32(m.note_name_counter);
  // Written without a count, because its size is fixed; Read5 takes the same kReservedBlockBytes
  // and copies them back unchanged.
  out.WriteBytes(m.reserved_block);
  // Clamped so that a count outside the table neither indexes past it nor makes a file that Read5
  // refuses.
  const int variables = std::clamp<int>(m.variables.count, 0, kMaxVariables);
  out.WriteInt32(variables);
  for (int i = 0; i < variables; ++i) WriteImage(out, m.variables[i]);
  const int programs = m.programs.count;
  out.WriteInt32(programs);
  for (int i = 0; i < programs; ++i) {
    // The head's line count matches the lines written in the text section.
    cx head;
    head.line_count = std::clamp<int>(m.programs[i].line_count, 0, kMaxProgramLines);
    head.head = m.programs[i].head;
    WriteImage(out, head);
  }
  WriteImage(out, m.graph_set);
  const int fun_graphs = LeadingFunGraphs(m);
  out.WriteInt32(fun_graphs);
  for (int i = 0; i < fun_graphs; ++i) WriteImage(out, m.fun_graphs[i]);

  // 5. Texts.
  for (int i = 0; i < objects; ++i) {
    WriteStoredText(out, m.objects[i].name);
    WriteStoredText(out, m.objects[i].picture_file);
  }
  for (int i = 0; i < points; ++i) {
    const GU_DING_DIAN& p = m.points[i];
    for (const std::string* t : {&p.name, &p.x_var, &p.y_var, &p.display_text, &p.font_name})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < measurements; ++i) {
    const DU_LIANG& d = m.measurements[i];
    for (const std::string* t :
         {&d.var_name, &d.description, &d.value_text, &d.object1, &d.object2, &d.object3})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < multi_notes; ++i) {
    const ZHU_SHI_S& n = m.multi_notes[i];
    WriteStoredText(out, n.font_name);
    // The number of lines is stored here, among the texts, and not in a count of the record part.
    out.WriteInt32(static_cast<int32_t>(n.lines.size()));
    for (const std::string& line : n.lines) WriteStoredText(out, line);
  }
  for (int i = 0; i < variables; ++i) {
    const bl& b = m.variables[i];
    for (const std::string* t :
         {&b.name, &b.description, &b.initial, &b.owner, &b.reserved_texts[0], &b.reserved_texts[1]})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < programs; ++i) {
    const cx& p = m.programs[i];
    const int lines = std::clamp<int>(p.line_count, 0, kMaxProgramLines);
    // Pads with empty texts to the full kMaxProgramLines, since ReadProgramLines reads that many
    // for each program.
    for (int l = 0; l < kMaxProgramLines; ++l) WriteStoredText(out, l < lines ? p.Line(l) : std::string());
  }
  for (int t = 0; t < 9; ++t) WriteNames(out, *tables[t]);
  // Written again although the note records have their count already; ReadTextSection compares the
  // two.
  out.WriteInt32(notes);
  for (int i = 0; i < notes; ++i) {
    WriteStoredText(out, m.notes[i].text);
    WriteStoredText(out, m.notes[i].font_name);
  }
  for (int t = 9; t < 13; ++t) WriteNames(out, *tables[t]);
  for (int i = 0; i < fun_graphs; ++i) {
    for (const std::string& name : m.fun_graphs[i].x_vars) WriteStoredText(out, name);
    for (const std::string& name : m.fun_graphs[i].y_vars) WriteStoredText(out, name);
  }

  // 6. Nails and pulleys.
  const int nails = LeadingNails(m);
  // From here on numbers and texts are interleaved item by item, unlike the parts above, which
  // keep records and texts apart.
  out.WriteInt32(nails);
  for (int i = 0; i < nails; ++i) {
    out.WriteInt32(m.nails[i].used);
    out.WriteFloat64(m.nails[i].x);
    out.WriteFloat64(m.nails[i].y);
    WriteStoredText(out, m.nails[i].name);
  }
  out.WriteInt32(m.nail_name_counter);
  const int pulleys = LeadingPulleys(m);
  out.WriteInt32(pulleys);
  for (int i = 0; i < pulleys; ++i) {
    const HUA_LUN& p = m.pulleys[i];
    out.WriteInt32(p.used);
    out.WriteFloat64(p.x);
    out.WriteFloat64(p.y);
    out.WriteInt32(p.size);
    WriteStoredText(out, p.name);
    WriteStoredText(out, p.caption);
  }
  out.WriteInt32(m.pulley_name_counter);

  // 7. Common attributes.
  out.WriteInt32(m.registry.Count());
  for (int i = 0; i < m.registry.Count(); ++i) {
    const SUB_STRUCT& a = m.registry[i];
    WriteImage(out, a);
    WriteStoredText(out, a.font_name);
    WriteStoredText(out, a.name);
    for (const std::string& t : a.texts) WriteStoredText(out, t);
    // The fixed texts of an attribute need no count, but its lines vary in number, so theirs goes
    // before them.
    out.WriteInt32(static_cast<int32_t>(a.lines.size()));
    for (const std::string& line : a.lines) WriteStoredText(out, line);
  }

  // 8. Moving-object pictures.
  for (int i = 0; i < objects; ++i) {
    // Read5 makes the same two decisions from the stored record and file name, as no flag in this
    // part says which blocks follow. An object marked as having a picture gets a block even if its
    // bitmap is empty.
    if (m.objects[i].has_picture != 1) continue;
    WriteBlock(out, PictureAsBmp(media.objects[i].bitmap));
    if (IsGifName(m.objects[i].picture_file)) WriteBlock(out, media.objects[i].gif);
  }

  // 9. Background.
  // A placement without a picture that can be stored as JPEG is stored as
  // none: a block must hold a complete picture file.
  const uint8_t mode = static_cast<uint8_t>(media.background_mode);
  const std::vector<uint8_t> background =
      mode != 0 ? BackgroundAsJpeg(media.background) : std::vector<uint8_t>{};
  out.WriteByte(background.empty() ? 0 : mode);
  if (!background.empty()) WriteBlock(out, background);

  // 10. Function-object bitmap sizes.
  for (int i = 0; i < fun_graphs; ++i) {
    // Written without a count: the reader uses the number of function objects it read earlier.
    out.WriteInt32(media.fun_graph_sizes[i].width);
    out.WriteInt32(media.fun_graph_sizes[i].height);
  }

  // 11. Display digits.
  out.WriteInt32(s.digits);
}

std::vector<uint8_t> Write(Model& model, const ExperimentMedia& media) {
  io::Writer out;
  WriteInto(model, media, out);
  return out.Take();
}

// Reads the parts in the order WriteInto writes them, throwing FormatError at the first count or
// index out of range. What was read before the throw stays in the model and the media.
size_t Read5(std::span<const uint8_t> file, Model& m, ExperimentMedia& media) {
  FileIn in(file);
  if (RecogniseHeader(file) != FileGeneration::k50) throw FormatError("not a 5.0 file");
  // An 's' at byte 8 of the header marks a file with a sensor part, which is read after the
  // display digits.
  const bool sensor = file[8] == 's';
  SkipHeader(in);
  ReadSettings5(in, m);
  const std::array<int, 13> element_counts = ReadElementTables(in, m, true);

  const int measurements = ReadRecords(in, m.measurements, "measurements");
  const int multi_notes = ReadRecords(in, m.multi_notes, "multi-line notes");
  m.multi_note_name_counter = in.I32();
  const int objects = ReadRecords(in, m.objects, "moving objects");
  m.object_name_counter = in.I32();
  const int points = ReadRecords(in, m.points, "auxiliary points");
  m.point_name_counter = in.I32();
  const int notes = ReadRecords(in, m.notes, "notes");
  m.note_name_counter = in.I32();
  {
    // Read as raw bytes and copied over the model's block without being interpreted.
    const std::vector<uint8_t> reserved = in.r.ReadBytes(kReservedBlockBytes);
    std::copy(reserved.begin(), reserved.end(), m.reserved_block.begin());
  }
  const int variables = in.Count(kMaxVariables, "variables");
  m.variables.count = variables;
  for (int i = 0; i < variables; ++i) ReadImage(in.r, m.variables[i]);
  const int programs = in.Count(kMaxPrograms, "programs");
  m.programs.count = programs;
  for (int i = 0; i < programs; ++i) ReadImage(in.r, m.programs[i]);
  ReadImage(in.r, m.graph_set);
  const int fun_graphs = ReadRecords(in, m.fun_graphs, "function objects");

  for (int i = 0; i < objects; ++i) {
    m.objects[i].name = in.Text();
    m.objects[i].picture_file = in.Text();
  }
  // The values follow the declaration order of TextCounts. The first seven are all plain ints, so
  // the compiler will not notice two that are swapped.
  TextCounts counts{points,   measurements, multi_notes, variables,
                    programs, notes,        fun_graphs,  element_counts};
  ReadTextSection(in, m, counts, true);

  const int nails = in.Count(kMaxNails, "nails");
  for (int i = 0; i < nails; ++i) {
    DING_ZI& n = m.nails[i];
    n.used = in.I32();
    n.x = in.F64();
    n.y = in.F64();
    n.name = in.Text();
  }
  m.nail_name_counter = in.I32();
  const int pulleys = in.Count(kMaxPulleys, "pulleys");
  for (int i = 0; i < pulleys; ++i) {
    HUA_LUN& p = m.pulleys[i];
    p.used = in.I32();
    p.x = in.F64();
    p.y = in.F64();
    p.size = in.I32();
    p.name = in.Text();
    p.caption = in.Text();
  }
  m.pulley_name_counter = in.I32();

  const int attributes = in.Count(kMaxRegistry, "attribute records");
  for (int i = 0; i < attributes; ++i) {
    SUB_STRUCT a;
    ReadImage(in.r, a);
    a.font_name = in.Text();
    a.name = in.Text();
    for (std::string& t : a.texts) t = in.Text();
    const int lines = in.ItemCount(5, "attribute lines");
    for (int l = 0; l < lines; ++l) a.lines.push_back(in.Text());
    // Attributes are appended to the registry, not assigned by index, so entries already in the
    // caller's model stay ahead of the file's. A negative result from Add means that there was no
    // room.
    if (m.registry.Add(std::move(a)) < 0) throw FormatError("attribute list full");
  }

  for (int i = 0; i < objects; ++i) {
    // The same tests as in WriteInto; they depend on the object records and picture names read
    // above, so the pictures cannot be read earlier.
    if (m.objects[i].has_picture != 1) continue;
    media.objects[i].bitmap = in.Block();
    if (IsGifName(m.objects[i].picture_file)) media.objects[i].gif = in.Block();
  }
  const uint8_t mode = in.U8();
  if (mode > kBackgroundStretched) throw FormatError("background mode out of range");
  media.background_mode = mode;
  // Mode 0 has no block behind it, and reading one would swallow the sizes and digits that follow.
  if (mode != 0) media.background = in.Block();
  for (int i = 0; i < fun_graphs; ++i) {
    const int32_t w = in.I32(), h = in.I32();
    constexpr int32_t kMaxBitmapSide = 4096;
    // Zero is allowed and a side may be up to 4096 pixels, so 4096 x 0 passes and 4097 x 1 throws.
    if (w < 0 || h < 0 || w > kMaxBitmapSide || h > kMaxBitmapSide)
      throw FormatError("function-object bitmap size out of range");
    media.fun_graph_sizes[i] = {w, h};
  }
  const int32_t digits = in.I32();
  // A stored 0 is replaced by 3 digits; any other value is kept as it is.
  m.settings.digits = digits == 0 ? 3 : digits;
  if (sensor) ReadSensorTail(in, m);
  // Run last, because it looks at settings and object records together, including those that other
  // parts have filled in by then.
  CheckModel(m, objects);
  // The number of bytes consumed; bytes after it are neither read nor reported as an error here.
  return in.r.Position();
}

}  // namespace

// The model is not const because writing sets its program count.
std::vector<uint8_t> WriteExperimentReference(Model& model, const ExperimentMedia& media) {
  return Write(model, media);
}
// Meant for a freshly made model: entries past the file's counts are not cleared, and attributes
// are added to those already there.
size_t ReadExperiment5Reference(std::span<const uint8_t> file, Model& model, ExperimentMedia& media) {
  return Read5(file, model, media);
}

}  // namespace mech::reference
