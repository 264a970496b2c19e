// LumoraWeb's optics controls: optics courseware traced, shown beside
// mechanics on one page, and downloaded with its photos.
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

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

}  // namespace web_tests
