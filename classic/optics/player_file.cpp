#include "classic/optics/player_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "classic/optics/experiment_text.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"
#include "platform/text/cp936.h"
#include "platform/text/conversion_message.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"
#include "platform/io/no_text.h"

namespace light {

namespace {

// A player's own headers are a dozen program headers and a few dozen
// sections. Tables that claim more, or entries of another size than the
// ELF class has, come from a damaged or crafted file: they are not read at
// all, so such a file costs a few header bytes, not the gigabyte its
// headers claim.
constexpr uint64_t kMaxProgramHeaders = 64;
constexpr uint64_t kMaxSectionHeaders = 256;

uint64_t Field(const uint8_t* p, size_t bytes, bool big_endian) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const size_t k = big_endian ? i : bytes - 1 - i;
    v = (v << 8) | p[k];
  }
  return v;
}

uint64_t ImageEnd(uint64_t size, const ElfReader& read) {
  uint8_t h[64] = {};
  if (size < 52 || !read(0, 52, h) ||
      std::memcmp(h,
                  "\x7f"
                  "ELF",
                  4) != 0)
    return 0;
  const bool wide = h[4] == 2;
  const bool big = h[5] == 2;
  if (wide && (size < 64 || !read(0, 64, h))) return 0;
  const auto at = [&](size_t offset32, size_t offset64, size_t bytes32, size_t bytes64) {
    return wide ? Field(h + offset64, bytes64, big) : Field(h + offset32, bytes32, big);
  };
  const uint64_t phoff = at(0x1C, 0x20, 4, 8), shoff = at(0x20, 0x28, 4, 8);
  const uint64_t ehsize = at(0x28, 0x34, 2, 2);
  const uint64_t phentsize = at(0x2A, 0x36, 2, 2), phnum = at(0x2C, 0x38, 2, 2);
  const uint64_t shentsize = at(0x2E, 0x3A, 2, 2), shnum = at(0x30, 0x3C, 2, 2);
  uint64_t end = std::min(ehsize, size);
  auto extend = [&](uint64_t offset, uint64_t length) {
    const std::optional<uint64_t> e = io::CheckedSum(offset, length);
    if (e && *e <= size) end = std::max(end, *e);
  };
  // One header table: counted when it lies in the file, and each of its
  // entries' extents with it.
  auto table = [&](uint64_t offset, uint64_t entsize, uint64_t count, uint64_t class_entsize,
                   uint64_t max_count, const std::function<void(const uint8_t*)>& entry) {
    if (count == 0 || count > max_count || entsize != class_entsize) return;
    const std::optional<uint64_t> table_end = io::TableEnd(offset, entsize, count);
    if (!table_end || *table_end > size) return;
    end = std::max(end, *table_end);
    std::vector<uint8_t> bytes(static_cast<size_t>(entsize * count));
    if (!read(offset, bytes.size(), bytes.data())) return;
    for (uint64_t i = 0; i < count; ++i) entry(bytes.data() + i * entsize);
  };
  table(phoff, phentsize, phnum, wide ? 56 : 32, kMaxProgramHeaders, [&](const uint8_t* e) {
    extend(wide ? Field(e + 8, 8, big) : Field(e + 4, 4, big),
           wide ? Field(e + 0x20, 8, big) : Field(e + 0x10, 4, big));
  });
  table(shoff, shentsize, shnum, wide ? 64 : 40, kMaxSectionHeaders, [&](const uint8_t* e) {
    constexpr uint64_t kNoBits = 8;  // a section that takes no room in the file
    if (Field(e + 4, 4, big) == kNoBits) return;
    extend(wide ? Field(e + 0x18, 8, big) : Field(e + 0x10, 4, big),
           wide ? Field(e + 0x20, 8, big) : Field(e + 0x14, 4, big));
  });
  return end;
}

ElfReader MemoryReader(std::span<const uint8_t> file) {
  return [file](uint64_t offset, size_t n, uint8_t* out) {
    if (offset > file.size() || n > file.size() - offset) return false;
    std::memcpy(out, file.data() + offset, n);
    return true;
  };
}

uint64_t OffsetFor(uint64_t image_end) { return std::max(kTextOffset, image_end); }

