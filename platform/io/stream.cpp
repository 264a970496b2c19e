/*
 * Turns numbers and code page 936 text into little-endian bytes and back. Reads advance through
 * Take, which checks what is left before it moves, and length-prefixed text passes its length
 * through ReadLength first. Writes append to one growing buffer, where PutText lays down length,
 * text and optional NUL, and texts that would not read back the same are noted rather than
 * refused.
 */
#include "platform/io/stream.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/text/cp936.h"

namespace io {
namespace {

// Appends the value's bytes as they lie in memory; they are little-endian because Reader::Load
// refuses to compile on any other machine.
template <typename T>
void Store(std::vector<uint8_t>& bytes, T v) {
  uint8_t buf[sizeof v];
  std::memcpy(buf, &v, sizeof v);
  bytes.insert(bytes.end(), buf, buf + sizeof v);
}

// The first NUL among the n bytes ends the text: "ab", NUL, "cd" with n = 5 gives "ab". Without
// one, all n bytes are decoded.
std::string DecodeUpToNul(const uint8_t* p, size_t n) {
  const void* nul = std::memchr(p, 0, n);
  const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : n;
  return text::FromCp936(std::string_view(reinterpret_cast<const char*>(p), length));
}

}  // namespace

void Reader::ThrowShort(size_t n) const {
  throw ReadError("unexpected end of data: " + std::to_string(n) + " bytes wanted at offset " +
                  std::to_string(pos_) + ", " + std::to_string(Remaining()) + " left");
}

// `extra` counts bytes that must follow the text. With 6 bytes left after the length field, a
// length of 6 passes for ReadCountedText (extra 0) but throws for ReadText (extra 1).
size_t Reader::ReadLength(size_t extra) {
  const size_t start = pos_;
  const int32_t length = ReadInt32();
  // The length (and what follows the text) must fit in what is left.
  if (length < 0 || static_cast<size_t>(length) + extra > Remaining()) {
    // Steps back over the length field, so a caller that catches the error finds the position
    // where it was.
    pos_ = start;
    throw ReadError("bad text length " + std::to_string(length) + " at offset " + std::to_string(start));
  }
  return static_cast<size_t>(length);
}

std::string Reader::ReadText() {
  const size_t length = ReadLength(1);
  return DecodeUpToNul(Take(length + 1), length);
}

std::string Reader::ReadCountedText() {
  const size_t length = ReadLength(0);
  const uint8_t* p = Take(length);
  return text::FromCp936(std::string_view(reinterpret_cast<const char*>(p), length));
}

std::string Reader::ReadRawText(size_t n) { return DecodeUpToNul(Take(n), n); }

std::span<const uint8_t> Reader::ReadView(size_t n) { return {Take(n), n}; }

std::vector<uint8_t> Reader::ReadBytes(size_t n) {
  const uint8_t* p = Take(n);
  return std::vector<uint8_t>(p, p + n);
}

void Reader::Skip(size_t n) { Take(n); }

void Reader::Seek(size_t position) {
  if (position > size_) {
    throw ReadError("seek to " + std::to_string(position) + " beyond the end (" + std::to_string(size_) +
                    ")");
  }
  pos_ = position;
}

void Writer::WriteInt32(int32_t v) { Store(bytes_, v); }
void Writer::WriteUInt32(uint32_t v) { Store(bytes_, v); }
void Writer::WriteInt16(int16_t v) { Store(bytes_, v); }
void Writer::WriteUInt16(uint16_t v) { Store(bytes_, v); }
void Writer::WriteFloat32(float v) { Store(bytes_, v); }
void Writer::WriteFloat64(double v) { Store(bytes_, v); }
void Writer::WriteByte(uint8_t v) { bytes_.push_back(v); }
void Writer::WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
void Writer::WriteColor(uint32_t v) { Store(bytes_, v); }

// ASCII is stored as it stands. Other text is converted straight into the
// buffer after room for its length: the code page 936 form is never longer
// than the UTF-8 form, so utf8.size() bytes are enough, and the buffer is
// cut back to what was written.
void Writer::NoteIfNotKept(std::string_view utf8, bool gives_back, bool read_to_nul) {
  if (!gives_back || (read_to_nul && std::memchr(utf8.data(), 0, utf8.size()) != nullptr))
    texts_not_kept_.emplace_back(utf8);
}

void Writer::PutText(std::string_view utf8, bool nul) {
  if (text::AsciiPrefix(utf8.data(), utf8.size()) == utf8.size() &&
      utf8.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    NoteIfNotKept(utf8, true, nul);
    WriteInt32(static_cast<int32_t>(utf8.size()));
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
    if (nul) bytes_.push_back(0);
    return;
  }
  const size_t start = bytes_.size();
  bytes_.resize(start + 4 + utf8.size() + (nul ? 1 : 0));
  bool gives_back = true;
  const size_t length = text::ToCp936Into(utf8, reinterpret_cast<char*>(bytes_.data() + start + 4), gives_back);
  NoteIfNotKept(utf8, gives_back, nul);
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    // Drops the room taken above, so the buffer is again as it was before this call.
    bytes_.resize(start);
    throw std::length_error("text too long to store");
  }
  const auto stored = static_cast<int32_t>(length);
  std::memcpy(bytes_.data() + start, &stored, sizeof stored);
  // One Chinese character of three UTF-8 bytes and two stored ones, with a NUL, took 4 + 3 + 1 = 8
  // bytes and is cut to 7. The last byte then lies in room the conversion could write to, so the
  // NUL is set explicitly.
  bytes_.resize(start + 4 + length + (nul ? 1 : 0));
  if (nul) bytes_.back() = 0;
}

void Writer::WriteCountedText(std::string_view utf8) { PutText(utf8, false); }

void Writer::WriteText(std::string_view utf8) { PutText(utf8, true); }

void Writer::WriteRawText(std::string_view utf8, size_t n) {
  const std::string kept = text::TruncateCp936(utf8, n);
  std::string bytes(kept.size(), '\0');
  bool gives_back = true;
  bytes.resize(text::ToCp936Into(kept, bytes.data(), gives_back));
  NoteIfNotKept(kept, gives_back, true);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  // Needs the cut form to be at most n bytes, since the unsigned difference would otherwise wrap.
  // A form that fills the field gets no NUL, which ReadRawText accepts.
  bytes_.insert(bytes_.end(), n - bytes.size(), 0);
}

void Writer::WriteBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Writer::PatchInt32(size_t pos, int32_t v) {
  // Subtracts rather than testing pos + 4, which could wrap for a huge pos. With 10 bytes written,
  // 6 is the last position accepted.
  if (pos > bytes_.size() || bytes_.size() - pos < 4) {
    throw std::out_of_range("patch at " + std::to_string(pos) + " beyond the written bytes");
  }
  std::memcpy(bytes_.data() + pos, &v, sizeof v);
}

}  // namespace io
