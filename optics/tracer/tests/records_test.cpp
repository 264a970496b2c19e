// Every class's record: write -> read -> write gives the same bytes, counts
// from documents are held to their capacities.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/scene/annotation.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/protractor.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/ruler.h"
#include "optics/scene/thick_lens.h"
#include "platform/io/stream.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

// Fills the object's own fields with values that differ from its defaults.
using Filler = std::function<void(DrawObjectUnit&)>;

// Adapts a filler for a concrete class to the common Filler type. The cast is unchecked, so T must
// be the class that CreateObjectByClassName makes for the name paired with the filler; a mismatch
// is undefined behaviour, not a failed test. The function is captured by copy, so the result
// outlives the argument.
template <class T>
Filler Fill(std::function<void(T&)> f) {
  return [f](DrawObjectUnit& o) { f(static_cast<T&>(o)); };
}

// The ray that the source classes below take as their RayTemplate. Its fields mostly differ from
// one another, so a field dropped or read from its neighbour's place changes the bytes written the
// second time.
DrawBaseRayDataStruct SomeRay() {
  DrawBaseRayDataStruct r;
  r.start = {1.5f, 2.5f};
  r.direction = {30, 40};
  r.color = 0x123456;
  r.index_factor = 1.02f;
  r.merge = 1;
  r.source_kind = 1;
  r.source_group = 7;
  r.last_serial = 9;
  r.line_width = 3;
  return CopyRay(r);
}

// Pairs a stored class name with the filler for that class. The name is both the factory key and
// the text expected at the head of the record, so it has to match the stored spelling exactly, odd
// or not.
const std::pair<const char*, Filler> kClasses[] = {
    {"FlatMirror", Fill<FlatMirror>([](FlatMirror& o) {
       o.Points[0] = {1, 2};
       o.Points[1] = {300, 400};
       o.SpareWords = {1, 2, 3, 4, 5, 6};
       o.SkipNextDraw = 0;
     })},
    {"ComplexlH", Fill<ComplexlH>([](ComplexlH& o) {
       o.RayTemplate = SomeRay();
       o.RayCount = 4;
       o.RaySpacing = 12.5f;
       o.BandColors[3] = 0x010203;
       o.IndexFactors[6] = 1.5f;
     })},
    {"Concave", Fill<Concave>([](Concave& o) {
       o.P = {BaseDataStruct{1, 2}, {3, 4}, {5, 6}, {7, 8}};
       o.Centre = {9, 10};
       o.Radius = 120;
       o.StartAngle = 30;
       o.EndAngle = 100;
       o.Thickness = 12;
       o.Index = 1.6f;
     })},
    {"ConcaveMirror", Fill<ConcaveMirror>([](ConcaveMirror& o) {
       o.End1 = {1, 2};
       o.End2 = {3, 4};
       o.Centre = {5, 6};
       o.Radius = 200;
       o.StartAngle = 300;
       o.EndAngle = 60;
       o.Sweep = 120;
       o.SpareIndex = 0xDEADBEEF;
     })},
    {"ConvexityMirror", Fill<ConvexityMirror>([](ConvexityMirror& o) { o.Radius = 77; })},
    {"FitfulObject", Fill<FitfulObject>([](FitfulObject& o) {
       // Vertex 3 becomes (3, 9), vertex 6 (6, 36): no two are alike, so a shifted or shortened
       // array cannot pass unnoticed.
       for (int i = 0; i < 7; ++i) o.Vertices[i] = {float(i), float(i * i)};
       o.PointCount = 7;
       o.DrawnPoints = 7;
       o.Closed = 1;
       o.VertexEditing = 1;
     })},
    {"FourPrism", Fill<FourPrism>([](FourPrism& o) {
       o.P = {BaseDataStruct{1, 2}, {3, 2}, {3, 4}, {1, 4}};
       o.Index = 1.7f;
       o.Filled = 1;
     })},
    {"IdealConcave", Fill<IdealConcave>([](IdealConcave& o) {
       o.P0 = {1, 2};
       o.P1 = {3, 400};
       o.FocalLength = -50;
       // Runs after the end points and the focal length are set, so that what it derives rests on
       // the final values.
       o.UpdateFocalPoints();
     })},
    {"IdealMagnifier", Fill<IdealMagnifier>([](IdealMagnifier& o) { o.FocalLength = 80; })},
    {"LampHouse", Fill<LampHouse>([](LampHouse& o) {
       o.RayTemplate = SomeRay();
       o.RayCount = 10;
       o.RaySpacing = 3;
     })},
    {"Magnifier", Fill<Magnifier>([](Magnifier& o) {
       o.End = {BaseDataStruct{1, 2}, {3, 4}};
       o.Radius = 99;
       o.Sweep = 70;
       o.Index = 1.45f;
     })},
    {"RayFibre", Fill<RayFibre>([](RayFibre& o) {
       for (int i = 0; i < 5; ++i) o.C[i] = {float(10 * i), 100};
       o.PointCount = 5;
       o.Diameter = 12;
       // The walls follow from the centre points and their count, so this has to come after both;
       // the fields were set directly and nothing else here brings the walls up to date.
       o.ComputeWalls();
       o.Index = 4;
       o.PointEdit = 1;
     })},
    {"ReferenceFrame", Fill<ReferenceFrame>([](ReferenceFrame& o) { o.Origin = {100, 50}; })},
    {"ThreePrism", Fill<ThreePrism>([](ThreePrism& o) {
       o.V = {BaseDataStruct{1, 2}, {3, 4}, {5, 6}};
       o.Index = 1.5f;
     })},
    {"PointLampHouse", Fill<PointLampHouse>([](PointLampHouse& o) {
       o.RayTemplate = SomeRay();
       o.RayCount = 5;
       // Eleven points are one for the source itself and one for each of the at most ten rays. All
       // are filled although RayCount is 5, because the record stores the whole array.
       for (int i = 0; i < 11; ++i) o.Points[i] = {float(i), float(2 * i)};
       // Text outside ASCII takes a different number of bytes in memory and in the record, so the
       // label also exercises the conversion both ways.
       o.SourceLabel = "光源";
     })},
    {"RealObject", Fill<RealObject>([](RealObject& o) {
       o.RayTemplate = SomeRay();
       o.Points[1] = {5, 6};
       o.SpareFloat = 3;
     })},
};

