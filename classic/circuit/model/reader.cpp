#include "classic/circuit/model/reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "classic/circuit/model/event_programs.h"
#include "classic/circuit/model/graph_windows.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"
#include "platform/text/conversion_message.h"
#include "platform/text/cp936.h"
#include "platform/text/hex_digit.h"
#include "platform/io/no_text.h"
#include "platform/text/number.h"
#include "platform/text/pixel_words.h"
#include "platform/io/tool_messages.h"

namespace volt {

namespace {

constexpr std::pair<std::string_view, int32_t> kHeaders[] = {
    {"Torvane 电路部分 v2.0.0.0", 2},
    {"Torvane 电路部分 v3.0.0.0", 3},
    {"Torvane 电路部分 v3.0 Quillmark Merrow", 3},
    {"Torvane 电路部分 v3.2 Quillmark Merrow", -3},
    {"Torvane 电路部分 v3.2 Quillmark", -3},
    {"Torvane 电路部分 v5.0 Quillmark", -4},
    {"Torvane 电路部分 v5.0.0.0", -4},
};

// A graph window's canvas is made before its fields are read; a size beyond
// any screen is refused rather than allocated.
constexpr int kMaxGraphWindowSide = 2048;
constexpr size_t kHexLineDigits = 2048;
// Longer than any of the headers as stored.
constexpr size_t kLongestHeaderBytes = 64;
constexpr int kHexLineBytes = 1024;

struct ReadError {
  std::string message;
  // The text ended where a line was due: a file cut short.
  bool ends_early = false;
};

// The lines of the text, consumed strictly from the front, each decoded only
// when it is taken. A line ends at CR, LF or CR LF, and a last line end adds
// no empty line. The bytes are a text in memory or a file read a piece at a
// time, so a text of pictures as large as the budget allows is never held
// whole: only the piece at hand, or a longer line that is allowed whole.
//
// The pictures' hexadecimal lines are what the text's cap leaves room for;
// every other line counts against kMaxOtherTextBytes, and a line is looked
// at no further than what it may hold, so a line of a hundred megabytes is
// refused before it is held, let alone decoded.
class Lines {
 public:
  explicit Lines(std::span<const uint8_t> bytes)
      : held_(reinterpret_cast<const char*>(bytes.data()), bytes.size()), size_(bytes.size()), read_(bytes.size()) {}
  Lines(const TextInFile& text, std::string path)
      : file_(&text.file), offset_(text.offset), copy_(text.copy), path_(std::move(path)), size_(text.length), read_(0) {}

  // Number (from 1) of the line taken next.
  int Number() const { return int(std::min<uint64_t>(taken_, INT32_MAX - 1)) + 1; }
  // The bytes not yet taken.
  uint64_t BytesLeft() const { return size_ - (read_ - (held_.size() - at_)); }
  bool AtEnd() {
    while (at_ == held_.size() && read_ < size_) ReadOn();
    return at_ == held_.size();
  }
  // The next line as stored, not taken, when it holds at most `most` bytes;
  // nothing at the end or for a longer line.
  std::optional<std::string_view> Peek(size_t most) {
    if (!Find(most)) return std::nullopt;
    return held_.substr(at_, line_end_ - at_);
  }

