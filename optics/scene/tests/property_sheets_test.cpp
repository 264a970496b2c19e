/*
 * Checks the property sheets of the scene's classes. A test creates an object, lets it fill the
 * shared list_, changes rows as a user would and applies the list back. Applying returns false and
 * shows a message for bad input, and the tests record how far an object is changed in that case,
 * because the classes differ in whether they stop, skip a group of rows or read on. Coordinates in
 * the rows count from the scene's origin with y upwards: with the origin at (20, 300), a point (x,
 * y) is shown as x - 20 and 300 - y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "optics/scene/annotation.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/optics_scene.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/thick_lens.h"
#include "optics/scene/tests/sheet_fixture.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

using Sheets = SheetFixture;

// The order is part of what is checked, since other tests here reach rows by position, such as
// rows[3] for the source label.
TEST_F(Sheets, EveryClassShowsItsRowsInItsOrder) {
  const std::vector<std::string> xy = {"X1", "Y1", "X2", "Y2"};
  // Takes the first list by value and appends to that copy, so xy and arc can serve as the common
  // start of several classes.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> arc = {"圆心X", "圆心Y", "半径", "角度1", "角度2"};
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } cases[] = {
      {"FlatMirror", with(xy, {"颜色", "角度"})},
      {"LampHouse", with(xy, {"颜色", "发光颜色", "平行光线的条数", "光线间距", "角度", "折射率倍"})},
      {"ComplexlH", with(xy, {"颜色", "平行光线的条数", "光线间距", "角度", "折射率倍"})},
      {"ThreePrism", {"X1", "Y1", "X2", "Y2", "X3", "Y3", "是否填充", "填充颜色", "颜色", "折射率"}},
      {"FourPrism", {"X1", "Y1", "宽度", "高度", "是否填充", "填充颜色", "颜色", "折射率"}},
      {"FitfulObject", {"是否填充", "填充颜色", "颜色", "顶点数"}},
      {"RayFibre", {"光导纤维直径", "折射率", "长度数", "颜色"}},
      {"PointLampHouse", {"颜色", "发光颜色", "折射率倍", "物体名称"}},
      {"RealObject", {"颜色", "发光颜色", "折射率倍"}},
      {"ReferenceFrame", {"标轴原点X", "标轴原点Y", "显示颜色"}},
      {"ConcaveMirror", with(arc, {"颜色", "焦距"})},
      {"ConvexityMirror", with(arc, {"颜色", "焦距"})},
      {"Magnifier", with(arc, {"折射率", "颜色", "是否填充", "填充颜色"})},
      {"Concave", with(arc, {"厚度", "折射率", "颜色", "是否填充", "填充颜色"})},
      {"IdealMagnifier", with(xy, {"颜色", "焦距"})},
      {"IdealConcave", with(xy, {"颜色", "焦距"})},
      {"DrawString", {"编辑字符串", "设置字体", "是否有边框", "是否有背景", "背景颜色"}},
      {"DrawImage", {"图片路径", "是否使用透明色", "透明颜色"}},
      {"Ruler", with(xy, {"颜色", "长度"})},
      {"OPticsLine", with(xy, {"颜色", "是否实线", "是否显示长度", "长度"})},
      {"Protractor", {"X1", "Y1", "X2", "Y2", "X3", "Y3", "颜色"}},
      {"ImagingSystem", {"是否关联物体", "凸透镜焦距", "是否显示边框"}},
  };
  for (const Case& c : cases) {
    ObjectPtr o = CreateObjectByClassName(scene_, c.name);
    ASSERT_NE(o, nullptr) << c.name;
    // The same list is filled for one class after another. The exact comparison of the keys
    // therefore also shows that the rows of the class before are gone.
    o->ShowProperties(list_);
    EXPECT_EQ(Keys(list_), c.keys) << c.name;
    // Colour rows are read-only with an ellipsis; so are the classes' other
    // editor rows, except the source label and the text, which are typed too.
    for (const PropertyRow& r : list_.rows) {
      if (EditorForKey(r.key) == RowEditor::Colour) {
        EXPECT_TRUE(r.read_only && r.ellipsis) << c.name << " " << r.key;
      }
      // Rows without a choice have no picks. Those with one offer exactly yes and no, in this
      // order.
      if (r.picks.size()) {
        EXPECT_EQ(r.picks, (std::vector<std::string>{"是", "否"})) << r.key;
      }
    }
  }
}

TEST_F(Sheets, PlaneMirrorShowsAxisCoordinatesAndItsAngle) {
  auto& m = Make<FlatMirror>("FlatMirror");
  // The fraction is cut off before the origin is subtracted, so 120.7 is shown as 100. Applying
  // the sheet can thus move a point that has a fraction.
  m.Points[0] = {120.7f, 200};
  m.Points[1] = {320, 200};
  m.ShowProperties(list_);
  EXPECT_EQ(list_.Value("X1"), "100");  // trunc(120.7) - 20
  EXPECT_EQ(list_.Value("Y1"), "100");  // 300 - 200
  EXPECT_EQ(list_.Value("角度"), "0");
  // The angle runs from the first point to the second, so swapping the ends of a level mirror
  // turns 0 into 180.
  std::swap(m.Points[0], m.Points[1]);
  m.ShowProperties(list_);
  EXPECT_EQ(list_.Value("角度"), "180");
  m.Points[1] = {220, 100};  // up and to the left from (320, 200): 135 degrees
  m.ShowProperties(list_);
  EXPECT_EQ(list_.Value("角度"), "135");
}

TEST_F(Sheets, PlaneMirrorAppliesTheGoodCoordinatesAndNamesTheBadOnes) {
  auto& m = Make<FlatMirror>("FlatMirror");
  m.Points[0] = {10, 10};
  m.Points[1] = {50, 50};
  m.ShowProperties(list_);
  list_.SetValue("X1", "0");
  // A fraction is not accepted as a coordinate. The other three are still applied: 0 becomes x =
  // 20, 100 becomes x = 120 and -10 becomes y = 310.
  list_.SetValue("Y1", "1.5");
  list_.SetValue("X2", "100");
  list_.SetValue("Y2", "-10");
  list_.SetValue("颜色", "255");
  EXPECT_FALSE(m.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"y1,不是有用的整数,请输入一个整数."});
  // The colour is taken over although the call returns false.
  EXPECT_EQ(m.Color, 255u);
  EXPECT_EQ(m.Points[0], BaseDataStruct(20, 10));  // y kept
  EXPECT_EQ(m.Points[1], BaseDataStruct(120, 310));
}

TEST_F(Sheets, BeamCountSpacingAndFactorAreCheckedInOrder) {
  auto& lamp = Make<LampHouse>("LampHouse");
  lamp.RayTemplate.start = {100, 100};
  lamp.RayTemplate.direction = {200, 100};
  lamp.RaySpacing = 12.5f;
  // The nearest float to 1.03 lies just below it. The row cuts the value after four decimals and
  // does not round, so it shows 1.0299.
  lamp.RayTemplate.index_factor = 1.03f;
  lamp.ShowProperties(list_);
  EXPECT_EQ(list_.Value("光线间距"), "12.5");
  EXPECT_EQ(list_.Value("折射率倍"), "1.0299");
  EXPECT_EQ(list_.Value("平行光线的条数"), "1");
  // A case has at most one bad value, so the message tells which check refused it. The limits 1
  // and 10 for the count have a message of their own, apart from the one for text that is no whole
  // number.
  struct Case {
    const char* count;
    const char* spacing;
    const char* factor;
    bool ok;
    const char* message;
  } cases[] = {
      {"11", "10", "1", false, "平行光线的条数,请输入一个1~10整数"},
      {"0", "10", "1", false, "平行光线的条数,请输入一个1~10整数"},
      {"2.5", "10", "1", false, "平行光线的条数,不是有用的整数,请输入一个1~10整数."},
      {"3", "5.5", "1", false, "光线间距,不是有用的整数,请输入一个整数"},
      {"3", "10", "x", false, "折射率倍,不是有用的数值型,请输入一个数值型"},
      {"3", "10", "1.02", true, nullptr},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    // Starts each case from one ray, and the messages are cleared too, so a result cannot come
    // from the case before.
    lamp.RayCount = 1;
    list_.SetValue("平行光线的条数", c.count);
    list_.SetValue("光线间距", c.spacing);
    list_.SetValue("折射率倍", c.factor);
    EXPECT_EQ(lamp.ApplyProperties(list_), c.ok) << c.count << c.spacing << c.factor;
    if (c.message) {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
  }
  // These values come from the last case, the one that was accepted as a whole.
  EXPECT_EQ(lamp.RayCount, 3);
  EXPECT_EQ(lamp.RaySpacing, 10);
  EXPECT_FLOAT_EQ(lamp.RayTemplate.index_factor, 1.02f);
  // A count out of range puts the current count back into the row.
  list_.SetValue("平行光线的条数", "11");
  EXPECT_FALSE(lamp.ApplyProperties(list_));
  EXPECT_EQ(list_.Value("平行光线的条数"), "3");
}

TEST_F(Sheets, BeamStopsAtTheFirstBadCoordinate) {
  auto& beam = Make<ComplexlH>("ComplexlH");
  beam.RayTemplate.start = {100, 100};
  beam.RayTemplate.direction = {200, 100};
  beam.ShowProperties(list_);
  EXPECT_EQ(list_.IndexOf("发光颜色"), -1);
  // X1 and X2 are read before Y1. The bad X2 therefore leaves the new x of the start point in
  // place, while Y1, whose 0 would have given y = 300, is never used.
  list_.SetValue("X1", "0");
  list_.SetValue("X2", "abc");
  list_.SetValue("Y1", "0");
  EXPECT_FALSE(beam.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x2,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(beam.RayTemplate.start.x, 20);   // applied before the failure
  EXPECT_EQ(beam.RayTemplate.start.y, 100);  // not reached
  // The factor changes only the first band.
  list_.SetValue("X2", "180");
  list_.SetValue("折射率倍", "1.5");
  // The list still holds the edits from the failed attempt, so with X2 corrected the same list can
  // be applied again.
  EXPECT_TRUE(beam.ApplyProperties(list_));
  EXPECT_FLOAT_EQ(beam.RayTemplate.index_factor, 1.5f);
  EXPECT_FLOAT_EQ(beam.IndexFactors[6], 1.06f);
}

TEST_F(Sheets, PrismNamesTheBadVertexRowWithItsTextAndStillTakesTheIndex) {
  auto& p = Make<ThreePrism>("ThreePrism");
  p.V = {BaseDataStruct{120, 200}, {220, 200}, {170, 100}};
  p.ShowProperties(list_);
  EXPECT_EQ(list_.Value("X3"), "150");
  EXPECT_EQ(list_.Value("Y3"), "200");
  // Cut after four decimals like the ray factor: the float nearest to 1.3 is slightly smaller.
  EXPECT_EQ(list_.Value("折射率"), "1.2999");
  list_.SetValue("X1", "0");
  // The message quotes the row together with the typed text. Vertex rows after this one are
  // skipped, but the index and the fill are read on their own and still take effect.
  list_.SetValue("X2", "abc");
  list_.SetValue("Y3", "0");
  list_.SetValue("折射率", "1.6");
  list_.SetValue("是否填充", "是");
  EXPECT_FALSE(p.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"X2=abc,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(p.V[0].x, 20);
  EXPECT_EQ(p.V[2].y, 100);  // the rows after the bad one were skipped
  EXPECT_FLOAT_EQ(p.Index, 1.6f);
  EXPECT_EQ(p.Filled, 1);
  ui_.messages.clear();
  list_.SetValue("折射率", "n");
  // Now the vertices are good and the index is bad. The 0 in Y3, skipped the first time, is still
  // in the list and moves the vertex to y = 300.
  list_.SetValue("X2", "200");
  EXPECT_FALSE(p.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"折射率,不是有用的浮点型,请输入一个浮点数."});
  EXPECT_FLOAT_EQ(p.Index, 1.6f);
  EXPECT_EQ(p.V[2].y, 300);
}

TEST_F(Sheets, BlockMadeFromTheLowerRightShowsThatCornerAndAPositiveSize) {
  auto& b = Make<FourPrism>("FourPrism");
  // Created from the lower right to the upper left, so the sheet's corner is the start point: 300
  // - 20 = 280 and 300 - 250 = 50. The size is shown without its sign.
  b.CreateBegin(300, 250);
  b.CreateEnd(200, 150);
  b.ShowProperties(list_);
  EXPECT_EQ(list_.Value("X1"), "280");
  EXPECT_EQ(list_.Value("Y1"), "50");
  EXPECT_EQ(list_.Value("宽度"), "100");
  EXPECT_EQ(list_.Value("高度"), "100");
  // Applied unchanged, the block lies right of and below that corner.
  ASSERT_TRUE(b.ApplyProperties(list_));
  // The direction of creation is lost in the sheet. Width and height count to the right and
  // downwards from the corner, so the block moves from (200, 150)-(300, 250) to (300, 250)-(400,
  // 350).
  EXPECT_EQ(b.P[0], BaseDataStruct(300, 250));
  EXPECT_EQ(b.P[2], BaseDataStruct(400, 350));
  EXPECT_EQ(b.P[1], BaseDataStruct(400, 250));
  EXPECT_EQ(b.P[3], BaseDataStruct(300, 350));
  // Whole numbers only.
  list_.SetValue("高度", "10.5");
  EXPECT_FALSE(b.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"高度,不是有用的数值型,请输入一个数值型."});
}

TEST_F(Sheets, PointSourceLabelOfBlanksBecomesS) {
  auto& s = Make<PointLampHouse>("PointLampHouse");
  s.ShowProperties(list_);
  EXPECT_EQ(list_.Value("物体名称"), "S");
  EXPECT_FALSE(list_.rows[3].read_only);
  EXPECT_TRUE(list_.rows[3].ellipsis);
  // A label made of spaces would be invisible, so it is replaced by the default.
  list_.SetValue("物体名称", "   ");
  list_.SetValue("发光颜色", "65280");
  EXPECT_TRUE(s.ApplyProperties(list_));
  EXPECT_EQ(s.SourceLabel, "S");
  EXPECT_EQ(s.RayTemplate.color, 65280);
  // Spaces around other text are kept, not trimmed. The bad factor in the next row stops neither
  // the label nor the colour.
  list_.SetValue("物体名称", " P ");
  list_.SetValue("折射率倍", "big");
  list_.SetValue("颜色", "1");
  EXPECT_FALSE(s.ApplyProperties(list_));
  EXPECT_EQ(s.SourceLabel, " P ");
  EXPECT_EQ(s.Color, 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"折射率倍,不是有用的数值型,请输入一个数值型"});
}

TEST_F(Sheets, AxesOriginRowsMoveTheSceneOrigin) {
  auto& axes = Make<ReferenceFrame>("ReferenceFrame");
  axes.ShowProperties(list_);
  // The origin is shown as the scene position itself, not converted like other coordinates, since
  // it is what they are counted from.
  EXPECT_EQ(list_.Value("标轴原点X"), "20");
  EXPECT_EQ(list_.Value("标轴原点Y"), "300");
  list_.SetValue("标轴原点X", "200");
  // Digits followed by a letter are refused as a whole: the leading 2 is not used. X has been
  // applied by then, so the origin moves along one axis.
  list_.SetValue("标轴原点Y", "2x");
  EXPECT_FALSE(axes.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"标轴原点Y,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(scene_.axes.x, 200);
  EXPECT_EQ(scene_.axes.y, 300);
  // Every sheet now converts through the new origin.
  auto& m = Make<FlatMirror>("FlatMirror");
  m.Points[0] = {200, 300};
  m.ShowProperties(list_);
  EXPECT_EQ(list_.Value("X1"), "0");
}

TEST_F(Sheets, ArcAnglesAreHeldToZeroTo360AndTheSweepFollows) {
  auto& m = Make<ConcaveMirror>("ConcaveMirror");
  m.Centre = {220, 100};
  m.Radius = 100;
  m.ShowProperties(list_);
  // The focal length follows from the radius: 100 / 2 = 50.
  EXPECT_EQ(list_.Value("焦距"), "50");
  EXPECT_EQ(list_.Value("圆心X"), "200");
  EXPECT_EQ(list_.Value("圆心Y"), "200");
  // The sweep goes from angle 1 to angle 2 in the direction of growing angles. From 300 to 60 it
  // passes zero: 60 - 300 + 360 = 120. From 0 to 360 it is the full circle and must not become 0.
  struct Case {
    const char* a1;
    const char* a2;
    bool ok;
    float sweep;
    const char* message;
  } cases[] = {
      {"300", "60", true, 120, nullptr},
      {"60", "300", true, 240, nullptr},
      {"0", "360", true, 360, nullptr},
      {"360.5", "60", false, 0, "角度1错误, 请输入0~360之间的值."},
      {"10", "-1", false, 0, "角度2, 请输入0~360之间的值."},
      {"a", "60", false, 0, "角度1,不是有用的数值型,请输入一个数值."},
      {"10", "b", false, 0, "角度2错误,不是有用的数值型,请输入一个数值."},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    list_.SetValue("角度1", c.a1);
    list_.SetValue("角度2", c.a2);
    EXPECT_EQ(m.ApplyProperties(list_), c.ok) << c.a1 << " " << c.a2;
    if (c.ok) {
      EXPECT_FLOAT_EQ(m.Sweep, c.sweep);
      // The end point is calculated again from centre, radius and start angle. For 300 degrees
      // this gives 220 + 100 * 0.5 = 270.
      EXPECT_NEAR(m.End1.x, 220 + 100 * std::cos(std::stof(c.a1) * 3.14159265f / 180), 1e-3);
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
  }
  // Both angles are good here, but the bad radius keeps them from being stored. The 10 found below
  // comes from the last two cases, which took angle 1 before they refused angle 2.
  list_.SetValue("角度1", "30");
  list_.SetValue("角度2", "60");
  list_.SetValue("半径", "r");
  EXPECT_FALSE(m.ApplyProperties(list_));
  EXPECT_EQ(m.StartAngle, 10);  // the last accepted start angle
}

TEST_F(Sheets, PlanoConcaveLensRefusesASweepOf180) {
  auto& lens = Make<Concave>("Concave");
  lens.Centre = {200, 200};
  lens.Radius = 100;
  lens.StartAngle = 300;
  lens.EndAngle = 60;
  lens.Sweep = 120;
  lens.ShowProperties(list_);
  EXPECT_EQ(list_.Value("厚度"), "10");
  // Applied once unchanged, so that the angles are in their stored form and the points are
  // calculated before the comparison. The start angle 300 is turned into -60, which is what the
  // refused edit below has to leave behind.
  lens.ApplyProperties(list_);
  const BaseDataStruct before = lens.P[1];
  // 270 - 90 is exactly 180, the first sweep that is refused. The check comes before anything is
  // stored, so angles, sweep and points all keep their values.
  list_.SetValue("角度1", "90");
  list_.SetValue("角度2", "270");
  EXPECT_FALSE(lens.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"两夹角不能大于是180,请入正确的角度1和角度2"});
  EXPECT_EQ(lens.StartAngle, -60);
  EXPECT_EQ(lens.EndAngle, 60);
  EXPECT_EQ(lens.Sweep, 120);
  EXPECT_EQ(lens.P[1], before);
  // Angle 1 is still 90 in the list, so the sweep is now 179.9, just below the limit.
  list_.SetValue("角度2", "269.9");
  EXPECT_TRUE(lens.ApplyProperties(list_));
  EXPECT_NEAR(lens.Sweep, 179.9f, 1e-3);
}

TEST_F(Sheets, IdealLensSkipsTheCoordinatesAfterABadOneAndStillTakesTheFocalLength) {
  auto& lens = Make<IdealMagnifier>("IdealMagnifier");
  lens.P0 = {100, 100};
  lens.P1 = {100, 300};
  lens.ShowProperties(list_);
  list_.SetValue("X1", "0");
  // The bad Y1 stops the coordinates after it: X2 would have given x = 70, but P1 stays at 100.
  // The focal length is read separately.
  list_.SetValue("Y1", "y");
  list_.SetValue("X2", "50");
  list_.SetValue("焦距", "50");
  EXPECT_FALSE(lens.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Y1=y,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(lens.P0, BaseDataStruct(20, 100));
  EXPECT_EQ(lens.P1, BaseDataStruct(100, 300));
  EXPECT_EQ(lens.FocalLength, 50);
  // The focal points follow the partly changed lens.
  EXPECT_NEAR(lens.F2.x, 60 + 50 * 200 / PointDistance(lens.P0, lens.P1), 1);
}

TEST_F(Sheets, FibreRefusesABadIndexBeforeTheDiameter) {
  auto& f = Make<RayFibre>("RayFibre");
  f.ShowProperties(list_);
  EXPECT_TRUE(list_.rows[0].read_only);
  EXPECT_EQ(list_.Value("折射率"), "5");
  // Both values are bad, but there is just one message. The index is read first although the
  // diameter has the first row, and a bad index ends the call.
  list_.SetValue("折射率", "?");
  list_.SetValue("光导纤维直径", "?");
  EXPECT_FALSE(f.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"折射率,不是有用的数值型,请输入一个数值型"});
}

TEST_F(Sheets, ColourRowsThatAreNotNumbersRaiseTheConversionError) {
  auto& m = Make<ConvexityMirror>("ConvexityMirror");
  m.ShowProperties(list_);
  // A colour row is normally filled by the colour editor, so its text is converted without a
  // message of its own. A caller has to expect the exception here instead of a false result.
  list_.SetValue("颜色", "red");
  EXPECT_THROW(m.ApplyProperties(list_), ConversionError);
}

TEST_F(Sheets, RulerReadsEveryEndRowAndKeepsOnlyTheBadOne) {
  auto& ruler = Make<Ruler>("Ruler");
  ruler.Segment.start = {100, 100};
  ruler.Segment.end = {230, 100};
  ruler.ShowProperties(list_);
  EXPECT_EQ(list_.Value("长度"), "130");
  EXPECT_TRUE(list_.rows[5].read_only);
  // Unlike the beam, the ruler reads on after a bad row. The start keeps its x of 100 and takes y
  // = 300, and the end takes both values: 0 gives x = 20 and 10 gives y = 290.
  list_.SetValue("X1", "?");
  list_.SetValue("Y1", "0");
  list_.SetValue("X2", "0");
  list_.SetValue("Y2", "10");
  EXPECT_FALSE(ruler.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(ruler.Segment.start, BaseDataStruct(100, 300));
  EXPECT_EQ(ruler.Segment.end, BaseDataStruct(20, 290));
}

TEST_F(Sheets, AuxiliaryLineSwitchesTakeOnlyTheExactTexts) {
  auto& line = Make<OPticsLine>("OPticsLine");
  line.ShowProperties(list_);
  EXPECT_EQ(list_.Value("是否实线"), "是");
  EXPECT_EQ(list_.Value("是否显示长度"), "否");
  list_.SetValue("是否实线", "否");
  // Neither "yes" nor the text with a leading space switches anything on, and neither makes the
  // call fail.
  list_.SetValue("是否显示长度", "yes");
  EXPECT_TRUE(line.ApplyProperties(list_));
  EXPECT_EQ(line.Solid, 0);
  EXPECT_EQ(line.ShowLength, 0);
  list_.SetValue("是否显示长度", "是");
  list_.SetValue("是否实线", " 是");
  EXPECT_TRUE(line.ApplyProperties(list_));
  EXPECT_EQ(line.ShowLength, 1);
  EXPECT_EQ(line.Solid, 0);
}

TEST_F(Sheets, ProtractorReadsXRowsThenYRows) {
  auto& p = Make<Protractor>("Protractor");
  p.ShowProperties(list_);
  EXPECT_EQ(list_.Value("X3"), "360");  // C at (380, 220)
  EXPECT_EQ(list_.Value("Y3"), "80");
  list_.SetValue("Y3", "-80");  // C to (380, 380)
  // X2 is read before Y3, and its failure does not keep Y3 from moving C. The angle text then
  // follows the moved point.
  list_.SetValue("X2", "b");
  EXPECT_FALSE(p.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x2,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(p.Points[2], BaseDataStruct(380, 380));
  EXPECT_EQ(p.AngleText(), "315");
}

TEST_F(Sheets, ImagingSystemRefusesOnlyAFocalLengthThatIsNoNumber) {
  auto& s = Make<ImagingSystem>("ImagingSystem");
  s.ShowProperties(list_);
  EXPECT_EQ(list_.Value("凸透镜焦距"), "100");
  EXPECT_EQ(list_.Value("是否关联物体"), "是");
  list_.SetValue("是否关联物体", "否");
  list_.SetValue("是否显示边框", "否");
  // The switches are applied although the focal length is refused, and the old focal length stays.
  list_.SetValue("凸透镜焦距", "f");
  EXPECT_FALSE(s.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的数值,请输入一个数值"});
  EXPECT_EQ(s.Linked, 0);
  EXPECT_FALSE(s.ShowFrame);
  EXPECT_EQ(s.FocalLength, 100);
  // A fraction is accepted here, unlike in the coordinate rows.
  list_.SetValue("凸透镜焦距", "0.5");
  EXPECT_TRUE(s.ApplyProperties(list_));
  EXPECT_EQ(s.FocalLength, 0.5f);
}

}  // namespace
}  // namespace optics
