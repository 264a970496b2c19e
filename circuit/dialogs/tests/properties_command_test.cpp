// The properties command on a scene as the player builds it: which dialog
// each type opens, what a confirmed dialog does to the element and the
// solved circuit, the undo entries, and the black box's gate.
#include "circuit/dialogs/properties_command.h"
#include "circuit/engine/device_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuit/documents/component_builder.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/rheostat.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"
#include "circuit/scene/tests/scene_fixture.h"

namespace circuit {
namespace {

class PropertiesTest : public testing::SceneTest {
 protected:
  PropertiesTest() {
    hooks_.show = [this](PropertyDialog& d, const DialogPlacement& at) {
      shown_.push_back(d.Form());
      placements_.push_back(at);
      d.FormShow();
      if (user_) user_(d);
    };
    hooks_.record_undo = [this](Circuit_Impl* m, Graphics_Impl* p) { undo_.push_back({m, p}); };
    hooks_.repaint = [this] { ++repaints_; };
  }
  // Makes the picture and its element current, as picking would.
  void Pick(Graphics_Impl* picture) {
    hooks_.pick = [this, picture] {
      manager_->currentEntity = picture;
      manager_->currentModel = picture ? picture->GetModel() : nullptr;
    };
  }
  PropertiesOutcome Run(int x = 100, int y = 100) {
    return RunPropertiesCommand(*manager_, dialogs_, x, y, hooks_);
  }

  PropertyDialogs dialogs_;
  PropertiesHooks hooks_;
  std::function<void(PropertyDialog&)> user_;
  std::vector<std::string> shown_;
  std::vector<DialogPlacement> placements_;
  std::vector<std::pair<Circuit_Impl*, Graphics_Impl*>> undo_;
  int repaints_ = 0;
};

void Confirm(PropertyDialog& d) { ASSERT_TRUE(d.SpeedButton1Click()) << d.Form(); }

TEST_F(PropertiesTest, ChangingTheResistorTo20OhmChangesTheCurrentWithOneUndoEntry) {
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5, 0.1), 120, 120);
  auto* resistor = Resistor("电阻1", 10);
  Graphics_Entity* picture = PlaceComponent(*manager_, 8, resistor, 360, 260);
  JoinTerminals(*manager_, *cell, 2, *picture, 1);
  Graphics_Line* back = JoinTerminals(*manager_, *picture, 2, *cell, 1);
  manager_->ComputeCircuit();
  EXPECT_NEAR(std::fabs(back->GetWire()->CurrentValue()), 1.5 / 10.1, 1e-9);

  Pick(picture);
  user_ = [](PropertyDialog& d) {
    EXPECT_EQ(d.Text("Edit1"), "10.00");
    d.UserEdit("Edit1", "20");
    Confirm(d);
  };
  EXPECT_EQ(Run(400, 300), PropertiesOutcome::Applied);
  EXPECT_EQ(shown_, std::vector<std::string>{"TForm8"});
  ASSERT_EQ(undo_.size(), 1u);
  EXPECT_EQ(undo_[0].first, resistor);
  EXPECT_EQ(resistor->GetResistance(), 20.0);
  EXPECT_NEAR(std::fabs(back->GetWire()->CurrentValue()), 1.5 / 20.1, 1e-9);
  EXPECT_EQ(repaints_, 1);
  // Centred on the release point.
  EXPECT_EQ(DialogTopLeft(placements_[0], 200, 100, {10, 30}), (gfx::Point{310, 280}));

  // Cancel: nothing written, no undo entry, but recomputed and repainted.
  user_ = [](PropertyDialog& d) {
    d.UserEdit("Edit1", "50");
    d.SpeedButton2Click();
  };
  EXPECT_EQ(Run(), PropertiesOutcome::Cancelled);
  EXPECT_EQ(undo_.size(), 1u);
  EXPECT_EQ(resistor->GetResistance(), 20.0);
  EXPECT_EQ(repaints_, 2);

  // A refused OK closed by the frame hands nothing over.
  user_ = [](PropertyDialog& d) {
    d.UserEdit("Edit1", "0");
    EXPECT_FALSE(d.SpeedButton1Click());
  };
  EXPECT_EQ(Run(), PropertiesOutcome::Cancelled);
  EXPECT_EQ(resistor->GetResistance(), 20.0);
  EXPECT_EQ(undo_.size(), 1u);
}

