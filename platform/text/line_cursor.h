#pragma once
// The lines of a document taken one after the other straight from its bytes.
// Nothing is held per line: a text of millions of empty lines costs its own
// bytes and no more, and a reader that refuses at line 3 has looked at three
// lines. Lines end at CR, LF or CR LF and a final line end adds no empty
// line, as StringList splits them; the count of all lines is known from the
// start, so a count in a document can be held against the lines left.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/cp936.h"

namespace text {

enum class LineEncoding { kUtf8, kCp936 };

class LineCursor {
 public:
  LineCursor(std::string_view bytes, LineEncoding encoding) : bytes_(bytes), encoding_(encoding) {
    for (size_t i = 0; i < bytes_.size(); ++i) {
      const char c = bytes_[i];
      if (c != '\r' && c != '\n') continue;
      ++count_;
      if (c == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n') ++i;
      if (i + 1 == bytes_.size()) return;
    }
    if (!bytes_.empty()) ++count_;
  }

  size_t Count() const { return count_; }
  // Lines taken so far: the 0-based number of the next one.
  size_t Taken() const { return taken_; }
  size_t Left() const { return count_ - taken_; }
  bool AtEnd() const { return taken_ >= count_; }

  // The next line as stored and as UTF-8 text; empty at the end.
  std::string_view PeekRaw() const { return AtEnd() ? std::string_view() : bytes_.substr(at_, LineLength()); }
  std::string Peek() const { return Decoded(PeekRaw()); }
  // Take the next line (nothing at the end).
  std::string_view NextRaw() {
    const std::string_view line = PeekRaw();
    if (!AtEnd()) Advance(line.size());
    return line;
  }
  std::string Next() { return Decoded(NextRaw()); }
  // Passes over up to n lines.
  void Skip(size_t n) {
    for (; n > 0 && !AtEnd(); --n) Advance(LineLength());
  }
  // Moves to 0-based line `line` (at most Count()); earlier lines are found
  // again from the start.
  void MoveTo(size_t line) {
    if (line < taken_) at_ = taken_ = 0;
    Skip(line - taken_);
  }

 private:
  size_t LineLength() const {
    const size_t end = bytes_.find_first_of("\r\n", at_);
    return (end == std::string_view::npos ? bytes_.size() : end) - at_;
  }
  // Past the line and its end: CR LF, CR or LF.
  void Advance(size_t length) {
    at_ += length;
    if (at_ < bytes_.size()) {
      const bool cr = bytes_[at_] == '\r';
      ++at_;
      if (cr && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
    }
    ++taken_;
  }
  std::string Decoded(std::string_view raw) const {
    return encoding_ == LineEncoding::kCp936 ? FromCp936(raw) : std::string(raw);
  }

  std::string_view bytes_;
  LineEncoding encoding_;
  size_t count_ = 0;
  size_t taken_ = 0;
  size_t at_ = 0;  // where the next line starts
};

}  // namespace text
