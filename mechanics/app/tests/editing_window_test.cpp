// The component box, the scale and adjustment dialogs, and the scene
// mouse going from Image1 to the editor, in real windows.
#include "mechanics/app/component_box.h"
#include "mechanics/app/scale_dialogs.h"
#include "mechanics/app/settings_dialog.h"
#include "mechanics/app/tests/app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "platform/ui/application.h"
#include "platform/ui/tests/key_press.h"

namespace {

using namespace mech;

TEST(AppComponentBox, ButtonsChooseToolsAndPrompts) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  ASSERT_TRUE(w.Form31);
  TForm31& box = *w.Form31;
  EXPECT_TRUE(box.Visible());
  EXPECT_TRUE(w.N94.Checked());
  EXPECT_EQ(box.ClientWidth(), 127);
  EditingState& e = w.model->edit;

  box.SpeedButton(4).Click();  // 滑块
  EXPECT_EQ(e.current_tool, 1);
  EXPECT_EQ(e.current_subkind, 2);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "用鼠标选择实验区中的平板或斜面，来放置滑块.");
  box.SpeedButton(2).Click();  // 点电荷
  EXPECT_EQ(e.current_tool, 2);
  EXPECT_EQ(e.current_subkind, 2) << "the sub-kind is left as it was";
  EXPECT_TRUE(box.SpeedButton(2).Down());
  EXPECT_FALSE(box.SpeedButton(4).Down()) << "one button of the group is down";
  box.SpeedButton(23).Click();  // 钉子: the prompt stays
  EXPECT_EQ(e.current_tool, 20);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "用鼠标初略确定放置点电荷的位置.");

  e.selected_kind = 3;
  box.SpeedButton(22).Click();  // 曲线对象 keeps the selection
  EXPECT_EQ(e.selected_kind, 3);
  box.SpeedButton(16).Click();
  EXPECT_EQ(e.current_tool, 0);
  EXPECT_EQ(e.selected_kind, 0);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");

  // The wheel scrolls by 25 pixels a notch.
  bool handled = false;
  box.ScrollBox1MouseWheelDown(handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 25);
  box.ScrollBox1MouseWheelUp(handled);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 0);

  // Activation follows the tool; the close box only hides and forgets it.
  e.current_tool = 14;
  box.FormActivate();
  EXPECT_TRUE(box.SpeedButton(14).Down());
  box.Close();
  EXPECT_FALSE(box.Visible());
  EXPECT_FALSE(w.N94.Checked());
  EXPECT_EQ(e.toolbox_shown, 0);
  w.N94Click();
  EXPECT_TRUE(box.Visible());
  EXPECT_TRUE(w.N94.Checked());
}

TEST(AppComponentBox, CreateMenuItemsPressTheBoxButtons) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  TForm31& box = *w.Form31;
  const EditingState& e = w.model->edit;
  struct Row {
    ui::MenuItem* item;
    int button, tool, subkind;
  };
  for (const Row& r : {Row{&w.N12, 1, 1, 1}, Row{&w.N42, 4, 1, 2}, Row{&w.N83, 18, 1, 3}, Row{&w.N84, 19, 1, 4},
                       Row{&w.N21, 2, 2, -1}, Row{&w.N22, 3, 3, -1}, Row{&w.N14, 5, 5, -1}, Row{&w.N15, 6, 6, -1},
                       Row{&w.N16, 7, 7, -1}, Row{&w.N24, 12, 12, -1}, Row{&w.N25, 13, 13, -1},
                       Row{&w.N26, 14, 14, -1}, Row{&w.N27, 15, 15, -1}, Row{&w.N18, 8, 16, -1},
                       Row{&w.N36, 9, 17, -1}, Row{&w.N40, 11, 18, -1}, Row{&w.N41, 10, 19, -1},
                       Row{&w.N82, 20, 51, -1}, Row{&w.N58, 17, 62, -1}, Row{&w.N75, 21, 1000, -1}}) {
    SCOPED_TRACE(r.item->Caption());
    w.model->edit.selected_kind = 3;
    ASSERT_TRUE(r.item->Enabled());
    r.item->Click();
    EXPECT_EQ(e.current_tool, r.tool);
    if (r.subkind >= 0) {
      EXPECT_EQ(e.current_subkind, r.subkind);
    }
    EXPECT_EQ(e.selected_kind, 0);
    EXPECT_TRUE(box.SpeedButton(r.button).Down());
  }
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "用鼠标确定放置注释段的位置.");
}