  std::string Text() { return text::FromCp936(Raw()); }
  // The next line as stored (code page 936 bytes), valid until the next
  // line is taken.
  std::string_view Raw() {
    // A line end counts too: a text of empty lines is no free text.
    const std::optional<std::string_view> line =
        other_left_ > 0 ? Peek(size_t(other_left_ - 1)) : std::optional<std::string_view>();
    if (!line) {
      if (AtEnd()) throw ReadError{text::EndOfTextMessage(size_t(Number())), true};
      throw ReadError{"实验文件第 " + std::to_string(Number()) + " 行：图片以外的内容合计超过 " +
                      std::to_string(kMaxOtherTextBytes >> 20) + " MiB（" + std::to_string(kMaxOtherTextBytes) +
                      " 字节）。"};
    }
    other_left_ -= line->size() + 1;
    Take();
    return *line;
  }
  // A line of a picture's hexadecimal digits, which should hold `digits`:
  // nothing when it holds another count.
  std::optional<std::string_view> Hex(size_t digits) {
    const std::optional<std::string_view> line = Peek(digits);
    if (!line) {
      if (AtEnd()) throw ReadError{text::EndOfTextMessage(size_t(Number())), true};
      return std::nullopt;
    }
    if (line->size() != digits) return std::nullopt;
    Take();
    return line;
  }
  int32_t Int() {
    const int at = Number();
    const std::string s = Text();
    int v = 0;
    if (!text::TryStrToInt(s, v)) throw ReadError{text::NotANumberMessage(s, text::NumberKind::Integer, size_t(at))};
    return v;
  }
  double Real() {
    const int at = Number();
    const std::string s = Text();
    double v = 0;
    if (!text::TryStrToFloat(s, v)) throw ReadError{text::NotANumberMessage(s, text::NumberKind::Real, size_t(at))};
    return v;
  }
  // A count of records or lines, 0 to max.
  int32_t Count(int32_t max) {
    const int at = Number();
    const int32_t n = Int();
    if (n < 0 || n > max)
      throw ReadError{"实验文件第 " + std::to_string(at) + " 行的数量 " + std::to_string(n) + " 不在 0 到 " +
                      std::to_string(max) + " 之间。"};
    return n;
  }
  bool Flag(std::string_view truth) { return Text() == truth; }
  void Skip() { Raw(); }
  // Whether all that is left is one short line without a line end: a text
  // cut within a line the reading did not take (a marker it looks for).
  bool OnlyAnUnendedLineLeft() {
    if (AtEnd() || BytesLeft() > kLongestHeaderBytes || !Find(kLongestHeaderBytes)) return false;
    return read_ == size_ && line_end_ == held_.size() && next_ == line_end_;
  }
  // Whether the text's last byte ends a line, as every writer leaves it.
  bool EndsItsLastLine() {
    if (size_ == 0) return true;
    char last = 0;
    if (!file_) {
      last = held_.back();
    } else {
      const std::optional<std::vector<uint8_t>> byte = file_->Read(offset_ + size_ - 1, 1);
      if (!byte) return true;  // unread, it is not judged
      last = char((*byte)[0]);
    }
    // A lone CR ends the last line only of a text whose lines end so.
    return last == '\n' || (last == '\r' && !crlf_);
  }
  // Whether the text's last line ends inside a character, told from its
  // last bytes back to one no character continues with (a line end among
  // them), read further back only while there is none.
  bool EndsWithinCharacter() {
    for (uint64_t want = 64;; want *= 16) {
      const uint64_t n = std::min<uint64_t>(want, size_);
      std::string tail;
      if (!file_) {
        tail = std::string(held_.substr(held_.size() - size_t(n)));
      } else {
        const std::optional<std::vector<uint8_t>> bytes = file_->Read(offset_ + size_ - n, size_t(n));
        if (!bytes) return false;  // unread, it is not judged
        tail.assign(bytes->begin(), bytes->end());
      }
      if (n == size_ || text::HoldsACharacterEnd(tail)) return text::EndsWithinCharacter(tail);
    }
  }
  // What is held from the next line on, at most `most` bytes: after a look
  // at the first line, the start of the text.
  std::string_view HeldAhead(size_t most) const { return held_.substr(at_, std::min(most, held_.size() - at_)); }

 private:
  static constexpr size_t kPiece = size_t(1) << 20;

  // Finds where the next line ends when it holds at most `most` bytes,
  // reading on no further than that takes; false at the end of the text or
  // for a longer line.
  bool Find(size_t most) {
    if (found_) return line_end_ - at_ <= most;
    for (;;) {
      const std::string_view ahead = held_.substr(at_, std::min<size_t>(held_.size() - at_, most + 1));
      const size_t end = ahead.find_first_of("\r\n");
      // A CR at the end of what is held may be the first half of CR LF.
      if (end != std::string_view::npos && (ahead[end] == '\n' || at_ + end + 1 < held_.size() || read_ == size_)) {
        line_end_ = at_ + end;
        next_ = line_end_ + 1 + (ahead[end] == '\r' && line_end_ + 1 < held_.size() && held_[line_end_ + 1] == '\n');
        crlf_ = crlf_ || next_ == line_end_ + 2;
        return found_ = true;
      }
      if (end == std::string_view::npos && ahead.size() > most) return false;
      if (read_ == size_) {
        if (at_ == held_.size()) return false;
        line_end_ = next_ = held_.size();
        return found_ = true;
      }
      ReadOn();
    }
  }
  void Take() {
    at_ = next_;
    found_ = false;
    ++taken_;
  }
  // Keeps what is not yet taken and reads the next piece after it.
  void ReadOn() {
    const size_t kept = held_.size() - at_;
    const size_t want = size_t(std::min<uint64_t>(kPiece, size_ - read_));
    if (buffer_.size() < kept + want) {
      std::vector<char> grown(std::max(kept + want, 2 * buffer_.size()));
      std::copy_n(held_.data() + at_, kept, grown.data());
      buffer_ = std::move(grown);
    } else {
      std::copy_n(held_.data() + at_, kept, buffer_.data());
    }
    const std::optional<std::vector<uint8_t>> piece = file_->Read(offset_ + read_, want);
    // Said as every tool says a file it cannot read: the file and why.
    if (!piece) throw ReadError{tool_messages::CannotRead(path_, file_->ReadFailure())};
    if (copy_) copy_(*piece);
    std::copy(piece->begin(), piece->end(), buffer_.begin() + long(kept));
    read_ += want;
    held_ = std::string_view(buffer_.data(), kept + want);
    at_ = 0;
    // Positions found in the bytes before were moved with them.
    found_ = false;
  }

