#include "platform/io/program_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace io {

namespace {

uint64_t Little(std::span<const uint8_t> bytes, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint64_t{bytes[at + i]} << (8 * i);
  return v;
}

}  // namespace

std::optional<uint64_t> CheckedSum(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

std::optional<uint64_t> TableEnd(uint64_t offset, uint64_t entry_size, uint64_t count) {
  uint64_t length = 0;
  if (__builtin_mul_overflow(entry_size, count, &length)) return std::nullopt;
  return CheckedSum(offset, length);
}

std::optional<uint64_t> ElfImageSize(std::span<const uint8_t> header) {
  constexpr size_t kHeader64 = 64, kHeader32 = 52;
  if (header.size() < kHeader32 || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[5] != 1) {
    return std::nullopt;
  }
  // Offsets of e_phoff, e_shoff, e_phentsize (then e_phnum, e_shentsize,
  // e_shnum) by class.
  const bool wide = header[4] == 2;
  if (!wide && header[4] != 1) return std::nullopt;
  if (wide && header.size() < kHeader64) return std::nullopt;
  const size_t word = wide ? 8 : 4;
  const size_t phoff_at = wide ? 0x20 : 0x1C, shoff_at = wide ? 0x28 : 0x20, sizes_at = wide ? 0x36 : 0x2A;
  const uint64_t phoff = Little(header, phoff_at, word), shoff = Little(header, shoff_at, word);
  const uint64_t phentsize = Little(header, sizes_at, 2), phnum = Little(header, sizes_at + 2, 2);
  const uint64_t shentsize = Little(header, sizes_at + 4, 2), shnum = Little(header, sizes_at + 6, 2);
  const std::optional<uint64_t> programs = TableEnd(phoff, phentsize, phnum);
  const std::optional<uint64_t> sections = TableEnd(shoff, shentsize, shnum);
  if (!programs || !sections) return std::nullopt;
  return std::max({uint64_t{wide ? kHeader64 : kHeader32}, *programs, *sections});
}

std::optional<uint64_t> ElfImageSize(const FileReader& program) {
  const std::optional<std::vector<uint8_t>> header = program.Read(0, std::min<uint64_t>(program.Size(), 64));
  return header ? ElfImageSize(*header) : std::nullopt;
}

bool NothingAppended(const FileReader& program) {
  const std::optional<uint64_t> image = ElfImageSize(program);
  return image && program.Size() == *image;
}

bool StartsAsElf(std::span<const uint8_t> head) {
  return head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

bool StartsAsElf(const FileReader& file) {
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min<uint64_t>(file.Size(), 4));
  return head && StartsAsElf(*head);
}

bool EndsWithItsImageSize(const FileReader& program, uint64_t image) {
  const uint64_t size = program.Size();
  if (size < image || size - image < 4) return false;
  const std::optional<std::vector<uint8_t>> tail = program.Read(size - 4, 4);
  return tail && Little(*tail, 0, 4) == image;
}

namespace {

// Where the blocks after a program's image stand, as far as a look at them
// tells.
enum class Blocks { kWhole, kCut, kDamaged, kNone };

// The blocks after the image of `image` bytes in `program` (longer than
// it), walked as every bind writes them (a count, then that many bytes): a
// copy cut short ends within them, where a payload damaged otherwise still
// holds them, up to four bytes where its offset was overwritten, or up to
// its offset with bytes appended after it. Every block is walked, however
// many: a bind writes a few hundred, but damaged bytes read as counts may
// make any number of small ones, so their counts are read a window at a
// time, a run of empty ones stepped over in the window, and the bytes of a
// large block stepped over unread. Bytes whose first count no bind writes
// (below 0, or more than the `most_appended` bytes a bind writes after the
// image) are no payload at all.
Blocks WalkBlocks(const FileReader& program, uint64_t image, uint64_t most_appended) {
  const uint64_t size = program.Size();
  if (EndsWithItsImageSize(program, image)) return Blocks::kWhole;
  // One window's storage, filled anew as the walk moves on.
  std::vector<uint8_t> storage(std::min<uint64_t>(uint64_t{1} << 20, size - image));
  uint64_t window_at = 0;
  std::span<const uint8_t> window;
  uint64_t at = image;
  for (bool first = true;; first = false) {
    if (!first && size - at == 4) return Blocks::kDamaged;
    if (size - at < 4) return Blocks::kCut;
    if (at < window_at || at + 4 > window_at + window.size()) {
      const std::span<uint8_t> into(storage.data(), size_t(std::min<uint64_t>(storage.size(), size - at)));
      if (!program.ReadTo(into, at)) return Blocks::kDamaged;
      window = into;
      window_at = at;
    }
    uint64_t word = Little(window, size_t(at - window_at), 4);
    if (first && (word > most_appended || int32_t(word) < 0)) return Blocks::kNone;
    // A run of empty blocks, stepped over where the window holds it: a
    // gigabyte of zeros is a quarter of a milliard of them.
    if (!first) {
      while (word == 0 && size - at > 8 && at + 8 <= window_at + window.size()) {
        at += 4;
        word = Little(window, size_t(at - window_at), 4);
      }
    }
    if (!first && word == image) return Blocks::kDamaged;
    const auto n = static_cast<int32_t>(word);
    at += 4;
    if (n > 0 && uint64_t(n) > size - at) return Blocks::kCut;
    if (n > 0) at += uint64_t(n);
  }
}

}  // namespace

bool ProgramCutShort(const FileReader& program, uint64_t most_appended) {
  const uint64_t size = program.Size();
  const std::optional<std::vector<uint8_t>> head = program.Read(0, std::min<uint64_t>(size, 64));
  if (!head) return false;
  const std::optional<uint64_t> image = ElfImageSize(*head);
  if (!image) {
    // Cut within the ELF header: what is there of it is a little-endian
    // program's (its magic, class, byte order and version), and the rest
    // of the header is not.
    constexpr std::array<std::array<uint8_t, 2>, 7> kIdent = {
        {{0x7F, 0x7F}, {'E', 'E'}, {'L', 'L'}, {'F', 'F'}, {1, 2}, {1, 1}, {1, 1}}};
    if (head->empty() || head->size() >= 64) return false;
    for (size_t i = 0; i < std::min(head->size(), kIdent.size()); ++i)
      if ((*head)[i] != kIdent[i][0] && (*head)[i] != kIdent[i][1]) return false;
    return true;
  }
  if (size < *image) return true;
  // More after the image than any bind writes: no copy of a bound player,
  // cut or whole, and refused by its size, its bytes unread.
  if (size == *image || size - *image > most_appended) return false;
  return WalkBlocks(program, *image, most_appended) == Blocks::kCut;
}

bool AppendedHoldsNoBlocks(const FileReader& program, uint64_t most_appended) {
  const std::optional<uint64_t> image = ElfImageSize(program);
  if (!image || program.Size() <= *image || program.Size() - *image > most_appended) return false;
  return WalkBlocks(program, *image, most_appended) == Blocks::kNone;
}

namespace {

// Reads `count` bytes from `offset` of a program of `size` bytes; nothing
// when the program does not hold them.
using ProgramBytes = std::function<std::optional<std::vector<uint8_t>>(uint64_t offset, uint64_t count)>;

// The program's ELF header, when its header tables lie within its `size`
// bytes.
std::optional<std::vector<uint8_t>> HeaderWithin(uint64_t size, const ProgramBytes& read) {
  std::optional<std::vector<uint8_t>> header = read(0, std::min<uint64_t>(size, 64));
  const std::optional<uint64_t> image = header ? ElfImageSize(*header) : std::nullopt;
  if (!image || *image > size) return std::nullopt;
  return header;
}

bool WholeProgram(uint64_t size, const ProgramBytes& read) {
  const std::optional<std::vector<uint8_t>> header = HeaderWithin(size, read);
  if (!header) return false;
  const std::span<const uint8_t> h(*header);
  const bool wide = h[4] == 2;
  const uint64_t type = Little(h, 0x10, 2);
  constexpr uint64_t kExecutable = 2, kShared = 3;
  if (type != kExecutable && type != kShared) return false;
  const size_t word = wide ? 8 : 4;
  const uint64_t phoff = Little(h, wide ? 0x20 : 0x1C, word);
  const uint64_t phentsize = Little(h, wide ? 0x36 : 0x2A, 2), phnum = Little(h, wide ? 0x38 : 0x2C, 2);
  const uint64_t entry_size = wide ? 56 : 32;
  if (phnum == 0 || phentsize < entry_size) return false;
  // Within the file, as the image size above says; at most 65535 entries.
  const std::optional<std::vector<uint8_t>> table = read(phoff, phentsize * phnum);
  if (!table) return false;
  constexpr uint64_t kLoad = 1;
  bool loads = false;
  for (uint64_t i = 0; i < phnum; ++i) {
    const std::span<const uint8_t> entry = std::span<const uint8_t>(*table).subspan(i * phentsize, entry_size);
    // p_type, then p_offset and p_filesz by class.
    const uint64_t offset = Little(entry, wide ? 0x08 : 0x04, word);
    const uint64_t file_size = Little(entry, wide ? 0x20 : 0x10, word);
    if (offset > size || file_size > size - offset) return false;
    loads = loads || Little(entry, 0, 4) == kLoad;
  }
  return loads;
}

// A player has a few dozen sections, their names a few hundred bytes, its
// mark a name of a few words. Headers that claim more come from a damaged
// or crafted file and are not read: such a file costs a few kilobytes.
constexpr uint64_t kMostSections = 1024;
constexpr uint64_t kMostSectionNameBytes = 64 * 1024;
constexpr uint64_t kMostMarkBytes = 256;

std::optional<std::string> PlayerLab(uint64_t size, const ProgramBytes& read) {
  const std::optional<std::vector<uint8_t>> header = HeaderWithin(size, read);
  if (!header) return std::nullopt;
  const std::span<const uint8_t> h(*header);
  const bool wide = h[4] == 2;
  const size_t word = wide ? 8 : 4;
  // e_shoff, then e_shentsize, e_shnum and e_shstrndx.
  const uint64_t shoff = Little(h, wide ? 0x28 : 0x20, word);
  const size_t sizes_at = wide ? 0x3A : 0x2E;
  const uint64_t shentsize = Little(h, sizes_at, 2), shnum = Little(h, sizes_at + 2, 2);
  const uint64_t names_index = Little(h, sizes_at + 4, 2);
  if (shnum == 0 || shnum > kMostSections || shentsize != (wide ? 64u : 40u) || names_index >= shnum)
    return std::nullopt;
  // Within the file, as the image size says.
  const std::optional<std::vector<uint8_t>> table = read(shoff, shentsize * shnum);
  if (!table) return std::nullopt;
  struct Section {
    uint64_t name, type, offset, size;
  };
  const auto section = [&](uint64_t i) {
    const std::span<const uint8_t> e = std::span<const uint8_t>(*table).subspan(i * shentsize, shentsize);
    return Section{Little(e, 0, 4), Little(e, 4, 4), Little(e, wide ? 0x18 : 0x10, word),
                   Little(e, wide ? 0x20 : 0x14, word)};
  };
  // Read only when the section lies in the file and is no larger than `most`.
  const auto contents = [&](const Section& s, uint64_t most) -> std::optional<std::vector<uint8_t>> {
    const std::optional<uint64_t> end = CheckedSum(s.offset, s.size);
    if (!end || *end > size || s.size > most) return std::nullopt;
    return read(s.offset, s.size);
  };
  constexpr uint64_t kProgramBits = 1, kStringTable = 3;
  const Section names_section = section(names_index);
  if (names_section.type != kStringTable) return std::nullopt;
  const std::optional<std::vector<uint8_t>> names = contents(names_section, kMostSectionNameBytes);
  if (!names) return std::nullopt;
  const std::string_view wanted(kLabSection, sizeof kLabSection);  // with its NUL
  for (uint64_t i = 0; i < shnum; ++i) {
    const Section s = section(i);
    if (s.name > names->size() || names->size() - s.name < wanted.size() ||
        !std::equal(wanted.begin(), wanted.end(), names->begin() + static_cast<std::ptrdiff_t>(s.name)))
      continue;
    if (s.type != kProgramBits) return std::nullopt;
    const std::optional<std::vector<uint8_t>> mark = contents(s, kMostMarkBytes);
    if (!mark) return std::nullopt;
    // The name up to its NUL; whatever pads the section after it is not the name's.
    const std::string name(mark->begin(), std::find(mark->begin(), mark->end(), uint8_t{0}));
    if (std::ranges::find(kLabs, name) == kLabs.end()) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

std::optional<std::string> TemplateRefusal(uint64_t size, const ProgramBytes& read, const std::string& path,
                                           std::string_view lab) {
  if (!WholeProgram(size, read)) return tool_messages::NotAWholeTemplate(path);
  const std::optional<std::string> found = PlayerLab(size, read);
  if (found == lab) return std::nullopt;
  return tool_messages::NotTheLabsTemplate(path, std::string(lab), found.value_or(""));
}

ProgramBytes FileBytes(const FileReader& program) {
  return [&program](uint64_t offset, uint64_t count) { return program.Read(offset, count); };
}

ProgramBytes HeldBytes(std::span<const uint8_t> program) {
  return [program](uint64_t offset, uint64_t count) -> std::optional<std::vector<uint8_t>> {
    if (offset > program.size() || count > program.size() - offset) return std::nullopt;
    const auto from = program.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::vector<uint8_t>(from, from + static_cast<std::ptrdiff_t>(count));
  };
}

}  // namespace

std::string TemplateOpenFailure(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : text::PathErrorWords(errno);
  if (!S_ISREG(st.st_mode)) return text::kNotARegularFile;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text::FileErrorWords(errno);
  close(fd);
  // There and open to read now: what failed was reading it.
  return text::FileErrorWords(EIO);
}

bool WholeProgram(const FileReader& program) { return WholeProgram(program.Size(), FileBytes(program)); }

bool WholeProgram(std::span<const uint8_t> program) { return WholeProgram(program.size(), HeldBytes(program)); }

std::optional<std::string> PlayerLab(const FileReader& program) { return PlayerLab(program.Size(), FileBytes(program)); }

std::optional<std::string> PlayerLab(std::span<const uint8_t> program) {
  return PlayerLab(program.size(), HeldBytes(program));
}

std::optional<std::string> TemplateRefusal(const FileReader& program, const std::string& path, std::string_view lab) {
  return TemplateRefusal(program.Size(), FileBytes(program), path, lab);
}

std::optional<std::string> TemplateRefusal(std::span<const uint8_t> program, const std::string& path,
                                           std::string_view lab) {
  return TemplateRefusal(program.size(), HeldBytes(program), path, lab);
}

}  // namespace io
