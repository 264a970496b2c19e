#include "platform/gfx/picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/sanitizer.h"
#include "platform/gfx/picture_key.h"
#include "platform/gfx/picture_kind.h"
#include "platform/gfx/picture_share.h"
#include "platform/gfx/png.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"
#include "platform/text/file_errors.h"
#include "platform/io/tests/temp_folder.h"

namespace gfx {
namespace {

Color PaletteColor(int i) { return Rgb(kPalette[i][0], kPalette[i][1], kPalette[i][2]); }

TEST(Gif, AnimatedFramesDelayAndOriginalBytes) {
  std::vector<GifFrame> frames = {
      {std::vector<int>(16, 0), 7},
      {std::vector<int>(16, 1), 20},
      {{2, 2, 2, 2, 2, 3, 3, 2, 2, 3, 3, 2, 2, 2, 2, 2}, 30},
  };
  const std::vector<uint8_t> bytes = MakeGif(frames);
  EXPECT_EQ(SniffPictureType(bytes), PictureType::Gif);
  GifImage gif;
  ASSERT_TRUE(gif.LoadFromBytes(bytes));
  EXPECT_EQ(gif.FrameCount(), 3);
  EXPECT_EQ(gif.FirstDelay(), 7);
  EXPECT_EQ(gif.Width(), 4);
  EXPECT_EQ(gif.Height(), 4);
  EXPECT_EQ(gif.Bytes(), bytes);
  EXPECT_EQ(gif.Frame(0).Pixel(3, 3), PaletteColor(0));
  EXPECT_EQ(gif.Frame(1).Pixel(0, 2), PaletteColor(1));
  EXPECT_EQ(gif.Frame(2).Pixel(0, 0), PaletteColor(2));
  EXPECT_EQ(gif.Frame(2).Pixel(1, 1), PaletteColor(3));
  EXPECT_EQ(gif.Frame(2).PixelFormat(), 32);

  const std::string path = io::testing::PrivateTempDir() + "gfx_anim.gif";
  ASSERT_TRUE(gif.SaveToFile(path));
  EXPECT_EQ(io::ReadFile(path), bytes);
  GifImage again;
  ASSERT_TRUE(again.LoadFromFile(path));
  EXPECT_EQ(again.FrameCount(), 3);
  std::filesystem::remove(path);

  const auto first = LoadPicture(bytes);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Pixel(0, 0), PaletteColor(0));
}

TEST(Gif, DamagedOrForeignBytesAreRefused) {
  const std::vector<uint8_t> good = MakeGif({{std::vector<int>(16, 1), 5}});
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'G', 'I', 'F', '8'},
      std::vector<uint8_t>(good.begin(), good.begin() + 20),
      {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    GifImage gif;
    EXPECT_FALSE(gif.LoadFromBytes(bad[i]));
    EXPECT_EQ(gif.FrameCount(), 0);
  }
  // Frames are composed at the screen size: four frames on a 6000 x 6000
  // screen would take 576 MB, so the file is refused before decoding.
  std::vector<uint8_t> huge = MakeGif({{std::vector<int>(16, 1), 5},
                                       {std::vector<int>(16, 2), 5},
                                       {std::vector<int>(16, 3), 5},
                                       {std::vector<int>(16, 0), 5}});
  huge[6] = huge[8] = 0x70;
  huge[7] = huge[9] = 0x17;
  GifImage big;
  EXPECT_FALSE(big.LoadFromBytes(huge));
  // A frame without a control extension has no delay.
  std::vector<uint8_t> no_gce = good;
  const size_t at = 13 + 12 + 19;  // header, palette, loop extension
  ASSERT_EQ(no_gce[at], 0x21);
  no_gce.erase(no_gce.begin() + static_cast<long>(at), no_gce.begin() + static_cast<long>(at + 8));
  GifImage gif;
  ASSERT_TRUE(gif.LoadFromBytes(no_gce));
  EXPECT_EQ(gif.FirstDelay(), 0);
}

