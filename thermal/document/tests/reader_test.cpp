#include "thermal/document/reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/io/files.h"
#include "platform/text/conversion_message.h"
#include "thermal/document/builtin_pictures.h"
#include "thermal/document/tests/document_fixture.h"
#include "thermal/document/tests/picture_fixture.h"
#include "thermal/partitions/mercury.h"
#include "thermal/partitions/piston.h"
#include "thermal/partitions/pole.h"
#include "thermal/vessels/glassware.h"

namespace thermal {
namespace {

using testing::Doc;

// An upright cylinder, mouth up, from (100, 100) to (100, 600).
Doc& UprightCylinder(Doc& d, const std::string& picture = "cylinder") {
  return d.Vessel("Cylinder", "汽缸1", picture, 100, 100, 100, 600);
}

class Reader : public ::testing::Test {
 protected:
  ReadResult Load(const Doc& d) { return LoadFromText(m, d.Text(), pictures, names); }
  TManager m;
  VariableNames names;
  PictureSource pictures{""};  // no folder: the built-in set only
};

TEST_F(Reader, ReadsEveryValueOfAGasAndLinksAPistonOpenToTheSurroundings) {
  Doc d;
  UprightCylinder(d.Header(1)).Count(2).Gas("空气", 101325, 0.02, 300, 0.8, 2, false, true, 310, 1).NoGas();
  d.Count(1).Piston("活塞1", 116, 400, 116, 410, 0.05, 3, 1, 12.5, true);
  d.Count(0).Count(0).Count(0).Count(0);
  const ReadResult r = Load(d);
  ASSERT_TRUE(r.Complete()) << r.error;
  EXPECT_EQ(m.format, 2.0);
  EXPECT_EQ(m.background_colour, 0xFFFFFFu);
  ASSERT_EQ(m.vessels.size(), 1u);
  const Cmpnt& c = *m.vessels[0];
  EXPECT_EQ(c.kind, "Cylinder");
  EXPECT_EQ(c.name, "汽缸1");
  EXPECT_EQ(c.pictureName, "cylinder");
  ASSERT_EQ(c.gases.size(), 1u);  // the empty entry takes no place in a cylinder
  const Air& g = *c.gases[0];
  EXPECT_EQ(g.GetName(), "空气");
  EXPECT_EQ(g.GetProcessor().Kind(), "Van");
  EXPECT_EQ(g.GetPressure(), 101325);
  EXPECT_EQ(g.GetVolume(), 0.02);
  EXPECT_EQ(g.GetTemperature(), 300);
  EXPECT_EQ(g.GetAmount(), 0.8);
  EXPECT_EQ(g.GetAuxValue(), 4.5);
  EXPECT_FLOAT_EQ(g.GetConstant1(), 1.39f);
  EXPECT_FLOAT_EQ(g.GetConstant2(), 0.03913f);
  EXPECT_FALSE(g.IsIsothermal());
  EXPECT_TRUE(g.HasTarget());
  EXPECT_EQ(g.GetTargetTemperature(), 310.0f);
  EXPECT_EQ(g.GetGasKind(), 1);
  ASSERT_EQ(c.partitions.size(), 1u);
  const auto& p = dynamic_cast<const Piston&>(*c.partitions[0]);
  EXPECT_EQ(p.GetName(), "活塞1");
  EXPECT_EQ(p.GetOrder(), 3);
  EXPECT_EQ(p.GetForceMode(), 1);
  EXPECT_EQ(p.GetForce(), 12.5f);
  EXPECT_EQ(p.area, 0.05);
  EXPECT_FLOAT_EQ(p.lengthStep, 0.001f);
  EXPECT_TRUE(p.free);
  EXPECT_EQ(p.gasA, c.gases[0].get());
  EXPECT_EQ(p.gasB, nullptr);
  EXPECT_EQ(p.vessel, &c);
  EXPECT_EQ(c.environment, &m.environment);
}

TEST_F(Reader, TwoPistonsShareTheGasBetweenThemAndAreNeighbours) {
  Doc d;
  UprightCylinder(d.Header(1)).Count(2).Gas("g0", 1e5, 0.02, 300, 1).Gas("g1", 1e5, 0.02, 300, 1);
  d.Count(2).Piston("p0", 116, 450, 116, 460).Piston("p1", 116, 300, 116, 310, 0.01, 1, 0, 0, false);
  d.Count(0).Count(0).Count(0).Count(0);
  ASSERT_TRUE(Load(d).Complete());
  const Cmpnt& c = *m.vessels[0];
  const Compart& p0 = *c.partitions[0];
  const Compart& p1 = *c.partitions[1];
  EXPECT_EQ(p0.gasA, c.gases[0].get());
  EXPECT_EQ(p0.gasB, c.gases[1].get());
  EXPECT_EQ(p1.gasA, c.gases[1].get());
  EXPECT_EQ(p1.gasB, nullptr);
  EXPECT_EQ(p0.neighbourB, &p1);
  EXPECT_EQ(p1.neighbourA, &p0);
  EXPECT_FALSE(dynamic_cast<const Piston&>(p1).free);
}

TEST_F(Reader, ArrowsFollowTheCylindersWay) {
  const gfx::Bitmap down = *BuiltinStockPicture("arrow_down");
  const gfx::Bitmap up = *BuiltinStockPicture("arrow_up");
  for (bool mouth_up : {true, false}) {
    Doc d;
    d.Header(1).Vessel("Cylinder", "c", "cylinder", 100, mouth_up ? 100 : 600, 100, mouth_up ? 600 : 100);
    d.Count(0).Count(1).Piston("p", 116, 400, 116, 410).Count(0).Count(0).Count(0).Count(0);
    ASSERT_TRUE(Load(d).Complete());
    const auto& p = dynamic_cast<const Piston&>(*m.vessels[0]->partitions[0]);
    const gfx::Bitmap& inward = mouth_up ? down : up;
    EXPECT_EQ(p.arrowInward.Pixel(12, 44), inward.Pixel(12, 44)) << mouth_up;
    EXPECT_EQ(p.arrowInward.Pixel(12, 3), inward.Pixel(12, 3)) << mouth_up;
    EXPECT_EQ(p.picture.Width(), 175);
    EXPECT_EQ(p.picture.Height(), 10);
  }
}

TEST_F(Reader, GlassVesselKeepsItsEmptyPlacesAndLinksColumnsAcrossThem) {
  Doc d;
  d.Header(1).Vessel("GlassWare", "U管", "tube_closed_start", 300, 50, 0, 0).Outline(200);
  d.Count(3).Gas("top", 101325, 1e-5, 293, 4e-4).NoGas().Gas("bottom", 101325, 1e-5, 293, 4e-4);
  d.Count(2).Column("hg1", 40, 60).Column("hg2", 120, 150);
  d.Count(0).Count(0).Count(0).Count(0);
  ASSERT_TRUE(Load(d).Complete());
  const Cmpnt& g = *m.vessels[0];
  ASSERT_EQ(g.gases.size(), 3u);
  EXPECT_EQ(g.gases[1], nullptr);
  ASSERT_EQ(g.GetOutline()->size(), 200u);
  const auto& c0 = dynamic_cast<const Mercury&>(*g.partitions[0]);
  const auto& c1 = dynamic_cast<const Mercury&>(*g.partitions[1]);
  EXPECT_EQ(c0.gasA, g.gases[0].get());
  EXPECT_EQ(c0.gasB, nullptr);
  EXPECT_EQ(c1.gasA, nullptr);
  EXPECT_EQ(c1.gasB, g.gases[2].get());
  EXPECT_EQ(c0.neighbourB, nullptr);
  EXPECT_EQ(c1.neighbourA, nullptr);
  EXPECT_EQ(c1.spanFirst, 120);
  EXPECT_EQ(c1.slices.size(), 31u);
  EXPECT_EQ(m.FindGas("bottom"), g.gases[2].get());
}

TEST_F(Reader, AnOldFormatIsRefusedWithItsBoxAndNothingRead) {
  Doc old;
  UprightCylinder(old.Header(1, "1.5")).Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
  const ReadResult r = Load(old);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text, "无法打开旧版本的文件");
  EXPECT_EQ(r.messages[0].Shown(), "无法打开旧版本的文件：格式 '1.5' 早于 2.0（第 1 行）");
  EXPECT_EQ(r.messages[0].caption, "提示");
  EXPECT_EQ(r.messages[0].icon, sys::Icon::Information);
  EXPECT_TRUE(m.vessels.empty());
  Doc two;
  UprightCylinder(two.Header(1, "2")).Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
  EXPECT_TRUE(Load(two).Complete());
  EXPECT_EQ(m.vessels.size(), 1u);
}

// A built-in picture asked for a shape it is not drawn in is refused naming
// the line that asks (it was said to be missing, its files changed). For a
// cylinder, the corner line that makes it so by the rule it is drawn by
// (upright when its x agree, level when its y do): a slant shows at its y2
// line whichever corner slipped, an upright one's length at its y2 line, a
// level one's at its x2 line; with what all the corner lines hold, and the
// length in 64 bits of the ends as given. A rule of thumb (the far end of
// the pair that differs the less) named line 10 for a slip on line 11 or
// on line 8, and the length of ends brought within reach.
TEST_F(Reader, ABuiltInPictureOutOfItsShapeIsRefusedNamingTheLine) {
  // The corners stand on lines 8 (x1), 9 (y1), 10 (x2) and 11 (y2).
  const std::string slanted = "内置的汽缸图片只能竖放或横放：两端的 ";
  const std::string length = "，不在 40 到 8192 之间：两端的 ";
  const struct {
    const char* what;
    Doc doc;
    std::string error;
  } cases[] = {
      {"slanted by a large slip of its last corner",
       Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 100, 300, 800, 1100),
       slanted + "x 是 100 和 800（第 8、10 行），y 是 300 和 1100（第 9、11 行）（汽缸“c”，第 11 行）"},
      {"slanted by a slip of its first corner", Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 121, 100, 120, 800),
       slanted + "x 是 121 和 120（第 8、10 行），y 是 100 和 800（第 9、11 行）（汽缸“c”，第 11 行）"},
      {"slanted by a small slip of its last corner",
       Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 100, 300, 600, 302),
       slanted + "x 是 100 和 600（第 8、10 行），y 是 300 和 302（第 9、11 行）（汽缸“c”，第 11 行）"},
      {"upright, 30 pixels long", Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 100, 100, 100, 130),
       "内置的汽缸图片长 30 像素" + length + "y 是 100 和 130（第 9、11 行）（汽缸“c”，第 11 行）"},
      {"level, 30 pixels long", Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 100, 100, 130, 100),
       "内置的汽缸图片长 30 像素" + length + "x 是 100 和 130（第 8、10 行）（汽缸“c”，第 10 行）"},
      {"upright, its last corner at the least int",
       Doc().Header(1).Vessel("Cylinder", "c", "cylinder", 100, 100, 100, INT32_MIN),
       "内置的汽缸图片长 2147483748 像素" + length + "y 是 100 和 -2147483648（第 9、11 行）（汽缸“c”，第 11 行）"},
      {"level, from the least int to the most",
       Doc().Header(1).Vessel("Cylinder", "c", "cylinder", INT32_MIN, 5, INT32_MAX, 5),
       "内置的汽缸图片长 4294967295 像素" + length +
           "x 是 -2147483648 和 2147483647（第 8、10 行）（汽缸“c”，第 10 行）"},
      {"a glass's outline row far off",
       Doc().Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(3).Lines({"10,10-30,10", "2147483647,11-30,11", "10,12-30,12"}),
       "'2147483647,11-30,11' 不是有效的轮廓线：轮廓线伸到 1000000000 像素以外，内置的玻璃管图片最多 8192 像素见方（玻璃管“g”，第 15 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Doc d = c.doc;
    d.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
    const ReadResult r = Load(d);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(m.vessels.empty());
  }
}