// A placing hint goes once its element is placed, from the moment its
// dialog opens, and the box shows the select button again: a curve
// object's and a text box's as a charge's, a point's and a note's do.
TEST(AppComponentBox, EveryPlacingHintGoesOnceItsElementIsPlaced) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  TForm31& box = *w.Form31;
  struct Tool {
    int button, kind;
    const char* hint;
  } tools[] = {
      {2, kPointCharge, "用鼠标初略确定放置点电荷的位置."}, {20, kAuxPoint, "用鼠标确定放置辅助点的位置."},
      {17, kNote, "用鼠标确定放置注释的位置."},           {21, kMultiLineNote, "用鼠标确定放置注释段的位置."},
      {22, kFunGraph, "用鼠标确定放置函数对象的位置."},
  };
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  int x = ox + 40;
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.hint);
    std::string during = "no dialog";
    w.dialog_hooks = {};
    w.dialog_hooks.Set(t.kind, [&](Model&, int) { during = w.StatusBar1.Panels(1).Text(); });
    Click(box.SpeedButton(t.button));
    ASSERT_EQ(w.StatusBar1.Panels(1).Text(), t.hint);
    Click(w.Image1, x, oy - 40);
    x += 60;
    EXPECT_EQ(during, "");
    EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");
    EXPECT_EQ(w.model->edit.current_tool, 0);
    EXPECT_TRUE(box.SpeedButton(16).Down()) << "the box shows select again";
  }
}

TEST(AppSceneMouse, Image1EventsCreateSelectAndReadOut) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  EXPECT_TRUE(w.dialog_hooks.Has(kPointCharge)) << "the point charge's dialog is plugged in";
  w.dialog_hooks = {};  // created with its defaults, no dialog to answer
  w.Form31->SpeedButton(2).Click();
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, ox + 50, oy - 30);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, ox + 50, oy - 30);
  ASSERT_EQ(w.model->point_charges.Count(), 1);
  EXPECT_EQ(w.model->point_charges.Name(0), "点电荷1");
  EXPECT_TRUE(w.Form31->SpeedButton(16).Down()) << "back to the select button";
  w.Image1.on_mouse_move(0, ox + 50, oy - 30);
  EXPECT_EQ(w.StatusBar1.Panels(0).Text(), "坐标:(5.000,3.000)");
  EXPECT_EQ(w.Image1.GetCursor(), ui::Cursor::HandPoint);
  // Drag it 10 pixels right; the idle handler redraws once.
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, ox + 50, oy - 30);
  w.Image1.on_mouse_move(0, ox + 60, oy - 30);
  EXPECT_EQ(w.model->edit.redraw_pending, 1);
  EXPECT_TRUE(WaitModallyUntil([&] { return w.model->edit.redraw_pending == 0; }));
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, ox + 60, oy - 30);
  EXPECT_NEAR(w.model->point_charges.rec[0].x, 6.0, 1e-9);
}

// The editing items (and so their shortcuts) follow the selection and the
// copy buffer as the mouse and the commands change them, without the 编辑
// menu ever being opened.
TEST(AppEditShortcuts, FollowTheSelectionWithoutAMenuBeingOpened) {
  MainWindowFixture f;
  TForm1& w = f.Start(SaveMovingBall(f.folder));  // the ball is drawn at (200, 50)
  ASSERT_EQ(w.model->edit.scene_ready, 1);
  for (ui::MenuItem* item : {&w.N65, &w.N66, &w.N67, &w.N68, &w.N69})
    EXPECT_FALSE(item->Enabled()) << item->Caption();
  // The toolbar's twins stay enabled whatever is selected; with nothing
  // selected and nothing copied they change nothing and ask nothing.
  for (ui::SpeedButton* b : {&w.SpeedButton16, &w.SpeedButton17, &w.SpeedButton18})
    EXPECT_TRUE(b->Enabled()) << b->Caption();
  f.scripted.messages.clear();
  for (ui::SpeedButton* b : {&w.SpeedButton16, &w.SpeedButton17, &w.SpeedButton18}) b->Click();
  EXPECT_EQ(w.model->MovingObjectCount(), 1);
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_FALSE(w.N67.Enabled()) << "nothing was copied";
  auto click = [&](int x, int y) {
    w.Image1.on_mouse_down(ui::MouseButton::Left, 0, x, y);
    w.Image1.on_mouse_up(ui::MouseButton::Left, 0, x, y);
  };
  click(200, 50);
  ASSERT_EQ(w.model->edit.selected_kind, kMovingObject);
  for (ui::MenuItem* item : {&w.N65, &w.N66, &w.N68, &w.N69}) EXPECT_TRUE(item->Enabled()) << item->Caption();
  EXPECT_FALSE(w.N67.Enabled());
  w.N65.Click();  // Ctrl+C
  EXPECT_TRUE(w.N67.Enabled());
  click(500, 300);  // empty scene: the paste point
  ASSERT_TRUE(w.N67.Enabled());
  w.N67.Click();  // Ctrl+V
  EXPECT_EQ(w.model->MovingObjectCount(), 2);
  click(200, 50);
  ASSERT_TRUE(w.N68.Enabled());
  w.N68.Click();  // Del, its question answered OK
  EXPECT_EQ(w.model->MovingObjectCount(), 1);
  EXPECT_EQ(w.model->edit.selected_kind, 0);
  for (ui::MenuItem* item : {&w.N65, &w.N66, &w.N68, &w.N69})
    EXPECT_FALSE(item->Enabled()) << item->Caption();
  EXPECT_TRUE(w.N67.Enabled());
}