// Compares bytes rather than fields, so one loop serves all classes and needs no equality
// operator. It covers what Save writes; a field that Save left out would be missing from both
// sides, and the size test below pins the length for the classes it lists.
TEST(Records, EveryClassWritesReadsAndWritesTheSameBytes) {
  OpticsScene scene(100, 100);
  for (const auto& [name, fill] : kClasses) {
    ObjectPtr o = CreateObjectByClassName(scene, name);
    ASSERT_NE(o, nullptr) << name;
    o->DisplayName = std::string(name) + "一";
    o->Color = 0x010203;
    // A mark far into the reserved block shows that its bytes are carried over and not simply
    // written as zeros.
    o->ReservedBlock[39] = 0xAB;
    // Runs after the common fields are set, so a filler may override them.
    fill(*o);
    io::Writer first;
    ASSERT_TRUE(o->Save(first));
    io::Reader r(first.Bytes());
    // The class name leads the record and is read by the caller, who needs it to choose the class.
    // Load expects the reader to stand just past it.
    const std::string stored_name = r.ReadCountedText();
    EXPECT_EQ(stored_name, name);
    ObjectPtr back = CreateObjectByClassName(scene, stored_name);
    ASSERT_TRUE(back->Load(r));
    // Load must consume exactly what Save wrote: in a document the next record follows directly,
    // and a leftover byte would shift everything after it.
    EXPECT_TRUE(r.AtEnd()) << name;
    io::Writer second;
    back->Save(second);
    EXPECT_EQ(first.Bytes(), second.Bytes()) << name;
    // A clone writes the same record too.
    io::Writer third;
    // Cloned from the loaded object, so this passes only if Load and Clone both kept the fields.
    back->Clone()->Save(third);
    EXPECT_EQ(first.Bytes(), third.Bytes()) << name;
  }
}

