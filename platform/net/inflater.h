#pragma once
// The body of a compressed HTTP reply (Content-Encoding gzip or deflate),
// inflated into a download's body as its bytes come, never past a bound on
// what it inflates to: a reply of a few megabytes that would inflate to
// gigabytes stops at the bound, holding no more than it. The network layer
// is asked for the bytes as they were sent, so that the bound, not its own
// inflation, decides.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/net/download_body.h"

namespace net {

// What a reply's Content-Encoding says its bytes are.
enum class ContentCoding { kIdentity, kGzip, kDeflate, kUnknown };
ContentCoding ContentCodingOf(std::string_view content_encoding);

class Inflater;
// Sets `inflater` as a reply's head says its body comes (null: as it is),
// before the body's first byte only: once `wire_bytes` came, a head told
// again changes nothing of the stream begun, and a redirect's head, which
// came first, is replaced by the final one's.
void TakeHeadCoding(std::unique_ptr<Inflater>& inflater, uint64_t wire_bytes, std::string_view content_encoding);

class Inflater {
 public:
  explicit Inflater(ContentCoding coding);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  enum class Outcome { kTaken, kTooLarge, kNoMemory, kBad };
  // Inflates `in` onto the end of `body`, which may hold `limit` bytes at
  // most: kTooLarge as soon as what `in` inflates to would pass it. Gzip
  // members that follow one another are inflated one after the other, as
  // a file of them unpacks, and zeros after the last are padding. Nothing
  // here throws.
  Outcome Inflate(std::span<const uint8_t> in, Body& body, size_t limit) noexcept;
  // Whether the compressed stream came to its end: a reply that finishes
  // before it was cut short.
  bool Ended() const { return ended_; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  ContentCoding coding_;
  bool ended_ = false;
  bool padded_ = false;  // zeros came after the last gzip member
  uint8_t head_[1] = {};  // a first byte that came alone
  size_t head_count_ = 0;
};

}  // namespace net
