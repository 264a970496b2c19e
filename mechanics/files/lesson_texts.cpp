/*
 * Finds the characters a lesson's file cannot keep and words the refusals that name them.
 * UnkeptInLesson decides for single texts, fonts and lists of lines, whose functions hand the
 * message back to the caller. RefusedForTexts instead takes the list the pieces have already
 * gathered, shows the box itself and tells the caller to stop by returning true.
 */
#include "mechanics/files/lesson_texts.h"

#include "mechanics/files/experiment_file.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/io/tool_messages.h"
#include "platform/text/unkept_words.h"

namespace mech {
namespace {

constexpr char kCannotKeep[] = "有实验文件保存不了的字符：";

// A text quoted in a message: its first characters, so a long note does not
// fill the box, with a control character (a NUL among them) as a blank.
std::string Shown(const std::string& text) {
  constexpr size_t kShownBytes = 40;
  std::string cut = text::TruncateCp936(text, kShownBytes);
  const bool whole = cut.size() == text.size();
  // The cast matters where char is signed: the bytes of a Chinese character would be negative
  // there and would be blanked as control characters.
  for (char& c : cut)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text::WellFormedUtf8(cut) + (whole ? "" : "…");
}

}  // namespace

std::vector<text::Cp936Unkept> UnkeptInLesson(std::string_view typed) {
  std::vector<text::Cp936Unkept> unkept = text::UnkeptInCp936(typed);
  // However many NULs the text holds, one entry stands for them, ahead of the other characters.
  if (typed.find('\0') != std::string_view::npos) unkept.insert(unkept.begin(), text::Cp936Unkept{0, false});
  return unkept;
}

std::optional<std::string> UnkeptTextRefusal(const std::string& what, std::string_view typed,
                                             const std::string& advice) {
  const std::vector<text::Cp936Unkept> unkept = UnkeptInLesson(typed);
  if (unkept.empty()) return std::nullopt;
  return what + "中" + kCannotKeep + text::UnkeptWords(unkept) + "。" + advice;
}

std::optional<std::string> UnkeptFontRefusal(const std::string& font_name) {
  return UnkeptTextRefusal("字体名“" + text::WellFormedUtf8(font_name) + "”", font_name, "请选择别的字体。");
}

std::optional<UnkeptLineRefusal> UnkeptLinesRefusal(const std::string& what, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto refusal = UnkeptTextRefusal(what + "第" + std::to_string(i + 1) + "行", lines[i]))
      return UnkeptLineRefusal{std::move(*refusal), i};
  }
  return std::nullopt;
}

bool RefusedForTexts(const ExperimentPieces& pieces, const std::string& head, const std::string& path) {
  const std::vector<std::string>& not_kept = pieces.TextsNotKept();
  if (not_kept.empty()) return false;
  const std::string& first = not_kept.front();
  std::string words = head + "实验中的文字“" + Shown(first) + "”" + kCannotKeep +
                      text::UnkeptWords(UnkeptInLesson(first));
  // Only the first text is quoted; with three in the list, this adds that 2 more are alike.
  if (not_kept.size() > 1) words += "（另有 " + std::to_string(not_kept.size() - 1) + " 段文字也是这样）";
  words += "，没有写入" + tool_messages::Quoted(path) + "。";
  sys::Ui().MessageBox(words, sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

}  // namespace mech
