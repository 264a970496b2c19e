#pragma once
// Little-endian binary records over a byte buffer. Every read checks what is
// left first and throws ReadError instead of reading past the end, so a
// truncated or hostile file can never make a reader touch memory it does not own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace io {

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Reader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  // Numbers are read in line: a file is mostly numbers.
  int32_t ReadInt32() { return Load<int32_t>(Take(4)); }
  uint32_t ReadUInt32() { return Load<uint32_t>(Take(4)); }
  int16_t ReadInt16() { return Load<int16_t>(Take(2)); }
  uint16_t ReadUInt16() { return Load<uint16_t>(Take(2)); }
  float ReadFloat32() { return Load<float>(Take(4)); }
  double ReadFloat64() { return Load<double>(Take(8)); }
  uint8_t ReadByte() { return *Take(1); }
  bool ReadBool() { return *Take(1) != 0; }  // one byte, nonzero is true
  // A colour as stored: four bytes, 0x00BBGGRR.
  uint32_t ReadColor() { return Load<uint32_t>(Take(4)); }
  // int32 byte length, that many code page 936 bytes, then one NUL; UTF-8 out.
  // A negative length or one longer than what is left throws before anything is read.
  std::string ReadText();
  // int32 byte length and that many code page 936 bytes, no NUL after them.
  std::string ReadCountedText();
  // A fixed field of n code page 936 bytes; the text ends at the first NUL.
  std::string ReadRawText(size_t n);
  std::vector<uint8_t> ReadBytes(size_t n);
  // The next n bytes where they stand in the buffer (valid as long as it is).
  std::span<const uint8_t> ReadView(size_t n);
  void Skip(size_t n);
  // Moves to an absolute offset (at most Size()).
  void Seek(size_t position);

  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  size_t Size() const { return size_; }
  bool AtEnd() const { return pos_ == size_; }

 private:
  template <typename T>
  static T Load(const uint8_t* p) {
    static_assert(std::endian::native == std::endian::little, "stored numbers are little-endian");
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) ThrowShort(n);
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  [[noreturn]] void ThrowShort(size_t n) const;
  size_t ReadLength(size_t extra);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class Writer {
 public:
  void WriteInt32(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteInt16(int16_t v);
  void WriteUInt16(uint16_t v);
  void WriteFloat32(float v);
  void WriteFloat64(double v);
  void WriteByte(uint8_t v);
  void WriteBool(bool v);
  void WriteColor(uint32_t v);
  // Mirror of Reader::ReadText: int32 length of the code page 936 form, the bytes, one NUL.
  void WriteText(std::string_view utf8);
  // Mirror of Reader::ReadCountedText.
  void WriteCountedText(std::string_view utf8);
  // A fixed field of n bytes: the code page 936 form cut to n bytes (never
  // splitting a character), padded with NULs.
  void WriteRawText(std::string_view utf8, size_t n);
  void WriteBytes(std::span<const uint8_t> bytes);
  // Overwrites four bytes already written at pos (a count known only later).
  void PatchInt32(size_t pos, int32_t v);

  // Room for n bytes in all, so that a writer that knows roughly how much
  // it will write grows its buffer once.
  void Reserve(size_t n) { bytes_.reserve(n); }

  // The texts given to the writer whose stored form does not read back as
  // they stand, in the order written: those with a character code page 936
  // cannot keep (text::UnkeptInCp936), and those with a NUL in a form read
  // up to its first NUL (WriteText, WriteRawText). A writer whose file must
  // keep what it was given refuses to keep bytes that have any.
  const std::vector<std::string>& TextsNotKept() const { return texts_not_kept_; }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  size_t Size() const { return bytes_.size(); }

 private:
  void PutText(std::string_view utf8, bool nul);

  // Lists the text in TextsNotKept when its stored form does not give it
  // back.
  void NoteIfNotKept(std::string_view utf8, bool gives_back, bool read_to_nul);

  std::vector<uint8_t> bytes_;
  std::vector<std::string> texts_not_kept_;
};

}  // namespace io
