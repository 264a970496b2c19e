/*
 * Builds small optics documents in memory, damages or extends some of them, and checks what the
 * reader makes of them: objects kept, page values, messages, and the bytes written back. Whole
 * documents come from SampleDocument, and WithRecord adds hand-written bytes after the page of an
 * empty one. Compiled then puts a document behind a made-up player, so both the bare and the bound
 * route are read. Damage is done at fixed offsets, counted from the document's start or back from
 * the file's end, so these tests depend on the header and trailer layout staying as it is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/scene/factory.h"
#include "optics/scene/reference_frame.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

// A stand-in for the player program the document is appended to.
std::vector<uint8_t> FakePlayer() { return std::vector<uint8_t>(1000, 0x90); }

// Each frame gets its own origin, name and reserved byte, so a swapped, lost or zeroed field shows
// up in a comparison. With two frames the origins are (100, 200) and (101, 201). The fixed
// timestamp keeps the bytes the same on every run.
std::vector<uint8_t> SampleDocument(int frames = 2) {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-02 03:04:05");
  scene.Page->BackgroundColor = 0x102030;
  scene.Page->RayWidth = 3;
  for (int i = 0; i < frames; ++i) {
    auto& f = static_cast<ReferenceFrame&>(scene.Append(CreateObjectByClassName(scene, "ReferenceFrame")));
    f.Origin = {100.0f + i, 200.0f + i};
    f.DisplayName = "坐标" + std::to_string(i);
    f.ReservedBlock[7] = static_cast<uint8_t>(i + 1);
  }
  return WriteDocument(scene);
}

// The result is 1000 player bytes, the document, then a 14-byte trailer: a 4-byte document offset
// and a 10-byte marker. The size field inside the document's header then counts the whole file,
// not the document alone.
std::vector<uint8_t> Compiled(const std::vector<uint8_t>& doc) { return BindDocument(FakePlayer(), doc); }

// The scene a player shows before it reads: one axes object.
void MakeNewScene(OpticsScene& scene) {
  // Leaves exactly one object, which tells the outcomes apart: a refused file leaves a count of 1,
  // while an opened one replaces the axes with its own objects.
  scene.ResetScene();
  scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
}

TEST(Document, CompiledDocumentOpensWithItsPageAndObjectsInOrder) {
  OpticsScene scene(100, 100);
  MakeNewScene(scene);
  const ReadResult r = OpenCompiledDocument(scene, Compiled(SampleDocument()));
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(r.messages.empty());
  // Two, not three: the axes placed by MakeNewScene are gone once the document opens.
  ASSERT_EQ(scene.CountObjects(), 2);
  EXPECT_EQ(scene.Objects[0]->DisplayName, "坐标0");
  EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.Objects[1]).Origin, BaseDataStruct(101, 201));
  EXPECT_EQ(scene.Page->BackgroundColor, 0x102030u);
  EXPECT_EQ(scene.Page->RayWidth, 3);
  EXPECT_EQ(scene.Page->Saved, 1);
  // Loading the axes does not move the scene's axis origin.
  EXPECT_EQ(scene.axes.x, 20);
  EXPECT_EQ(scene.axes.y, 300);
}

// The reserved bytes set in SampleDocument must survive too, though no other test here looks at
// them, so a reader that skips them instead of keeping them fails this comparison.
TEST(Document, WriteReadWriteIsByteIdentical) {
  const std::vector<uint8_t> doc = SampleDocument(3);
  OpticsScene scene(100, 100);
  ASSERT_TRUE(OpenDocumentFile(scene, doc).messages.empty());
  EXPECT_EQ(WriteDocument(scene), doc);
  // And through a compiled player, whose size field differs.
  OpticsScene again(100, 100);
  ASSERT_TRUE(OpenDocumentFile(again, Compiled(doc)).messages.empty());
  // The scene was read from a file whose size field counted player and trailer as well. Equality
  // with the bare document therefore also shows that writing computes the size afresh rather than
  // repeating the one it read.
  EXPECT_EQ(WriteDocument(again), doc);
}

TEST(Document, RecordLayoutOfHeaderPageAndAxes) {
  const std::vector<uint8_t> doc = SampleDocument(1);
  ASSERT_GE(doc.size(), kDocumentHeaderSize + kPageRecordSize);
  float version;
  std::memcpy(&version, doc.data(), 4);
  EXPECT_EQ(version, 6.0f);
  // The header's texts sit at fixed offsets, 8, 28 and 58, and each must be followed by a NUL,
  // since the comparison reads them as C strings. Bytes 4 to 7, passed over here, hold the size.
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.data() + 8), "vqs");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.data() + 28), "2026-01-02 03:04:05");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.data() + 58), "vivazo");
  const uint8_t* page = doc.data() + kDocumentHeaderSize;
  EXPECT_EQ(page[4], 0);     // HighQuality
  EXPECT_EQ(page[5], 3);     // RayWidth
  // The colour 0x102030 is stored low byte first, so 0x30 leads. It starts at 9 because RayWidth
  // takes the four bytes from 5 to 8.
  EXPECT_EQ(page[9], 0x30);  // BackgroundColor, red byte first
  // Axes: name "ReferenceFrame", base record (three texts + 31 bytes), origin, reserved.
  const size_t name_len = 14, display = 4 + 5 /* 坐标0 in cp936 */, texts = display + 2 * (4 + 14);
  // For the one frame this gives 18 bytes of class name with its length, 45 of texts (9 for the
  // display name, 18 for each of the other two) and 79 of fixed fields, 142 in all after the page.
  // The display name is 5 bytes because cp936 stores each of its two Chinese characters in two.
  EXPECT_EQ(doc.size(), kDocumentHeaderSize + kPageRecordSize + 4 + name_len + texts + 31 + 8 + 40);
}

