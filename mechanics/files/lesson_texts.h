#pragma once
// What a lesson's file keeps of a text. Lessons are code page 936, which has
// no ², ₀ or ∆, and a stored text ends at its first NUL: a text a teacher
// types or pastes with such a character is refused where it is confirmed,
// naming the characters, and a save, compile or courseware of a lesson that
// holds one anyway is refused rather than written with "?" in its place.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp936.h"

namespace mech {

class ExperimentPieces;

// The characters of `typed` its lesson's file cannot keep, each once: those
// whose code page 936 form does not give them back (text::UnkeptInCp936),
// and a NUL.
std::vector<text::Cp936Unkept> UnkeptInLesson(std::string_view typed);

// What a dialog says of a text (`what`: "注释", "变量名称", …) with
// characters its lesson's file cannot keep: "注释中有实验文件保存不了的字符：
// “²”（U+00B2）。请改用别的写法。" (`advice` last). Nothing when it keeps
// them all.
inline constexpr char kOtherWording[] = "请改用别的写法。";
std::optional<std::string> UnkeptTextRefusal(const std::string& what, std::string_view typed,
                                             const std::string& advice = kOtherWording);
// The same of a font chosen for a note or a point, whose name the lesson
// keeps.
std::optional<std::string> UnkeptFontRefusal(const std::string& font_name);

// The same of several texts (the lines of a note or a program): the first
// line with such a character, named as line N of `what`.
struct UnkeptLineRefusal {
  std::string message;
  size_t line = 0;  // from 0
};
std::optional<UnkeptLineRefusal> UnkeptLinesRefusal(const std::string& what, const std::vector<std::string>& lines);

// A save, compile or courseware of a lesson whose texts its file cannot
// keep (the pieces' TextsNotKept) is refused before anything is written:
// the box says `head` ("保存失败："), the first such text and its characters,
// and that `path` was not written. True when it was refused.
bool RefusedForTexts(const ExperimentPieces& pieces, const std::string& head, const std::string& path);

}  // namespace mech
