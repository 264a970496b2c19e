#pragma once
// An HTTP GET whose progress, success and failure arrive on the
// user-interface thread, read there too (libcurl's multi interface, driven
// by the loop): nothing reads on behalf of a download once it has ended, so
// a refused reply costs nothing more however its server goes on. A reply
// counts only when its status is 2xx: an error page is a failure, never a
// body, and is not read. The body is capped in size, and the
// download in time three ways: a server silent for the time-out fails it,
// so does one sending less than the lowest rate over a window of it (a byte
// every 20 s would hold its room for the whole download's time), and so
// does one still sending when the whole download's time is up. A server
// cannot fill memory or hold a page; a large courseware on a slow classroom
// network still arrives, as long as it keeps arriving. A compressed reply
// (gzip or deflate) is inflated here as it comes, and the cap holds on what
// it inflates to: three megabytes that inflate to gigabytes are refused as
// too large once they pass it. What it sends is held to the cap too: a reply
// can inflate to nothing for as long as it is sent. A reply's head (and the
// fields that may follow a chunked body, each on its own) is held to
// kMostHeadBytes, the bytes of a chunk as they come to the cap whatever
// size it announced.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/download_body.h"
#include "platform/net/download_share.h"

namespace net {

// How a download failed: why, and the server's answer when one came.
struct DownloadFailure {
  enum Kind {
    kInvalidHost,  // the host name does not resolve, or the address is not http(s)
    kRefused,      // nobody takes connections at the address's port
    kConnection,   // reset, or another transport error
    kCutShort,     // the reply ended before the length it announced, or mid-stream
    kHttpStatus,   // the server answered with a status other than 2xx
    kTooLarge,     // more bytes than the cap, announced, received or inflated
    kSentTooMuch,  // a compressed reply sent more than the cap, whatever it inflated to
    kBadEncoding,  // a compressed reply that does not inflate
    kTimedOut,     // the server was silent for the time-out
    kTookTooLong,  // the whole download's time was up
    kNoMemory,     // the body could not be given room for what came
    kShareFull,    // more than the room it shares with others leaves it
    kTooSlow,      // less than the lowest rate over a window of it
    kTooManyRedirects,  // redirects past the most followed, a loop among them too
    kRedirectNotHttp,   // a redirect to an address that is no http(s) one (file:, ftp:, data:, javascript:)
    kRedirectToHttp,    // a redirect from an https address to a plain http one
    kHeadTooLarge,      // a reply head (or the fields after a chunked body) past kMostHeadBytes, or that never ends
    kNotHttp,           // the server's reply has no HTTP status line
    kRequestNotMade,    // the request could not be set up: its address past kLongestAddress, or libcurl refused it
  };
  Kind kind = kConnection;
  int status = 0;      // the reply's status (0 before one arrived)
  std::string reason;  // and the words the server gave with it
  // kShareFull: the bytes it would have held, the block that found no room
  // included (what it held, when it gave way to another): more than the
  // room, it passes the room alone.
  uint64_t wanted = 0;

  bool operator==(Kind k) const { return kind == k; }
};

class HttpDownload final : private DownloadShare::Holder {
 public:
  static constexpr int64_t kDefaultMaxBytes = 64 * 1024 * 1024;
  static constexpr int kDefaultTimeoutMs = 30000;
  // A courseware as large as one may be (some 350 MB), at half a megabyte a
  // second.
  static constexpr int kDefaultTotalTimeoutMs = 12 * 60 * 1000;
  // The lowest rate, as download tools hold one: a classroom's slowest
  // network brings more than 4 KB a second, and a server that sends less
  // for half a minute has stalled.
  static constexpr int64_t kDefaultLowestBytes = 30 * 4 * 1024;
  static constexpr int kDefaultLowestRateWindowMs = 30000;
  // Redirects followed, as browsers and download tools follow a few: a
  // site moved, a link shortener, a mirror.
  static constexpr int kMostRedirects = 5;
  // What a reply's head may hold, status line and fields, and, apart, what
  // the fields after a chunked body may: a server's head is a few kilobytes,
  // and one that goes on past this will not end.
  static constexpr int64_t kMostHeadBytes = 100 * 1024;
  // The longest address asked, as sent (escaped): libcurl builds a request
  // head of a megabyte at most, and one past it fails as memory it will not
  // give. An address longer than this is no request made (kRequestNotMade),
  // whether given or where a redirect leads.
  static constexpr size_t kLongestAddress = 1000 * 1000;

  HttpDownload();
  ~HttpDownload();
  HttpDownload(const HttpDownload&) = delete;
  HttpDownload& operator=(const HttpDownload&) = delete;

