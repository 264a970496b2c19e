// Whole experiments read into the scene and written back: the elements and
// their pictures, the wires, formulas over terminal variables, texts and
// curves showing them, the black box; classic texts drawn terminal to
// terminal; nothing half-built when a text cannot be built.
#include "circuit/scene/experiment_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "circuit/documents/component_types.h"
#include "circuit/documents/testing/chained_formulas.h"
#include "circuit/documents/testing/records.h"
#include "circuit/documents/tests/classic_builder.h"
#include "circuit/documents/tests/text_builder.h"
#include "circuit/engine/names.h"
#include "circuit/frames/builtin_frames.h"
#include "circuit/scene/binding.h"
#include "circuit/scene/tests/scene_fixture.h"
#include "platform/gfx/fonts.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/number.h"

namespace circuit::testing {
namespace {

ComponentRecord Part(const std::string& name, ComponentType type, int x, int y, std::vector<double> values) {
  ComponentRecord c;
  c.name = name;
  c.type = type;
  c.x = x;
  c.y = y;
  c.value_count = static_cast<int>(values.size());
  for (size_t k = 0; k < values.size(); ++k) c.values[k] = values[k];
  c.terminal_count = FindCatalogueEntry(type) != nullptr ? FindCatalogueEntry(type)->terminals : 2;
  return c;
}

// A 6 V cell of 1 ohm driving 电阻12 of 5 ohm: 1 A. Its wires carry no
// points of their own; the test does not look at where they are drawn.
ExperimentText OhmsLaw() {
  ExperimentText t;
  t.records = {Part("电池1", 1, 100, 100, {1, -6}), Part("电阻12", 8, 300, 100, {5}), Join("电池1", 2, "电阻12", 1),
               Join("电阻12", 2, "电池1", 1)};
  t.variables = {{"P", "功率", "i_12_1*i_12_1*5"}, {"Q", "", "P*2"}, {"R", "", "nobody+1"}};
  TextRecord note;
  note.x = 20;
  note.y = 300;
  note.lines = {"I={i_12_1} A", "P={P} W", "{missing}"};
  t.texts = {note};
  CurveRecord curve;
  curve.x = 500;
  curve.y = 50;
  curve.x_scale = 0.1;
  curve.pairs = {{255, "t", "时间", "i_12_1", ""}, {0, "t", "", "missing", ""}};
  curve.width_change = -50;
  t.curves = {curve};
  t.has_black_box = true;
  t.black_box_closed = true;
  t.black_box_password = "密码";
  t.black_box_rect[0] = 10;
  t.black_box_rect[2] = 90;
  return t;
}

class ExperimentFile : public SceneTest {
 protected:
  void SetUp() override { gfx::EnsureGuiApplication(); }
  LoadOutcome Read(const std::string& bytes) { return ReadExperimentFile(*manager_, bytes, &ids_, &columns_); }
  // The scene holds nothing the reading made.
  void ExpectEmpty() {
    EXPECT_TRUE(manager_->entities.empty());
    EXPECT_TRUE(manager_->models.empty());
    EXPECT_TRUE(manager_->texts.empty());
    EXPECT_TRUE(manager_->curves.empty());
    ASSERT_EQ(manager_->variables.size(), 1u);
    EXPECT_EQ(manager_->variables[0]->GetName(), "t");
    EXPECT_FALSE(manager_->blackBoxClosed);
  }
};

TEST_F(ExperimentFile, AWholeExperimentReadsIntoTheScene) {
  const LoadOutcome outcome = Read(WriteExperimentText(OhmsLaw()));
  ASSERT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.messages.empty());
  ASSERT_EQ(manager_->entities.size(), 4u);
  // Two terminal variables of each terminal, then the user variables.
  ASSERT_EQ(manager_->variables.size(), 1u + 8u + 3u);
  ASSERT_TRUE(manager_->ComputeCircuit());
  Variable* p = manager_->FindVariable("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetDescription(), "功率");
  EXPECT_DOUBLE_EQ(std::fabs(manager_->FindVariable("i_12_1")->GetValue()), 1.0);
  EXPECT_DOUBLE_EQ(p->GetValue(), 5.0);
  EXPECT_DOUBLE_EQ(manager_->FindVariable("Q")->GetValue(), 10.0);
  EXPECT_EQ(manager_->FindVariable("R")->GetFormula(), "0");
  ASSERT_EQ(manager_->texts.size(), 1u);
  BText& note = *manager_->texts[0];
  note.Draw(board_.Canvas());
  const double i = manager_->FindVariable("i_12_1")->GetValue();
  EXPECT_EQ(note.DisplayLines(), (std::vector<std::string>{"I=" + text::FloatToStr(i) + " A", "P=5 W", "{missing}"}));
  ASSERT_EQ(manager_->curves.size(), 1u);
  const Curve& curve = *manager_->curves[0];
  EXPECT_EQ(curve.XVariables().size(), 1u);  // the pair without its variable is dropped
  EXPECT_EQ(curve.Width(), 300);
  EXPECT_EQ(curve.background, gfx::clWhite);
  EXPECT_TRUE(manager_->blackBoxClosed);
  EXPECT_EQ(manager_->blackBoxPassword, "密码");
  EXPECT_EQ(manager_->blackBoxRect, (gfx::Rect{10, 0, 90, 0}));
}

TEST_F(ExperimentFile, WrittenAndReadAgainTheSceneWritesTheSameText) {
  const LoadOutcome outcome = Read(WriteExperimentText(OhmsLaw()));
  ASSERT_TRUE(outcome.ok);
  const std::string first = WriteExperimentFile(*manager_);
  ExperimentText back;
  ASSERT_TRUE(ReadExperimentText(first, back).ok);
  EXPECT_EQ(back.records.size(), 4u);
  EXPECT_EQ(back.variables.size(), 3u);
  EXPECT_EQ(back.texts[0].lines, OhmsLaw().texts[0].lines);
  EXPECT_EQ(back.curves[0].pairs.size(), 1u);
  EXPECT_EQ(back.curves[0].width_change, -50);
  // A second scene from what the first wrote writes the same bytes.
  ClearScene(*manager_);
  ExpectEmpty();
  ASSERT_TRUE(Read(first).ok);
  EXPECT_EQ(WriteExperimentFile(*manager_), first);
}

// Every type as a save writes it, with values away from its defaults: read
// into the scene and written again, the text comes back byte for byte, and
// so it stays through a second round.
TEST_F(ExperimentFile, EveryTypeReadAndWrittenAgainKeepsItsRecord) {
  struct Case {
    ComponentType type;
    std::vector<double> values;
  };
  const Case cases[] = {
      {1, {0.5, -1.5}},     {2, {0.25, -3}},        {3, {1, -9}},           {4, {2, -20}},
      {5, {0.2, -1.5}},     {6, {0.1, -2}},         {7, {0.4, -4}},         {8, {22}},
      {9, {3, 2, 0.5, 0.75}}, {10, {1234.5}},       {11, {0.5, 0.25}},      {12, {2, 0.125}},
      {13, {0.5, 4, 0.25}}, {14, {50, 0.25}},       {15, {1e-50}},          {16, {1e15, 1e-50}},
      {17, {1, 10, 0.00048828125}}, {18, {0, 0.1, 0.0001220703125, 0.5}},               {19, {200, 2}},         {20, {}},
      {21, {}},             {22, {}},               {23, {}},               {24, {6, 3, 0.75}},
      {25, {0.125, 20}},    {26, {3, 2, 0.0009765625}},              {27, {150}},            {28, {80, -0.5}},
      {29, {30, 0.25}},     {30, {2.5}},            {31, {0.0625, 40}},         {32, {}},
      {33, {}},             {34, {2.5, 3}},         {35, {120}},            {36, {1, 4, 0.5}},
      {39, {2, 50, 0.5, 3}},
  };
  ExperimentText t;
  int y = 0;
  for (const Case& c : cases) {
    ComponentRecord r = Part("元件" + std::to_string(c.type), c.type, 0, y += 40, c.values);
    // Only the plain pictures turn; the others keep no turns.
    if (std::string_view(FindCatalogueEntry(c.type)->picture_class) == "Graphics_Entity") r.quarter_turns = c.type % 4;
    // The machines and the photocell do not zoom.
    const bool zooms = c.type < 27 || (c.type > 29 && c.type != 34);
    r.zoom = zooms && c.type % 2 == 0 ? 2 : 1;
    r.label = c.type % 3 == 0;
    r.view = c.type % 5 == 0;
    t.records.push_back(r);
  }
  ASSERT_TRUE(Read(WriteExperimentText(t)).ok);
  const std::string first = WriteExperimentFile(*manager_);
  ExperimentText back;
  ASSERT_TRUE(ReadExperimentText(first, back).ok);
  ASSERT_EQ(back.records.size(), std::size(cases));
  for (size_t k = 0; k < back.records.size(); ++k) {
    const auto& was = std::get<ComponentRecord>(t.records[k]);
    const auto& now = std::get<ComponentRecord>(back.records[k]);
    SCOPED_TRACE(static_cast<int>(was.type));
    // As the reader keeps them: in single precision.
    for (size_t v = 0; v < was.values.size(); ++v) EXPECT_EQ(float(now.values[v]), float(was.values[v])) << v;
    EXPECT_EQ(now.quarter_turns, was.quarter_turns);
    EXPECT_EQ(now.zoom, was.zoom);
    EXPECT_EQ(now.label, was.label);
    EXPECT_EQ(now.view, was.view);
  }
  ClearScene(*manager_);
  ASSERT_TRUE(Read(first).ok);
  EXPECT_EQ(WriteExperimentFile(*manager_), first);
}

// A formula may name a variable listed after it: the names are bound once
// every variable is read. Whatever the order, each reads what it says (the
// 5 ohm resistor carries 1 A, so P is 5 W) and is written back as it was
// read; two that name each other are worked out once each, the one the
// list reaches first reading the other as it stands.
TEST_F(ExperimentFile, AFormulaMayNameAVariableListedAfterIt) {
  const VariableRecord p{"P", "功率", "i_12_1*i_12_1*5"};
  struct Case {
    const char* what;
    std::vector<VariableRecord> variables;
    std::vector<std::pair<const char*, double>> values;
  };
  const Case cases[] = {
      {"P first", {p, {"Q", "", "P*2"}}, {{"Q", 10}}},
      {"P after", {{"Q", "", "P*2"}, p}, {{"Q", 10}}},
      {"a chain listed backwards", {{"C", "", "Q+P"}, {"Q", "", "P*2"}, p}, {{"C", 15}, {"Q", 10}}},
      {"a later variable in the middle", {{"Q", "", "P*2+i_12_1"}, p}, {{"Q", 11}}},
      {"two that name each other", {{"A", "", "B+P"}, {"B", "", "A*0+P"}, p}, {{"A", 10}, {"B", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearScene(*manager_);
    ExperimentText t = OhmsLaw();
    t.variables = c.variables;
    ASSERT_TRUE(Read(WriteExperimentText(t)).ok);
    for (int computation = 1; computation <= 2; ++computation) {
      ASSERT_TRUE(manager_->ComputeCircuit());
      for (const auto& [name, value] : c.values) {
        ASSERT_NE(manager_->FindVariable(name), nullptr) << name;
        EXPECT_DOUBLE_EQ(manager_->FindVariable(name)->GetValue(), value) << name;
        EXPECT_EQ(manager_->FindVariable(name)->EvaluationCount(), computation) << name;
      }
    }
    ExperimentText back;
    ASSERT_TRUE(ReadExperimentText(WriteExperimentFile(*manager_), back).ok);
    ASSERT_EQ(back.variables.size(), c.variables.size());
    for (size_t k = 0; k < back.variables.size(); ++k) EXPECT_EQ(back.variables[k].formula, c.variables[k].formula);
  }
}

// However often a user variable names another and however deep the names
// nest, it observes each element once: reading the text and every solve
// after cost what the text holds. The values follow the resistor; removed,
// the variables that read it stay, on the note too, and read 0.
// Shallow chains come first, so a list kept per mention shows there before
// a deep chain could take the memory.
TEST_F(ExperimentFile, ChainedUserVariablesObserveEachElementOnce) {
  struct Chain {
    int mentions, depth;
    bool mean;
  };
  for (const Chain chain : {Chain{2, 12, false}, Chain{40, 3, false}, Chain{2, 26, false}, Chain{40, 6, false},
                            Chain{2, 400, false}, Chain{40, 120, true}, Chain{7, 400, true}}) {
    SCOPED_TRACE(std::to_string(chain.mentions) + " mentions, depth " + std::to_string(chain.depth));
    ClearScene(*manager_);
    const std::string text = OhmsLawWithChain(chain.mentions, chain.depth, chain.mean);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(Read(text).ok);
    ASSERT_TRUE(manager_->ComputeCircuit());
    Variable* u = manager_->FindVariable("U");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->GetDependencies().size(), 1u);  // both its terminals are the resistor's
    double expected = u->GetValue();
    ASSERT_GT(expected, 2.5);
    for (int k = 0; k < chain.depth; ++k) {
      Variable* w = manager_->FindVariable("W" + std::to_string(k));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->GetDependencies(), u->GetDependencies()) << w->GetName();
      if (k > 0 && !chain.mean) expected *= chain.mentions;
      EXPECT_NEAR(w->GetValue(), expected, expected * 1e-3) << w->GetName();
    }
    BText& note = *manager_->texts.back();
    ASSERT_EQ(note.LinkedVariables().size(), 1u);

    auto resistor = std::find_if(manager_->entities.begin(), manager_->entities.end(), [](const Graphics_Impl* p) {
      return p->GetModel() != nullptr && p->GetModel()->GetName() == "电阻2";
    });
    ASSERT_NE(resistor, manager_->entities.end());
    manager_->RemoveEntity(*resistor, (*resistor)->GetModel());
    Variable* last = manager_->FindVariable("W" + std::to_string(chain.depth - 1));
    ASSERT_EQ(manager_->FindVariable("U"), u);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(u->GetDependencies().empty());
    EXPECT_TRUE(last->GetDependencies().empty());
    EXPECT_EQ(note.LinkedVariables(), std::vector<Variable*>{last});
    EXPECT_TRUE(manager_->ComputeCircuit());
    EXPECT_EQ(u->GetValue(), 0);
    EXPECT_EQ(last->GetValue(), 0);
    note.Draw(board_.Canvas());
  }
}

// A loop of resistors whose user formulas each name the one before and
// forty resistor potentials, so that through the chain each observes nearly
// every resistor: a computation works out each formula once, when every
// resistor has reported, and a formula that does not evaluate shows its
// text once a computation, with the values the solve left. Worked out as
// each resistor reported, every formula went 60 times a computation, its
// box as often, most showing values half old.
TEST_F(ExperimentFile, AComputationWorksOutEachUserFormulaOnce) {
  const ChainedFormulasShape shape{60, 200, 40};
  ExperimentText t = ChainedFormulasText(shape);
  const std::string last = "W" + std::to_string(shape.variables - 1);
  t.variables.push_back({"P", "", "pd(" + last + ")"});
  ASSERT_TRUE(Read(WriteExperimentText(t)).ok);
  ASSERT_EQ(manager_->FindVariable(last)->GetDependencies().size(), size_t(shape.resistors));
  scripted_.messages.clear();
  const std::vector<double> expected = ChainedFormulasValues(shape);
  for (int computation = 1; computation <= 2; ++computation) {
    SCOPED_TRACE(computation);
    ASSERT_TRUE(manager_->ComputeCircuit());
    for (int k = 0; k < shape.variables; ++k) {
      Variable* w = manager_->FindVariable("W" + std::to_string(k));
      ASSERT_NE(w, nullptr);
      EXPECT_NEAR(w->GetValue(), expected[size_t(k)], expected[size_t(k)] * 1e-6) << w->GetName();
      EXPECT_EQ(w->EvaluationCount(), computation) << w->GetName();
    }
    ASSERT_EQ(scripted_.messages.size(), size_t(computation));
    EXPECT_EQ(scripted_.messages.back().text, "pd(" + text::FloatToStr(manager_->FindVariable(last)->GetValue()) + ")");
  }
}

TEST_F(ExperimentFile, NamesMadeLaterGoOnPastTheNamesRead) {
  SetPasteCounterForTests(3);
  ExperimentText t;
  t.records = {Part("电阻7", 8, 0, 0, {1}), Part("电池30", 1, 0, 100, {1, -1}), Part("灯", 8, 0, 200, {1})};
  ASSERT_TRUE(Read(WriteExperimentText(t)).ok);
  EXPECT_EQ(PasteCounter(), 30);
  EXPECT_EQ(NextPasteNumber(), 31);
  SetPasteCounterForTests(0);
}

TEST_F(ExperimentFile, WithoutItsComponentSectionTheRestIsStillRead) {
  std::vector<std::string> lines = {"Torvane--电学", "5.00", "Quillmark", "自定义变量", "1", "A", "", "2.5"};
  lines.insert(lines.end(), 50, "0");
  lines.insert(lines.end(), {"注释文本", "0", "曲线", "0"});
  const LoadOutcome outcome = Read(TextBuilder::Bytes(lines));
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{kMsgOpenFailed});
  ASSERT_NE(manager_->FindVariable("A"), nullptr);
  EXPECT_DOUBLE_EQ(manager_->FindVariable("A")->GetValue(), 2.5);
}

TEST_F(ExperimentFile, ATextThatCannotBeBuiltLeavesNothingBehind) {
  // The pictures are to come from a folder that holds none of them.
  io::testing::TempFolder empty;
  manager_->frameSource.folder = empty.path.string();
  const LoadOutcome missing = Read(WriteExperimentText(OhmsLaw()));
  EXPECT_FALSE(missing.ok);
  ASSERT_EQ(missing.messages.size(), 1u);
  EXPECT_NE(missing.messages[0].find(".bmp"), std::string::npos);
  ExpectEmpty();
  // A damaged text builds nothing either.
  manager_->frameSource.folder.clear();
  std::string damaged = WriteExperimentText(OhmsLaw());
  damaged.resize(damaged.size() - 100);
  const LoadOutcome refused = Read(damaged);
  EXPECT_FALSE(refused.ok);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0].rfind(kMsgNotAnExperiment, 0), 0u) << refused.messages[0];
  ExpectEmpty();
  // And the scene takes a good one afterwards.
  EXPECT_TRUE(Read(WriteExperimentText(OhmsLaw())).ok);
}

