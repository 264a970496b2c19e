// The seven courseware generations a mechanics control reads, each opening from
// the bytes it holds, and a lesson past an experiment file's bound refused.
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

// An older courseware: one ball, one variable, one program, no elements.
std::vector<uint8_t> OldCourseware(const std::string& tag, int32_t panel_flag) {
  const bool v250 = tag == "ploxin2.50" || tag == "ploxin3.00";
  const bool v35 = tag == "ploxin3.50";
  FileBytes f;
  f.Str(tag);
  if (tag != "ploxin2.50") f.I32(panel_flag);
  f.I32(100).I32(200).I32(150).F64(0.1).F64(0.0005);
  if (v250) {
    f.U8(1).U8(1).U8(0).I32(0xFFFFFF).I32(1).I32(0).F64(2).F64(3).I32(1).I32(2);
    f.F64(0).F64(9.8).F64(6.672e-11).F64(9e9).F64(3e8).Zeros(5).I32(-1);
  } else {
    f.U8(1).U8(0).U8(1).I32(0xFFFFFF).I32(2).I32(0x101010);
    f.F64(4).F64(5).I32(0xFF).I32(0xFF00).F64(6);
    for (int i = 0; i < 11; ++i) f.I32(i);
    f.F64(1.5).F64(9.7).F64(6e-11).F64(9e9).F64(3e8).U8(1).U8(0).U8(0).U8(0).U8(1).I32(0);
  }
  for (int t = 0; t < 13; ++t) f.I32(0).I32(0);
  f.I32(0).I32(0).I32(0).I32(0).I32(0);  // measurements, multi-line notes, points + counter, notes
  f.I32(1);
  if (v250) {
    std::vector<uint8_t> rec(304, 0);
    FileBytes x;
    x.F64(2.5);
    std::copy(x.b.begin(), x.b.end(), rec.begin());
    f.b.insert(f.b.end(), rec.begin(), rec.end());
  } else {
    std::vector<uint8_t> rec(480, 0);
    rec[0] = mech::kBall;
    f.b.insert(f.b.end(), rec.begin(), rec.end());
  }
  f.I32(1).Zeros(v250 ? 20 : 50);
  f.I32(1).Zeros(52).I32(1).Zeros(16);  // one variable, one program; no curve settings
  if (v35) f.I32(0);                    // no function objects
  f.Text("球").Text("");
  f.Text("t").Text("Time").Text("0");
  f.Texts(500);
  if (v35) f.Block(mech::testing::FakeBmp());  // every object's picture
  f.U8(0);
  return f.b;
}

// Read from the bytes the control holds, every tag's pictures are parts of
// them, not copies, and the sensor variant's tag copies nothing either.
TEST(WebCourseware, EachOfTheSevenTagsOpens) {
  WebFixture f;
  mech::ExperimentMedia background;
  background.background_mode = mech::kBackgroundTopLeft;
  background.background = std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
  ExportBall(f.folder, "lab", 4, true, {}, background);
  std::ifstream in(f.folder.path / "lab.nxp", std::ios::binary);
  std::vector<uint8_t> current((std::istreambuf_iterator<char>(in)), {});
  for (const char* tag : {"       5.0", "       5s0", "tovra.y5.0"}) {
    std::vector<uint8_t> bytes = current;
    std::copy(tag, tag + 10, bytes.begin());
    const io::SharedBytes held(std::move(bytes));
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const mech::WebCourseware r = mech::ReadWebCourseware(held, nullptr, model, media, &held);
    ASSERT_TRUE(r.Ok()) << tag << " " << r.detail;
    EXPECT_EQ(r.panel_flag, 1) << tag;
    EXPECT_EQ(model->objects[0].name, "lab") << tag;
    EXPECT_EQ(media.background, background.background) << tag;
    EXPECT_TRUE(media.background.data() > held.data() && media.background.end() <= held.end())
        << tag << ": a part of the courseware's bytes";
  }
  for (const char* tag : {"ploxin2.50", "ploxin3.00", "ploxin3.20", "ploxin3.50"}) {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const io::SharedBytes held(OldCourseware(tag, 1));
    const mech::WebCourseware r = mech::ReadWebCourseware(held, nullptr, model, media, &held);
    ASSERT_TRUE(r.Ok()) << tag << " " << r.detail;
    const io::SharedBytes& picture = media.objects[0].bitmap;
    if (!picture.empty()) {
      EXPECT_TRUE(picture.data() > held.data() && picture.end() <= held.end()) << tag << ": a part of the courseware's bytes";
    }
    // 2.50 has no panel flag: its panel stays.
    EXPECT_EQ(r.panel_flag, std::string(tag) == "ploxin2.50" ? 0 : 1) << tag;
    EXPECT_EQ(model->objects[0].kind, mech::kBall) << tag;
    EXPECT_EQ(model->objects[0].name, "球") << tag;
    EXPECT_EQ(!media.objects[0].bitmap.empty(), std::string(tag) == "ploxin3.50") << tag;
  }
  // Torvane's own older tags, a damaged file and a truncated one are refused.
  auto model = mech::NewModel();
  mech::ExperimentMedia media;
  std::vector<uint8_t> other = OldCourseware("ploxin3.20", 0);
  std::copy_n("tovra.y3.2", 10, other.begin());
  EXPECT_EQ(mech::ReadWebCourseware(other, nullptr, model, media).status, mech::WebCoursewareStatus::kUnknownTag);
  std::vector<uint8_t> truncated(current.begin(), current.end() - 3);
  EXPECT_EQ(mech::ReadWebCourseware(truncated, nullptr, model, media).status, mech::WebCoursewareStatus::kInvalid);
  EXPECT_EQ(model->objects[0].kind, 0);  // untouched on failure
}