  void SetMaxBytes(int64_t bytes) { max_bytes_ = bytes; }
  // Room shared with other downloads (null: none), besides MaxBytes; set
  // before Get.
  void SetShare(DownloadShare* share);
  // Where the object it is downloaded for stands on its page, earlier
  // first, which decides who gives way in the share among downloads that
  // told their size (DownloadShare).
  void SetPlace(uint64_t place) { place_ = place; }
  // Its place, or DownloadShare::kNoPlace once its reply did not tell its
  // size: of no length, compressed, or announcing more than its share's
  // room. Before the reply's head, its place.
  uint64_t PlaceIfSizeTold() const override;
  int64_t MaxBytes() const { return max_bytes_; }
  // How long the server may stay silent (before its answer or between two
  // blocks of it), and how long the whole download may take.
  void SetTimeout(int milliseconds) { timeout_ms_ = milliseconds; }
  void SetTotalTimeout(int milliseconds) { total_timeout_ms_ = milliseconds; }
  int Timeout() const { return timeout_ms_; }
  int TotalTimeout() const { return total_timeout_ms_; }
  // Fewer than `bytes` received (as sent, heads included) in any window of
  // `milliseconds` from the server's answer on (the first byte of each
  // reply, a redirect's included) fails the download; 0 bytes: no lowest
  // rate.
  void SetLowestRate(int64_t bytes, int milliseconds) {
    lowest_bytes_ = bytes;
    lowest_window_ms_ = milliseconds;
  }
  int64_t LowestBytes() const { return lowest_bytes_; }
  int LowestRateWindow() const { return lowest_window_ms_; }

  // Starts the GET (a running one is dropped without events). Every start is
  // answered by exactly one on_success or on_failure, later, from the loop:
  // never from inside Get, Abort or another download's handler.
  // A redirect (301, 302, 303, 307, 308) is followed by a GET of its own,
  // its reply held as the first one is, to an http(s) address no less
  // safe, kMostRedirects at most.
  void Get(const std::string& url);
  // Drops a running download: its connection is closed at once, and no
  // event follows.
  void Abort();
  bool Running() const;
  // The status of the last reply (0 before one arrived), and the words the
  // server gave with it ("Not Found").
  int Status() const { return status_; }
  const std::string& StatusText() const { return status_text_; }
  // The address the last reply came from, after the redirects followed
  // (empty before its head arrived): what a page's own address is.
  const std::string& FinalUrl() const { return final_url_; }
  // The body of the running download as it has come so far (inflated,
  // when it comes compressed), and whether it comes compressed: known
  // from on_connect on.
  std::span<const uint8_t> Received() const;
  bool Compressed() const;
  // The block the running download has reserved for its body, room not yet
  // written included: at most MaxBytes, however long the server goes on,
  // and nothing once it ended. Its room shared with others is charged the
  // bytes written, Received().
  size_t Reserved() const;

  // The server answered (the head of its reply, after any redirects,
  // arrived; a 2xx one). It may set MaxBytes, which the length the head
  // announces, and every byte of the body, are then held to.
  std::function<void()> on_connect;
  // After every received block: bytes so far and the announced total (-1 unknown).
  std::function<void(int64_t received, int64_t total)> on_progress;
  // The body is the handler's: it may keep it, or free it as soon as it has
  // read what it needs, without a copy (a courseware of photos is tens of
  // megabytes).
  std::function<void(Body body)> on_success;
  std::function<void(const DownloadFailure& failure)> on_failure;
  // Its share refused it to make room for another (its kShareFull follows
  // from the loop): told at once, inside whatever made the room, so that
  // whoever ranks the downloads knows what was being done then. It may only
  // take note: no download is started, stopped or destroyed from it.
  std::function<void()> on_giving_way;

  struct Impl;

 private:
  friend struct Impl;
  // Its share has no room for it: dropped, and told so from the loop.
  void RefuseForRoom() override;
  // Tells on_failure, with the server's answer.
  void Fail(DownloadFailure::Kind kind);
  std::unique_ptr<Impl> impl_;
  int64_t max_bytes_ = kDefaultMaxBytes;
  int timeout_ms_ = kDefaultTimeoutMs;
  int total_timeout_ms_ = kDefaultTotalTimeoutMs;
  int64_t lowest_bytes_ = kDefaultLowestBytes;
  int lowest_window_ms_ = kDefaultLowestRateWindowMs;
  uint64_t place_ = DownloadShare::kNoPlace;
  int status_ = 0;
  std::string status_text_;
  std::string final_url_;
};

// Why a redirect from `from` to `to` (an address, as resolved against
// `from`) is not followed: it leads to no http(s) address, or from https to
// http. None when it is followed.
std::optional<DownloadFailure::Kind> RedirectRefused(const std::string& from, const std::string& to);

// Whether the text starts with "http://" or "https://" (any letter case).
bool IsHttpUrl(const std::string& text);

// One text for every spelling of an http(s) address that names the same
// thing, as Get takes an address: scheme and host in lower case, the
// scheme's own port left out, "." and ".." segments resolved, the escapes of
// letters, digits and "-._~" undone and every other escape in upper-case
// hex, a blank or a Chinese name escaped, a "#" and what follows left out.
// Any other text comes back as it is.
std::string SameAddressKey(const std::string& url);

}  // namespace net
