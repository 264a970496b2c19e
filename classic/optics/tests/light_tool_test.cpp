// light-tool as its checks run it: the JSON of info and trace field by field,
// render's picture, bind's player and the exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "classic/optics/player_file.h"
#include "classic/optics/tests/json_value.h"
#include "classic/optics/tests/text_builder.h"
#include "platform/gfx/png.h"
#include "platform/io/files.h"
#include "platform/io/testing/shell_word.h"
#include "platform/text/cp936.h"

namespace light {
namespace {

using testing::Json;
using testing::RayLines;
using testing::TextBuilder;

std::string Bin() {
  if (const char* bin = std::getenv("TORVANE_BIN")) return bin;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return io::JoinPath(io::FolderOf(io::FolderOf(self)), "bin");
}
constexpr auto Quoted = &io::testing::ShellWord;

struct Ran {
  int status = -1;
  std::string out, err;
};

class LightTool : public ::testing::Test {
 protected:
  Ran Run(const std::string& args) {
    const std::string out = Path("out"), err = Path("err");
    Ran r;
    const int raw = std::system(
        (Quoted(io::JoinPath(Bin(), "light-tool")) + " " + args + " >" + out + " 2>" + err + " </dev/null")
            .c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(out);
    r.err = Read(err);
    return r;
  }
  static std::string Read(const std::string& path) {
    const auto b = io::ReadFile(path);
    return b ? std::string(b->begin(), b->end()) : std::string();
  }
  std::string Path(const std::string& name) { return io::JoinPath(folder_, name); }
  std::string Write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(io::WriteFileAtomic(Path(name), bytes));
    return Path(name);
  }
  Json Parsed(const Ran& r) {
    const std::optional<Json> j = Json::Parse(r.out);
    EXPECT_TRUE(j.has_value()) << r.out;
    return j.value_or(Json{});
  }

  // A luminous point in front of a plane mirror, and a ray hitting it.
  static TextBuilder MirrorScene() {
    TextBuilder b;
    b.Add(kLightRay, {"R1", "490", "305", "500", "300", "1", "255", "0", "0"});
    b.Add(kPlaneMirror, {"M1", "600", "100", "600", "500", "0", "0", "255"});
    b.Add(kLuminousObject, {"A",  "A",   "450", "250", "0",   "128", "0", "0",   "0", "1", "0", "0", "3",  //
                            "a0", "450", "250", "500", "220", "1",   "0", "128", "0",                      //
                            "a1", "450", "250", "500", "250", "1",   "0", "128", "0",                      //
                            "a2", "450", "250", "500", "280", "1",   "0", "128", "0"});
    return b;
  }