// Blanks and control characters around the marker are ignored, and so is what follows a NUL, as
// the 'Z' case shows. Case, a missing letter or an extra letter still count as a different marker.
TEST(Document, MarkerPaddingIsAcceptedButNotAnotherSpelling) {
  const std::vector<uint8_t> good = Compiled(SampleDocument());
  struct Case {
    const char marker[10];
    bool accepted;
  } cases[] = {
      {{'V', 'Q', 'S', 'E', 'X', 'E', 0, 0, 0, 0}, true},
      {{'V', 'Q', 'S', 'E', 'X', 'E', ' ', ' ', ' ', ' '}, true},
      {{' ', 'V', 'Q', 'S', 'E', 'X', 'E', '\r', 0, 'Z'}, true},
      {{'v', 'q', 's', 'e', 'x', 'e', 0, 0, 0, 0}, false},
      {{'V', 'Q', 'S', 'E', 'X', 0, 0, 0, 0, 0}, false},
      {{'V', 'Q', 'S', 'E', 'X', 'E', 'X', 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    // Only the last 10 bytes change. The offset in the 4 bytes before them stays right, so the
    // marker alone decides whether the file opens.
    std::memcpy(file.data() + file.size() - 10, c.marker, 10);
    OpticsScene scene(100, 100);
    MakeNewScene(scene);
    const ReadResult r = OpenCompiledDocument(scene, file);
    EXPECT_EQ(r.opened, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(r.messages, std::vector<std::string>{Because(kMsgBadExe, "文件末尾没有文档的标记 VQSEXE")});
      EXPECT_EQ(scene.CountObjects(), 1);  // the new scene stays
    }
  }
}

// Each refusal is said with its reason after the reader's message.
TEST(Document, RefusalsSayWhyAndLeaveTheSceneAsItWas) {
  // The two size cases add or take 1 from the lowest byte of the size field only. They match their
  // messages as long as that byte doesn't carry or borrow, so the sample's total length must not
  // end in 0xFF or 0x00.
  const std::vector<uint8_t> good = Compiled(SampleDocument());
  // The document starts right after the player, so f[d + 4] is its size field and f[d + 58] its
  // product text. Byte d + 58 + 6 is the NUL after "vivazo"; overwriting it makes the name longer.
  const size_t d = FakePlayer().size();
  const std::string size = std::to_string(good.size());
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string message;
  } cases[] = {
      {"size field + 1", [&](auto& f) { f[d + 4] += 1; },
       Because(kMsgDamaged, "文件头记下的大小 " + std::to_string(good.size() + 1) + " 字节与文件的 " + size +
                                " 字节不符")},
      {"size field - 1", [&](auto& f) { f[d + 4] -= 1; },
       Because(kMsgDamaged, "文件头记下的大小 " + std::to_string(good.size() - 1) + " 字节与文件的 " + size +
                                " 字节不符")},
      {"product text", [&](auto& f) { f[d + 58] = 'V'; }, Because(kMsgBadExe, "文件头的产品名不是 vivazo")},
      {"product text longer", [&](auto& f) { f[d + 58 + 6] = 'x'; },
       Because(kMsgBadExe, "文件头的产品名不是 vivazo")},
      {"offset negative", [&](auto& f) { std::memcpy(&f[f.size() - 14], "\xFF\xFF\xFF\xFF", 4); },
       Because(kMsgBadExe, "文件末尾记下的文档位置 -1 不在文件之内")},
      {"offset past the end", [&](auto& f) { std::memcpy(&f[f.size() - 14], "\0\0\0\x01", 4); },
       Because(kMsgBadExe, "文件末尾记下的文档位置 16777216 不在文件之内")},
      {"offset at the trailer", [&](auto& f) {
         // An offset equal to the trailer's start is still inside the file but leaves no document
         // bytes before the trailer, so the refusal is about the missing header and not about the
         // position.
         const int32_t at = static_cast<int32_t>(f.size() - kTrailerSize);
         std::memcpy(&f[f.size() - 14], &at, 4);
       },
       Because(kMsgBadExe, "文档不足 120 字节的文件头")},
      {"too short", [&](auto& f) { f.erase(f.begin(), f.end() - 12); },
       Because(kMsgBadExe, "文件不足 14 字节的结尾")},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.damage(file);
    OpticsScene scene(100, 100);
    MakeNewScene(scene);
    const ReadResult r = OpenCompiledDocument(scene, file);
    EXPECT_FALSE(r.opened) << c.what;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(scene.CountObjects(), 1) << c.what;
  }
  // A compiled file truncated or extended after binding fails the size check.
  for (int delta : {-1, +1}) {
    std::vector<uint8_t> file = good;
    if (delta < 0) {
      file.erase(file.begin());
    } else {
      file.insert(file.begin(), 0);
    }
    // Keep the offset pointing at the document so only the size differs.
    const int32_t offset = static_cast<int32_t>(d) + delta;
    // Without this the offset would miss the document by one byte and a different check could
    // refuse the file. The document now starts at 999 or 1001, while its size field still holds
    // the length from binding.
    std::memcpy(file.data() + file.size() - 14, &offset, 4);
    OpticsScene scene(100, 100);
    // The reasons are stripped because both directions must give the same message, while the sizes
    // named in the reason differ.
    EXPECT_EQ(WithoutReasons(OpenCompiledDocument(scene, file).messages), std::vector<std::string>{kMsgDamaged});
  }
}

TEST(Document, AnEmptyDocumentGivesAnEmptyScene) {
  OpticsScene scene(100, 100);
  MakeNewScene(scene);
  const ReadResult r = OpenCompiledDocument(scene, Compiled(SampleDocument(0)));
  EXPECT_TRUE(r.opened);
  EXPECT_TRUE(r.messages.empty());
  // Zero shows that an empty document also clears the axes the scene held before.
  EXPECT_EQ(scene.CountObjects(), 0);
}

// A document body with a hand-made object record after the page.
std::vector<uint8_t> WithRecord(const std::function<void(io::Writer&)>& record) {
  // With no frames the document ends right after its page record, so the added bytes are read as
  // the first object. No object count is stored; only the size at byte 4 has to follow the new
  // length.
  std::vector<uint8_t> doc = SampleDocument(0);
  io::Writer w;
  record(w);
  doc.insert(doc.end(), w.Bytes().begin(), w.Bytes().end());
  const int32_t size = static_cast<int32_t>(doc.size());
  std::memcpy(doc.data() + 4, &size, 4);
  return doc;
}

// Save writes the class name ahead of the fields, so the result is a complete object record. The x
// value marks which record an object came from. No scene is needed to write one.
void AxesRecord(io::Writer& w, float x) {
  ReferenceFrame f(nullptr);
  f.Origin = {x, 5};
  f.Save(w);
}

// A name without a class says nothing of how long its record is, so the reader skips the name
// alone. Here no fields follow "Hologram", so the next name begins exactly where reading resumes
// and the second axes are found.
TEST(Document, UnknownClassIsReportedAndReadingGoesOnAfterItsName) {
  const std::vector<uint8_t> doc = WithRecord([](io::Writer& w) {
    AxesRecord(w, 1);
    w.WriteCountedText("Hologram");
    AxesRecord(w, 2);
  });
  OpticsScene scene(100, 100);
  const ReadResult r = OpenDocumentFile(scene, Compiled(doc));
  EXPECT_EQ(r.messages, std::vector<std::string>{"不能生成未知控件:Hologram"});
  ASSERT_EQ(scene.CountObjects(), 2);
  EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.Objects[1]).Origin.x, 2);
}

