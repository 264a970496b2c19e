// The element dialogs' window, offscreen: shown modally and operated as a
// user would, for every kind.
#include "mechanics/dialogs/element_dialog_view.h"

#include <gtest/gtest.h>

#include "mechanics/dialogs/tests/element_dialog_fixture.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/testing/shown_whole.h"

namespace mech {
namespace {

using ui::testing::CaptionsTopToBottom;
using ui::testing::ExpectShownWhole;
using ui::testing::InOrder;

// Two tests loop over this list, the invalid number one and the layout one, so a kind left out
// here loses both checks. The caption test has its own table and needs its own row.
constexpr int kKinds[] = {kPointCharge,   kElectricField,    kMagneticField,  kGravitationCentre, kDampingMedium,
                          kHangingSpring, kConnectingSpring, kStraightTrack,  kArcTrack,          kHangingString,
                          kConnectingRope, kHangingRod,      kConnectingRod,  kNail,              kPulley};

// Values that every dialog accepts unchanged.
std::vector<double> GoodValues(int kind) {
  // The connecting kinds begin with the indices of their two balls, 0 and 1, followed by the
  // length 1. The hanging kinds give x, y, length, k, type and object, so ball 0 hangs from (0,
  // 5). The default row serves the remaining kinds; its third value, 2, keeps a point charge's q
  // off 0, which would raise a question on confirming.
  switch (kind) {
    case kConnectingSpring:
    case kConnectingRope:
    case kConnectingRod:
      return {0, 1, 1, 1, 0};
    case kArcTrack:
      return {0, 0, 0, 1, 1, 0, 0};
    case kHangingSpring:
    case kHangingString:
    case kHangingRod:
      return {0, 5, 1, 1, 0, 0};
    default:
      return {0, 0, 2, 1, 1, 1, 1, 2, 1, 0, 0};
  }
}

TEST_F(ElementDialogTest, ViewReportsAnInvalidNumberWithTheFocusOnItsEdit) {
  for (int kind : kKinds) {
    const ElementDialogSpec& spec = *ElementDialogSpecOf(kind);
    SCOPED_TRACE(spec.form_class);
    // The test expects exactly one message per kind, so nothing may carry over from the previous
    // round.
    Fresh();
    Place(kind, 0, "元件1", GoodValues(kind));
    ElementDialog d(*model_, kind, 0, false);
    // The form works on d, so d is declared first and outlives it; d.confirmed can then still be
    // read after the modal run.
    ElementDialogForm form(nullptr, d);
    // The first number edit on the first tab, or (no numbers) the name.
    std::string id = "Edit1";
    // Takes the first match in the order of spec.fields; a negative page counts as the first tab
    // too. With no match, id stays "Edit1" and the test provokes the empty name message instead.
    for (const NumberField& f : spec.fields)
      if (f.page <= 0) {
        id = f.id;
        break;
      }
    // Filled inside the callback, while the form is still open and has a focus to report.
    std::string focused;
    const int result = ShowModalAndDo(form, [&] {
      EXPECT_EQ(form.Edit1.Text(), "元件1");
      // Moves away from the first tab, so that the later check for page 0 proves that the refused
      // OK brought the faulty edit's tab back to the front.
      form.PageControl1.SelectPage(1);
      if (id == "Edit1") {
        form.Edit1.UserEdit("");
      } else {
        form.EditById(id).UserEdit("abc");
      }
      form.OkButton.Click();
      focused = form.FocusedId();
      EXPECT_EQ(form.PageControl1.ActivePageIndex(), 0);
      // The refused OK leaves the form open, so Cancel is what ends the modal run and yields
      // kMrCancel.
      form.CancelButton.Click();
    });
    EXPECT_EQ(result, ui::kMrCancel);
    ASSERT_EQ(ui_.messages.size(), 1u);
    if (id == "Edit1") {
      EXPECT_EQ(ui_.messages[0].text, "请输入对象名称。");
    } else {
      EXPECT_EQ(ui_.messages[0].text, "abc  不是一个有效的实数!");
    }
    EXPECT_EQ(focused, id);
    EXPECT_FALSE(d.confirmed);
  }
}

TEST_F(ElementDialogTest, ViewStoresWhatTheControlsShow) {
  // Stands in for the user's colour choice: it writes red through the reference and returns true
  // to accept. The script is static state, so it is taken out again after the modal run, before
  // later tests can meet it.
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = gfx::clRed;
    return true;
  });
  Place(kElectricField, 0, "电场1", {0, 0, 2, 1, 0, 10});
  ElementDialog d(*model_, kElectricField, 0, false);
  ElementDialogForm form(nullptr, d);
  const int result = ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.EditById("Edit6").Text(), "10");
    // Edit4 holds the right border and Edit5 the left, as the checks on rec[0] show.
    form.EditById("Edit4").UserEdit("3");
    form.EditById("Edit5").UserEdit("-1");
    form.PageControl1.SelectPage(1);
    form.SwatchById("Shape3").MouseUp();
    form.ListById("ComboBox2").Select(3);
    form.SliderById("TrackBar1").SetPosition(5);
    form.CheckBox2.Click();
    form.PageControl1.SelectPage(2);
    form.Edit1.UserEdit("强电场");
    // The grid is read after leaving the name's tab and returning, so the check covers its content
    // on re-entry, not during typing.
    form.PageControl1.SelectPage(0);
    form.PageControl1.SelectPage(2);
    EXPECT_EQ(form.StringGrid1.Cell(1, 1), "强电场.top") << "the grid follows the name as typed";
    form.OkButton.Click();
  });
  ui::ColorDialog::SetScript(nullptr);
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(model_->electric_fields.names[0], "强电场");
  EXPECT_EQ(model_->electric_fields.rec[0].left, -1);
  EXPECT_EQ(model_->electric_fields.rec[0].right, 3);
  // Looking the record up by the new name also proves that the attributes followed the renaming.
  const SUB_STRUCT& a = Attributes("强电场");
  EXPECT_EQ(a.color3, static_cast<int32_t>(gfx::clRed));
  EXPECT_EQ(a.style2, 3);
  // The slider stood at 5, so an electric field does not store the raw position, whereas nails and
  // pulleys store 20 for 20.
  EXPECT_EQ(a.density, 15);
  EXPECT_EQ(a.visible, 0);
}