TEST_F(Reader, AMissingPictureStopsReadingAndKeepsWhatCameBefore) {
  Doc d;
  UprightCylinder(d.Header(3)).Count(0).Count(0);
  d.Vessel("GlassWare", "g", "no_such_glass", 300, 50, 0, 0).Outline(10).Count(0).Count(0);
  UprightCylinder(d).Count(0).Count(0);
  d.Count(0).Count(0).Count(0).Count(0);
  const ReadResult r = Load(d);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text, "相关目录或文件被修改，无法打开");
  // The vessel's picture name stands on line 17.
  EXPECT_EQ(r.messages[0].reason, "找不到图片“GlassWare:no_such_glass.bmp”（玻璃管“g”，第 17 行）");
  EXPECT_EQ(r.messages[0].caption, "错误");
  EXPECT_EQ(r.messages[0].icon, sys::Icon::Error);
  EXPECT_TRUE(r.error.empty());
  ASSERT_EQ(m.vessels.size(), 1u);  // the first cylinder; not the glass, not the third
  EXPECT_EQ(m.vessels[0]->kind, "Cylinder");
}

TEST_F(Reader, ARodNamingNoPistonStopsWithCannotCreateAfterTheRestOfTheScene) {
  Doc d;
  UprightCylinder(d.Header(1)).Count(1).Gas("g", 1e5, 0.02, 300, 1);
  d.Count(2).Piston("p0", 116, 450, 116, 460).Piston("p1", 116, 390, 116, 400, 0.01, 1);
  d.Count(1).SystemVariable("p", 1, "g");
  d.Count(1)
      .Lines({"16777215", "0", "1", "0", "0", "500", "100", "0", "0", "1", "1"})
      .Count(1)
      .Lines({"255", "p", "p"});
  d.Count(1).Annotation(20, 20, {"0", "0", "0", "0"}, {"p={p}"});
  d.Count(3)
      .Rod("r1", "Pole_vert", "p0", "p1", "g")
      .Rod("r2", "Pole_vert", "p1", "nobody")
      .Rod("r3", "Pole_vert", "p0", "p1");
  const ReadResult r = Load(d);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text, "无法创建");
  EXPECT_EQ(r.messages[0].Shown(), "无法创建：找不到它连接的活塞“nobody”（连接杆“r2”，第 98 行）");
  EXPECT_EQ(r.messages[0].caption, "错误");
  EXPECT_EQ(m.vessels.size(), 1u);
  EXPECT_EQ(m.variables.size(), 1u);
  EXPECT_EQ(m.curves.size(), 1u);
  EXPECT_EQ(m.texts.size(), 1u);
  ASSERT_EQ(m.rods.size(), 1u);
  const auto& rod = dynamic_cast<const Pole&>(*m.rods[0]);
  EXPECT_EQ(rod.GetName(), "r1");
  EXPECT_EQ(rod.picture_name, "Pole_vert");
  EXPECT_EQ(rod.gas, m.FindGas("g"));
  EXPECT_EQ(rod.first, m.FindPart("p0"));
  EXPECT_EQ(rod.second, m.FindPart("p1"));
  // Attached: the lower piston holds it on its end-1 side, the upper on its end-2 side.
  EXPECT_EQ(m.FindPart("p0")->rodB, &rod);
  EXPECT_EQ(m.FindPart("p1")->rodA, &rod);
  ASSERT_EQ(m.first_vessels.size(), 1u);
  EXPECT_EQ(m.first_vessels[0], m.vessels[0].get());
  EXPECT_EQ(m.second_vessels[0], m.vessels[0].get());
  EXPECT_EQ(m.linked_rods[0], &rod);
  // Pistons 60 pixels apart on an upright axis: the rod picture is 53 high.
  EXPECT_EQ(rod.picture.Height(), 53);
  EXPECT_EQ(rod.picture.Width(), 7);
  EXPECT_EQ(rod.picture.Pixel(3, 52), rod.picture.Pixel(3, 0));  // lengthened from its top row
  EXPECT_EQ(names.Count(), 1u);
}

