// The dialogs of hanging strings, connecting ropes, hanging and connecting
// rods, nails and pulleys, headless through the scripted interaction object.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/dialogs/tests/element_dialog_fixture.h"

namespace mech {
namespace {

constexpr double kSlack = 0.99999999;

TEST_F(ElementDialogTest, HangingStringCases) {
  // x, y, l, k, type, object: ball 0 hangs at (0, 0), the fixed end at (0, 1).
  const std::vector<double> string = {0, 1, 1, 0, 0, 0};
  RunCases(kHangingString, "悬挂细绳1", string,
           {
               {"length 0 refused", true, {{"Edit2", "0"}}, nullptr, {}, 288, "绳子的长度必须大于零。", "Edit2"},
               {"length -1 refused for an existing string", false, {{"Edit2", "-1"}}, nullptr, {}, 288, nullptr,
                "Edit2"},
               {"an invalid length shows its own text", false, {{"Edit2", "1,5"}}, nullptr, {}, 228,
                "1,5  不是一个有效的实数!", "Edit2"},
               {"x converted before the length", false, {{"Edit3", "x"}, {"Edit2", "y"}}, nullptr, {}, 228, nullptr,
                "Edit3"},
               {"empty name", false, {}, "", {}, 198, "请输入对象名称。", "Edit1"},
               {"taken name", false, {}, "球2", {}, 296, nullptr, "Edit1"},
           });
}

TEST_F(ElementDialogTest, HangingStringMovesItsObjectAndRefreshesLengths) {
  // The object sits at distance 1 to the right of the fixed end; length 2.
  model_->objects[0].x0 = 1;
  model_->objects[0].y0 = 5;
  Place(kHangingString, 0, "悬挂细绳1", {0, 5, 1, 0, 0, 0});
  auto d = Open(kHangingString, 0, true);
  EXPECT_EQ(d->label["Label4"], "球1");
  d->text["Edit2"] = "2";
  ASSERT_TRUE(d->Confirm());
  EXPECT_DOUBLE_EQ(model_->objects[0].x0, 2);
  EXPECT_DOUBLE_EQ(model_->objects[0].y0, 5);
  const HangingString& h = model_->hanging_strings.rec[0];
  EXPECT_DOUBLE_EQ(h.l, 2 * kSlack);
  EXPECT_EQ(h.active, 1.0);
  EXPECT_EQ(h.extra, 1.0);
  EXPECT_EQ(model_->hanging_strings.names[0], "悬挂细绳1");

  // Shown with 4 digits, stored unchanged when untouched (the object goes to
  // 1.23456, not 1.235).
  model_->hanging_strings.rec[0].l = 1.23456;
  d = Open(kHangingString, 0, false);
  EXPECT_EQ(d->text["Edit2"], "1.235");
  ASSERT_TRUE(d->Confirm());
  EXPECT_NEAR(model_->objects[0].x0, 1.23456, 1e-12);
  // The object on the fixed end goes to (x + l, y).
  model_->objects[0].x0 = 0;
  d = Open(kHangingString, 0, false);
  d->text["Edit2"] = "3";
  ASSERT_TRUE(d->Confirm());
  EXPECT_DOUBLE_EQ(model_->objects[0].x0, 3);
  EXPECT_DOUBLE_EQ(model_->objects[0].y0, 5);
}

TEST_F(ElementDialogTest, ConfirmingAStringRefreshesTheOtherLinks) {
  // A rope between the balls over a pulley, a rod hanging ball 1.
  model_->pulleys[0] = {1, 1, 1.5, 0, "滑轮1", ""};
  model_->connecting_ropes.rec[0] = {0, 1, 99, 1, 1};
  model_->connecting_ropes.names[0] = "连接细绳1";
  model_->rope_pulleys[0].count = 1;
  model_->rope_pulleys[0].pulleys[0] = 0;
  model_->objects[0].x = 50;  // a running position: lengths come from the committed places
  model_->hanging_rods.rec[0] = {3, 4, 9, 1, 0, 1};
  model_->hanging_rods.names[0] = "悬挂刚杆1";
  Place(kHangingString, 0, "悬挂细绳1", {0, 1, 1, 0, 0, 0});
  ASSERT_TRUE(Open(kHangingString, 0, false)->Confirm());
  const double rope = (std::hypot(1 - 0, 1.5 - 0) + std::hypot(3 - 1, 0 - 1.5)) * kSlack;
  EXPECT_NEAR(model_->connecting_ropes.rec[0].l, rope, 1e-12);
  EXPECT_NEAR(model_->hanging_rods.rec[0].l, 4, 1e-12);
}

TEST_F(ElementDialogTest, HangingRodCases) {
  const std::vector<double> rod = {0, 1, 1, 0, 0, 0};
  RunCases(kHangingRod, "悬挂刚杆1", rod,
           {
               {"length 0 refused", false, {{"Edit2", "0"}}, nullptr, {}, 298, "刚杆的长度必须大于零。", "Edit2"},
               {"invalid length: key 199", false, {{"Edit2", "a"}}, nullptr, {}, 199, "a  不是一个有效的实数!",
                "Edit2"},
               {"taken name reads 已有", false, {}, "球1", {}, 296,
                "您输入的对象名称与已有的对象名称重复，请重新输入。", "Edit1"},
           });
  // A rod of length 2 whose object sits 1 straight above: moved to 2 above, l = 2.
  Fresh();
  model_->objects[0].x0 = 0;
  model_->objects[0].y0 = 1;
  Place(kHangingRod, 0, "悬挂刚杆1", {0, 0, 1, 0, 0, 0});
  auto d = Open(kHangingRod, 0, true);
  d->text["Edit2"] = "2";
  ASSERT_TRUE(d->Confirm());
  EXPECT_NEAR(model_->objects[0].x0, 0, 1e-15);
  EXPECT_DOUBLE_EQ(model_->objects[0].y0, 2);
  EXPECT_DOUBLE_EQ(model_->hanging_rods.rec[0].l, 2);
  EXPECT_EQ(model_->hanging_rods.rec[0].active, 1.0);
  EXPECT_EQ(model_->hanging_rods.rec[0].extra, 0.0);
}

TEST_F(ElementDialogTest, ConnectingRopeAndRod) {
  // A rope: only its name and look; marked in use, length and pulleys kept.
  Place(kConnectingRope, 0, "连接细绳1", {0, 1, 2.5, 0, 0});
  model_->rope_pulleys[0].count = 1;
  auto d = Open(kConnectingRope, 0, true);
  EXPECT_EQ(d->label["Label3"], "球1");
  EXPECT_EQ(d->label["Label4"], "球2");
  d->name = "";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->last_message.key, 198);
  d->name = "连接细绳1";
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(Values(kConnectingRope, 0), (std::vector<double>{0, 1, 2.5, 1, 1}));
  EXPECT_EQ(model_->rope_pulleys[0].count, 1);