// Pins the layout by size: whatever remains after the shared part belongs to the class. FlatMirror
// has two points of 8 bytes, six spare words (24), one byte and a 40-byte tail, 81 in all.
// FitfulObject's 4000 is room for 500 points of 8 bytes, stored in full even for a new object.
TEST(Records, RecordSizesAfterTheBaseRecord) {
  OpticsScene scene(100, 100);
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {{"FlatMirror", 8 + 8 + 24 + 1 + 40}, {"ThreePrism", 24 + 4 + 1 + 40}, {"FourPrism", 77},
               {"IdealMagnifier", 77}, {"ConcaveMirror", 85}, {"Magnifier", 85}, {"Concave", 105},
               {"FitfulObject", 4000 + 4 + 3 + 4 + 40}, {"RayFibre", 12054}, {"LampHouse", 80 + 4 + 4 + 1 + 40},
               {"ComplexlH", 185}, {"ReferenceFrame", 48}};
  for (const Case& c : cases) {
    ObjectPtr o = CreateObjectByClassName(scene, c.name);
    io::Writer w;
    o->Save(w);
    // The shared part is the counted class name, three counted names and the fixed fields. The 14
    // is the stored length of each name in a newly created object, so this holds only while the
    // names are untouched. For FlatMirror it gives 4 + 10 + 54 = 68 bytes before the fixed fields.
    const size_t base = 4 + o->ClassName.size() + 3 * (4 + 14) + kBaseRecordFixedSize;
    EXPECT_EQ(w.Size() - base, c.size) << c.name;
  }
}

// A record with its count field replaced.
std::vector<uint8_t> WithCount(DrawObjectUnit& o, size_t count_from_end, int32_t count) {
  io::Writer w;
  o.Save(w);
  std::vector<uint8_t> bytes = w.Take();
  // Counted from the end because the names at the front vary in length while the fields behind the
  // count do not.
  const size_t at = bytes.size() - count_from_end;
  // Lowest byte first, as the record stores it: 501 becomes F5 01 00 00. Going through uint32_t
  // turns -3 into FD FF FF FF and keeps the shift free of sign trouble.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
  return bytes;
}

// Overwrites the count in an otherwise sound record and loads it into a second object, so the only
// thing that can go wrong is how Load treats the count.
TEST(Records, HostileCountsAreHeldToTheirCapacities) {
  OpticsScene scene(100, 100);
  struct Case {
    const char* name;
    // For FitfulObject and RayFibre the count is the last field before the 40-byte tail: 4 + 40 =
    // 44. LampHouse has another 4-byte field and a byte in between: 4 + 4 + 1 + 40 = 49.
    size_t count_from_end;  // where the count lies, counted back from the record's end
    int32_t stored;
    std::function<int32_t(DrawObjectUnit&)> held;
    // Counts are clamped at both ends: 501 points become 500 and -3 becomes 0, while a source
    // keeps at least one ray, so 0 becomes 1 and 1000 becomes 10.
    int32_t expected;
  } cases[] = {
      {"FitfulObject", 44, 501, [](DrawObjectUnit& o) { return static_cast<FitfulObject&>(o).Count(); }, 500},
      {"FitfulObject", 44, -3, [](DrawObjectUnit& o) { return static_cast<FitfulObject&>(o).Count(); }, 0},
      {"RayFibre", 44, 1 << 30, [](DrawObjectUnit& o) { return static_cast<RayFibre&>(o).Count(); }, 500},
      {"LampHouse", 49, 1000, [](DrawObjectUnit& o) { return static_cast<LampHouse&>(o).RayCount; }, 10},
      {"LampHouse", 49, 0, [](DrawObjectUnit& o) { return static_cast<LampHouse&>(o).RayCount; }, 1},
  };
  for (const Case& c : cases) {
    ObjectPtr o = CreateObjectByClassName(scene, c.name);
    const std::vector<uint8_t> bytes = WithCount(*o, c.count_from_end, c.stored);
    io::Reader r(bytes);
    // Skips the class name, since the class is already known here.
    r.ReadCountedText();
    ObjectPtr back = CreateObjectByClassName(scene, c.name);
    back->Load(r);
    EXPECT_EQ(c.held(*back), c.expected) << c.name << " " << c.stored;
    // Whatever was stored, the object draws, traces and tests hits safely.
    std::vector<DrawObjectLineDataStruct> s;
    // The results are not looked at. These calls walk the arrays by the loaded count, and one left
    // at 1 << 30 would run far past their ends.
    back->GetSurfaces(s);
    back->HitTest(5, 5);
    back->IntersectsRect(0, 0, 10, 10);
  }
  // The labelled sources keep RayCount within their points.
  ObjectPtr p = CreateObjectByClassName(scene, "PointLampHouse");
  io::Writer w;
  p->Save(w);
  std::vector<uint8_t> bytes = w.Take();
  // Walks back over the tail, the counted label, eleven points (88 bytes), a byte and a 4-byte
  // field to the start of the 4-byte ray count, 142 bytes from the end. It relies on the default
  // label being one byte long.
  const size_t at = bytes.size() - 40 - 4 - 1 /* "S" */ - 88 - 1 - 4 - 4;
  // Setting the two low bytes makes a small count at least 65535, which must come back as 10: one
  // point is the source, leaving ten for rays.
  bytes[at] = 0xFF;
  bytes[at + 1] = 0xFF;
  io::Reader r(bytes);
  r.ReadCountedText();
  ObjectPtr back = CreateObjectByClassName(scene, "PointLampHouse");
  back->Load(r);
  EXPECT_EQ(static_cast<PointLampHouse&>(*back).RayCount, 10);
}

