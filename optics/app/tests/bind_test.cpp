// lumora-tool bind against the player it binds: a document the bound player
// would refuse at start (or say anything about) is refused by bind, in the
// player's own words, and nothing is written; one it opens is bound, and the
// bound player starts showing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "optics/app/lumora_form.h"
#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/ruler.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/io/files.h"
#include "platform/io/tests/run_command.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

std::string BuiltProgram(const std::string& name) {
  const char* bin = std::getenv("TORVANE_BIN");
  return io::JoinPath(bin ? bin : ".", name);
}

// The lines a command writes on its standard output (with its errors when
// `errors`), and its exit code.
struct CommandResult {
  int exit_code = -1;
  std::vector<std::string> lines;
};

CommandResult RunLines(const std::string& command, bool errors) {
  CommandResult result;
  const CommandOutcome run = ::RunCommand(command + (errors ? " 2>&1" : " 2>/dev/null"));
  if (run.status == -1) return result;
  result.exit_code = WEXITSTATUS(run.status);
  const std::string& text = run.output;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    result.lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return result;
}

// A scene with the new document's header, filled by `fill`, as its document.
std::vector<uint8_t> BindTestDocument(const std::function<void(OpticsScene&)>& fill) {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-03-04 05:06:07");
  scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  fill(scene);
  return WriteDocument(scene);
}

DrawImage& AddPictureBox(OpticsScene& scene, std::vector<uint8_t> bmp) {
  auto& image = static_cast<DrawImage&>(scene.Append(CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {BaseDataStruct{10, 10}, {410, 10}, {410, 310}, {10, 310}};
  auto picture = std::make_shared<BoxPicture>();
  image.Picture = picture;
  picture->bmp = std::move(bmp);
  image.HasPicture = 1;
  return image;
}

class BindAsThePlayerStarts : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = io::TempFolder();
    const std::optional<std::vector<uint8_t>> player = io::ReadFile(BuiltProgram("Lumora"));
    ASSERT_TRUE(player);
    player_ = *player;
  }
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = io::JoinPath(folder_, name);
    EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
    return path;
  }
  // What the built player, bound to the document at `doc` as bind binds,
  // shows as it starts.
  std::vector<std::string> PlayerSays(const std::string& doc) {
    const std::string path = io::JoinPath(folder_, "player");
    const uint64_t size = std::filesystem::file_size(doc);
    std::vector<uint8_t> trailer(kTrailerSize, 0);
    const uint32_t offset = static_cast<uint32_t>(player_.size());
    for (int i = 0; i < 4; ++i) trailer[static_cast<size_t>(i)] = static_cast<uint8_t>(offset >> (8 * i));
    std::copy_n(kMarker, 6, trailer.begin() + 4);
    if (size <= kMaxDocumentBytes) {
      // Bound exactly as the library binds, size field and all.
      const std::vector<uint8_t> bound = BindDocument(player_, *io::ReadFile(doc));
      EXPECT_TRUE(io::WriteFileAtomic(path, bound));
    } else {
      // Larger than any document: the player goes by its length alone.
      EXPECT_TRUE(io::WriteFileAtomic(path, player_));
      std::filesystem::resize_file(path, player_.size() + size);
      EXPECT_TRUE(io::AppendFile(path, trailer));
    }
    io::SetOwnExecutableForTests(path);
    ui_.messages.clear();
    TLumoraNetworkFrm form;
    std::vector<std::string> said;
    for (const auto& m : ui_.messages) said.push_back(m.text);
    return said;
  }
  // What the bound player at `path` shows as it starts.
  CommandResult Start(const std::string& path) {
    return RunLines(std::string(kShowThenClose) + "'" + path + "'", false);
  }
  CommandResult Bind(const std::string& doc, const std::string& out) {
    return RunLines("'" + BuiltProgram("lumora-tool") + "' bind '" + doc + "' '" + out + "'", true);
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  std::string folder_;
  std::vector<uint8_t> player_;
};

