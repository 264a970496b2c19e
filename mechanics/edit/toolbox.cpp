/*
 * One constant table says what a press of each button chooses and prompts, and the lookups here
 * read it. Going back from a tool to its button is a separate switch, so a changed tool code or
 * button number may need an edit in both places.
 */
#include "mechanics/edit/toolbox.h"

#include "platform/sys/tr.h"

namespace mech::edit {

namespace {
// Row order is the layout order, not the numeric one. Several rows may share a tool: 1, 4, 18 and
// 19 all choose tool 1 and differ in subkind, 1 to 4.
constexpr ToolButton kButtons[] = {
    {16, "", "", 0, 0, 0, "", true, true},
    {1, "运动对象", "创建运动对象", 1, 1, 177, "用鼠标初略确定放置运动对象的位置.", true, true},
    {4, "滑块", "创建滑块", 1, 2, 192, "用鼠标选择实验区中的平板或斜面，来放置滑块.", true, true},
    {18, "平板", "创建平板", 1, 3, 193, "用鼠标初略确定放置平板的位置.", true, true},
    {19, "斜面", "创建斜面", 1, 4, 194, "用鼠标初略确定放置斜面的位置.", true, true},
    {2, "点电荷", "创建点电荷", 2, 0, 178, "用鼠标初略确定放置点电荷的位置.", true, true},
    {6, "万有引力", "创建万有引力质心", 6, 0, 181, "用鼠标初略确定放置万有引力质心的位置.", true, true},
    {3, "匀强电场", "创建匀强电场", 3, 0, 179, "用鼠标初略确定匀强电场的区域.", true, true},
    {5, "匀强磁场", "创建匀强磁场", 5, 0, 180, "用鼠标初略确定匀强磁场的区域.", true, true},
    {7, "阻尼介质", "创建阻尼介质", 7, 0, 182, "用鼠标初略确定阻尼介质的区域.", true, true},
    {12, "悬挂弹簧", "创建悬挂弹簧", 12, 0, 183, "先用鼠标点中将被悬挂的运动对象.", true, true},
    {13, "连接弹簧", "创建连接弹簧", 13, 0, 184, "先用鼠标点中将被连接的运动对象之一.", true, true},
    {8, "悬挂细绳", "创建悬挂细绳", 16, 0, 183, "先用鼠标点中将被悬挂的运动对象.", true, true},
    {9, "连接细绳", "创建连接细绳", 17, 0, 184, "先用鼠标点中将被连接的运动对象之一.", true, true},
    {11, "悬挂刚杆", "创建悬挂刚杆", 18, 0, 183, "先用鼠标点中将被悬挂的运动对象.", true, true},
    {10, "连接刚杆", "创建连接刚杆", 19, 0, 184, "先用鼠标点中将被连接的运动对象之一.", true, true},
    {14, "直线轨道", "创建直线型轨道", 14, 0, 185, "用鼠标确定直线型轨道的一个端点.", true, true},
    {15, "圆弧轨道", "创建圆弧型轨道", 15, 0, 186, "先用鼠标确定圆弧型轨道的圆心.", true, true},
    {23, "钉子", "", 20, 0, 0, "", false, true},
    {24, "滑轮", "", 21, 0, 0, "", false, true},
    {20, "辅助点", "", 51, 0, 195, "用鼠标确定放置辅助点的位置.", true, true},
    {17, "单行注释", "创建动态注释\\按钮", 62, 0, 187, "用鼠标确定放置注释的位置.", true, true},
    {21, "多行注释", "创建多行注释", 1000, 0, 196, "用鼠标确定放置注释段的位置.", true, true},
    {22, "曲线对象", "", 300, 0, 197, "用鼠标确定放置函数对象的位置.", true, false},
};
}  // namespace

// The table is static, so the span and pointers into it stay valid for the whole run.
std::span<const ToolButton> ToolButtons() { return kButtons; }

const ToolButton* ToolButtonNumbered(int number) {
  for (const ToolButton& b : kButtons)
    if (b.number == number) return &b;
  return nullptr;
}

// Button and tool numbers are separate series: tool 16 belongs to button 8, while button 16 stands
// for tool 0. Tool 16 therefore falls to the default and gives 0.
int ButtonOfTool(int tool) {
  switch (tool) {
    case 0: return 16;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 5;
    case 6: return 6;
    case 7: return 7;
    case 12: return 12;
    case 13: return 13;
    case 14: return 14;
    case 15: return 15;
    default: return 0;
  }
}

// Key 0 skips the translation lookup and gives the row's own text.
std::string ToolPrompt(const ToolButton& b) { return b.prompt_key ? sys::Tr(b.prompt_key, b.prompt) : b.prompt; }

}  // namespace mech::edit