// A file as the bytes of a courseware, mapped rather than read: a file of
// hundreds of megabytes that is mostly a hole costs nothing to hold.
io::SharedBytes MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  const size_t size = static_cast<size_t>(std::filesystem::file_size(path));
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (at == MAP_FAILED) return {};
  std::shared_ptr<const void> owner(at, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
  return io::SharedBytes(std::move(owner), std::span<const uint8_t>(static_cast<const uint8_t*>(at), size));
}

// The lesson a courseware carries is held to the bound of an experiment
// file: a current courseware's by where its lesson ends, before the sounds
// that follow; an older one's, which is its lesson and a panel flag (none in
// 2.50), by its size, unread.
TEST(WebCourseware, ALessonPastTheBoundOfAnExperimentFileIsRefused) {
  WebFixture f;
  const uint64_t bound = mech::kMaxExperimentFileBytes;
  const std::string path = (f.folder.path / "lesson.nxp").string();
  std::vector<uint8_t> sound = mech::crafted::Le32(1);  // one sound, then the panel flag
  for (const auto& part : {mech::crafted::Le32(5), std::vector<uint8_t>{'a', '.', 'w', 'a', 'v', 0},
                           mech::crafted::Le32(3), std::vector<uint8_t>{'R', 'I', 'F'}, mech::crafted::Le32(0)})
    sound.insert(sound.end(), part.begin(), part.end());
  const struct {
    const char* tag;
    uint64_t lesson;  // for an older tag, the size of the file
    bool past;
  } cases[] = {{"       5.0", bound, false},       {"       5.0", bound + 1, true},
               {"ploxin3.20", bound + 4, false},  {"ploxin3.20", bound + 5, true},
               {"ploxin2.50", bound, false},      {"ploxin2.50", bound + 1, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.tag) + " " + std::to_string(k.lesson));
    const bool older = std::string(k.tag).starts_with("ploxin");
    if (older) {
      ASSERT_TRUE(io::WriteFileAtomic(path, OldCourseware(k.tag, 1)));
      std::filesystem::resize_file(path, k.lesson);
    } else {
      mech::crafted::WriteLessonOfSize(path, k.lesson, {}, sound);
    }
    const io::SharedBytes held = MappedFile(path);
    ASSERT_EQ(held.size(), std::filesystem::file_size(path));
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const mech::WebCourseware r = mech::ReadWebCourseware(held, nullptr, model, media, &held);
    if (k.past) {
      EXPECT_EQ(r.status, mech::WebCoursewareStatus::kPastBound);
      const uint64_t lesson = older && std::string(k.tag) != "ploxin2.50" ? k.lesson - 4 : k.lesson;
      EXPECT_EQ(r.reason, "课件中的实验有 " + std::to_string(lesson) + " 字节，实验文件至多 " + std::to_string(bound) +
                              " 字节。");
      EXPECT_TRUE(r.sounds.empty());
    } else {
      EXPECT_NE(r.status, mech::WebCoursewareStatus::kPastBound) << r.reason;
      if (!older) {
        ASSERT_TRUE(r.Ok()) << r.detail;
        ASSERT_EQ(r.sounds.size(), 1u);
        EXPECT_EQ(r.sounds[0].name, "a.wav");
      }
    }
  }
}

// Writes the fixtures above as the seeds of the payload and page fuzzers.
TEST(WebCourseware, FixturesSeedTheFuzzCorpus) {
  if (std::getenv("TORVANE_WRITE_CORPUS") == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write";
  WebFixture f;
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::string root = source ? source : "../../..";
  const std::string payloads = io::JoinPath(root, "fuzz/corpus/payload");
  const std::string pages = io::JoinPath(root, "fuzz/corpus/web_page");
  ExportBall(f.folder, "lab", 4, true);
  for (const char* name : {"lab.nxp"}) {
    std::filesystem::copy_file(f.folder.path / name, std::filesystem::path(payloads) / "courseware_50.nxp",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::copy_file(f.folder.path / "lab.htm", std::filesystem::path(pages) / "exported.htm",
                             std::filesystem::copy_options::overwrite_existing);
  for (const char* tag : {"ploxin2.50", "ploxin3.00", "ploxin3.20", "ploxin3.50"}) {
    std::string name = std::string("courseware_") + (tag + 6);
    name.erase(name.find('.'), 1);
    EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(payloads, name + ".nxp"), OldCourseware(tag, 1)));
  }
  // A compiled player with a sound, on a small stand-in for the program.
  auto m = mech::NewModel();
  std::ifstream in(f.folder.path / "lab.nxp", std::ios::binary);
  std::vector<uint8_t> nxp((std::istreambuf_iterator<char>(in)), {});
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::ReadWebCourseware(nxp, nullptr, m, media).Ok());
  f.folder.Write("ding.wav", "RIFF-sound");
  m->notes[0].frame = 1;
  m->programs.count = 2;
  const std::string template_path = f.folder.Write("player", io::testing::StandInProgram("PLAYER"));
  ASSERT_TRUE(mech::CompileExperiment(*m, media, mech::CompileOptions{}, 1, template_path,
                                      io::JoinPath(payloads, "compiled_player"), ""));
  EXPECT_TRUE(io::WriteFileAtomic(
      io::JoinPath(pages, "both.htm"),
      std::string("<html><object id=o classid=\"clsid:46065AA7-E4A8-4896-A815-2D842E62E802\" width=600 height=400>"
                  "</object>\n<object id=m classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\"></object>\n"
                  "<script>\no.caption=location.href\no.filename=\"le\\x41ns.exo\"\nm.caption=location.href\n"
                  "m.filename='lab%20one.nxp'\n</script></html>\n")));
}

}  // namespace web_tests
