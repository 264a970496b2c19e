// The experiment text as laid out: lines, counts, settings, records in
// count-line order, and where loading stops and what it keeps then.
#include "classic/optics/experiment_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "classic/optics/tests/text_builder.h"
#include "platform/text/cp936.h"

namespace light {
namespace {

using testing::LuminousLines;
using testing::RayLines;
using testing::TextBuilder;

// These tests build an experiment text in memory, split it into lines, load it into the object
// tables and compare the tables and the load report with what the text says. The loader works in a
// fixed sequence: counts, then settings, then the records table by table, so the line where it
// stops decides which tables and settings are filled. Reported line numbers start at 0, while the
// messages count from 1. GoogleTest makes a new fixture, and so new tables, for each test; within
// a test the tables last from one load to the next unless the test replaces them.
class Loading : public ::testing::Test {
 protected:
  LoadReport Load(const std::string& text) { return LoadExperimentLines(*t, SplitLines(text)); }
  std::unique_ptr<ObjectTables> t = std::make_unique<ObjectTables>();
};

// A line end closes a line rather than separating two, so a text ending in one gives no extra
// empty line, while an empty line in between is kept. Fields are found by line number, so dropping
// an empty line would shift everything after it.
TEST(SplitLines, EndsLinesAtCrLfLfOrCrAndTheTextAtAZeroByte) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\n\rb"), (std::vector<std::string>{"a", "", "b"}));  // LF then a lone CR
  // The explicit length of 7 carries the text past its zero byte; built from the bare literal, the
  // string would already end there and the splitting would not be tested.
  EXPECT_EQ(SplitLines(std::string("a\nb\0c\nd", 7)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST_F(Loading, FillsSettingsAndTablesByLineNumber) {
  TextBuilder b;
  b.settings = {"120", "340", "2.9", "3", "0", "1", "0", "1", "1", "1", "255", "65280", "16711680"};
  b.free_line = "这里 anything: 1.2.3 !";  // lines 0-2, 20-24 and 38-44 are not read
  b.Add(kLightRay, RayLines("R1"));
  b.Add(kPlaneMirror, {"M1", "100", "200", "100", "300", "255", "0", "0"});
  b.Add(kTextObject,
        {"T1", "1", "2", "3", "4", text::ToCp936("文字"), "10.7", text::ToCp936("宋体"), "0", "0", "0"});
  b.Add(kLuminousObject, LuminousLines("L1", 2));
  b.Add(kRodMarker, {"Rod", "1", "2", "3", "4", "5", "6", "7", "0.25"});
  // Reading ends when the counted records are used up, so text behind them must not spoil a
  // complete load.
  b.records.push_back("free text after the last record");
  const LoadReport r = Load(b.Text());
  EXPECT_TRUE(r.complete) << r.message;
  EXPECT_EQ(t->OriginX, 120);
  EXPECT_EQ(t->OriginY, 340);
  EXPECT_EQ(t->Scale, 2);  // truncated
  EXPECT_EQ(t->LineWidth, 3);
  EXPECT_EQ(t->ShowNormals, 0);
  EXPECT_EQ(t->ShowPartialReflection, 1);
  EXPECT_EQ(t->ShowReflectedExtensions, 0);
  EXPECT_EQ(t->ShowRefractedExtensions, 1);
  EXPECT_EQ(t->ShowIncidentExtensions, 1);
  EXPECT_EQ(t->ShowGuideLines, 1);
  EXPECT_EQ(t->AxisColor, 255);
  EXPECT_EQ(t->BackgroundColor, 65280);
  EXPECT_EQ(t->NormalColor, 16711680);
  ASSERT_EQ(t->LightRayTable.count, 1);
  EXPECT_EQ(t->LightRayTable.records[0].x2, 30);
  ASSERT_EQ(t->PlaneMirrorTable.count, 1);
  EXPECT_EQ(t->PlaneMirrorTable.records[0].name, "M1");
  EXPECT_EQ(t->PlaneMirrorTable.records[0].y2, 300);
  EXPECT_EQ(t->PlaneMirrorTable.records[0].red, 255);
  ASSERT_EQ(t->TextObjectTable.count, 1);
  EXPECT_EQ(t->TextObjectTable.records[0].text, "文字");  // code page 936 in, UTF-8 kept
  EXPECT_EQ(t->TextObjectTable.records[0].font_size, 10);
  EXPECT_EQ(t->TextObjectTable.records[0].font_name, "宋体");
  ASSERT_EQ(t->LuminousObjectTable.count, 1);
  const LuminousObjectRecord& l = t->LuminousObjectTable.records[0];
  EXPECT_EQ(l.label, "A");
  EXPECT_EQ(l.green, 128);
  EXPECT_EQ(l.arrow, 1);
  EXPECT_EQ(l.spare_number, 7);
  EXPECT_FLOAT_EQ(l.ray_value, 0.5f);
  ASSERT_EQ(l.ray_count, 2);
  // A ray's name here is its object's name followed by its index: "L1" and 1 give "L11".
  EXPECT_EQ(l.rays[1].name, "L11");
  // 13 + 2 x 9 = 31 lines: the rod marker starts right after them.
  ASSERT_EQ(t->RodMarkerTable.count, 1);
  EXPECT_FLOAT_EQ(t->RodMarkerTable.records[0].spare, 0.25f);
}

TEST_F(Loading, ReadsTheSameTextWithAnyLineEndAndWithoutTheLastOne) {
  TextBuilder b;
  b.Add(kLightRay, RayLines("R1"));
  b.Add(kLightRay, RayLines("R2", "-5.5", "1e2"));
  std::string bare = b.Text("\n");
  bare.pop_back();  // the last value line has no line end
  // All three loads go into the same tables. A count of 2 each time, not 4 or 6, shows that a load
  // replaces the earlier records instead of adding to them.
  for (const std::string& text : {b.Text("\r\n"), b.Text("\r"), bare}) {
    const LoadReport r = Load(text);
    ASSERT_TRUE(r.complete) << r.message;
    ASSERT_EQ(t->LightRayTable.count, 2);
    EXPECT_FLOAT_EQ(t->LightRayTable.records[1].x1, -5.5f);
    EXPECT_FLOAT_EQ(t->LightRayTable.records[1].y1, 100);
    EXPECT_EQ(t->LightRayTable.records[1].blue, 0);
  }
}

TEST_F(Loading, AnEmptyTextStopsAtTheFirstCount) {
  const LoadReport r = Load("");
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(r.conversion_error);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.message, "文件不完整：第 4 行之前已到文件末尾");
  EXPECT_EQ(t->LightRayTable.count, 0);
  EXPECT_EQ(t->ShowNormals, 1);  // cleared to the defaults
}

TEST_F(Loading, ZeroCountsGiveAnEmptySceneWithTheSettings) {
  TextBuilder b;
  // With every count at 0 no record line is due, so even "1.2.3", which is no number, does no
  // harm.
  b.records = {"free", "text", "1.2.3"};
  ASSERT_TRUE(Load(b.Text()).complete);
  EXPECT_EQ(t->BackgroundColor, 16777215);
  EXPECT_EQ(t->OriginX, 400);
  for (const int32_t kind : kTableOrder) EXPECT_EQ(TableCount(*t, kind), 0);
}

// Where loading stops, the tables read before keep their records, the one
// being read keeps 0, and later settings and tables stay as cleared.
TEST_F(Loading, StopsAtTheFirstLineItCannotTakeAndKeepsWhatCameBefore) {
  struct Case {
    const char* name;
    void (*edit)(TextBuilder&);
    // True where the line is missing, is no number or does not fit its type; false where the
    // number was read but lies outside what the loader allows there.
    bool conversion;
    int line;
    const char* message;
    int mirrors;
    // These two show how far loading came. A bad count stops it before any setting, leaving scale
    // 1 and origin 0; a bad scale leaves scale 1 but the origin, two lines earlier, already at
    // 400; a later fault finds both read.
    int32_t scale, origin_x;
  } const cases[] = {
      {"a record value that is no number", [](TextBuilder& b) { b.records[12] = "12a"; }, true, 57,
       "'12a' 不是有效的浮点数值（第 58 行）", 0, 2, 400},
      {"an integer line holding a decimal", [](TextBuilder& b) { b.records[15] = "2.0"; }, true, 60,
       "'2.0' 不是有效的整数值（第 61 行）", 0, 2, 400},
      {"a decimal beyond float32", [](TextBuilder& b) { b.records[1] = "1e39"; }, true, 46,
       "'1e39' 超出单精度浮点数的范围，绝对值至多约 3.4E+38（第 47 行）", 0, 2, 400},
      {"an empty setting line", [](TextBuilder& b) { b.settings[3] = ""; }, true, 28,
       "缺少整数值：此处为空（第 29 行）", 0, 2, 400},
      {"a record cut off before its last line", [](TextBuilder& b) { b.records.resize(12); }, true, 57,
       "文件不完整：第 58 行之前已到文件末尾", 0, 2, 400},
      // The scale line is truncated to an integer, which must fit like any
      // other integer line rather than saturate.
      {"a scale beyond the integers", [](TextBuilder& b) { b.settings[2] = "1e12"; }, true, 27,
       "'1e12' 超出整数的范围 -2147483648 到 2147483647（第 28 行）", 0, 1, 400},
      {"a negative scale beyond the integers", [](TextBuilder& b) { b.settings[2] = "-3e9"; }, true, 27,
       "'-3e9' 超出整数的范围 -2147483648 到 2147483647（第 28 行）", 0, 1, 400},
      {"a count beyond its capacity", [](TextBuilder& b) { b.counts[9] = "31"; }, false, 12,
       "第 13 行的平面镜数目 31 超出范围 0 到 30。", 0, 1, 0},
      {"a negative count", [](TextBuilder& b) { b.counts[0] = "-1"; }, false, 3,
       "第 4 行的光线数目 -1 超出范围 0 到 100。", 0, 1, 0},
      {"a scale below 1", [](TextBuilder& b) { b.settings[2] = "-2.9"; }, false, 27,
       "第 28 行的比例 -2 小于 1。", 0, 1, 400},
      {"a scale of 0.5", [](TextBuilder& b) { b.settings[2] = "0.5"; }, false, 27,
       "第 28 行的比例 0 小于 1。", 0, 1, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuilder b;
    // Differs from the 1 put into the tables before loading, so the scale afterwards tells whether
    // its line was taken.
    b.settings[2] = "2";
    b.Add(kLightRay, RayLines("R1"));
    b.Add(kLightRay, RayLines("R2"));
    b.Add(kPlaneMirror, {"M1", "100", "200", "100", "300", "255", "0", "0"});
    // The edit has to follow the Add calls, because it reaches into the finished record lines by
    // index.
    c.edit(b);
    // New tables for each case keep what an earlier case loaded from passing for a result of this
    // one.
    t = std::make_unique<ObjectTables>();
    t->Scale = 1;  // as the window sets it before loading
    const LoadReport r = Load(b.Text());
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.conversion_error, c.conversion);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(t->LightRayTable.count, 0);  // being read, or never reached
    EXPECT_EQ(t->PlaneMirrorTable.count, c.mirrors);
    EXPECT_EQ(t->Scale, c.scale);
    EXPECT_EQ(t->OriginX, c.origin_x);
  }
}

// A table's count is set only once all its records are read. The second mirror fails at its fifth
// line, so the first one lies in the array while the count stays 0; code using a table must go by
// the count, not by what the records hold.
TEST_F(Loading, ATableReadWholeKeepsItsRecordsWhenALaterOneFails) {
  TextBuilder b;
  b.Add(kLightRay, RayLines("R1"));
  b.Add(kPlaneMirror, {"M1", "100", "200", "100", "300", "255", "0", "0"});
  b.Add(kPlaneMirror, {"M2", "100", "200", "100", "oops", "255", "0", "0"});
  const LoadReport r = Load(b.Text());
  EXPECT_TRUE(r.conversion_error);
  EXPECT_EQ(t->LightRayTable.count, 1);
  EXPECT_EQ(t->PlaneMirrorTable.count, 0);
  EXPECT_EQ(t->PlaneMirrorTable.records[0].name, "M1");  // stored, but not counted
}

// Whole numbers come back as written, in an integer line and in a decimal
// truncated to one (a font size) alike, up to the ends of the int32 range;
// one past either end is refused naming its line and value. Single
// precision held neither: 100000001 came back as 100000000, and 2^31 - 1
// as 2^31, refused.
TEST_F(Loading, WholeNumbersComeBackExactlyToTheEndsOfTheIntegers) {
  const struct {
    const char* written;
    // Held in 64 bits so that the values just outside the int32 range can be listed too; comparing
    // with that range decides whether the load should succeed.
    int64_t read;  // or refused, past the int32 range
  } cases[] = {
      {"2147483647", 2147483647},   {"-2147483648", -2147483648LL}, {"16777217", 16777217},
      {"-16777217", -16777217},     {"100000001", 100000001},       {"2147483583", 2147483583},
      {"-2147483647", -2147483647}, {"2147483648", 2147483648LL},   {"-2147483649", -2147483649LL},
      {"-2147483776", -2147483776LL},
  };
  for (const auto& c : cases) {
    const bool taken = c.read >= INT32_MIN && c.read <= INT32_MAX;
    for (const bool font_size : {false, true}) {
      SCOPED_TRACE(std::string(c.written) + (font_size ? " as a font size" : " as the origin's x"));
      TextBuilder b;
      b.Add(kTextObject, {"T1", "1", "2", "3", "4", "t", font_size ? c.written : "10", "f", "0", "0", "0"});
      if (!font_size) b.settings[0] = c.written;
      t = std::make_unique<ObjectTables>();
      const LoadReport r = Load(b.Text());
      const int line = font_size ? 45 + 6 : 25;
      if (!taken) {
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.line, line);
        EXPECT_EQ(r.message, "'" + std::string(c.written) + "' 超出整数的范围 -2147483648 到 2147483647（第 " +
                                 std::to_string(line + 1) + " 行）");
        continue;
      }
      EXPECT_TRUE(r.complete) << r.message;
      EXPECT_EQ(font_size ? t->TextObjectTable.records[0].font_size : t->OriginX, c.read);
    }
  }
  // A fraction is cut off; a number past even a double's range is past the
  // integers', and text that is no number is said as such.
  for (const auto& [written, said] : std::initializer_list<std::pair<const char*, const char*>>{
           {"-2147483648.9", nullptr},
           {"2147483647.5", nullptr},
           {"1e400", "'1e400' 超出整数的范围 -2147483648 到 2147483647（第 52 行）"},
           {"12pt", "'12pt' 不是有效的浮点数值（第 52 行）"}}) {
    SCOPED_TRACE(written);
    TextBuilder b;
    b.Add(kTextObject, {"T1", "1", "2", "3", "4", "t", written, "f", "0", "0", "0"});
    t = std::make_unique<ObjectTables>();
    const LoadReport r = Load(b.Text());
    EXPECT_EQ(r.complete, said == nullptr);
    if (said) {
      EXPECT_EQ(r.message, said);
    } else {
      // A double holds every int32 exactly, so this comparison loses nothing. It runs only for the
      // accepted texts; std::stod would throw on 1e400.
      EXPECT_EQ(t->TextObjectTable.records[0].font_size, std::trunc(std::stod(written)));
    }
  }
}

// One past the capacity and one below zero are both refused at the ray count's own line, before
// any ray is read. The ray table ahead of it is kept, and the table holding the bad count stays at
// 0.
TEST_F(Loading, RayCountsStayWithinTheirLists) {
  for (const auto& [kind, bad, capacity] :
       {std::tuple{kLuminousObject, 51, 50}, std::tuple{kLuminousObject, -1, 50},
        std::tuple{kLightSource, 11, 10}}) {
    SCOPED_TRACE(bad);
    TextBuilder b;
    b.Add(kLightRay, RayLines("R1"));
    if (kind == kLuminousObject) {
      auto lines = LuminousLines("L1", 0);
      // With no rays asked for, the record ends in its ray count, so the last line is the one to
      // overwrite.
      lines.back() = std::to_string(bad);
      b.Add(kind, lines);
    } else {
      b.Add(kind, {"S1", "1", "2", "3", "4", "5", "0", "255", "0", "0", std::to_string(bad)});
    }
    const LoadReport r = Load(b.Text());
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(r.conversion_error);
    const int line = 45 + 9 + (kind == kLuminousObject ? 12 : 10);
    EXPECT_EQ(r.line, line);
    EXPECT_EQ(r.message, "第 " + std::to_string(line + 1) + " 行的光线数目 " + std::to_string(bad) +
                             " 超出范围 0 到 " + std::to_string(capacity) + "。");
    EXPECT_EQ(t->LightRayTable.count, 1);
    EXPECT_EQ(TableCount(*t, kind), 0);
  }
}

// The upper limits themselves must load: 100 rays in the table and 50 rays in each object's list.
TEST_F(Loading, AFullTableAndFullRayListsLoad) {
  TextBuilder b;
  for (int i = 0; i < 100; ++i) b.Add(kLightRay, RayLines("R" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) b.Add(kLuminousObject, LuminousLines("L" + std::to_string(i), 50));
  const LoadReport r = Load(b.Text());
  ASSERT_TRUE(r.complete) << r.message;
  EXPECT_EQ(t->LightRayTable.count, 100);
  EXPECT_EQ(t->LuminousObjectTable.count, 10);
  // The last ray of the last object comes out right only if every record before it was read at its
  // full length of 13 + 50 x 9 lines.
  EXPECT_EQ(t->LuminousObjectTable.records[9].rays[49].name, "L949");
}

// std::get throws when a value is held as another type, so each of these checks tests the kind as
// well as the content.
TEST(StoredValues, ComeInTheOrderOfTheTextWithTheirKinds) {
  auto t = std::make_unique<ObjectTables>();
  TextBuilder b;
  b.Add(kTextObject,
        {"T1", "1", "2", "3", "4", text::ToCp936("文字"), "10.7", text::ToCp936("宋体"), "0", "0", "0"});
  b.Add(kLuminousObject, LuminousLines("L1", 1));
  ASSERT_TRUE(LoadExperimentLines(*t, SplitLines(b.Text())).complete);
  const std::vector<StoredValue> text = RecordValues(*t, kTextObject, 0);
  ASSERT_EQ(text.size(), 11u);
  EXPECT_EQ(std::get<std::string>(text[0]), "T1");
  EXPECT_EQ(std::get<float>(text[1]), 1.0f);
  EXPECT_EQ(std::get<std::string>(text[5]), "文字");
  EXPECT_EQ(std::get<int32_t>(text[6]), 10);  // a truncated decimal is an integer
  EXPECT_EQ(std::get<std::string>(text[7]), "宋体");
  EXPECT_EQ(std::get<int32_t>(text[8]), 0);
  // Only the object's own 13 lines, ray count included; its rays come separately from RecordRays,
  // 9 values each.
  EXPECT_EQ(RecordValues(*t, kLuminousObject, 0).size(), 13u);
  const auto rays = RecordRays(*t, kLuminousObject, 0);
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_EQ(rays[0].size(), 9u);
  // A kind without a ray list gives an empty result, as do an index past the count and a kind with
  // no table below, so a caller gets nothing rather than an error.
  EXPECT_TRUE(RecordRays(*t, kTextObject, 0).empty());
  EXPECT_TRUE(RecordValues(*t, kTextObject, 1).empty());  // beyond the count
  EXPECT_TRUE(RecordValues(*t, 17, 0).empty());           // no table
}

}  // namespace
}  // namespace light