  const io::FileReader* file_ = nullptr;
  uint64_t offset_ = 0;  // where the text starts in the file
  std::function<void(std::span<const uint8_t>)> copy_;
  std::string path_;
  std::vector<char> buffer_;
  std::string_view held_;  // the bytes of the text at hand; those before at_ are taken
  uint64_t size_;          // of the whole text
  uint64_t read_;          // bytes of the text up to the end of held_
  size_t at_ = 0;
  // Where the next line ends and the one after it starts, once found.
  bool found_ = false;
  size_t line_end_ = 0, next_ = 0;
  uint64_t taken_ = 0;
  uint64_t other_left_ = kMaxOtherTextBytes;
  // A line found so far ended in CR LF.
  bool crlf_ = false;
};

}  // namespace

std::string PicturePartWords(int64_t pixels) {
  return text::PixelPartWords(uint64_t(std::max<int64_t>(pixels, 0)), uint64_t(kMaxPicturePixels));
}

namespace {

// The refusal of a picture or graph window the budget has no room for: where
// it is, its size and what the pictures before it already take.
// `components` is what the component pictures will take after the text.
ReadError OverBudget(const std::string& where, PictureSize size, const PixelBudget& budget, int64_t components = 0) {
  return ReadError{std::string(kMsgPicturesTooLarge) + "（" + where + " " + std::to_string(size.width) + " × " +
                   std::to_string(size.height) + "，" + PicturePartWords(size.Pixels()) + "，之前的图片已有 " +
                   PicturePartWords(budget.Spent()) +
                   (components > 0 ? "，器件图片要用 " + PicturePartWords(components) : "") + "）"};
}

// The character that starts at `at` of a line as stored, as a user reads
// it: one that prints (a Chinese one decoded from code page 936) between
// quotes, any other by its first byte's value.
std::string CharacterAt(std::string_view line, size_t at) {
  const auto c = uint8_t(line[at]);
  if (c > 0x20 && c < 0x7F) return "'" + std::string(1, char(c)) + "'";
  if (c >= 0x80) {
    const std::string decoded = text::FromCp936(line.substr(at, 2));
    // The first code point and its bytes; a byte that starts no character
    // decodes to one of its own (text::kRawByteBase + the byte), which says
    // nothing to a reader.
    const auto lead = uint8_t(decoded[0]);
    const size_t n = std::min(decoded.size(), size_t(lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4));
    char32_t first = lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) first = first << 6 | (uint8_t(decoded[k]) & 0x3F);
    if (first < text::kRawByteBase || first > text::kRawByteBase + 0xFF) return "'" + decoded.substr(0, n) + "'";
  }
  return text::CFormat("0x%02X", c);
}

// The bytes of a picture block, a line of digits at a time: the full lines
// of kHexLineBytes, then the last line. Each line is checked for its length
// as it is taken; a fault stops the pieces and is kept for the reader to
// report.
class HexLines : public BmpPieces {
 public:
  HexLines(Lines& in, int32_t full, int32_t last) : in_(in), full_(full), last_(last) {}

  uint64_t FileBytes() const { return uint64_t(full_) * kHexLineBytes + uint64_t(last_); }
  // The bytes of the first line: the bitmap's header (or all of a file of
  // fewer bytes).
  std::span<const uint8_t> Head() {
    if (taken_ == 0) Next();
    return line_;
  }
  bool Read(std::span<uint8_t> into) override {
    while (!into.empty() && !error_) {
      if (at_ == line_.size() && !Next()) break;
      const size_t n = std::min(into.size(), line_.size() - at_);
      std::copy_n(line_.begin() + long(at_), n, into.begin());
      at_ += n;
      into = into.subspan(n);
    }
    return into.empty();
  }
  // The fault that stopped the pieces, if any, thrown.
  void ThrowFault() const {
    if (error_) throw *error_;
  }
  // Takes the lines the pieces were not read to, so that the text goes on
  // after the block whatever its maker read, and throws a fault.
  void Finish() {
    while (Next()) {
    }
    ThrowFault();
  }

