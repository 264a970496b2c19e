#pragma once
// Which lab a lesson is of, told by how its text starts, for a player
// that has refused a text: another lab's lesson is said to be one, naming
// its lab, rather than as the first line its own reader stumbled on (a
// circuit lesson in the classic optics player read as "'Torvane--电学' 不是
// 有效的浮点数值（第 1 行）"). Each lab's lesson starts in its own way:
//   circuit        the line "Torvane--电学"
//   classic circuit "Torvane 电路部分 v" and its version
//   gas law        its format ("2.0"), its title, then two whole numbers
//   optics         the document header, "vqs" at its ninth byte
// A classic optics text starts with the experiment's own name: it is told
// by nothing, and never named here.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace io {

// As much of a text's start as tells another lab's lesson by it.
inline constexpr size_t kLessonStartBytes = 4096;

// The lab (one of kLabs, as the tools name it) whose lesson `start`, the
// first bytes of a text as stored (code page 936), begins as; nothing when
// it begins as none of them. `start` need hold only the first few lines.
std::optional<std::string> LessonLab(std::string_view start);

// What the player of `lab` says of a text it refused that begins as
// another lab's lesson: nothing when it begins as no other lab's.
std::optional<std::string> AnotherLabsLesson(std::string_view start, std::string_view lab);

}  // namespace io
