// The web controls as a page uses them: the seven courseware generations,
// downloads from a loopback HTTP server, pages opened from disk, failures,
// and several controls on one page each playing on its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/left_out_pictures.h"
#include "mechanics/files/tests/past_bound_lesson.h"
#include "mechanics/files/tests/png_background.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/testing/pictures.h"
#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/server_socket.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/text/percent.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/testing/pump_until.h"
#include "shells/web/page.h"
#include "shells/web/web_host.h"

namespace {

using io::testing::ShellWord;
using mech::testing::FileBytes;

using ui::testing::PumpUntil;

// How long a server that never stops sending goes on at most: it stops as
// soon as the viewer refuses it, which a test waits for however loaded the
// machine is; a cut before would be another outcome.
constexpr int kEndlessMs = 120'000;

using Folder = io::testing::TempFolder;
using io::testing::ReadSourceFile;

// How many pixels of every second row and column differ between two drawings
// of the same size.
int ChangedPixels(const gfx::Bitmap& before, const gfx::Bitmap& after) {
  int changed = 0;
  for (int y = 0; y < before.Height(); y += 2)
    for (int x = 0; x < before.Width(); x += 2) changed += before.Pixel(x, y) != after.Pixel(x, y);
  return changed;
}

// A ball moving right at `vx` m/s, exported as courseware NAME.nxp with its
// page NAME.htm.
void ExportBall(const Folder& folder, const std::string& name, double vx, bool full_screen = false,
                const std::function<void(mech::Model&)>& adjust = {}, const mech::ExperimentMedia& media = {}) {
  auto m = mech::NewModel();
  m->settings.origin_x = 100;
  m->settings.origin_y = 150;
  mech::S_OBJ& o = m->objects[0];
  o.kind = mech::kBall;
  o.x0 = o.x = 1;
  o.y0 = o.y = 1;
  o.vx0 = o.vx = vx;
  o.r = 0.08;
  o.m0 = o.m = 1;
  o.enable = o.visible = 1;
  o.red = 255;
  o.name = name;
  o.pic_left = o.pic_top = -8;
  o.pic_right = o.pic_bottom = 8;
  mech::SUB_STRUCT a;
  a.kind = mech::kMovingObject;
  a.enable = a.visible = 1;
  a.name = o.name;
  m->registry.Add(a);
  m->settings.use_gravity = 0;
  m->settings.scale = 0.01;
  if (adjust) adjust(*m);
  mech::CoursewareSettings settings;
  settings.full_screen = full_screen;
  ASSERT_TRUE(mech::ExportCourseware(*m, media, settings, (folder.path / (name + ".nxp")).string(), ""));
}

// An optics courseware: an example document closed by its trailer.
std::string OpticsCourseware(const std::string& example) {
  const std::string exo = ReadSourceFile("examples/optics/" + example);
  const std::vector<uint8_t> bound =
      optics::BindDocument({}, std::vector<uint8_t>(exo.begin(), exo.end()));
  return std::string(bound.begin(), bound.end());
}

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

struct WebFixture {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  Folder folder;
};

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

TEST(TorvaneWeb, PlaysCoursewareDownloadedFromThePagesServer) {
  WebFixture f;
  ExportBall(f.folder, "lab", 4);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("TorvaneWeb");
  form.Show();
  form.OpenPage(server.Url("lab.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    return form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1;
  }));
  shells::TQuillmarkVxActiveFormX& c = *form.mechanics_controls[0];
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/lab.htm", "/lab.nxp"}));
  EXPECT_EQ(c.model->objects[0].name, "lab");
  EXPECT_EQ(c.courseware_file, c.download_file);
  // The caption names where it came from, not the private file it went to.
  EXPECT_EQ(c.Caption(), std::string(shells::kWebCaptionPrefix) + server.Url("lab.nxp"));
  EXPECT_EQ(c.Panel1.Height(), 33);
  EXPECT_EQ(c.surfaces.back_buffer.Height(), 735);
  // It runs, and stop puts the ball back; its timer goes only while it runs.
  EXPECT_TRUE(c.SpeedButton1.Enabled());
  EXPECT_FALSE(c.Timer1.Enabled());
  c.SpeedButton1.Click();
  EXPECT_TRUE(c.Timer1.Enabled());
  ASSERT_TRUE(PumpUntil([&] { return c.model->settings.t > 0.05; }));
  EXPECT_GT(c.model->objects[0].x, 1.1);
  c.SpeedButton3.Click();
  EXPECT_FALSE(c.Timer1.Enabled());
  c.SpeedButton3.Click();
  EXPECT_TRUE(c.Timer1.Enabled());
  c.SpeedButton2.Click();
  EXPECT_EQ(c.model->objects[0].x, 1.0);
  EXPECT_FALSE(c.Timer1.Enabled());

  // A second put resolves against the page, not the caption the load set.
  c.SetFileName("lab.nxp");
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 3; }));
  EXPECT_EQ(server.Requests().back(), "/lab.nxp");
}

TEST(TorvaneWeb, OpensThePageFromDiskAndTwoControlsPlayApart) {
  WebFixture f;
  ExportBall(f.folder, "slow", 1);
  ExportBall(f.folder, "fast", 8);
  const std::string page =
      "<html>\r\n<OBJECT id=\"a\" classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\" width=500 height=300>"
      "</OBJECT>\r\n<OBJECT id=\"b\" classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\" width=500 "
      "height=300></OBJECT>\r\n<script>\r\na.caption=location.href\r\na.filename=\"slow.nxp\"\r\n"
      "b.caption=location.href\r\nb.filename=\"fast.nxp\"\r\n</script></html>\r\n";
  const std::string path = f.folder.Write("two pages.htm", page);
  shells::TWebPageForm form("TorvaneWeb");
  form.Show();
  form.OpenPage("file://" + path);
  ASSERT_EQ(form.mechanics_controls.size(), 2u);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  shells::TQuillmarkVxActiveFormX &a = *form.mechanics_controls[0], &b = *form.mechanics_controls[1];
  EXPECT_EQ(a.model->objects[0].name, "slow");
  EXPECT_EQ(b.model->objects[0].name, "fast");
  EXPECT_NE(a.sound_folder, b.sound_folder);
  b.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return b.model->settings.t > 0.05; }));
  EXPECT_EQ(a.model->settings.t, 0.0);
  EXPECT_EQ(a.model->objects[0].x, 1.0);
  a.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return a.model->settings.t > 0.05; }));
  b.SpeedButton2.Click();
  EXPECT_EQ(b.model->objects[0].x, 1.0);
  EXPECT_EQ(a.model->engine.engine_running, 1);
  EXPECT_NEAR(a.model->objects[0].x, 1 + 1 * a.model->settings.t, 0.05);
}

// A page names its courseware in whatever its editor saved it in: the export's
// code page 936, UTF-8 with or without a mark (what editors save today), or
// a charset its head declares. Each finds the Chinese-named courseware.
TEST(TorvaneWeb, APageFindsItsChineseNamedCoursewareInTheEncodingsEditorsSave) {
  WebFixture f;
  ExportBall(f.folder, "力学课件", 1);
  const std::string object =
      "<OBJECT id=\"a\" classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\" width=500 height=300></OBJECT>\n";
  auto script = [](const std::string& name) {
    return "<script>\na.caption=location.href\na.filename=\"" + name + ".nxp\"\n</script>\n";
  };
  const std::string gbk_name = text::ToCp936("力学课件");
  const struct {
    const char* what;
    std::string page;
  } cases[] = {
      {"code page 936, undeclared", "<html>" + object + script(gbk_name) + "</html>"},
      {"code page 936, declared gb2312",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>" + object +
           script(gbk_name) + "<p>" + text::ToCp936("说明") + "</p></html>"},
      {"UTF-8 without a mark", "<html>" + object + script("力学课件") + "</html>"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF<html>" + object + script("力学课件") + "</html>"},
      {"UTF-8 declared", "<html><head><meta charset=\"UTF-8\"></head>" + object + script("力学课件") + "</html>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.scripted.messages.clear();
    const std::string path = f.folder.Write("page" + std::to_string(n++) + ".htm", c.page);
    shells::TWebPageForm form("TorvaneWeb");
    form.Show();
    form.OpenPage(path);
    ASSERT_EQ(form.mechanics_controls.size(), 1u);
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "力学课件");
  }
}

// Courseware with a curve object: its frame shows as soon as the page has
// loaded, and a run plots the ball's x against t.
TEST(TorvaneWeb, ACurveObjectShowsItsFrameAndPlotsTheRun) {
  WebFixture f;
  ExportBall(f.folder, "curve", 4, false, [](mech::Model& m) {
    mech::RegisterElementVariables(m, mech::kMovingObject, "curve");
    mech::FUN_GRAPH& g = m.fun_graphs[0];
    g.used = 1;
    g.center_x = 300, g.center_y = 200;
    for (int k = 0; k < mech::kFunGraphCurves; ++k) g.x_vars[k] = g.y_vars[k] = "NULL";
    g.x_vars[0] = "t";
    g.y_vars[0] = "curve.x";
  });
  const std::string page = f.folder.Write(
      "curve.htm", "<html><OBJECT id=a classid=\"clsid:" + std::string(shells::kMechanicsClassId) +
                       "\" width=500 height=300></OBJECT>\n<script>\na.caption=location.href\n"
                       "a.filename=\"curve.nxp\"\n</script></html>\n");
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage("file://" + page);
  ASSERT_EQ(form.mechanics_controls.size(), 1u);
  shells::TQuillmarkVxActiveFormX& c = *form.mechanics_controls[0];
  ASSERT_EQ(c.model->edit.scene_ready, 1);
  // The frame (origin 120, 120 of a 240 x 240 plot) centred on (300, 200).
  const gfx::Bitmap& scene = c.surfaces.back_buffer;
  EXPECT_EQ(scene.Pixel(300, 100), gfx::clBlack);   // the y axis
  EXPECT_EQ(scene.Pixel(200, 200), gfx::clBlack);   // the x axis
  EXPECT_EQ(scene.Pixel(190, 90), gfx::clWhite);    // the background
  c.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return c.model->settings.t > 0.3; }));
  c.SpeedButton3.Click();
  // x = 1 + 4t: at t = 0.25 the plot passes column 120 + 7.5, row 240 - 120 - 60.
  const gfx::Bitmap& plot = c.surfaces.fun_bitmap[0];
  const auto navy = static_cast<gfx::Color>(c.model->fun_graphs[0].series_colors[0]);
  bool near = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) near = near || plot.Pixel(127 + dx, 60 + dy) == navy;
  EXPECT_TRUE(near);
}

// The viewer is a window of its own: it opens in the middle of the screen.
TEST(TorvaneWeb, TheViewerOpensInTheMiddleOfTheScreen) {
  shells::TWebPageForm form("TorvaneWeb");
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return form.Visible(); }));
  const gfx::Rect screen = ui::AvailableScreenArea(form);
  EXPECT_GE(form.Left(), screen.left);
  EXPECT_GE(form.Top(), screen.top);
  EXPECT_NEAR(form.Left() + form.Width() / 2, (screen.left + screen.right) / 2, 2);
  EXPECT_NEAR(form.Top() + form.Height() / 2, (screen.top + screen.bottom) / 2, 2);
}

TEST(TorvaneWeb, FailedDownloadsAndFilesSayWhatWentWrong) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  // A 404 is a failure, not courseware: the address sought and the
  // server's answer follow the control's words.
  c.SetCaption(server.Url("page.htm"));
  c.SetFileName("missing.nxp");
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  const std::string missing = "网络连接失败（" + server.Url("missing.nxp") + "：服务器回答 404 Not Found）";
  EXPECT_EQ(f.scripted.messages[0].text, missing);
  EXPECT_EQ(c.Label5.Caption(), "missing.nxp：" + missing) << "the file's name first, which a narrow object shows";
  EXPECT_EQ(c.model->edit.scene_ready, 0);
  // A host that does not resolve.
  f.scripted.messages.clear();
  c.SetCaption("");
  c.SetFileName("http://no-such-host.invalid/lab.nxp");
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（http://no-such-host.invalid/lab.nxp：找不到这个服务器，或这不是 http 地址）");
  // A local file that is missing, and one of no known generation.
  f.scripted.messages.clear();
  c.SetFileName((f.folder.path / "none.nxp").string());
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text,
            "不能打开这个文件,请检查这个文件是否存在.（" + (f.folder.path / "none.nxp").string() + "：文件不存在）");
  EXPECT_EQ(f.scripted.messages[0].title, "提示");
  EXPECT_EQ(c.Label5.Caption(), "none.nxp：" + f.scripted.messages[0].text);
  const std::string bad = f.folder.Write("bad.nxp", "<html>not found</html>");
  c.SetFileName(bad);
  ASSERT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_EQ(f.scripted.messages[1].text, "不能打开此版本的实验,请从www.quillmark.cn中下载最新网络插件。（" + bad + "）");
  EXPECT_EQ(c.Label5.Caption(), "bad.nxp：" + f.scripted.messages[1].text);
  EXPECT_FALSE(c.SpeedButton1.Enabled());
  // A courseware past a bound of what a lesson holds says which and why,
  // first: no newer control would open it.
  ExportBall(f.folder, "steps", 4, false, [](mech::Model& m) { m.settings.substeps = 20000; });
  c.SetFileName((f.folder.path / "steps.nxp").string());
  ASSERT_EQ(f.scripted.messages.size(), 3u);
  const std::string steps = (f.folder.path / "steps.nxp").string();
  EXPECT_EQ(f.scripted.messages[2].text,
            "每脉扫描次数为 20000，应在 1 到 10000 之间。\n因此不能打开这个实验。（" + steps + "）");
  EXPECT_EQ(c.Label5.Caption(), "steps.nxp：每脉扫描次数为 20000，应在 1 到 10000 之间。（" + steps + "）");
  EXPECT_FALSE(c.SpeedButton1.Enabled());
  // Below its range as above it: the value and the range first, naming the
  // courseware, and no newer control is offered.
  ExportBall(f.folder, "zero_steps", 4, false, [](mech::Model& m) { m.settings.substeps = 0; });
  c.SetFileName((f.folder.path / "zero_steps.nxp").string());
  ASSERT_EQ(f.scripted.messages.size(), 4u);
  EXPECT_EQ(f.scripted.messages[3].text, "每脉扫描次数为 0，应在 1 到 10000 之间。\n因此不能打开这个实验。（" +
                                             (f.folder.path / "zero_steps.nxp").string() + "）");
  EXPECT_FALSE(c.SpeedButton1.Enabled());
  // A name past what a control takes says so after the control's words.
  try {
    c.SetFileName(std::string(600, 'a'));
    ADD_FAILURE() << "a name past the bound was taken";
  } catch (const std::invalid_argument& e) {
    const std::string_view said = e.what();
    EXPECT_TRUE(said.starts_with("不能打开这个文件,请检查这个文件是否存在.（课件的路径有 ")) << said;
    EXPECT_TRUE(said.ends_with(" 字节，至多 499 字节）")) << said;
  }
}

// A page may ask for any number of controls; the viewer makes the first
// kMaxPageControls of the kinds it knows and says that it left the rest.
TEST(TorvaneWeb, APageOfManyObjectsShowsTheFirstFewAndSaysSo) {
  WebFixture f;
  ExportBall(f.folder, "lab", 4);
  std::string page = "<html><object id=u classid=\"clsid:00000000-0000-0000-0000-000000000000\"></object>\n";
  for (int i = 0; i < 200; ++i) {
    page += "<object id=m" + std::to_string(i) + " classid=\"clsid:" +
            (i % 2 ? shells::kOpticsClassId : shells::kMechanicsClassId) + "\" width=200 height=100></object>\n";
  }
  page += "<script>\nm0.caption=location.href\nm0.filename=\"lab.nxp\"\n</script></html>\n";
  const std::string path = f.folder.Write("many.htm", page);
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(path);
  EXPECT_EQ(form.mechanics_controls.size() + form.optics_controls.size(), shells::kMaxPageControls);
  EXPECT_EQ(form.optics_controls.size(), shells::kMaxPageControls / 2);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, shells::PageTooFullMessage());
  EXPECT_EQ(f.scripted.messages[0].title, "TorvaneWeb");
  EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "lab");
  EXPECT_TRUE(form.page_done);
}

// Pages and courseware on disk larger than any of their kind are refused by
// their size with the reader's message, before they are read.
TEST(TorvaneWeb, FilesLargerThanAnyDocumentAreRefusedUnread) {
  WebFixture f;
  auto huge = [&](const std::string& name) {
    const std::string path = f.folder.Write(name, "       5.0");
    std::filesystem::resize_file(path, uint64_t{1} << 30);
    return path;
  };
  shells::TWebPageForm form("TorvaneWeb");
  const std::string page = huge("page.htm");
  std::fstream(page, std::ios::in | std::ios::out | std::ios::binary) << "<html>";
  form.OpenPage(page);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "文件太大,不能打开（" + page + "：网页有 1073741824 字节，至多 67108864 字节）");
  EXPECT_TRUE(form.page_done);
  shells::TQuillmarkVxActiveFormX m(form.Box);
  const std::string lab = huge("lab.nxp");
  m.SetFileName(lab);
  ASSERT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_EQ(f.scripted.messages[1].text, "文件太大,不能打开（" + lab + "：课件有 1073741824 字节，力学课件至多 " +
                                             std::to_string(mech::kMaxPayloadBytes) + " 字节）");
  EXPECT_EQ(m.Label5.Caption(), "lab.nxp：" + f.scripted.messages[1].text);
  EXPECT_FALSE(m.SpeedButton1.Enabled());
  // An optics courseware whose document would start at the file's start.
  const std::string lens = huge("lens.exo");
  std::vector<uint8_t> trailer(optics::kTrailerSize, 0);
  std::copy_n(optics::kMarker, 6, trailer.begin() + 4);
  ASSERT_TRUE(io::AppendFile(lens, trailer));
  shells::TLumoraEX o(form.Box);
  const size_t objects = o.scene->Objects.size();
  o.SetFileName(lens);
  ASSERT_EQ(f.scripted.messages.size(), 3u);
  EXPECT_EQ(f.scripted.messages[2].text,
            optics::Because(optics::kMsgDocumentTooLarge,
                            "文件“lens.exo”中的文档有 1073741824 字节，光学文档至多 " +
                                std::to_string(optics::kMaxDocumentBytes) +
                                " 字节：图片合计 4000 万像素、每像素至多 4 字节，其余至多 64 MiB"));
  EXPECT_EQ(o.scene->Objects.size(), objects);
}