TEST_F(Reader, RodsThePistonsRefuseAreLeftOutAndCloseOnesStillGetAPicture) {
  Doc d;
  UprightCylinder(d.Header(2))
      .Count(3)
      .Gas("g0", 1e5, 0.02, 300, 1)
      .Gas("g1", 1e5, 0.001, 300, 0.04)
      .Gas("g2", 1e5, 0.001, 300, 0.04);
  d.Count(3)
      .Piston("p0", 116, 450, 116, 460)
      .Piston("p1", 116, 446, 116, 456, 0.01, 1)
      .Piston("p2", 116, 300, 116, 310, 0.01, 2);
  d.Vessel("GlassWare", "tube", "tube", 500, 50, 0, 0)
      .Outline(40)
      .Count(2)
      .Gas("t", 1e5, 1e-5, 300, 1e-3)
      .NoGas();
  d.Count(1).Column("hg", 10, 20);
  d.Count(0).Count(0).Count(0);
  d.Count(4)
      .Rod("mercury", "Pole_vert", "p2", "hg")      // a column takes no rod
      .Rod("skip", "Pole_vert", "p0", "p2")         // orders two apart
      .Rod("close", "Pole_vert", "p0", "p1", "g1")  // 4 pixels apart
      .Rod("again", "Pole_vert", "p1", "p0");       // the same pair once more
  const ReadResult r = Load(d);
  ASSERT_TRUE(r.Complete()) << r.error;
  ASSERT_EQ(m.rods.size(), 1u);
  const auto& rod = dynamic_cast<const Pole&>(*m.rods[0]);
  EXPECT_EQ(rod.GetName(), "close");
  EXPECT_EQ(rod.picture.Height(), 1);
  EXPECT_EQ(m.linked_rods.size(), 1u);
  EXPECT_EQ(m.FindPart("hg")->rodA, nullptr);
  EXPECT_EQ(m.FindPart("hg")->rodB, nullptr);
  EXPECT_EQ(m.FindPart("p2")->rodA, nullptr);
}

// Names a document gives twice: variables and rods take the first gas and
// piston of the name in vessel order, as the scene's finders answer, a
// glass vessel's empty place passed over.
TEST_F(Reader, VariablesAndRodsTakeTheFirstOfANameInVesselOrder) {
  Doc d;
  d.Header(3).Vessel("GlassWare", "tube", "tube", 500, 50, 0, 0).Outline(40).Count(2).NoGas().Gas("g", 1e5, 1e-5, 300, 1e-3);
  d.Count(0);
  for (const int x : {100, 300}) {
    d.Vessel("Cylinder", "c" + std::to_string(x), "cylinder", x, 100, x, 600).Count(2);
    d.Gas("g", 1e5, 0.02, 300, 1).Gas("h", 1e5, 0.001, 300, 0.04);
    d.Count(2).Piston("p0", x + 16, 450, x + 16, 460).Piston("p1", x + 16, 390, x + 16, 400, 0.01, 1);
  }
  d.Count(2).SystemVariable("pg", 1, "g").SystemVariable("ph", 1, "h");
  d.Count(0).Count(0).Count(1).Rod("r", "Pole_vert", "p0", "p1", "h");
  ASSERT_TRUE(Load(d).Complete());
  const Cmpnt& first = *m.vessels[1];
  EXPECT_EQ(m.variables[0]->GetGas(), m.vessels[0]->gases[1].get());
  EXPECT_EQ(m.variables[1]->GetGas(), first.gases[1].get());
  ASSERT_EQ(m.rods.size(), 1u);
  const auto& rod = dynamic_cast<const Pole&>(*m.rods[0]);
  EXPECT_EQ(rod.first, first.partitions[0].get());
  EXPECT_EQ(rod.second, first.partitions[1].get());
  EXPECT_EQ(rod.gas, first.gases[1].get());
  EXPECT_EQ(m.first_vessels, std::vector<Cmpnt*>{m.vessels[1].get()});
  EXPECT_EQ(m.second_vessels, std::vector<Cmpnt*>{m.vessels[1].get()});
  EXPECT_EQ(m.vessels[2]->partitions[0]->rodB, nullptr);
}

TEST_F(Reader, VariablesAnnotationsAndCurvesAsStored) {
  Doc d;
  UprightCylinder(d.Header(1)).Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(0);
  d.Count(4).SystemVariable("T", 3, "g").SystemVariable("lost", 1, "nowhere").UserVariable("twice", "2*T");
  d.Lines({"odd", "其他"});  // another kind ends the record after its type
  d.Count(2);
  d.Lines({"16777215", "0", "1", "0", "0", "500", "100", "0", "0", "0", "1"}).Count(2);
  d.Lines({"255", "T", "T", "65280", "T", "missing"});
  d.Lines({"255", "0", "0", "1", "1", "10", "20", "5", "6", "0.5", "0.25"}).Count(0);
  d.Count(2)
      .Annotation(20, 30, {"1", "0", "1", "0"}, {"T={T} K", "second"})
      .Annotation(40, 50, {"0", "1", "0", "1"}, {"other"});
  d.Count(0);
  const ReadResult r = Load(d);
  ASSERT_TRUE(r.Complete()) << r.error;
  ASSERT_EQ(m.variables.size(), 3u);
  EXPECT_EQ(m.variables[0]->GetValue(), 300);
  EXPECT_EQ(m.variables[1]->GetValue(), 0);  // no gas of that name
  EXPECT_EQ(m.variables[2]->GetKind(), kVarFormula);
  EXPECT_EQ(m.variables[2]->formula, "2*T");
  EXPECT_EQ(m.variables[2]->GetValue(), 600);
  EXPECT_EQ(names.Names(), (std::vector<std::string>{"T", "lost", "twice"}));
  const Curve& c0 = *m.curves[0];
  EXPECT_EQ(c0.left, 500);
  EXPECT_TRUE(c0.grid);
  EXPECT_EQ(c0.pair_count, 1);  // the pair with a missing variable is left out
  EXPECT_EQ(c0.x_scale, 0);     // a stored scale of 0: the ranges stay unset
  const Curve& c1 = *m.curves[1];
  EXPECT_DOUBLE_EQ(c1.x_min, 5);
  EXPECT_DOUBLE_EQ(c1.x_scale, 0.5);
  EXPECT_TRUE(c1.transparent && c1.bitmap.transparent && c1.auto_range);
  EXPECT_EQ(c1.bitmap.transparent_color, 255u);
  const BText& t0 = *m.texts[0];
  EXPECT_EQ(t0.x, 20);
  EXPECT_EQ(t0.font.style, unsigned(gfx::kFontBold | gfx::kFontUnderline));
  EXPECT_EQ(t0.font.Size(), 12);
  EXPECT_EQ(t0.font.name, "宋体");
  EXPECT_EQ(t0.DisplayLines(), (std::vector<std::string>{"T=300 K", "second"}));
  EXPECT_EQ(m.texts[1]->GetLines(), (std::vector<std::string>{"other"}));
  EXPECT_EQ(m.texts[1]->font.style, unsigned(gfx::kFontItalic | gfx::kFontStrikeOut));
}

