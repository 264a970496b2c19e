// The property sheets of the ruler, the auxiliary line, the protractor and
// the imaging system, driven without a window.
#include <gtest/gtest.h>

#include "optics/properties/property_list.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"
#include "optics/scene/tests/sheet_fixture.h"

namespace optics {
namespace {

// Each test fills the inherited list_ through ShowProperties, edits rows by name, and passes the
// same list back through ApplyProperties. List and messages are shared within a test, so both are
// cleared between objects.
class ToolSheets : public SheetFixture {
 protected:
  ToolSheets() : SheetFixture(800) {}
};

TEST_F(ToolSheets, RowsInTheirOrderWithAxisCoordinates) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } cases[] = {
      {"Ruler", {"X1", "Y1", "X2", "Y2", "颜色", "长度"}},
      {"OPticsLine", {"X1", "Y1", "X2", "Y2", "颜色", "是否实线", "是否显示长度", "长度"}},
      {"Protractor", {"X1", "Y1", "X2", "Y2", "X3", "Y3", "颜色"}},
      {"ImagingSystem", {"是否关联物体", "凸透镜焦距", "是否显示边框"}},
  };
  for (const Case& c : cases) {
    DrawObjectUnit& o = Make<DrawObjectUnit>(c.name);
    list_.Clear();
    o.ShowProperties(list_);
    EXPECT_EQ(Keys(list_), c.keys) << c.name;
  }
  // The protractor's vertex (300, 300) is (280, 0) from the axis origin (20, 300).
  EXPECT_EQ(list_.rows.size(), 3u);
  list_.Clear();
  Make<Protractor>("Protractor").ShowProperties(list_);
  EXPECT_EQ(list_.Value("X2"), "280");
  EXPECT_EQ(list_.Value("Y2"), "0");
  EXPECT_EQ(list_.Value("Y3"), "80");
  list_.Clear();
  Ruler& r = Make<Ruler>("Ruler");
  r.Segment.end = {100, 100};
  r.ShowProperties(list_);
  EXPECT_EQ(list_.Value("长度"), "141.42");
  // By the ruler's row order above, index 5 is 长度, which is derived from the end points, and index
  // 4 is 颜色.
  EXPECT_TRUE(list_.rows[5].read_only);
  EXPECT_TRUE(list_.rows[4].ellipsis);
}

TEST_F(ToolSheets, ABadCoordinateIsRefusedAndTheRowsAfterItAreStillApplied) {
  Ruler& r = Make<Ruler>("Ruler");
  r.ShowProperties(list_);
  list_.SetValue("X1", "abc");
  // Typed values are axis coordinates around the origin (20, 300) with y upwards: X2 = 200 becomes
  // 20 + 200 = 220 and Y2 = -20 becomes 300 + 20 = 320.
  list_.SetValue("Y1", "10");
  list_.SetValue("X2", "200");
  list_.SetValue("Y2", "-20");
  list_.SetValue("颜色", "255");
  EXPECT_FALSE(r.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(r.Segment.start.x, 0);          // kept
  EXPECT_EQ(r.Segment.start.y, 290);        // 10 up from the axis origin
  EXPECT_EQ(r.Segment.end, BaseDataStruct(220, 320));
  EXPECT_EQ(r.Color, 255u);
  ui_.messages.clear();
  Protractor& p = Make<Protractor>("Protractor");
  list_.Clear();
  p.ShowProperties(list_);
  // A fraction is refused although it is a number, because coordinates must be integers. X3 still
  // moves to 20 + 360 = 380 while the third point's y stays at 220.
  list_.SetValue("Y3", "1.5");
  list_.SetValue("X3", "360");
  EXPECT_FALSE(p.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"y3,不是有用的整数,请输入一个整数."});
  EXPECT_EQ(p.Points[2], BaseDataStruct(380, 220));
  ui_.messages.clear();
  list_.SetValue("Y3", "-80");
  EXPECT_TRUE(p.ApplyProperties(list_));
  // From the vertex (300, 300) the arm to (380, 380) runs 45 degrees below the x axis, which
  // counter-clockwise is 360 - 45 = 315.
  EXPECT_EQ(p.AngleText(), "315");  // C at (380, 380), below the first arm: the long way round
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ToolSheets, AuxiliaryLineFlagsTakeOnlyExactlyYesOrNo) {
  OPticsLine& line = Make<OPticsLine>("OPticsLine");
  line.ShowProperties(list_);
  // The cases run in order on one line object, and the order matters. The second and fourth hold
  // neither 是 nor 否 exactly, so they expect the flags left by the case before: 0 and 1, then 1 and
  // 0. Even a leading blank makes the text unusable here.
  struct Case {
    const char* solid;
    const char* show;
    uint8_t want_solid, want_show;
  } cases[] = {{"否", "是", 0, 1}, {"是否", " 是", 0, 1}, {"是", "否", 1, 0}, {"", "yes", 1, 0}};
  for (const Case& c : cases) {
    list_.SetValue("是否实线", c.solid);
    list_.SetValue("是否显示长度", c.show);
    EXPECT_TRUE(line.ApplyProperties(list_));
    EXPECT_EQ(line.Solid, c.want_solid) << c.solid;
    EXPECT_EQ(line.ShowLength, c.want_show) << c.show;
  }
}

TEST_F(ToolSheets, ImagingSystemFlagsAndFocalLength) {
  ImagingSystem& s = Make<ImagingSystem>("ImagingSystem");
  s.ShowProperties(list_);
  EXPECT_EQ(list_.Value("凸透镜焦距"), "100");
  EXPECT_EQ(list_.Value("是否关联物体"), "是");
  list_.SetValue("是否关联物体", "否");
  list_.SetValue("是否显示边框", "否");
  list_.SetValue("凸透镜焦距", "1e");
  EXPECT_FALSE(s.ApplyProperties(list_));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的数值,请输入一个数值"});
  EXPECT_EQ(s.FocalLength, 100);
  EXPECT_EQ(s.Linked, 0);  // the flags read before it keep their new values
  EXPECT_FALSE(s.ShowFrame);
  list_.SetValue("凸透镜焦距", "0.25");  // any number; drawing stays finite
  EXPECT_TRUE(s.ApplyProperties(list_));
  // Exact comparison works because 0.25 has an exact binary form.
  EXPECT_EQ(s.FocalLength, 0.25f);
  // Nothing is checked after this call; the test only requires that drawing with so short a focal
  // length completes.
  scene_.RedrawScene();
}

}  // namespace
}  // namespace optics