// A courseware's lesson past the bound of an experiment file is refused as
// Torvane and the player refuse the file, from disk and over HTTP, naming
// the courseware, before any of its pictures is decoded; nothing of a
// refused download is written. The lesson is a hole in its file: none of
// its megabytes is written (a lesson at the bound is read as any other,
// WebCourseware.ALessonPastTheBoundOfAnExperimentFileIsRefused). Each way
// reads or downloads its hundreds of megabytes, a test of its own.
void PastBoundLessonIsRefused(bool over_http) {
  WebFixture f;
  const uint64_t bound = mech::kMaxExperimentFileBytes;
  std::vector<uint8_t> no_sounds = mech::crafted::Le32(0);  // and the panel flag
  no_sounds.resize(8, 0);
  const std::string past = (f.folder.path / "past.nxp").string();
  mech::crafted::WriteLessonOfSize(past, bound + 1, {}, no_sounds);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  const std::string refusal =
      "课件中的实验有 " + std::to_string(bound + 1) + " 字节，实验文件至多 " + std::to_string(bound) + " 字节。";
  const std::string given = over_http ? server.Url("past.nxp") : past;
  c.SetFileName(given);
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  EXPECT_EQ(f.scripted.messages[0].text, refusal + "\n因此不能打开这个实验。（" + given + "）");
  EXPECT_EQ(c.Label5.Caption(), "past.nxp：" + refusal + "（" + given + "）");
  EXPECT_EQ(c.model->edit.scene_ready, 0);
  EXPECT_FALSE(c.SpeedButton1.Enabled());
  EXPECT_FALSE(std::filesystem::exists(c.download_file));
}

TEST(TorvaneWeb, ALessonPastTheBoundOfAnExperimentFileIsRefusedFromDisk) { PastBoundLessonIsRefused(false); }

TEST(TorvaneWeb, ALessonPastTheBoundOfAnExperimentFileIsRefusedOverHttp) { PastBoundLessonIsRefused(true); }

// A courseware downloaded whole and read is written where the control keeps
// it before it plays; one that cannot be written there is not played, and
// says where it could not go.
TEST(TorvaneWeb, ADownloadThatCannotBeKeptIsNotPlayed) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  // A download left where the control keeps it fails on this machine, not
  // on the network: the folder and the cause are said, for each kind of
  // control, on a page and alone.
  const std::string gone = (f.folder.path / "gone").string();
  // A disk that fills part way leaves nothing of the copy in the folder.
  const struct {
    bool full_disk;
    bool on_page;
    uint64_t room = 0;  // what the full disk takes first
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}, {true, false, 10}, {true, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.full_disk ? "a full disk" : "a folder gone") + (c.on_page ? ", on a page" : "") + " " +
                 std::to_string(c.room));
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    shells::TQuillmarkVxActiveFormX m(form.Box);
    shells::TLumoraEX o(form.Box);
    const size_t objects = o.scene->Objects.size();
    if (c.on_page) m.page_courseware = o.page_courseware = &form.courseware;
    if (!c.full_disk) {
      m.download_file = io::JoinPath(gone, "qmkmap.nxp");
      o.download_file = io::JoinPath(gone, "lens.exo");
    }
    const std::string folder = c.full_disk ? io::FolderOf(m.download_file) : gone;
    const std::string why = c.full_disk ? "磁盘已满，没有剩余的空间" : "路径中的文件夹不存在";
    io::FailScratchWritesForTests(c.full_disk ? ENOSPC : 0, c.room);
    m.SetFileName(server.Url("lab.nxp"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    o.SetFileName(server.Url("lens.exo"));
    ASSERT_TRUE(PumpUntil([&] { return f.scripted.messages.size() == 2; }));
    io::FailScratchWritesForTests(0);
    EXPECT_EQ(f.scripted.messages[0].text,
              "不能把收到的课件写进临时文件夹“" + folder + "”（" + server.Url("lab.nxp") + "：" + why + "）");
    EXPECT_EQ(m.model->edit.scene_ready, 0);
    EXPECT_FALSE(m.SpeedButton1.Enabled());
    EXPECT_EQ(m.Label5.Caption(), "lab.nxp：" + f.scripted.messages[0].text);
    EXPECT_EQ(f.scripted.messages[1].text, "不能把收到的课件写进临时文件夹“" + io::FolderOf(o.download_file) + "”（" +
                                               server.Url("lens.exo") + "：" + why + "）");
    EXPECT_EQ(o.scene->Objects.size(), objects) << "nothing of it is shown";
    // Neither where the controls keep their downloads nor the page's copy.
    EXPECT_FALSE(std::filesystem::exists(m.download_file));
    EXPECT_FALSE(std::filesystem::exists(o.download_file));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(io::TempFolder()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("download")) << entry.path();
  }
}

// Run as a separate process by WebHosts.SayWhereTheyCouldMakeNoFolder,
// which can make no private folder: reports what a control says of a
// download it has nowhere to keep.
TEST(WebHostChild, ReportsWhyItCannotKeepADownload) {
  const char* report = std::getenv("TORVANE_KEEP_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of WebHosts.SayWhereTheyCouldMakeNoFolder";
  io::SetFallbackTempBaseForTests(std::getenv("TMPDIR"));
  WebFixture f;
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX m(form.Box);
  shells::TLumoraEX o(form.Box);
  EXPECT_EQ(m.download_file, "");
  EXPECT_EQ(o.download_file, "");
  const auto body = std::make_shared<const net::Body>(std::vector<uint8_t>{1, 2, 3});
  std::string said;
  EXPECT_FALSE(shells::KeepDownload(&form.courseware, body, o.download_file, "http://h/lens.exo", &said));
  std::ofstream(report) << said;
}

// A web host that can make no private folder names the folder it tried and
// the cause, as a full one is named.
TEST(WebHosts, SayWhereTheyCouldMakeNoFolder) {
  Folder folder;
  const std::string missing = (folder.path / "missing").string();
  EXPECT_EQ(io::testing::ReportOfThisProgramAs("WebHostChild.ReportsWhyItCannotKeepADownload", "TORVANE_KEEP_REPORT",
                                               {{"TMPDIR", missing}}),
            "不能把收到的课件写进临时文件夹（http://h/lens.exo：不能在“" + missing +
                "”中建立临时文件夹：路径中的文件夹不存在）");
}

// A picture of w x h pixels on white paper with the polygon `face` filled
// in `colour`, as a turned block's or a wedge's picture is made.
std::vector<uint8_t> PictureOnWhite(int w, int h, std::vector<gfx::Point> face, gfx::Color colour) {
  gfx::Bitmap b(w, h);
  b.Fill(gfx::clWhite);
  gfx::Canvas& c = b.Canvas();
  c.pen.color = c.brush.color = colour;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Polygon(face);
  return b.ToBmpBytes();
}

// A block on a 30 degree wedge: the block's picture is its texture turned to
// the slope, with white corners that are left out wherever it is drawn, before
// the run and during it, as Torvane and the player draw it. Neither object's
// own transparency switch is set: the white paper is always left out.
TEST(TorvaneWeb, ABlockOnAWedgeShowsNoWhiteCorners) {
  WebFixture f;
  mech::ExperimentMedia media;
  const double scale = 0.01, angle = 30 * M_PI / 180, c30 = std::cos(angle), s30 = std::sin(angle);
  const int wedge_w = 300, wedge_h = 173;
  media.objects[1].bitmap = PictureOnWhite(wedge_w, wedge_h, {{0, wedge_h}, {wedge_w, wedge_h}, {wedge_w, 0}},
                                           gfx::Rgb(128, 128, 128));
  const double block_w = 0.4, block_h = 0.2;
  auto px = [&](double metres) { return static_cast<int>(metres / scale); };
  const int bw = px(block_w * c30 + block_h * s30), bh = px(block_w * s30 + block_h * c30);
  media.objects[2].bitmap = PictureOnWhite(
      bw, bh, {{px(block_w * c30), 0}, {bw, px(block_h * c30)}, {px(block_h * s30), bh}, {0, px(block_w * s30)}},
      gfx::Rgb(150, 90, 40));
  ExportBall(
      f.folder, "wedge", 0, false,
      [&](mech::Model& m) {
        m.settings.back_color = static_cast<int32_t>(gfx::clTeal);
        m.settings.origin_y = 600;
        m.settings.show_axes = m.settings.show_grid = 0;
        m.objects[0].x0 = m.objects[0].x = 0.5;  // the ball stands aside
        auto add = [&](int i, int kind, double width, double height, double x, double y, int picture_w,
                       int picture_h) {
          mech::S_OBJ& o = m.objects[i];
          o.kind = kind;
          o.width = width, o.height = height;
          o.left_deg = 30;
          o.x0 = o.x = x, o.y0 = o.y = y;
          o.m0 = o.m = 1;
          o.enable = o.visible = 1;
          o.has_picture = 1;
          o.name = kind == mech::kSlope ? "wedge" : "block";
          o.pic_left = -(picture_w / 2), o.pic_top = -(picture_h / 2);
          o.pic_right = picture_w / 2, o.pic_bottom = picture_h / 2;
          mech::SUB_STRUCT a;
          a.kind = mech::kMovingObject;
          a.enable = a.visible = 1;
          a.name = o.name;
          m.registry.Add(a);
        };
        add(1, mech::kSlope, wedge_w * scale, wedge_h * scale, 4, 1, wedge_w, wedge_h);
        add(2, mech::kSlider, block_w, block_h, 4, 1.2, bw, bh);
        m.objects[2].support = 1;
      },
      media);
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.SetFileName((f.folder.path / "wedge.nxp").string());
  ASSERT_EQ(c.model->edit.scene_ready, 1);
  ASSERT_EQ(c.model->objects[2].kind, mech::kSlider);
  const gfx::Bitmap& block = c.surfaces.obj_bitmap[2];
  ASSERT_EQ(block.Width(), bw);
  // Scene pixels under the block's white corners that still show white.
  auto white_corners = [&] {
    const mech::S_OBJ& o = c.model->objects[2];
    const gfx::Bitmap& scene = c.surfaces.back_buffer;
    const int left = o.screen_x + o.pic_left, top = o.screen_y + o.pic_top;
    EXPECT_TRUE(left >= 0 && top >= 0 && left + bw <= scene.Width() && top + bh <= scene.Height());
    int white = 0, corner = 0;
    for (int y = 0; y < block.Height(); ++y)
      for (int x = 0; x < block.Width(); ++x) {
        if (block.Pixel(x, y) != gfx::clWhite) continue;
        ++corner;
        white += scene.Pixel(left + x, top + y) == gfx::clWhite;
      }
    EXPECT_GT(corner, bw * bh / 4);
    return white;
  };
  EXPECT_EQ(white_corners(), 0) << "before the run";
  c.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return c.model->settings.t > 0.1; }));
  c.SpeedButton3.Click();
  EXPECT_EQ(white_corners(), 0) << "during the run";
  c.SpeedButton2.Click();
}

// Courseware whose ball carries a teacher's photo far larger than the
// control, strobed by program 0 on all its 500 lines: the control opens and
// shows the photo, and the stamps cost a few times its scene's pixels, not
// 500 times the photo's.
TEST(TorvaneWeb, APhotoStrobedOnEveryProgramLineOpensWithItsScene) {
  WebFixture f;
  constexpr int kW = 1500, kH = 1100;
  const gfx::Bitmap photo = mech::testing::PatternedPicture(kW, kH);
  mech::ExperimentMedia media;
  media.objects[0].bitmap = photo.ToBmpBytes();
  ExportBall(
      f.folder, "photo", 0, false,
      [](mech::Model& m) {
        mech::testing::CarryPicture(m.objects[0], kW, kH);
        mech::cx& p = m.programs[0];
        p.line_count = mech::kMaxProgramLines;
        for (int l = 0; l < p.line_count; ++l) p.MutableLine(l) = "闪照(photo)";
      },
      media);
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.SetFileName((f.folder.path / "photo.nxp").string());
  ASSERT_EQ(c.model->edit.scene_ready, 1);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  // The ball at pixel (200, 50): the photo's own pixels around it.
  const gfx::Bitmap& shown = c.surfaces.back_buffer;
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-150, 30}, {250, 200}})
    EXPECT_EQ(shown.Pixel(200 + dx, 50 + dy), photo.Pixel(kW / 2 + dx, kH / 2 + dy)) << dx << "," << dy;
  const uint64_t scene = uint64_t(shown.Width()) * uint64_t(shown.Height());
  EXPECT_LE(dynamic_cast<mech::EngineSceneHost&>(c.Host()).StrobeImages().BlendedPixels(), 100 * scene);
}

// A clock program that pauses the run at t = 0.5 s: the scene then shows
// the tick that paused it (the ball where it stopped, every label of that
// moment), not the tick before.
TEST(TorvaneWeb, AProgramsPauseShowsTheMomentItPaused) {
  WebFixture f;
  ExportBall(f.folder, "clock", 4, false, [](mech::Model& m) {
    const std::vector<std::string> lines = {"if (t >= 0.5)", "pause", "endif"};
    m.programs[0].line_count = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) m.programs[0].MutableLine(static_cast<int>(i)) = lines[i];
  });
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.SetFileName((f.folder.path / "clock.nxp").string());
  ASSERT_EQ(c.model->edit.scene_ready, 1);
  c.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return c.model->engine.engine_running == 0; }));
  ASSERT_EQ(c.model->engine.snapshot_held, 1) << "paused, not stopped";
  EXPECT_NEAR(c.model->settings.t, 0.5, 0.02);
  EXPECT_FALSE(c.Timer1.Enabled());
  const gfx::Bitmap shown = c.surfaces.back_buffer;
  // The ball's centre where the paused model has it: x = 1 + 4t.
  const mech::S_OBJ& ball = c.model->objects[0];
  EXPECT_NEAR(ball.x, 1 + 4 * c.model->settings.t, 1e-6);
  const int column = c.model->settings.origin_x + static_cast<int>(std::lround(ball.x / c.model->settings.scale));
  const int row = c.model->settings.origin_y - static_cast<int>(std::lround(ball.y / c.model->settings.scale));
  EXPECT_NE(shown.Pixel(column, row), shown.Pixel(column - 40, row)) << "the ball is drawn where it paused";
  dynamic_cast<mech::EngineSceneHost&>(c.Host()).Renderer().redraw();
  EXPECT_EQ(ChangedPixels(shown, c.surfaces.back_buffer), 0) << "the paused scene as a redraw draws it";
  c.SpeedButton2.Click();
}

// The popup's two line commands draw at once with the control's fixed settings.
TEST(TorvaneWeb, PopupDrawsEquipotentialAndFieldLines) {
  WebFixture f;
  ExportBall(f.folder, "charge", 0, false, [](mech::Model& m) {
    m.point_charges.rec[0] = {2, 1, 1e-6};
    m.point_charges.names[0] = "q1";
  });
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.SetFileName((f.folder.path / "charge.nxp").string());
  ASSERT_EQ(c.model->edit.scene_ready, 1);
  ASSERT_EQ(c.model->point_charges.rec[0].q, 1e-6);
  for (ui::MenuItem* item : {&c.N5, &c.N6}) {
    c.Host().prepar_obj();
    const gfx::Bitmap before = c.surfaces.back_buffer;
    item->Click();
    EXPECT_GT(ChangedPixels(before, c.surfaces.back_buffer), 100) << item->Caption();
  }
  EXPECT_TRUE(f.scripted.messages.empty());
}

TEST(LumoraWeb, TracesOpticsCoursewareAndShowsBothKindsOnOnePage) {
  WebFixture f;
  ExportBall(f.folder, "lab", 4);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  f.folder.Write("both.htm",
                 "<html><object id=o classid=\"clsid:46065AA7-E4A8-4896-A815-2D842E62E802\" width=600 height=400>"
                 "</object>\n<object id=m classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\" width=600 "
                 "height=400></object>\n<script>\no.caption=location.href\no.filename=\"lens.exo\"\n"
                 "m.caption=location.href\nm.filename=\"lab.nxp\"\n</script></html>\n");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("LumoraWeb");
  form.Show();
  form.OpenPage(server.Url("both.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    return form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1 &&
           form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1;
  }));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  shells::TLumoraEX& o = *form.optics_controls[0];
  shells::TQuillmarkVxActiveFormX& m = *form.mechanics_controls[0];
  // The run traces over the drawing; stop draws the scene again without rays.
  const gfx::Bitmap before = o.scene->drawing;
  o.runbtn.Click();
  EXPECT_TRUE(o.scene->Running);
  EXPECT_FALSE(o.runbtn.Enabled());
  EXPECT_GT(ChangedPixels(before, o.scene->drawing), 50);
  // The mechanics control beside it is not touched by the optics run.
  EXPECT_EQ(m.model->engine.engine_running, 0);
  m.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return m.model->settings.t > 0.03; }));
  EXPECT_TRUE(o.scene->Running);
  o.stopbtn.Click();
  EXPECT_FALSE(o.scene->Running);

  // A 404 is a failed download, in TorvaneWeb's words; the scene stays as
  // it was.
  const size_t objects = o.scene->Objects.size();
  o.SetFileName("missing.exo");
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + server.Url("missing.exo") + "：服务器回答 404 Not Found）");
  EXPECT_EQ(o.scene->Objects.size(), objects);
  // A file that is not there, and one whose size field is off.
  f.scripted.messages.clear();
  o.SetCaption("");
  o.SetFileName((f.folder.path / "none.exo").string());
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开文件1（" + (f.folder.path / "none.exo").string() + "：文件不存在）");
  try {
    o.SetFileName(std::string(600, 'a'));
    ADD_FAILURE() << "a name past the bound was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "不能打开文件1（课件的路径有 600 字节，至多 499 字节）");
  }
  // A courseware one byte longer than its size field says is refused while
  // the scene is traced: the trace stays as it was, running.
  o.runbtn.Click();
  const gfx::Bitmap traced = o.scene->drawing;
  std::string damaged = OpticsCourseware("converging_lens.exo");
  damaged.insert(damaged.begin() + 200, 'x');
  const std::string damaged_path = f.folder.Write("damaged.exo", damaged);
  o.SetFileName(damaged_path);
  ASSERT_EQ(f.scripted.messages.size(), 2u);
  const std::string size = std::to_string(damaged.size());
  EXPECT_EQ(f.scripted.messages[1].text, "文件格已经损,不能打开（" + damaged_path + "：文件头记下的大小 " +
                                             std::to_string(damaged.size() - 1) + " 字节与文件的 " + size + " 字节不符）");
  EXPECT_TRUE(o.scene->Running);
  EXPECT_FALSE(o.runbtn.Enabled());
  EXPECT_TRUE(o.stopbtn.Enabled());
  EXPECT_EQ(o.scene->Objects.size(), objects);
  EXPECT_EQ(ChangedPixels(traced, o.scene->drawing), 0);
  // A good one then replaces the scene and stands still, ready to run.
  o.SetFileName(f.folder.Write("lens2.exo", OpticsCourseware("converging_lens.exo")));
  EXPECT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_FALSE(o.scene->Running);
  EXPECT_TRUE(o.runbtn.Enabled());
  EXPECT_FALSE(o.stopbtn.Enabled());
  // The pointer's position over the scene shows in the status bar, as in
  // Lumora, dragging or not.
  for (const auto& [shift, x, y] : {std::tuple{ui::ShiftState{}, 120, 45}, std::tuple{ui::kLeft, 7, 300}}) {
    o.DrawUintWorkAroundImage.on_mouse_move(shift, x, y);
    EXPECT_EQ(o.LumoraStatusBar.Panels(0).Text(), "X:" + std::to_string(x));
    EXPECT_EQ(o.LumoraStatusBar.Panels(1).Text(), "Y:" + std::to_string(y));
  }
}

