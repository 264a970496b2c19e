// A page's courseware files: each read or downloaded once for all its
// objects, kept only for those still to take it, read on the loop with its
// progress said, and the page's objects held to one budget from disk as over
// HTTP.
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

// How long a server that never stops sending goes on at most: it stops as
// soon as the viewer refuses it, which a test waits for however loaded the
// machine is; a cut before would be another outcome.
constexpr int kEndlessMs = 120'000;

// Whether `said` is what a control says when its page leaves its download
// of `url` no room: what came with the rest of the page past the room, or
// what came alone past it.
bool SaysPageDownloadsFull(const std::string& said, shells::PageCourseware& page, const std::string& url) {
  return said == shells::PageDownloadsFullMessage(&page, url, 0) ||
         said == shells::PageDownloadsFullMessage(&page, url, std::numeric_limits<uint64_t>::max());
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
TEST(PageCoursewares, ReadsEachCoursewareFileOnceForAllItsObjects) {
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
TEST(PageCoursewares, KeepsACoursewareFileOnlyForTheObjectsStillToTakeIt) {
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
TEST(PageCoursewares, ACoursewareChangedBetweenObjectsIsReadAnew) {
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
TEST(PageCoursewares, DownloadsEachAddressOnceForAllItsObjects) {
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
TEST(PageCoursewares, AFailedDownloadFailsForEveryObjectThatNamedIt) {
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
TEST(PageCoursewares, AnObjectComingForAFinishedDownloadPlaysWhatCame) {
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

// A download nobody waits for any more, and that the page expects nobody
// to, is dropped at once: the server sees its connection closed, long
// before the download's time-out, and nobody hears of it. So it goes when
// the one object waiting for it is put another courseware or is closed.
TEST(PageCoursewares, ADownloadNobodyWaitsForAnyMoreIsDropped) {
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
TEST(PageCoursewares, ACoursewarePutAfterADownloadIsWhatPlays) {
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
TEST(PageCoursewares, OpticsObjectsOfOneCoursewareShareItsDecodedPictures) {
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
TEST(PageCoursewares, MechanicsObjectsOfOneCoursewareShareItsAnimation) {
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
TEST(PageCoursewares, ThePagesObjectsHoldTheirPicturesToOneBudget) {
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
// From disk as over HTTP the viewer says how much of a courseware has come:
// a file of several pieces is read on the loop a piece a turn, its status
// line saying the bytes read of the file's, where the window showed
// nothing until every courseware was read (40 s for one of 459.8 MB on a
// loaded machine). The page's next object waits its turn, as it would for
// a download, and both then play.
TEST(PageCoursewares, ACoursewareReadFromDiskSaysHowMuchHasCome) {
  WebFixture f;
  ExportPhotoBall(f.folder, "large", gfx::clRed, 2000, 1600);
  ExportBall(f.folder, "small", 1);
  const uint64_t size = std::filesystem::file_size(f.folder.path / "large.nxp");
  const uint64_t piece = shells::PageCourseware::kReadPieceBytes;
  ASSERT_GT(size, 2 * piece);
  const std::string page = f.folder.Write(
      "page.htm", PageOf({{shells::kMechanicsClassId, "large.nxp"}, {shells::kMechanicsClassId, "small.nxp"}}));
  shells::TWebPageForm form("TorvaneWeb");
  form.courseware.read_on_loop = true;
  form.Show();
  form.OpenPage(page);
  ASSERT_EQ(form.mechanics_controls.size(), 2u);
  shells::TQuillmarkVxActiveFormX &large = *form.mechanics_controls[0], &small = *form.mechanics_controls[1];
  // The page is there, nothing of its coursewares read yet.
  EXPECT_EQ(large.model->edit.scene_ready, 0);
  EXPECT_EQ(form.courseware.FilesToRead(), 2u);
  std::vector<std::string> said;
  bool small_waited = true;
  for (int turn = 0; turn < 10000 && small.model->edit.scene_ready != 1; ++turn) {
    QCoreApplication::processEvents();
    const std::string caption = large.Label5.Caption();
    if (large.model->edit.scene_ready == 1) continue;
    if (said.empty() || said.back() != caption) said.push_back(caption);
    if (small.model->edit.scene_ready == 1) small_waited = false;
  }
  ASSERT_EQ(small.model->edit.scene_ready, 1);
  EXPECT_TRUE(small_waited);
  EXPECT_EQ(large.model->edit.scene_ready, 1);
  EXPECT_EQ(form.courseware.FilesToRead(), 0u);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  // A line for each piece read, in the words a download's progress has;
  // the last piece's is followed in its turn by the courseware itself.
  std::vector<std::string> expected;
  for (uint64_t read = piece; read < size; read += piece)
    expected.push_back("已经收到课件信息" + std::to_string(read) + "字节,总共" + std::to_string(size) + "字节");
  std::erase_if(said, [](const std::string& c) { return !c.starts_with("已经收到课件信息"); });
  EXPECT_EQ(said, expected);
}

// Read on the loop, a page's files are still read once for all the objects
// naming them, in the page's order, and nothing is kept once the last has
// taken its own.
TEST(PageCoursewares, FilesReadOnTheLoopAreReadOnceForAllTheirObjects) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  ExportPhotoBall(f.folder, "large", gfx::clBlue, 2000, 1600);
  const std::string lab = (f.folder.path / "lab.nxp").string(), large = (f.folder.path / "large.nxp").string();
  const std::vector<std::string> names = {"lab.nxp", "large.nxp", "lab.nxp", "large.nxp"};
  const std::string page = f.folder.Write("page.htm", PageNaming(shells::kMechanicsClassId, names));
  shells::TWebPageForm form("TorvaneWeb");
  form.courseware.read_on_loop = true;
  const auto all_ready = [&] {
    for (const auto& c : form.mechanics_controls)
      if (c->model->edit.scene_ready != 1) return false;
    return !form.mechanics_controls.empty();
  };
  int large_reads = 0;
  const int lab_reads = ReadsOf(lab, [&] {
    large_reads = ReadsOf(large, [&] {
      form.OpenPage(page);
      ASSERT_TRUE(PumpUntil(all_ready));
    });
  });
  EXPECT_EQ(lab_reads, 1);
  // Once: its pieces, read one after another from one opening, are one
  // read as the kernel tells them.
  EXPECT_EQ(large_reads, 1);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(form.mechanics_controls[i]->model->objects[0].name, names[i].substr(0, names[i].find('.'))) << i;
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(form.courseware.Kept(), 0u);
  EXPECT_EQ(form.courseware.FilesToRead(), 0u);
}

TEST(PageCoursewares, ThePagesOrderDecidesWhatIsShownOverHttpAsFromDisk) {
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
TEST(PageCoursewares, ACoursewareIsWeighedAlikeFromDiskAndOverHttp) {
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

TEST(PageCoursewares, APageOfMechanicsCoursewareShowsTheSameObjectsFromDiskAndOverHttpWhateverItsFirstsSize) {
  ShowsTheSameObjectsFromDiskAndOverHttp(false);
}

TEST(PageCoursewares, APageOfOpticsCoursewareShowsTheSameObjectsFromDiskAndOverHttpWhateverItsFirstsSize) {
  ShowsTheSameObjectsFromDiskAndOverHttp(true);
}

// The reader copies a courseware's sounds out of its bytes (its pictures it
// does not copy): the copy is made room for before it is made, beside the
// courseware's bytes, weighed once. A small lesson that came early, waiting
// in the room below a lesson of sounds, gives way to the copy when the two
// and the copy do not fit together, and is asked for again in its turn; it
// is not when they fit. Both are shown either way, the sound left where the
// lesson's programs find it.
TEST(PageCoursewares, ACoursewaresSoundsAreMadeRoomForBeforeTheyAreCopied) {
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
TEST(PageCoursewares, PicturesWhoseDigestsWereMadeEqualAreWeighedAndShownApart) {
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
TEST(PageCoursewares, OpticsObjectsAreHeldToThePagesBudgetToo) {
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
TEST(PageCoursewares, OpticsPicturesAreWeighedAsTheirBoxesKeepThem) {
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

// The objects of a page naming addresses that never stop sending hold no
// more together than the page's budget: each says so, naming its address,
// when the rest leaves it no room, none grows to what a courseware may be
// once the others went, and the page holds nothing arriving after.
TEST(PageCoursewares, ThePagesDownloadsHoldTheirRoomTogether) {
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
TEST(PageCoursewares, AReplyWithoutEndGivesWayToTheLessonsBesideIt) {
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
TEST(PageCoursewares, ACoursewareThatCameCountsUntilItsControlsLetItGo) {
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
TEST(PageCoursewares, ACoursewareWrittenAnewLetsGoOfTheKeptOldVersion) {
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
TEST(PageCoursewares, AStalledReplyGivesItsRoomBack) {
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

// The page's word that it expects no more controls drops a download
// started for a control that has left while the page still expected
// another to come for it: nobody will, and the server sees its connection
// closed long before the download's time-out.
TEST(PageCoursewares, ADownloadLeftForAControlThatNeverCameIsDroppedWhenThePageSaysSo) {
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

}  // namespace web_tests