TEST_F(Reader, ABadDocumentIsRefusedWithNothingLeft) {
  auto cylinder_with = [](const std::string& gas_line_2, const std::string& variable_code) {
    Doc d;
    UprightCylinder(d.Header(1))
        .Count(1)
        .Lines({"实气体", gas_line_2, "g", "1e5", "0.02", "300", "1", "0", "1.39", "0.03913", "1", "0", "0",
                "0"});
    d.Count(0).Count(1).Lines({"v", "固有变量", variable_code, "g"}).Count(0).Count(0).Count(0);
    return d;
  };
  struct Case {
    const char* what;
    Doc doc;
  };
  std::vector<Case> cases;
  cases.push_back({"a model beyond 1 and 2", cylinder_with("3", "1")});
  cases.push_back({"a quantity code beyond 5", cylinder_with("1", "9")});
  cases.push_back({"a word for a number", cylinder_with("one", "1")});
  cases.push_back({"a number beyond range", cylinder_with("1", "1e999")});
  Doc early;
  UprightCylinder(early.Header(1)).Count(1);
  cases.push_back({"an early end", early});
  Doc kind;
  kind.Header(1).Vessel("Bottle", "b", "x", 0, 0, 0, 0).Count(0);
  cases.push_back({"an unknown vessel kind", kind});
  Doc negative;
  negative.Header(-1);
  cases.push_back({"a negative count", negative});
  Doc pairs;
  pairs.Header(0).Count(0).Count(1).Lines({"0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "1"}).Count(9);
  for (int i = 0; i < 9; ++i) pairs.Lines({"0", "a", "b"});
  cases.push_back({"nine pairs", pairs});
  Doc outline;
  outline.Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(2).Lines({"10,10-30,10", "1,2,3,4"});
  outline.Count(0).Count(0);
  cases.push_back({"an outline line of another form", outline});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    names.Add("kept");
    const ReadResult r = Load(c.doc);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(m.vessels.empty());
    EXPECT_TRUE(m.variables.empty());
    EXPECT_EQ(names.Names().back(), "kept");
  }
}

TEST_F(Reader, RefusalsSayWhichLineInTheSuitesWords) {
  auto gas_with = [](const std::string& volume) {
    Doc d;
    UprightCylinder(d.Header(1))
        .Count(1)
        .Lines({"实气体", "1", "g", "1e5", volume, "300", "1", "0", "1.39", "0.03913", "1", "0", "0", "0"});
    return d.Count(0).Count(0).Count(0).Count(0).Count(0);
  };
  Doc early;
  UprightCylinder(early.Header(1)).Count(1).Lines({"实气体", "1", "g"});
  Doc count;
  count.Header(0).Line("x");
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"an empty document", "", text::EndOfTextMessage(1)},
      {"a document that ends early", early.Text(), text::EndOfTextMessage(17)},
      // Line 18 is the gas's volume.
      {"a number beyond range", gas_with("1e999").Text(), "'1e999' 超出浮点数的范围，绝对值至多约 1.8E+308（第 18 行）"},
      {"a word for a number", gas_with("two").Text(), text::NotANumberMessage("two", text::NumberKind::Real, 18)},
      {"an empty line for a number", gas_with("").Text(), text::NotANumberMessage("", text::NumberKind::Real, 18)},
      {"a word for a count", count.Text(), text::NotANumberMessage("x", text::NumberKind::Integer, 5)},
      // Shown whole: a NUL once ended the message after "'2.0".
      {"a NUL in the format line", std::string("2.0\0abc\r\n", 9), "'2.0\\x00abc' 不是有效的浮点数值（第 1 行）"},
      {"a negative count", Doc().Header(-1).Text(), "记录数 -1 不对：不能小于 0（第 4 行）"},
      {"a count beyond the lines", Doc().Header(5).Count(0).Text(), "记录数 5 不对：后面只剩 1 行（第 4 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = LoadFromText(m, c.text, pictures, names);
    EXPECT_EQ(r.error, c.error);
  }
}

// Whole-number lines come back as written up to the ends of the int32
// range, past what single precision holds (2^24 + 1), and one past either
// end is refused naming its line and value: the background colour.
TEST_F(Reader, WholeNumbersComeBackExactlyToTheEndsOfTheIntegers) {
  for (const int64_t v : {int64_t{2147483647}, int64_t{-2147483648LL}, int64_t{16777217}, int64_t{-16777217},
                          int64_t{100000001}, int64_t{2147483648LL}, int64_t{-2147483649LL}}) {
    SCOPED_TRACE(v);
    Doc d;
    d.Lines({"2.0", "experiment", std::to_string(v), "0"}).Count(0).Count(0).Count(0).Count(0);
    TManager read;
    const ReadResult r = LoadFromText(read, d.Text(), pictures, names);
    if (v >= INT32_MIN && v <= INT32_MAX) {
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(read.background_colour, static_cast<gfx::Color>(static_cast<int32_t>(v)));
    } else {
      EXPECT_EQ(r.error, "'" + std::to_string(v) + "' 超出整数的范围 -2147483648 到 2147483647（第 3 行）");
    }
  }
}

