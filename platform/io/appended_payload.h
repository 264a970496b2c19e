#pragma once
// The container that several players carry after their own program bytes: a
// run of blocks (a signed 32-bit little-endian count, then that many bytes)
// starting at the offset held in the file's last four bytes. There is no magic
// number, version or block count: each player knows its own block order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace io {

class FileReader;

class PayloadReader {
 public:
  // Nothing when the file is shorter than four bytes or its stored offset
  // lies outside the file before those four bytes.
  static std::optional<PayloadReader> Open(std::span<const uint8_t> file);

  // The next block's bytes (empty for a count of 0 or below), or nothing
  // when the count or the bytes would run into the last four bytes.
  std::optional<std::span<const uint8_t>> Next();

  size_t Offset() const { return offset_; }
  size_t Position() const { return pos_; }
  // The bytes between the current block and the stored offset at the end.
  size_t Remaining() const { return end_ - pos_; }

 private:
  PayloadReader(std::span<const uint8_t> file, size_t offset)
      : file_(file), offset_(offset), pos_(offset), end_(file.size() - 4) {}

  std::span<const uint8_t> file_;
  size_t offset_;
  size_t pos_;
  size_t end_;
};

// Builds a payload block by block and binds it behind a program's bytes.
class PayloadWriter {
 public:
  void Add(std::span<const uint8_t> bytes);
  void Add(std::string_view bytes);
  // The program, the blocks, then the program's length as the offset.
  // Empty when the result would not fit the 32-bit offset.
  std::vector<uint8_t> Bind(std::span<const uint8_t> program) const;

 private:
  std::vector<uint8_t> blocks_;
};

// Binds blocks behind a program as PayloadWriter does, writing the bound
// file a piece at a time: a block may be a whole open file, read as it is
// written, so a payload of hundreds of megabytes is never held, and what is
// bound is what a caller read from the same open file.
class PayloadFileWriter {
 public:
  void Add(std::vector<uint8_t> bytes);
  // All of the file, as long as it was when it was opened.
  void Add(std::shared_ptr<const FileReader> file);
  // The program, the blocks, then the program's length as the offset,
  // written as WriteExecutable writes a file; false, with the reason, when
  // the result would not fit the 32-bit offset, a file no longer holds what
  // it held when it was opened, or the file cannot be written. Given
  // `unread`, a file (the program or a block) that could not be read whole
  // is pointed to there: that, not the file written, is what failed.
  bool WriteExecutable(const std::string& path, const FileReader& program, std::string* error = nullptr,
                       const FileReader** unread = nullptr) const;

 private:
  struct Block {
    std::vector<uint8_t> bytes;
    std::shared_ptr<const FileReader> file;
  };
  std::vector<Block> blocks_;
};

// Writes a bound program atomically, executable (rwxr-xr-x): whoever finds
// the program under its name finds it whole and runnable.
bool WriteExecutable(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace io
