#pragma once
// Whether bytes a text lab was given to read hold a text at all. A lesson of
// a binary format (a mechanics lesson), a program or a picture read as lines
// stumbled at a number, and the box quoted the bytes it met ("'       5.0d"
// and a run of escapes) without naming the file; a copy cut short is no
// such file, and is said otherwise (text::CutShortWords). Every text lab
// decides it here, by the same rule, in the same words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace io {

// What every lab says of a file that holds nothing at all: it never held a
// lesson, so nothing of it is cut.
inline constexpr char kEmptyFileWords[] = "文件是空的";

// The rule over bytes handed in pieces, in order, for a reader that never
// holds a text whole. No text is a program (its first bytes an ELF magic),
// or bytes where a zero byte is followed by anything but more zero bytes: a
// text never holds one, and a copy that stopped at its end leaves only zero
// bytes after. Another lab's lesson (LessonLab), a binary optics document
// among them, is none of these: it is said for what it is.
class NoTextScan {
 public:
  void Add(std::string_view piece);
  // Why the bytes added are no experiment text, as a clause for a sentence
  // that names the file ("它不是实验文本：第 12 字节是零字节，其后还有内容"),
  // or nothing when they may be one. `first_byte` is where they begin in
  // their file (a player's lesson after its program), so the byte is counted
  // as the file counts it, from 1. `subject` is what the clause says it of:
  // the file named before it, or what a player carries ("它带的实验"), its
  // bytes then counted from the lesson's start.
  std::optional<std::string> Words(uint64_t first_byte = 0, std::string_view subject = "它") const;
  // Whether what follows can change nothing of Words.
  bool Settled() const;

 private:
  bool IsProgram() const;
  std::string start_;  // as much as tells another lab's lesson
  uint64_t seen_ = 0;
  std::optional<uint64_t> zero_;  // where the first zero byte is
  bool more_after_zero_ = false;
};

// The same of bytes held whole.
std::optional<std::string> NoTextWords(std::string_view bytes, uint64_t first_byte = 0,
                                       std::string_view subject = "它");

}  // namespace io