 private:
  // Takes the next line; false after the last one or on a fault.
  bool Next() {
    if (error_ || taken_ > full_) return false;
    const int at = in_.Number();
    // Lengths are counted in the file's bytes, as the digits are.
    const size_t digits = taken_ < full_ ? kHexLineDigits : size_t(last_) * 2;
    try {
      const std::optional<std::string_view> line = in_.Hex(digits);
      if (!line)
        throw ReadError{"实验文件第 " + std::to_string(at) + " 行的图片数据长度不对（应为 " +
                        std::to_string(digits) + " 个十六进制数字）。"};
      line_.resize(digits / 2);
      for (size_t d = 0; d < digits; d += 2) {
        const int hi = text::kHexDigitValues[uint8_t((*line)[d])], lo = text::kHexDigitValues[uint8_t((*line)[d + 1])];
        // Read as some other digit, a character would draw pixels the
        // picture never had.
        if (hi < 0 || lo < 0) throw NotADigit(at, *line, hi < 0 ? d : d + 1);
        line_[d / 2] = uint8_t(hi << 4 | lo);
      }
    } catch (const ReadError& e) {
      error_ = e;
      return false;
    }
    ++taken_;
    at_ = 0;
    return true;
  }

  // The refusal of a picture line whose character at `at` is no digit.
  // Every byte before it is a digit, so it starts a character, and its
  // place is counted in characters as in bytes.
  static ReadError NotADigit(int line_number, std::string_view line, size_t at) {
    return ReadError{std::string(kMsgHexDataError) + "（实验文件第 " + std::to_string(line_number) + " 行第 " +
                     std::to_string(at + 1) + " 个字符 " + CharacterAt(line, at) + " 不是十六进制数字）"};
  }

  Lines& in_;
  const int32_t full_, last_;
  int32_t taken_ = 0;  // lines taken
  std::vector<uint8_t> line_;
  size_t at_ = 0;  // bytes of line_ read
  std::optional<ReadError> error_;
};

// One picture block: the count of full lines, the byte count of the last
// line, the full lines and the last line; the bytes form a bitmap file. Its
// header, in the first line, and the length the counts give weigh it
// against the pictures' budget, and against what its block holds, before
// the rest of the block is read: a header claiming more than either costs
// a line. The maker then decodes the rest as it is read.
PicturePtr ReadPictureBlock(Lines& in, PictureMaker& maker, PixelBudget& budget, int64_t components) {
  const int first = in.Number();
  // Each full line holds its digits and a line end.
  const int32_t full = in.Count(int32_t(std::min<uint64_t>(in.BytesLeft() / (kHexLineDigits + 1), INT32_MAX)));
  const int32_t last = in.Count(kHexLineBytes);
  HexLines block(in, full, last);
  const std::span<const uint8_t> head = block.Head();
  block.ThrowFault();
  const std::optional<PictureSize> size = maker.BmpSize(head, block.FileBytes());
  const auto unreadable = [first](const char* why) {
    return ReadError{"实验文件第 " + std::to_string(first) + " 行起的图片无法读取（" + why + "）。"};
  };
  if (!size) throw unreadable("不是可用的位图文件：文件头不对，或像素数据不全");
  // The component pictures come after the text: what they take stays free.
  if (size->Pixels() > kMaxPicturePixels - budget.Spent() - components || !budget.Spend(size->Pixels()))
    throw OverBudget("第 " + std::to_string(first) + " 行起的图片", *size, budget, components);
  PicturePtr picture = maker.FromBmpPieces(block.FileBytes(), block);
  block.Finish();
  if (!picture) throw unreadable("位图的像素数据无法解码");
  return picture;
}

// The fields ("{name}") a note line may expand, counted as the expansion
// finds them: a brace and the first closing brace after it.
size_t FieldsIn(std::string_view line) {
  size_t fields = 0;
  for (size_t open = line.find('{'); open != std::string_view::npos; open = line.find('{', open)) {
    const size_t close = line.find('}', open + 1);
    if (close == std::string_view::npos) break;
    ++fields;
    open = close + 1;
  }
  return fields;
}

void ReadPins(Lines& in, std::array<Offset, 8>& pins) {
  for (Offset& o : pins) {
    o.dx = in.Int();
    o.dy = in.Int();
  }
}

class ExperimentReader {
 public:
  ExperimentReader(VoltScene& s, Lines& in, PictureMaker& maker, const ComponentPicturePixels& components)
      : s_(s), in_(in), maker_(maker), components_(components) {}

  void Read(int32_t format) {
    ReadParts();
    ReadRheostats();
    ReadWires();
    ReadDualMeters(s_.dual_voltmeter_table, format, 1e8, 4e8);
    ReadDualMeters(s_.dual_ammeter_table, format, 1e-8, 4e-8);
    ReadSpdts();
    ReadRelays();
    ReadNotes();
    if (format == -3 || format == -4) ReadBlackBoxes();
    if (format == -4) {
      ReadVariables();
      ReadGraphWindows();
      if (NextIs("图片")) ReadUserPictures();
      if (NextIs("程序")) ReadPrograms();
    }
  }

  int32_t max_id = 0;
  PixelBudget budget;

