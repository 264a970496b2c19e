#include "platform/net/inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace net {

namespace {
// What one step of inflation is given to write into: the body grows by
// steps of this, within its bound.
constexpr size_t kStep = 256 * 1024;
}  // namespace

ContentCoding ContentCodingOf(std::string_view content_encoding) {
  std::string coding;
  for (const char c : content_encoding)
    if (!std::isspace(static_cast<unsigned char>(c))) coding += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (coding.empty() || coding == "identity") return ContentCoding::kIdentity;
  if (coding == "gzip" || coding == "x-gzip") return ContentCoding::kGzip;
  if (coding == "deflate") return ContentCoding::kDeflate;
  return ContentCoding::kUnknown;
}

void TakeHeadCoding(std::unique_ptr<Inflater>& inflater, uint64_t wire_bytes, std::string_view content_encoding) {
  if (wire_bytes > 0) return;
  const ContentCoding coding = ContentCodingOf(content_encoding);
  inflater = coding == ContentCoding::kIdentity ? nullptr : std::make_unique<Inflater>(coding);
}

struct Inflater::Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

Inflater::Inflater(ContentCoding coding) : stream_(std::make_unique<Stream>()), coding_(coding) {}

Inflater::~Inflater() = default;

Inflater::Outcome Inflater::Inflate(std::span<const uint8_t> in, Body& body, size_t limit) noexcept {
  z_stream& z = stream_->z;
  // The header is told by its first two bytes, which may come apart.
  uint8_t joined[2];
  if (!stream_->open && head_count_ + in.size() < 2) {
    if (!in.empty()) head_[head_count_++] = in[0];
    return Outcome::kTaken;
  }
  if (!stream_->open && head_count_ > 0) {
    joined[0] = head_[0];
    joined[1] = in[0];
    head_count_ = 0;
    if (const Outcome first = Inflate(std::span<const uint8_t>(joined, 2), body, limit); first != Outcome::kTaken)
      return first;
    in = in.subspan(1);
  }
  if (!stream_->open) {
    // "deflate" is meant as a zlib stream; some servers send it raw, and
    // some send gzip under either name: the first two bytes tell them
    // apart, and zlib's own detection takes a zlib or a gzip header.
    const bool gzip_head = in.size() >= 2 && in[0] == 0x1F && in[1] == 0x8B;
    const bool zlib_head = in.size() >= 2 && (in[0] & 0x0F) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
    const int bits = coding_ == ContentCoding::kDeflate && !gzip_head && !zlib_head ? -15 : 15 + 32;
    if (coding_ == ContentCoding::kUnknown || inflateInit2(&z, bits) != Z_OK) return Outcome::kBad;
    stream_->open = true;
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  // On while input is left, or while the last step filled its room: what
  // is taken may inflate to more than one step holds.
  for (bool more = z.avail_in > 0; more;) {
    if (ended_) {
      // Another gzip member after the last, or the zeros a gzip file may be
      // padded with to a block's size, which end it (gzip -d takes both);
      // anything else after the end of a stream is no part of it.
      if (coding_ != ContentCoding::kGzip) return Outcome::kBad;
      if (padded_ || *z.next_in == 0) {
        padded_ = true;
        for (; z.avail_in > 0; ++z.next_in, --z.avail_in)
          if (*z.next_in != 0) return Outcome::kBad;
        break;
      }
      if (inflateReset(&z) != Z_OK) return Outcome::kBad;
      ended_ = false;
    }
    // Once the body holds its bound, one byte of room beside it tells
    // whether anything more would come.
    uint8_t spare;
    uint8_t* out = &spare;
    size_t room = 1;
    if (body.size() < limit) {
      room = std::min(kStep, limit - body.size());
      out = body.Room(room, limit);
      if (out == nullptr) return Outcome::kNoMemory;
    }
    z.next_out = out;
    z.avail_out = static_cast<uInt>(room);
    const int status = inflate(&z, Z_NO_FLUSH);
    const size_t made = room - z.avail_out;
    if (out == &spare) {
      if (made > 0) return Outcome::kTooLarge;
    } else {
      body.Wrote(made);
    }
    if (status == Z_STREAM_END) {
      ended_ = true;
      more = z.avail_in > 0;
    } else if (status == Z_BUF_ERROR) {
      more = false;  // all input taken: the rest is still to come
    } else if (status != Z_OK) {
      return status == Z_MEM_ERROR ? Outcome::kNoMemory : Outcome::kBad;
    } else {
      more = z.avail_in > 0 || z.avail_out == 0;
    }
  }
  return Outcome::kTaken;
}

}  // namespace net