// What bind counts as read for a text (a picture for any other frame is
// refused) is what reading it reads: with only those frames beside it, a
// text of every component type is built, and without any one of them its
// reading stops, naming it.
TEST_F(ExperimentFile, TheFramesBindCountsAsReadAreTheOnesTheReadingReads) {
  ExperimentText t;
  int x = 0;
  for (const CatalogueEntry& e : Catalogue()) t.records.emplace_back(Part("元件" + std::to_string(e.code), e.code, x += 50, 0, {}));
  const std::vector<std::string> frames = FrameNamesReadFor(t);
  io::testing::TempFolder folder;
  for (const std::string& frame : frames) folder.Write(frame + ".bmp", BuiltInFrame(frame).value().ToBmpBytes());
  manager_->frameSource.folder = folder.path.string();
  const std::string bytes = WriteExperimentText(t);
  EXPECT_TRUE(Read(bytes).ok);
  EXPECT_EQ(manager_->models.size(), Catalogue().size());
  const std::filesystem::path aside = folder.path / "aside";
  for (const std::string& frame : frames) {
    SCOPED_TRACE(frame);
    ClearScene(*manager_);
    frames_ = FrameCache{};
    std::filesystem::rename(folder.path / (frame + ".bmp"), aside);
    const LoadOutcome without = Read(bytes);
    EXPECT_FALSE(without.ok);
    // Named as the payload names it, not by the folder it was unpacked into.
    ASSERT_FALSE(without.messages.empty());
    EXPECT_EQ(without.messages[0], "无法打开图片“" + frame + ".bmp”（文件不存在）。");
    std::filesystem::rename(aside, folder.path / (frame + ".bmp"));
  }
  manager_->frameSource.folder.clear();
}

