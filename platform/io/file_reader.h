#pragma once
// Files read in parts and with a limit: a document is refused by its size
// before its bytes are read, and a player reads the payload at its end
// without its program bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/shared_bytes.h"

namespace io {

// Where the bytes of a file that is not held whole come from (a picture
// decoded as its file is read): fills `into` with the file's bytes from
// `offset`; false when they cannot be had.
using BytePull = std::function<bool(uint64_t offset, std::span<uint8_t> into)>;

// Which file an open file is and the version of it: its device and inode
// (whatever name led to it), its length, and the times of its last write
// and last change, which every write moves and which cannot be set back.
// The same stamp twice is the same bytes, but for a file written over in
// place at its own length within one tick of the file system's clock (a few
// milliseconds); a file replaced by another (as saving one does) is a new
// inode.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_ns = 0, changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// One regular file, open for reading (a FIFO or a folder is not).
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }
  // As it was when it was opened.
  const FileStamp& Stamp() const { return stamp_; }
  // `count` bytes from `offset`; nothing when the file does not hold them all
  // or they cannot be read.
  std::optional<std::vector<uint8_t>> Read(uint64_t offset, uint64_t count) const;
  // The same bytes in storage of their own that no one clears first (the
  // read writes every byte of it): what a large file read whole is held in.
  std::optional<SharedBytes> ReadShared(uint64_t offset, uint64_t count) const;
  // The same `count` bytes handed to `take` a megabyte at a time, so that a
  // large block is copied without being held whole; false once a piece
  // cannot be read or `take` refuses one.
  bool ReadInPieces(uint64_t offset, uint64_t count,
                    const std::function<bool(std::span<const uint8_t> piece)>& take) const;

 private:
  bool ReadInto(uint8_t* into, uint64_t offset, uint64_t count) const;

  int fd_ = -1;
  uint64_t size_ = 0;
  FileStamp stamp_;
};

enum class LimitedRead { kRead, kCannotOpen, kTooLarge };

struct LimitedFile {
  LimitedRead status = LimitedRead::kCannotOpen;
  std::vector<uint8_t> bytes;  // the whole file when read
  uint64_t size = 0;           // the file's length, once it is open (what a refusal by size gives)
};

// The whole file when it is at most `max_bytes` long; a longer one is
// refused by its size, without reading it.
LimitedFile ReadFileAtMost(const std::string& path, uint64_t max_bytes);

// The same, its bytes read by FileReader::ReadShared: for a file that is
// held as SharedBytes once it is read (a lesson, which may be 500 MB).
struct LimitedSharedFile {
  LimitedRead status = LimitedRead::kCannotOpen;
  SharedBytes bytes;
  uint64_t size = 0;
};
LimitedSharedFile ReadSharedFileAtMost(const std::string& path, uint64_t max_bytes);

}  // namespace io
