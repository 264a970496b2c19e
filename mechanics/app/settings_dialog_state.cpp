/*
 * Moves the experiment settings into editable texts and switches and back again, with the checks
 * in between. FormActivate has to run first, because it records the shown text and exact value of
 * each constant, which BitBtn1Click compares with what was typed. BitBtn1Click parses into locals,
 * returns at the first field that fails and writes the settings only after the last check. The
 * radio button and default handlers change the entries alone, so their effect reaches the settings
 * through BitBtn1Click.
 */
#include "mechanics/app/settings_dialog_state.h"

#include <cstdlib>

#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// Runs parallel to kConstants, shown_ and shown_values_: one index means the same constant in all
// four, so a new order has to be made in both tables.
constexpr std::array<SettingsEdit, 4> kConstantEdits = {SettingsEdit::Edit6, SettingsEdit::Edit7,
                                                        SettingsEdit::Edit8, SettingsEdit::Edit9};
constexpr std::array<double ExperimentSettings::*, 4> kConstants = {&ExperimentSettings::g, &ExperimentSettings::G,
                                                                    &ExperimentSettings::k, &ExperimentSettings::c};

std::string& Text(SettingsEntries& e, SettingsEdit edit) { return e.edit[static_cast<int>(edit)]; }

SettingsRefusal NotReal(const std::string& text, SettingsEdit focus) {
  return {text + sys::Tr(154, "  不是一个有效的实数!"), sys::Tr(155, "提示"), sys::Buttons::OkCancel, focus};
}

SettingsRefusal Prompt(int key, std::string_view text, SettingsEdit focus) {
  return {sys::Tr(key, text), sys::Tr(155, "提示"), sys::Buttons::OkCancel, focus};
}

}  // namespace

void SettingsDialogState::FormActivate() {
  SettingsEntries& e = entries;
  e.check[1] = s_.show_axes != 0;
  e.check[2] = s_.use_gravity != 0;
  e.check[3] = s_.relativity != 0;
  e.check[4] = s_.mutual_gravitation != 0;
  e.check[5] = s_.mutual_coulomb != 0;
  e.check[6] = s_.collisions != 0;
  e.check[7] = s_.line_width > 1;
  // Only the value 1 ticks the two grid boxes, while the switches above take any non-zero value.
  e.check[8] = s_.show_grid == 1;
  e.check[9] = s_.show_fine_grid == 1;
  e.axis_color = s_.axis_color;
  Text(e, SettingsEdit::Edit1) = text::FormatGeneral(s_.dt, 15);
  Text(e, SettingsEdit::Edit3) = text::FormatGeneral(s_.pause_time, 15);
  Text(e, SettingsEdit::Edit2) = std::to_string(s_.substeps);
  for (size_t i = 0; i < kConstants.size(); ++i) {
    shown_values_[i] = s_.*kConstants[i];
    shown_[i] = text::FormatGeneral(shown_values_[i], 4);
    Text(e, kConstantEdits[i]) = shown_[i];
  }
  // Zero has no sign to tell significant digits from decimals, so it is replaced in the settings
  // themselves, before anything is confirmed.
  if (s_.digits == 0) s_.digits = 3;
  // The sign carries the format and the magnitude the count: -4 puts 4 into both edits and chooses
  // decimals. Widening first keeps abs defined for the most negative 32-bit value.
  const std::string digits = std::to_string(std::abs(static_cast<int64_t>(s_.digits)));
  Text(e, SettingsEdit::Edit10) = digits;
  Text(e, SettingsEdit::Edit4) = digits;
  e.significant = s_.digits > 0;
  e.edit10_enabled = e.significant;
  e.edit4_enabled = !e.significant;
}

void SettingsDialogState::RadioButton1Click() {
  entries.significant = true;
  entries.edit10_enabled = true;
  entries.edit4_enabled = false;
}

void SettingsDialogState::RadioButton2Click() {
  entries.significant = false;
  entries.edit10_enabled = false;
  entries.edit4_enabled = true;
}

void SettingsDialogState::BitBtn4Click() {
  Text(entries, SettingsEdit::Edit6) = text::FormatGeneral(9.8, 15);
  // This constant has exactly four significant digits and the two below have one, so formatting at
  // 4 loses nothing.
  Text(entries, SettingsEdit::Edit7) = text::FormatGeneral(6.672e-11, 4);
  Text(entries, SettingsEdit::Edit8) = text::FormatGeneral(9e9, 4);
  Text(entries, SettingsEdit::Edit9) = text::FormatGeneral(3e8, 4);
}