// A damaged document can hold millions of names no class has, each a
// message box: a few are shown, then the reading stops as damage. A name of
// a megabyte is shown by its beginning, and the reading goes on after it.
TEST(Document, UnknownClassesAreReportedAFewTimesEachByItsBeginning) {
  const std::vector<uint8_t> many = WithRecord([](io::Writer& w) {
    AxesRecord(w, 1);
    // Even turns write an empty name, so the first message ends right after the colon and the
    // second names Hologram.
    for (int i = 0; i < 100000; ++i) w.WriteCountedText(i % 2 ? "Hologram" : "");
    AxesRecord(w, 2);
  });
  OpticsScene scene(100, 100);
  ReadResult r = OpenDocumentFile(scene, Compiled(many));
  // One message for each unknown name up to the limit, then one for the damage that ends the
  // reading. The axes after the names are never reached, which leaves a count of 1.
  ASSERT_EQ(r.messages.size(), static_cast<size_t>(kMaxUnknownClasses) + 1);
  EXPECT_EQ(r.messages[0], "不能生成未知控件:");
  EXPECT_EQ(r.messages[1], "不能生成未知控件:Hologram");
  EXPECT_EQ(r.messages.back(), Because(kMsgDamaged, "未知控件超过 10 个"));
  EXPECT_EQ(scene.CountObjects(), 1);

  const std::string long_name = "光" + std::string(1 << 20, 'X');
  const std::vector<uint8_t> one = WithRecord([&](io::Writer& w) {
    AxesRecord(w, 1);
    w.WriteCountedText(long_name);
    AxesRecord(w, 2);
  });
  r = OpenDocumentFile(scene, Compiled(one));
  // The name is cut after 40 bytes as stored: 光 takes two in cp936, which leaves room for 38 of
  // the X's. The axes behind the megabyte are still read, so the whole name was stepped over.
  EXPECT_EQ(r.messages, std::vector<std::string>{"不能生成未知控件:光" + std::string(38, 'X') + "…"});
  EXPECT_EQ(scene.CountObjects(), 2);

  // Control bytes and NULs in a name are shown escaped, short or long, so
  // the message holds printable text only.
  const struct {
    // The first name is built with its length, 14, because a plain C string would end at the NUL
    // after "Ho".
    std::string name, shown;
  } controls[] = {
      {std::string("Ho\0lo\x1b[2Jgram\x7f", 14), "Ho\\x00lo\\x1B[2Jgram\\x7F"},
      {std::string(2000, '\n'), [] {
         std::string s;
         // The limit of 40 applies before escaping: forty newlines are kept of the 2000, and each
         // is then shown as four characters.
         for (int i = 0; i < 40; ++i) s += "\\x0A";
         return s + "…";
       }()},
  };
  for (const auto& c : controls) {
    const std::vector<uint8_t> doc = WithRecord([&](io::Writer& w) {
      AxesRecord(w, 1);
      w.WriteCountedText(c.name);
      AxesRecord(w, 2);
    });
    r = OpenDocumentFile(scene, Compiled(doc));
    EXPECT_EQ(r.messages, std::vector<std::string>{"不能生成未知控件:" + c.shown});
    EXPECT_EQ(scene.CountObjects(), 2);
  }
}