// The rheostat example's slider dragged pixel by pixel to p % (a pixel a
// hundredth, as the board drags it), then 属性 opened: the label and the bar
// say p, and 确定 with nothing edited leaves the slider, its picture and the
// bulb's current exactly as they were. The dialog is one for every opening,
// so each also reopens it where the last left its bar. At 96 % it showed
// "94" with its bar at 95, and 确定 moved the slider to 95 % (0.1010101 A
// became 0.1016949 A); 90 % showed 88. Moving the bar and cancelling
// changes nothing either.
TEST_F(PropertiesTest, TheRheostatDialogConfirmedUnchangedLeavesTheSliderWhereItWas) {
  LoadExample("rheostat_bulb");
  Graphics_Potentiometer* picture = nullptr;
  for (Graphics_Impl* e : manager_->entities)
    if (auto* g = dynamic_cast<Graphics_Potentiometer*>(e)) picture = g;
  ASSERT_NE(picture, nullptr);
  auto* rheostat = dynamic_cast<Potentiometer*>(picture->GetModel());
  ASSERT_NE(rheostat, nullptr);
  Variable* current = manager_->FindVariable("I");
  ASSERT_NE(current, nullptr);
  Pick(picture);
  const auto settle = [&] {
    for (int i = 0; i < 20; ++i) manager_->ComputeCircuit();
  };
  settle();
  ASSERT_NEAR(rheostat->GetSliderRatio(), 0.25, 1e-9);
  // The slider grabbed where it is drawn and dragged a pixel at a time (a
  // hundredth over the zoom) until it stands at p %.
  const auto drag_to = [&](int p) {
    const gfx::Point corner = picture->GetPosition();
    const gfx::Point& slider = picture->IsSymbolView() ? picture->symbol_slider : picture->picture_slider;
    ASSERT_TRUE(picture->HitTest(corner.x + slider.x + 2, corner.y + slider.y + 8));
    ASSERT_TRUE(picture->SliderGrabbed());
    for (int moves = 0; moves < 1000 && std::fabs(rheostat->GetSliderRatio() - p / 100.0) > 1e-6; ++moves)
      picture->MoveBy(rheostat->GetSliderRatio() < p / 100.0 ? 1 : -1, 0);
    settle();
  };
  for (const int p : {96, 90, 29, 57, 58, 99, 58, 1, 70, 96}) {
    SCOPED_TRACE(p);
    drag_to(p);
    ASSERT_NEAR(rheostat->GetSliderRatio(), p / 100.0, 1e-8);
    const double ratio = rheostat->GetSliderRatio(), amperes = current->GetValue();
    const int slider_x = picture->picture_slider.x;
    user_ = [&](PropertyDialog& d) {
      EXPECT_EQ(d.Text("Label2"), std::to_string(p));
      EXPECT_EQ(d.Control("TrackBar1").position, p);
      Confirm(d);
    };
    EXPECT_EQ(Run(), PropertiesOutcome::Applied);
    settle();
    EXPECT_EQ(rheostat->GetSliderRatio(), ratio);
    EXPECT_EQ(current->GetValue(), amperes);
    EXPECT_EQ(picture->picture_slider.x, slider_x);

    // Reopened with its bar where it stands: the label says so too.
    user_ = [&](PropertyDialog& d) {
      EXPECT_EQ(d.Text("Label2"), std::to_string(p));
      EXPECT_EQ(d.Control("TrackBar1").position, p);
      d.SpeedButton2Click();
    };
    EXPECT_EQ(Run(), PropertiesOutcome::Cancelled);

    user_ = [&](PropertyDialog& d) {
      d.UserMove("TrackBar1", 40);
      EXPECT_EQ(d.Text("Label2"), "40");
      d.SpeedButton2Click();
    };
    EXPECT_EQ(Run(), PropertiesOutcome::Cancelled);
    EXPECT_EQ(rheostat->GetSliderRatio(), ratio);
  }
}

TEST_F(PropertiesTest, CellsShareADialogWhoseCaptionFollowsTheType) {
  struct Case {
    ComponentType code;
    const char* form;
    const char* caption;
    const char* label;
  };
  const Case cases[] = {
      {1, "TForm5", "1.5伏干电池", "电压值：1.5伏"},   {3, "TForm5", "9伏干电池", "电压值：9伏"},
      {5, "TForm5", "原电池", "电压值：1.2伏"},        {6, "TForm5", "蓄电池", "电压值：2.0伏"},
      {2, "TForm6", "干电池组", "单节电压值：1.5 伏"}, {7, "TForm6", "蓄电池组", "单节电压值：2.0 伏"},
  };
  for (const Case& c : cases) {
    auto* model = Cell("电池", 6.0, 0.4);
    Graphics_Entity* picture = PlaceComponent(*manager_, c.code, model, 100, 100);
    Pick(picture);
    user_ = [&](PropertyDialog& d) {
      EXPECT_EQ(d.caption, c.caption);
      EXPECT_EQ(d.Text("Label1"), c.label);
      d.UserEdit("Edit1", "0.5");
      Confirm(d);
    };
    Run();
    EXPECT_EQ(shown_.back(), c.form);
    if (std::string(c.form) == "TForm5") {
      EXPECT_FLOAT_EQ(model->GetResistance(), 0.5f) << c.caption;
      EXPECT_EQ(model->GetEmf(), -6.0) << c.caption;  // the cell's voltage stays
    } else {
      // Per-cell 0.5 ohm over the pack's cells, the voltage unchanged.
      const double cells = c.code == 2 ? 4 : 3;
      EXPECT_NEAR(model->GetResistance(), 0.5 * cells, 1e-6) << c.caption;
      EXPECT_NEAR(model->GetEmf(), -6.0, 1e-6) << c.caption;
    }
  }
}