// A courseware of two phone photos is larger than 64 MB: it downloads as
// any courseware whose pictures the reader takes, and opens. One past the
// largest a document may be is refused while it downloads, as too large.
TEST(LumoraWeb, CoursewareOfTwoPhotosDownloadsAndOpens) {
  WebFixture f;
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  for (const gfx::Color colour : {0x2080C0u, 0x40A060u}) {
    auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
    image.Corners = {optics::BaseDataStruct{10, 10}, {410, 10}, {410, 310}, {10, 310}};
    auto picture = std::make_shared<optics::BoxPicture>();
    image.Picture = picture;
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.SetSize(4032, 3024);
    picture->bitmap.Fill(colour);
    image.HasPicture = 1;
  }
  const std::vector<uint8_t> bound = optics::BindDocument({}, optics::WriteDocument(scene));
  ASSERT_GT(bound.size(), size_t{64} << 20);
  f.folder.Write("photos.exo", std::string(bound.begin(), bound.end()));
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("LumoraWeb");
  shells::TLumoraEX o(form.Box);
  o.SetCaption(server.Url("page.htm"));
  // Bounds for a fault only, the download's own among them: on a loaded
  // machine the 73 MB took more than its 30 s through the loopback server.
  o.NMHTTP1.SetTimeout(120000);
  o.SetFileName("photos.exo");
  ASSERT_TRUE(PumpUntil([&] { return o.scene->Objects.size() == 2 || !f.scripted.messages.empty(); }));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  ASSERT_EQ(o.scene->Objects.size(), 2u);
  EXPECT_EQ(static_cast<optics::DrawImage&>(*o.scene->Objects[1]).Picture->bitmap.Pixel(4031, 3023), 0x40A060u);

  o.NMHTTP1.SetMaxBytes(static_cast<int64_t>(bound.size()) - 1);
  o.SetFileName("photos.exo");
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  EXPECT_EQ(f.scripted.messages[0].text,
            optics::Because(optics::kMsgDocumentTooLarge, server.Url("photos.exo") + "：课件超过 " +
                                                              std::to_string(bound.size() - 1) + " 字节，比光学文档能有的还大"));
  EXPECT_EQ(o.scene->Objects.size(), 2u);
}

// A page in folders named in Chinese (and one named "100%"), opened by a
// double click: the desktop hands the viewer the page's file address with
// every name escaped, or its path; the courseware the page names beside it
// opens in both kinds of control. An address that names no file says why.
TEST(TorvaneWeb, OpensAPageTheDesktopHandsOverWithItsNamesEscaped) {
  WebFixture f;
  ExportBall(f.folder, "力学", 1);
  const std::filesystem::path folder = f.folder.path / "课件 一" / "100%";
  std::filesystem::create_directories(folder);
  std::filesystem::rename(f.folder.path / "力学.nxp", folder / "力学.nxp");
  std::ofstream(folder / "透镜.exo", std::ios::binary) << OpticsCourseware("converging_lens.exo");
  std::ofstream(folder / "页面.htm", std::ios::binary)
      << "<html><meta charset=\"utf-8\"><object id=m classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\">"
         "</object>\n<object id=o classid=\"clsid:46065AA7-E4A8-4896-A815-2D842E62E802\"></object>\n<script>\n"
         "m.caption=location.href\nm.filename=\"力学.nxp\"\no.caption=location.href\no.filename=\"透镜.exo\"\n"
         "</script></html>\n";
  const std::string root = f.folder.path.string();  // plain ASCII
  const std::string escaped = "/%E8%AF%BE%E4%BB%B6%20%E4%B8%80/100%25/%E9%A1%B5%E9%9D%A2.htm";
  for (const std::string& given : {"file://" + root + escaped, "file://localhost" + root + escaped,
                                   "file:" + root + escaped, (folder / "页面.htm").string()}) {
    SCOPED_TRACE(given);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(given);
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    ASSERT_EQ(form.mechanics_controls.size(), 1u);
    ASSERT_EQ(form.optics_controls.size(), 1u);
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "力学");
    EXPECT_EQ(form.mechanics_controls[0]->courseware_file, (folder / "力学.nxp").string());
    EXPECT_GT(form.optics_controls[0]->scene->Objects.size(), 1u);
    EXPECT_EQ(form.Caption(), "TorvaneWeb - " + (folder / "页面.htm").string());
  }
  for (const char* bad : {"file:///tmp/%ZZ.htm", "file://another-pc.invalid/tmp/a.htm"}) {
    SCOPED_TRACE(bad);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(bad);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_TRUE(f.scripted.messages[0].text.starts_with("不能打开这个文件,请检查这个文件是否存在.（地址"))
        << f.scripted.messages[0].text;
    EXPECT_TRUE(form.page_done);
  }
}

// Both programs, started as the desktop starts them (Exec=PROGRAM %u) on a
// page in a folder named in Chinese, play what it holds.
TEST(WebHosts, StartOnTheEscapedAddressTheDesktopGives) {
  WebFixture f;
  ExportBall(f.folder, "力学", 1);
  const std::filesystem::path folder = f.folder.path / "课件";
  std::filesystem::create_directories(folder);
  std::filesystem::rename(f.folder.path / "力学.nxp", folder / "力学.nxp");
  std::filesystem::rename(f.folder.path / "力学.htm", folder / "页面.htm");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run = RunCommand(
        "timeout 60 env TORVANE_QUIT_AFTER_MS=300 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen " +
        ShellWord(std::string(bin) + "/" + program) + " " +
        ShellWord("file://" + f.folder.path.string() + "/%E8%AF%BE%E4%BB%B6/%E9%A1%B5%E9%9D%A2.htm") +
        " 2>&1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("mechanics: scene 1 objects 1"), std::string::npos) << run.output;
  }
}

// TorvaneWeb reads a courseware's pictures as parts of its bytes, not
// copies of them: a page of a courseware of 96 MiB whose background is
// nearly all of it costs no more than the courseware itself beside a small
// one's cost, where copying its pictures out costs twice that.
TEST(WebHosts, ACoursewareFromDiskIsHeldOnce) {
  constexpr size_t kStray = size_t(96) << 20;
  WebFixture f;
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  long peak_kib[2] = {};
  for (int large = 0; large < 2; ++large) {
    mech::ExperimentMedia media;
    // A JPEG's start, then stray bytes: kept as the background's bytes.
    std::vector<uint8_t> background = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
    background.resize(background.size() + (large ? kStray : 0), 0x5A);
    media.background_mode = mech::kBackgroundTopLeft;
    media.background = std::move(background);
    const std::string name = large ? "large" : "small";
    ExportBall(f.folder, name, 1, false, {}, media);
    media = {};
    const PeakOutcome ran = RunCommandForPeak(
        "timeout 60 env TORVANE_QUIT_AFTER_MS=800 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen " +
        ShellWord(std::string(bin) + "/TorvaneWeb") + " " + ShellWord((f.folder.path / (name + ".htm")).string()) +
        " | grep -q 'mechanics: scene 1 objects 1'");
    ASSERT_EQ(ran.status, 0) << "the courseware is not shown";
    peak_kib[large] = ran.peak_kib;
  }
  EXPECT_LT(peak_kib[1] - peak_kib[0], long(kStray / 1024) * 3 / 2)
      << "a courseware of " << kStray / 1024 << " KiB held at " << peak_kib[1] << " KiB, a small one at " << peak_kib[0];
}

// A page of objects of one kind, object i naming names[i] (below).
std::string PageNaming(const char* kind, const std::vector<std::string>& names);

// Courseware saved under each name opens from the page its save wrote, from
// disk (as a path and as the desktop's escaped address) and over HTTP, in
// each host, beside a file of the name such a page led to before (`decoy`),
// another lesson. Each ball is named by its case, not by the courseware's
// name, which a lesson may not be able to keep.
struct SavedName {
  std::string saved, decoy;
};
void ExpectEachPageLeadsToItsCourseware(WebFixture& f, const std::vector<SavedName>& cases,
                                        const std::vector<const char*>& hosts) {
  const auto named = [](size_t i) {
    return [i](mech::Model& m) { m.objects[0].name = m.registry.Edit(0).name = "球" + std::to_string(i); };
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    ExportBall(f.folder, cases[i].saved, 1, false, named(i));
    ExportBall(f.folder, "decoy", 2);
    std::filesystem::rename(f.folder.path / "decoy.nxp", f.folder.path / cases[i].decoy);
  }
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const char* title : hosts) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const std::string page = cases[i].saved + ".htm";
      const std::string path = (f.folder.path / page).string();
      for (const std::string& given : {path, shells::FileAddress(path), server.Url(text::PercentEncodedPath(page))}) {
        SCOPED_TRACE(std::string(title) + " " + given);
        f.scripted.messages.clear();
        shells::TWebPageForm form(title);
        form.OpenPage(given);
        ASSERT_TRUE(PumpUntil([&] {
          return !f.scripted.messages.empty() ||
                 (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
        }));
        EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
        EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "球" + std::to_string(i));
      }
    }
  }
}

// Names an address reads otherwise ("#" a fragment, "?" a query, "%" an
// escape).
TEST(WebHosts, ThePageASaveWritesLeadsToTheCoursewareItSaved) {
  WebFixture f;
  ExpectEachPageLeadsToItsCourseware(
      f,
      {{"课#1", "课"}, {"a?b", "a"}, {"50%25off", "50%off.nxp"}, {"x%20y", "x y.nxp"},
       {"第1课 自由落体", "第1课"}, {"a&b", "a&amp;b.nxp"}, {"it's", "it"}, {"a+b", "a b.nxp"},
       {"100%", "100"}, {"[实验]1", "[实验]"}, {"a\"b", "a%22b.nxp"}, {"#1", "index.nxp"},
       {"a;b=c", "a"}, {"~x", "x.nxp"}, {"a%", "a%25.nxp"}},
      {"TorvaneWeb", "LumoraWeb"});
  // A page naming a courseware that is not there says which file it sought.
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("gone.htm", PageNaming(shells::kMechanicsClassId, {"gone%231.nxp"})));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（" +
                                             (f.folder.path / "gone#1.nxp").string() + "：文件不存在）");
}

// Names with what the page's code page cannot hold, which the page names by
// the escapes of their UTF-8 bytes (a name that is no UTF-8 by its own
// bytes), never the file a name would lead to were a character lost ("抛体v"
// for "抛体v?", the "?" taken for a query). The two hosts read a page alike
// (above): one of them is enough here.
TEST(WebHostNames, APageFindsACoursewareNamedWithWhatItsCodePageCannotHold) {
  WebFixture f;
  ExpectEachPageLeadsToItsCourseware(f,
                                     {{"抛体v₀", "抛体v"}, {"∆t²", "?t?"}, {"课件😀", "课件"}, {"e\xCC\x81", "e"},
                                      {"\xEE\x80\x80私", "私"}, {"s\xC2\x85", "s"}, {"x\xFF课", "x"}},
                                     {"TorvaneWeb"});
}

// A courseware whose pictures cannot all be drawn plays the rest and says
// on its status line, its file's name first, which it left out and why, as
// Torvane's window and the player say it; nothing is said in a box. A
// background of a kind nothing here draws (a PNG) is carried into the
// courseware as a damaged JPEG is, and said so.
TEST(TorvaneWeb, ACoursewareSaysWhichPicturesItLeftOut) {
  for (const bool png_background : {false, true}) {
    SCOPED_TRACE(png_background ? "a PNG background" : "a damaged JPEG background");
    WebFixture f;
    const mech::crafted::PicturesLeftOut lesson(true, png_background);
    const std::string path = f.folder.Write("pictures.exp", std::string(lesson.file.begin(), lesson.file.end()));
    std::unique_ptr<mech::Model> model;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::LoadExperiment(path, nullptr, model, media).Ok());
    ASSERT_TRUE(mech::ExportCourseware(*model, media, {}, (f.folder.path / "pictures.nxp").string(), path));
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, {"pictures.nxp"})));
    ASSERT_EQ(form.mechanics_controls.size(), 1u);
    const shells::TQuillmarkVxActiveFormX& c = *form.mechanics_controls[0];
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(c.model->edit.scene_ready, 1);
    EXPECT_TRUE(c.SpeedButton1.Enabled());
    EXPECT_EQ(c.Label5.Caption(), "pictures.nxp：" + mech::JoinLeftOut(lesson.said));
    // Shown, the line ends where the object does, where it can be read: at a
    // whole character and "…", all of it in its hint.
    form.Show();
    ASSERT_TRUE(PumpUntil([&] {
      return c.Visible() && c.Panel1.Width() == c.Width() && c.Width() == 700 && c.Label5.Shown().ends_with("…");
    }));
    const std::string shown = c.Label5.Shown();
    ASSERT_TRUE(shown.ends_with("…")) << shown;
    EXPECT_TRUE(c.Label5.Caption().starts_with(shown.substr(0, shown.size() - std::string("…").size()))) << shown;
    EXPECT_GT(shown.size(), std::string("pictures.nxp：").size()) << shown;
    EXPECT_LE(c.Label5.Left() + c.Label5.Width(), c.Panel1.Width());
    EXPECT_EQ(c.Label5.Hint(), c.Label5.Caption());
    // A background of a kind no lesson draws, in a courseware as it stands.
    if (png_background) continue;
    const mech::crafted::PngBackground png;
    std::string courseware(png.file.begin(), png.file.end());
    courseware.append(8, '\0');  // no sounds, the panel flag
    shells::TQuillmarkVxActiveFormX alone(form.Box);
    alone.SetFileName(f.folder.Write("png.nxp", courseware));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(alone.model->edit.scene_ready, 1);
    EXPECT_EQ(alone.Label5.Caption(), "png.nxp：" + png.said);
  }
}

// Started as the desktop starts them (Exec=PROGRAM %u) on the escaped
// address of a page saved as "课#1", both programs play the courseware of
// that name, not the lesson named "课" beside it.
TEST(WebHosts, StartOnTheEscapedAddressOfAPageWithAHashInItsName) {
  WebFixture f;
  ExportBall(f.folder, "课#1", 1);
  ExportBall(f.folder, "课", 2);
  std::filesystem::rename(f.folder.path / "课.nxp", f.folder.path / "课");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run = RunCommand(
        "timeout 60 env TORVANE_QUIT_AFTER_MS=300 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen " +
        ShellWord(std::string(bin) + "/" + program) + " " +
        ShellWord(shells::FileAddress((f.folder.path / "课#1.htm").string())) + " 2>&1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("mechanics: scene 1 objects 1 caption " + std::string(shells::kWebCaptionPrefix) +
                              (f.folder.path / "课#1.nxp").string() + "\n"),
              std::string::npos)
        << run.output;
  }
}

// A courseware double-clicked comes by itself, as its path or its escaped
// address: it plays as a page of one object (the page's own bound is not
// a courseware's), the mechanics one and the optics one in either host.
// Its http address plays from the one download. A file with nothing to play
// says so.
TEST(WebHosts, PlayACoursewareHandedOverByItself) {
  WebFixture f;
  ExportBall(f.folder, "阿特 伍德", 1);
  const std::string nxp = (f.folder.path / "阿特 伍德.nxp").string();
  const std::string exo = f.folder.Write("透镜.exo", OpticsCourseware("converging_lens.exo"));
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const std::string& given : {nxp, shells::FileAddress(nxp), exo, shells::FileAddress(exo)}) {
      SCOPED_TRACE(std::string(title) + " " + given);
      f.scripted.messages.clear();
      shells::TWebPageForm form(title);
      form.page_max_bytes = 100;
      form.OpenPage(given);
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      EXPECT_TRUE(form.page_done);
      if (given.ends_with(".nxp")) {
        ASSERT_EQ(form.mechanics_controls.size(), 1u);
        EXPECT_TRUE(form.optics_controls.empty());
        EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "阿特 伍德");
        EXPECT_EQ(form.mechanics_controls[0]->courseware_file, nxp);
      } else {
        ASSERT_EQ(form.optics_controls.size(), 1u);
        EXPECT_TRUE(form.mechanics_controls.empty());
        EXPECT_GT(form.optics_controls[0]->scene->Objects.size(), 1u);
      }
    }
  }
  std::filesystem::copy_file(nxp, f.folder.path / "lab.nxp");
  std::filesystem::copy_file(exo, f.folder.path / "lens.exo");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  // Named by its address, a courseware larger than any page still plays.
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 100;
    form.OpenPage(server.Url("lab.nxp"));
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "阿特 伍德");
  }
  {
    shells::TWebPageForm form("LumoraWeb");
    form.page_max_bytes = 100;
    form.OpenPage(server.Url("lens.exo"));
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  }
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/lab.nxp", "/lens.exo"}));

  for (const std::string& content :
       {std::string("<html><p>课件简介</p></html>"),
        std::string("<html><object id=u classid=\"clsid:00000000-0000-0000-0000-000000000000\"></object></html>"),
        std::string("just text")}) {
    SCOPED_TRACE(content);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(f.folder.Write("empty.htm", content));
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              std::string(shells::kNothingToShow) + "（" + (f.folder.path / "empty.htm").string() + "）");
    EXPECT_EQ(f.scripted.messages[0].title, "TorvaneWeb");
    EXPECT_TRUE(form.mechanics_controls.empty());
    EXPECT_TRUE(form.page_done);
  }
}