// A GIF weighs what its decoder keeps: one composed frame of its screen and
// each frame's indices at a byte a pixel, a quarter of a 32-bit pixel (with
// a few dozen bytes of record), only those that land on the screen. Codes
// that give more pixels than a frame holds are weighed a pixel each beyond
// its area, and a full table gives 4091 for 12 bits.
TEST(Gif, FramesWeighWhatTheirDecoderKeeps) {
  uint32_t seed = 1;
  std::vector<int> noise(200 * 150), noise256(200 * 150), flat(200 * 150, 2);
  for (int& p : noise) p = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 29) & 3;
  for (int& p : noise256) p = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> bad_codes = LzwLiteral({1, 2});
  bad_codes[0] = 0x3C;  // clear, then 7: a string the table does not hold
  constexpr uint64_t kRecord = 64;  // at most, in pixels, beside a frame's indices
  const struct {
    const char* what;
    std::vector<uint8_t> gif;
    uint64_t weight;  // at least, and at most kRecord more
    bool loads;
  } cases[] = {
      {"noise coded as encoders code it, the table full and cleared",
       GifOfOneImage(200, 150, 200, 150, LzwEncode(noise, 2)), 30000 + 7500, true},
      {"noise of 256 colours coded as encoders code it",
       GifOfOneImage(200, 150, 200, 150, LzwEncode(noise256, 8), 8), 30000 + 7500, true},
      {"one colour coded as encoders code it", GifOfOneImage(200, 150, 200, 150, LzwEncode(flat, 2)),
       30000 + 7500, true},
      {"a pixel's frame whose codes give 8 million", GifOfOneImage(1, 1, 1, 1, LzwLongStrings(0)),
       LzwLongStringsPixels(0), true},
      {"a pixel's frame whose codes give 142 million", GifOfOneImage(1, 1, 1, 1, LzwLongStrings(32768)),
       LzwLongStringsPixels(32768), false},
      {"a 4000 x 4000 image on a 4 x 4 screen", GifOfOneImage(4, 4, 4000, 4000, LzwLongStrings(0)), 16 + 4,
       true},
      {"codes the table does not hold", GifOfOneImage(4, 4, 4, 4, bad_codes), 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GE(ClaimedPixels(c.gif), c.weight);
    EXPECT_LE(ClaimedPixels(c.gif), c.weight + kRecord);
    EXPECT_EQ(DecodingPixels(c.gif), ClaimedPixels(c.gif));
    GifImage gif;
    EXPECT_EQ(gif.LoadFromBytes(c.gif), c.loads);
    EXPECT_EQ(gif.FrameCount(), c.loads ? 1 : 0);
  }
  // What the codes give is what was coded.
  for (const auto& [pixels, code_size] : {std::pair{&noise, 2}, std::pair{&noise256, 8}}) {
    GifImage coded;
    ASSERT_TRUE(
        coded.LoadFromBytes(GifOfOneImage(200, 150, 200, 150, LzwEncode(*pixels, code_size), code_size)));
    for (const int at : {0, 4095, 20000, 29999}) {
      EXPECT_EQ(GetR(coded.Frame(0).Pixel(at % 200, at / 200)),
                (*pixels)[static_cast<size_t>(at)] * 255 >> code_size)
          << code_size << " bits, pixel " << at;
    }
  }
}

// --- JPEG ----------------------------------------------------------------------------

Bitmap FourBlocks() {
  Bitmap b(64, 48);
  const Color colours[4] = {Rgb(200, 30, 30), Rgb(30, 180, 40), Rgb(20, 40, 210), Rgb(240, 240, 240)};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) b.SetPixel(x, y, colours[(x >= 32) + 2 * (y >= 24)]);
  }
  return b;
}

bool Near(Color a, Color b, int tol) {
  return std::abs(GetR(a) - GetR(b)) <= tol && std::abs(GetG(a) - GetG(b)) <= tol &&
         std::abs(GetB(a) - GetB(b)) <= tol;
}

TEST(Jpeg, WrittenAndReadBackWithLibjpeg) {
  const Bitmap original = FourBlocks();
  const std::vector<uint8_t> bytes = EncodeJpeg(original, 95);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(SniffPictureType(bytes), PictureType::Jpeg);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
  const JpegResult r = DecodeJpeg(bytes);
  ASSERT_TRUE(r.bitmap.has_value()) << r.error;
  EXPECT_EQ(r.bitmap->Width(), 64);
  EXPECT_EQ(r.bitmap->Height(), 48);
  EXPECT_EQ(r.bitmap->PixelFormat(), 24);
  for (auto [x, y] : {std::pair{10, 10}, {50, 10}, {10, 40}, {50, 40}}) {
    EXPECT_TRUE(Near(r.bitmap->Pixel(x, y), original.Pixel(x, y), 12)) << x << "," << y;
  }
  // Lower quality makes a smaller file of the same picture.
  EXPECT_LT(EncodeJpeg(original, 10).size(), bytes.size());
  EXPECT_TRUE(EncodeJpeg(Bitmap(), 90).empty());

  const std::string path = io::testing::PrivateTempDir() + "gfx_blocks.jpg";
  ASSERT_TRUE(SaveJpegFile(original, path, 90));
  const auto loaded = LoadPictureFile(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(Near(loaded->Pixel(50, 40), original.Pixel(50, 40), 16));
  std::filesystem::remove(path);
}

TEST(Jpeg, CorruptStreamsAreRefusedWithoutEndingTheProcess) {
  const std::vector<uint8_t> good = EncodeJpeg(FourBlocks(), 80);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {0xFF, 0xD8},
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34, 0x56},
      std::vector<uint8_t>(good.begin(), good.begin() + 30),
      {0x89, 'P', 'N', 'G'},
  };
  auto no_frame = good;  // the start-of-frame marker turned into an unknown one
  for (size_t i = 2; i + 1 < no_frame.size(); ++i) {
    if (no_frame[i] == 0xFF && no_frame[i + 1] == 0xC0) {
      no_frame[i + 1] = 0xCF;
      break;
    }
  }
  bad.push_back(no_frame);
  auto wrong_table = good;  // a Huffman table selector that does not exist
  for (size_t i = 2; i + 1 < wrong_table.size(); ++i) {
    if (wrong_table[i] == 0xFF && wrong_table[i + 1] == 0xDA) {
      wrong_table[i + 6] = 0x77;
      break;
    }
  }
  bad.push_back(wrong_table);
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    const JpegResult r = DecodeJpeg(bad[i]);
    EXPECT_FALSE(r.bitmap.has_value());
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(LoadPicture(bad[i]).has_value());
  }
}