 private:
  int32_t Section(int32_t capacity) {
    in_.Skip();
    return in_.Count(capacity);
  }
  void Id(int32_t id) { max_id = std::max(max_id, id); }
  // Whether the next line is the marker, looking no further into it.
  bool NextIs(std::string_view marker) {
    const std::string stored = text::ToCp936(marker);
    if (in_.Peek(stored.size()) != stored) return false;
    in_.Skip();
    return true;
  }

  void ReadParts() {
    const int32_t n = Section(kParts);
    for (int32_t i = 0; i < n; ++i) {
      PART_REC p;
      p.name = in_.Text();
      p.kind = in_.Int();
      p.orientation = in_.Int();
      p.show_value = in_.Int();
      p.open = in_.Int();
      p.x = in_.Int();
      p.y = in_.Int();
      p.node_a = in_.Int();
      p.node_b = in_.Int();
      p.own_id = in_.Int();
      for (double& v : p.value) v = in_.Real();
      ReadPins(in_, p.pin_a);
      ReadPins(in_, p.pin_b);
      ReadPins(in_, p.half_size);
      Id(p.own_id);
      s_.part_table[size_t(i)] = std::move(p);
    }
  }

  void ReadRheostats() {
    const int32_t n = Section(kRheostats);
    for (int32_t i = 0; i < n; ++i) {
      // Offsets are not stored: they keep what the table had.
      RHEOSTAT_REC r = s_.rheostat_table[size_t(i)];
      r.name = in_.Text();
      r.x = in_.Int();
      r.y = in_.Int();
      r.in_use = in_.Int();
      r.show_value = in_.Int();
      r.total_resistance = in_.Real();
      r.rheostat_param = in_.Real();
      r.slider_position = in_.Real();
      for (double& part : r.resistance_parts) part = in_.Real();
      for (int32_t& id : r.branch_ids) id = in_.Int();
      r.terminal[0].id = in_.Int();
      r.inner_nodes[0] = in_.Int();
      r.inner_nodes[1] = in_.Int();
      r.terminal[1].id = in_.Int();
      r.terminal[2].id = in_.Int();
      r.inner_nodes[2] = in_.Int();
      r.inner_nodes[3] = in_.Int();
      r.terminal[3].id = in_.Int();
      Id(r.branch_ids[3]);
      s_.rheostat_table[size_t(i)] = std::move(r);
    }
  }

  void ReadWires() {
    const int32_t n = Section(kWires);
    for (int32_t i = 0; i < n; ++i) {
      WIRE_REC w = s_.wire_table[size_t(i)];
      w.name = in_.Text();
      w.colour = in_.Int();
      w.end_a_id = in_.Int();
      w.end_b_id = in_.Int();
      w.point_count = in_.Count(kWirePoints);
      for (int32_t k = 0; k < w.point_count; ++k) {
        w.points[size_t(k)].x = in_.Int();
        w.points[size_t(k)].y = in_.Int();
      }
      w.wire_kind = in_.Int();
      w.own_id = in_.Int();
      Id(w.own_id);
      s_.wire_table[size_t(i)] = std::move(w);
    }
  }

  void ReadDualMeters(std::array<DUAL_METER_REC, kDualMeters>& table, int32_t format, double old_low,
                      double old_high) {
    const int32_t n = Section(kDualMeters);
    for (int32_t i = 0; i < n; ++i) {
      DUAL_METER_REC m = table[size_t(i)];
      m.name = in_.Text();
      m.x = in_.Int();
      m.y = in_.Int();
      if (format == 2) {
        m.resistance_low = old_low;
        m.resistance_high = old_high;
      } else {
        m.resistance_low = in_.Real();
        m.resistance_high = in_.Real();
      }
      m.orientation = in_.Int();
      m.meter_param = in_.Int();
      m.terminal[0].id = in_.Int();
      m.inner_id = in_.Int();
      m.terminal[1].id = in_.Int();
      m.terminal[2].id = in_.Int();
      m.branch_id = in_.Int();
      m.last_id = in_.Int();
      Id(m.last_id);
      table[size_t(i)] = std::move(m);
    }
  }

  void ReadSpdts() {
    const int32_t n = Section(kSpdts);
    for (int32_t i = 0; i < n; ++i) {
      SPDT_REC t = s_.spdt_table[size_t(i)];
      t.name = in_.Text();
      t.x = in_.Int();
      t.y = in_.Int();
      t.in_use = in_.Int();
      t.spdt_param = in_.Int();
      t.position = in_.Int();
      t.terminal[0].id = in_.Int();
      t.terminal[1].id = in_.Int();
      t.branch2_node = in_.Int();
      t.terminal[2].id = in_.Int();
      t.branch1_id = in_.Int();
      t.last_id = in_.Int();
      Id(t.last_id);
      s_.spdt_table[size_t(i)] = std::move(t);
    }
  }

