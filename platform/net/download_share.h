#pragma once
// Room that several downloads hold together, the courseware downloads of one
// page: each is charged what has come of its body, and none grows past what
// the others leave, so ten endless replies hold what one may, not ten times
// it. The bytes that came are what a body holds in memory: the room a
// growing block has been given beyond them is address space the kernel backs
// only once it is written, and charging it would refuse a courseware beside
// a large download long before the page holds the room. What a download
// handed over on success no longer counts. It must outlive the downloads
// given it, or they must be dropped first.
#include <cstdint>

namespace net {

class DownloadShare {
 public:
  explicit DownloadShare(uint64_t bytes) : bytes_(bytes) {}
  uint64_t Bytes() const { return bytes_; }
  void SetBytes(uint64_t bytes) { bytes_ = bytes; }
  uint64_t Held() const { return held_; }
  uint64_t Left() const { return held_ < bytes_ ? bytes_ - held_ : 0; }
  void Hold(uint64_t more) { held_ += more; }
  void Release(uint64_t less) { held_ -= less < held_ ? less : held_; }

 private:
  uint64_t bytes_;
  uint64_t held_ = 0;
};

}  // namespace net