// Where each scan's coded data lies in a JPEG file: from the end of its
// header to the marker after it (restart markers within).
std::vector<std::pair<size_t, size_t>> ScanData(const std::vector<uint8_t>& j) {
  std::vector<std::pair<size_t, size_t>> scans;
  size_t at = 2;
  while (at + 3 < j.size() && j[at] == 0xFF && j[at + 1] != 0xD9) {
    const size_t end = at + 2 + (size_t(j[at + 2]) << 8 | j[at + 3]);
    if (j[at + 1] != 0xDA) {
      at = end;
      continue;
    }
    size_t next = end;
    while (next + 1 < j.size() &&
           !(j[next] == 0xFF && j[next + 1] != 0 && (j[next + 1] < 0xD0 || j[next + 1] > 0xD7)))
      ++next;
    scans.emplace_back(end, next);
    at = next;
  }
  return scans;
}

// `kept` bytes of a file whose last scan's data `scans` ends with, when they
// end inside that data; 0 otherwise.
size_t Within(size_t kept, const std::vector<std::pair<size_t, size_t>>& scans) {
  return kept > scans.back().first && kept < scans.back().second ? kept : 0;
}

// A JPEG whose data ends before its picture is all decoded (a file cut
// short) is drawn as far as it goes, the rest grey, as every decoder draws
// it, and the decode says it was cut: in a scan's data, in a segment
// between scans, or before a component's scan. One lacking only its end
// marker holds its picture whole (the decoder meets its end all the same,
// reading on for the marker, and Huffman decoding fills its bits bytes
// ahead): drawn as the whole file is, and not said to be cut. Neither is
// the whole file, shared or not.
TEST(Jpeg, APictureCutShortIsSaidToBeCutAndOneLackingOnlyItsEndMarkerIsNot) {
  const struct {
    const char* name;
    JpegShape shape;
  } kinds[] = {
      {"baseline", {64, 48}},
      {"progressive", {64, 48, JpegScans::kProgressive}},
      {"with restarts", {64, 48, JpegScans::kBaseline, false, false, 80, 3}},
      {"a scan a component", {64, 48, JpegScans::kPerComponent}},
      {"arithmetic", {64, 48, JpegScans::kBaseline, false, false, 80, 0, true}},
      {"arithmetic, progressive", {64, 48, JpegScans::kProgressive, false, false, 80, 0, true}},
      // Backgrounds whose last kilobyte lies in their last scan's data.
      {"a larger baseline", {320, 240}},
      {"a larger arithmetic", {320, 240, JpegScans::kBaseline, false, false, 80, 0, true}},
      {"a larger arithmetic, with restarts", {320, 240, JpegScans::kBaseline, false, false, 80, 5, true}},
      {"a larger arithmetic, progressive", {320, 240, JpegScans::kProgressive, false, false, 80, 0, true}},
  };
  using Scans = std::vector<std::pair<size_t, size_t>>;
  enum class Same { kWhole, kFirstRows, kNot, kAny };
  enum class Said { kWhole, kCut, kCutWhereAComponentHasNoScan, kCutOrRefused };
  const struct {
    const char* name;
    size_t (*kept)(size_t size, const Scans& scans);  // 0: not for this kind
    Said said;
    Same pixels;
  } ends[] = {
      {"whole", [](size_t n, const Scans&) { return n; }, Said::kWhole, Same::kWhole},
      {"without its end marker", [](size_t n, const Scans&) { return n - 2; }, Said::kWhole, Same::kWhole},
      {"without its last byte", [](size_t n, const Scans&) { return n - 1; }, Said::kWhole, Same::kWhole},
      {"cut inside its first scan's data",
       [](size_t, const Scans& s) { return (s.front().first + s.front().second) / 2; }, Said::kCut,
       Same::kFirstRows},
      {"cut inside its last scan's data",
       [](size_t, const Scans& s) { return (s.back().first + s.back().second) / 2; }, Said::kCut, Same::kNot},
      // Its tables or its header: libjpeg takes the end marker handed in
      // place of more as their bytes, and may find them damaged.
      {"cut inside a segment before its second scan",
       [](size_t, const Scans& s) { return s.size() > 1 ? s[0].second + 5 : 0; }, Said::kCutOrRefused,
       Same::kNot},
      // Its last bytes, its data ending inside its last row of blocks:
      // arithmetic decoding past its data decodes zeros with no mark, as it
      // decodes the zero bytes an encoder leaves out at the end, and what it
      // took of them tells a cut. (It drew them wrong without a word.)
      {"cut by its last 3 bytes", [](size_t n, const Scans& s) { return Within(n - 3, s); }, Said::kCut, Same::kAny},
      {"cut by its last 10 bytes", [](size_t n, const Scans& s) { return Within(n - 10, s); }, Said::kCut,
       Same::kAny},
      {"cut by its last 256 bytes", [](size_t n, const Scans& s) { return Within(n - 256, s); }, Said::kCut,
       Same::kAny},
      {"cut by its last 1000 bytes", [](size_t n, const Scans& s) { return Within(n - 1000, s); }, Said::kCut,
       Same::kAny},
      // A progressive file's later scans only refine its picture: one cut
      // before them is drawn whole, if coarser.
      {"cut before its second scan", [](size_t, const Scans& s) { return s.size() > 1 ? s[0].second : 0; },
       Said::kCutWhereAComponentHasNoScan, Same::kNot},
  };
  for (const auto& kind : kinds) {
    const std::vector<uint8_t> whole = TestJpeg(kind.shape);
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole[whole.size() - 1], 0xD9);
    const Scans scans = ScanData(whole);
    ASSERT_FALSE(scans.empty());
    const JpegResult full = DecodeJpeg(whole);
    ASSERT_TRUE(full.bitmap);
    for (const auto& end : ends) {
      const size_t kept = end.kept(whole.size(), scans);
      if (kept == 0) continue;
      SCOPED_TRACE(std::string(kind.name) + ", " + end.name + ", " + std::to_string(kept) + " bytes");
      const std::vector<uint8_t> file(whole.begin(), whole.begin() + std::ptrdiff_t(kept));
      const JpegResult read = DecodeJpeg(file);
      if (end.said == Said::kCutOrRefused && !read.bitmap) {
        EXPECT_EQ(read.failure, JpegFailure::kDamaged) << read.error;
        continue;
      }
      ASSERT_TRUE(read.bitmap) << read.error;
      const bool said_cut = end.said == Said::kCutWhereAComponentHasNoScan
                                ? kind.shape.scans == JpegScans::kPerComponent
                                : end.said != Said::kWhole;
      EXPECT_EQ(read.cut_short, said_cut);
      if (end.pixels != Same::kAny) {
        EXPECT_EQ(read.bitmap->SamePixelsAs(*full.bitmap), end.pixels == Same::kWhole);
      }
      // A file of one scan has its first rows whole.
      if (end.pixels == Same::kFirstRows && kind.shape.scans == JpegScans::kBaseline) {
        EXPECT_EQ(read.bitmap->Pixel(1, 1), full.bitmap->Pixel(1, 1));
      }
      PictureNotes notes;
      EXPECT_TRUE(LoadPicture(file, &notes));
      EXPECT_EQ(notes.cut_short, said_cut);
      EXPECT_FALSE(notes.jpeg_failure);
      PictureShare share;
      for (int twice = 0; twice < 2; ++twice) {
        std::optional<Bitmap> shown = share.Load(file, PictureKeyOf(file), &notes);
        EXPECT_TRUE(shown && notes.cut_short == said_cut) << twice;
        std::optional<Bitmap> other = share.Load(whole, PictureKeyOf(whole), &notes);
        EXPECT_TRUE(other && !notes.cut_short) << twice;
      }
    }
  }
}

