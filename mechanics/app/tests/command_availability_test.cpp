/*
 * Checks which commands the window offers by calling mech::Available with a command and a context
 * made of window phase, selected kind and copied kind, then comparing the answer with hand-written
 * expectations. The first test walks a table of commands across four phases with selection and
 * copy buffer held at zero. The second holds the phase at Design and varies the other two values,
 * then repeats the main editing commands under Running. No window is created, so a failure here
 * points at the availability rule or at the expectation rather than at menu wiring.
 */
#include "mechanics/app/command_availability.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using mech::Command;
using mech::WindowPhase;

// Each row: a command and its availability with no scene, at design time,
// while running and while paused (nothing selected, empty copy buffer).
struct Availability {
  Command command;
  // Used only in the failure message, so a wrong caption here cannot make a row pass or fail.
  const char* name;
  // The order must match the phases array in the test below; the rows are filled by position, and
  // two swapped bools would still compile.
  bool no_scene, design, running, paused;
};

// A command is checked by the first test only if it has a row here, so a new command needs its own
// line.
constexpr Availability kTable[] = {
    {Command::New, "新建", true, true, false, false},
    {Command::Open, "打开", true, true, false, false},
    {Command::BrowseOpen, "浏览打开", true, true, false, false},
    {Command::Save, "保存", false, true, false, false},
    {Command::SaveAs, "另存为", false, true, false, false},
    {Command::SavePicture, "保存为图片", false, true, true, true},
    {Command::Compile, "编译", false, true, false, false},
    {Command::Courseware, "网络课件", false, true, false, false},
    {Command::PrintSetup, "打印设置", false, true, true, true},
    {Command::Print, "打印", false, true, true, true},
    {Command::Exit, "退出", true, true, true, true},
    {Command::EditMenu, "编辑", false, true, false, false},
    {Command::Settings, "实验设置", false, true, false, false},
    {Command::Create, "创建", false, true, false, false},
    {Command::BackColor, "设置底色", false, true, false, false},
    {Command::ClearPicture, "清除底图", false, true, false, false},
    {Command::Equipotential, "等势面", false, true, false, false},
    {Command::MeasureMenu, "度量", false, true, false, false},
    {Command::Measure, "距离/角度", false, true, false, false},
    {Command::ProgramMenu, "程序", false, true, false, false},
    {Command::VariableEditor, "变量编辑器", false, true, false, false},
    {Command::RunMenu, "运行", false, true, true, true},
    {Command::RunItem, "运行实验", false, true, true, true},
    {Command::StopItem, "停止实验", false, true, true, true},
    {Command::RealTimeOutput, "实时数据输出设置", false, true, true, true},
    {Command::StrobeData, "查看闪照时刻实验数据", false, true, true, true},
    {Command::ViewMenu, "视图", false, true, false, false},
    {Command::ViewToolbar, "工具栏", false, true, false, false},
    {Command::ButtonNew, "toolbar 新建", true, true, false, false},
    {Command::ButtonSave, "toolbar 保存", false, true, false, false},
    {Command::ButtonPrint, "toolbar 打印", false, true, true, true},
    {Command::ButtonSettings, "toolbar 设置", false, true, false, false},
    {Command::ButtonRun, "toolbar 运行", false, true, true, true},
    {Command::ButtonStop, "toolbar 停止", false, false, true, true},
    {Command::ButtonPause, "toolbar 暂停", false, false, true, true},
    {Command::ZoomIn, "放大", false, true, false, false},
    {Command::ZoomOut, "缩小", false, true, false, false},
    {Command::ButtonCopy, "toolbar 复制", true, true, true, true},
    {Command::ButtonUndo, "撤销", false, false, false, false},
    {Command::Help, "帮助", true, true, true, true},
    {Command::PopupDrawingBoard, "popup 画布", true, true, true, true},
    // Nothing selected, nothing copied.
    {Command::Copy, "复制", false, false, false, false},
    {Command::Paste, "粘贴", false, false, false, false},
    {Command::Delete, "删除", false, false, false, false},
    {Command::PopupProperties, "popup 属性", false, false, false, false},
};