  void ReadRelays() {
    const int32_t n = Section(kRelays);
    for (int32_t i = 0; i < n; ++i) {
      RELAY_REC r = s_.relay_table[size_t(i)];
      r.name = in_.Text();
      r.x = in_.Int();
      r.y = in_.Int();
      r.in_use = in_.Int();
      r.show_value = in_.Int();
      r.pulled_in = in_.Int();
      r.coil_resistance = in_.Real();
      r.pull_in_current = in_.Real();
      for (Terminal& t : r.terminal) t.id = in_.Int();
      r.branch_id = in_.Int();
      r.last_id = in_.Int();
      Id(r.last_id);
      s_.relay_table[size_t(i)] = std::move(r);
    }
  }

  void ReadNotes() {
    const int32_t n = Section(kNotes);
    for (int32_t i = 0; i < n; ++i) {
      NOTE_REC note;
      note.in_use = in_.Int();
      note.x = in_.Int();
      note.y = in_.Int();
      note.width = in_.Int();
      note.height = in_.Int();
      note.charset = uint8_t(in_.Int());
      note.colour = in_.Int();
      note.font_height = in_.Int();
      note.pitch = uint8_t(in_.Int());
      note.font_size = in_.Int();
      for (uint8_t bit : {kNoteBold, kNoteItalic, kNoteUnderline, kNoteStrikeOut})
        if (in_.Flag("1")) note.style |= bit;
      note.font_name = in_.Text();
      const int32_t lines = in_.Count(kMaxNoteLines);
      size_t fields = 0;
      for (int32_t k = 0; k < lines; ++k) {
        const int at = in_.Number();
        if (++note_lines_ > kMaxNoteLinesInAll)
          throw ReadError{"实验文件第 " + std::to_string(at) + " 行：注释合计超过 " + std::to_string(kMaxNoteLinesInAll) +
                          " 行。"};
        note.lines.push_back(in_.Text());
        fields += FieldsIn(note.lines.back());
        if (fields > kMaxNoteFields)
          throw ReadError{"实验文件第 " + std::to_string(at) + " 行：一个注释中的变量域超过 " +
                          std::to_string(kMaxNoteFields) + " 个。"};
      }
      s_.note_table[size_t(i)] = std::move(note);
    }
  }

  void ReadBlackBoxes() {
    const int32_t n = Section(kBlackBoxes);
    for (int32_t i = 0; i < n; ++i) {
      BLACK_BOX_REC b;
      b.in_use = in_.Int();
      b.left = in_.Int();
      b.top = in_.Int();
      b.width = in_.Int();
      b.height = in_.Int();
      b.colour = in_.Int();
      b.password = in_.Text();
      s_.black_box_table[size_t(i)] = std::move(b);
    }
  }

  void ReadVariables() {
    const int32_t n = Section(kVariables);
    for (int32_t i = 0; i < n; ++i) {
      BL v;
      v.stored_int_1 = in_.Int();
      v.stored_int_2 = in_.Int();
      v.name = in_.Text();
      v.description = in_.Text();
      v.value = in_.Text();
      v.initial = in_.Text();
      v.binding = in_.Text();
      s_.allbl.bl.Set(size_t(i), std::move(v));
      s_.allbl.count = i + 1;
    }
    // A count of 0 keeps the clock: record 0 stays "t" from the reset.
    s_.allbl.count = std::max(n, 1);
    s_.allbl.bl.SetValue(0, "0");
  }

  void ReadGraphWindows() {
    const int32_t n = Section(kGraphWindows);
    for (int32_t i = 0; i < n; ++i) {
      const int at = in_.Number();
      const int32_t w = in_.Int(), h = in_.Int();
      if (w < 0 || h < 0 || w > kMaxGraphWindowSide || h > kMaxGraphWindowSide)
        throw ReadError{"实验文件第 " + std::to_string(at) + " 行的图表窗口大小 " + std::to_string(w) + "×" +
                        std::to_string(h) + " 超出范围。"};
      GRAPH_WINDOW_REC g = s_.graph_window_table[size_t(i)];
      g.x_unit = in_.Real();
      g.y_unit = in_.Real();
      g.x_step = float(in_.Real());
      g.y_step = float(in_.Real());
      g.origin_dx = float(in_.Real());
      g.origin_dy = float(in_.Real());
      g.back_colour = in_.Int();
      g.axis_colour = in_.Int();
      g.label_colour = in_.Int();
      g.show_axes = in_.Flag("true");
      g.show_major = in_.Flag("true");
      g.major_style = in_.Text();
      g.show_minor = in_.Flag("true");
      g.minor_style = in_.Text();
      g.show_labels = in_.Flag("true");
      g.line_width = in_.Int();
      g.in_use = in_.Int();
      g.x = in_.Int();
      g.y = in_.Int();
      g.transparent = in_.Int();
      g.state = in_.Int();
      for (GraphCurve& c : g.curve) {
        c.colour = in_.Int();
        c.kept_1 = in_.Int();
        c.x_name = in_.Text();
        c.y_name = in_.Text();
        c.kept_2 = in_.Int();
        c.prev_x = in_.Real();
        c.cur_x = in_.Real();
        c.kept_3 = in_.Int();
        c.prev_y = in_.Real();
        c.cur_y = in_.Real();
      }
      KeepGraphScaleUsable(g);
      if (!budget.Spend(int64_t{w} * h))
        throw OverBudget("第 " + std::to_string(at) + " 行的图表窗口", PictureSize{w, h}, budget);
      s_.graph_bitmaps[size_t(i)] = maker_.Blank(w, h);
      s_.graph_window_table[size_t(i)] = std::move(g);
    }
  }