// No file's name holds a "/": an escaped one in a page's address or in the
// courseware's name opens nothing, not the file in a folder of that name,
// and says why.
TEST(WebHosts, AnEscapedSlashInAFileAddressOpensNothingAndSaysWhy) {
  WebFixture f;
  ExportBall(f.folder, "t", 1);
  std::filesystem::create_directories(f.folder.path / "s");
  std::filesystem::rename(f.folder.path / "t.nxp", f.folder.path / "s" / "t.nxp");
  std::filesystem::rename(f.folder.path / "t.htm", f.folder.path / "s" / "t.htm");
  const std::string root = shells::FileAddress(f.folder.path.string());
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(root + "/s%2Ft.htm");
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（地址中的 %2F 是“/”，文件名中不能有它）");
    EXPECT_TRUE(form.mechanics_controls.empty());
    EXPECT_TRUE(form.page_done);
  }
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("p.htm", PageNaming(shells::kMechanicsClassId, {"s%2ft.nxp"})));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（地址中的 %2F 是“/”，文件名中不能有它）");
  ASSERT_EQ(form.mechanics_controls.size(), 1u);
  EXPECT_EQ(form.mechanics_controls[0]->model->edit.scene_ready, 0);
}

// Over HTTP, a page in a folder named in Chinese and one in a folder with a
// blank find their courseware, as does a page reached through a redirect,
// whose courseware lies beside where it led.
TEST(TorvaneWeb, APageOverHttpFindsItsCoursewareWhereverItsFolderIsAndWhereverItLed) {
  WebFixture f;
  ExportBall(f.folder, "lab one", 1);
  for (const char* sub : {"课件", "my lab"}) {
    std::filesystem::create_directories(f.folder.path / sub);
    std::filesystem::copy_file(f.folder.path / "lab one.nxp", f.folder.path / sub / "lab one.nxp");
    std::filesystem::copy_file(f.folder.path / "lab one.htm", f.folder.path / sub / "page.htm");
  }
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/lesson", "HTTP/1.0 302 Found\r\nLocation: /my%20lab/page.htm\r\nContent-Length: 0\r\n\r\n");
  for (const char* page : {"%E8%AF%BE%E4%BB%B6/page.htm", "my%20lab/page.htm", "lesson"}) {
    SCOPED_TRACE(page);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(server.Url(page));
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  }
  EXPECT_EQ(server.Requests().back(), "/my%20lab/lab%20one.nxp");
}

// A body carrying two phone photos, each kept as its 12-megapixel bitmap as
// Torvane keeps a photo placed on a body: a courseware of more than 64 MiB
// downloads whole and opens. A server announcing more than any courseware
// holds is refused at once as too large, and says so; one that sends less
// than it announced has failed: neither changes what plays. One that sends
// more than it announced gives a courseware cut short, which the reader
// refuses.
TEST(TorvaneWeb, CoursewareOfTwoPhonePhotosDownloadsAndOpens) {
  WebFixture f;
  mech::ExperimentMedia media;
  const std::vector<uint8_t> photo = [] {
    gfx::Bitmap b(4032, 3024);
    b.SetPixelFormat(24);
    b.Fill(0x3060C0);
    return b.ToBmpBytes();
  }();
  media.objects[0].bitmap = media.objects[1].bitmap = photo;
  ExportBall(f.folder, "photos", 1, false, [](mech::Model& m) {
    m.objects[1] = m.objects[0];
    m.objects[1].name = "photos2";
    m.objects[1].y0 = m.objects[1].y = 2;
    mech::SUB_STRUCT a;
    a.kind = mech::kMovingObject;
    a.enable = a.visible = 1;
    a.name = m.objects[1].name;
    m.registry.Add(a);
    for (int i : {0, 1}) mech::testing::CarryPicture(m.objects[i], 4032, 3024, "photo.jpg");
  }, media);
  const uint64_t size = std::filesystem::file_size(f.folder.path / "photos.nxp");
  ASSERT_GT(size, uint64_t{64} << 20);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.SetCaption(server.Url("photos.htm"));
  c.SetFileName("photos.nxp");
  ASSERT_TRUE(PumpUntil([&] { return c.model->edit.scene_ready == 1 || !f.scripted.messages.empty(); }));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(c.surfaces.obj_bitmap[1].Width(), 4032);
  EXPECT_EQ(c.surfaces.obj_bitmap[1].Pixel(4031, 3023), 0x3060C0u);
  EXPECT_EQ(std::filesystem::file_size(c.download_file), size);

  const uint64_t bound = mech::kMaxPayloadBytes;
  server.SetRawReply("/huge.nxp", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bound + 1) + "\r\n\r\n");
  server.SetRawReply("/short.nxp", "HTTP/1.0 200 OK\r\nContent-Length: 900\r\n\r\n       5.0");
  server.SetRawReply("/cut.nxp", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n       5.0 and more");
  const struct {
    const char* name;
    std::string said;
    int plays_after;
  } cases[] = {
      {"huge.nxp", "文件太大,不能打开（" + server.Url("huge.nxp") + "：课件超过 " + std::to_string(bound) +
                       " 字节，比力学课件能有的还大）", 1},
      {"short.nxp", "网络连接失败（" + server.Url("short.nxp") + "：服务器送来的比它说的少，连接就断了）", 1},
      {"cut.nxp", "不能打开此版本的实验,请从www.quillmark.cn中下载最新网络插件。（" + server.Url("cut.nxp") + "）", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    f.scripted.messages.clear();
    c.SetFileName(k.name);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, k.said);
    EXPECT_EQ(c.model->edit.scene_ready, k.plays_after);
  }
}

// Ten objects of one courseware decode its pictures once: every control
// shows the same pixels of the background and of the ball's photo, and
// keeps them shared through a run, a stop and a page put again; a control
// that draws on its background (the equipotential lines) takes pixels of
// its own, and the others' stay as they were.
TEST(TorvaneWeb, ObjectsOfOneCoursewareShareItsDecodedPictures) {
  WebFixture f;
  mech::ExperimentMedia media;
  gfx::Bitmap background(640, 480);
  background.Fill(0x204060);
  media.background = background.ToBmpBytes();
  media.background_mode = mech::kBackgroundTopLeft;
  gfx::Bitmap photo(64, 48);
  photo.Fill(0x80A0C0);
  media.objects[0].bitmap = photo.ToBmpBytes();
  ExportBall(f.folder, "lab", 1, false, [](mech::Model& m) {
    mech::testing::CarryPicture(m.objects[0], 64, 48, "photo.jpg");
    m.point_charges.rec[0] = {2, 1, 1e-6};
    m.point_charges.names[0] = "q1";
  }, media);
  std::string page = "<html>\n";
  for (int i = 0; i < 10; ++i)
    page += "<object id=m" + std::to_string(i) + " classid=\"clsid:" + shells::kMechanicsClassId + "\"></object>\n";
  page += "<script>\n";
  for (int i = 0; i < 10; ++i)
    page += "m" + std::to_string(i) + ".caption=location.href\nm" + std::to_string(i) + ".filename=\"lab.nxp\"\n";
  page += "</script></html>\n";
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("ten.htm", page));
  ASSERT_EQ(form.mechanics_controls.size(), 10u);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  const auto& controls = form.mechanics_controls;
  shells::TQuillmarkVxActiveFormX &first = *controls[0], &drawn = *controls[1];
  first.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return first.model->settings.t > 0.02; }));
  first.SpeedButton2.Click();
  controls[2]->SetFileName("lab.nxp");
  for (const auto& c : controls) {
    EXPECT_TRUE(c->surfaces.background_picture.SharesPixelsWith(first.surfaces.background_picture));
    EXPECT_TRUE(c->surfaces.obj_bitmap[0].SharesPixelsWith(first.surfaces.obj_bitmap[0]));
    EXPECT_TRUE(c->media.background.empty());  // what the pictures were decoded from is not kept
  }
  const gfx::Bitmap before = drawn.surfaces.background_picture;
  drawn.N5.Click();
  drawn.surfaces.background_picture.Canvas().Rectangle(0, 0, 100, 100);
  drawn.surfaces.background_picture.FlushCanvas();
  EXPECT_FALSE(drawn.surfaces.background_picture.SharesPixelsWith(first.surfaces.background_picture));
  EXPECT_EQ(ChangedPixels(before, first.surfaces.background_picture), 0);
  EXPECT_GT(ChangedPixels(before, drawn.surfaces.background_picture), 0);
  EXPECT_TRUE(controls[9]->surfaces.background_picture.SharesPixelsWith(first.surfaces.background_picture));
  EXPECT_EQ(form.pictures.Held(), 2u);
}

// A page of objects, object i of the kind objects[i].first putting the
// page's address and then objects[i].second into its control.
std::string PageOf(const std::vector<std::pair<const char*, std::string>>& objects) {
  std::string page = "<html>\n", script = "<script>\n";
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string id = "c" + std::to_string(i);
    page += "<object id=" + id + " classid=\"clsid:" + objects[i].first + "\"></object>\n";
    script += id + ".caption=location.href\n" + id + ".filename=\"" + objects[i].second + "\"\n";
  }
  return page + script + "</script></html>\n";
}

// Whether `said` is what a control says when its page leaves its download
// of `url` no room: what came with the rest of the page past the room, or
// what came alone past it.
bool SaysPageDownloadsFull(const std::string& said, shells::PageCourseware& page, const std::string& url) {
  return said == shells::PageDownloadsFullMessage(&page, url, 0) ||
         said == shells::PageDownloadsFullMessage(&page, url, std::numeric_limits<uint64_t>::max());
}

// A page of objects of one kind, object i naming names[i].
std::string PageNaming(const char* kind, const std::vector<std::string>& names) {
  std::vector<std::pair<const char*, std::string>> objects;
  for (const std::string& name : names) objects.emplace_back(kind, name);
  return PageOf(objects);
}

// How many times the bytes of the file at `path` were read (through any of
// its names) while `act` ran, as the kernel counts reads.
int ReadsOf(const std::string& path, const std::function<void()>& act) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_ACCESS | IN_OPEN | IN_CLOSE), 0);
  act();
  int reads = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
    for (const char* e = events; e < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(e);
      reads += (event->mask & IN_ACCESS) != 0;
      e += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  return reads;
}

// A page whose objects name one courseware file, in whatever spelling of its
// name, reads it once for all of them, and keeps nothing of it once they
// have: ten spellings, links among them, and a hundred objects naming it
// (of which the first ten get controls). Objects naming two files in turn
// read each once.
TEST(WebPage, ReadsEachCoursewareFileOnceForAllItsObjects) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  ExportBall(f.folder, "other", 2);
  std::filesystem::create_directories(f.folder.path / "old");
  std::filesystem::create_symlink(f.folder.path / "lab.nxp", f.folder.path / "link.nxp");
  const std::string lab = (f.folder.path / "lab.nxp").string();
  const std::string other = (f.folder.path / "other.nxp").string();
  const struct {
    const char* what;
    std::vector<std::string> names;
    int lab_reads, other_reads;
  } cases[] = {
      {"ten spellings",
       {"lab.nxp", "./lab.nxp", "old/../lab.nxp", ".//lab.nxp", "lab%2Enxp", "%6Cab.nxp", "link.nxp", "./link.nxp",
        "lab%2enxp", "lab.nxp"},
       1, 0},
      {"a hundred objects", std::vector<std::string>(100, "lab.nxp"), 1, 0},
      {"two files in turn", {"lab.nxp", "other.nxp", "lab.nxp", "other.nxp", "lab.nxp", "other.nxp"}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.scripted.messages.clear();
    const std::string page = f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, c.names));
    shells::TWebPageForm form("TorvaneWeb");
    int other_reads = 0;
    const int lab_reads = ReadsOf(lab, [&] { other_reads = ReadsOf(other, [&] { form.OpenPage(page); }); });
    EXPECT_EQ(lab_reads, c.lab_reads);
    EXPECT_EQ(other_reads, c.other_reads);
    ASSERT_EQ(form.mechanics_controls.size(), std::min<size_t>(c.names.size(), shells::kMaxPageControls));
    for (size_t i = 0; i < form.mechanics_controls.size(); ++i) {
      EXPECT_EQ(form.mechanics_controls[i]->model->objects[0].name, c.names[i].starts_with("other") ? "other" : "lab")
          << i;
    }
    EXPECT_EQ(f.scripted.messages.size(), c.names.size() > shells::kMaxPageControls ? 1u : 0u);
    EXPECT_EQ(form.courseware.Kept(), 0u);
  }
}

// What the page keeps of a file is for the objects still to take it, and
// only for them: a page naming A, B and A again keeps A between its two
// objects (both get the very same bytes) and B not at all, and nothing once
// the last has read; a file past a control's bound is refused by its size,
// a read the page did not announce keeps nothing, and what the page's
// objects never came for goes when the page says it has put every name.
TEST(WebPage, KeepsACoursewareFileOnlyForTheObjectsStillToTakeIt) {
  Folder folder;
  const std::string a = folder.Write("a.nxp", "courseware A"), b = folder.Write("b.nxp", "courseware B");
  shells::PageCourseware files;
  for (const std::string& name : {a, b, a}) files.Expect({false, name});
  shells::SharedCourseware first = files.Read(a, 100);
  ASSERT_EQ(first.status, io::LimitedRead::kRead);
  EXPECT_EQ(files.Kept(), 1u);
  EXPECT_EQ(files.Read(b, 100).bytes->size(), 12u);
  EXPECT_EQ(files.Kept(), 1u);
  const std::weak_ptr<const net::Body> held = first.bytes;
  shells::SharedCourseware again = files.Read(a, 100);
  EXPECT_EQ(again.bytes, first.bytes);
  EXPECT_EQ(files.Kept(), 0u);
  first = again = {};
  EXPECT_TRUE(held.expired());

  files.Expect({false, a});
  const shells::SharedCourseware refused = files.Read(a, 5);
  EXPECT_EQ(refused.status, io::LimitedRead::kTooLarge);
  EXPECT_EQ(refused.size, 12u);
  EXPECT_FALSE(refused.bytes);
  EXPECT_EQ(files.Read(a, 100).status, io::LimitedRead::kRead);
  EXPECT_EQ(files.Kept(), 0u);
  EXPECT_EQ(files.Read((folder.path / "none.nxp").string(), 100).status, io::LimitedRead::kCannotOpen);

  files.Expect({false, b});
  files.Expect({false, (folder.path / "." / "b.nxp").string()});
  EXPECT_EQ(files.Read(b, 100).status, io::LimitedRead::kRead);
  EXPECT_EQ(files.Kept(), 1u);
  files.ExpectNoMore();
  EXPECT_EQ(files.Kept(), 0u);
}

// The interaction of a user who, at each message, changes what the page
// names on disk.
struct ChangingUi : sys::ScriptedInteraction {
  std::function<void()> at_message;
  int MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons, sys::Icon icon) override {
    if (at_message) at_message();
    return ScriptedInteraction::MessageBox(text, title, buttons, icon);
  }
};

// A courseware written anew on disk between two objects of a page (while
// the message of an object between them is shown) is read anew: the
// objects before it play the old one, those after it the new one, whether
// it was written over in place or replaced.
TEST(WebPage, ACoursewareChangedBetweenObjectsIsReadAnew) {
  ChangingUi ui;
  sys::ScopedUi scope{&ui};
  Folder folder;
  ExportBall(folder, "first", 1);
  ExportBall(folder, "second", 2);
  ExportBall(folder, "third", 3);
  const std::string lab = (folder.path / "lab.nxp").string();
  const std::vector<std::string> names = {"lab.nxp", "lab.nxp", "missing.nxp", "lab.nxp", "lab.nxp"};
  const std::string page = folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, names));
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "written over in place" : "replaced");
    std::filesystem::copy_file(folder.path / "first.nxp", lab, std::filesystem::copy_options::overwrite_existing);
    const std::string next = in_place ? "third.nxp" : "second.nxp";
    ui.at_message = [&] {
      if (in_place) {
        // A tick of the file system's clock later, as any save is.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::ofstream(lab, std::ios::binary | std::ios::in | std::ios::out)
            << std::ifstream(folder.path / next, std::ios::binary).rdbuf();
      } else {
        std::filesystem::copy_file(folder.path / next, folder.path / "new.nxp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(folder.path / "new.nxp", lab);
      }
    };
    ui.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(page);
    ASSERT_EQ(form.mechanics_controls.size(), names.size());
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string after = next.substr(0, next.size() - 4);
    const std::vector<std::string> played = {"first", "first", "", after, after};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(form.mechanics_controls[i]->model->objects[0].name, played[i]) << i;
    EXPECT_EQ(form.courseware.Kept(), 0u);
  }
}

// Objects of one page naming one address, in whatever spelling, download it
// once for all of them (an optics control's and a mechanics control's each
// once, as each takes its own kind); every control plays what came, and
// keeps it as the file a download writes.
TEST(WebPage, DownloadsEachAddressOnceForAllItsObjects) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  std::filesystem::create_directories(f.folder.path / "old");
  const std::vector<std::string> labs = {"lab.nxp", "./lab.nxp", "old/../lab.nxp", "lab%2Enxp", "%6Cab.nxp"};
  const std::vector<std::string> lenses = {"lens.exo", "./lens.exo", "old/../lens.exo", "lens%2eexo", "lens.exo"};
  std::vector<std::pair<const char*, std::string>> objects;
  for (const std::string& name : labs) objects.emplace_back(shells::kMechanicsClassId, name);
  for (const std::string& name : lenses) objects.emplace_back(shells::kOpticsClassId, name);
  const std::string page = PageOf(objects);
  f.folder.Write("page.htm", page);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::TWebPageForm form("LumoraWeb");
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    if (form.mechanics_controls.size() != labs.size() || form.optics_controls.size() != lenses.size()) return false;
    for (const auto& c : form.mechanics_controls)
      if (c->model->edit.scene_ready != 1) return false;
    for (const auto& o : form.optics_controls)
      if (o->scene->Objects.size() < 2) return false;
    return true;
  }));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/page.htm", "/lab.nxp", "/lens.exo"}));
  // Each control keeps what came as its file, written once: the five
  // files are five names of one, and no other copy is left.
  const uint64_t size = std::filesystem::file_size(f.folder.path / "lab.nxp");
  for (const auto& c : form.mechanics_controls) {
    EXPECT_EQ(c->model->objects[0].name, "lab");
    EXPECT_EQ(std::filesystem::file_size(c->download_file), size);
    EXPECT_TRUE(std::filesystem::equivalent(c->download_file, form.mechanics_controls[0]->download_file));
    EXPECT_EQ(std::filesystem::hard_link_count(c->download_file), labs.size());
  }
  for (const auto& o : form.optics_controls)
    EXPECT_EQ(std::filesystem::hard_link_count(o->download_file), lenses.size());
  EXPECT_EQ(form.courseware.Kept(), 0u);
  EXPECT_EQ(form.courseware.DownloadsStarted(), 2);
}