TEST(CommandAvailability, TableOverTheFourWindowStates) {
  const WindowPhase phases[] = {WindowPhase::NoScene, WindowPhase::Design, WindowPhase::Running,
                                WindowPhase::Paused};
  // Expectations do not stop the test, so one run reports every mismatching row and phase.
  for (const Availability& row : kTable) {
    const bool expected[] = {row.no_scene, row.design, row.running, row.paused};
    // The index p picks the phase and its expected value together, so both arrays and the bound of
    // 4 must grow together. For 保存, p = 0 expects false and p = 1 expects true.
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(mech::Available(row.command, {phases[p], 0, 0}), expected[p]) << row.name << " in state " << p;
    }
  }
}

TEST(CommandAvailability, EditingItemsFollowTheSelectionAndTheCopyBuffer) {
  struct Case {
    // Zero means nothing selected or nothing copied; other values are object kinds, such as 12 for
    // a hanging spring.
    int selected, copied;
    // Five main commands, then their popup twins in the same order. They are kept apart because
    // the two can differ: kind 101 allows copy but not popup_copy.
    bool copy, cut, paste, del, props, popup_copy, popup_cut, popup_paste, popup_del, popup_props;
  };
  // Paste follows the copy buffer and not the selection: {16, 1} expects paste although that kind
  // cannot be copied, while {12, 0} expects none. Delete needs just a selection of some kind.
  const Case cases[] = {
      // nothing selected, empty buffer: only the board
      {0, 0, false, false, false, false, false, false, false, false, false, false},
      // something in the copy buffer: paste in both menus
      {0, 1, false, false, true, false, false, false, false, true, false, false},
      // a moving object selected
      {1, 0, true, true, false, true, true, true, true, false, true, true},
      // a hanging spring, connecting spring, strings, ropes, rods: no copy or cut
      {12, 0, false, false, false, true, true, false, false, false, true, true},
      {13, 0, false, false, false, true, true, false, false, false, true, true},
      {16, 1, false, false, true, true, true, false, false, true, true, true},
      {17, 0, false, false, false, true, true, false, false, false, true, true},
      {18, 0, false, false, false, true, true, false, false, false, true, true},
      {19, 0, false, false, false, true, true, false, false, false, true, true},
      // a moving-object measurement: the popup's copy, cut and properties off
      {101, 0, true, true, false, true, true, false, false, false, true, false},
      // a point charge (kind 2) and a one-line note (62) copy as usual
      {2, 2, true, true, true, true, true, true, true, true, true, true},
      {62, 0, true, true, false, true, true, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    const mech::CommandContext ctx{WindowPhase::Design, c.selected, c.copied};
    // The expectations below do not print the row, so this trace adds its two inputs to any
    // failure until the iteration ends.
    SCOPED_TRACE("selected " + std::to_string(c.selected) + " copied " + std::to_string(c.copied));
    EXPECT_EQ(mech::Available(Command::Copy, ctx), c.copy);
    EXPECT_EQ(mech::Available(Command::Cut, ctx), c.cut);
    EXPECT_EQ(mech::Available(Command::Paste, ctx), c.paste);
    EXPECT_EQ(mech::Available(Command::Delete, ctx), c.del);
    EXPECT_EQ(mech::Available(Command::Properties, ctx), c.props);
    EXPECT_EQ(mech::Available(Command::PopupCopy, ctx), c.popup_copy);
    EXPECT_EQ(mech::Available(Command::PopupCut, ctx), c.popup_cut);
    EXPECT_EQ(mech::Available(Command::PopupPaste, ctx), c.popup_paste);
    EXPECT_EQ(mech::Available(Command::PopupDelete, ctx), c.popup_del);
    EXPECT_EQ(mech::Available(Command::PopupProperties, ctx), c.popup_props);
    // The toolbar twins stay enabled whatever is selected.
    EXPECT_TRUE(mech::Available(Command::ButtonCopy, ctx));
    // Holds even for {0, 0}, where the Properties command itself is expected to be off.
    EXPECT_TRUE(mech::Available(Command::ButtonProperties, ctx));
    // During a run none of the editing items is available.
    const mech::CommandContext running{WindowPhase::Running, c.selected, c.copied};
    // Selection and buffer are carried over, so only the phase differs. For {2, 2} all five are on
    // in Design and must be off here.
    for (Command e : {Command::Copy, Command::Cut, Command::Paste, Command::Delete, Command::Properties})
      EXPECT_FALSE(mech::Available(e, running));
  }
}

}  // namespace