// A source's label is drawn at every repaint and copied into every ray of
// every generation, and every drag copies all names for its undo snapshot:
// a megabyte of either is kept up to its first 255 bytes, cut on a
// character.
TEST(Records, NamesAndLabelsAreKeptUpToTheirFirst255Bytes) {
  std::string long_text;
  for (int i = 0; i < 500000; ++i) long_text += "光";  // two bytes each as stored
  OpticsScene scene(800, 600);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
  auto& lamp = static_cast<PointLampHouse&>(scene.Append(CreateObjectByClassName(scene, "PointLampHouse")));
  lamp.DisplayName = lamp.SecondName = lamp.ThirdName = lamp.SourceLabel = long_text;
  // The rays head down to the mirror at y = 300 and meet it at about x = 200, 300 and 417, all
  // between its ends at 100 and 600. They have to, or no image is marked and there is no label to
  // check.
  lamp.Points = {BaseDataStruct{300, 200}, {240, 260}, {300, 260}, {370, 260}};
  auto& mirror = static_cast<FlatMirror&>(scene.Append(CreateObjectByClassName(scene, "FlatMirror")));
  // Listed from right to left so that the reflecting front faces up, towards the lamp; the order
  // of the points decides the side.
  mirror.Points[0] = {600, 300};
  mirror.Points[1] = {100, 300};
  OpticsScene back(800, 600);
  // Overlong text is shortened without a message; it does not count as damage.
  ASSERT_TRUE(OpenDocumentFile(back, WriteDocument(scene)).messages.empty());
  const auto& read = static_cast<PointLampHouse&>(*back.Objects[0]);
  // The 255th stored byte would be half of the 128th character, so that character goes entirely.
  // The factor 3 is the length of this character in UTF-8, as held in memory.
  const std::string kept = long_text.substr(0, 127 * 3);  // 127 characters, 254 bytes
  for (const std::string* text : {&read.DisplayName, &read.SecondName, &read.ThirdName, &read.SourceLabel}) {
    EXPECT_EQ(*text, kept);
  }
  // Traces the loaded scene, not the one written, so the image's label shows that the shortened
  // text is what travels with the rays.
  TraceLog log;
  TraceScene(back, log);
  ASSERT_FALSE(log.labels.empty());
  EXPECT_EQ(log.labels[0].text, kept + "'");
}

