#pragma once
// Room that several downloads hold together, the courseware downloads of one
// page, beside what else holds the same room (the page's coursewares read
// and waiting to be weighed, and the pictures its controls keep), which
// ranks before them. Each download is charged what has come of its body:
// the bytes written are what a body holds in memory, where the room a
// growing block has been given beyond them is address space the kernel
// backs only once it is written. When a download finds no room for what
// came, one of the others gives way, or it does:
// - a download whose size its reply did not tell (no length, compressed, or
//   longer than the room) gives way first, the one holding the most first,
//   whichever asked: a reply without end is refused before the coursewares
//   arriving beside it however fast it sends. Asked by another of untold
//   size, it gives way only when it holds more.
// - among those that told their size, the page's order decides, as it does
//   for coursewares read from disk: an object earlier on the page keeps its
//   room before a later one's download, the latest giving way first; a
//   download never makes room by refusing one earlier than itself.
// When what ranks before them grows, they give way in the same order until
// they fit beside it. A download alone in a room holding nothing else is
// held by its own cap, unless the room says otherwise, as a page of one
// courseware takes as large a one as its control does. What a download
// handed over on success no longer counts, unless what it brought is held
// in the room meanwhile (a courseware waiting for its object's turn). It
// must outlive the downloads given it, or they must be dropped first.
#include <cstdint>
#include <limits>
#include <map>

namespace net {

class DownloadShare {
 public:
  // What holds part of the room: a download arriving, or what one brought
  // waiting for its object's turn on the page.
  class Holder {
   public:
    // Where its object stands on the page, earlier first; kNoPlace: its
    // size untold, or nowhere.
    virtual uint64_t PlaceIfSizeTold() const = 0;
    // It is refused for room: it lets go of what it holds at once (charging
    // nothing) and says so later, from the loop.
    virtual void RefuseForRoom() = 0;

   protected:
    ~Holder() = default;
  };
  static constexpr uint64_t kNoPlace = std::numeric_limits<uint64_t>::max();

  explicit DownloadShare(uint64_t bytes) : bytes_(bytes) {}
  DownloadShare(const DownloadShare&) = delete;
  DownloadShare& operator=(const DownloadShare&) = delete;

  uint64_t Bytes() const { return bytes_; }
  void SetBytes(uint64_t bytes);
  // Whether a download alone in the room, holding nothing else, is held by
  // its own cap (true) or by the room's bytes like any other.
  void SetAloneTakesItsCap(bool takes) { alone_takes_cap_ = takes; }
  // What the room holds beside the downloads; they give way until what
  // they hold fits beside it.
  void SetBeside(uint64_t bytes);
  uint64_t Beside() const { return beside_; }
  // What the downloads hold together.
  uint64_t Held() const { return held_; }
  // What `holder` may hold in all: the room less everything else in it,
  // or, alone in a room holding nothing else, as much as it likes.
  uint64_t RoomFor(const Holder* holder) const;
  // Makes room for `holder` to hold `wanted` bytes in all by refusing others
  // that give way to it, as long as that makes it fit.
  void MakeRoom(const Holder* holder, uint64_t wanted);
  // MakeRoom, then RoomFor: what `holder` may hold once the others that give
  // way to it have. Bytes arriving and a file read whole by its size are
  // weighed alike by it.
  uint64_t RoomMadeFor(const Holder* holder, uint64_t wanted) {
    MakeRoom(holder, wanted);
    return RoomFor(holder);
  }
  // What `holder` holds now (0 once it holds nothing, or leaves).
  void Charge(Holder* holder, uint64_t bytes);

 private:
  // Refuses holders until the room, with `more` bytes for `asking` (null:
  // none), holds no more than its bytes; never `asking` itself.
  void Refuse(const Holder* asking, uint64_t more);
  // The holder that gives way to `asking` (null: to what ranks before them
  // all), if one does.
  Holder* GivesWay(const Holder* asking) const;
  uint64_t HeldBy(const Holder* holder) const;

  uint64_t bytes_;
  uint64_t beside_ = 0;
  uint64_t held_ = 0;
  bool alone_takes_cap_ = true;
  std::map<Holder*, uint64_t> charged_;
};

}  // namespace net
