// What of a BMP file makes its picture (what a bind keeps of it): bytes that
// decode alone to the pixels the whole file decodes to, read from the file
// only as far as the decoder asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/tests/bmp_forms.h"

namespace gfx {
namespace {

using bmp_forms::BmpForm;

// The file as the decoder pulls it, noting how far it was pulled.
struct Pulled {
  explicit Pulled(const std::vector<uint8_t>& file) : file(file) {}
  std::optional<OwnBmp> Load() {
    return LoadOwnBmp(file.size(), [this](uint64_t offset, std::span<uint8_t> into) {
      if (offset + into.size() > file.size()) return false;
      std::copy_n(file.begin() + long(offset), into.size(), into.begin());
      furthest = std::max<uint64_t>(furthest, offset + into.size());
      return true;
    });
  }
  const std::vector<uint8_t>& file;
  uint64_t furthest = 0;
};

// Decodes a form whole and as kept, and holds the one against the other:
// kept when and only when it decodes, a beginning of the file, decoding
// alone to the pixels of the whole file. Gives the bytes kept.
std::optional<std::vector<uint8_t>> CheckKept(const BmpForm& f) {
  Bitmap whole;
  const bool decodes = whole.LoadFromBmpBytes(f.bytes);
  std::optional<OwnBmp> own = Pulled(f.bytes).Load();
  EXPECT_EQ(own.has_value(), decodes);
  if (!own || !decodes) return std::nullopt;
  EXPECT_TRUE(own->picture.SamePixelsAs(whole));
  EXPECT_LE(own->bytes.size(), f.bytes.size());
  EXPECT_TRUE(std::equal(own->bytes.begin(), own->bytes.end(), f.bytes.begin())) << "not a beginning of the file";
  Bitmap kept;
  EXPECT_TRUE(kept.LoadFromBmpBytes(own->bytes));
  EXPECT_TRUE(kept.SamePixelsAs(whole)) << "decodes otherwise: " << own->bytes.size() << " of " << f.bytes.size();
  return std::move(own->bytes);
}

// The forms a bind cut or refused: what is kept of each is the honest file,
// all of a file whose headers claim less than its decoding reads, and all
// of a file whose decoding also goes by where it ends.
TEST(BmpOwnBytes, KeepTheHonestFileAndAllThatItsDecodingReads) {
  const std::vector<BmpForm> named = bmp_forms::NamedBmpForms();
  const auto form = [&](const std::string& what) {
    const auto it = std::find_if(named.begin(), named.end(), [&](const BmpForm& f) { return f.what == what; });
    EXPECT_NE(it, named.end()) << what;
    return *it;
  };
  const BmpForm honest = form("8 bits run-length");
  const size_t rows_read = honest.bytes.size() - 2;  // the rows end before the end of the picture is read
  const struct {
    std::string what;
    size_t kept;
  } cases[] = {
      {"8 bits run-length", honest.bytes.size()},
      {"8 bits run-length, its file length a quarter of it", rows_read},
      {"8 bits run-length, its image length a quarter of it", honest.bytes.size()},
      {"8 bits run-length, other bytes after it", honest.bytes.size()},
      // Decoded alone, its two bytes would claim too many pixels.
      {"8 bits run-length ended at once, other bytes after it", form("8 bits run-length ended at once, other bytes after it").bytes.size()},
      {"1 x 2 at 8 bits, palette past the pixels' offset", 94},
      {"1 x 11 at 8 bits, palette past the pixels' offset", 130},
      {"24 bits top-down, other bytes after it", 54 + 24 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::vector<uint8_t>> kept = CheckKept(form(c.what));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), c.kept);
  }
  EXPECT_EQ(*CheckKept(form("8 bits run-length, other bytes after it")), honest.bytes);
}

// Every form, named or drawn at random: what is kept decodes as the file
// does, or neither decodes.
TEST(BmpOwnBytes, WhatIsKeptDecodesAsTheFileDoes) {
  std::vector<BmpForm> forms = bmp_forms::NamedBmpForms();
  for (BmpForm& f : bmp_forms::RandomBmpForms(4000, 95)) forms.push_back(std::move(f));
  size_t decoded = 0, cut = 0;
  for (const BmpForm& f : forms) {
    SCOPED_TRACE(f.what);
    const std::optional<std::vector<uint8_t>> kept = CheckKept(f);
    if (::testing::Test::HasFailure()) break;
    decoded += kept.has_value();
    cut += kept && kept->size() < f.bytes.size();
  }
  // The forms reach both ways of keeping, and refusals.
  EXPECT_GT(cut, forms.size() / 10);
  EXPECT_GT(decoded - cut, forms.size() / 10);
  EXPECT_GT(forms.size() - decoded, forms.size() / 20);
}

// Only what the decoder asks for is read: a small picture with megabytes
// after it is read no further than a piece past the picture.
TEST(BmpOwnBytes, WhatFollowsThePictureIsNotRead) {
  bmp_forms::BmpParts p = bmp_forms::RunLength8(100, 80);
  p.after.assign(size_t(8) << 20, 0xEE);
  const std::vector<uint8_t> file = p.Bytes();
  Pulled pulled(file);
  const std::optional<OwnBmp> own = pulled.Load();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->bytes.size(), file.size() - p.after.size());
  EXPECT_LT(pulled.furthest, own->bytes.size() + (uint64_t{128} << 10));
}

// A file that cannot be read as far as the decoder asks is no picture.
TEST(BmpOwnBytes, AFileThatCannotBeReadIsNone) {
  const std::vector<uint8_t> file = bmp_forms::RunLength8(40, 30).Bytes();
  for (const uint64_t readable : {uint64_t{0}, uint64_t{30}, uint64_t{54}, uint64_t{1100}, file.size() - 1}) {
    SCOPED_TRACE(readable);
    EXPECT_FALSE(LoadOwnBmp(file.size(), [&](uint64_t offset, std::span<uint8_t> into) {
      if (offset + into.size() > readable) return false;
      std::copy_n(file.begin() + long(offset), into.size(), into.begin());
      return true;
    }));
  }
}

}  // namespace
}  // namespace gfx