// 属性 on the toolbar opens what is selected; with nothing selected, the
// experiment settings. The origin a press on empty board takes has none.
TEST(AppEditShortcuts, PropertiesWithNothingSelectedOpensTheExperimentSettings) {
  MainWindowFixture f;
  TForm1& w = f.Start(SaveMovingBall(f.folder));
  std::vector<std::string> shown;
  w.show_dialog = [&](ui::Form& dialog) {
    shown.push_back(dialog.Caption());
    EXPECT_NE(dynamic_cast<TForm6*>(&dialog), nullptr);
    return ui::kMrCancel;
  };
  ASSERT_EQ(w.model->edit.selected_kind, 0);
  ASSERT_TRUE(w.SpeedButton19.Enabled());
  w.SpeedButton19.Click();
  EXPECT_EQ(shown, std::vector<std::string>{"实验设置"});
  EXPECT_FALSE(w.N69.Enabled()) << "the menus keep their rule: nothing selected";
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, 500, 300);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 500, 300);
  ASSERT_EQ(w.model->edit.selected_kind, kOrigin);
  w.SpeedButton19.Click();
  EXPECT_EQ(shown.size(), 1u);
}

// Escape over the scene gives up a two-press creation half made, as the
// right button does: the next presses start afresh in select mode.
TEST(AppSceneMouse, EscapeGivesUpACreationHalfMade) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  w.dialog_hooks = {};
  const EditingState& e = w.model->edit;
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  auto press = [&](int x, int y) {
    w.Image1.on_mouse_down(ui::MouseButton::Left, 0, x, y);
    w.Image1.on_mouse_up(ui::MouseButton::Left, 0, x, y);
  };
  w.Form31->SpeedButton(14).Click();  // 直线轨道: two presses
  press(ox, oy);
  ASSERT_EQ(e.creation_step, 1);
  ASSERT_NE(w.StatusBar1.Panels(1).Text(), "");
  w.Image1.UserKey(ui::kKeyEscape);
  EXPECT_EQ(e.current_tool, 0);
  EXPECT_EQ(e.creation_step, 0);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");
  EXPECT_TRUE(w.Form31->SpeedButton(16).Down()) << "the box shows select again";
  press(ox + 100, oy);
  EXPECT_EQ(w.model->straight_tracks.Count(), 0);
  // A tool chosen and not yet used is given up too.
  w.Form31->SpeedButton(2).Click();
  w.Image1.UserKey(ui::kKeyEscape);
  press(ox + 50, oy - 50);
  EXPECT_EQ(w.model->point_charges.Count(), 0);
}

// The box's window has the keyboard once a tool is chosen there: Escape
// gives the tool up as it does over the board, and the next press on the
// board creates nothing and opens no dialog.
TEST(AppComponentBox, EscapeInTheBoxGivesUpTheToolChosenThere) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  int dialogs = 0;
  w.dialog_hooks.Set(kPointCharge, [&](Model&, int) { ++dialogs; });
  TForm31& box = *w.Form31;
  const EditingState& e = w.model->edit;
  Click(box.SpeedButton(2));  // 点电荷
  ASSERT_EQ(e.current_tool, 2);
  ASSERT_NE(w.StatusBar1.Panels(1).Text(), "");
  QWidget* focused = box.Widget()->focusWidget();
  SendKey(focused ? focused : box.Widget(), Qt::Key_Escape);
  EXPECT_EQ(e.current_tool, 0);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");
  EXPECT_TRUE(box.SpeedButton(16).Down()) << "the box shows select again";
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  Click(w.Image1, ox + 50, oy - 30);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(w.model->point_charges.Count(), 0);
}