// A sound picture that the memory the process may have does not hold is
// said to be short of memory, never damaged nor too large: in a forked
// child whose address space is limited to what it holds now and a little
// more, a baseline photo (no room for its bitmap) and a progressive one (no
// room for its coefficients) each fail so.
TEST(Jpeg, APictureShortOfMemoryIsSaidToBe) {
#ifdef TORVANE_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than a limit leaves";
#else
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const std::vector<uint8_t> photo = TestJpeg(3000, 2000, progressive);
    EXPECT_TRUE(DecodeJpeg(photo).bitmap);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // What the process has mapped now, and 4 MB more.
      std::ifstream status("/proc/self/status");
      long kib = 0;
      for (std::string key; status >> key;)
        if (key == "VmSize:" && status >> kib) break;
      const rlim_t limit = rlim_t(kib + 4096) * 1024;
      const rlimit as{limit, limit};
      if (kib == 0 || setrlimit(RLIMIT_AS, &as) != 0) _exit(100);
      const JpegResult r = DecodeJpeg(photo);
      _exit(r.bitmap ? 101 : int(r.failure));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), int(JpegFailure::kOutOfMemory));
  }
  EXPECT_EQ(JpegFailureWords(JpegFailure::kOutOfMemory), text::FileErrorWords(ENOMEM) + "，解不开这张图片");
#endif
}