  std::string folder_ = [] {
    static int n = 0;
    const std::string f = io::JoinPath(io::TempFolder(), "light_tool_" + std::to_string(++n));
    std::filesystem::create_directories(f);
    return f;
  }();
};

TEST_F(LightTool, InfoGivesTheSettingsAndEveryRecordAsStored) {
  TextBuilder b = MirrorScene();
  b.Add(kTextObject, {"T1", "1", "2", "3", "4", text::ToCp936("光线"), "10.7", "Arial", "1", "2", "3"});
  const Ran r = Run("info " + Quoted(Write("scene.txt", b.Text())));
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Parsed(r);
  const Json& s = j["settings"];
  EXPECT_EQ(s.keys, (std::vector<std::string>{
                        "OriginX", "OriginY", "Scale", "LineWidth", "ShowNormals", "ShowPartialReflection",
                        "ShowReflectedExtensions", "ShowRefractedExtensions", "ShowIncidentExtensions",
                        "ShowGuideLines", "AxisColor", "BackgroundColor", "NormalColor"}));
  EXPECT_EQ(s["OriginX"].number, 400);
  EXPECT_EQ(s["BackgroundColor"].number, 16777215);
  const Json& objects = j["objects"];
  ASSERT_EQ(objects.size(), 4u);
  // In count-line order: the ray, the mirror, the text, the luminous point.
  EXPECT_EQ(objects[0]["kind"].number, 1);
  EXPECT_EQ(objects[1]["kind"].number, 10);
  EXPECT_EQ(objects[2]["kind"].number, 12);
  EXPECT_EQ(objects[3]["kind"].number, 14);
  EXPECT_EQ(objects[1]["values"][0].string, "M1");
  EXPECT_EQ(objects[1]["values"].size(), 8u);
  const Json& text = objects[2]["values"];
  EXPECT_EQ(text[5].string, "光线");
  EXPECT_EQ(text[6].number, 10);  // a truncated decimal
  EXPECT_EQ(text[7].string, "Arial");
  EXPECT_EQ(objects[3]["values"].size(), 13u);
  ASSERT_EQ(objects[3]["rays"].size(), 3u);
  EXPECT_EQ(objects[3]["rays"][2][4].number, 280);
  EXPECT_EQ(objects[0]["rays"].kind, Json::Kind::Null);  // only luminous objects and sources have rays
}

TEST_F(LightTool, InfoShowsTheImageLinkEndsTheRepaintAttached) {
  TextBuilder b;
  b.Add(kLuminousObject, {"A", "A", "120", "80", "0", "0", "0", "0", "0", "1", "0", "0", "0"});
  b.Add(kImageLink, {"K", "0", "0", "0", "0", "A", "A", "0", "0", "0", "255"});
  const Json j = Parsed(Run("info " + Quoted(Write("link.txt", b.Text()))));
  const Json& link = j["objects"][1]["values"];
  EXPECT_EQ(link[1].number, 120);
  EXPECT_EQ(link[2].number, 80);
}

TEST_F(LightTool, AfterARefusalInfoStillPrintsWhatWasRead) {
  TextBuilder b = MirrorScene();
  b.records[11] = "oops";  // the mirror's y1
  const Ran r = Run("info " + Quoted(Write("bad.txt", b.Text())));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("'oops' 不是有效的浮点数值"), std::string::npos) << r.err;
  const Json j = Parsed(r);
  EXPECT_EQ(j["settings"]["OriginY"].number, 300);
  EXPECT_EQ(j["objects"].size(), 1u);  // the ray; the mirror was being read
}

TEST_F(LightTool, TraceReportsSegmentsHitsImagesAndTexts) {
  const Ran r = Run("trace " + Quoted(Write("mirror.txt", MirrorScene().Text())));
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Parsed(r);
  EXPECT_EQ(j.keys, (std::vector<std::string>{"segments", "hits", "labels", "linkLines", "texts", "ended"}));
  EXPECT_EQ(j["ended"].string, "complete");
  // The ray from (500, 300) meets the mirror along its normal and comes back.
  const Json& first = j["hits"][0];
  EXPECT_EQ(first["ray"].number, 0);
  EXPECT_EQ(first["call"].number, 0);
  EXPECT_EQ(first["surface"].number, 0);
  EXPECT_EQ(first["kind"].number, 10);
  EXPECT_NEAR(first["x"].number, 600, 1e-4);
  EXPECT_NEAR(first["y"].number, 300 - 100 * std::tan(std::atan2(5.0, 10.0)), 1e-3);
  EXPECT_EQ(first["side"].number, 1);
  EXPECT_NEAR(first["angle"].number, 3.141592653589793 - std::atan2(5.0, 10.0), 1e-6);
  EXPECT_EQ(first["inside"].number, -1);
  // Three luminous rays hit the mirror too; their extensions meet at the
  // virtual image 150 pixels behind it.
  EXPECT_EQ(j["hits"].size(), 4u);
  ASSERT_EQ(j["labels"].size(), 1u);
  const Json& label = j["labels"][0];
  EXPECT_EQ(label["text"].string, "A'");
  EXPECT_NEAR(label["x"].number, 750, 1e-3);
  EXPECT_NEAR(label["y"].number, 250, 1e-3);
  EXPECT_FALSE(label["real"].boolean);
  EXPECT_EQ(label["imageSide"].number, 1);
  EXPECT_EQ(label["color"].number, 0x008000);
  EXPECT_EQ(label["luminous"].number, 0);
  EXPECT_EQ(label["arrow"].number, 0);
  EXPECT_EQ(j["linkLines"].size(), 0u);
  // The rays' pieces, their arrows, normals and dotted extensions, in the
  // rays' colours and the normal colour.
  int kinds[4] = {};
  for (const Json& s : j["segments"].array) {
    const std::string& k = s["kind"].string;
    kinds[0] += k == "ray";
    kinds[1] += k == "arrow";
    kinds[2] += k == "normal";
    kinds[3] += k == "extension";
    if (k == "normal") {
      EXPECT_EQ(s["color"].number, 32768);
    }
  }
  EXPECT_EQ(kinds[0], 8);  // to the mirror and away, for each of four rays
  EXPECT_EQ(kinds[1], 8);  // one head on each piece after the first
  EXPECT_EQ(kinds[2], 4);
  EXPECT_EQ(kinds[3], 4);
  // The final repaint writes the tick labels, the object's label and the image's.
  const Json& texts = j["texts"];
  EXPECT_EQ(texts[0]["text"].string, "0");
  EXPECT_EQ(texts[texts.size() - 2]["text"].string, "A");
  EXPECT_EQ(texts[texts.size() - 1]["text"].string, "A'");
  EXPECT_NEAR(texts[texts.size() - 1]["x"].number, 758, 1e-3);
}

TEST_F(LightTool, TraceSaysWhenARayReachedTheLimit) {
  TextBuilder b;
  b.Add(kLightRay, {"R", "140", "150", "150", "150", "1", "255", "0", "0"});
  b.Add(kPlaneMirror, {"M1", "100", "200", "100", "100", "0", "0", "255"});
  b.Add(kPlaneMirror, {"M2", "200", "100", "200", "200", "0", "0", "255"});
  const Ran r = Run("trace " + Quoted(Write("trap.txt", b.Text())));
  ASSERT_EQ(r.status, 0);
  const Json j = Parsed(r);
  EXPECT_EQ(j["ended"].string, "limit");
  EXPECT_EQ(j["hits"].size(), 300u);
}

// Unless told a size, render draws the screen the lessons are laid out
// for, 1280 x 1024: at the player's design size of 800 x 600 a mirror
// placed to its right, as every example places one, was left out.
TEST_F(LightTool, RenderWritesThePicture) {
  TextBuilder b = MirrorScene();
  b.Add(kPlaneMirror, {"M2", "1100", "700", "1100", "950", "255", "0", "0"});
  const std::string text = Write("mirror.txt", b.Text());
  ASSERT_EQ(Run("render " + Quoted(text) + " " + Quoted(Path("a.png"))).status, 0);
  const auto picture = gfx::LoadPngFile(Path("a.png"));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->Width(), 1280);
  ASSERT_EQ(picture->Height(), 1024);
  EXPECT_EQ(picture->Pixel(600, 450), 0xFF0000u);  // the mirror
  EXPECT_EQ(picture->Pixel(1100, 800), 0x0000FFu);  // the one beyond 800 x 600
  ASSERT_EQ(Run("render " + Quoted(text) + " " + Quoted(Path("b.png")) + " --size 320x200").status, 0);
  EXPECT_EQ(gfx::LoadPngFile(Path("b.png"))->Width(), 320);
  EXPECT_EQ(Run("render " + Quoted(text) + " " + Quoted(Path("c.png")) + " --size 0x200").status, 2);
  EXPECT_EQ(Run("render " + Quoted(Write("bad.txt", "3\r\nx\r\n")) + " " + Quoted(Path("d.png"))).status, 1);
  EXPECT_FALSE(io::FileExists(Path("d.png")));
}

