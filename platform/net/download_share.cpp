#include "platform/net/download_share.h"

namespace net {

void DownloadShare::SetBytes(uint64_t bytes) {
  bytes_ = bytes;
  Refuse(nullptr, 0);
}

void DownloadShare::SetBeside(uint64_t bytes) {
  beside_ = bytes;
  Refuse(nullptr, 0);
}

uint64_t DownloadShare::HeldBy(const Holder* holder) const {
  const auto it = charged_.find(const_cast<Holder*>(holder));
  return it == charged_.end() ? 0 : it->second;
}

uint64_t DownloadShare::RoomFor(const Holder* holder) const {
  const uint64_t others = held_ - HeldBy(holder);
  if (alone_takes_cap_ && beside_ == 0 && others == 0) return std::numeric_limits<uint64_t>::max();
  const uint64_t rest = beside_ + others;
  return rest < bytes_ ? bytes_ - rest : 0;
}

void DownloadShare::MakeRoom(const Holder* holder, uint64_t wanted) {
  // Refusing others is worth it only when it lets this one hold what it
  // wants.
  if (beside_ > 0 && beside_ + wanted > bytes_) return;
  const uint64_t holds = HeldBy(holder);
  Refuse(holder, wanted > holds ? wanted - holds : 0);
}

DownloadShare::Holder* DownloadShare::GivesWay(const Holder* asking) const {
  const uint64_t place = asking ? asking->PlaceIfSizeTold() : kNoPlace;
  const uint64_t asked = HeldBy(asking);
  Holder* untold = nullptr;  // of untold size, holding the most
  uint64_t untold_bytes = 0;
  Holder* latest = nullptr;  // of told size, latest on the page after `asking`
  uint64_t latest_place = 0;
  for (const auto& [h, bytes] : charged_) {
    if (h == asking || bytes == 0) continue;
    const uint64_t at = h->PlaceIfSizeTold();
    if (at == kNoPlace) {
      if (bytes > untold_bytes) {
        untold = h;
        untold_bytes = bytes;
      }
    } else if ((asking == nullptr || (place != kNoPlace && at > place)) && (latest == nullptr || at > latest_place)) {
      latest = h;
      latest_place = at;
    }
  }
  // One of untold size asking finds none of told size giving way to it, and
  // among its kind the one holding the most is the one to go: itself, when
  // that is what it holds.
  if (untold && (place != kNoPlace || asking == nullptr || untold_bytes > asked)) return untold;
  return latest;
}

void DownloadShare::Refuse(const Holder* asking, uint64_t more) {
  for (;;) {
    const uint64_t asked = HeldBy(asking);
    if (beside_ + held_ + more <= bytes_) return;
    // One download alone in a room that holds nothing else is held by its
    // own cap.
    int holding = 0;
    for (const auto& [h, bytes] : charged_) holding += bytes > 0 ? 1 : 0;
    if (alone_takes_cap_ && beside_ == 0 && holding + (asking && asked == 0 && more > 0 ? 1 : 0) <= 1) return;
    Holder* const refused = GivesWay(asking);
    if (refused == nullptr) return;
    refused->RefuseForRoom();
  }
}

void DownloadShare::Charge(Holder* holder, uint64_t bytes) {
  const auto it = charged_.find(holder);
  held_ -= it == charged_.end() ? 0 : it->second;
  held_ += bytes;
  if (bytes == 0) {
    if (it != charged_.end()) charged_.erase(it);
  } else {
    charged_[holder] = bytes;
  }
}

}  // namespace net