// Every scan is a pass over the picture's blocks, even one without data:
// a file is decoded through at most kMaxJpegScans of them, whatever kind of
// scans it holds, and the one past the bound refuses it.
TEST(Jpeg, ScansPastTheBoundRefuseTheFile) {
  const struct {
    const char* what;
    JpegShape shape;
  } cases[] = {
      {"progressive colour", {64, 48, JpegScans::kProgressive}},
      {"progressive grey", {64, 48, JpegScans::kProgressive, true}},
      {"a scan for each component", {64, 48, JpegScans::kPerComponent}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> honest = TestJpeg(c.shape);
    const bool progressive = c.shape.scans == JpegScans::kProgressive;
    const int own = JpegScanCount(honest);
    ASSERT_GE(own, 3) << c.what;
    const JpegResult plain = DecodeJpeg(honest);
    ASSERT_TRUE(plain.bitmap) << c.what << ": " << plain.error;
    for (const int scans : {kMaxJpegScans, kMaxJpegScans + 1, 20000}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(scans) + " scans");
      std::vector<uint8_t> j = honest;
      AppendEmptyScans(j, scans - own, progressive);
      ASSERT_EQ(JpegScanCount(j), scans);
      const JpegResult r = DecodeJpeg(j);
      EXPECT_EQ(r.bitmap.has_value(), scans <= kMaxJpegScans) << r.error;
      EXPECT_EQ(LoadPicture(j).has_value(), scans <= kMaxJpegScans);
      // Scans without data change nothing of the picture.
      if (r.bitmap) {
        EXPECT_EQ(r.bitmap->Pixel(40, 30), plain.bitmap->Pixel(40, 30));
      }
    }
  }
}

// A file of several scans keeps its coefficients in arrays that give back
// what the output has passed as it goes (with block smoothing reading the
// rows before it): the pixels are libjpeg's own, pictures large enough for
// their arrays to be given back in parts, of odd sizes, cut short.
TEST(Jpeg, PicturesOfSeveralScansDecodeAsLibjpegDecodesThem) {
  const struct {
    const char* what;
    JpegShape shape;
    double kept;  // of the file's bytes
  } cases[] = {
      {"progressive colour, halved", {2048, 1536, JpegScans::kProgressive}, 1},
      {"progressive colour in full, of odd size", {1601, 1203, JpegScans::kProgressive, false, true}, 1},
      {"progressive grey", {3000, 700, JpegScans::kProgressive, true}, 1},
      {"a scan for each component", {2048, 1536, JpegScans::kPerComponent}, 1},
      {"progressive, arithmetic coding", {1500, 1100, JpegScans::kProgressive, false, false, 80, 0, true}, 1},
      {"progressive, cut short", {2048, 1536, JpegScans::kProgressive}, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = EncodeTestJpeg(c.shape, [&](int y, uint8_t* row) {
      const int channels = c.shape.grey ? 1 : 3;
      for (int x = 0; x < c.shape.width * channels; ++x) row[x] = uint8_t((x * 7 + y * 3) ^ (x * y >> 6));
    });
    j.resize(static_cast<size_t>(double(j.size()) * c.kept));
    const JpegResult r = DecodeJpeg(j);
    ASSERT_TRUE(r.bitmap) << r.error;
    EXPECT_TRUE(SameAsLibjpeg(*r.bitmap, LibjpegDecode(j)));
  }
}

// A scan decodes its band of every block of its components however little
// it holds, a block's visit and each restart costing more besides: a
// file's scans may cost kMaxJpegPasses decodes of all its coefficients
// (kMinJpegWork for a small picture), and one that would cost more is
// refused from its scan headers, before decoding takes any memory.
TEST(Jpeg, ScansAreHeldToTheCoefficientsTheyDecode) {
  // 512 x 512 grey is 4096 blocks. libjpeg's script for it is six scans
  // decoding 191 coefficients a block; what is added are refinements of all
  // 63 AC coefficients without data.
  const uint64_t blocks = 4096, honest_scans = 6, honest_band = 191, added_band = 63;
  const uint64_t allowed = blocks * 64 * kMaxJpegPasses;
  ASSERT_GT(allowed, kMinJpegWork);
  for (const int restart_interval : {0, 1}) {
    const uint64_t restart = restart_interval ? kJpegRestartWork : 0;
    const uint64_t honest = blocks * (honest_band + honest_scans * (kJpegBlockWork + restart));
    const uint64_t added = blocks * (added_band + kJpegBlockWork + restart);
    const int taken = static_cast<int>(honest_scans + (allowed - honest) / added);
    const std::vector<uint8_t> own =
        TestJpeg({512, 512, JpegScans::kProgressive, true, false, 80, restart_interval});
    ASSERT_EQ(JpegScanCount(own), int(honest_scans));
    for (const int scans : {taken, taken + 1}) {
      SCOPED_TRACE("a restart every " + std::to_string(restart_interval) + ", " + std::to_string(scans) +
                   " scans");
      std::vector<uint8_t> j = own;
      AppendEmptyScans(j, scans - int(honest_scans), true);
      const JpegWork w = WeighJpegScans(j);
      EXPECT_EQ(w.allowed, allowed);
      EXPECT_EQ(w.work, honest + (uint64_t(scans) - honest_scans) * added);
      const JpegResult r = DecodeJpeg(j);
      EXPECT_EQ(r.failure, scans == taken ? JpegFailure::kNone : JpegFailure::kTooMuchWork) << r.error;
      // Refused before decoding: no coefficient memory was taken.
      EXPECT_EQ(r.held_bytes > 0, scans == taken);
    }
  }

  // Files of nothing but scans: empty ones restarting at every block (each
  // AC scan costs 93 coefficients a block), and refinements over every AC
  // coefficient of a full-colour picture (a checkerboard of pixels) a
  // component at a time, 23 and 24 scans a component, as many of them as
  // can be made a legal file (12), and a small picture of them (within
  // kMinJpegWork). Each is refused from its headers or decoded.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    JpegFailure failure;
  } files[] = {
      {"100 empty scans restarting at every block", EmptyScansJpeg(1600, 1600, 100, 1),
       JpegFailure::kTooMuchWork},
      {"7 empty scans restarting at every block", EmptyScansJpeg(1600, 1600, 7, 1), JpegFailure::kNone},
      {"8 empty scans restarting at every block", EmptyScansJpeg(1600, 1600, 8, 1),
       JpegFailure::kTooMuchWork},
      {"10 empty scans", EmptyScansJpeg(1600, 1600, 10, 0), JpegFailure::kNone},
      {"11 empty scans", EmptyScansJpeg(1600, 1600, 11, 0), JpegFailure::kTooMuchWork},
      {"every AC bit, 23 scans a component", EveryBitJpeg(512, 23), JpegFailure::kTooMuchWork},
      {"every AC bit, 24 scans a component", EveryBitJpeg(512, 24), JpegFailure::kTooMuchWork},
      {"every AC bit, the legal 12 scans a component", EveryBitJpeg(512, 12), JpegFailure::kTooMuchWork},
      {"every AC bit of a small picture, 23 scans a component", EveryBitJpeg(96, 23), JpegFailure::kNone},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const JpegResult r = DecodeJpeg(f.file);
    EXPECT_EQ(r.failure, f.failure) << r.error;
    EXPECT_EQ(r.bitmap.has_value(), f.failure == JpegFailure::kNone);
    EXPECT_EQ(r.held_bytes > 0, f.failure == JpegFailure::kNone);
  }
}

