#pragma once
// A list of text lines, stored on disk as code page 936 with CRLF line ends
// (io::LoadLines, io::SaveLines).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class StringList {
 public:
  StringList() = default;
  explicit StringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // Lines joined with CRLF, each line followed by one (as stored text files hold them).
  std::string Text() const;
  // Splits at CR, LF and CRLF; a final line end does not add an empty line.
  void SetText(std::string_view text);

  size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  const std::string& operator[](size_t i) const { return lines_[i]; }
  std::string& operator[](size_t i) { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace text