TEST_F(ExperimentFile, ClassicWiresRunFromTerminalToTerminal) {
  ClassicBuilder b(3);
  b.Component({.code = 21, .x = 100, .y = 100, .link1 = 1, .link2 = 2, .d = {"0.1", "-3", "0", "0", "0", "0", "0"}})
      .Component({.code = 1, .x = 300, .y = 100, .link1 = 3, .link2 = 4, .d = {"10", "0", "0", "0", "0", "0", "0"}})
      .Wire(2, 3, {{250, 110}})
      .Wire(4, 1, {{350, 200}, {120, 200}})
      .Note(40, 300, {"{i_1_1}"});
  ASSERT_TRUE(Read(TextBuilder::Bytes(b.Lines())).ok);
  ASSERT_EQ(manager_->entities.size(), 4u);
  auto* cell = dynamic_cast<Graphics_Entity*>(manager_->entities[0]);
  auto* resistor = dynamic_cast<Graphics_Entity*>(manager_->entities[1]);
  auto* wire = dynamic_cast<Graphics_Line*>(manager_->entities[2]);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(cell->GetModel()->GetName(), "干电池0");
  EXPECT_EQ(resistor->GetModel()->GetName(), "电阻1");
  EXPECT_DOUBLE_EQ(cell->ZoomFactor(), 1.0);
  const std::vector<gfx::Point> points = {cell->TerminalPoint(2), {250, 110}, resistor->TerminalPoint(1)};
  EXPECT_EQ(wire->Points(), points);
  EXPECT_FALSE(wire->curve);
  EXPECT_EQ(wire->GetColor(), 0u);
  EXPECT_EQ(cell->AttachedLines().size(), 2u);
  EXPECT_EQ(resistor->AttachedLines().size(), 2u);
  // Named after the solver column counter once it was numbered.
  EXPECT_FALSE(wire->name.empty());
  EXPECT_EQ(std::to_string(std::stoi(wire->name)), wire->name);
  ASSERT_TRUE(manager_->ComputeCircuit());
  EXPECT_NEAR(std::fabs(static_cast<Twain_Joint*>(resistor->GetModel())->CurrentValue()), 3 / 10.1, 1e-9);
  EXPECT_EQ(manager_->texts.size(), 1u);
}

}  // namespace
}  // namespace circuit::testing