TEST_F(BindAsThePlayerStarts, RefusesWhatThePlayerRefusesInItsWords) {
  const std::vector<uint8_t> good = BindTestDocument([](OpticsScene&) {});
  // A run-length BMP header claiming 8000 x 4001, its rows' size stored
  // too: the picture box reads that field.
  std::vector<uint8_t> claiming = gfx::ClaimingBmp(8000, 4001);
  claiming[34] = 2;
  // A document cut at `n` bytes, its header's size field saying so: damaged
  // within, not cut short (which bind says of the file given, and the
  // player would not see once bind set the field anew).
  const auto cut_to = [](std::vector<uint8_t> d, size_t n) {
    d.resize(n);
    for (int i = 0; i < 4; ++i) d[4 + size_t(i)] = static_cast<uint8_t>(n >> (8 * i));
    return d;
  };
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>()> doc;
  } cases[] = {
      {"a document shorter than its header, another product's", [&] {
         std::vector<uint8_t> d(good.begin(), good.begin() + 100);
         d[58] = 'V';
         return d;
       }},
      {"another product's header", [&] {
         std::vector<uint8_t> d = good;
         d[58] = 'V';
         return d;
       }},
      {"a page record cut short", [&] { return cut_to(good, 150); }},
      {"a ray width past what a picture needs",
       [] { return BindTestDocument([](OpticsScene& s) { s.Page->RayWidth = 65; }); }},
      {"a class no player knows", [&] {
         std::vector<uint8_t> d = good;
         const std::string name = "Hologram";
         const uint32_t n = static_cast<uint32_t>(name.size());
         for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(n >> (8 * i)));
         d.insert(d.end(), name.begin(), name.end());
         return d;
       }},
      {"a record running past the end", [&] {
         const std::vector<uint8_t> d =
             BindTestDocument([](OpticsScene& s) { s.Append(CreateObjectByClassName(s, "FlatMirror")); });
         return cut_to(d, d.size() - 7);
       }},
      {"a coordinate that is no number", [] {
         return BindTestDocument([](OpticsScene& s) {
           static_cast<FlatMirror&>(s.Append(CreateObjectByClassName(s, "FlatMirror"))).Points[1].x = NAN;
         });
       }},
      {"a line width past what a picture needs",
       [] { return BindTestDocument([](OpticsScene& s) { s.Append(CreateObjectByClassName(s, "FlatMirror")).LineWidth = 65; }); }},
      {"a picture that is no BMP",
       [] { return BindTestDocument([](OpticsScene& s) { AddPictureBox(s, std::vector<uint8_t>(60, 'B')); }); }},
      {"pictures past the document's pixels",
       [&] { return BindTestDocument([&](OpticsScene& s) { AddPictureBox(s, claiming); }); }},
      {"more scale marks than a document holds", [] {
         return BindTestDocument([](OpticsScene& s) {
           for (const float length : {20000.0f, 20000.0f, 0.5f}) {
             auto& r = static_cast<Ruler&>(s.Append(CreateObjectByClassName(s, "Ruler")));
             r.Segment.start = {-5000, 100};
             r.Segment.end = {-5000 + length, 100};
             r.TickSpacing = 1;
           }
         });
       }},
      {"a text besides its pictures past what a document holds", [] {
         return BindTestDocument([](OpticsScene& s) {
           static_cast<DrawString&>(s.Append(CreateObjectByClassName(s, "DrawString"))).Lines = {
               std::string(kMaxDocumentOtherBytes, 'x')};
         });
       }},
      {"a document larger than any", [] { return std::vector<uint8_t>(); }},
  };
  const std::string out = io::JoinPath(folder_, "bound");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string doc = Write("lesson.exo", c.doc());
    if (std::filesystem::file_size(doc) == 0) {
      doc = Write("lesson.exo", good);
      std::filesystem::resize_file(doc, kMaxDocumentBytes + 1);
    }
    std::vector<std::string> player = PlayerSays(doc);
    ASSERT_FALSE(player.empty());
    // A document past the bound is named by its file: the player by itself,
    // bind by the lesson given.
    const std::string named = "文件“player”中的文档";
    if (const size_t at = player[0].find(named); at != std::string::npos)
      player[0].replace(at, named.size(), "文件“lesson.exo”");
    const CommandResult bind = Bind(doc, out);
    EXPECT_EQ(bind.exit_code, 1);
    EXPECT_EQ(bind.lines, player);
    EXPECT_FALSE(io::FileExists(out));
  }
}