// A supply set to 1.2 V and 0.3 Ohm keeps them in single precision; its
// label and its dialog show them as typed, not with the fifteen digits
// (1.20000004768372) that single precision gives in double.
TEST_F(PropertiesTest, LabelsAndDialogsShowWhatASettingHoldsWithoutNoise) {
  auto* supply = Cell("超级电源1", 20.0, 0.2);
  Graphics_Entity* picture = PlaceComponent(*manager_, 4, supply, 100, 100);
  Pick(picture);
  user_ = [](PropertyDialog& d) {
    EXPECT_EQ(d.Text("Edit1"), "20");
    d.UserEdit("Edit1", "1.2");
    d.UserEdit("Edit2", "0.3");
    Confirm(d);
  };
  Run();
  EXPECT_NE(supply->GetEmf(), -1.2);  // held as a single
  EXPECT_EQ(picture->LabelText(), "超级电源1：1.2伏【0.300欧】");
  user_ = [](PropertyDialog& d) {
    EXPECT_EQ(d.Text("Edit1"), "1.2");
    EXPECT_EQ(d.Text("Edit2"), "0.3");
    d.SpeedButton2Click();
  };
  Run();
  const std::pair<double, const char*> shown[] = {
      {0.95f, "0.95"}, {0.06668f, "0.06668"}, {-3, "-3"}, {2.76497695852535, "2.764977"}, {1e15, "1E15"}, {0, "0"}};
  for (auto [v, text] : shown) EXPECT_EQ(SingleText(v), text) << v;
}

TEST_F(PropertiesTest, EveryTypeOpensItsOwnDialogAndTheMetersMakeNoUndoEntry) {
  struct Case {
    ComponentType code;
    const char* form;  // "" for none
    bool undo;
  };
  const Case cases[] = {
      {4, "TForm7", true},    {8, "TForm8", true},   {9, "TForm9", true},    {10, "TForm10", true},
      {11, "TForm11", true},  {12, "TForm12", true}, {13, "TForm11", true},  {14, "TForm4", true},
      {15, "", false},        {16, "", false},       {17, "TForm30", false}, {18, "TForm29", false},
      {19, "TForm26", false}, {20, "", false},       {21, "", false},        {22, "", false},
      {23, "", false},        {24, "TForm13", true}, {25, "TForm14", true},  {26, "TForm15", true},
      {27, "TForm16", true},  {28, "TForm17", true}, {29, "TForm17", true},  {30, "TForm19", true},
      {31, "TForm18", true},  {32, "", false},       {33, "", false},        {34, "TForm20", true},
      {35, "TForm22", true},  {36, "TForm21", true}, {39, "TForm27", true},
  };
  for (const Case& c : cases) {
    ComponentRecord record;
    record.type = c.code;
    record.name = "元件";
    record.values = {1, 1, 0.5f, 1, 1, 1};
    record.value_count = 6;
    bool unsupported = false;
    Circuit_Impl* model = BuildModelFromRecord(record, &ids_, &columns_, &unsupported);
    ASSERT_NE(model, nullptr) << c.code;
    Graphics_Entity* picture = PlaceComponent(*manager_, c.code, model, 100, 100);
    ASSERT_NE(picture, nullptr) << c.code;
    Pick(picture);
    shown_.clear();
    undo_.clear();
    user_ = [](PropertyDialog& d) {
      if (!d.SpeedButton1Click()) d.SpeedButton2Click();
    };
    const int repaints = repaints_;
    const PropertiesOutcome outcome = Run();
    EXPECT_EQ(repaints_, repaints + 1) << c.code;
    if (*c.form == 0) {
      EXPECT_TRUE(shown_.empty()) << c.code;
      EXPECT_EQ(outcome, PropertiesOutcome::NoElement) << c.code;
      continue;
    }
    ASSERT_EQ(shown_.size(), 1u) << c.code;
    EXPECT_EQ(shown_[0], c.form) << c.code;
    EXPECT_EQ(outcome, PropertiesOutcome::Applied) << c.code;
    EXPECT_EQ(undo_.size(), c.undo ? 1u : 0u) << c.code;
    EXPECT_EQ(placements_.back().extra_top, (c.code == 17 || c.code == 18) ? 150 : 0) << c.code;
  }
}