// A document whose record holds a position or size that is not a number is
// damaged: the reader says so and keeps only the records before it, so no
// ray is ever traced from or to a NaN point.
TEST(Records, NonFinitePositionsAndSizesAreRefusedAsDamage) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Each entry spoils one position or size of a new object. A class appears twice where separate
  // fields deserve their own check, and infinities are mixed in because they must be refused just
  // as NaN is.
  const std::pair<const char*, Filler> spoiled[] = {
      {"PointLampHouse", Fill<PointLampHouse>([&](PointLampHouse& o) {
         o.Points[0] = {kNaN, kNaN};
       })},
      {"PointLampHouse", Fill<PointLampHouse>([&](PointLampHouse& o) { o.RayTemplate.start.x = kNaN; })},
      {"RealObject", Fill<RealObject>([&](RealObject& o) { o.Points[1].y = -kInf; })},
      {"LampHouse", Fill<LampHouse>([&](LampHouse& o) { o.RayTemplate.direction.y = kInf; })},
      {"ComplexlH", Fill<ComplexlH>([&](ComplexlH& o) { o.RaySpacing = kNaN; })},
      {"FlatMirror", Fill<FlatMirror>([&](FlatMirror& o) { o.Points[1].x = kNaN; })},
      {"ConcaveMirror", Fill<ConcaveMirror>([&](ConcaveMirror& o) { o.Radius = kInf; })},
      {"Magnifier", Fill<Magnifier>([&](Magnifier& o) { o.Centre.y = kNaN; })},
      {"Concave", Fill<Concave>([&](Concave& o) { o.Thickness = kNaN; })},
      {"IdealMagnifier", Fill<IdealMagnifier>([&](IdealMagnifier& o) { o.FocalLength = kNaN; })},
      {"IdealConcave", Fill<IdealConcave>([&](IdealConcave& o) { o.P1.x = kInf; })},
      {"ThreePrism", Fill<ThreePrism>([&](ThreePrism& o) { o.V[2].y = kNaN; })},
      {"FourPrism", Fill<FourPrism>([&](FourPrism& o) { o.P[0].x = kNaN; })},
      {"FitfulObject", Fill<FitfulObject>([&](FitfulObject& o) { o.Vertices[3].x = kNaN; })},
      {"RayFibre", Fill<RayFibre>([&](RayFibre& o) { o.Diameter = kNaN; })},
      {"ReferenceFrame", Fill<ReferenceFrame>([&](ReferenceFrame& o) { o.Origin.x = kNaN; })},
      {"Ruler", Fill<Ruler>([&](Ruler& o) { o.Segment.end.y = kNaN; })},
      {"OPticsLine", Fill<OPticsLine>([&](OPticsLine& o) { o.Segment.start.x = kInf; })},
      {"Protractor", Fill<Protractor>([&](Protractor& o) { o.Points[2].x = kNaN; })},
      {"DrawString", Fill<DrawString>([&](DrawString& o) { o.Corners[1].y = kNaN; })},
      {"ImagingSystem", Fill<ImagingSystem>([&](ImagingSystem& o) { o.P[4].x = kNaN; })},
      {"ImagingSystem", Fill<ImagingSystem>([&](ImagingSystem& o) { o.ImageA.y = kInf; })},
  };
  for (const auto& [name, spoil] : spoiled) {
    OpticsScene scene(100, 100);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-01-02 03:04:05");
    // The order of the three records matters: the axes come first and must survive, the spoiled
    // record is second, and the sound mirror after it shows that reading stops at the damage.
    scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
    ObjectPtr bad = CreateObjectByClassName(scene, name);
    ASSERT_NE(bad, nullptr) << name;
    spoil(*bad);
    scene.Append(std::move(bad));
    scene.Append(CreateObjectByClassName(scene, "FlatMirror"));
    OpticsScene read(100, 100);
    const ReadResult r = OpenDocumentFile(read, WriteDocument(scene));
    // A damaged document still counts as opened, since the records before the damage are kept.
    EXPECT_TRUE(r.opened) << name;
    EXPECT_EQ(WithoutReasons(r.messages), std::vector<std::string>{kMsgDamaged}) << name;
    // The reason names the record, after the axes, and what is wrong with it.
    ASSERT_EQ(r.messages.size(), 1u);
    // The text says "object 2": records are numbered from one, and the axes are the first.
    EXPECT_NE(r.messages[0].find(std::string("第 2 个物体 ") + name + "："), std::string::npos) << r.messages[0];
    // The wording is "not a finite number", which fits both NaN and the infinities.
    EXPECT_NE(r.messages[0].find("不是有限的数"), std::string::npos) << r.messages[0];
    // One object, not two: the mirror behind the damaged record is dropped as well, though it is
    // sound itself.
    ASSERT_EQ(read.CountObjects(), 1) << name;
    EXPECT_EQ(read.Objects[0]->ClassName, "ReferenceFrame") << name;
  }
}