TEST_F(LightTool, BindMakesAPlayerThatCarriesTheTextUnchanged) {
  const std::string text = Write("mirror.txt", MirrorScene().Text());
  const std::string bound = Path("player");
  const mode_t old_mask = umask(022);
  const Ran r = Run("bind " + Quoted(text) + " " + Quoted(bound));
  umask(old_mask);
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(stat(bound.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "runnable by whom the umask lets run it";
  const auto player = io::ReadFile(io::JoinPath(Bin(), "TorvaneLightPlayer"));
  const auto bytes = io::ReadFile(bound);
  ASSERT_TRUE(player && bytes);
  // The player whole, then (for our longer player) the text right after it.
  const uint64_t offset = TextOffsetOf(*player);
  EXPECT_EQ(offset, std::max<uint64_t>(kTextOffset, player->size()));
  ASSERT_EQ(bytes->size(), offset + MirrorScene().Text().size());
  EXPECT_TRUE(std::equal(player->begin(), player->end(), bytes->begin()));
  EXPECT_EQ(std::string(bytes->begin() + static_cast<ptrdiff_t>(offset), bytes->end()), MirrorScene().Text());
  // The bound player reads as the bare text does.
  EXPECT_EQ(Run("info " + Quoted(bound)).out, Run("info " + Quoted(text)).out);
  EXPECT_EQ(Run("trace " + Quoted(bound)).out, Run("trace " + Quoted(text)).out);
}

// What the player would refuse is refused before a player is written, with
// the player's own message; nothing is left at OUT.
TEST_F(LightTool, BindRefusesATextThePlayerCouldNotLoad) {
  std::string cut = MirrorScene().Text();
  cut.resize(cut.size() - 10);
  const std::pair<std::string, std::string> cases[] = {
      // Cut short, named, where it ends and the line still wanted there.
      {"hello world", "bad1.txt”（文件不完整，它在第 11 字节处（第 4 行）就结束了"},
      // An empty file never held a text: nothing of it is cut.
      {"", "bad2.txt”（文件是空的）"},
      {"0\n0\n0\nthree\n", "'three' 不是有效的整数值（第 4 行）"},
      {cut, "bad4.txt”（文件不完整，它在第 " + std::to_string(cut.size()) + " 字节处"},
      {std::string(kMaxTextBytes + 1, '0'), std::string(kMsgTextTooLong) + "（文件“bad5.txt”有 100000 字节）"},
  };
  int n = 0;
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    const std::string out = Path("refused" + std::to_string(n++));
    const Ran r = Run("bind " + Quoted(Write("bad" + std::to_string(n) + ".txt", text)) + " " + Quoted(out));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(io::FileExists(out));
  }
}

TEST_F(LightTool, AFileWithProgramMagicIsReadFromTheTextOffset) {
  std::string fake =
      "\x7f"
      "ELF";
  fake.resize(kTextOffset, '\0');
  const Ran r = Run("info " + Quoted(Write("fake", fake + MirrorScene().Text())));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Parsed(r)["objects"].size(), 3u);
  std::string mz = "MZ";
  mz.resize(kTextOffset, 'x');
  EXPECT_EQ(Parsed(Run("info " + Quoted(Write("mz", mz + MirrorScene().Text()))))["objects"].size(), 3u);
}

TEST_F(LightTool, RefusesWhatItCannotReadAndSaysHowItIsUsed) {
  EXPECT_EQ(Run("").status, 2);
  EXPECT_EQ(Run("draw x").status, 2);
  EXPECT_EQ(Run("info").status, 2);
  EXPECT_EQ(Run("bind onlyone").status, 2);
  EXPECT_EQ(Run("trace " + Quoted(Path("missing"))).status, 1);
  const Ran folder = Run("info " + Quoted(folder_));
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("无法打开文件“" + folder_ + "”（这不是一个普通文件）。"), std::string::npos) << folder.err;
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Run("trace " + Quoted(fifo)).status, 1);  // refused unread, without waiting for a writer
  EXPECT_EQ(Run("trace " + Quoted(Write("long.txt", std::string(kMaxTextBytes + 1, '0')))).status, 1);
  EXPECT_EQ(Run("bind " + Quoted(Path("missing")) + " " + Quoted(Path("out"))).status, 1);
}

}  // namespace
}  // namespace light