// The bound is the document's end, not the file's. A 14-byte trailer follows it, so a name of 15
// with 14 bytes left, or a record 10 bytes short, would find enough bytes in the file if the
// trailer were counted.
TEST(Document, HostileLengthsStopWithTheObjectsReadSoFar) {
  // Messages count objects from 1, so the bad record after the one good AxesRecord is the second.
  const std::string past_the_end = "第 2 个物体 ReferenceFrame：记录超出了文件的末尾";
  struct Case {
    const char* what;
    std::function<void(io::Writer&)> tail;
    std::string reason;
  } cases[] = {
      {"negative class name length", [](io::Writer& w) { w.WriteInt32(-5); }, "第 2 个物体的类名长度 -5 超出了文件的末尾"},
      {"class name longer than the document", [](io::Writer& w) { w.WriteInt32(1 << 30); },
       "第 2 个物体的类名长度 1073741824 超出了文件的末尾"},
      {"class name one byte too long",
       [](io::Writer& w) { w.WriteInt32(15); w.WriteBytes(std::vector<uint8_t>(14, 'R')); },
       "第 2 个物体的类名长度 15 超出了文件的末尾"},
      {"three bytes of a length", [](io::Writer& w) { w.WriteByte(1); w.WriteByte(0); w.WriteByte(0); },
       "第 2 个物体的类名不完整"},
      {"display name length huge",
       [](io::Writer& w) { w.WriteCountedText("ReferenceFrame"); w.WriteInt32(0x7FFFFFFF); }, past_the_end},
      {"display name length negative",
       [](io::Writer& w) { w.WriteCountedText("ReferenceFrame"); w.WriteInt32(-1); }, past_the_end},
      {"record cut before its reserved block", [](io::Writer& w) {
         io::Writer full;
         AxesRecord(full, 3);
         // The 10 bytes removed belong to the reserved block, so name and origin are complete, yet
         // the object is still dropped and not kept half read.
         w.WriteBytes(std::span(full.Bytes()).first(full.Size() - 10));
       }, past_the_end},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> doc = WithRecord([&](io::Writer& w) {
      AxesRecord(w, 1);
      c.tail(w);
    });
    OpticsScene scene(100, 100);
    const ReadResult r = OpenDocumentFile(scene, Compiled(doc));
    EXPECT_TRUE(r.opened) << c.what;
    EXPECT_EQ(r.messages, std::vector<std::string>{Because(kMsgDamaged, c.reason)}) << c.what;
    // The file still counts as opened, and the object read before the damage stays in the scene.
    EXPECT_EQ(scene.CountObjects(), 1) << c.what;
  }
}