// A download that fails halfway, or that the server refuses, fails for every
// object of the page that named it, each saying so as it would alone; the
// address was asked for once.
TEST(WebPage, AFailedDownloadFailsForEveryObjectThatNamedIt) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/half.nxp", "HTTP/1.0 200 OK\r\nContent-Length: 900\r\n\r\n       5.0 and then nothing");
  server.SetRawReply("/half.exo", "HTTP/1.0 200 OK\r\nContent-Length: 900\r\n\r\nVQSEXE and then nothing");
  const std::string cut = "：服务器送来的比它说的少，连接就断了）";
  const std::string refused = "：服务器回答 404 Not Found）";
  const struct {
    const char* kind;
    std::string name, said;
    int objects;
  } cases[] = {
      {shells::kMechanicsClassId, "half.nxp", "网络连接失败（" + server.Url("half.nxp") + cut, 4},
      {shells::kMechanicsClassId, "refused.nxp", "网络连接失败（" + server.Url("refused.nxp") + refused, 3},
      {shells::kOpticsClassId, "half.exo", "网络连接失败（" + server.Url("half.exo") + cut, 3},
      {shells::kOpticsClassId, "refused.exo", "网络连接失败（" + server.Url("refused.exo") + refused, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.scripted.messages.clear();
    const size_t asked = server.Requests().size();
    f.folder.Write("page.htm", PageNaming(c.kind, std::vector<std::string>(static_cast<size_t>(c.objects), c.name)));
    shells::TWebPageForm form("LumoraWeb");
    form.OpenPage(server.Url("page.htm"));
    ASSERT_TRUE(PumpUntil([&] { return f.scripted.messages.size() >= static_cast<size_t>(c.objects); }));
    ui::LocalLoop().Run(100);  // nothing more comes
    ASSERT_EQ(f.scripted.messages.size(), static_cast<size_t>(c.objects));
    for (const auto& m : f.scripted.messages) EXPECT_EQ(m.text, c.said);
    for (const auto& m : form.mechanics_controls) {
      EXPECT_EQ(m->Label5.Caption(), c.name + "：" + c.said);
      EXPECT_EQ(m->model->edit.scene_ready, 0);
    }
    EXPECT_EQ(server.Requests().size(), asked + 2) << "the page and the courseware, once";
    EXPECT_EQ(server.Requests().back(), "/" + c.name);
  }
}

// An object that comes for a download after it has finished for another
// object of the page (while a third object's message kept the page from
// going on) plays what came, as the first does; the page keeps nothing of
// it once both have it, and asked for it once.
TEST(WebPage, AnObjectComingForAFinishedDownloadPlaysWhatCame) {
  ChangingUi ui;
  sys::ScopedUi scope{&ui};
  Folder folder;
  ExportBall(folder, "lab", 1);
  net::LoopbackHttpServer server(folder.path.string());
  ASSERT_TRUE(server.Listen());
  folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, {"lab.nxp", std::string(600, 'x'), "lab.nxp"}));
  shells::TWebPageForm form("TorvaneWeb");
  const auto& controls = form.mechanics_controls;
  // The message stays on screen, its box serving the loop, until the first
  // object has what came.
  ui.at_message = [&] {
    PumpUntil([&] { return !controls.empty() && controls[0]->model->edit.scene_ready == 1; });
  };
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    return ui.messages.size() > 1 || (controls.size() == 3 && controls[2]->model->edit.scene_ready == 1);
  }));
  ui::LocalLoop().Run(50);  // nothing more comes
  ASSERT_EQ(ui.messages.size(), 1u) << ui.messages.back().text;
  EXPECT_TRUE(ui.messages[0].text.starts_with("不能打开这个文件")) << ui.messages[0].text;
  for (const size_t i : {0u, 2u}) {
    EXPECT_EQ(controls[i]->model->objects[0].name, "lab") << i;
    EXPECT_EQ(controls[i]->Label5.Caption(), "") << i;
  }
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/page.htm", "/lab.nxp"}));
  EXPECT_EQ(form.courseware.Kept(), 0u);
}

// A server that takes a request and never answers, and sees its
// connection closed.
struct SilentServer {
  net::ServerSocket socket;
  bool asked = false, closed = false;
  SilentServer() {
    socket.on_read = [this] {
      socket.ReceiveAll();
      asked = true;
    };
    socket.on_peer_closed = [this] { closed = true; };
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(socket.Port()) + "/" + path; }
};

// A download nobody waits for any more, and that the page expects nobody
// to, is dropped at once: the server sees its connection closed, long
// before the download's time-out, and nobody hears of it. So it goes when
// the one object waiting for it is put another courseware or is closed.
TEST(WebPage, ADownloadNobodyWaitsForAnyMoreIsDropped) {
  WebFixture f;
  ExportBall(f.folder, "near", 2);
  const struct {
    const char* what;
    std::function<void(std::unique_ptr<shells::TQuillmarkVxActiveFormX>&)> leave;
  } cases[] = {
      {"put another courseware", [&](auto& c) { c->SetFileName((f.folder.path / "near.nxp").string()); }},
      {"closed", [](auto& c) { c.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SilentServer silent;
    ASSERT_TRUE(silent.socket.Listen());
    const bool& asked = silent.asked;
    const bool& closed = silent.closed;
    const std::string url = silent.Url("far.nxp");
    ui::Form host;
    shells::PageCourseware page;
    page.Expect({true, url});
    auto control = std::make_unique<shells::TQuillmarkVxActiveFormX>(host);
    control->page_courseware = &page;
    control->SetFileName(url);
    page.ExpectNoMore();
    ASSERT_TRUE(PumpUntil([&] { return asked; }));
    c.leave(control);
    EXPECT_TRUE(PumpUntil([&] { return closed; }));
    ui::LocalLoop().Run(50);
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    if (control) {
      EXPECT_EQ(control->model->objects[0].name, "near");
    }
  }
}

// A control put another courseware while it still waits for a download
// plays the one put last, whichever arrives last, alone or on a page.
TEST(WebPage, ACoursewarePutAfterADownloadIsWhatPlays) {
  WebFixture f;
  ExportBall(f.folder, "far", 1);
  ExportBall(f.folder, "near", 2);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, {"far.nxp"}));
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    return form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1;
  }));
  shells::TQuillmarkVxActiveFormX alone(form.Box);
  for (shells::TQuillmarkVxActiveFormX* c : {form.mechanics_controls[0].get(), &alone}) {
    c->SetCaption(server.Url("page.htm"));
    c->SetFileName("far.nxp");
    c->SetCaption("");
    c->SetFileName((f.folder.path / "near.nxp").string());
    EXPECT_EQ(c->model->objects[0].name, "near");
  }
  // Long enough for both downloads to have come, had they gone on.
  ui::LocalLoop().Run(500);
  for (shells::TQuillmarkVxActiveFormX* c : {form.mechanics_controls[0].get(), &alone})
    EXPECT_EQ(c->model->objects[0].name, "near");
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
}

// Ten objects of one optics courseware of two pictures hold each picture
// once: every control's picture box shows the same decoded picture, an
// own-written one and one another editor wrote (kept as it was stored), and
// the page reads the file once. Each box still draws with its own
// transparency, and a box given a new picture changes no other.
TEST(WebPage, OpticsObjectsOfOneCoursewareShareItsDecodedPictures) {
  WebFixture f;
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  const gfx::Color own_colour = 0x2080C0, foreign_colour = 0x40A060;
  for (const gfx::Color colour : {own_colour, foreign_colour}) {
    auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
    const float left = colour == own_colour ? 10.0f : 500.0f;
    image.Corners = {optics::BaseDataStruct{left, 10}, {left + 400, 10}, {left + 400, 310}, {left, 310}};
    image.SkipNextDraw = 0;
    auto picture = std::make_shared<optics::BoxPicture>();
    image.Picture = picture;
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.SetSize(63, 47);
    picture->bitmap.Fill(colour);
    image.HasPicture = 1;
    if (colour == foreign_colour) {
      // Rows padded with what another writer left there: stored as it was.
      picture->bmp = picture->bitmap.ToBmpBytes();
      picture->bmp[54 + 63 * 3] = 0x55;
    }
  }
  const std::vector<uint8_t> bound = optics::BindDocument({}, optics::WriteDocument(scene));
  const std::string exo = f.folder.Write("pictures.exo", std::string(bound.begin(), bound.end()));
  const std::string page = f.folder.Write("page.htm", PageNaming(shells::kOpticsClassId, std::vector<std::string>(10, "pictures.exo")));
  shells::TWebPageForm form("LumoraWeb");
  EXPECT_EQ(ReadsOf(exo, [&] { form.OpenPage(page); }), 1);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  ASSERT_EQ(form.optics_controls.size(), 10u);
  const auto box = [&](size_t control, size_t k) -> optics::DrawImage& {
    return static_cast<optics::DrawImage&>(*form.optics_controls[control]->scene->Objects.at(k));
  };
  for (size_t i = 0; i < 10; ++i) {
    ASSERT_EQ(form.optics_controls[i]->scene->Objects.size(), 2u);
    for (size_t k : {0u, 1u}) EXPECT_EQ(box(i, k).Picture.get(), box(0, k).Picture.get()) << i << " " << k;
  }
  EXPECT_FALSE(box(0, 0).Picture->bitmap.SharesPixelsWith(box(0, 1).Picture->bitmap));
  EXPECT_TRUE(box(0, 0).Picture->bmp.empty());
  EXPECT_FALSE(box(0, 1).Picture->bmp.empty());
  EXPECT_EQ(form.optics_pictures.Held(), 2u);

  // One control leaves its first picture's colour out; the others show it.
  const auto shown = [&](size_t control, int x) { return form.optics_controls[control]->scene->drawing.Pixel(x, 160); };
  EXPECT_EQ(shown(1, 200), own_colour);
  box(1, 0).Filled = 1;
  box(1, 0).FillColor = own_colour;
  form.optics_controls[1]->scene->RedrawScene();
  form.optics_controls[0]->scene->RedrawScene();
  EXPECT_NE(shown(1, 200), own_colour);
  EXPECT_EQ(shown(0, 200), own_colour);
  EXPECT_EQ(shown(1, 700), foreign_colour);

  // Another control's box takes a picture file of its own.
  gfx::Bitmap plain(8, 8);
  plain.Fill(gfx::clBlack);
  ASSERT_TRUE(box(2, 0).LoadPictureFile(f.folder.Write("plain.bmp", plain.ToBmpBytes())));
  form.optics_controls[2]->scene->RedrawScene();
  form.optics_controls[0]->scene->RedrawScene();
  EXPECT_EQ(shown(2, 200), gfx::clBlack);
  EXPECT_EQ(shown(0, 200), own_colour);
  EXPECT_EQ(box(3, 0).Picture.get(), box(0, 0).Picture.get());
  EXPECT_EQ(box(0, 0).Picture->bitmap.Pixel(62, 46), own_colour);
}

// Ten objects of one mechanics courseware whose ball plays an animated GIF
// read the animation once: every control holds the same frames, and
// composes its own, so one control's run moves no other's animation.
TEST(WebPage, MechanicsObjectsOfOneCoursewareShareItsAnimation) {
  WebFixture f;
  mech::ExperimentMedia media;
  const std::vector<int> red(16, 0), blue(16, 2);
  media.objects[0].gif = gfx::MakeGif({{red, 1}, {blue, 1}});
  ExportBall(f.folder, "flag", 1, false, [](mech::Model& m) {
    mech::testing::CarryPicture(m.objects[0], 4, 4, "flag.gif");
    m.objects[0].gif_mode = 1;
    m.objects[0].anim_speed = 10;
  }, media);
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, std::vector<std::string>(10, "flag.nxp"))));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  ASSERT_EQ(form.mechanics_controls.size(), 10u);
  const auto& controls = form.mechanics_controls;
  for (const auto& c : controls) {
    ASSERT_TRUE(c->surfaces.obj_gif[0]);
    EXPECT_TRUE(c->surfaces.obj_gif[0]->SharesFramesWith(*controls[0]->surfaces.obj_gif[0]));
    EXPECT_EQ(c->surfaces.obj_bitmap[0].Pixel(1, 1), gfx::clRed);
  }
  controls[0]->SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return controls[0]->surfaces.obj_bitmap[0].Pixel(1, 1) == gfx::clBlue; }));
  controls[0]->SpeedButton2.Click();
  for (size_t i = 1; i < controls.size(); ++i) EXPECT_EQ(controls[i]->surfaces.obj_bitmap[0].Pixel(1, 1), gfx::clRed) << i;
}

// A ball carrying a w x h photo of one colour, stored as its bitmap (as
// Torvane stores a photo placed on a body), exported as courseware NAME.nxp.
void ExportPhotoBall(const Folder& folder, const std::string& name, gfx::Color colour, int w, int h) {
  gfx::Bitmap photo(w, h);
  photo.SetPixelFormat(24);
  photo.Fill(colour);
  mech::ExperimentMedia media;
  media.objects[0].bitmap = photo.ToBmpBytes();
  ExportBall(folder, name, 1, false, [&](mech::Model& m) { mech::testing::CarryPicture(m.objects[0], w, h); }, media);
}

// The objects of a page hold their pictures together to one budget: an
// object whose courseware's pictures would pass what the others leave is
// not shown and says why, in its box and its status line, while an object
// of a courseware already shown costs nothing more and is shown. An object
// that lets go of its courseware gives its share back. (A bound of a few
// hundred thousand pixels stands for the page's, on pictures as small.)
TEST(WebPage, ThePagesObjectsHoldTheirPicturesToOneBudget) {
  WebFixture f;
  const std::vector<std::pair<std::string, gfx::Color>> coursewares = {
      {"red", gfx::clRed}, {"green", gfx::clLime}, {"blue", gfx::clBlue}, {"black", gfx::clBlack}};
  for (const auto& [name, colour] : coursewares) ExportPhotoBall(f.folder, name, colour, 300, 200);
  const std::string page = f.folder.Write(
      "page.htm", PageNaming(shells::kMechanicsClassId, {"red.nxp", "green.nxp", "blue.nxp", "red.nxp", "black.nxp"}));
  shells::TWebPageForm form("TorvaneWeb");
  // Each photo keeps 180,000 bytes in 24 bits, and its decode holds 240,000
  // (Qt reads it in 32 bits) beside its 180,054 stored bytes; each object
  // may keep as much again stretched for its own scene: two fit beside each
  // other, a third not, and another object of the first only just. The
  // first's courseware is kept for that other object meanwhile.
  form.courseware.Pictures().SetBound(1'100'000);
  form.OpenPage(page);
  const auto& controls = form.mechanics_controls;
  ASSERT_EQ(controls.size(), 5u);
  const std::vector<std::string> shown = {"red", "green", "", "red", ""};
  const std::vector<std::string> named = {"red", "green", "blue", "red", "black"};
  // Each refusal names its courseware, the status line its file's name
  // first, which a narrow object shows.
  const auto refused = [&](size_t i) {
    return "网页中课件的图片合计不能超过 1.1 MB 内存，这个课件不能显示。（" +
           (f.folder.path / (named[i] + ".nxp")).string() + "）";
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(controls[i]->model->objects[0].name, shown[i]);
    EXPECT_EQ(controls[i]->model->edit.scene_ready, shown[i].empty() ? 0 : 1);
    EXPECT_EQ(controls[i]->surfaces.obj_bitmap[0].Empty(), shown[i].empty());
    EXPECT_EQ(controls[i]->Label5.Caption(), shown[i].empty() ? named[i] + ".nxp：" + refused(i) : "");
  }
  ASSERT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_EQ(f.scripted.messages[0].text,
            refused(2) + "\n这个课件的图片要占 0.4 MB，课件本身占 0.2 MB，网页中其他课件的图片已占 0.8 MB，收到还没读完的课件占 0.2 MB。");
  EXPECT_EQ(form.courseware.Pictures().Held(), 900'000u);

  // The green object is put a courseware that is not there: it shows
  // nothing any more, and the blue one is then shown in its place.
  controls[1]->SetFileName("missing.nxp");
  EXPECT_TRUE(controls[1]->surfaces.obj_bitmap[0].Empty());
  EXPECT_EQ(form.courseware.Pictures().Held(), 540'000u);
  controls[2]->SetFileName("blue.nxp");
  EXPECT_EQ(controls[2]->model->objects[0].name, "blue");
  EXPECT_EQ(controls[2]->surfaces.obj_bitmap[0].Pixel(5, 5), gfx::clBlue);
  ASSERT_EQ(f.scripted.messages.size(), 3u);
  EXPECT_TRUE(f.scripted.messages[2].text.starts_with("不能打开这个文件")) << f.scripted.messages[2].text;
  EXPECT_EQ(form.courseware.Pictures().Held(), 900'000u);
}

// The page's order decides which objects are shown, over HTTP as from disk:
// an object earlier on the page keeps its room before a later one's
// download, however their downloads come. Here the first two coursewares
// come last (their server is slow) and each behind a redirect; the two fit
// beside each other and no third, and those two are shown, as from disk.
TEST(WebPage, ThePagesOrderDecidesWhatIsShownOverHttpAsFromDisk) {
  WebFixture f;
  std::filesystem::create_directories(f.folder.path / "lessons");
  const std::vector<std::pair<std::string, gfx::Color>> lessons = {{"red", gfx::clRed},
                                                                   {"green", gfx::clLime},
                                                                   {"blue", gfx::clBlue},
                                                                   {"black", gfx::clBlack},
                                                                   {"white", gfx::clWhite}};
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  std::vector<std::string> names;
  for (size_t i = 0; i < lessons.size(); ++i) {
    const auto& [name, colour] = lessons[i];
    ExportPhotoBall(f.folder, name, colour, 300, 200);
    std::filesystem::copy_file(f.folder.path / (name + ".nxp"), f.folder.path / "lessons" / (name + ".nxp"));
    names.push_back(name + ".nxp");
    server.SetRedirect("/s/" + name, 302, "../lessons/" + name + ".nxp");
    if (i < 2) server.SetDelay("/lessons/" + name + ".nxp", 300);
  }
  f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, names));
  std::vector<std::string> short_links;
  for (const auto& [name, colour] : lessons) short_links.push_back("s/" + name);
  f.folder.Write("short.htm", PageNaming(shells::kMechanicsClassId, short_links));
  for (const bool over_http : {false, true}) {
    SCOPED_TRACE(over_http ? "over HTTP" : "from disk");
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    // As in ThePagesObjectsHoldTheirPicturesToOneBudget: two fit, a third
    // not.
    form.courseware.Pictures().SetBound(1'100'000);
    form.OpenPage(over_http ? server.Url("short.htm") : (f.folder.path / "page.htm").string());
    const auto& controls = form.mechanics_controls;
    ASSERT_TRUE(PumpUntil([&] { return f.scripted.messages.size() >= 3; }));
    ASSERT_EQ(controls.size(), lessons.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      SCOPED_TRACE(lessons[i].first);
      EXPECT_EQ(controls[i]->model->edit.scene_ready, i < 2 ? 1 : 0);
      EXPECT_EQ(controls[i]->surfaces.obj_bitmap[0].Empty(), i >= 2);
    }
    EXPECT_EQ(f.scripted.messages.size(), 3u);
    EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
  }
}

// A courseware is weighed once, by its bytes, whichever way it comes: read
// from disk only into the room the rest of its page leaves, by its size, as
// its download is held there. A courseware larger than the page's room is
// refused before or after a small one, from disk as over HTTP, and the small
// one is shown either way; neither way lets it hold more than the room.
// Past the room by itself, it is said to be so, not to pass it together with
// the rest of the page: from disk by its size, over HTTP by what came of it
// with nothing else held beside (here the small one's reply waits until the
// large one is refused). Beside another, what came of it may pass the room
// only with the other, and is said so.
TEST(WebPage, ACoursewareIsWeighedAlikeFromDiskAndOverHttp) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  // 1.26 MB of bitmap in the large one's file, against a room of 1.1 MB.
  ExportPhotoBall(f.folder, "large", gfx::clRed, 700, 600);
  ExportPhotoBall(f.folder, "small", gfx::clBlue, 64, 48);
  const uint64_t large = std::filesystem::file_size(f.folder.path / "large.nxp");
  ASSERT_GT(large, 1'100'000u);
  for (const bool large_first : {true, false}) {
    const std::vector<std::string> names =
        large_first ? std::vector<std::string>{"large.nxp", "small.nxp"} : std::vector<std::string>{"small.nxp", "large.nxp"};
    const size_t refused = large_first ? 0 : 1;
    f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, names));
    for (const bool over_http : {false, true}) {
      SCOPED_TRACE(std::string(large_first ? "large first, " : "small first, ") + (over_http ? "over HTTP" : "from disk"));
      f.scripted.messages.clear();
      shells::TWebPageForm form("TorvaneWeb");
      form.courseware.Pictures().SetBound(1'100'000);
      uint64_t most_held = 0;
      const auto held_now = [&] {
        net::DownloadShare& room = form.courseware.DownloadRoom();
        most_held = std::max(most_held, room.Beside() + room.Held());
      };
      if (over_http && large_first) server.Hold("/small.nxp");
      form.OpenPage(over_http ? server.Url("page.htm") : (f.folder.path / "page.htm").string());
      const auto& controls = form.mechanics_controls;
      if (over_http && large_first) {
        ASSERT_TRUE(PumpUntil([&] {
          held_now();
          return !f.scripted.messages.empty();
        }));
        server.LetGo("/small.nxp");
      }
      ASSERT_TRUE(PumpUntil([&] {
        held_now();
        return controls.size() == 2 && !f.scripted.messages.empty() &&
               controls[1 - refused]->model->edit.scene_ready == 1;
      }));
      EXPECT_EQ(controls[refused]->model->edit.scene_ready, 0);
      EXPECT_TRUE(controls[refused]->surfaces.obj_bitmap[0].Empty());
      EXPECT_EQ(controls[1 - refused]->surfaces.obj_bitmap[0].Pixel(5, 5), gfx::clBlue);
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      const std::string sought = over_http ? server.Url("large.nxp") : (f.folder.path / "large.nxp").string();
      const std::string alone =
          "网页中的课件合计不能超过 1.1 MB 内存，这个课件" + std::string(over_http ? "下载" : "读") + "不下，不能显示。（" +
          sought + "：" + (over_http ? "收到的部分" : "课件有 " + std::to_string(large) + " 字节，") + "超过了 1.1 MB）";
      if (large_first || !over_http)
        EXPECT_EQ(f.scripted.messages[0].text, alone);
      else
        EXPECT_TRUE(SaysPageDownloadsFull(f.scripted.messages[0].text, form.courseware, sought))
            << f.scripted.messages[0].text;
      EXPECT_EQ(controls[refused]->Label5.Caption(), "large.nxp：" + f.scripted.messages[0].text);
      EXPECT_LE(most_held, 1'100'000u);
      EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
    }
  }
  EXPECT_EQ(shells::PageReadFullMessage(nullptr, "/a/large.nxp", 1'260'600),
            "网页中的课件合计不能超过 460 MB 内存，这个课件读不下，不能显示。（/a/large.nxp：课件有 1260600 字节，"
            "连同网页中其他课件超过了 460 MB）");
}

