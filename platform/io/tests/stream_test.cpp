/*
 * Checks the binary Writer and Reader against each other and against bytes spelled out by hand.
 * The layout table fixes the little-endian form of each kind of field, so an error made alike on
 * both sides cannot hide in a round trip. One mixed record is then written, read back, and read
 * again from each shorter prefix. The other tests cover lengths, seeks and patches that must be
 * refused, and texts that do not survive storage.
 */
#include "platform/io/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Buffer = std::vector<uint8_t>;

// Takes ints so that character literals and values above 127 can stand in one braced list; each is
// cut to its low byte.
Buffer B(std::initializer_list<int> v) {
  Buffer out;
  for (int b : v) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Each case gets a fresh Writer. The length before a text counts encoded bytes without the closing
// NUL: "a中" is one byte plus two, so 3 is stored and four bytes follow. A fixed field is never cut
// inside a character: in 3 bytes "中文" keeps 中, and the odd byte is zero.
TEST(Writer, DocumentedByteLayouts) {
  struct Case {
    const char* what;
    std::function<void(io::Writer&)> write;
    Buffer expected;
  } cases[] = {
      {"int32", [](io::Writer& w) { w.WriteInt32(0x01020304); }, B({4, 3, 2, 1})},
      {"negative int32", [](io::Writer& w) { w.WriteInt32(-2); }, B({0xFE, 0xFF, 0xFF, 0xFF})},
      {"uint32", [](io::Writer& w) { w.WriteUInt32(0xA0B0C0D0u); }, B({0xD0, 0xC0, 0xB0, 0xA0})},
      {"float32 1.0", [](io::Writer& w) { w.WriteFloat32(1.0f); }, B({0, 0, 0x80, 0x3F})},
      {"float64 1.0", [](io::Writer& w) { w.WriteFloat64(1.0); }, B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"float64 -2.5", [](io::Writer& w) { w.WriteFloat64(-2.5); }, B({0, 0, 0, 0, 0, 0, 0x04, 0xC0})},
      {"colour red", [](io::Writer& w) { w.WriteColor(0x000000FF); }, B({0xFF, 0, 0, 0})},
      {"byte and bool", [](io::Writer& w) { w.WriteByte(0xAB), w.WriteBool(true); }, B({0xAB, 1})},
      {"empty text", [](io::Writer& w) { w.WriteText(""); }, B({0, 0, 0, 0, 0})},
      {"text", [](io::Writer& w) { w.WriteText("a中"); }, B({3, 0, 0, 0, 'a', 0xD6, 0xD0, 0})},
      {"counted text", [](io::Writer& w) { w.WriteCountedText("中"); }, B({2, 0, 0, 0, 0xD6, 0xD0})},
      {"raw text padded", [](io::Writer& w) { w.WriteRawText("abc", 5); }, B({'a', 'b', 'c', 0, 0})},
      {"raw text filling the field", [](io::Writer& w) { w.WriteRawText("abcdefghijk", 9); },
       B({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'})},
      {"raw text cut before a character", [](io::Writer& w) { w.WriteRawText("中文", 3); },
       B({0xD6, 0xD0, 0})},
  };
  for (const Case& c : cases) {
    io::Writer w;
    c.write(w);
    EXPECT_EQ(w.Bytes(), c.expected) << c.what;
    EXPECT_EQ(w.Size(), c.expected.size()) << c.what;
  }
}

TEST(Writer, PatchesACountWrittenEarlier) {
  io::Writer w;
  w.WriteByte(9);
  const size_t at = w.Size();
  w.WriteInt32(0);
  w.WriteByte(7);
  w.PatchInt32(at, 0x11223344);
  EXPECT_EQ(w.Bytes(), B({9, 0x44, 0x33, 0x22, 0x11, 7}));
  // Six bytes are written, so a four-byte patch at 3 would end at 7.
  EXPECT_THROW(w.PatchInt32(3, 1), std::out_of_range);
  // Here offset plus 4 wraps round to 2, so a bound check that adds first would let it through.
  EXPECT_THROW(w.PatchInt32(SIZE_MAX - 1, 1), std::out_of_range);
}

// A small record with every kind of field, as the experiment files mix them.
Buffer SampleRecord() {
  io::Writer w;
  w.WriteInt32(-7);
  w.WriteText("声音.wav");
  w.WriteFloat64(9.8);
  w.WriteFloat32(0.5f);
  w.WriteByte(200);
  w.WriteColor(0x00FFFF00);
  w.WriteRawText("名字", 9);
  w.WriteCountedText("x");
  // Above the int32 range, so a signed read would show. As the last field it also makes each
  // shorter prefix fail, since at least this number is cut.
  w.WriteUInt32(4000000000u);
  return w.Take();
}

// The record carries no tags, so these reads must keep the order and field widths of SampleRecord;
// change both together.
void ReadSampleRecord(io::Reader& r) {
  EXPECT_EQ(r.ReadInt32(), -7);
  EXPECT_EQ(r.ReadText(), "声音.wav");
  EXPECT_EQ(r.ReadFloat64(), 9.8);
  EXPECT_EQ(r.ReadFloat32(), 0.5f);
  EXPECT_EQ(r.ReadByte(), 200);
  EXPECT_EQ(r.ReadColor(), 0x00FFFF00u);
  EXPECT_EQ(r.ReadRawText(9), "名字");
  EXPECT_EQ(r.ReadCountedText(), "x");
  EXPECT_EQ(r.ReadUInt32(), 4000000000u);
}

TEST(Reader, ReadsBackWhatTheWriterWrote) {
  const Buffer bytes = SampleRecord();
  io::Reader r(bytes.data(), bytes.size());
  ReadSampleRecord(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Position(), bytes.size());
  // A read at the end must throw, not give a zero.
  EXPECT_THROW(r.ReadByte(), io::ReadError);
}

TEST(Reader, RefusesEveryTruncationWithoutReadingPastTheEnd) {
  const Buffer full = SampleRecord();
  for (size_t n = 0; n < full.size(); ++n) {
    // An exactly sized heap copy, so AddressSanitizer sees any read past it.
    std::unique_ptr<uint8_t[]> prefix(new uint8_t[n == 0 ? 1 : n]);
    std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n), prefix.get());
    io::Reader r(prefix.get(), n);
    EXPECT_THROW(ReadSampleRecord(r), io::ReadError) << "prefix of " << n << " bytes";
    EXPECT_LE(r.Position(), n);
  }
}

// The length must be checked against what remains before anything is consumed, so a refused text
// leaves the position at 0, before its length. With 0x7FFFFFFF, adding one for the NUL would
// overflow a signed 32-bit sum.
TEST(Reader, RefusesBadTextLengthsBeforeReading) {
  struct Case {
    const char* what;
    Buffer bytes;
  } cases[] = {
      {"negative", B({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0})},
      {"huge", B({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 0})},
      {"no room for the NUL", B({2, 0, 0, 0, 'a', 'b'})},
      {"one byte short", B({3, 0, 0, 0, 'a', 'b'})},
      {"length itself cut", B({1, 0, 0})},
  };
  for (const Case& c : cases) {
    io::Reader r(std::span<const uint8_t>(c.bytes));
    EXPECT_THROW(r.ReadText(), io::ReadError) << c.what;
    EXPECT_EQ(r.Position(), 0u) << c.what;
  }
  // A counted text has no NUL, so it is refused here for its third byte alone.
  const Buffer counted = B({3, 0, 0, 0, 'a', 'b'});
  io::Reader r{std::span<const uint8_t>(counted)};
  EXPECT_THROW(r.ReadCountedText(), io::ReadError);
}

TEST(Reader, TextsEndAtTheirFirstNulButConsumeTheWholeField) {
  // The text takes 4 + 3 + 1 = 8 bytes though it reads as "a", and the raw field takes 4 though it
  // reads as "xy". The final 0xFF comes back as the private-use character U+F7FF.
  const Buffer bytes = B({3, 0, 0, 0, 'a', 0, 'b', 0, 'x', 'y', 0, 'z', 0xD6, 0xD0, 0xFF});
  io::Reader r{std::span<const uint8_t>(bytes)};
  EXPECT_EQ(r.ReadText(), "a");
  EXPECT_EQ(r.Position(), 8u);
  EXPECT_EQ(r.ReadRawText(4), "xy");
  EXPECT_EQ(r.Position(), 12u);
  // A field without NUL ends with the field; undecodable bytes are kept.
  EXPECT_EQ(r.ReadRawText(3), "中\xEF\x9F\xBF");
}

// Every text the writer could not store as it reads back is listed, so that
// a writer of a file that must keep what it was given can refuse; a text
// that reads back whole (a NUL in a counted text, the part of a fixed field
// that is kept) is not.
TEST(Writer, ListsTheTextsItsFormCannotGiveBack) {
  io::Writer w;
  w.WriteText("a=9.8m/s²");
  w.WriteText("中文 ascii");
  w.WriteText(std::string("cut\0here", 8));
  w.WriteCountedText(std::string("kept\0whole", 10));
  w.WriteCountedText("v₀");
  // Only 字 fits in two bytes. Shortening to the field's width is not listed as a loss, unlike the
  // emoji below, which is listed although its field is wider.
  w.WriteRawText("字段", 2);
  w.WriteRawText(std::string("ab\0", 3), 2);
  w.WriteRawText("x😀", 4);
  EXPECT_EQ(w.TextsNotKept(), (std::vector<std::string>{"a=9.8m/s²", std::string("cut\0here", 8), "v₀", "x😀"}));
  // Each text read back as the reader reads it, against what was given.
  io::Reader r{std::span<const uint8_t>(w.Bytes())};
  EXPECT_EQ(r.ReadText(), "a=9.8m/s?");
  EXPECT_EQ(r.ReadText(), "中文 ascii");
  EXPECT_EQ(r.ReadText(), "cut");
}

TEST(Reader, SeekSkipAndBytesStayInside) {
  const Buffer bytes = B({1, 2, 3, 4, 5});
  io::Reader r{std::span<const uint8_t>(bytes)};
  r.Skip(2);
  EXPECT_EQ(r.ReadBytes(2), B({3, 4}));
  EXPECT_EQ(r.Remaining(), 1u);
  r.Seek(0);
  EXPECT_EQ(r.ReadByte(), 1);
  // The end itself is a valid position; one past it is not.
  r.Seek(5);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_THROW(r.Seek(6), io::ReadError);
  r.Seek(1);
  EXPECT_THROW(r.Skip(5), io::ReadError);
  // Position 1 plus SIZE_MAX wraps to 0, so the count has to be compared with what remains.
  // Neither refused call moves the position.
  EXPECT_THROW(r.ReadBytes(SIZE_MAX), io::ReadError);
  EXPECT_EQ(r.Position(), 1u);
}

TEST(Reader, FloatsKeepEveryBit) {
  const double values[] = {
      0.0,          -0.0, 1e-310, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
      6.02214076e23};
  io::Writer w;
  for (double v : values) w.WriteFloat64(v);
  w.WriteFloat64(std::nan(""));
  io::Reader r{std::span<const uint8_t>(w.Bytes())};
  for (double v : values) {
    const double back = r.ReadFloat64();
    EXPECT_EQ(back, v);
    // -0.0 equals 0.0, so only the sign bit tells them apart. NaN equals nothing, itself included,
    // and is checked apart from the loop.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  EXPECT_TRUE(std::isnan(r.ReadFloat64()));
}

}  // namespace