  // A rod over masses 2 and 0.5 keeps its length and is marked in use with
  // 1, also over a light mass, where 100000 × m would truncate to 0.
  for (double light : {0.5, 1e-6}) {
    model_->objects[0].m0 = 2;
    model_->objects[1].m0 = light;
    Place(kConnectingRod, 0, "连接刚杆1", {0, 1, 3, 0, 0});
    d = Open(kConnectingRod, 0, true);
    ASSERT_TRUE(d->Confirm());
    EXPECT_EQ(Values(kConnectingRod, 0), (std::vector<double>{0, 1, 3, 1, 0}));
    model_->registry.Edit(model_->FindObjectByName("连接刚杆1")).name.clear();
    model_->PurgeUnnamedObjects();
  }
  d = Open(kConnectingRod, 0, false);
  d->name = "球2";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->last_message.text, "您输入的对象名称与已有的对象名称重复，请重新输入。");
  // The link refresh keeps it up to date from the committed places.
  model_->RefreshHangingLengths();
  EXPECT_DOUBLE_EQ(model_->connecting_rods.rec[0].l, 3);
}

TEST_F(ElementDialogTest, NailAndPulleyCases) {
  for (int kind : {kNail, kPulley}) {
    SCOPED_TRACE(kind);
    RunCases(kind, "钉子1", {1, 2},
             {
                 {"the empty name before an invalid number", true, {{"Edit2", "x"}}, "", {}, 198,
                  "请输入对象名称。", "Edit1"},
                 {"invalid y: key 309", false, {{"Edit3", "y"}}, nullptr, {}, 309, "y  不是一个有效的实数!",
                  "Edit3"},
                 {"another object's name", false, {}, "球1", {}, 296, nullptr, "Edit1"},
                 {"kept default name", true, {{"Edit2", "4"}}, nullptr, {}, -1, nullptr, nullptr, {4, 2}},
             });
    auto used = [&] { return kind == kNail ? model_->nails[0].used : model_->pulleys[0].used; };
    EXPECT_EQ(used(), 1);
    // Renaming renames the attribute record; the slider stores its position.
    auto d = Open(kind, 0, false);
    d->name = "支点";
    d->choice["TrackBar1"] = 20;
    ASSERT_TRUE(d->Confirm());
    EXPECT_EQ(Attributes("支点").density, 20);
    EXPECT_EQ(model_->FindObjectByName("钉子1"), -1);
    // A new one cancelled leaves neither a used slot nor an attribute record.
    Place(kind, 1, "钉子2", {5, 5});
    const int before = model_->registry.Count();
    d = Open(kind, 1, true);
    d->Cancel();
    EXPECT_EQ(kind == kNail ? model_->nails[1].used : model_->pulleys[1].used, 0);
    EXPECT_EQ(model_->registry.Count(), before - 1);
    EXPECT_EQ(model_->FindObjectByName("钉子2"), -1);
  }
}

}  // namespace
}  // namespace mech