// An optics courseware of one picture box holding a w x h 24-bit bitmap of
// one colour, stored as the box keeps it: its decode holds the rows in 32
// bits, a third more than the document's bytes.
std::string PictureCourseware(int w, int h, gfx::Color colour) {
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {optics::BaseDataStruct{10, 10}, {410, 10}, {410, 310}, {10, 310}};
  auto picture = std::make_shared<optics::BoxPicture>();
  picture->bitmap.SetPixelFormat(24);
  picture->bitmap.SetSize(w, h);
  picture->bitmap.Fill(colour);
  image.Picture = picture;
  image.HasPicture = 1;
  const std::vector<uint8_t> bound = optics::BindDocument({}, optics::WriteDocument(scene));
  return std::string(bound.begin(), bound.end());
}

// A page of a courseware up to nearly the page's room and a small one shows
// the same objects from disk and over HTTP, whatever the first one's size,
// wherever each stands on the page and whichever comes first: from disk an
// object's courseware is read in its turn, after the objects above it have
// read theirs, decoded their pictures and let go of the bytes. Over HTTP a
// small one that came early waits in the room while the large one is taken
// by its control (read, its pictures decoded), gives way to it only when the
// two do not fit together, and is then asked for again in its turn. Each
// courseware's bytes are weighed once, whether they are arriving or held by
// a control, by one object or two: the small mechanics lesson that came
// early is asked for a second time only when the two files' bytes together
// pass the room, and once the page has settled it holds what its objects'
// pictures keep and nothing more. (A room of 1.1 MB stands for the page's
// 460 MB: the first at half of it is 230 MB there, at three quarters 345
// MB.) Neither way holds more than the room. A mechanics lesson whose
// background keeps nothing once decoded (TorvaneWeb), or an optics picture
// that keeps as much as its bytes and whose decode holds a third more
// (LumoraWeb).
void ShowsTheSameObjectsFromDiskAndOverHttp(bool optics) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  constexpr uint64_t kRoom = 1'100'000;
  std::vector<uint8_t> no_sounds = mech::crafted::Le32(0);  // and the panel flag
  no_sounds.resize(8, 0);
  const std::string ext = optics ? ".exo" : ".nxp";
  const std::string large = "large" + ext, small = "small" + ext;
  if (optics)
    f.folder.Write(small, PictureCourseware(8, 8, gfx::clBlue));
  else
    ExportPhotoBall(f.folder, "small", gfx::clBlue, 64, 48);
  enum class Arrival { kFromDisk, kSmallFirst, kLargeFirst };
  const char* const ways[] = {"from disk", "over HTTP, the small one first", "over HTTP, the large one first"};
  // The page's objects: L the large courseware, S the small one; the large
  // one named twice where a courseware's bytes might be weighed for each.
  const struct {
    uint64_t numerator, denominator;
    std::vector<std::string> layouts;
  } firsts[] = {{1, 2, {"LS", "SL"}},
                {3, 4, {"LS", "SL", "LLS"}},
                {19, 20, {"LS", "SL"}},
                {219, 220, {"LS"}}};
  for (const auto& first : firsts) {
    const uint64_t wanted = kRoom * first.numerator / first.denominator;
    if (optics) {
      // Rows of 1,200 bytes: 400 pixels of three.
      f.folder.Write(large, PictureCourseware(400, static_cast<int>(wanted / 1'200), gfx::clRed));
    } else {
      // Its lesson is a hole in the file, its background a JPEG's first
      // bytes that keep nothing once decoded.
      mech::crafted::WriteLessonOfSize((f.folder.path / large).string(), wanted - no_sounds.size(), {}, no_sounds);
    }
    const uint64_t both = std::filesystem::file_size(f.folder.path / large) +
                          std::filesystem::file_size(f.folder.path / small);
    for (const std::string& layout : first.layouts) {
      std::vector<std::string> names;
      for (const char c : layout) names.push_back(c == 'L' ? large : small);
      f.folder.Write("page.htm", PageNaming(optics ? shells::kOpticsClassId : shells::kMechanicsClassId, names));
      // What the page showed from disk, and the boxes it put up.
      std::pair<std::vector<bool>, size_t> from_disk;
      for (const Arrival arrival : {Arrival::kFromDisk, Arrival::kSmallFirst, Arrival::kLargeFirst}) {
        SCOPED_TRACE(large + " at " + std::to_string(first.numerator) + "/" + std::to_string(first.denominator) +
                     " of the room, the page " + layout + ", " + ways[static_cast<size_t>(arrival)]);
        f.scripted.messages.clear();
        const size_t asked_before = server.Requests().size();
        // The later of the two is held back until the other has come.
        const std::string held_back = arrival == Arrival::kSmallFirst ? "/" + large
                                      : arrival == Arrival::kLargeFirst ? "/" + small
                                                                         : "";
        if (!held_back.empty()) server.Hold(held_back);
        shells::TWebPageForm form(optics ? "LumoraWeb" : "TorvaneWeb");
        form.courseware.Pictures().SetBound(kRoom);
        const auto shown = [&](size_t i) {
          return optics ? i < form.optics_controls.size() && !form.optics_controls[i]->scene->Objects.empty()
                        : i < form.mechanics_controls.size() && form.mechanics_controls[i]->model->edit.scene_ready == 1;
        };
        uint64_t most_held = 0;
        // Objects shown or refused with a word, at least `objects` of them.
        const auto settled = [&](size_t objects) {
          net::DownloadShare& room = form.courseware.DownloadRoom();
          most_held = std::max(most_held, room.Beside() + room.Held());
          size_t done = f.scripted.messages.size();
          for (size_t i = 0; i < names.size(); ++i) done += shown(i);
          return done >= objects;
        };
        form.OpenPage(arrival == Arrival::kFromDisk ? (f.folder.path / "page.htm").string() : server.Url("page.htm"));
        if (!held_back.empty()) {
          // What came first is shown, or waits in the room for its turn.
          ASSERT_TRUE(PumpUntil([&] { return settled(1) || form.courseware.DownloadRoom().Held() > 0; }));
          server.LetGo(held_back);
        }
        ASSERT_TRUE(PumpUntil([&] { return settled(names.size()); }));
        std::vector<bool> showing;
        for (size_t i = 0; i < names.size(); ++i) showing.push_back(shown(i));
        if (arrival == Arrival::kFromDisk) from_disk = {showing, f.scripted.messages.size()};
        EXPECT_EQ(showing, from_disk.first);
        EXPECT_EQ(f.scripted.messages.size(), from_disk.second);
        // On top, the large one is alone on the page as it is taken. The
        // mechanics lesson keeps nothing once taken; the large picture, as
        // much as its bytes, so that a small one fits beside it, but its
        // second object beside it does not while its bytes are held.
        if (layout[0] == 'L' && (!optics || layout == "LS")) {
          EXPECT_EQ(showing, std::vector<bool>(names.size(), true));
          for (const auto& m : f.scripted.messages) ADD_FAILURE() << m.text;
        }
        EXPECT_LE(most_held, kRoom);
        EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
        EXPECT_EQ(form.courseware.DownloadRoom().Beside(), form.courseware.Pictures().Held());
        if (arrival == Arrival::kSmallFirst && !optics) {
          const auto asked = std::count(server.Requests().begin() + static_cast<std::ptrdiff_t>(asked_before),
                                        server.Requests().end(), "/" + small);
          EXPECT_EQ(asked, layout[0] == 'L' && both > kRoom ? 2 : 1);
        }
      }
    }
  }
}

TEST(WebPage, APageOfMechanicsCoursewareShowsTheSameObjectsFromDiskAndOverHttpWhateverItsFirstsSize) {
  ShowsTheSameObjectsFromDiskAndOverHttp(false);
}

TEST(WebPage, APageOfOpticsCoursewareShowsTheSameObjectsFromDiskAndOverHttpWhateverItsFirstsSize) {
  ShowsTheSameObjectsFromDiskAndOverHttp(true);
}

// The reader copies a courseware's sounds out of its bytes (its pictures it
// does not copy): the copy is made room for before it is made, beside the
// courseware's bytes, weighed once. A small lesson that came early, waiting
// in the room below a lesson of sounds, gives way to the copy when the two
// and the copy do not fit together, and is asked for again in its turn; it
// is not when they fit. Both are shown either way, the sound left where the
// lesson's programs find it.
TEST(WebPage, ACoursewaresSoundsAreMadeRoomForBeforeTheyAreCopied) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  constexpr uint64_t kRoom = 1'100'000;
  ExportPhotoBall(f.folder, "small", gfx::clBlue, 64, 48);
  f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, {"sounds.nxp", "small.nxp"}));
  const uint64_t small = std::filesystem::file_size(f.folder.path / "small.nxp");
  constexpr uint64_t kLesson = 300'000;
  for (const uint64_t sound : {100'000u, 500'000u}) {
    SCOPED_TRACE(std::to_string(sound) + " bytes of sound");
    std::vector<uint8_t> tail = mech::crafted::Le32(1);  // one sound, then the panel flag
    for (const auto& part : {mech::crafted::Le32(5), std::vector<uint8_t>{'a', '.', 'w', 'a', 'v', 0},
                             mech::crafted::Le32(static_cast<uint32_t>(sound)), std::vector<uint8_t>(sound, 'R'),
                             mech::crafted::Le32(0)})
      tail.insert(tail.end(), part.begin(), part.end());
    mech::crafted::WriteLessonOfSize((f.folder.path / "sounds.nxp").string(), kLesson, {}, tail);
    const uint64_t courseware = std::filesystem::file_size(f.folder.path / "sounds.nxp");
    f.scripted.messages.clear();
    const size_t asked_before = server.Requests().size();
    server.Hold("/sounds.nxp");
    shells::TWebPageForm form("TorvaneWeb");
    form.courseware.Pictures().SetBound(kRoom);
    form.OpenPage(server.Url("page.htm"));
    const auto& controls = form.mechanics_controls;
    ASSERT_TRUE(PumpUntil([&] { return form.courseware.DownloadRoom().Held() == small; }));
    server.LetGo("/sounds.nxp");
    ASSERT_TRUE(PumpUntil([&] {
      return controls.size() == 2 && (!f.scripted.messages.empty() || (controls[0]->model->edit.scene_ready == 1 &&
                                                                        controls[1]->model->edit.scene_ready == 1));
    }));
    for (const auto& m : f.scripted.messages) ADD_FAILURE() << m.text;
    EXPECT_EQ(controls[1]->surfaces.obj_bitmap[0].Pixel(5, 5), gfx::clBlue);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(controls[0]->sound_folder) / "a.wav"), sound);
    const auto asked =
        std::count(server.Requests().begin() + static_cast<std::ptrdiff_t>(asked_before), server.Requests().end(),
                   std::string("/small.nxp"));
    EXPECT_EQ(asked, courseware + sound + small > kRoom ? 2 : 1);
    EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
  }
}

// A page's author can pair any picture with another of the same length and
// ByteDigest: a courseware whose ball carries a picture made to collide
// with another courseware's is weighed and shown as the picture it is, not
// as the one the page already holds.
TEST(WebPage, PicturesWhoseDigestsWereMadeEqualAreWeighedAndShownApart) {
  WebFixture f;
  ExportPhotoBall(f.folder, "red", gfx::clRed, 300, 200);
  gfx::Bitmap red(300, 200), blue(300, 200);
  for (gfx::Bitmap* b : {&red, &blue}) b->SetPixelFormat(24);
  red.Fill(gfx::clRed);
  blue.Fill(gfx::clBlue);
  // Blue but for its top row's last bytes, which make the digest.
  const std::vector<uint8_t> forged = base::testing::ForgeDigest(red.ToBmpBytes(), blue.ToBmpBytes());
  ASSERT_EQ(base::DigestOf(forged), base::DigestOf(red.ToBmpBytes()));
  mech::ExperimentMedia media;
  media.objects[0].bitmap = forged;
  ExportBall(f.folder, "forged", 1, false, [](mech::Model& m) { mech::testing::CarryPicture(m.objects[0], 300, 200); },
             media);
  const std::string page = f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, {"red.nxp", "forged.nxp"}));
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(page);
    ASSERT_EQ(form.mechanics_controls.size(), 2u);
    EXPECT_EQ(form.mechanics_controls[0]->surfaces.obj_bitmap[0].Pixel(5, 100), gfx::clRed);
    EXPECT_EQ(form.mechanics_controls[1]->surfaces.obj_bitmap[0].Pixel(5, 100), gfx::clBlue);
    EXPECT_FALSE(form.mechanics_controls[1]->surfaces.obj_bitmap[0].SharesPixelsWith(
        form.mechanics_controls[0]->surfaces.obj_bitmap[0]));
  }
  // Room for another object of the first courseware, not for a picture of
  // its own (each keeps 180,000 bytes, and its decode holds 240,000).
  shells::TWebPageForm form("TorvaneWeb");
  form.courseware.Pictures().SetBound(750'000);
  form.OpenPage(page);
  ASSERT_EQ(form.mechanics_controls.size(), 2u);
  EXPECT_EQ(form.mechanics_controls[1]->model->edit.scene_ready, 0);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_TRUE(f.scripted.messages[0].text.starts_with("网页中课件的图片合计不能超过 0.7 MB 内存")) << f.scripted.messages[0].text;
}

// An optics courseware of one picture box holding a w x h 1-bit bitmap
// (as a scanner writes a page), its rows the byte `pattern` over and over.
std::string OneBitCourseware(int w, int h, uint8_t pattern) {
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {optics::BaseDataStruct{10, 10}, {410, 10}, {410, 310}, {10, 310}};
  auto picture = std::make_shared<optics::BoxPicture>();
  const size_t row = size_t((w + 31) / 32 * 4);
  picture->bmp = gfx::BmpHeader(w, h, 1, 0, 2, std::vector<uint8_t>(row * size_t(h), pattern));
  picture->bitmap.LoadFromBmpBytes(picture->bmp);
  image.Picture = picture;
  image.HasPicture = 1;
  const std::vector<uint8_t> bound = optics::BindDocument({}, optics::WriteDocument(scene));
  return std::string(bound.begin(), bound.end());
}