// The bound sits well above what honest files need (at most 60 % of it):
// photos and scans at
// the largest sizes a decode may hold, coded by libjpeg's scripts, a script
// splitting the spectrum into 44 scans, and restarts as cameras write
// them (every row of MCUs, every MCU), weighed from their headers (a small
// picture's file claiming the size).
TEST(Jpeg, OrdinaryPicturesUpToThePixelBoundsAreWithinTheirWork) {
  const std::vector<jpeg_scan_info> fine = FineSpectrumScript();
  const struct {
    const char* what;
    JpegShape shape;  // of the small picture, whose frame then claims the size
    int width, height;
  } cases[] = {
      {"24 MP progressive in full colour", {48, 32, JpegScans::kProgressive, false, true}, 6000, 4000},
      {"progressive in full colour at the bound", {48, 32, JpegScans::kProgressive, false, true}, 6400, 4800},
      {"progressive, colour halved, at the bound", {48, 32, JpegScans::kProgressive}, 8192, 7936},
      {"A4 at 600 dpi, progressive grey", {48, 32, JpegScans::kProgressive, true}, 4961, 7016},
      {"progressive grey at the bound", {48, 32, JpegScans::kProgressive, true}, 8192, 7936},
      {"progressive grey, a restart every block",
       {48, 32, JpegScans::kProgressive, true, false, 80, 1},
       8192,
       7936},
      {"12 MP baseline, a restart every MCU",
       {48, 32, JpegScans::kBaseline, false, false, 80, 1},
       4000,
       3000},
      {"baseline in full colour at the bound, a restart every MCU",
       {48, 32, JpegScans::kBaseline, false, true, 80, 1},
       8192,
       8192},
      {"a scan for each component at the bound", {48, 32, JpegScans::kPerComponent}, 8192, 7936},
      {"44 scans splitting the spectrum, 12 MP",
       {48, 32, JpegScans::kBaseline, false, false, 80, 0, false, fine.data(), int(fine.size())},
       4000,
       3000},
      {"44 scans splitting the spectrum at the bound",
       {48, 32, JpegScans::kBaseline, false, false, 80, 0, false, fine.data(), int(fine.size())},
       8192,
       7936},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = TestJpeg(c.shape);
    if (c.shape.restart_interval == 1 && c.shape.scans == JpegScans::kBaseline) {
      // A row of MCUs as the interval, as most cameras write it, is weighed too.
      ASSERT_LE(WeighJpegScans(j).work, WeighJpegScans(j).allowed);
    }
    SetJpegFrameSize(j, c.width, c.height);
    EXPECT_LE(DecodingPixels(j), kMaxDecodingPixels);
    const JpegWork w = WeighJpegScans(j);
    EXPECT_EQ(w.scans, JpegScanCount(j));
    EXPECT_LE(w.work, w.allowed / 5 * 3) << double(w.work) / double(w.allowed);
  }
}

