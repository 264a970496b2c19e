/*
 * Reads and writes the blocks carried behind a program. PayloadReader::Open finds the first block
 * through the offset in the last four bytes, and Next then walks forward, one count and its bytes
 * at a time. PayloadWriter gathers the blocks in memory and Bind joins them to the program;
 * PayloadFileWriter keeps a list of blocks and streams the same layout to disk. Both writers
 * refuse a result longer than a signed 32-bit number can hold.
 */
#include "platform/io/appended_payload.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/file_errors.h"

namespace io {

namespace {

// Needs four bytes from `at` on; callers check that first. The value is put together unsigned,
// least byte first, so 2C 01 00 00 gives 300 on a machine of either byte order.
int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
  const uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                     uint32_t(bytes[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::optional<PayloadReader> PayloadReader::Open(std::span<const uint8_t> file) {
  if (file.size() < 4) return std::nullopt;
  const int32_t offset = Int32At(file, file.size() - 4);
  // An offset equal to size - 4 is a payload without blocks: a 100-byte file takes 0 to 96, and at
  // 96 the first Next gives nothing.
  if (offset < 0 || size_t(offset) > file.size() - 4) return std::nullopt;
  return PayloadReader(file, size_t(offset));
}

// The span returned points into the file's bytes, which must outlive it. When there is nothing to
// give, the position stays, so asking again gives the same answer.
std::optional<std::span<const uint8_t>> PayloadReader::Next() {
  if (end_ - pos_ < 4) return std::nullopt;
  const int32_t n = Int32At(file_, pos_);
  if (n <= 0) {
    pos_ += 4;
    return std::span<const uint8_t>();
  }
  // Comparing with what is left, rather than adding to pos_, cannot overflow. With 10 bytes left,
  // the count takes 4 and n may be at most 6.
  if (size_t(n) > end_ - pos_ - 4) return std::nullopt;
  const std::span<const uint8_t> block = file_.subspan(pos_ + 4, size_t(n));
  pos_ += 4 + size_t(n);
  return block;
}

// A block too long for its count is still stored here; Bind then finds the total past its limit
// and returns nothing.
void PayloadWriter::Add(std::span<const uint8_t> bytes) {
  PutInt32(blocks_, uint32_t(bytes.size()));
  blocks_.insert(blocks_.end(), bytes.begin(), bytes.end());
}

void PayloadWriter::Add(std::string_view bytes) {
  Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> PayloadWriter::Bind(std::span<const uint8_t> program) const {
  constexpr size_t kMax = size_t(std::numeric_limits<int32_t>::max());
  // The program is checked first, so that the subtraction after it cannot wrap.
  if (program.size() > kMax || blocks_.size() + 4 > kMax - program.size()) return {};
  std::vector<uint8_t> out;
  out.reserve(program.size() + blocks_.size() + 4);
  out.insert(out.end(), program.begin(), program.end());
  out.insert(out.end(), blocks_.begin(), blocks_.end());
  PutInt32(out, uint32_t(program.size()));
  return out;
}

void PayloadFileWriter::Add(std::vector<uint8_t> bytes) { blocks_.push_back({std::move(bytes), nullptr}); }

// A set `file` is what marks a block as a file's; a null pointer is written as a block of count 0.
void PayloadFileWriter::Add(std::shared_ptr<const FileReader> file) { blocks_.push_back({{}, std::move(file)}); }

bool PayloadFileWriter::WriteExecutable(const std::string& path, const FileReader& program, std::string* error,
                                        const FileReader** unread) const {
  const auto size = [](const Block& b) { return b.file ? b.file->Size() : uint64_t(b.bytes.size()); };
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int32_t>::max());
  uint64_t total = program.Size() + 4;
  // Capping each size keeps huge ones from wrapping the sum, and a capped block still exceeds the
  // limit, as its count adds 4.
  for (const Block& b : blocks_) total += 4 + std::min(size(b), kMax);
  if (total > kMax) {
    if (error) *error = text::FileErrorWords(EFBIG);
    return false;
  }
  // A file goes a piece at a time; one that no longer holds what it held
  // when it was opened fails the write.
  const auto copy = [unread](const FileReader& file, const WritePiece& write) {
    bool written = true;
    if (file.ReadInPieces(0, file.Size(),
                          [&](std::span<const uint8_t> piece) { return written = write(piece.data(), piece.size()); }))
      return true;
    // `written` still true means the output took its last piece, so the source is what failed.
    // Otherwise `unread` is left as it was, and the caller should set it beforehand.
    if (written && unread) *unread = &file;
    return false;
  };
  const auto count = [](uint64_t n, const WritePiece& write) {
    std::vector<uint8_t> bytes;
    PutInt32(bytes, uint32_t(n));
    return write(bytes.data(), bytes.size());
  };
  return WriteFileAtomicBy(
      path,
      [&](const WritePiece& write) {
        if (!copy(program, write)) return false;
        for (const Block& b : blocks_) {
          if (!count(size(b), write)) return false;
          if (b.file ? !copy(*b.file, write) : !write(b.bytes.data(), b.bytes.size())) return false;
        }
        // The program's length is also where the first block starts, which is the offset Open
        // looks for.
        return count(program.Size(), write);
      },
      error, kProgramMode);
}

bool WriteExecutable(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  return WriteFileAtomic(path, bytes, error, kProgramMode);
}

}  // namespace io