// Optics objects are held to the same budget, each picture of a courseware
// weighed by its headers (found by reading the document, decoding none):
// a 1-bit bitmap keeps 24 bits a pixel and its stored bytes beside them,
// which weighing the courseware by its length took for some 24 times less.
// A third courseware past what the first two leave shows nothing and says
// why, in a box and on its status line; an object of one already shown
// costs nothing more.
TEST(WebPage, OpticsObjectsAreHeldToThePagesBudgetToo) {
  WebFixture f;
  for (const auto& [name, pattern] : {std::pair{"a.exo", 0x55}, {"b.exo", 0x0F}, {"c.exo", 0x33}})
    f.folder.Write(name, OneBitCourseware(800, 600, uint8_t(pattern)));
  const std::string page =
      f.folder.Write("page.htm", PageNaming(shells::kOpticsClassId, {"a.exo", "b.exo", "c.exo", "a.exo"}));
  shells::TWebPageForm form("LumoraWeb");
  // Each keeps 1,440,000 bytes of bitmap beside its 60,062 stored; its
  // decode holds 2.5 MB: two fit beside each other, a third not.
  form.courseware.Pictures().SetBound(5'000'000);
  form.OpenPage(page);
  ASSERT_EQ(form.optics_controls.size(), 4u);
  for (const size_t i : {0u, 1u, 3u}) EXPECT_EQ(form.optics_controls[i]->scene->Objects.size(), 1u) << i;
  EXPECT_TRUE(form.optics_controls[2]->scene->Objects.empty());
  EXPECT_FALSE(form.optics_controls[2]->runbtn.Enabled());
  ASSERT_EQ(f.scripted.messages.size(), 1u) << f.scripted.messages.back().text;
  // The courseware named, the status line its file's name first.
  const std::string refused = "网页中课件的图片合计不能超过 5 MB 内存，这个课件不能显示。（" +
                              (f.folder.path / "c.exo").string() + "）";
  EXPECT_TRUE(f.scripted.messages[0].text.starts_with(refused + "\n")) << f.scripted.messages[0].text;
  EXPECT_EQ(form.optics_controls[2]->LumoraStatusBar.Panels(2).Text(), "c.exo：" + refused);
  EXPECT_EQ(form.courseware.Pictures().Held(), 2 * (3 * 800u * 600 + 60'062));
}

// An optics picture is weighed as its box keeps it: a plain 24-bit bitmap
// as its rows alone (the box writes it back itself), one whose rows carry
// what another writer left in their padding with its stored bytes beside.
TEST(WebPage, OpticsPicturesAreWeighedAsTheirBoxesKeepThem) {
  WebFixture f;
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  for (const bool foreign : {false, true}) {
    auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
    image.Corners = {optics::BaseDataStruct{10, 10}, {410, 10}, {410, 310}, {10, 310}};
    auto picture = std::make_shared<optics::BoxPicture>();
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.SetSize(63, 47);
    picture->bitmap.Fill(foreign ? gfx::clRed : gfx::clBlue);
    if (foreign) {
      picture->bmp = picture->bitmap.ToBmpBytes();
      picture->bmp[54 + 63 * 3] = 0x55;
    }
    image.Picture = picture;
    image.HasPicture = 1;
  }
  const std::vector<uint8_t> bound = optics::BindDocument({}, optics::WriteDocument(scene));
  f.folder.Write("two.exo", std::string(bound.begin(), bound.end()));
  shells::TWebPageForm form("LumoraWeb");
  form.OpenPage(f.folder.Write("page.htm", PageNaming(shells::kOpticsClassId, {"two.exo"})));
  ASSERT_EQ(form.optics_controls.size(), 1u);
  ASSERT_EQ(form.optics_controls[0]->scene->Objects.size(), 2u);
  const uint64_t rows = 192 * 47;  // 63 pixels of 3 bytes padded to 192
  EXPECT_EQ(form.courseware.Pictures().Held(), rows + rows + (54 + rows));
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

}  // namespace

// The objects of a page naming addresses that never stop sending hold no
// more together than the page's budget: each says so, naming its address,
// when the rest leaves it no room, none grows to what a courseware may be
// once the others went, and the page holds nothing arriving after.
TEST(WebPage, ThePagesDownloadsHoldTheirRoomTogether) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetEndlessReply("/a.nxp", 64 * 1024, 4096, kEndlessMs);
  server.SetEndlessReply("/b.nxp", 64 * 1024, 4096, kEndlessMs);
  server.SetEndlessReply("/c.exo", 64 * 1024, 4096, kEndlessMs);
  f.folder.Write("page.htm", PageOf({{shells::kMechanicsClassId, "a.nxp"},
                                     {shells::kMechanicsClassId, "b.nxp"},
                                     {shells::kOpticsClassId, "c.exo"}}));
  shells::TWebPageForm form("TorvaneWeb");
  const uint64_t room = 3 * 1024 * 1024;
  form.courseware.Pictures().SetBound(room);
  uint64_t most_held = 0;
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    most_held = std::max(most_held, form.courseware.DownloadRoom().Held());
    return f.scripted.messages.size() >= 3;
  }));
  ASSERT_EQ(form.mechanics_controls.size(), 2u);
  ASSERT_EQ(form.optics_controls.size(), 1u);
  ASSERT_EQ(f.scripted.messages.size(), 3u);
  for (const char* name : {"a.nxp", "b.nxp", "c.exo"}) {
    EXPECT_EQ(std::count_if(f.scripted.messages.begin(), f.scripted.messages.end(),
                            [&](const auto& m) { return SaysPageDownloadsFull(m.text, form.courseware, server.Url(name)); }),
              1)
        << name;
  }
  EXPECT_GT(most_held, 0u);
  EXPECT_LE(most_held, room);
  EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
}