// A teacher's 12-megapixel phone photo beside an A4 page scanned at 300 dpi,
// both stored as the picture box stores them: read, bound, and the bound
// player starts showing them, saying nothing.
TEST_F(BindAsThePlayerStarts, BindsAPhotoAndAScanAndTheBoundPlayerStarts) {
  const std::vector<uint8_t> doc = BindTestDocument([](OpticsScene& s) {
    for (const auto& [w, h] : {std::pair{4032, 3024}, std::pair{2480, 3508}}) {
      auto picture = std::make_shared<BoxPicture>();
      picture->bitmap.SetPixelFormat(24);
      picture->bitmap.SetSize(w, h);
      picture->bitmap.Fill(0x3060C0);
      AddPictureBox(s, {}).Picture = picture;
    }
  });
  const std::string path = Write("photos.exo", doc);
  EXPECT_TRUE(PlayerSays(path).empty());
  const std::string out = io::JoinPath(folder_, "LumoraPhotos");
  const CommandResult bind = Bind(path, out);
  EXPECT_EQ(bind.exit_code, 0);
  EXPECT_TRUE(bind.lines.empty()) << bind.lines[0];
  const CommandResult started = Start(out);
  EXPECT_EQ(started.exit_code, 0);
  EXPECT_EQ(started.lines, (std::vector<std::string>{"caption: Torvane-光学 V5.0", "maximized: 1", "objects: 3",
                                                     "object: ReferenceFrame", "object: DrawImage",
                                                     "object: DrawImage"}));
}

// A lesson's .exo is a bare document or the courseware LumoraWeb reads, the
// document closed by its trailer; a compiled player holds it after its
// program. Bind takes the document out of each, and the bound player starts
// showing it, saying nothing.
TEST_F(BindAsThePlayerStarts, BindsTheDocumentACoursewareOrAPlayerHolds) {
  const std::vector<uint8_t> doc = BindTestDocument([](OpticsScene& s) {
    s.Append(CreateObjectByClassName(s, "FlatMirror"));
    AddPictureBox(s, gfx::Bitmap(30, 20).ToBmpBytes());
  });
  const std::vector<uint8_t> small_program = {'E', 'L', 'F', 0, 1, 2, 3};
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"a bare document", doc},
      {"a courseware", BindDocument({}, doc)},
      {"a compiled player", BindDocument(small_program, doc)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = io::JoinPath(folder_, "LumoraLesson");
    std::filesystem::remove(out);
    const CommandResult bind = Bind(Write("lesson.exo", c.file), out);
    EXPECT_EQ(bind.exit_code, 0);
    EXPECT_TRUE(bind.lines.empty()) << bind.lines[0];
    const CommandResult started = Start(out);
    EXPECT_EQ(started.exit_code, 0);
    EXPECT_EQ(started.lines, (std::vector<std::string>{"caption: Torvane-光学 V5.0", "maximized: 1", "objects: 3",
                                                       "object: ReferenceFrame", "object: FlatMirror",
                                                       "object: DrawImage"}));
  }
  // A trailer pointing outside its file is refused in the player's words.
  std::vector<uint8_t> lost = BindDocument({}, doc);
  lost[lost.size() - kTrailerSize] = 0xFF;
  lost[lost.size() - kTrailerSize + 3] = 0x7F;
  const CommandResult refused = Bind(Write("lost.exo", lost), io::JoinPath(folder_, "LumoraLost"));
  EXPECT_EQ(refused.exit_code, 1);
  ASSERT_EQ(refused.lines.size(), 1u);
  EXPECT_TRUE(refused.lines[0].starts_with("生成EXE有错误（文件末尾记下的文档位置 ")) << refused.lines[0];
  EXPECT_FALSE(io::FileExists(io::JoinPath(folder_, "LumoraLost")));
}

}  // namespace
}  // namespace optics