  void ReadUserPictures() {
    const int32_t n = in_.Count(kUserPictures);
    // The components were read before the pictures.
    const int64_t components = n > 0 && components_ ? std::clamp<int64_t>(components_(s_), 0, kMaxPicturePixels) : 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = in_.Int(), y = in_.Int(), in_use = in_.Int();
      PicturePtr picture = ReadPictureBlock(in_, maker_, budget, components);
      USER_PICTURE_REC& u = s_.user_picture_table[size_t(i)];
      u.x = x;
      u.y = y;
      u.in_use = in_use;
      u.bitmap = std::move(picture);
    }
  }

  void ReadPrograms() {
    const int32_t n = in_.Count(kPrograms);
    for (int32_t i = 0; i < n; ++i) {
      CX& target = s_.allcx.cx[size_t(i)];
      const int32_t m = in_.Count(kProgramLines);
      std::array<int32_t, 3> words;
      for (int32_t& w : words) w = in_.Int();
      std::vector<std::string> lines;
      for (int32_t k = 0; k < m; ++k) {
        const int at = in_.Number();
        lines.push_back(in_.Text());
        // A statement too long to run stops the run that reaches it, as a
        // wrong statement does: a long comment, or a long line in a program
        // no run reaches, keeps the experiment from nobody. Only a line
        // longer than any a lesson writes is refused here.
        if (!ProgramLineFits(lines.back()))
          throw ReadError{"实验文件第 " + std::to_string(at) + " 行：程序的一行超过 " +
                          std::to_string(kProgramTextLineBytes) + " 字节。"};
      }
      target.line_count = m;
      target.words = words;
      target.lines = std::move(lines);
      s_.allcx.count = i + 1;
    }
  }

  VoltScene& s_;
  Lines& in_;
  PictureMaker& maker_;
  const ComponentPicturePixels& components_;
  int32_t note_lines_ = 0;
};

}  // namespace

std::string TextPastBoundMessage(const std::string& path, uint64_t size) {
  return text::PastBoundWords("文件“" + text::WellFormedUtf8(io::NameOf(path)) + "”", size, kMaxExperimentBytes);
}

int32_t FormatCodeOfHeader(std::string_view line) {
  for (const auto& [header, code] : kHeaders)
    if (line == header) return code;
  return 0;
}