// Everything a page holds is held to its one budget, whatever arrives: the
// pictures its controls keep, the coursewares downloaded and waiting to be
// read, and the bytes still arriving. What the controls hold ranks first:
// replies without end are the ones refused, naming their addresses, before
// the lessons or after them on the page, behind redirects as without, and
// every photo lesson beside them is shown; a body that came counts until its
// control has read it.
TEST(WebPage, AReplyWithoutEndGivesWayToTheLessonsBesideIt) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetEndlessReply("/endless.nxp", 64 * 1024, 4096, kEndlessMs);
  server.SetRedirect("/short/a", 302, "../endless.nxp");
  server.SetRedirect("/short/b", 307, "/short/c");
  server.SetRedirect("/short/c", 301, server.Url("endless.nxp"));
  const std::vector<std::pair<std::string, gfx::Color>> lessons = {{"red", gfx::clRed},
                                                                   {"green", gfx::clLime},
                                                                   {"blue", gfx::clBlue},
                                                                   {"black", gfx::clBlack},
                                                                   {"white", gfx::clWhite}};
  std::vector<std::string> names;
  for (const auto& [name, colour] : lessons) {
    ExportPhotoBall(f.folder, name, colour, 300, 200);
    names.push_back(name + ".nxp");
  }
  names.insert(names.begin() + 2, "endless.nxp");
  names.insert(names.begin(), "short/a");
  names.push_back("short/b");
  const std::vector<size_t> endless = {0, 3, 7};
  f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, names));
  shells::TWebPageForm form("TorvaneWeb");
  // Each lesson keeps 360,000 bytes of pictures and sends 180,000 more: the
  // five fit with their last decode, and the replies without end may take
  // the rest while they come.
  const uint64_t bound = 3'000'000;
  form.courseware.Pictures().SetBound(bound);
  uint64_t most_held = 0;
  const auto refused = [&](size_t i) { return std::count(endless.begin(), endless.end(), i) != 0; };
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PumpUntil([&] {
    net::DownloadShare& arriving = form.courseware.DownloadRoom();
    most_held = std::max(most_held, arriving.Beside() + arriving.Held());
    if (form.mechanics_controls.size() < names.size() || f.scripted.messages.size() < endless.size()) return false;
    for (size_t i = 0; i < names.size(); ++i)
      if (!refused(i) && form.mechanics_controls[i]->model->edit.scene_ready != 1) return false;
    return true;
  }));
  ASSERT_EQ(f.scripted.messages.size(), endless.size());
  for (const size_t i : endless) {
    EXPECT_EQ(std::count_if(f.scripted.messages.begin(), f.scripted.messages.end(),
                            [&](const auto& m) {
                              return SaysPageDownloadsFull(m.text, form.courseware, server.Url(names[i]));
                            }),
              1)
        << names[i];
  }
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(form.mechanics_controls[i]->model->edit.scene_ready, refused(i) ? 0 : 1);
  }
  EXPECT_LE(most_held, bound);
  EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
  EXPECT_EQ(form.courseware.DownloadRoom().Beside(), 5 * 360'000u);
  EXPECT_EQ(form.courseware.Pictures().Held(), 5 * 360'000u);
}

// A courseware that came counts in the page's budget, beside the downloads
// still arriving, until the last control reading it lets it go; kept for a
// control still to come, it counts until that one has read it too, and
// then the page holds it no longer.
TEST(WebPage, ACoursewareThatCameCountsUntilItsControlsLetItGo) {
  WebFixture f;
  f.folder.Write("lesson.nxp", std::string(100'000, 'c'));
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  shells::PageCourseware page;
  const std::string url = server.Url("lesson.nxp");
  page.Expect({true, url});
  page.Expect({true, url});
  net::HttpDownload settings;
  std::vector<uint64_t> counted;  // as each control hears it
  long holders_of_last = 0;       // of the bytes, as the last control reads them
  shells::CoursewareBytes kept;
  int heard = 0;
  const auto control = [&](bool keeps) {
    return shells::PageCourseware::DownloadHandlers{nullptr, nullptr,
                                                    [&, keeps](shells::CoursewareBytes body) {
                                                      ++heard;
                                                      counted.push_back(page.DownloadRoom().Beside());
                                                      EXPECT_EQ(page.DownloadRoom().Beside(), body->size());
                                                      if (keeps)
                                                        kept = body;
                                                      else
                                                        holders_of_last = body.use_count();
                                                    },
                                                    [&](const net::DownloadFailure&) { ADD_FAILURE(); }};
  };
  const auto first = page.Download(url, settings, control(true));
  ASSERT_TRUE(PumpUntil([&] { return heard == 1; }));
  EXPECT_EQ(page.DownloadRoom().Beside(), 100'000u);  // kept for the one to come
  const auto second = page.Download(url, settings, control(false));
  ASSERT_TRUE(PumpUntil([&] { return heard == 2; }));
  EXPECT_EQ(counted, (std::vector<uint64_t>{100'000, 100'000}));
  EXPECT_EQ(page.DownloadRoom().Beside(), 100'000u);  // the first control holds it still
  // The page kept no copy of its own for the last: read, they go.
  EXPECT_EQ(holders_of_last, 2);
  kept = nullptr;
  EXPECT_EQ(page.DownloadRoom().Beside(), 0u);
}

// A courseware file written anew between two objects of a page that name it
// is read anew, and what was kept of the old version for the second object
// goes before the new one is weighed: the two versions together would pass
// the page's room, the new one alone fits, and the second object reads it.
// Three objects: the new version is kept for the third in the old one's
// place, and counted once.
TEST(WebPage, ACoursewareWrittenAnewLetsGoOfTheKeptOldVersion) {
  WebFixture f;
  const std::string path = f.folder.Write("lesson.nxp", std::string(600'000, 'o'));
  shells::PageCourseware page;
  page.Pictures().SetBound(1'000'000);
  for (int i = 0; i < 3; ++i) page.Expect({false, path});
  shells::SharedCourseware first = page.Read(path, 10'000'000);
  ASSERT_EQ(first.status, io::LimitedRead::kRead);
  first = {};  // the first object read it and let go; the page keeps it for the others
  EXPECT_EQ(page.Kept(), 1u);
  EXPECT_EQ(page.DownloadRoom().Beside(), 600'000u);
  // A new version, of a new length (and so a new stamp).
  ASSERT_TRUE(io::WriteFileAtomic(path, std::string(700'000, 'n')));
  shells::SharedCourseware second = page.Read(path, 10'000'000);
  EXPECT_FALSE(second.page_full);
  ASSERT_EQ(second.status, io::LimitedRead::kRead);
  EXPECT_EQ(second.bytes->size(), 700'000u);
  EXPECT_EQ((*second.bytes->begin()), 'n');
  second = {};
  EXPECT_EQ(page.Kept(), 1u);
  EXPECT_EQ(page.DownloadRoom().Beside(), 700'000u);
  const shells::SharedCourseware third = page.Read(path, 10'000'000);
  ASSERT_EQ(third.status, io::LimitedRead::kRead);
  EXPECT_EQ((*third.bytes->begin()), 'n');
  EXPECT_EQ(page.Kept(), 0u);
}

// A reply that fills part of the page's room and then sends a byte at a
// time, never silent for the time-out, is refused once a window of the
// lowest rate brought less, saying so and naming its address, and gives its
// room back.
TEST(WebPage, AStalledReplyGivesItsRoomBack) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetTricklingReply("/stalled.nxp", 512 * 1024, 100, 20000);
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  c.page_courseware = &form.courseware;
  c.NMHTTP1.SetLowestRate(64 * 1024, 1000);
  uint64_t most_held = 0;
  c.SetFileName(server.Url("stalled.nxp"));
  ASSERT_TRUE(PumpUntil([&] {
    most_held = std::max(most_held, form.courseware.DownloadRoom().Held());
    return !f.scripted.messages.empty();
  }));
  EXPECT_GE(most_held, 512u * 1024);
  EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + server.Url("stalled.nxp") +
                                             "：服务器 1 秒送来的不到 65536 字节，下载停住了）");
  EXPECT_EQ(form.courseware.DownloadRoom().Held(), 0u);
}

namespace {

// True once the page shows its courseware (or says something).
bool PlaysOrSays(shells::TWebPageForm& form, const sys::ScriptedInteraction& ui) {
  return PumpUntil([&] {
    if (!ui.messages.empty()) return true;
    if (!form.mechanics_controls.empty()) return form.mechanics_controls[0]->model->edit.scene_ready == 1;
    return !form.optics_controls.empty() && form.optics_controls[0]->scene->Objects.size() > 1;
  });
}

// A courseware's address with a query or fragment after its name (a site's
// cache-busting "?v=2") is still the courseware's: it downloads within its
// control's bound, far past a page's, in either host and of either kind.
TEST(WebHosts, PlayACoursewareAddressWithAQueryOrFragment) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const char* given : {"lab.nxp?v=2", "lab.nxp#run", "lens.exo?v=2&a=b/c", "lens.exo#part/2"}) {
      SCOPED_TRACE(std::string(title) + " " + given);
      f.scripted.messages.clear();
      shells::TWebPageForm form(title);
      form.page_max_bytes = 100;
      form.OpenPage(server.Url(given));
      ASSERT_TRUE(PlaysOrSays(form, f.scripted));
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      EXPECT_EQ(form.courseware.DownloadsStarted(), 1);
    }
  }
  const struct {
    const char* url;
    const char* class_id;
  } named[] = {
      {"http://h/a/photos.nxp?v=2", shells::kMechanicsClassId},
      {"http://h/a/photos.Nxp#x/y.htm", shells::kMechanicsClassId},
      {"http://h/lens.exo?", shells::kOpticsClassId},
      {"http://h/page.htm?file=lab.nxp", nullptr},
      {"http://h/page.htm#lab.exo", nullptr},
      {"http://h/lab.nxp/", nullptr},
      {"http://h/.nxp", nullptr},
      {"http://lab.nxp", nullptr},
  };
  for (const auto& n : named) EXPECT_EQ(shells::CoursewareAddressClassId(n.url), n.class_id) << n.url;
}

// The bytes of `text` as gzip compresses them.
std::string GzipOf(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A reply of gzip bytes, compressed on the way.
std::string GzipReply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// A short link to a courseware plays it however small a page's bound is:
// a reply is known by where its redirects led, or, led to an address that
// names no courseware, by its first bytes. A page stays held to a page's
// bound, reached by a redirect or not.
TEST(WebHosts, AShortLinkToACoursewarePlaysIt) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  f.folder.Write("big.htm", "<html>" + std::string(5000, ' ') + "</html>");
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  const std::string lab(std::istreambuf_iterator<char>(nxp), {});
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const auto moved = [](const std::string& to) {
    return "HTTP/1.0 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
  };
  server.SetRawReply("/s/lab", moved("/lab.nxp?v=2"));
  server.SetRawReply("/s/lens", moved("/lens.exo?v=2"));
  server.SetRawReply("/get?id=5",
                     "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(lab.size()) + "\r\n\r\n" + lab);
  server.SetRawReply("/s/get", moved("/get?id=5"));
  // Compressed, its first bytes tell nothing before they inflate: its name
  // does.
  server.SetRawReply("/zipped.nxp?v=2", GzipReply(GzipOf(lab)));
  server.SetRawReply("/s/zipped", moved("/zipped.nxp?v=2"));
  server.SetRawReply("/s/big", moved("/big.htm"));
  // A courseware's name, and a page in it.
  f.folder.Write("big.nxp", "<html>" + std::string(5000, ' ') + "</html>");
  server.SetRawReply("/s/fake", moved("/big.nxp?v=2"));
  const struct {
    const char *title, *given;
    std::string said;  // empty: it plays
  } cases[] = {
      {"TorvaneWeb", "s/lab", ""},
      {"LumoraWeb", "s/lens", ""},
      {"TorvaneWeb", "get?id=5", ""},
      {"LumoraWeb", "s/get", ""},
      {"TorvaneWeb", "s/zipped", ""},
      {"TorvaneWeb", "big.htm", "文件太大,不能打开（" + server.Url("big.htm") + "：网页超过 100 字节）"},
      {"LumoraWeb", "s/big", "文件太大,不能打开（" + server.Url("s/big") + "：网页超过 100 字节）"},
      {"TorvaneWeb", "s/fake", "文件太大,不能打开（" + server.Url("big.nxp?v=2") + "：网页超过 100 字节）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.given);
    f.scripted.messages.clear();
    shells::TWebPageForm form(c.title);
    form.page_max_bytes = 100;
    form.OpenPage(server.Url(c.given));
    ASSERT_TRUE(PlaysOrSays(form, f.scripted));
    if (c.said.empty()) {
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    } else {
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      EXPECT_EQ(f.scripted.messages[0].text, c.said);
    }
  }
}

// What a page names that is no courseware, and a page that names nothing,
// say where they were sought, over HTTP and from disk, in either host; a
// name with "." and ".." segments is sought, and named, where they lead.
TEST(WebHosts, WhatHoldsNoCoursewareIsNamedWhereItLed) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("notes.exo", "<html>目录</html>");
  f.folder.Write("mixed/lab.htm", PageNaming(shells::kMechanicsClassId, {"./../lab.nxp"}));
  f.folder.Write("mixed/notes.htm", PageNaming(shells::kOpticsClassId, {"../notes.exo"}));
  f.folder.Write("list/index.htm", "<html><a href=\"lab.nxp\">lab.nxp</a></html>");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string disk = f.folder.path.string();
  const std::string not_courseware = std::string(shells::kOpticsNotCourseware) + "（";
  const struct {
    const char* title;
    std::string given, said;  // said: how the message starts
  } cases[] = {
      {"LumoraWeb", server.Url("mixed/notes.htm"), not_courseware + server.Url("notes.exo") + "："},
      {"LumoraWeb", disk + "/mixed/notes.htm", not_courseware + disk + "/notes.exo："},
      {"TorvaneWeb", server.Url("list/index.htm"),
       std::string(shells::kNothingToShow) + "（" + server.Url("list/index.htm") + "）"},
      {"LumoraWeb", disk + "/list/index.htm",
       std::string(shells::kNothingToShow) + "（" + disk + "/list/index.htm）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    f.scripted.messages.clear();
    shells::TWebPageForm form(c.title);
    form.OpenPage(c.given);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text.substr(0, c.said.size()), c.said) << f.scripted.messages[0].text;
  }
  // The caption names the courseware where the name led.
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("mixed/lab.htm"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(form.mechanics_controls[0]->Caption(),
            std::string(shells::kWebCaptionPrefix) + server.Url("lab.nxp"));
  EXPECT_EQ(server.Requests().back(), "/lab.nxp");
}

// A page whose address has a "/" in its query or fragment, as its own
// address or where its redirect led, finds its courseware beside it, as a
// browser resolves a name against the page's path alone; from disk too.
TEST(TorvaneWeb, APageWhoseQueryOrFragmentHoldsASlashFindsItsCourseware) {
  WebFixture f;
  std::filesystem::create_directories(f.folder.path / "long");
  ExportBall(f.folder, "long", 1);
  std::filesystem::rename(f.folder.path / "long.nxp", f.folder.path / "long" / "long.nxp");
  std::filesystem::rename(f.folder.path / "long.htm", f.folder.path / "long" / "long.htm");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/moved", "HTTP/1.0 302 Found\r\nLocation: /long/long.htm?from=/moved/x\r\nContent-Length: 0\r\n\r\n");
  const std::string path = (f.folder.path / "long" / "long.htm").string();
  for (const std::string& given :
       {server.Url("long/long.htm?a=b/c"), server.Url("long/long.htm#part/2"), server.Url("moved"),
        shells::FileAddress(path) + "?a=b/c", shells::FileAddress(path) + "#part/2"}) {
    SCOPED_TRACE(given);
    f.scripted.messages.clear();
    const size_t asked = server.Requests().size();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(given);
    ASSERT_TRUE(PlaysOrSays(form, f.scripted));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    if (server.Requests().size() > asked) { EXPECT_EQ(server.Requests().back(), "/long/long.nxp"); }
  }
  const struct {
    const char *base, *name, *location;
  } cases[] = {
      {"http://h/long/long.htm?a=b/c", "lab.nxp", "http://h/long/lab.nxp"},
      {"http://h/long/long.htm#part/2", "lab.nxp", "http://h/long/lab.nxp"},
      {"http://h/long/long.htm?a=b/c#d/e", "lab.nxp?v=2/3", "http://h/long/lab.nxp?v=2/3"},
      {"http://h", "lab.nxp", "http://h/lab.nxp"},
      {"http://h?a=/b", "lab.nxp", "http://h/lab.nxp"},
      {"file:///tmp/x/p.htm?q=a/b", "lab.nxp", "/tmp/x/lab.nxp"},
      {"file:///tmp/x/p.htm#a/b", "lab.nxp#run", "/tmp/x/lab.nxp"},
      // A path is no address: its names may hold "?" and "#".
      {"/tmp/a?b/p#q/page.htm", "lab.nxp", "/tmp/a?b/p#q/lab.nxp"},
  };
  for (const auto& c : cases) {
    const auto r = shells::ResolveCoursewareName(c.base, c.name, true);
    ASSERT_TRUE(r) << c.base;
    EXPECT_EQ(r->location, c.location) << c.base;
  }
}

// A page whose script names its courseware with blanks around the name
// finds it as a browser would, in a folder named in Chinese with a blank, a
// "#", a "?" and a "%" in it, from disk (a path, the desktop's escaped
// address) and over HTTP, in both kinds of control. A page a server makes
// from its query names a courseware by a query alone, and gets it.
TEST(WebHosts, NamesWithBlanksOrOnlyAQueryLeadWhereABrowsersDo) {
  WebFixture f;
  ExportBall(f.folder, "lab one", 1);
  const std::string folder = "课件 #1?100%";
  std::filesystem::create_directories(f.folder.path / folder / "页");
  std::filesystem::rename(f.folder.path / "lab one.nxp", f.folder.path / folder / "lab one.nxp");
  std::ofstream(f.folder.path / folder / "lens.exo", std::ios::binary) << OpticsCourseware("converging_lens.exo");
  const std::string page = folder + "/页/page.htm";
  std::ofstream(f.folder.path / page, std::ios::binary)
      << "<meta charset=utf-8>" + PageOf({{shells::kMechanicsClassId, " ../lab%20one.nxp "},
                                          {shells::kOpticsClassId, "\t../lens.exo"}});
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string path = (f.folder.path / page).string();
  for (const std::string& given : {path, shells::FileAddress(path), server.Url(text::PercentEncodedPath(page))}) {
    SCOPED_TRACE(given);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(given);
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1 &&
              form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "lab one");
  }
  std::ifstream nxp(f.folder.path / folder / "lab one.nxp", std::ios::binary);
  const std::string lesson(std::istreambuf_iterator<char>(nxp), {});
  server.SetReply("/show?id=3", 200, PageNaming(shells::kMechanicsClassId, {"?id=3&part=nxp"}));
  server.SetReply("/show?id=3&part=nxp", 200, lesson);
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("show?id=3"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(server.Requests().back(), "/show?id=3&part=nxp");
}

// Over HTTP as on disk, a refusal names what was sought and why after the
// control's own words: a refused connection, a server's silence, a server's
// answer with its words, a head (its status line too) that never ends, a
// reply that is no HTTP, a redirect that leads to no http address, and
// what came that is no courseware, which, handed over by itself, has
// nothing to play, as the same file on disk says.
TEST(WebHosts, RefusalsOverHttpNameTheAddressAndWhy) {
  WebFixture f;
  f.folder.Write("notes.nxp", "<html>目录</html>");
  f.folder.Write("notes.exo", "<html>目录</html>");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetReply("/gone.nxp", 410, "gone");
  server.SetRedirect("/loop.nxp", 302, "loop.nxp");
  for (int i = 1; i <= 6; ++i) server.SetRedirect("/hop" + std::to_string(i), 302, "/hop" + std::to_string(i + 1));
  server.SetRedirect("/hop7", 302, "/notes.nxp");
  // A head whose fields never end, behind a redirect's status line.
  server.SetRawEndlessReply("/head.nxp", "HTTP/1.1 302 Found\r\nLocation: /notes.nxp\r\n", "X-Pad: padding\r\n",
                            64 * 1024, 1 << 16, 60000);
  // A status line that never ends, and a reply with none.
  server.SetRawEndlessReply("/status.nxp", "HTTP/1.1 200 OK", "s", 64 * 1024, 1 << 16, 60000);
  server.SetRawReply("/page.nxp", "<html>目录</html>\r\n\r\n");
  server.SetRedirect("/file.nxp", 302, "file:///etc/passwd");
  server.SetRedirect("/ftp.exo", 301, "ftp://127.0.0.1/lab.exo");
  server.SetRedirect("/data.nxp", 307, "data:application/octet-stream,lab");
  server.SetRedirect("/script.exo", 302, "javascript:alert(1)");
  SilentServer silent;
  ASSERT_TRUE(silent.socket.Listen());
  net::ServerSocket closed;
  ASSERT_TRUE(closed.Listen());
  const std::string nobody = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/lab.nxp";
  closed.Shut();
  const std::string quiet = silent.Url("lab.nxp");
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  shells::TLumoraEX o(form.Box);
  c.NMHTTP1.SetTimeout(1000);
  o.NMHTTP1.SetTimeout(1000);
  const struct {
    bool optics;
    std::string name, said;
  } cases[] = {
      {false, nobody, "网络连接失败（" + nobody + "：服务器拒绝连接）"},
      {true, nobody, "网络连接失败（" + nobody + "：服务器拒绝连接）"},
      {false, quiet, "网络连接失败（" + quiet + "：服务器 1 秒没有送来任何数据）"},
      {false, server.Url("gone.nxp"), "网络连接失败（" + server.Url("gone.nxp") + "：服务器回答 410 Error）"},
      {false, server.Url("notes.nxp"),
       "不能打开此版本的实验,请从www.quillmark.cn中下载最新网络插件。（" + server.Url("notes.nxp") +
           "：服务器送来的不是力学网络课件）"},
      // Redirects that do not end, round a loop or past five.
      {false, server.Url("loop.nxp"), "网络连接失败（" + server.Url("loop.nxp") + "：服务器的重定向超过 5 次，还没有到头）"},
      {true, server.Url("hop1"), "网络连接失败（" + server.Url("hop1") + "：服务器的重定向超过 5 次，还没有到头）"},
      {false, server.Url("head.nxp"),
       "网络连接失败（" + server.Url("head.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {true, server.Url("head.nxp"),
       "网络连接失败（" + server.Url("head.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {false, server.Url("status.nxp"),
       "网络连接失败（" + server.Url("status.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {true, server.Url("status.nxp"),
       "网络连接失败（" + server.Url("status.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {false, server.Url("page.nxp"), "网络连接失败（" + server.Url("page.nxp") + "：服务器的回答不是 HTTP 回答）"},
      {true, server.Url("page.nxp"), "网络连接失败（" + server.Url("page.nxp") + "：服务器的回答不是 HTTP 回答）"},
      {false, server.Url("file.nxp"), "网络连接失败（" + server.Url("file.nxp") + "：服务器重定向到的不是 http 地址）"},
      {true, server.Url("ftp.exo"), "网络连接失败（" + server.Url("ftp.exo") + "：服务器重定向到的不是 http 地址）"},
      {false, server.Url("data.nxp"), "网络连接失败（" + server.Url("data.nxp") + "：服务器重定向到的不是 http 地址）"},
      {true, server.Url("script.exo"),
       "网络连接失败（" + server.Url("script.exo") + "：服务器重定向到的不是 http 地址）"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.said);
    f.scripted.messages.clear();
    if (k.optics)
      o.SetFileName(k.name);
    else
      c.SetFileName(k.name);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, k.said);
    // The status line too, the file's name first; an optics object that
    // plays nothing offers nothing to run.
    const std::string named = k.name.substr(k.name.rfind('/') + 1) + "：" + k.said;
    EXPECT_EQ(k.optics ? o.LumoraStatusBar.Panels(2).Text() : c.Label5.Caption(), named);
    EXPECT_FALSE(o.runbtn.Enabled());
  }
  // A courseware damaged on the way, its reply whole as far as the network
  // can tell (cut where no length was announced, a length half the body,
  // chunk sizes that lie), names the address it came from, in its box and on
  // its status line.
  ExportBall(f.folder, "lab", 1);
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  const std::string lab(std::istreambuf_iterator<char>(nxp), {});
  const std::string half = lab.substr(0, lab.size() / 2);
  server.SetRawReply("/cut.nxp", "HTTP/1.0 200 OK\r\n\r\n" + half);
  server.SetRawReply("/half.nxp", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(half.size()) + "\r\n\r\n" + lab);
  char chunk[32];
  std::snprintf(chunk, sizeof chunk, "%zx\r\n", half.size());
  server.SetRawReply("/chunks.nxp", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                        std::string(chunk) + lab + "\r\n0\r\n\r\n");
  for (const char* name : {"cut.nxp", "half.nxp", "chunks.nxp"}) {
    SCOPED_TRACE(name);
    f.scripted.messages.clear();
    c.SetFileName(server.Url(name));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    const std::string& said = f.scripted.messages[0].text;
    EXPECT_NE(said.find("（" + server.Url(name)), std::string::npos) << said;
    EXPECT_EQ(c.Label5.Caption(), name + ("：" + said.substr(0, said.find('\n'))));
    EXPECT_EQ(c.model->edit.scene_ready, 0);
  }
  // An optics courseware whose document was cut (its trailer whole).
  const std::string lens = ReadSourceFile("examples/optics/converging_lens.exo");
  const std::vector<uint8_t> torn =
      optics::BindDocument({}, std::vector<uint8_t>(lens.begin(), lens.begin() + lens.size() / 2));
  server.SetRawReply("/torn.exo", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(torn.size()) + "\r\n\r\n" +
                                      std::string(torn.begin(), torn.end()));
  f.scripted.messages.clear();
  o.SetFileName(server.Url("torn.exo"));
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  const std::string torn_said = f.scripted.messages[0].text;
  EXPECT_TRUE(torn_said.starts_with(std::string(optics::kMsgDamaged) + "（" + server.Url("torn.exo") + "："))
      << torn_said;
  EXPECT_EQ(o.LumoraStatusBar.Panels(2).Text(), "torn.exo：" + torn_said.substr(0, torn_said.find('\n')));
  EXPECT_GT(o.LumoraStatusBar.Panels(2).Width(), 80) << "wide enough for the refusal";
  EXPECT_FALSE(o.runbtn.Enabled());
  // Nothing of the document read before the damage is shown: the object
  // is blank, not an empty page that looks ready to run.
  EXPECT_TRUE(o.scene->Objects.empty());
  EXPECT_EQ(o.scene->drawing.Pixel(o.scene->drawing.Width() / 2, o.scene->drawing.Height() / 2), gfx::clWhite);
  // Handed over by itself: what came is no courseware, so there is nothing
  // to play, in either host and of either kind.
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const char* name : {"notes.nxp", "notes.exo"}) {
      SCOPED_TRACE(std::string(title) + " " + name);
      f.scripted.messages.clear();
      shells::TWebPageForm alone(title);
      alone.OpenPage(server.Url(name));
      ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
      ui::LocalLoop().Run(30);
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      EXPECT_EQ(f.scripted.messages[0].text, std::string(shells::kNothingToShow) + "（" + server.Url(name) +
                                                 "：服务器送来的不是" +
                                                 (std::string_view(name).ends_with(".nxp") ? "力学" : "光学") +
                                                 "网络课件）");
    }
  }
  // A page that does not come says where it was sought and why.
  server.SetRawEndlessReply("/status.htm", "HTTP/1.1 200 OK", "s", 64 * 1024, 1 << 16, 60000);
  const std::string too_long = server.Url(std::string(net::HttpDownload::kLongestAddress, 'a') + ".htm");
  const struct {
    std::string url, why;
  } pages[] = {
      {server.Url("missing.htm"), "服务器回答 404 Not Found"},
      {server.Url("status.htm"), "服务器送来的回答头超过 102400 字节，还没有完"},
      {too_long, "无法建立这个地址的下载请求"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.why);
    f.scripted.messages.clear();
    shells::TWebPageForm page("TorvaneWeb");
    page.OpenPage(p.url);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + shells::ShownAddress(p.url) + "：" + p.why + "）");
  }
}

// Compressed by the server, a page or a courseware is inflated as it comes
// and held to its bound on what it inflates to: a few kilobytes that would
// inflate to far more are refused as too large at once, saying so, and one
// that fits plays.
TEST(WebHosts, ACompressedPageOrCoursewarePastItsBoundIsTooLarge) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  const auto gzip = &GzipOf;
  const auto served = &GzipReply;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string bomb = gzip(std::string(32 << 20, ' '));
  server.SetRawReply("/bomb.htm", served(bomb));
  server.SetRawReply("/bomb.nxp", served(bomb));
  server.SetRawReply("/page.htm", served(gzip(PageNaming(shells::kMechanicsClassId, {"zipped.nxp"}))));
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  server.SetRawReply("/zipped.nxp", served(gzip(std::string(std::istreambuf_iterator<char>(nxp), {}))));
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 1 << 20;
    form.OpenPage(server.Url("bomb.htm"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "文件太大,不能打开（" + server.Url("bomb.htm") + "：网页超过 1048576 字节）");
  }
  // Compressed data that inflates to nothing, sent without end, is refused
  // once it passed the bound, in words (the server stops at 64 times it).
  f.scripted.messages.clear();
  server.SetEndlessReply("/empty.htm", net::LoopbackHttpServer::EmptyGzip::kEmptyMembers, 64 * 1024, 1024,
                         20000);
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 1 << 20;
    form.OpenPage(server.Url("empty.htm"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + server.Url("empty.htm") +
                                               "：服务器送来的压缩数据超过 1048576 字节，还没有完）");
  }
  f.scripted.messages.clear();
  {
    shells::TWebPageForm form("TorvaneWeb");
    shells::TQuillmarkVxActiveFormX c(form.Box);
    c.NMHTTP1.SetMaxBytes(1 << 20);
    c.SetFileName(server.Url("bomb.nxp"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "文件太大,不能打开（" + server.Url("bomb.nxp") +
                                               "：课件超过 1048576 字节，比力学课件能有的还大）");
  }
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "lab");
}

// The page's word that it expects no more controls drops a download
// started for a control that has left while the page still expected
// another to come for it: nobody will, and the server sees its connection
// closed long before the download's time-out.
TEST(WebPage, ADownloadLeftForAControlThatNeverCameIsDroppedWhenThePageSaysSo) {
  WebFixture f;
  SilentServer silent;
  ASSERT_TRUE(silent.socket.Listen());
  const std::string url = silent.Url("far.nxp");
  shells::PageCourseware page;
  ui::Form host;
  page.Expect({true, url});
  page.Expect({true, url});
  {
    shells::TQuillmarkVxActiveFormX first(host);
    first.page_courseware = &page;
    first.SetFileName(url);
    ASSERT_TRUE(PumpUntil([&] { return silent.asked; }));
  }
  // The control left; the page still expects another for the address.
  ui::LocalLoop().Run(100);
  EXPECT_FALSE(silent.closed);
  page.ExpectNoMore();
  EXPECT_TRUE(PumpUntil([&] { return silent.closed; }));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
}

}  // namespace

namespace {

// Started in the self-closing check mode on a file they refuse at once (a
// message box waiting for its answer before the window runs), both
// programs still end by themselves.
TEST(WebHosts, EndByThemselvesAfterRefusingWhatTheyWereStartedOn) {
  WebFixture f;
  const std::string text = f.folder.Write("notes.htm", "just text");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run =
        RunCommand("timeout 20 env TORVANE_QUIT_AFTER_MS=300 QT_QPA_PLATFORM=offscreen " +
                   ShellWord(std::string(bin) + "/" + program) + " " + ShellWord(text) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
  }
}

}  // namespace
