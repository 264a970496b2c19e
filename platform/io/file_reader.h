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

struct stat;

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

// What sees the writes made to a file a FileReader holds (file_reader.cpp).
struct WriteWatchId {
  int wd = -1;  // -1 for none
  uint64_t generation = 0;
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
  // Why it is not open, in the programs' words (io::UnreadableReason of the
  // open's own error): "文件不存在", a loop of links, a folder on the way
  // that may not be entered, too many open files, ...; empty when it is.
  std::string UnreadableReason() const;
  // True when it is not open because nothing is there by its name (the
  // open found no such file), which each program says in its own sentence.
  bool Missing() const;
  // `count` bytes from `offset`; nothing when the file does not hold them all
  // or they cannot be read, or when the file is no longer as it was opened
  // once they are read (ChangedSinceOpened): every reader takes the bytes
  // it read as one version of the file, the same that its earlier reads
  // of it had, and says a file rewritten under it as such (ReadFailure).
  std::optional<std::vector<uint8_t>> Read(uint64_t offset, uint64_t count) const;
  // The same bytes in storage of their own that no one clears first (the
  // read writes every byte of it): what a large file read whole is held in.
  std::optional<SharedBytes> ReadShared(uint64_t offset, uint64_t count) const;
  // The same bytes, `into.size()` of them, read into storage the caller
  // holds (a file's room reserved whole, filled a piece at a time); false
  // when they cannot all be read.
  bool ReadTo(std::span<uint8_t> into, uint64_t offset) const;
  // The same `count` bytes handed to `take` a megabyte at a time, so that a
  // large block is copied without being held whole; false once a piece
  // cannot be read or `take` refuses one.
  bool ReadInPieces(uint64_t offset, uint64_t count,
                    const std::function<bool(std::span<const uint8_t> piece)>& take) const;
  // Why the last read that gave nothing failed, in the programs' words: that
  // the file changed while it was read ("它在读取时变了，打开时有 N 字节，
  // 现在有 M 字节", or rewritten at its own length), the system's cause
  // (a disk error), or text::kEndedReading for a read the process's ending
  // stopped; empty when no read has failed.
  std::string ReadFailure() const;
  // The same words when the file is no longer as it was opened, read or
  // not: a write was made to it (the kernel tells of any made on this
  // machine through a call, but not one made through a shared mapping of
  // the file), its length or its last write's time moved, or its last
  // change's time, which a write in place moves whatever the write time was
  // put back to; empty when it is. A change of its names alone moves the
  // change time too, and leaves it as it was: a file replaced by another
  // under its name, removed, or given a second name or losing one (as a
  // save keeps the old file while it renames the new one over it), when no
  // write was made to it meanwhile (where the kernel cannot tell, a change
  // of names is taken for a write).
  std::string ChangedSinceOpened() const;
  // How it is no longer as it was opened, the words after the comma in
  // those ("打开时有 N 字节，现在有 M 字节", "在原处被改写了，长度仍是 N 字节"):
  // what a bind says of a file it read in parts. Empty when it is.
  std::string ChangedHow() const;

 private:
  bool ReadInto(uint8_t* into, uint64_t offset, uint64_t count) const;
  // Whether the file, its length and write time as they were and no write
  // seen, changed only in its names since it was opened (`now` is how it
  // stands; `watched`, whether writes to it are seen).
  bool NamesAloneChanged(const struct stat& now, bool watched) const;

  std::string path_;
  int fd_ = -1;
  int open_error_ = 0;          // the open's errno; 0 when it opened but is no plain file
  uint64_t size_ = 0;
  FileStamp stamp_;
  uint64_t links_ = 0;          // its names when it was opened
  WriteWatchId watch_;                     // what sees the writes made to it
  std::optional<uint64_t> writes_at_open_;  // the writes it had seen then; none without one
  mutable int read_error_ = 0;  // the failed read's errno; 0 when the file ended first
  mutable bool read_failed_ = false;
  bool settled_ = false;  // its change time tells every write since it was opened (file_reader.cpp)
  mutable bool watched_ = false;  // WatchReadsForTests's watch was called for it
};

// For tests: `watch` is called with the path of each file a FileReader
// opened, once, before its first read (a test changes the file there);
// nullptr for none.
void WatchReadsForTests(void (*watch)(const std::string& path));

enum class LimitedRead { kRead, kCannotOpen, kTooLarge };

struct LimitedFile {
  LimitedRead status = LimitedRead::kCannotOpen;
  std::vector<uint8_t> bytes;  // the whole file when read
  uint64_t size = 0;           // the file's length, once it is open (what a refusal by size gives)
  std::string reason;          // why it was not read, for kCannotOpen (FileReader's words)
  bool missing = false;        // kCannotOpen because nothing is there by its name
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
  std::string reason;
  bool missing = false;
};
LimitedSharedFile ReadSharedFileAtMost(const std::string& path, uint64_t max_bytes);

}  // namespace io
