#include "platform/net/download_share.h"

#include <limits>

#include "platform/net/http_download.h"

namespace net {

void DownloadShare::SetBytes(uint64_t bytes) {
  bytes_ = bytes;
  Refuse(nullptr, 0);
}

void DownloadShare::SetBeside(uint64_t bytes) {
  beside_ = bytes;
  Refuse(nullptr, 0);
}

uint64_t DownloadShare::HeldBy(const HttpDownload* download) const {
  const auto it = charged_.find(const_cast<HttpDownload*>(download));
  return it == charged_.end() ? 0 : it->second;
}

uint64_t DownloadShare::RoomFor(const HttpDownload* download) const {
  const uint64_t others = held_ - HeldBy(download);
  if (alone_takes_cap_ && beside_ == 0 && others == 0) return std::numeric_limits<uint64_t>::max();
  const uint64_t rest = beside_ + others;
  return rest < bytes_ ? bytes_ - rest : 0;
}

void DownloadShare::MakeRoom(const HttpDownload* download, uint64_t wanted) {
  // Refusing others is worth it only when it lets this one hold what it
  // wants.
  if (beside_ > 0 && beside_ + wanted > bytes_) return;
  const uint64_t holds = HeldBy(download);
  Refuse(download, wanted > holds ? wanted - holds : 0);
}

void DownloadShare::Refuse(const HttpDownload* asking, uint64_t more) {
  for (;;) {
    const uint64_t asked = HeldBy(asking);
    if (beside_ + held_ + more <= bytes_) return;
    // One download alone in a room that holds nothing else is held by its
    // own cap.
    int holding = 0;
    for (const auto& [d, bytes] : charged_) holding += bytes > 0 ? 1 : 0;
    if (alone_takes_cap_ && beside_ == 0 && holding + (asking && asked == 0 && more > 0 ? 1 : 0) <= 1) return;
    HttpDownload* most = nullptr;
    uint64_t most_bytes = 0;
    for (const auto& [d, bytes] : charged_) {
      if (d != asking && bytes > most_bytes) {
        most = d;
        most_bytes = bytes;
      }
    }
    // The one asking holds the most: it is the one to go, as it finds no
    // room for itself.
    if (most == nullptr || (asking && most_bytes <= asked)) return;
    most->RefuseForRoom();
  }
}

void DownloadShare::Charge(HttpDownload* download, uint64_t bytes) {
  const auto it = charged_.find(download);
  held_ -= it == charged_.end() ? 0 : it->second;
  held_ += bytes;
  if (bytes == 0) {
    if (it != charged_.end()) charged_.erase(it);
  } else {
    charged_[download] = bytes;
  }
}

}  // namespace net