TEST_F(PropertiesTest, TheVoltmeterDialogSetsTheMeterIntoInternalResistanceMode) {
  auto* meter = new Voltmeter(&ids_);
  auto* face = dynamic_cast<NeedleMeterFace*>(PlaceComponent(*manager_, 17, meter, 100, 100));
  ASSERT_NE(face, nullptr);
  Pick(face);
  user_ = [](PropertyDialog& d) {
    EXPECT_EQ(d.Text("Edit1"), "50000");
    EXPECT_EQ(d.focus, "Edit2");
    d.UserClick("RadioButton2");
    d.UserClick("RadioButton4");
    d.UserEdit("Edit1", "20000");
    Confirm(d);
  };
  Run();
  EXPECT_TRUE(face->reversed);
  EXPECT_NEAR(face->full_scale, 0.00075, 1e-9);
  EXPECT_TRUE(meter->InInternalResistanceMode());
  EXPECT_TRUE(undo_.empty());
}

TEST_F(PropertiesTest, AWireDialogChangesTheLookWithoutAnUndoEntry) {
  Graphics_Entity* a = PlaceComponent(*manager_, 8, Resistor("R1", 5), 100, 100);
  Graphics_Entity* b = PlaceComponent(*manager_, 8, Resistor("R2", 5), 300, 100);
  Graphics_Line* line = JoinTerminals(*manager_, *a, 2, *b, 1);
  Pick(line);
  user_ = [](PropertyDialog& d) {
    d.UserEdit("Edit1", "4");
    d.UserClick("CheckBox1");
    Confirm(d);
  };
  EXPECT_EQ(Run(), PropertiesOutcome::Applied);
  EXPECT_EQ(shown_, std::vector<std::string>{"TForm24"});
  EXPECT_FALSE(placements_[0].positioned);
  EXPECT_EQ(line->GetWidth(), 4);
  EXPECT_TRUE(line->direction);
  EXPECT_TRUE(undo_.empty());
}

TEST_F(PropertiesTest, TheClosedBlackBoxAsksForItsPasswordFirst) {
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("R1", 5), 100, 100);
  Pick(r);
  manager_->blackBoxRect = {50, 50, 250, 250};
  manager_->blackBoxPassword = "Box 7";
  manager_->blackBoxClosed = true;
  std::string typed;
  user_ = [&](PropertyDialog& d) {
    EXPECT_EQ(d.Text("Edit1"), "");
    d.UserEdit("Edit1", typed);
    Confirm(d);
  };
  for (const char* wrong : {"box 7", "Box 7 ", "Box7"}) {
    typed = wrong;
    EXPECT_EQ(Run(120, 120), PropertiesOutcome::BoxRefused) << wrong;
    EXPECT_TRUE(manager_->blackBoxClosed);
  }
  EXPECT_EQ(scripted_.messages.size(), 3u);
  EXPECT_EQ(scripted_.messages[0].text, "密码不正确");
  typed = "Box 7";
  EXPECT_EQ(Run(120, 120), PropertiesOutcome::BoxOpened);
  EXPECT_FALSE(manager_->blackBoxClosed);
  // Only the password dialog was shown; no element dialog in those calls.
  EXPECT_EQ(shown_, std::vector<std::string>(4, "TForm25"));
  // Open, the box's contents get their own dialogs.
  user_ = [](PropertyDialog& d) { Confirm(d); };
  EXPECT_EQ(Run(120, 120), PropertiesOutcome::Applied);
  EXPECT_EQ(shown_.back(), "TForm8");
  // A point outside the rectangle (its right edge is outside) is no gate.
  manager_->blackBoxClosed = true;
  EXPECT_EQ(Run(250, 120), PropertiesOutcome::Applied);
  EXPECT_EQ(shown_.back(), "TForm8");
  // Unless what is selected there reaches into the box: its password first.
  manager_->selectedEntities = {r};
  typed = "Box7";
  EXPECT_EQ(Run(250, 120), PropertiesOutcome::BoxRefused);
  EXPECT_EQ(shown_.back(), "TForm25");
}

}  // namespace
}  // namespace circuit
