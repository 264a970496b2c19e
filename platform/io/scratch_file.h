#pragma once
// Files of a process's own private folder that nothing reads after the
// process ends: written in place, without the sync and rename that keep a
// document whole across a crash, since a crash leaves nothing here worth
// keeping.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace io {

// Creates or truncates the file and writes the bytes, a piece at a time. A
// symbolic link or anything but a regular file at `path` is refused (and
// left as it is), and so is a short write; false then, with the cause in
// `why` in words for the user ("磁盘已满，没有剩余的空间"), and the file
// removed when it was one this write had emptied: a copy cut short holds
// no room.
bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);
bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// The same for bytes that come a piece at a time (a block read from a
// program file in pieces): the file is opened, as WriteScratchFile opens
// it, when the writer is made, and emptied, or (kAppend) kept and written
// behind what it holds. A copy that a write cut short, or that its caller
// gave up before Close (its source could not be read), is removed at once:
// it holds no room while its failure is said.
class ScratchFileWriter {
 public:
  enum Mode { kEmpty, kAppend };
  explicit ScratchFileWriter(std::string path, Mode mode = kEmpty);
  ~ScratchFileWriter();
  ScratchFileWriter(const ScratchFileWriter&) = delete;
  ScratchFileWriter& operator=(const ScratchFileWriter&) = delete;

  // False once a write has failed (the file is then gone).
  bool Append(std::span<const uint8_t> piece);
  // Closes the file: true when all of it was written, and then it stays.
  bool Close();
  bool Failed() const { return error_ != 0; }
  // Why it failed, in words for the user.
  std::string Why() const;

 private:
  void Fail(int error);

  std::string path_;
  int fd_ = -1;
  bool ours_ = false;  // a regular file, which this writer emptied
  int error_ = 0;
  uint64_t written_ = 0;
  int failing_ = 0;
  uint64_t failing_after_ = 0;
};

// For checks of what a full disk does: every scratch file written after
// this fails with `error` (0: none fail), before anything is written, or
// once `after_bytes` of it are.
void FailScratchWritesForTests(int error, uint64_t after_bytes = 0);

}  // namespace io
