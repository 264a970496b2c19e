#include "platform/io/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace io {

FileReader::FileReader(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  stamp_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), size_, ns(st.st_mtim),
            ns(st.st_ctim)};
}

FileReader::~FileReader() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::vector<uint8_t>> FileReader::Read(uint64_t offset, uint64_t count) const {
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  uint64_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd_, bytes.data() + done, static_cast<size_t>(count - done),
                            static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // an error, or the file was cut short meanwhile
    done += static_cast<uint64_t>(n);
  }
  return bytes;
}

bool FileReader::ReadInPieces(uint64_t offset, uint64_t count,
                              const std::function<bool(std::span<const uint8_t> piece)>& take) const {
  constexpr uint64_t kPiece = uint64_t(1) << 20;
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  for (uint64_t done = 0; done < count;) {
    const uint64_t n = std::min(kPiece, count - done);
    const std::optional<std::vector<uint8_t>> piece = Read(offset + done, n);
    if (!piece || !take(*piece)) return false;
    done += n;
  }
  return true;
}

LimitedFile ReadFileAtMost(const std::string& path, uint64_t max_bytes) {
  LimitedFile out;
  const FileReader file(path);
  if (!file.IsOpen()) return out;
  out.size = file.Size();
  if (file.Size() > max_bytes) {
    out.status = LimitedRead::kTooLarge;
    return out;
  }
  std::optional<std::vector<uint8_t>> bytes = file.Read(0, file.Size());
  if (!bytes) return out;
  out.status = LimitedRead::kRead;
  out.bytes = std::move(*bytes);
  return out;
}

}  // namespace io
