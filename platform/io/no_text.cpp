/*
 * Tells programs and binary data from lesson text fed in pieces: Add keeps the start and the first
 * zero byte's offset, from which Words makes its message.
 */
#include "platform/io/no_text.h"

#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"

namespace io {

void NoTextScan::Add(std::string_view piece) {
  if (start_.size() < kLessonStartBytes) start_ += piece.substr(0, kLessonStartBytes - start_.size());
  const uint64_t at = seen_;
  seen_ += piece.size();
  if (!zero_) {
    const size_t zero = piece.find('\0');
    if (zero == std::string_view::npos) return;
    // Counted over all pieces: index 4 in a piece after 10 bytes gives 14, reported as byte 15
    // when first_byte is 0.
    zero_ = at + zero;
    piece.remove_prefix(zero);
  }
  if (!more_after_zero_) more_after_zero_ = piece.find_first_not_of('\0') != std::string_view::npos;
}

bool NoTextScan::IsProgram() const {
  return StartsAsElf({reinterpret_cast<const uint8_t*>(start_.data()), start_.size()});
}

bool NoTextScan::Settled() const {
  // Words also asks LessonLab about start_, so the answer can change until that is full.
  return (more_after_zero_ || IsProgram()) && start_.size() >= kLessonStartBytes;
}

std::optional<std::string> NoTextScan::Words(uint64_t first_byte, std::string_view subject) const {
  if (!IsProgram() && !more_after_zero_) return std::nullopt;
  // An optics header has a zero right after "vqs", so known lessons must pass first.
  if (LessonLab(start_)) return std::nullopt;
  if (IsProgram()) return std::string(subject) + "不是实验文本，是一个程序";
  return std::string(subject) + "不是实验文本：第 " + std::to_string(first_byte + *zero_ + 1) +
         " 字节是零字节，其后还有内容";
}

std::optional<std::string> NoTextWords(std::string_view bytes, uint64_t first_byte,
                                       std::string_view subject) {
  NoTextScan scan;
  scan.Add(bytes);
  return scan.Words(first_byte, subject);
}

}  // namespace io