TEST_F(ElementDialogTest, ViewSwitchesTheStraightTrackBetweenItsEntryModes) {
  // The second end point is (3, 4), which gives round polar values: length 5 and angle atan(4/3),
  // shown as 53.13 degrees.
  Place(kStraightTrack, 0, "轨道1", {0, 0, 0, 0, 0, 0, 0, 3, 4, 0.1, 0.2});
  ElementDialog d(*model_, kStraightTrack, 0, false);
  ElementDialogForm form(nullptr, d);
  const int result = ShowModalAndDo(form, [&] {
    form.Radio(1).Click();  // 极坐标方式
    EXPECT_FALSE(form.EditById("Edit4").Visible());
    EXPECT_TRUE(form.EditById("Edit6").Visible());
    EXPECT_EQ(form.EditById("Edit6").Text(), "5");
    EXPECT_EQ(form.EditById("Edit7").Text(), "53.13");
    // Doubling the length at the same angle must move the end point to (10 cos 53.13°, 10 sin
    // 53.13°), about (6, 8).
    form.EditById("Edit6").UserEdit("10");
    form.Radio(0).Click();  // 直角坐标方式
    EXPECT_TRUE(form.EditById("Edit4").Visible());
    EXPECT_EQ(form.EditById("Edit4").Text(), "6");
    EXPECT_EQ(form.EditById("Edit5").Text(), "8");
    form.OkButton.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_TRUE(ui_.messages.empty());
  // The tolerance allows for the rounded angle: 10 cos 53.13° is about 6.00001, not exactly 6.
  EXPECT_NEAR(model_->straight_tracks.rec[0].x2, 6, 1e-3);
  EXPECT_NEAR(model_->straight_tracks.rec[0].y2, 8, 1e-3);
}

TEST_F(ElementDialogTest, ViewOfANewElementCancelled) {
  Place(kPointCharge, 0, "点电荷1", {1, 2, 0});
  ElementDialog d(*model_, kPointCharge, 0, true);
  ElementDialogForm form(nullptr, d);
  // Queued before the form opens, because the question comes up inside the modal run.
  ui_.answers.push_back(sys::kNo);
  ShowModalAndDo(form, [&] {
    EXPECT_EQ(model_->point_charges.names[0], "") << "emptied while the dialog is open";
    form.OkButton.Click();  // q = 0: the question, answered 否
    // Answering no keeps the dialog open and unconfirmed. Closing it then counts as cancelling, so
    // the new element's name stays empty.
    form.Close();
  });
  EXPECT_EQ(d.last_message.key, 311);
  EXPECT_FALSE(d.confirmed);
  EXPECT_EQ(model_->point_charges.names[0], "");
}

TEST_F(ElementDialogTest, ViewShowsEveryPageWhole) {
  for (int kind : kKinds) {
    const ElementDialogSpec& spec = *ElementDialogSpecOf(kind);
    Fresh();
    Place(kind, 0, "元件1", GoodValues(kind));
    ElementDialog d(*model_, kind, 0, false);
    ElementDialogForm form(nullptr, d);
    form.Show();  // loads the dialog, and the pages take their places
    for (int tab = 0; tab < 3; ++tab) {
      form.PageControl1.SetActivePageIndex(tab);
      ExpectShownWhole(form, std::string(spec.form_class) + " tab " + std::to_string(tab));
    }
    // Back to the first tab, since the region pages and the polar entries checked next have to be
    // in front to be measured.
    form.PageControl1.SetActivePageIndex(0);
    // Null for kinds whose dialog has no nested region pages.
    if (ui::PageControl* region = form.RegionPages()) {
      region->SetActivePageIndex(1);
      ExpectShownWhole(form, std::string(spec.form_class) + " circle page");
    }
    if (kind == kStraightTrack) {
      form.Radio(1).Click();
      // Guards against an empty check: if the switch failed, the layout test would merely measure
      // the Cartesian entries again.
      ASSERT_TRUE(form.EditById("Edit6").Visible());
      ExpectShownWhole(form, std::string(spec.form_class) + " polar entries");
    }
  }
}

TEST_F(ElementDialogTest, ViewPutsEachGroupCaptionOverItsRows) {
  struct Case {
    int kind;
    bool circle;  // the magnetic field's circle page in front
    std::vector<std::string> captions;  // of the first tab, top to bottom
  };
  // The captions mix half-width and full-width colons, and the expected strings keep each dialog's
  // own form. 球1 and 球2 are no fixed captions but the names of the balls that GoodValues refers to
  // by index 0 and 1.
  const Case cases[] = {
      {kPointCharge, false, {"名称:", "位置坐标：", "X:", "Y:", "电量 Q:"}},
      {kGravitationCentre, false, {"名称：", "位置坐标：", "X:", "Y:", "质量 M:"}},
      {kElectricField, false, {"名称:", "上边界:", "下边界:", "左边界:", "右边界:", "E:", "电场方向:"}},
      {kMagneticField, true, {"名称:", "中心坐标:", "X:", "Y:", "半径:", "B:", "磁场方向:"}},
      {kDampingMedium, false, {"名称:", "右边界:", "相关系数:", "N:", "K:", "计算方法选择:"}},
      {kHangingSpring,
       false,
       {"名称:", "悬挂的质点名称:", "固定端坐标:", "X:", "Y:", "弹簧原长:", "L:", "倔强系数:", "K:", "作用类型:"}},
      {kConnectingSpring,
       false,
       {"名称:", "连接的运动对象名称:", "质点1:", "质点2:", "弹簧原长:", "L:", "倔强系数:", "K:", "作用条件:"}},
      {kStraightTrack,
       false,
       {"名称:", "端点[1]坐标:", "X:", "Y:", "端点[2]坐标:", "X:", "Y:", "长度:", "角度:", "摩擦系数:", "静摩擦系数:"}},
      {kArcTrack, false, {"名称:", "中心坐标:", "X:", "Y:", "半径:", "起始角:", "终止角:", "摩擦系数:"}},
      {kHangingString, false, {"名称:", "悬挂:", "球1", "固定端坐标:", "X:", "Y:", "长度:"}},
      {kHangingRod, false, {"名称:", "悬挂：", "球1", "固定端坐标:", "X:", "Y:", "长度:"}},
      {kConnectingRope, false, {"名称：", "连接：", "球1", "球2"}},
      {kConnectingRod, false, {"名称:", "连接：", "球1", "球2"}},
      {kNail, false, {"名称：", "位置坐标：", "X:", "Y:"}},
      {kPulley, false, {"名称：", "位置坐标：", "X:", "Y:"}},
  };
  for (const Case& c : cases) {
    const ElementDialogSpec& spec = *ElementDialogSpecOf(c.kind);
    SCOPED_TRACE(spec.form_class);
    Fresh();
    Place(c.kind, 0, "元件1", GoodValues(c.kind));
    ElementDialog d(*model_, c.kind, 0, false);
    ElementDialogForm form(nullptr, d);
    form.Show();
    // The pointer is used without a null check, so circle may be set only for a kind that has
    // region pages.
    if (c.circle) form.RegionPages()->SetActivePageIndex(1);
    EXPECT_TRUE(InOrder(CaptionsTopToBottom(form), c.captions));
  }
}

}  // namespace
}  // namespace mech