TEST(Freehand, TheFiveHundredAndFirstPointIsRefusedWithTheMessage) {
  sys::ScriptedInteraction ui;
  // Messages raised while this is in scope are recorded in ui, so the test can read them.
  sys::ScopedUi scoped(&ui);
  gfx::Bitmap b(50, 50);
  FitfulObject body(&b.Canvas());
  body.CreateBegin(0, 0);
  // CreateBegin sets the first point and 499 drags add one each, which makes exactly 500. The
  // coordinates stay inside the 50 by 50 bitmap, and consecutive points differ.
  for (int i = 1; i < 500; ++i) body.CreateDrag(i % 50, i / 50);
  EXPECT_EQ(body.Count(), 500);
  // Taking the last free place is still silent; only the attempt to go beyond it brings the
  // message.
  EXPECT_TRUE(ui.messages.empty());
  body.CreateDrag(1, 1);
  EXPECT_EQ(body.Count(), 500);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "不规则物体已达最大!");
  RayFibre fibre(&b.Canvas());
  fibre.CreateBegin(0, 0);
  for (int i = 1; i < 500; ++i) fibre.CreateDrag(i % 50, i / 50);
  EXPECT_EQ(fibre.Count(), 500);
  fibre.CreateDrag(1, 1);
  // The interaction still holds the body's message from above, so the fibre's is the last one.
  EXPECT_EQ(ui.messages.back().text, "光导纤维已达最大长度!");
}

TEST(Fibre, WallsOfAStraightFibreAndTheirSurfaces) {
  RayFibre f(nullptr);
  f.C[0] = {0, 100};
  f.C[1] = {50, 100};
  f.C[2] = {100, 100};
  f.PointCount = 3;
  // Needed by hand because the points were assigned directly. Points on y = 100 get one wall at
  // 105 and the other at 95, half the default diameter to each side.
  f.ComputeWalls();
  EXPECT_NEAR(f.W1[0].x, 0, 1e-4);
  EXPECT_NEAR(f.W1[0].y, 105, 1e-4);
  EXPECT_NEAR(f.W2[2].x, 100, 1e-4);
  EXPECT_NEAR(f.W2[2].y, 95, 1e-4);
  std::vector<DrawObjectLineDataStruct> s;
  f.GetSurfaces(s);
  // Three centre points make two stretches, and each has a surface on both walls. The first wall's
  // come first, so s[2] is the first stretch of the second wall; it runs backwards, from x = 50 to
  // 0.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0].start.y, 105, 1e-4);
  EXPECT_NEAR(s[2].start.x, 50, 1e-4);
  EXPECT_NEAR(s[2].start.y, 95, 1e-4);
  EXPECT_NEAR(s[2].end.x, 0, 1e-4);
  // Moving a centre point takes its walls along.
  f.GrabbedHandle = 2;
  f.MoveBy(1, 100, 200);
  // Checks only the distance between the wall and its centre point, not where they went. A wall
  // left behind by the move would no longer lie 5 away.
  EXPECT_NEAR(PointDistance(f.W1[2], f.C[2]), 5, 1e-3);
}

}  // namespace
}  // namespace optics