// Every stroke of a trace and every outline costs in proportion to its pen:
// a width no picture needs is refused, with the objects before it kept.
TEST(Document, PenWidthsBeyondWhatAPictureNeedsAreRefused) {
  // Both ends of the range, 0 and kMaxPenWidth, are accepted; the expected texts with 65 hold only
  // while the limit is 64. A bad ray width stops at the page record, before any object, so none is
  // kept. A bad line width belongs to the second object, so the first remains.
  const struct {
    int ray_width, line_width;
    std::string refusal;  // empty: read
    int objects;          // kept
  } cases[] = {
      {0, 0, "", 2},
      {kMaxPenWidth, kMaxPenWidth, "", 2},
      {kMaxPenWidth + 1, 2, Because(kMsgRayWidthOutOfRange, "页面记录中为 65"), 0},
      {-1, 2, Because(kMsgRayWidthOutOfRange, "页面记录中为 -1"), 0},
      {1'000'000'000, 2, Because(kMsgRayWidthOutOfRange, "页面记录中为 1000000000"), 0},
      {2, kMaxPenWidth + 1, Because(kMsgLineWidthOutOfRange, "第 2 个物体 FlatMirror：线宽为 65"), 1},
      {2, 1 << 30, Because(kMsgLineWidthOutOfRange, "第 2 个物体 FlatMirror：线宽为 1073741824"), 1},
      {2, -5, Because(kMsgLineWidthOutOfRange, "第 2 个物体 FlatMirror：线宽为 -5"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ray_width) + " " + std::to_string(c.line_width));
    OpticsScene written(100, 100);
    FillNewDocumentHeader(written.DocumentHeader, "2026-01-02 03:04:05");
    written.Page->RayWidth = c.ray_width;
    written.Append(CreateObjectByClassName(written, "ReferenceFrame"));
    written.Append(CreateObjectByClassName(written, "FlatMirror")).LineWidth = c.line_width;
    OpticsScene scene(100, 100);
    const ReadResult r = OpenDocumentFile(scene, WriteDocument(written));
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.messages, c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(scene.CountObjects(), c.objects);
  }
}

TEST(Document, NoTruncationPointReadsOutsideTheFile) {
  const std::vector<uint8_t> doc = SampleDocument(3);
  for (size_t n = 0; n <= doc.size(); ++n) {
    std::vector<uint8_t> cut(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(n));
    // The size field fills bytes 4 to 7, so it can be set only when 8 bytes are there. Setting it
    // to the shortened length lets the cut get past the size check and reach the code that reads
    // the page and the objects.
    if (cut.size() >= 8) {
      const int32_t size = static_cast<int32_t>(cut.size());
      std::memcpy(cut.data() + 4, &size, 4);
    }
    OpticsScene scene(100, 100);
    const ReadResult r = OpenDocumentFile(scene, cut);
    // Only the whole document must open without messages. A cut exactly between two records leaves
    // a valid, shorter document, so an opened cut may have none either.
    if (n == doc.size()) {
      EXPECT_TRUE(r.messages.empty());
    }
    // Within its header, it is said to be cut short; empty, to be empty.
    if (!r.opened) {
      EXPECT_TRUE(!r.messages.empty() || (r.cut_short && n < kDocumentHeaderSize) ||
                  (n == 0 && r.unreadable_reason == "文件是空的"))
          << n;
    }
  }
}

}  // namespace
}  // namespace optics