// A reader for the ELF headers, over the file's bytes.
ElfReader FileElfReader(const io::FileReader& f) {
  return [&f](uint64_t offset, size_t n, uint8_t* out) {
    const std::optional<std::vector<uint8_t>> bytes = f.Read(offset, n);
    if (!bytes) return false;
    std::memcpy(out, bytes->data(), n);
    return true;
  };
}

ExperimentBytes Unread(const std::string& reason) {
  ExperimentBytes out;
  out.reason = reason;
  return out;
}

// The bytes from `offset` to the end of the file, refused when there are
// more than a text may hold.
ExperimentBytes Tail(const io::FileReader& f, uint64_t offset) {
  ExperimentBytes out;
  if (offset >= f.Size()) {
    out.status = ExperimentBytes::Status::Ok;
    return out;
  }
  const uint64_t n = f.Size() - offset;
  if (n > kMaxTextBytes) {
    out.status = ExperimentBytes::Status::TooLong;
    out.length = n;
    return out;
  }
  const std::optional<std::vector<uint8_t>> bytes = f.Read(offset, n);
  if (!bytes) return Unread(f.ReadFailure());
  out.text.assign(bytes->begin(), bytes->end());
  out.status = ExperimentBytes::Status::Ok;
  return out;
}

// Whether a text read whole was cut within its last line all the same:
// it ends inside a character, or it is a bound player's and ends with no
// line end, which bind gives every text it binds.
bool CutWithinItsLastLine(const ExperimentBytes& bytes) {
  const std::string_view text = bytes.text;
  return text::EndsWithinCharacter(text.substr(0, text.find('\0'))) || (bytes.bound && !EndsItsLastLine(text));
}

}  // namespace

uint64_t ElfImageEnd(std::span<const uint8_t> file) { return ImageEnd(file.size(), MemoryReader(file)); }

uint64_t ElfImageEnd(uint64_t size, const ElfReader& read) { return ImageEnd(size, read); }

