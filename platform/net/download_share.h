#pragma once
// Room that several downloads hold together, the courseware downloads of one
// page, beside what else holds the same room (the page's coursewares read
// and waiting to be weighed, and the pictures its controls keep), which
// ranks before them. Each download is charged what has come of its body:
// the bytes written are what a body holds in memory, where the room a
// growing block has been given beyond them is address space the kernel
// backs only once it is written. When a download finds no room for what
// came, the download holding the most is refused, whichever asked, so a
// reply without end gives way before the coursewares arriving beside it
// however fast it sends; and when what ranks before them grows, the
// downloads holding the most are refused until they fit beside it. A
// download alone in a room holding nothing else is held by its own cap,
// unless the room says otherwise, as a page of one courseware takes as
// large a one as its control does. What
// a download handed over on success no longer counts. It must outlive the
// downloads given it, or they must be dropped first.
#include <cstdint>
#include <map>

namespace net {

class HttpDownload;

class DownloadShare {
 public:
  explicit DownloadShare(uint64_t bytes) : bytes_(bytes) {}
  DownloadShare(const DownloadShare&) = delete;
  DownloadShare& operator=(const DownloadShare&) = delete;

  uint64_t Bytes() const { return bytes_; }
  void SetBytes(uint64_t bytes);
  // Whether a download alone in the room, holding nothing else, is held by
  // its own cap (true) or by the room's bytes like any other.
  void SetAloneTakesItsCap(bool takes) { alone_takes_cap_ = takes; }
  // What the room holds beside the downloads; those holding the most are
  // refused until what they hold fits beside it.
  void SetBeside(uint64_t bytes);
  uint64_t Beside() const { return beside_; }
  // What the downloads hold together.
  uint64_t Held() const { return held_; }
  // What `download` may hold in all: the room less everything else in it,
  // or, alone in a room holding nothing else, as much as it likes.
  uint64_t RoomFor(const HttpDownload* download) const;
  // Makes room for `download` to hold `wanted` bytes in all by refusing the
  // other downloads that hold more than it, the one holding the most first,
  // as long as that makes it fit.
  void MakeRoom(const HttpDownload* download, uint64_t wanted);

 private:
  friend class HttpDownload;
  // What `download` holds now (0 once it holds nothing, or leaves).
  void Charge(HttpDownload* download, uint64_t bytes);
  // Refuses the downloads holding the most until the room, with `more`
  // bytes for `asking` (null: none), holds no more than its bytes; never
  // `asking` itself.
  void Refuse(const HttpDownload* asking, uint64_t more);
  uint64_t HeldBy(const HttpDownload* download) const;

  uint64_t bytes_;
  uint64_t beside_ = 0;
  uint64_t held_ = 0;
  bool alone_takes_cap_ = true;
  std::map<HttpDownload*, uint64_t> charged_;
};

}  // namespace net