namespace {

// Whether the text is no more than the first bytes of a header line: a
// file cut within its first line. An empty file is said empty.
bool StartOfAHeader(Lines& in, const std::optional<std::string_view>& header) {
  if (!header) return false;
  if (in.BytesLeft() != header->size()) return false;
  for (const auto& [stored, code] : kHeaders) {
    const std::string bytes = text::ToCp936(stored);
    if (header->size() < bytes.size() && bytes.starts_with(*header)) return true;
  }
  return false;
}

// `whole_file`: the text is all of a file, whose last line, left without a
// line end and refused for what it holds, was cut within it.
ReadResult Read(VoltScene& scene, Lines& in, const std::string& path, PictureMaker& maker,
                const ComponentPicturePixels& components, bool whole_file) {
  ReadResult result;
  clear_scene(scene);
  const std::optional<std::string_view> header = in.Peek(kLongestHeaderBytes);
  const int32_t format = header ? FormatCodeOfHeader(text::FromCp936(*header)) : 0;
  if (format == 0 && StartOfAHeader(in, header)) {
    result.messages.push_back(text::EndOfTextMessage(2));
    result.ends_early = true;
    return result;
  }
  if (format == 0) {
    // Another lab's lesson is said for what it is, not as a version.
    if (const auto other = io::AnotherLabsLesson(in.HeldAhead(io::kLessonStartBytes), io::kVoltLab)) {
      result.messages.push_back(*other);
      return result;
    }
    // An empty file is said empty, naming it, as every lab's tool says it.
    if (!header && in.AtEnd() && whole_file) {
      result.messages.push_back(tool_messages::CannotRead(path, io::kEmptyFileWords));
      return result;
    }
    const std::string why = !header          ? (in.AtEnd() ? io::kEmptyFileWords : "这一行太长，不是已知的版本")
                            : header->empty() ? "这一行是空的"
                                              : text::QuotedValue(text::FromCp936(*header)) + " 不是已知的版本";
    result.messages.push_back(std::string(kMsgBadHeader) + "（第 1 行：" + why + "）");
    return result;
  }
  result.header_ok = true;
  scene.format_code = format;
  scene.experiment_file_name = path;
  in.Skip();
  ExperimentReader reader(scene, in, maker, components);
  std::string stop;
  // A last line without a line end is whole, as the format lets a script
  // or an editor leave it; refused for what it holds, it was cut within.
  const auto cut_within_last_line = [&] { return whole_file && in.AtEnd() && !in.EndsItsLastLine(); };
  try {
    reader.Read(format);
    // Cut within a marker it looked for.
    if (in.OnlyAnUnendedLineLeft()) throw ReadError{text::EndOfTextMessage(size_t(in.Number())), true};
    // It ends inside a character: cut, whatever its last line holds.
    if (whole_file && !in.EndsItsLastLine() && in.EndsWithinCharacter())
      throw ReadError{text::EndOfTextMessage(size_t(in.Number())), true};
    result.complete = true;
  } catch (const ReadError& e) {
    stop = e.message;
    result.ends_early = e.ends_early;
    // A line the cut left part of ("-" of "-1") reads as no number.
    if (!e.ends_early && cut_within_last_line()) {
      stop = text::EndOfTextMessage(size_t(in.Number()));
      result.ends_early = true;
    }
  }
  if (!stop.empty()) result.messages.push_back(stop);
  result.picture_pixels = reader.budget.Spent();
  // Also after a refusal: new wires must not reuse an id of what was read.
  scene.last_node_id = reader.max_id;
  return result;
}

// A refused text that is no text at all (a mechanics lesson, a program) is
// said so: a file, naming it; a player's lesson, as what it carries. Not as
// the first line the reading stumbled on, quoted with its bytes.
ReadResult SaidForWhatItIs(VoltScene& scene, ReadResult result, const io::NoTextScan& scan,
                           const std::string& path, bool whole_file) {
  if (result.complete) return result;
  const std::optional<std::string> words = scan.Words(0, whole_file ? "它" : "播放器带的实验");
  if (!words) return result;
  clear_scene(scene);
  result.complete = false;
  result.ends_early = false;
  result.messages = {whole_file ? tool_messages::CannotRead(path, *words) : *words + "。"};
  return result;
}

}  // namespace

ReadResult ReadExperiment(VoltScene& scene, std::span<const uint8_t> bytes, const std::string& path,
                          PictureMaker& maker, const ComponentPicturePixels& components) {
  Lines in(bytes);
  io::NoTextScan scan;
  scan.Add({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return SaidForWhatItIs(scene, Read(scene, in, path, maker, components, false), scan, path, false);
}

ReadResult ReadExperimentFile(VoltScene& scene, const std::string& path, PictureMaker& maker,
                              const ComponentPicturePixels& components) {
  const io::FileReader file(path);
  if (!file.IsOpen()) {
    clear_scene(scene);
    ReadResult result;
    result.messages.push_back(tool_messages::CannotRead(path, file.UnreadableReason()));
    return result;
  }
  if (file.Size() > kMaxExperimentBytes) {
    clear_scene(scene);
    ReadResult result;
    result.messages.push_back(TextPastBoundMessage(path, file.Size()));
    return result;
  }
  return ReadExperimentText(scene, {file, 0, file.Size(), {}, true}, path, maker, components);
}

ReadResult ReadExperimentText(VoltScene& scene, const TextInFile& text, const std::string& path, PictureMaker& maker,
                              const ComponentPicturePixels& components) {
  if (text.length > kMaxExperimentBytes) {
    clear_scene(scene);
    ReadResult result;
    result.messages.push_back(kMsgTextTooLarge);
    return result;
  }
  try {
    Lines in(text, path);
    const ReadResult result = Read(scene, in, path, maker, components, text.whole_file);
    // Read again for a refusal only, a piece at a time, never held whole.
    io::NoTextScan scan;
    if (!result.complete)
      text.file.ReadInPieces(text.offset, text.length, [&scan](std::span<const uint8_t> piece) {
        scan.Add({reinterpret_cast<const char*>(piece.data()), piece.size()});
        return !scan.Settled();
      });
    return SaidForWhatItIs(scene, result, scan, path, text.whole_file);
  } catch (const ReadError& e) {
    // The header's line could not be read.
    clear_scene(scene);
    ReadResult result;
    result.messages.push_back(e.message);
    result.ends_early = e.ends_early;
    return result;
  }
}

}  // namespace volt