bool IsProgram(std::span<const uint8_t> head) {
  return io::StartsAsElf(head) || (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z');
}

uint64_t TextOffsetOf(std::span<const uint8_t> file) { return OffsetFor(ElfImageEnd(file)); }

namespace {

// Whether a program file ends before its image does (a linked program ends
// with its section header table), or within its ELF header: a copy that
// stopped within the program. A program padded to the text's offset, with
// no such tables, is whole.
bool CutWithinItsProgram(const io::FileReader& f) {
  if (const std::optional<uint64_t> image = io::ElfImageSize(f)) return f.Size() < *image;
  return f.Size() < 64 && io::StartsAsElf(f);
}

// The text behind a player's image.
ExperimentBytes AppendedTail(const io::FileReader& f, const std::string& player_path) {
  // A copy that stopped within the program itself carries no text: what
  // follows its cut headers' guess is program bytes, not a text past its
  // bound. Said cut, naming the file, as a text cut short is.
  if (CutWithinItsProgram(f)) {
    ExperimentBytes cut = Unread(text::CutShortWords(f.Size()));
    cut.cut_in_program = true;
    return cut;
  }
  const uint64_t image_end = ImageEnd(f.Size(), FileElfReader(f));
  // A look at the headers that failed (the process's ending stopped it, or
  // the file changed) says nothing of where the text begins.
  if (std::string why = f.ReadFailure(); !why.empty()) return Unread(why);
  ExperimentBytes out = Tail(f, OffsetFor(image_end));
  if (out.status == ExperimentBytes::Status::TooLong) out.player = player_path;
  out.bound = true;
  return out;
}

}  // namespace

namespace {

// What was read of the file at `path`, opened as `f`, named by it.
ExperimentBytes Of(const std::string& path, const io::FileReader& f, ExperimentBytes bytes) {
  bytes.path = path;
  bytes.file_size = f.Size();
  return bytes;
}

}  // namespace

ExperimentBytes ReadAppendedText(const std::string& player_path) {
  const io::FileReader f(player_path);
  if (!f.IsOpen()) return Unread(f.UnreadableReason());
  return Of(player_path, f, AppendedTail(f, player_path));
}

ExperimentBytes ReadExperimentFile(const std::string& path) {
  const io::FileReader f(path);
  if (!f.IsOpen()) return Unread(f.UnreadableReason());
  const std::optional<std::vector<uint8_t>> head = f.Read(0, std::min<uint64_t>(f.Size(), 4));
  if (!head) return Unread(f.ReadFailure());
  if (IsProgram(*head)) return Of(path, f, AppendedTail(f, path));
  return Of(path, f, Tail(f, 0));
}

ExperimentBytes ReadBareText(const std::string& path) {
  const io::FileReader f(path);
  if (!f.IsOpen()) return Unread(f.UnreadableReason());
  return Of(path, f, Tail(f, 0));
}

LoadReport LoadExperimentBytes(ObjectTables& t, const ExperimentBytes& bytes,
                               std::vector<std::string>& lines) {
  lines.clear();
  switch (bytes.status) {
    case ExperimentBytes::Status::Unreadable:
      if (bytes.cut_in_program && !bytes.path.empty()) {
        LoadReport cut = RefuseText(t, tool_messages::CannotRead(bytes.path, bytes.reason));
        cut.ended_early = true;
        return cut;
      }
      return RefuseText(t, kMsgTextUnreadable);
    case ExperimentBytes::Status::TooLong: {
      // Named as the user knows the file: by its name.
      const std::string name = text::WellFormedUtf8(io::NameOf(bytes.player.empty() ? bytes.path : bytes.player));
      return RefuseText(t, std::string(kMsgTextTooLong) + "（" +
                               (!bytes.player.empty() ? "“" + name + "”末尾的实验数据"
                                : bytes.path.empty()  ? std::string("这个实验数据")
                                                      : "文件“" + name + "”") +
                               "有 " + std::to_string(bytes.length) + " 字节）");
    }
    case ExperimentBytes::Status::Ok:
      break;
  }
  lines = SplitLines(bytes.text);
  LoadReport report = LoadExperimentLines(t, lines);
  // Another lab's lesson stumbles at its first lines: said for what it is.
  if (!report.complete) {
    if (const auto other = io::AnotherLabsLesson(bytes.text, io::kLightLab)) {
      lines.clear();
      return RefuseText(t, *other);
    }
  }
  if (bytes.path.empty()) return report;
  // Where the file ends, the line the loader still wanted there. A last
  // line without a line end is whole (the format asks none of it), so a
  // text read whole is taken; refused at that very line for what it holds
  // ("-" of "-1"), it was cut within it.
  const auto cut = [&](uint64_t line) {
    return tool_messages::CannotRead(bytes.path, text::CutShortWords(bytes.file_size, line));
  };
  // Lines that ran out are no cut where the file never had any (empty),
  // nor where a zero byte ended the text and more follows it: a copy stops
  // at its end, and those bytes are no lesson's (a program's, a picture's).
  const std::optional<std::string> no_text =
      report.ended_early ? io::NoTextWords(bytes.text, bytes.file_size - bytes.text.size()) : std::nullopt;
  if (report.ended_early && bytes.file_size == 0) {
    report = RefuseText(t, tool_messages::CannotRead(bytes.path, io::kEmptyFileWords));
  } else if (no_text) {
    report = RefuseText(t, tool_messages::CannotRead(bytes.path, *no_text));
  } else if (report.ended_early) {
    report.message = cut(static_cast<uint64_t>(report.line) + 1);
  } else if (const size_t within = text::LineEndedWithin(bytes.text);
             (report.conversion_error && within != 0 && static_cast<size_t>(report.line) + 1 == within) ||
             CutWithinItsLastLine(bytes)) {
    report = RefuseText(t, cut(within));
    if (within != 0) report.line = static_cast<int>(within) - 1;
    report.ended_early = true;
  }
  return report;
}

bool EndsItsLastLine(std::string_view text) {
  if (text.empty() || text.back() == '\n') return true;
  // A lone CR ends the last line of a text whose first line ends so.
  const size_t first_end = text.find_first_of("\r\n");
  return text.back() == '\r' && !text.substr(first_end).starts_with("\r\n");
}

std::vector<uint8_t> BindText(std::span<const uint8_t> player, std::span<const uint8_t> text) {
  const uint64_t offset = TextOffsetOf(player);
  std::vector<uint8_t> out(
      player.begin(), player.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(offset, player.size())));
  out.resize(static_cast<size_t>(offset), 0);
  out.insert(out.end(), text.begin(), text.end());
  if (!EndsItsLastLine(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
    if (!text.empty() && text.back() != '\r') out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

}  // namespace light