// One cylinder, a gas "g" and the variable "p" of its pressure, then the
// user variables and notes given.
Doc WithVariablesAndNotes(const std::vector<std::pair<std::string, std::string>>& formulas,
                          const std::vector<std::vector<std::string>>& notes) {
  Doc d;
  UprightCylinder(d.Header(1)).Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(0);
  d.Count(static_cast<int>(formulas.size()) + 1).SystemVariable("p", 1, "g");
  for (const auto& [name, formula] : formulas) d.UserVariable(name, formula);
  d.Count(0).Count(static_cast<int>(notes.size()));
  for (const std::vector<std::string>& note : notes) {
    d.Lines({"0", "0", "134", "255", "-16", "0", "12", "0", "0", "0", "0", "宋体"});
    d.Count(static_cast<int>(note.size()));
    for (const std::string& line : note) d.Line(line);
  }
  return d.Count(0);
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::string> Repeated(size_t n, const std::string& line) { return std::vector<std::string>(n, line); }

// `n` copies of a note, then one more.
std::vector<std::vector<std::string>> NotesOf(size_t n, const std::vector<std::string>& note,
                                              const std::vector<std::string>& last) {
  std::vector<std::vector<std::string>> notes(n, note);
  notes.push_back(last);
  return notes;
}

// Ten user variables of 499 operands each, then the formulas given.
std::vector<std::pair<std::string, std::string>> TenSumsAnd(const std::vector<std::string>& more) {
  std::vector<std::pair<std::string, std::string>> formulas;
  for (int i = 0; i < 10; ++i) formulas.emplace_back("s" + std::to_string(i), "p" + Repeat("+p", 498));
  for (size_t i = 0; i < more.size(); ++i) formulas.emplace_back("m" + std::to_string(i), more[i]);
  return formulas;
}

std::string Nested(size_t depth, const std::string& inside) {
  return std::string(depth, '(') + inside + std::string(depth, ')');
}

TEST_F(Reader, FormulasAndNotesBeyondTheirBoundsAreRefusedNamingTheLine) {
  // Line 36 is the first user variable's formula, 39 the second's; without
  // them the notes' count is line 35 and the first note's lines begin at 49.
  const std::vector<std::string> no_note;
  const std::vector<std::string> one_long_line{std::string(1999, 'x')};
  const std::vector<std::string> five_hundred_lines = Repeated(500, "x");
  // Lines showing a value, each shown 1638 bytes long: the value counts 14.
  const std::vector<std::string> long_values = Repeated(24, std::string(1624, 'x') + "{p}");
  const struct {
    const char* what;
    Doc doc;
    const char* error;  // empty: read whole
  } cases[] = {
      {"a formula of the longest", WithVariablesAndNotes({{"s", "p+0." + std::string(1019, '0')}}, {}), ""},
      {"a formula one byte longer", WithVariablesAndNotes({{"s", "p" + Repeat("+p", 511) + "1"}}, {}),
       "公式超过了 1023 字节（第 36 行）"},
      // The sum and each operand take a row of the formula's table.
      {"a sum of 499 operands", WithVariablesAndNotes({{"s", "p" + Repeat("+p", 498)}}, {}), ""},
      {"one operand more", WithVariablesAndNotes({{"a", "p"}, {"s", "p" + Repeat("+p", 499)}}, {}),
       "公式拆开超过 500 个子式（第 39 行）"},
      {"512 operands within the bytes", WithVariablesAndNotes({{"s", "p" + Repeat("+p", 511)}}, {}),
       "公式拆开超过 500 个子式（第 36 行）"},
      // A product takes a row, and each of its factors one more.
      {"166 products in a sum", WithVariablesAndNotes({{"s", Repeat("p*p+", 165) + "p*p"}}, {}), ""},
      {"a product more", WithVariablesAndNotes({{"s", Repeat("p*p+", 166) + "p*p"}}, {}),
       "公式拆开超过 500 个子式（第 36 行）"},
      // Ten sums of 499 operands take 9,990 rows and names; "p+p+p+p+1" ten more.
      {"the most sub-expressions and names in all", WithVariablesAndNotes(TenSumsAnd({"p+p+p+p+1"}), {}), ""},
      {"a name more", WithVariablesAndNotes(TenSumsAnd({"p+p+p+p+1", "p"}), {}),
       "所有公式的子式和变量名合计超过 10000 个（第 69 行）"},
      {"a million terms", WithVariablesAndNotes({{"s", "p" + Repeat("+p", 1'000'000)}}, {}),
       "公式超过了 1023 字节（第 36 行）"},
      {"a formula nested the deepest", WithVariablesAndNotes({{"s", Nested(100, "p")}}, {}), ""},
      {"one level deeper", WithVariablesAndNotes({{"s", Nested(101, "p")}}, {}),
       "公式的括号嵌套超过了 100 层（第 36 行）"},
      {"a million levels", WithVariablesAndNotes({{"s", Nested(1'000'000, "1")}}, {}),
       "公式超过了 1023 字节（第 36 行）"},
      {"a later formula", WithVariablesAndNotes({{"a", "p"}, {"b", Nested(101, "1")}}, {}),
       "公式的括号嵌套超过了 100 层（第 39 行）"},
      {"a hundred fields in a note", WithVariablesAndNotes({}, {{"x", Repeat("{p}", 60), Repeat("{p}", 40)}}), ""},
      {"300,000 fields in a line", WithVariablesAndNotes({}, {{Repeat("{p}", 300'000)}}),
       "注释的一行超过 1999 字节（第 49 行）"},
      {"a line of the longest", WithVariablesAndNotes({}, {{std::string(1999, 'x')}}), ""},
      {"a line one byte longer", WithVariablesAndNotes({}, {{"y", std::string(2000, 'x')}}),
       "注释的一行超过 1999 字节（第 50 行）"},
      {"a note of too many lines", WithVariablesAndNotes({}, {std::vector<std::string>(1001, "x")}),
       "一个注释超过 1000 行（第 48 行）"},
      {"too many notes", WithVariablesAndNotes({}, std::vector<std::vector<std::string>>(1001, no_note)),
       "注释超过 1000 个（第 35 行）"},
      // A one-line note takes 14 lines: the 33rd note's line is line 49 + 32 * 14.
      {"notes of 64 KB in all", WithVariablesAndNotes({}, NotesOf(32, one_long_line, {std::string(1568, 'x')})), ""},
      {"a byte more", WithVariablesAndNotes({}, NotesOf(32, one_long_line, {std::string(1569, 'x')})),
       "注释合计超过 65536 字节（第 497 行）"},
      // The second note's lines begin at line 49 + 500 + 13.
      {"1000 lines in all", WithVariablesAndNotes({}, {five_hundred_lines, five_hundred_lines}), ""},
      {"a line more", WithVariablesAndNotes({}, {five_hundred_lines, Repeated(501, "x")}),
       "注释合计超过 1000 行（第 1062 行）"},
      {"1000 empty lines after one", WithVariablesAndNotes({}, {{"x"}, Repeated(1000, "")}),
       "注释合计超过 1000 行（第 1062 行）"},
      {"200 lines showing values", WithVariablesAndNotes({}, {Repeated(200, "p = {p}")}), ""},
      {"a line more", WithVariablesAndNotes({}, {Repeated(201, "p = {p}")}), "显示变量的注释行合计超过 200 行（第 249 行）"},
      // The second note's line follows the first's 24 and its own 13 of font.
      {"40 KB of lines showing values", WithVariablesAndNotes({}, {long_values, {std::string(1634, 'x') + "{p}"}}), ""},
      {"a byte more", WithVariablesAndNotes({}, {long_values, {std::string(1635, 'x') + "{p}"}}),
       "显示变量的注释行合计超过 40960 字节（每个变量域按 14 字节计）（第 86 行）"},
      // 300 bytes as stored, 1400 as shown at the widest: the 30th passes.
      {"lines of many fields", WithVariablesAndNotes({}, {Repeated(30, Repeat("{p}", 100))}),
       "显示变量的注释行合计超过 40960 字节（每个变量域按 14 字节计）（第 78 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Load(c.doc);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(m.variables.empty(), *c.error != '\0');
  }
  // What is read of a deep formula is still its value, and so is a sum as
  // long as the table takes.
  ASSERT_TRUE(Load(WithVariablesAndNotes({{"s", Nested(100, "p") + "*2"}}, {{"{s}"}})).Complete());
  EXPECT_EQ(m.texts[0]->DisplayLines()[0], "200000");
  ASSERT_TRUE(Load(WithVariablesAndNotes(TenSumsAnd({}), {})).Complete());
  for (size_t i = 1; i < m.variables.size(); ++i) EXPECT_EQ(m.variables[i]->GetValue(), 499 * 1e5);
}

// What a lesson's worksheet holds: ten notes of twelve lines of 25
// characters with the pressure on most lines, three paragraphs of 700
// characters, and the most the bounds allow.
TEST_F(Reader, WorksheetsAreReadWhole) {
  const struct {
    const char* what;
    Doc doc;
    size_t notes, lines, lines_showing_values;
  } cases[] = {
      {"a worksheet", testing::WorksheetScene(), 10, 120, 80},
      {"three paragraphs", testing::ParagraphsScene(), 3, 3, 3},
      {"the most, in rows", testing::LargestNotesScene(200, false), 100, 1000, 200},
      {"the most, with longer lines showing values", testing::LargestNotesScene(100, true), 100, 1000, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Load(c.doc);
    ASSERT_TRUE(r.Complete()) << r.error;
    ASSERT_EQ(m.texts.size(), c.notes);
    size_t lines = 0, showing = 0, bytes = 0;
    for (const auto& note : m.texts) {
      for (size_t k = 0; k < note->GetLines().size(); ++k) {
        bytes += text::Cp936Length(note->GetLines()[k]);
        showing += note->BoundFields(k) > 0;
      }
      lines += note->GetLines().size();
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(showing, c.lines_showing_values);
    EXPECT_GT(bytes, 4096u);
  }
}

// A straight tube whose outline ends at (side, side): its glass and its
// mercury are each (side + 8)² pixels, and so is every column's copy.
Doc TubeOf(int side, int columns) {
  Doc d;
  d.Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(2).Lines({"10,10-30,10", "10,20-" + std::to_string(side) + "," + std::to_string(side)});
  d.Count(0).Count(columns);
  for (int i = 0; i < columns; ++i) d.Column("hg" + std::to_string(i), 0, 1);
  return d.Count(0).Count(0).Count(0).Count(0);
}

TEST_F(Reader, ThePicturesOfADocumentAreBoundedTogether) {
  const struct {
    const char* what;
    int side, columns;
    bool accepted;
  } cases[] = {
      {"one glass of 8000 pixels a side", 7992, 0, false},
      {"glass and mercury of 2000 a side with one column", 1992, 1, true},
      {"the same with two columns", 1992, 2, true},
      {"the same with three columns: 20 million pixels", 1992, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Load(TubeOf(c.side, c.columns));
    if (c.accepted) {
      EXPECT_TRUE(r.Complete()) << r.error;
      ASSERT_EQ(m.vessels.size(), 1u);
      EXPECT_EQ(m.vessels[0]->partitions.size(), static_cast<size_t>(c.columns));
    } else {
      EXPECT_NE(r.error.find("实验的图片太大"), std::string::npos) << r.error;
      EXPECT_TRUE(m.vessels.empty());
    }
  }
}

// A tube of `columns` columns, then a cylinder of `pistons` pistons: the
// tube's column count is line 17, the cylinder's piston count line
// 41 + 10 · columns.
Doc ColumnsThenPistons(int columns, int pistons) {
  Doc d;
  d.Header(2).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(2).Lines({"10,10-30,10", "10,20-30,30"});
  d.Count(0).Count(columns);
  for (int i = 0; i < columns; ++i) d.Column("hg" + std::to_string(i), 0, 1);
  UprightCylinder(d).Count(1).Gas("air", 2e5, 0.01, 300, 0.8);
  d.Count(pistons);
  for (int i = 0; i < pistons; ++i) d.Piston("p" + std::to_string(i), 116, 400, 116, 410, 0.01, i);
  return d.Count(0).Count(0).Count(0).Count(0);
}

// Every piston and column is stepped and drawn at every tick, however small
// its pictures: together they are bounded, and the count that passes the
// bound is named.
TEST_F(Reader, PistonsAndColumnsInAllAreBounded) {
  const struct {
    const char* what;
    int columns, pistons;
    const char* error;
  } cases[] = {
      {"a thousand in all", 400, 600, ""},
      {"a piston more", 400, 601, "活塞和水银柱合计超过 1000 个（第 4041 行）"},
      {"a column more than a thousand", 1001, 0, "活塞和水银柱合计超过 1000 个（第 17 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Load(ColumnsThenPistons(c.columns, c.pistons));
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(m.vessels.size(), *c.error ? 0u : 2u);
  }
}

// `curves` curves without pairs, after a tube of `side` with a column (its
// glass, its mercury and the column's copy: 12 million pixels at 1992) or
// after nothing.
Doc CurvesAfter(int curves, int side) {
  Doc d;
  if (side > 0) {
    d.Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(2).Lines({"10,10-30,10", "10,20-" + std::to_string(side) + "," + std::to_string(side)});
    d.Count(0).Count(1).Column("hg", 0, 1);
  } else {
    d.Header(0);
  }
  d.Count(0).Count(curves);
  for (int i = 0; i < curves; ++i) d.Lines({"16777215", "0", "1", "0", "0", "10", "10", "0", "0", "0.00002", "3000"}).Count(0);
  return d.Count(0).Count(0);
}

TEST_F(Reader, EveryCurvePlotsIntoAPictureThatIsWeighedWithTheOthers) {
  // A curve's picture is 350 × 350 pixels: 130 make 15.9 million. Without a
  // vessel the first curve begins at line 7, each takes 12.
  const struct {
    const char* what;
    int curves, side;
    const char* error;
  } cases[] = {
      {"130 curves", 130, 0, ""},
      {"131 curves", 131, 0, "实验的图片太大：合计超过 1600 万像素，最大的一张有 350 × 350，共 12.3 万像素（第 131 条曲线的图，第 1567 行）"},
      {"a tube of 12 million pixels and 32 curves", 32, 1992, ""},
      // The tube is named, whose picture is the largest, not the curve after it.
      {"and 33", 33, 1992, "实验的图片太大：合计超过 1600 万像素，最大的一张有 2000 × 2000，共 400 万像素（玻璃管“g”的图片，第 7 行）"},
      {"a thousand curves", 1000, 0, "实验的图片太大：合计超过 1600 万像素，最大的一张有 350 × 350，共 12.3 万像素（第 131 条曲线的图，第 1567 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Load(CurvesAfter(c.curves, c.side));
    EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << r.error;
    EXPECT_EQ(r.error.empty(), *c.error == '\0') << r.error;
    EXPECT_EQ(m.curves.size(), r.error.empty() ? static_cast<size_t>(c.curves) : 0u);
  }
}

TEST_F(Reader, BuiltInGlassIsDrawnOnlyWhenTheSceneIs) {
  ASSERT_TRUE(Load(TubeOf(300, 2)).Complete());
  auto& glass = static_cast<GlassWare&>(*m.vessels[0]);
  auto& first = static_cast<Mercury&>(*glass.partitions[0]);
  auto& second = static_cast<Mercury&>(*glass.partitions[1]);
  EXPECT_EQ(glass.picture.Width(), 308);  // its size is known without it
  EXPECT_FALSE(glass.picture.Drawn());
  EXPECT_FALSE(first.fillPicture.Drawn());
  m.Run();
  for (int i = 0; i < 3; ++i) m.Step();
  m.Stop();
  EXPECT_FALSE(glass.picture.Drawn());
  gfx::Bitmap page(400, 400);
  page.Fill(gfx::clWhite);
  m.Draw(page.Canvas());
  EXPECT_TRUE(glass.picture.Drawn());
  // The columns share one mercury: drawing one drew it for both.
  EXPECT_TRUE(second.fillPicture.Drawn());
  EXPECT_EQ(glass.GetPicture()->Width(), 308);
  // The far wall runs from (30, 10) to (300, 300), three pixels wide.
  EXPECT_NE(glass.GetPicture()->Pixel(165, 155), gfx::clWhite);
  EXPECT_NE(page.Pixel(165, 155), gfx::clWhite);
}

TEST_F(Reader, PicturesComeFromTheFoldersBeforeTheBuiltInSet) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_pictures");
  for (const char* f : {"", "/resource", "/resource/Cylinder", "/user_data"}) {
    std::filesystem::create_directories(root + f);
  }
  gfx::Bitmap own(207, 300);
  own.Fill(gfx::clLime);
  ASSERT_TRUE(own.SaveToFile(root + "/resource/Cylinder/mine.bmp"));
  const PictureSource source(root);
  const std::optional<DeferredPicture> loaded = source.Cylinder("mine", 0, 0, 0, 500);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Get().Height(), 300);
  EXPECT_EQ(loaded->Get().Pixel(5, 5), gfx::clLime);
  const std::optional<DeferredPicture> drawn = source.Cylinder("cylinder", 0, 0, 0, 500);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->Get().Height(), 500);
  EXPECT_EQ(drawn->Get().Width(), 207);
  for (const char* bad : {"../Cylinder/mine", "..", "a/b", "a\\b", "c:mine", "mi\x01ne", ""}) {
    EXPECT_FALSE(source.Cylinder(bad, 0, 0, 0, 500)) << bad;
    EXPECT_FALSE(IsPlainPictureName(bad)) << bad;
  }
  EXPECT_TRUE(IsPlainPictureName("汽缸"));
  // A document's own cylinder picture may stand slanted, but no piston has
  // a picture for such an axis: the document is refused.
  Doc slanted;
  slanted.Header(1)
      .Vessel("Cylinder", "c", "mine", 100, 100, 300, 400)
      .Count(0)
      .Count(1)
      .Piston("p", 1, 2, 3, 4);
  slanted.Count(0).Count(0).Count(0).Count(0);
  const ReadResult r = LoadFromText(m, slanted.Text(), source, names);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(m.vessels.empty());
}

// A file beside the lesson answers for its picture, whatever it holds: one
// that is no picture is refused, for what it is, weighed or decoded alike,
// never passed over for the built-in picture of its name, which render drew
// without a word where the player and bind refused it. Only a name nothing
// answers to is drawn from the built-in set.
TEST_F(Reader, AFileBesideTheLessonIsTakenOrRefusedNeverDrawnOver) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_beside");
  const std::string cylinder = root + "/resource/Cylinder/cylinder.bmp", piston = root + "/resource/piston_hori.bmp";
  Doc d;
  UprightCylinder(d.Header(1)).Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(1).Piston("p", 116, 400, 116, 410);
  d.Count(0).Count(0).Count(0).Count(0);
  const std::string refused = std::string(kMsgPictureMissing) + "：";
  const std::string png = "\x89PNG\r\n\x1A\n", fine = "a picture", folder = "a folder";
  const struct {
    const char* what;
    std::string path, bytes;  // what is at `path`: these bytes, a fine picture or a folder
    std::string said;         // "" for a scene read whole
  } cases[] = {
      {"none beside it", "", "", ""},
      {"a fine cylinder", cylinder, fine, ""},
      {"a cylinder that is no picture", cylinder, png,
       refused + "图片“Cylinder:cylinder.bmp”不是有效的 BMP 图片（汽缸“汽缸1”，第 7 行）"},
      {"an empty cylinder", cylinder, "",
       refused + "图片“Cylinder:cylinder.bmp”是空文件，不是有效的 BMP 图片（汽缸“汽缸1”，第 7 行）"},
      {"a folder for a cylinder", cylinder, folder,
       refused + "无法读取图片“Cylinder:cylinder.bmp”（这不是一个普通文件）（汽缸“汽缸1”，第 7 行）"},
      {"an empty piston", piston, "", refused + "图片“quota:piston_hori.bmp”是空文件，不是有效的 BMP 图片"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/resource/Cylinder");
    if (c.bytes == folder) {
      std::filesystem::create_directories(c.path);
    } else if (c.bytes == fine) {
      ASSERT_TRUE(gfx::Bitmap(207, 500).SaveToFile(c.path));
    } else if (!c.path.empty()) {
      ASSERT_TRUE(io::WriteFileAtomic(c.path, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
    }
    for (const bool weighed : {true, false}) {
      SCOPED_TRACE(weighed ? "weighed" : "decoded");
      const PictureSource source = weighed ? PictureSource(root).Weighing() : PictureSource(root);
      const ReadResult r = LoadFromText(m, d.Text(), source, names);
      const std::string said = r.messages.empty() ? r.error : r.messages[0].Shown();
      if (c.said.empty()) {
        EXPECT_TRUE(r.Complete()) << said;
      } else {
        EXPECT_EQ(said.substr(0, c.said.size()), c.said);
      }
    }
  }
}

// The rod command takes its picture as a reading takes a rod's: a file in
// the folder answers for it, weighed before it is decoded, and one it
// cannot take is said in the lab's words, naming the command; no rod is
// made then. It said an English "Cannot open file".
TEST_F(Reader, TheRodCommandTakesItsPictureAsAReadingDoesAndSaysWhyNot) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_rod_command");
  const std::string file = root + "/resource/Pole_vert.bmp";
  Doc d;
  UprightCylinder(d.Header(1)).Count(2).Gas("g0", 1e5, 0.02, 300, 1).Gas("g1", 1e5, 0.02, 300, 1);
  d.Count(2).Piston("p0", 116, 450, 116, 460).Piston("p1", 116, 300, 116, 310, 0.01, 1);
  d.Count(0).Count(0).Count(0).Count(0);
  const std::string refused = std::string(kMsgPictureMissing) + "：";
  const std::string png = "\x89PNG\r\n\x1A\n", fine = "a picture", none = "none";
  const struct {
    const char* what;
    std::string bytes;  // of the file: these, a fine picture, or no file (the built-in one)
    std::string said;   // "" for a rod made
  } cases[] = {
      {"none in the folder", none, ""},
      {"a fine one", fine, ""},
      {"no picture", png, refused + "图片“quota:Pole_vert.bmp”不是有效的 BMP 图片（“连接选中活塞”的连接杆）"},
      {"empty", "", refused + "图片“quota:Pole_vert.bmp”是空文件，不是有效的 BMP 图片（“连接选中活塞”的连接杆）"},
      {"past the bound", "claims",
       "实验的图片太大：合计超过 1600 万像素，最大的一张“quota:Pole_vert.bmp”的文件头写着 1680 万像素"
       "（“连接选中活塞”的连接杆的图片）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/resource");
    if (c.bytes == fine) {
      ASSERT_TRUE(gfx::Bitmap(7, 60).SaveToFile(file));
    } else if (c.bytes == "claims") {
      ASSERT_TRUE(io::WriteFileAtomic(file, gfx::ClaimingBmp(4200, 4000)));
    } else if (c.bytes != none) {
      ASSERT_TRUE(io::WriteFileAtomic(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
    }
    ASSERT_TRUE(Load(d).Complete());
    for (const auto& p : m.vessels[0]->partitions) p->selected = true;
    int rods = 0;
    EXPECT_EQ(m.ConnectSelectedPistons(rods, RodCommandPictures(PictureSource(root))), c.said);
    EXPECT_EQ(m.rods.size(), c.said.empty() ? 1u : 0u);
    EXPECT_EQ(rods, c.said.empty() ? 1 : 0);
  }
}

// A picture file is weighed by its headers before it is decoded: one whose
// headers claim more than the document has left is refused for its size,
// though it would not even decode, and one that fits but does not decode is
// missing.
TEST_F(Reader, PictureFilesAreWeighedBeforeTheyAreDecoded) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_claims");
  for (const char* f : {"/resource/Cylinder", "/user_data"}) std::filesystem::create_directories(root + f);
  for (const char* f : {"/resource/Cylinder/", "/user_data/", "/user_data/M"}) {
    ASSERT_TRUE(io::WriteFileAtomic(root + f + "claims.bmp", gfx::ClaimingBmp(5000, 5000)));
    ASSERT_TRUE(io::WriteFileAtomic(root + f + "fits.bmp", gfx::ClaimingBmp(3000, 3000)));
  }
  const PictureSource source(root);
  const struct {
    const char* kind;
    const char* picture;
    const char* error;
  } cases[] = {
      {"Cylinder", "claims",
       "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:claims.bmp”的文件头写着 2500 万像素（汽缸“v”的图片，第 7 行）"},
      {"Cylinder", "fits",
       "相关目录或文件被修改，无法打开：图片“Cylinder:fits.bmp”不是有效的 BMP 图片（汽缸“v”，第 7 行）"},
      {"GlassWare", "claims",
       "实验的图片太大：合计超过 1600 万像素，最大的一张“GlassWare:claims.bmp”的文件头写着 2500 万像素（玻璃管“v”的图片，第 7 行）"},
      {"GlassWare", "fits",
       "相关目录或文件被修改，无法打开：图片“GlassWare:fits.bmp”不是有效的 BMP 图片（玻璃管“v”，第 7 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.picture);
    Doc d;
    d.Header(1).Vessel(c.kind, "v", c.picture, 100, 100, 100, 400);
    if (std::string(c.kind) == "GlassWare") d.Count(1).Lines({"10,10-30,10"});
    d.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
    const ReadResult r = LoadFromText(m, d.Text(), source, names);
    EXPECT_EQ(r.messages.empty() ? r.error : r.messages[0].Shown(), c.error);
    EXPECT_TRUE(m.vessels.empty());
  }
}

// A note's font is read within the sizes the font dialog takes: a larger
// one, which took seconds to draw over a stack of notes, is drawn at the
// largest, and the document opens as it did; a size past what an int holds
// as pixels is no undefined conversion.
TEST_F(Reader, NoteFontsAreReadWithinWhatTheFontDialogTakes) {
  const struct {
    const char* size;
    int height;
  } cases[] = {
      {"12", -16},  {"512", -683},         {"600", -683},          {"-600", 683},
      {"0", 0},     {"2147483647", -683},  {"-2147483648", 683},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Doc d;
    UprightCylinder(d.Header(1)).Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(0);
    d.Count(1).SystemVariable("p", 1, "g").Count(0).Count(1);
    d.Lines({"20", "20", "134", "255", "-16", "0", c.size, "0", "0", "0", "0", "宋体", "1", "p={p}"}).Count(0);
    const ReadResult r = Load(d);
    ASSERT_TRUE(r.Complete()) << r.error;
    ASSERT_EQ(m.texts.size(), 1u);
    EXPECT_EQ(m.texts[0]->GetFont().Height(), c.height);
  }
}

// Places past a billion pixels off the page are taken at a billion: nothing
// there is shown either way, and a size added to them stays an int (a note
// at the largest int overflowed its extent, a curve its axis names). A
// vessel is moved there whole, its pistons with it.
TEST_F(Reader, PlacesFarOffThePageAreTakenWithinReach) {
  constexpr int kMost = 2147483647, kLeast = -2147483647 - 1;
  Doc d;
  d.Header(1).Vessel("Cylinder", "c", "cylinder", kMost - 100, kLeast + 100, kMost - 100, kLeast + 600);
  d.Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(1).Piston("p", kMost - 84, kLeast + 400, kMost - 84, kLeast + 410);
  d.Count(1).SystemVariable("p", 1, "g").Count(1);
  d.Lines({"16777215", "0", "1", "0", "0", std::to_string(kMost), std::to_string(kLeast), "0", "0", "1", "1"}).Count(0);
  d.Count(1).Annotation(kLeast, kMost, {"0", "0", "0", "0"}, {"p={p}"}).Count(0);
  const ReadResult r = Load(d);
  ASSERT_TRUE(r.Complete()) << r.error;
  EXPECT_EQ(m.vessels[0]->x1, kFarthestPlace);
  EXPECT_EQ(m.vessels[0]->y1, -kFarthestPlace);
  EXPECT_EQ(m.vessels[0]->y2, -kFarthestPlace + 500);
  EXPECT_EQ(m.vessels[0]->partitions[0]->x1, kFarthestPlace + 16);
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, -kFarthestPlace + 300);
  EXPECT_EQ(m.curves[0]->left, kFarthestPlace);
  EXPECT_EQ(m.curves[0]->top, -kFarthestPlace);
  EXPECT_EQ(m.texts[0]->x, -kFarthestPlace);
  EXPECT_EQ(m.texts[0]->y, kFarthestPlace);
  gfx::Bitmap page(200, 200);
  m.Draw(page.Canvas());
  EXPECT_GT(m.texts[0]->right, -kFarthestPlace);
}

// A photo whose headers a decoder takes, its rows all there (a sparse file
// of zeros), but whose pixels none decodes (its headers give it no planes).
void UndecodablePhoto(const std::string& path, int32_t w, int32_t h) {
  std::vector<uint8_t> header = gfx::BmpHeader(w, h, 24, 0, 0, {});
  header[26] = 0;
  ASSERT_TRUE(io::WriteFileAtomic(path, header));
  std::filesystem::resize_file(path, header.size() + (uint64_t(w) * 3 + 3) / 4 * 4 * uint64_t(h));
}

// Every picture of a document is weighed, from its headers, before any is
// decoded: a photo of 16 million pixels was decoded whole (a second and
// 127 MB) before the piston, the mask or the curve after it passed the
// bound. Here the photo cannot be decoded at all: a reading that decoded
// it first would stop there, naming it no picture, and not refuse the
// document for its size.
TEST_F(Reader, EveryPictureIsWeighedBeforeAnyIsDecoded) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_weighed");
  for (const char* f : {"/resource/Cylinder", "/user_data"}) std::filesystem::create_directories(root + f);
  UndecodablePhoto(root + "/resource/Cylinder/photo.bmp", 4000, 4000);
  UndecodablePhoto(root + "/user_data/photo.bmp", 4000, 4000);
  ASSERT_TRUE(gfx::Bitmap(10, 10).SaveToFile(root + "/user_data/Mphoto.bmp"));
  const PictureSource source(root);
  Doc piston, curve, mask;
  UprightCylinder(piston.Header(1), "photo").Count(1).Gas("g", 1e5, 0.02, 300, 1).Count(1).Piston("p", 116, 400, 116, 410);
  piston.Count(0).Count(0).Count(0).Count(0);
  UprightCylinder(curve.Header(1), "photo").Count(0).Count(0).Count(0).Count(1);
  curve.Lines({"16777215", "0", "1", "0", "0", "10", "10", "0", "0", "0.00002", "3000"}).Count(0).Count(0).Count(0);
  mask.Header(1).Vessel("GlassWare", "g", "photo", 0, 0, 0, 0).Count(1).Lines({"10,10-30,10"});
  mask.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
  const std::string too_large = "实验的图片太大：合计超过 1600 万像素，最大的一张";
  const struct {
    const char* what;
    const Doc& doc;
    std::string error;
  } cases[] = {
      {"a cylinder's photo, then its piston", piston,
       too_large + "“Cylinder:photo.bmp”有 4000 × 4000，共 1600 万像素（汽缸“汽缸1”的图片，第 7 行）"},
      {"a cylinder's photo, then a curve", curve,
       too_large + "“Cylinder:photo.bmp”有 4000 × 4000，共 1600 万像素（汽缸“汽缸1”的图片，第 7 行）"},
      {"a glass's photo, then its mask", mask,
       too_large + "“GlassWare:photo.bmp”有 4000 × 4000，共 1600 万像素（玻璃管“g”的图片，第 7 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = LoadFromText(m, c.doc.Text(), source, names);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.messages.empty()) << r.messages[0].Shown();
    EXPECT_TRUE(m.vessels.empty());
  }
}

// A refusal for the pictures' size names the largest picture read, its file
// and its size, not the small one read after it that passed the bound: a
// photo of 16 million pixels put in for a cylinder was refused naming the
// piston's picture, or the first curve's.
TEST_F(Reader, TooManyPixelsNameTheLargestPicture) {
  const std::string root = io::JoinPath(io::TempFolder(), "reader_largest");
  std::filesystem::create_directories(root + "/resource/Cylinder");
  ASSERT_TRUE(io::WriteFileAtomic(root + "/resource/Cylinder/photo16.bmp", testing::GreyRunLengthBmp(4000, 4000)));
  ASSERT_TRUE(io::WriteFileAtomic(root + "/resource/Cylinder/photo9.bmp", testing::GreyRunLengthBmp(3000, 3000)));
  const PictureSource source(root);
  auto cylinder = [](const std::string& picture, int curves) {
    Doc d;
    UprightCylinder(d.Header(1), picture).Count(1).Gas("g", 1e5, 0.02, 300, 1);
    d.Count(1).Piston("p", 116, 400, 116, 410).Count(1).SystemVariable("p", 1, "g").Count(curves);
    for (int i = 0; i < curves; ++i)
      d.Lines({"16777215", "0", "1", "0", "0", "10", "10", "0", "0", "0.00002", "3000"}).Count(0);
    return d.Count(0).Count(0);
  };
  const struct {
    const char* what;
    Doc doc;
    const char* error;
  } cases[] = {
      {"a photo of 16 million pixels and a piston", cylinder("photo16", 1),
       "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:photo16.bmp”有 4000 × 4000，共 1600 万像素（汽缸“汽缸1”的图片，第 7 行）"},
      {"one of 9 million and 57 curves", cylinder("photo9", 57), ""},
      {"and 58", cylinder("photo9", 58),
       "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:photo9.bmp”有 3000 × 3000，共 900 万像素（汽缸“汽缸1”的图片，第 7 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = LoadFromText(m, c.doc.Text(), source, names);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(m.vessels.size(), *c.error ? 0u : 1u);
  }
}

}  // namespace
}  // namespace thermal