std::optional<SettingsRefusal> SettingsDialogState::BitBtn1Click() {
  SettingsEntries& e = entries;
  std::array<double, 4> constants{};
  for (size_t i = 0; i < kConstants.size(); ++i) {
    const std::string& typed = Text(e, kConstantEdits[i]);
    // An untouched edit stands for the exact value it showed rounded.
    if (typed == shown_[i]) {
      // With k at 8.98755e9 the edit shows only 8.988e9 in four digits; left alone, the full value
      // goes back.
      constants[i] = shown_values_[i];
    } else if (!text::TryStrToFloat(typed, constants[i])) {
      return NotReal(typed, kConstantEdits[i]);
    }
  }

  // Only the edit of the chosen format is checked, so a bad text in the disabled one does not
  // block the dialog.
  const SettingsEdit digits_edit = e.significant ? SettingsEdit::Edit10 : SettingsEdit::Edit4;
  int digits = 0;
  if (!text::TryStrToInt(Text(e, digits_edit), digits) || digits < 1 || digits > 10)
    // The message says what the check takes: 1 to 10 digits, 10 too. Its
    // own key, so that a language file's words for the old text, which
    // asked for fewer than 10, do not come back.
    return SettingsRefusal{sys::Tr(9620, "请输入一个不大于10的正整数。"), "", sys::Buttons::Ok, digits_edit};

  // All three timing texts have to parse before any range is checked, so a malformed pause time is
  // reported ahead of a zero time step.
  double dt = 0, pause = 0;
  int substeps = 0;
  if (!text::TryStrToFloat(Text(e, SettingsEdit::Edit1), dt)) return NotReal(Text(e, SettingsEdit::Edit1), SettingsEdit::Edit1);
  if (!text::TryStrToInt(Text(e, SettingsEdit::Edit2), substeps)) {
    return SettingsRefusal{Text(e, SettingsEdit::Edit2) + sys::Tr(157, "  不是一个有效的整数!"), sys::Tr(155, "提示"),
                           sys::Buttons::OkCancel, SettingsEdit::Edit2};
  }
  if (!text::TryStrToFloat(Text(e, SettingsEdit::Edit3), pause)) return NotReal(Text(e, SettingsEdit::Edit3), SettingsEdit::Edit3);
  // Written as a negation so that a NaN, which fails every ordered comparison, would be refused
  // too.
  if (!(dt > 0)) return Prompt(158, "实验最小扫描时间必须大于零。", SettingsEdit::Edit1);
  // One sub-step a tick is taken, as the message says.
  if (substeps < 1) return Prompt(9621, "每脉扫描次数不能小于1。", SettingsEdit::Edit2);
  if (substeps > kMaxSubsteps)
    return Prompt(9616, "每脉扫描次数不能大于" + std::to_string(kMaxSubsteps) + "。", SettingsEdit::Edit2);
  if (!(pause >= 0)) return Prompt(160, "暂停时刻必须大于或等于零，等于零时不考虑暂停。", SettingsEdit::Edit3);

  for (size_t i = 0; i < kConstants.size(); ++i) s_.*kConstants[i] = constants[i];
  // A 3 from the significant edit is stored as 3, from the decimals edit as -3. The range check
  // above keeps out 0, which could not carry the sign.
  s_.digits = e.significant ? digits : -digits;
  s_.show_axes = e.check[1];
  s_.use_gravity = e.check[2];
  s_.relativity = e.check[3];
  s_.mutual_gravitation = e.check[4];
  s_.mutual_coulomb = e.check[5];
  s_.collisions = e.check[6];
  // The box knows only thin and thick: a stored width of 5 shows as ticked and is saved as 2.
  s_.line_width = e.check[7] ? 2 : 1;
  s_.show_grid = e.check[8];
  s_.show_fine_grid = e.check[9];
  s_.axis_color = e.axis_color;
  s_.dt = dt;
  s_.substeps = substeps;
  s_.pause_time = pause;
  return std::nullopt;
}

std::string SettingsDialogState::HelpText(int button) {
  switch (button) {
    case 1:
      return sys::Tr(161,
                     "这是一个十分重要的参数。它的设定直接关系到实验的精度和动画演示的速度。实验室将以实验最小扫描时间为计算步长，"
                     "逐步计算实验的状态，并对计算出的状态进行演示。从理论上讲，实验最小扫描时间越小，实验的精度可能越高；"
                     "但同时会耗费大量的计算时间，演示的速度也会变慢。在研究宏观世界中，实验最小扫描时间可以设定的大一些，"
                     "而研究微观世界时，应设定的非常小。例如在自由落体实验中设定为0.0002秒左右；在地球人造卫星实验中设定为1.0秒"
                     "左右就可以了。而在电场对电子的加速与偏转的实验中应设定为1e-12秒左右。在具体制作过程中，可以试着找一个比较"
                     "合适的数值。比如说，你觉得实验运行得太快了，你就可以试着减小这个参数，同时仿真的精度也高了；如果你觉得实验"
                     "运行太慢了，你就可以试着增大这个参数。");
    case 2:
      return sys::Tr(162,
                     "每脉扫描次数是指在一次封闭的计算中，连续计算实验最小扫描时间的次数。例如：实验最小扫描时间 是0.001秒，"
                     "每脉扫描时间是100，则在演示中以0.1秒实验时间为单位进行刷新；一般设定为100比较合适。");
    default:
      return sys::Tr(163, "如果把它设置成一个非零的值，软件将每隔等于此值的时间暂停一次，以便于分析和研究实验现象和数据。");
  }
}

void ShowSettingsRefusal(const SettingsRefusal& refusal) {
  sys::Ui().MessageBox(refusal.text, refusal.title, refusal.buttons);
}

}  // namespace mech