TEST(AppMainWindowWheel, ScrollsTheComponentBoxWhileItIsShown) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  TForm31& box = *w.Form31;
  ASSERT_TRUE(box.Visible());
  w.HandleWheel(-120);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 25);
  w.HandleWheel(-120);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 50);
  w.HandleWheel(120);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 25);
  w.N94Click();  // hidden: the wheel leaves it alone
  ASSERT_FALSE(box.Visible());
  w.HandleWheel(-120);
  EXPECT_EQ(box.ScrollBox1.ScrollPosition(), 25);
}

TEST(AppAdjustDialog, ThePromptStandsWhileTheDialogIsOpen) {
  MainWindowFixture f;
  TForm1& w = f.Start();
  std::string prompt;
  w.show_dialog = [&](ui::Form& dialog) {
    EXPECT_NE(dynamic_cast<TForm32*>(&dialog), nullptr);
    prompt = w.StatusBar1.Panels(1).Text();
    return ui::kMrCancel;
  };
  ASSERT_TRUE(w.N29.Enabled());
  w.N29.Click();
  EXPECT_EQ(prompt, "请在框中选择需要调整的项目.");
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");
}

TEST(AppScaleDialog, OkStoresScaleAndStepOrRefusesWithTheTypedText) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  auto model = NewModel();
  TForm3 dialog(nullptr, *model);
  EXPECT_EQ(dialog.Edit1.Text(), "10");
  EXPECT_EQ(dialog.Caption(), "坐标比例设置");
  EXPECT_FALSE(dialog.BitBtn2.Visible());
  const double before = model->settings.scale;
  for (const char* refused : {"0", "-5", "abc"}) {
    dialog.Edit1.SetText(refused);
    dialog.BitBtn1.Click();
    EXPECT_EQ(dialog.ModalResult(), ui::kMrNone) << refused;
  }
  ASSERT_EQ(scripted.messages.size(), 3u);
  EXPECT_EQ(scripted.messages[0].text, "0  必须大于零!");
  EXPECT_EQ(scripted.messages[2].text, "abc  不是一个有效的实数!");
  EXPECT_EQ(scripted.messages[2].title, "提示");
  EXPECT_EQ(scripted.messages[2].buttons, sys::Buttons::OkCancel);
  EXPECT_EQ(model->settings.scale, before) << "a refused scale is never stored";
  dialog.Edit1.SetText("10");
  dialog.BitBtn1.Click();
  EXPECT_EQ(dialog.ModalResult(), ui::kMrOk);
  EXPECT_DOUBLE_EQ(model->settings.scale, 0.1);
  EXPECT_DOUBLE_EQ(model->settings.dt, 0.0005);
  EXPECT_EQ(model->edit.scene_ready, 1);
}

TEST(AppAdjustDialog, ListsElementsAndSelectsTheOneChosen) {
  auto model = NewModel();
  for (int i = 0; i < 3; ++i) {
    model->objects[i].kind = kBall;
    model->objects[i].name = "球" + std::to_string(i + 1);
  }
  int adjusted = 0;
  TForm32 dialog(nullptr, *model, [&] {
    ++adjusted;
    EXPECT_EQ(model->edit.selected_kind, kMovingObject);
    EXPECT_EQ(model->edit.current_element, 2);
    EXPECT_EQ(model->edit.new_element, 0);
  });
  EXPECT_EQ(dialog.ListBox1.ItemIndex(), 0);
  // Every kind's row shows whole, "运动对象、滑块、平板、斜面" the longest.
  EXPECT_GE(dialog.ListBox1.Width(), dialog.ListBox1.WidthForRows());
  EXPECT_GE(dialog.ListBox2.Left(), dialog.ListBox1.Left() + dialog.ListBox1.Width());
  EXPECT_LE(dialog.ListBox2.Left() + dialog.ListBox2.Width(), dialog.Width());
  ASSERT_EQ(dialog.ListBox2.Count(), 3);
  EXPECT_FALSE(dialog.BitBtn1.Enabled());
  dialog.ListBox2.Click(2);
  EXPECT_EQ(dialog.Label4.Caption(), "选择:运动对象、滑块、平板、斜面中的球3");
  EXPECT_TRUE(dialog.BitBtn1.Enabled());
  dialog.BitBtn1.Click();
  EXPECT_EQ(adjusted, 1);
  EXPECT_EQ(dialog.ListBox1.ItemIndex(), 0) << "back to row 0";
  EXPECT_FALSE(dialog.BitBtn1.Enabled());
  EXPECT_EQ(dialog.Label4.Caption(), "");
  dialog.ListBox1.Click(2);  // 点电荷: none
  EXPECT_EQ(dialog.ListBox2.Count(), 0);
  EXPECT_FALSE(dialog.BitBtn1.Enabled());
}

}  // namespace
