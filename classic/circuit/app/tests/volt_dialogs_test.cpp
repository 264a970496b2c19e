// The player's small windows with their real controls, and the main
// window's picture handing its mouse events to the scene.
#include "classic/circuit/app/volt_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classic/circuit/app/volt_form.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"

namespace volt {
namespace {

using testing::SceneBuilder;

// A 6 V supply with 1 ohm inside and two 5 ohm resistors; only the first
// resistor is wired into the loop.
std::vector<uint8_t> BoundPlayer() {
  auto s = MakeScene();
  SceneBuilder b(*s);
  PART_REC& supply = b.Part(kPowerSupply, 1, 6, "电源");
  supply.x = 150;
  supply.y = 200;
  PART_REC& r = b.Part(kResistor, 5, 0, "R1");
  r.x = 400;
  r.y = 200;
  PART_REC& apart = b.Part(kResistor, 5, 0, "R2");
  apart.x = 400;
  apart.y = 400;
  b.Wire(supply.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  BLACK_BOX_REC& box = s->black_box_table[0];
  box = {1, 700, 500, 120, 80, 0, "Box7"};
  testing::ExperimentWriter w;
  w.Scene(*s, 6);
  io::PayloadWriter payload;
  payload.Add(w.Bytes());
  payload.Add(std::string_view("fuse"));
  payload.Add(std::string_view("bell"));
  for (int slot : {2, 12}) payload.Add(std::span<const uint8_t>(BuiltInSlotBmp(slot)));
  return payload.Bind(std::vector<uint8_t>(100, 0x90));
}

class VoltDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = io::JoinPath(io::TempFolder(), "player");
    ASSERT_TRUE(io::WriteFileAtomic(path, BoundPlayer()));
    io::SetOwnExecutableForTests(path);
    form.Show();
    ASSERT_EQ(UsedCount(form.Scene().part_table), 3);
  }
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  WirePoint At(int32_t id) {
    WirePoint p;
    EXPECT_TRUE(TerminalPosition(form.Scene(), id, p));
    return p;
  }
  void Click(WirePoint p) {
    form.Image1.on_mouse_down(ui::MouseButton::Left, ui::kLeft, p.x, p.y);
    form.Image1.on_mouse_up(ui::MouseButton::Left, 0, p.x, p.y);
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  TForm1 form;
};

TEST_F(VoltDialogs, PasswordWindowOpensTheBoxOnlyForTheExactPassword) {
  VoltScene& s = form.Scene();
  s.mouse.picked_kind = kSelectBlackBox;
  s.mouse.picked_index = 0;
  TForm31 password(&form, *form.player);
  std::vector<int> waits;
  password.Lock().wait = [&](int ms) { waits.push_back(ms); };
  EXPECT_EQ(password.Caption(), "输入开盒密码");
  EXPECT_EQ(password.Label1.Caption(), "请输入开盒密码：");
  EXPECT_EQ(password.Edit1.Text(), "");
  // Whatever the entry held, it is empty when the window comes up again.
  password.Edit1.SetText("left over");
  password.FormActivate();
  EXPECT_EQ(password.Edit1.Text(), "");
  for (const char* wrong : {"", "box7"}) {
    password.Edit1.SetText(wrong);
    password.BitBtn1.Click();
    EXPECT_EQ(password.ModalResult(), ui::kMrNone) << wrong;
    EXPECT_EQ(password.Edit1.Text(), "") << wrong;
  }
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text, "您输入的密码不正确。");
  EXPECT_EQ(waits, (std::vector<int>{1000, 2000}));
  EXPECT_EQ(UsedCount(s.black_box_table), 1);
  password.Edit1.SetText("Box7");
  password.BitBtn1.Click();
  EXPECT_EQ(password.ModalResult(), ui::kMrOk);
  EXPECT_EQ(UsedCount(s.black_box_table), 0);
}

TEST_F(VoltDialogs, CancellingThePasswordLeavesTheBoxClosed) {
  form.Scene().mouse.picked_kind = kSelectBlackBox;
  form.Scene().mouse.picked_index = 0;
  TForm31 password(&form, *form.player);
  password.Edit1.SetText("Box7");
  password.BitBtn3.Click();
  EXPECT_EQ(password.ModalResult(), ui::kMrCancel);
  EXPECT_EQ(UsedCount(form.Scene().black_box_table), 1);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(VoltDialogs, WarningAndAboutCloseOnTheirPictures) {
  form.Form4.Show();
  ASSERT_TRUE(form.Form4.Visible());
  EXPECT_EQ(form.Form4.Label1.Caption(), "您这样就让电池短路了！");
  form.Form4.Image1.on_mouse_up(ui::MouseButton::Left, 0, 100, 100);
  EXPECT_FALSE(form.Form4.Visible());

  TForm5 about(&form);
  about.Show();
  EXPECT_EQ(about.Image1.Picture().Width(), 480);
  EXPECT_EQ(about.Image1.Picture().Height(), 360);
  EXPECT_EQ(about.Label4.Caption(), kMakerSite);
  about.Label4MouseDown();
  EXPECT_EQ(ui_.shell_opens, (std::vector<std::string>{kMakerSite}));
  EXPECT_TRUE(about.Visible());
  about.Image1.on_mouse_up(ui::MouseButton::Left, 0, 10, 10);
  EXPECT_FALSE(about.Visible());
}

TEST_F(VoltDialogs, ThePicturesMouseWiresAndDragsTheScene) {
  VoltScene& s = form.Scene();
  PART_REC& r1 = s.part_table[1];
  PART_REC& r2 = s.part_table[2];
  EXPECT_LT(std::fabs(r2.current), 1e-12);
  // A wire from the loop's resistor across the second one puts it in parallel.
  Click(At(r1.node_a));
  EXPECT_EQ(s.mouse.wire_in_progress, 1);
  form.Image1.on_mouse_move(0, 300, 300);
  Click(At(r2.node_a));
  Click(At(r1.node_b));
  Click(At(r2.node_b));
  EXPECT_EQ(UsedCount(s.wire_table), 4);
  form.Timer1Timer();
  EXPECT_NEAR(std::fabs(r2.current), 6.0 / 3.5 / 2, 1e-9);
  // The second resistor dragged by its body; its wires follow.
  form.Image1.on_mouse_down(ui::MouseButton::Left, ui::kLeft, r2.x + 3, r2.y + 2);
  form.Image1.on_mouse_move(ui::kLeft, 600, 300);
  form.Image1.on_mouse_up(ui::MouseButton::Left, 0, 600, 300);
  EXPECT_EQ(r2.x, 597);
  EXPECT_EQ(r2.y, 298);
  // A double-click on a switch is the only other thing the picture passes on;
  // on a resistor it changes nothing.
  form.Image1.on_dbl_click();
  EXPECT_EQ(r2.open, 0);
  // Presses inside the closed box reach nothing under it.
  form.Image1.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 750, 540);
  EXPECT_EQ(s.mouse.left_down, 0);
}

}  // namespace
}  // namespace volt
