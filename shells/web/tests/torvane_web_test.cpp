// TorvaneWeb's mechanics controls as a page uses them: downloads from a
// loopback HTTP server, pages opened from disk, failures said, drawings, and
// several controls on one page each playing on its own.
#include "platform/text/file_errors.h"
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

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
  EXPECT_EQ(f.scripted.messages[1].text, text::CannotOpenFile(bad, "它不是力学网络课件"));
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
                                std::to_string(optics::kMaxDocumentBytes) + " 字节：图片合计 4000 万像素、每像素至多 4 字节，其余至多 64 MiB"));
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
      // A courseware whose bytes end after its tag is cut, not another version.
      {"cut.nxp", text::CannotOpenFile(server.Url("cut.nxp"), text::CutShortWords(10)), 0},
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

}  // namespace web_tests