// Files that are valid and unusual draw exactly as the same coefficients
// coded the ordinary way: a worksheet page arithmetic-coded (more pixels a
// byte than Huffman coding can hold), and a photo whose 44 scans split the
// spectrum finely (more passes over its blocks than the old bound took).
TEST(Jpeg, ValidPicturesCodedUnusuallyDrawAsTheirOrdinaryForms) {
  const std::vector<jpeg_scan_info> fine = FineSpectrumScript();
  const auto photo = [](int w) {
    return [w](int y, uint8_t* row) {
      for (int x = 0; x < w * 3; ++x) row[x] = uint8_t((x * 7 + y * 3) ^ (x * y >> 6));
    };
  };
  const auto page = [](int w) { return [w](int y, uint8_t* row) { WorksheetRow(w, y, row); }; };
  const struct {
    const char* what;
    JpegShape ordinary, unusual;
    bool photo;
  } cases[] = {
      {"an A4 page at 300 dpi, arithmetic coding",
       {2480, 3508, JpegScans::kBaseline, true, false, 75},
       {2480, 3508, JpegScans::kBaseline, true, false, 75, 0, true},
       false},
      {"a photo in 44 scans",
       {1600, 1200, JpegScans::kBaseline},
       {1600, 1200, JpegScans::kBaseline, false, false, 80, 0, false, fine.data(), int(fine.size())},
       true},
      {"a photo in 44 scans, arithmetic coding",
       {1600, 1200, JpegScans::kBaseline},
       {1600, 1200, JpegScans::kBaseline, false, false, 80, 0, true, fine.data(), int(fine.size())},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = c.ordinary.width;
    const std::vector<uint8_t> ordinary =
        c.photo ? EncodeTestJpeg(c.ordinary, photo(w)) : EncodeTestJpeg(c.ordinary, page(w));
    const std::vector<uint8_t> unusual =
        c.photo ? EncodeTestJpeg(c.unusual, photo(w)) : EncodeTestJpeg(c.unusual, page(w));
    if (!c.photo) {
      ASSERT_GT(uint64_t(w) * uint64_t(c.ordinary.height), unusual.size() * 512);
    } else {
      ASSERT_EQ(JpegScanCount(unusual), 44);
    }
    const JpegResult a = DecodeJpeg(ordinary), b = DecodeJpeg(unusual);
    ASSERT_TRUE(a.bitmap) << a.error;
    ASSERT_TRUE(b.bitmap) << b.error;
    EXPECT_TRUE(a.bitmap->SamePixelsAs(*b.bitmap));
  }
}

// A CMYK or YCCK picture shows each colour as its ink times its black to
// the nearest of the 256 levels.
TEST(Jpeg, CmykAndYcckPicturesRoundToTheNearestLevel) {
  const int w = 96, h = 64;
  for (const bool ycck : {false, true}) {
    SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
    const std::vector<uint8_t> j = EncodeCmykJpeg(w, h, ycck, [&](int y, uint8_t* row) {
      for (int x = 0; x < w; ++x) {
        row[4 * x] = uint8_t(x * 2 + 40);
        row[4 * x + 1] = uint8_t(y * 3 + 20);
        row[4 * x + 2] = uint8_t((x * y) & 0xFF);
        row[4 * x + 3] = uint8_t(128 + x - y);
      }
    });
    const PlainDecode stored = LibjpegDecode(j, true);
    const JpegResult r = DecodeJpeg(j);
    ASSERT_TRUE(r.bitmap) << r.error;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = stored.rows.data() + (size_t(y) * w + size_t(x)) * 4;
        const auto level = [&](int c) { return int(std::lround(p[c] * p[3] / 255.0)); };
        const Color c = r.bitmap->Pixel(x, y);
        wrong += GetR(c) != level(0) || GetG(c) != level(1) || GetB(c) != level(2);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A file of several scans holds every coefficient until its last scan is
// in; the output then gives back the coefficients it has passed while it
// fills the bitmap, so the decode never holds both whole, and holds at most
// what DecodingPixels weighed it by.
TEST(Jpeg, CoefficientsBehindTheOutputAreGivenBack) {
  const int w = 2048, h = 1536;
  const std::vector<uint8_t> j =
      EncodeTestJpeg({w, h, JpegScans::kProgressive, false, true}, [&](int y, uint8_t* row) {
        for (int x = 0; x < w * 3; ++x) row[x] = uint8_t(x ^ y);
      });
  const uint64_t coefficients = uint64_t{w / 8} * (h / 8) * 3 * 128, bitmap = uint64_t{w} * h * 3;
  const JpegResult r = DecodeJpeg(j);
  ASSERT_TRUE(r.bitmap) << r.error;
  EXPECT_GE(r.held_bytes, coefficients);
  EXPECT_LE(r.held_bytes, DecodingPixels(j) * 3);
  EXPECT_LT(r.held_bytes, (coefficients + bitmap) * 9 / 10);
}

// Restart intervals as cameras and encoders write them (every MCU, every
// row of MCUs) and arithmetic coding decode to the same pixels as the
// picture coded without them.
TEST(Jpeg, HonestRestartsAndArithmeticCodingDecode) {
  for (const JpegScans scans : {JpegScans::kBaseline, JpegScans::kProgressive}) {
    const JpegShape plain{1000, 750, scans};
    const JpegResult reference = DecodeJpeg(TestJpeg(plain));
    ASSERT_TRUE(reference.bitmap) << reference.error;
    const int row_of_mcus = (1000 + 15) / 16;
    for (const auto& [restart, arithmetic] :
         {std::pair{1, false}, {row_of_mcus, false}, {0, true}, {1, true}}) {
      SCOPED_TRACE(std::to_string(int(scans)) + ", a restart every " + std::to_string(restart) +
                   (arithmetic ? ", arithmetic" : ""));
      JpegShape shape = plain;
      shape.restart_interval = restart;
      shape.arithmetic = arithmetic;
      const JpegResult r = DecodeJpeg(TestJpeg(shape));
      ASSERT_TRUE(r.bitmap) << r.error;
      EXPECT_TRUE(r.bitmap->SamePixelsAs(*reference.bitmap));
    }
  }
}

TEST(Picture, SniffsTheTypeFromTheFirstBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    PictureType type;
  };
  const Case cases[] = {
      {{'B', 'M', 1}, PictureType::Bmp},
      {{0xFF, 0xD8, 0xFF}, PictureType::Jpeg},
      {{'G', 'I', 'F', '8', '7', 'a'}, PictureType::Gif},
      {{'G', 'I', 'F'}, PictureType::Unknown},
      {{'B'}, PictureType::Unknown},
      {{}, PictureType::Unknown},
  };
  for (const Case& k : cases) EXPECT_EQ(SniffPictureType(k.bytes), k.type);
}

TEST(Picture, LoadsABmpByContent) {
  Bitmap b(3, 2);
  b.Fill(clAqua);
  const auto loaded = LoadPicture(b.ToBmpBytes());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Pixel(2, 1), clAqua);
  EXPECT_FALSE(LoadPicture(std::vector<uint8_t>{'x', 'y', 'z'}).has_value());
  EXPECT_FALSE(LoadPictureFile(io::testing::PrivateTempDir() + "missing.jpg").has_value());
}

// Every picture writer says why it wrote no file, in the words of the
// file's cause, so that its caller can name the file and the cause: a
// folder missing on the way, a name that is a folder, a JPEG with nothing
// to write.
TEST(PictureFiles, EveryWriterSaysWhyItWroteNothing) {
  const std::string folder = io::testing::PrivateTempDir() + "gfx_writers";
  std::filesystem::create_directories(folder + "/taken.bmp");
  std::filesystem::create_directories(folder + "/taken.jpg");
  std::filesystem::create_directories(folder + "/taken.png");
  using Writer = bool (*)(const Bitmap&, const std::string&, std::string*);
  const struct {
    const char* kind;
    Writer write;
  } writers[] = {
      {"bmp", [](const Bitmap& b, const std::string& p, std::string* e) { return b.SaveToFile(p, e); }},
      {"jpg", [](const Bitmap& b, const std::string& p, std::string* e) { return SaveJpegFile(b, p, e); }},
      {"png", [](const Bitmap& b, const std::string& p, std::string* e) { return SavePngFile(b, p, e); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.kind);
    const std::string ext = std::string(".") + w.kind;
    const struct {
      Bitmap picture;
      std::string path, why;
    } cases[] = {
        {Bitmap(4, 3), folder + "/missing/x" + ext, text::FileErrorWords(ENOENT)},
        {Bitmap(4, 3), folder + "/taken" + ext, text::FileErrorWords(EISDIR)},
    };
    for (const auto& c : cases) {
      std::string error;
      EXPECT_FALSE(w.write(c.picture, c.path, &error)) << c.path;
      EXPECT_EQ(error, c.why) << c.path;
    }
    std::string error;
    ASSERT_TRUE(w.write(Bitmap(4, 3), folder + "/written" + ext, &error)) << error;
  }
  std::string error;
  EXPECT_FALSE(SaveJpegFile(Bitmap(), folder + "/empty.jpg", &error));
  EXPECT_EQ(error, kNoPictureToWrite);
  std::filesystem::remove_all(folder);
}

// A key hashed a piece at a time is the key hashed whole, across pieces
// of every length; asked to stop, it gives up between two pieces, having
// hashed no more than one.
int stop_asked = 0;
bool StopAfterTheFirstPiece() { return stop_asked++ >= 1; }
bool NeverStop() { return false; }

TEST(PictureKey, AKeyHashedInPiecesIsTheWholeKeyAndStopsWhenAsked) {
  for (const size_t size : {size_t(0), size_t(1), size_t(8) << 20, (size_t(8) << 20) + 1, size_t(20) << 20}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + (i >> 13));
    EXPECT_EQ(PictureKeyUnless(bytes, NeverStop), PictureKeyOf(bytes));
    stop_asked = 0;
    const std::optional<PictureKey> stopped = PictureKeyUnless(bytes, StopAfterTheFirstPiece);
    if (size > (size_t(8) << 20)) {
      EXPECT_FALSE(stopped.has_value());
      EXPECT_EQ(stop_asked, 2);
    } else {
      EXPECT_EQ(stopped, PictureKeyOf(bytes));
    }
  }
}

}  // namespace
}  // namespace gfx
