#include "platform/net/http_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <type_traits>

#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include "platform/net/inflater.h"
#include "platform/text/ascii.h"
#include "platform/ui/application.h"

namespace net {

namespace {

// What libcurl reads from the connection at a time, and the most it hands
// the body in one call: a block of the body is taken (capped, charged,
// inflated) before the next is read, so a reply holds nothing in memory
// beyond what the body holds, whatever chunk size it announces.
constexpr long kReadBlockBytes = 16 * 1024;

// An address a download may ask: http or https, naming a host.
bool Askable(const QUrl& address) {
  const QString scheme = address.scheme().toLower();
  return address.isValid() && (scheme == "http" || scheme == "https") && !address.host().isEmpty();
}

// Whether a redirect from `from` to `to` is followed: to an http(s)
// address no less safe.
std::optional<DownloadFailure::Kind> RedirectRefusal(const QUrl& from, const QUrl& to) {
  if (!Askable(to)) return DownloadFailure::kRedirectNotHttp;
  if (from.scheme().toLower() == "https" && to.scheme().toLower() != "https") return DownloadFailure::kRedirectToHttp;
  return std::nullopt;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// libcurl set up once for the process, before its first download.
void StartCurl() {
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)started;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A Content-Length's value: digits alone, or -1.
int64_t LengthOf(std::string_view value) {
  if (value.empty() || value.size() > 18) return -1;
  int64_t length = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return -1;
    length = length * 10 + (c - '0');
  }
  return length;
}

// libcurl reads an option's value as the type its number's range names (a
// long, a pointer, a function, a curl_off_t), through varargs, where nothing
// converts what is given: an int or an enum given for a long is read as a
// long all the same. Each value set here is held to its option's type.
template <long option, class T>
constexpr bool OfOptionsType() {
  if constexpr (option < CURLOPTTYPE_OBJECTPOINT) {
    return std::is_same_v<T, long>;
  } else if constexpr (option < CURLOPTTYPE_FUNCTIONPOINT) {
    return std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>;
  } else if constexpr (option < CURLOPTTYPE_OFF_T) {
    return std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>;
  } else {
    return std::is_same_v<T, curl_off_t>;
  }
}

template <CURLoption option, class T>
bool Set(CURL* easy, T value) {
  static_assert(OfOptionsType<option, T>(), "not the type libcurl reads this option as");
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

template <CURLMoption option, class T>
bool Set(CURLM* multi, T value) {
  static_assert(OfOptionsType<option, T>(), "not the type libcurl reads this option as");
  return curl_multi_setopt(multi, option, value) == CURLM_OK;
}

template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (handler) ui::Application::Guarded([&] { handler(std::forward<A>(args)...); });
}

}  // namespace

struct HttpDownload::Impl {
  HttpDownload* owner = nullptr;
  // One multi handle of the download's own, so that a download refused
  // for room inside another's read is let go of at once: libcurl refuses
  // calls on a multi handle from inside its own callbacks.
  CURLM* multi = nullptr;
  // Cookies a reply sets go with the requests after it, a redirect's to
  // where it leads as a browser sends them: a site may set one as it
  // redirects and look for it at the address it leads to.
  CURLSH* cookies = nullptr;
  CURL* easy = nullptr;  // the request running, one hop of the download
  curl_slist* asked_head = nullptr;
  std::string error_words;  // libcurl's error buffer, kept for a debugger
  QUrl asked;               // the address the running request asks
  // The sockets libcurl watches, read and write apart.
  struct Watch {
    std::unique_ptr<QSocketNotifier> read, write;
  };
  std::map<curl_socket_t, Watch> watched;
  QTimer curl_due;  // libcurl's own next step
  QTimer silence;   // restarted by everything the server sends
  QTimer whole;     // the whole download
  QTimer pace;      // each window of the lowest rate
  // Lives as long as this: a handler may destroy the download.
  std::shared_ptr<char> alive = std::make_shared<char>();
  // Counts every drop: what a callback or a handler left to do is of the
  // download it came from only while no drop came since.
  int generation = 0;
  int redirects = 0;  // followed since Get
  bool in_curl = false;
  bool let_go_pending = false;  // LetGoOfRequest came while in_curl

  // The running reply's head as it comes, line by line.
  struct Head {
    int status = 0;
    std::string reason, location, coding;
    bool has_location = false;
    int64_t length = -1;  // announced, as sent
    bool ended = false;   // the blank line after a final (not 1xx) status came
  } head;
  uint64_t head_bytes = 0;     // of the running reply's head, interim heads included
  uint64_t trailer_bytes = 0;  // of the fields after its chunked body
  bool head_taken = false;  // the ended head was acted on
  bool accepted = false;    // the reply is the download's: its body is read
  bool connected = false;   // on_connect was told since Get
  // What a libcurl callback refused, acted on once libcurl has returned.
  std::optional<DownloadFailure::Kind> refused;

  // Received as it comes, written straight into one block that grows with
  // it where it lies (net::Body) and never past the cap: once it is tens of
  // megabytes long it grows by the kernel moving its pages, not by a copy,
  // and it is handed over as it is, not copied at its end. A server that
  // announces more than it sends, or sends without end, has room made only
  // for what came.
  Body body;
  bool size_untold = false;  // the reply's head did not tell its size
  DownloadShare* share = nullptr;
  size_t shared = 0;  // what the body holds, as counted in the share
  // What it would have held as the share refused it (DownloadFailure::wanted).
  uint64_t wanted = 0;
  // A compressed reply's bytes go through this on their way into the body;
  // none: they are the body.
  std::unique_ptr<Inflater> inflater;
  uint64_t wire_bytes = 0;   // of the body as sent, what an announced length counts
  uint64_t heard_bytes = 0;  // everything the server sent since Get, heads included
  uint64_t heard_told = 0;   // heard_bytes as the silence last restarted
  uint64_t wire_told = 0;    // wire_bytes as on_progress was last told
  uint64_t hop_began = 0;    // heard_bytes as the running request was made
  bool pacing = false;       // the running reply's windows have begun
  uint64_t paced_bytes = 0;  // heard_bytes as the window began

  ~Impl() {
    LetGoOfRequest();
    for (auto& [socket, w] : watched) {
      if (w.read) Retire(std::move(w.read));
      if (w.write) Retire(std::move(w.write));
    }
    if (multi) curl_multi_cleanup(multi);
    if (cookies) curl_share_cleanup(cookies);
  }

  // A notifier libcurl let go of, or of a download gone. Its own signal may
  // be the one running (a redirect is followed, a download ended or
  // destroyed by its handler, from inside it): it is disabled and cut off
  // now, and deleted once control is back in the loop that delivered it.
  static void Retire(std::unique_ptr<QSocketNotifier> notifier) {
    notifier->setEnabled(false);
    QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
    notifier.release()->deleteLater();
  }

  enum class Taken { kAll, kTooLarge, kNoMemory, kShareFull, kBadEncoding, kSentTooMuch };
  // Appends a block of the body as sent; taking nothing more once the body
  // would pass `max_bytes` or what the share leaves it, or cannot grow.
  Taken Take(std::span<const uint8_t> block, int64_t max_bytes) {
    const size_t own = static_cast<size_t>(std::max<int64_t>(max_bytes, 0));
    const uint64_t room_in_share = share ? share->RoomMadeFor(owner, body.size() + block.size()) : own;
    const size_t limit = static_cast<size_t>(std::min<uint64_t>(own, room_in_share));
    const Taken too_large = limit < own ? Taken::kShareFull : Taken::kTooLarge;
    wire_bytes += block.size();
    if (inflater) {
      // A gzip header whose name never ends, empty blocks or empty members
      // without end inflate to nothing: bounded only by what they inflate
      // to, they would be read for as long as the server sends them.
      if (wire_bytes > own) return Taken::kSentTooMuch;
      const Inflater::Outcome outcome = inflater->Inflate(block, body, limit);
      Count();
      if (outcome == Inflater::Outcome::kTooLarge) {
        // It stops at the limit: it would have held more.
        wanted = uint64_t{limit} + 1;
        return too_large;
      }
      if (outcome == Inflater::Outcome::kNoMemory) return Taken::kNoMemory;
      if (outcome == Inflater::Outcome::kBad) return Taken::kBadEncoding;
      return Taken::kAll;
    }
    if (block.size() > limit || body.size() > limit - block.size()) {
      wanted = uint64_t{body.size()} + block.size();
      return too_large;
    }
    uint8_t* room = body.Room(block.size(), limit);
    if (room == nullptr) return Taken::kNoMemory;
    std::copy(block.begin(), block.end(), room);
    body.Wrote(block.size());
    Count();
    return Taken::kAll;
  }

  // The share is charged what the body holds written; a body only grows
  // while it is received.
  void Count() {
    if (share == nullptr) return;
    shared = body.size();
    share->Charge(owner, shared);
  }
  // The body is gone, or handed over.
  void Uncount() {
    if (share != nullptr && shared > 0) share->Charge(owner, 0);
    shared = 0;
  }

  // Ends the running request: its connection closed, nothing of it read
  // any more. From inside libcurl (a share making room inside another's
  // read could come here) the request is only marked, its callbacks refuse
  // all that comes, and it is let go of as libcurl returns.
  void LetGoOfRequest() {
    if (in_curl) {
      let_go_pending = easy != nullptr;
      return;
    }
    let_go_pending = false;
    if (easy) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (asked_head) curl_slist_free_all(asked_head);
    asked_head = nullptr;
    curl_due.stop();
    pace.stop();
    pacing = false;
  }

  void Drop() {
    silence.stop();
    whole.stop();
    ++generation;
    LetGoOfRequest();
    body = {};
    inflater.reset();
    Uncount();
  }

  // Asks for `address`, the first time or after a redirect: every reply is
  // read through the same blocks, counted, capped, shared and paced alike.
  // False when the request cannot be set up (kRequestNotMade): its address
  // is past kLongestAddress, or libcurl will not take it.
  bool Ask(const QUrl& address);
  // The running reply's head ended: follows it, fails on it, or tells
  // on_connect and reads its body. False when the download ended or
  // changed meanwhile.
  bool TakeHead();
  // The running reply redirects: asks where it leads, or fails.
  void Follow();
  // libcurl says the running request is done.
  void Finish(CURLcode result);
  // Lets libcurl go on with `socket` (CURL_SOCKET_TIMEOUT: its own next
  // step), then acts on what it brought.
  void Run(curl_socket_t socket, int events);
  // What libcurl's callbacks left: the refusal, the head, progress, the end.
  void Settle();
  void WatchSocket(curl_socket_t socket, int what);

  static size_t OnHeadLine(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socket_data);
  static int OnTimer(CURLM* multi, long ms, void* self);
};

namespace {

DownloadFailure::Kind FailureOf(HttpDownload::Impl::Taken taken) {
  switch (taken) {
    case HttpDownload::Impl::Taken::kNoMemory:
      return DownloadFailure::kNoMemory;
    case HttpDownload::Impl::Taken::kShareFull:
      return DownloadFailure::kShareFull;
    case HttpDownload::Impl::Taken::kBadEncoding:
      return DownloadFailure::kBadEncoding;
    case HttpDownload::Impl::Taken::kSentTooMuch:
      return DownloadFailure::kSentTooMuch;
    default:
      return DownloadFailure::kTooLarge;
  }
}

}  // namespace

size_t HttpDownload::Impl::OnHeadLine(char* data, size_t size, size_t count, void* self) {
  Impl& impl = *static_cast<Impl*>(self);
  const size_t n = size * count;
  if (impl.let_go_pending) return CURL_WRITEFUNC_ERROR;
  impl.heard_bytes += n;
  // A head, or the fields after a chunked body, that goes on without end
  // is refused as it passes the bound: nothing more of it is read. Each has
  // a bound of its own: the fields after the body are the reply's second
  // head, not more of its first.
  uint64_t& counted = impl.head.ended ? impl.trailer_bytes : impl.head_bytes;
  counted += n;
  if (counted > static_cast<uint64_t>(kMostHeadBytes)) {
    impl.refused = DownloadFailure::kHeadTooLarge;
    return CURL_WRITEFUNC_ERROR;
  }
  if (impl.accepted || impl.head.ended) return n;
  try {
    const std::string_view line = Trimmed(std::string_view(data, n));
    Head& h = impl.head;
    if (text::StartsWithAnyCase(line, "http/")) {
      // A status line begins a head: an interim one (1xx) is followed by
      // another.
      h = Head{};
      const size_t code = line.find(' ');
      if (code != std::string_view::npos) {
        const std::string_view rest = line.substr(code + 1);
        const size_t end = std::min(rest.find(' '), rest.size());
        const int64_t status = LengthOf(rest.substr(0, end));
        h.status = status >= 0 && status < 1000 ? static_cast<int>(status) : 0;
        if (end < rest.size()) h.reason = std::string(Trimmed(rest.substr(end + 1)));
      }
      return n;
    }
    if (line.empty()) {
      h.ended = h.status >= 200 || h.status == 0;
      return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    const std::string_view name = Trimmed(line.substr(0, colon)), value = Trimmed(line.substr(colon + 1));
    if (text::SameAnyCase(name, "Location") && !h.has_location) {
      h.has_location = true;
      h.location = std::string(value);
    } else if (text::SameAnyCase(name, "Content-Encoding")) {
      h.coding += (h.coding.empty() ? "" : ", ") + std::string(value);
    } else if (text::SameAnyCase(name, "Content-Length")) {
      // Told twice, unless alike, it tells nothing.
      const int64_t length = LengthOf(value);
      h.length = h.length == -1 || h.length == length ? length : -2;
    }
  } catch (...) {
    impl.refused = DownloadFailure::kNoMemory;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

size_t HttpDownload::Impl::OnBody(char* data, size_t size, size_t count, void* self) {
  Impl& impl = *static_cast<Impl*>(self);
  const size_t n = size * count;
  if (impl.refused || impl.let_go_pending) return CURL_WRITEFUNC_ERROR;
  // The body waits, unread past this block, until its head is acted on:
  // on_connect may set the cap it is held to, and a redirect's or an error
  // page's is never read.
  if (!impl.accepted) return CURL_WRITEFUNC_PAUSE;
  impl.heard_bytes += n;
  const Taken taken = impl.Take(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n),
                                impl.owner->max_bytes_);
  if (taken != Taken::kAll) {
    impl.refused = FailureOf(taken);
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

int HttpDownload::Impl::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  static_cast<Impl*>(self)->WatchSocket(socket, what);
  return 0;
}

int HttpDownload::Impl::OnTimer(CURLM*, long ms, void* self) {
  Impl& impl = *static_cast<Impl*>(self);
  if (ms < 0) {
    impl.curl_due.stop();
  } else {
    impl.curl_due.start(static_cast<int>(std::min<long>(ms, 24L * 3600 * 1000)));
  }
  return 0;
}

void HttpDownload::Impl::WatchSocket(curl_socket_t socket, int what) {
  Watch& w = watched[socket];
  const auto want = [&](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, bool wanted,
                        int events) {
    if (wanted && !notifier) {
      notifier = std::make_unique<QSocketNotifier>(socket, type);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                       [this, socket, events] { Run(socket, events); });
    } else if (!wanted && notifier) {
      Retire(std::move(notifier));
    }
  };
  want(w.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
  want(w.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
  if (what == CURL_POLL_REMOVE) watched.erase(socket);
}

bool HttpDownload::Impl::Ask(const QUrl& address) {
  head = Head{};
  head_bytes = trailer_bytes = 0;
  head_taken = false;
  accepted = false;
  refused.reset();
  hop_began = heard_bytes;
  asked = address;
  if (multi == nullptr) {
    StartCurl();
    multi = curl_multi_init();
    if (multi == nullptr) return false;
    if (!Set<CURLMOPT_SOCKETFUNCTION>(multi, &Impl::OnSocket) || !Set<CURLMOPT_SOCKETDATA>(multi, this) ||
        !Set<CURLMOPT_TIMERFUNCTION>(multi, &Impl::OnTimer) || !Set<CURLMOPT_TIMERDATA>(multi, this)) {
      curl_multi_cleanup(multi);
      multi = nullptr;
      return false;
    }
  }
  if (cookies == nullptr) {
    cookies = curl_share_init();
    if (cookies == nullptr) return false;
    curl_share_setopt(cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  const std::string url = address.toString(QUrl::FullyEncoded).toStdString();
  if (url.size() > kLongestAddress) return false;
  easy = curl_easy_init();
  if (easy == nullptr) return false;
  // Asked for by name, a compressed reply comes as it was sent and is
  // inflated by Take within the cap, on what it sends as on what it
  // inflates to.
  asked_head = curl_slist_append(nullptr, "Accept-Encoding: gzip, deflate");
  error_words.assign(CURL_ERROR_SIZE, '\0');
  const bool set =
      Set<CURLOPT_URL>(easy, url.c_str()) &&
      Set<CURLOPT_PROTOCOLS_STR>(easy, "http,https") &&
      Set<CURLOPT_REDIR_PROTOCOLS_STR>(easy, "http,https") &&
      // Followed here, hop by hop, so that each reply a redirect leads to
      // is read as the first, and loops, too many hops and https to http
      // are named.
      Set<CURLOPT_FOLLOWLOCATION>(easy, 0L) &&
      Set<CURLOPT_MAXREDIRS>(easy, 0L) &&
      Set<CURLOPT_HTTP_VERSION>(easy, long{CURL_HTTP_VERSION_1_1}) &&
      Set<CURLOPT_HTTPHEADER>(easy, asked_head) &&
      Set<CURLOPT_HTTP_CONTENT_DECODING>(easy, 0L) &&
      Set<CURLOPT_BUFFERSIZE>(easy, kReadBlockBytes) &&
      // A failed download closes its connection, and a finished one leaves
      // none open for a server to send on.
      Set<CURLOPT_FORBID_REUSE>(easy, 1L) &&
      Set<CURLOPT_NOSIGNAL>(easy, 1L) &&
      // As the desktop's browsers go straight to a classroom server; a
      // proxy named in the environment is not asked.
      Set<CURLOPT_PROXY>(easy, "") &&
      Set<CURLOPT_USERAGENT>(easy, "Mozilla/5.0") &&
      Set<CURLOPT_SHARE>(easy, cookies) &&
      Set<CURLOPT_COOKIEFILE>(easy, "") &&
      Set<CURLOPT_ERRORBUFFER>(easy, error_words.data()) &&
      Set<CURLOPT_HEADERFUNCTION>(easy, &Impl::OnHeadLine) &&
      Set<CURLOPT_HEADERDATA>(easy, this) &&
      Set<CURLOPT_WRITEFUNCTION>(easy, &Impl::OnBody) &&
      Set<CURLOPT_WRITEDATA>(easy, this) && asked_head != nullptr;
  if (!set || curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    easy = nullptr;
    return false;
  }
  return true;
}

void HttpDownload::Impl::Run(curl_socket_t socket, int events) {
  if (easy == nullptr || in_curl) return;
  int running = 0;
  in_curl = true;
  curl_multi_socket_action(multi, socket, events, &running);
  in_curl = false;
  if (let_go_pending) LetGoOfRequest();
  Settle();
}

void HttpDownload::Impl::Settle() {
  HttpDownload& d = *owner;
  const std::weak_ptr<char> living = alive;
  const int asked_in = generation;
  const auto gone = [&] { return living.expired() || generation != asked_in; };
  while (easy != nullptr) {
    if (heard_bytes != heard_told) {
      heard_told = heard_bytes;
      silence.start(d.timeout_ms_);
    }
    // A reply's windows of the lowest rate begin with its first byte.
    if (!pacing && heard_bytes > hop_began && d.lowest_bytes_ > 0) {
      pacing = true;
      paced_bytes = hop_began;
      pace.start(d.lowest_window_ms_);
    }
    if (refused) {
      const DownloadFailure::Kind kind = *refused;
      Drop();
      d.Fail(kind);
      return;
    }
    if (head.ended && !head_taken) {
      head_taken = true;
      if (!TakeHead() || gone()) return;
      continue;  // the body held back while the head was taken came meanwhile
    }
    if (accepted && wire_bytes != wire_told) {
      wire_told = wire_bytes;
      // An announced length counts the bytes as sent, which say nothing
      // of a compressed reply's inflated total.
      Fire(d.on_progress, static_cast<int64_t>(body.size()), inflater ? int64_t{-1} : head.length < 0 ? -1 : head.length);
      if (gone()) return;
      continue;
    }
    int left = 0;
    CURLMsg* message = curl_multi_info_read(multi, &left);
    if (message == nullptr) return;
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
      Finish(message->data.result);
      return;
    }
  }
}

bool HttpDownload::Impl::TakeHead() {
  HttpDownload& d = *owner;
  d.status_ = head.status;
  d.status_text_ = head.reason;
  // A redirect's head says nothing of the body: the head it leads to does,
  // and names the address the body comes from.
  if (IsRedirect(head.status) && head.has_location) {
    Follow();
    return false;
  }
  d.final_url_ = asked.toString(QUrl::FullyEncoded).toStdString();
  if (head.status < 200 || head.status > 299) {
    // An error page is no body: not read.
    Drop();
    d.Fail(head.status == 0 ? DownloadFailure::kConnection : DownloadFailure::kHttpStatus);
    return false;
  }
  TakeHeadCoding(inflater, wire_bytes, head.coding);
  // A length as sent is the most the body will hold, unless it comes
  // compressed.
  const int64_t told = head.length;
  size_untold = told < 0 || inflater != nullptr || (share != nullptr && static_cast<uint64_t>(told) > share->Bytes());
  accepted = true;
  const std::weak_ptr<char> living = alive;
  const int asked_in = generation;
  if (!connected) {
    connected = true;
    Fire(d.on_connect);
    if (living.expired() || generation != asked_in) return false;
  }
  // Weighed after on_connect, which may set the cap by where the reply
  // led. Nothing is made ready for what is announced: room comes with what
  // arrives.
  if (told > d.max_bytes_) {
    Drop();
    d.Fail(DownloadFailure::kTooLarge);
    return false;
  }
  // What came of the body with the head goes through OnBody now.
  in_curl = true;
  curl_easy_pause(easy, CURLPAUSE_CONT);
  in_curl = false;
  if (let_go_pending) LetGoOfRequest();
  return true;
}

void HttpDownload::Impl::Follow() {
  HttpDownload& d = *owner;
  // A Location relative to the address it answers is resolved against that
  // address, as browsers resolve it.
  const QUrl at = asked;
  const QUrl to =
      at.resolved(QUrl(QString::fromUtf8(head.location.c_str()), QUrl::TolerantMode)).adjusted(QUrl::RemoveFragment);
  std::optional<DownloadFailure::Kind> failure;
  if (++redirects > kMostRedirects) {
    failure = DownloadFailure::kTooManyRedirects;
  } else {
    failure = RedirectRefusal(at, to);
  }
  if (!failure) {
    // The redirect's own body is none of the download's: left unread.
    LetGoOfRequest();
    if (Ask(to)) return;
    failure = DownloadFailure::kRequestNotMade;
  }
  Drop();
  d.Fail(*failure);
}

void HttpDownload::Impl::Finish(CURLcode result) {
  HttpDownload& d = *owner;
  silence.stop();
  whole.stop();
  // A compressed stream that did not come to its end was cut, whatever the
  // connection says; so was a reply short of the length it announced.
  const bool cut = (accepted && head.length >= 0 && static_cast<uint64_t>(head.length) != wire_bytes) ||
                   (inflater && !inflater->Ended()) || result == CURLE_PARTIAL_FILE;
  // What the server sent, not the address or the connection, failed a
  // request that went out before any reply was taken.
  long asked_bytes = 0;
  const bool went_out = curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &asked_bytes) == CURLE_OK && asked_bytes > 0;
  const bool took = accepted;
  LetGoOfRequest();
  inflater.reset();
  Body came = std::move(body);
  Uncount();
  std::optional<DownloadFailure::Kind> failed;
  if (!took) {
    switch (result) {
      case CURLE_UNSUPPORTED_PROTOCOL:
        // Said of a reply whose first line is no HTTP status line (libcurl
        // takes no HTTP/0.9), once the request went out.
        failed = went_out ? DownloadFailure::kNotHttp : DownloadFailure::kInvalidHost;
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_URL_MALFORMAT:
        failed = DownloadFailure::kInvalidHost;
        break;
      case CURLE_COULDNT_CONNECT:
        failed = DownloadFailure::kRefused;
        break;
#if LIBCURL_VERSION_NUM >= 0x080600
      case CURLE_TOO_LARGE:
#endif
      case CURLE_OUT_OF_MEMORY:
        // libcurl holds a head's line, the status line too, to its own
        // bound, and refuses a line past it as memory it will not give (or,
        // from 8.6 on, as too large): a line no callback was handed.
        failed = went_out ? DownloadFailure::kHeadTooLarge : DownloadFailure::kNoMemory;
        break;
      default:
        failed = DownloadFailure::kConnection;
    }
  } else if (cut) {
    failed = DownloadFailure::kCutShort;
  } else if (result != CURLE_OK) {
    failed = DownloadFailure::kConnection;
  }
  ++generation;
  if (failed) {
    // What came goes before the failure is told: its handler may wait in
    // a message box for as long as the user leaves it.
    came = {};
    d.Fail(*failed);
  } else {
    came.Fit();
    Fire(d.on_success, std::move(came));
  }
}

HttpDownload::HttpDownload() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->curl_due.setSingleShot(true);
  QObject::connect(&impl_->curl_due, &QTimer::timeout, [this] { impl_->Run(CURL_SOCKET_TIMEOUT, 0); });
  // A window that brought less than the lowest rate ends the download; one
  // that brought more begins the next, counting anew from there.
  QObject::connect(&impl_->pace, &QTimer::timeout, [this] {
    if (impl_->heard_bytes - impl_->paced_bytes >= static_cast<uint64_t>(lowest_bytes_)) {
      impl_->paced_bytes = impl_->heard_bytes;
      return;
    }
    impl_->Drop();
    Fail(DownloadFailure::kTooSlow);
  });
  for (QTimer* timer : {&impl_->silence, &impl_->whole}) {
    timer->setSingleShot(true);
    const DownloadFailure::Kind failure =
        timer == &impl_->silence ? DownloadFailure::kTimedOut : DownloadFailure::kTookTooLong;
    QObject::connect(timer, &QTimer::timeout, [this, failure] {
      impl_->Drop();
      Fail(failure);
    });
  }
}

HttpDownload::~HttpDownload() {
  on_connect = nullptr;
  on_progress = nullptr;
  on_success = nullptr;
  on_failure = nullptr;
  on_giving_way = nullptr;
  impl_->Drop();
}

bool HttpDownload::Running() const { return impl_->easy != nullptr; }

void HttpDownload::Fail(DownloadFailure::Kind kind) {
  Fire(on_failure,
       DownloadFailure{kind, status_, status_text_, kind == DownloadFailure::kShareFull ? impl_->wanted : 0});
}

size_t HttpDownload::Reserved() const { return impl_->body.Capacity(); }

void HttpDownload::RefuseForRoom() {
  impl_->wanted = impl_->body.size();
  impl_->Drop();
  if (on_giving_way) on_giving_way();
  // Told from the loop: the room is made inside another download's read.
  QTimer::singleShot(0, &impl_->silence, [this, told = impl_->generation] {
    if (impl_->generation == told && !Running()) Fail(DownloadFailure::kShareFull);
  });
}

std::span<const uint8_t> HttpDownload::Received() const { return impl_->body.Bytes(); }

bool HttpDownload::Compressed() const { return impl_->inflater != nullptr; }

void HttpDownload::Abort() { impl_->Drop(); }

uint64_t HttpDownload::PlaceIfSizeTold() const { return impl_->size_untold ? DownloadShare::kNoPlace : place_; }

void HttpDownload::SetShare(DownloadShare* share) {
  impl_->Uncount();
  impl_->share = share;
  impl_->Count();
}

void HttpDownload::Get(const std::string& url) {
  impl_->Drop();
  status_ = 0;
  status_text_.clear();
  final_url_.clear();
  impl_->connected = false;
  impl_->size_untold = false;
  impl_->wire_bytes = impl_->wire_told = 0;
  impl_->heard_bytes = impl_->heard_told = 0;
  impl_->redirects = 0;
  // Taken as a browser takes an address typed or put together by a page: a
  // blank, a stray "%" or a name in Chinese is escaped, not refused.
  const QUrl address(QString::fromUtf8(url.c_str()), QUrl::TolerantMode);
  const auto later = [this](DownloadFailure::Kind kind) {
    // Reported from the loop like every other outcome, unless another start
    // or a drop came first.
    QTimer::singleShot(0, &impl_->silence, [this, kind, asked_in = impl_->generation] {
      if (impl_->generation == asked_in) Fail(kind);
    });
  };
  if (!Askable(address)) {
    later(DownloadFailure::kInvalidHost);
    return;
  }
  if (!impl_->Ask(address)) {
    impl_->Drop();
    later(DownloadFailure::kRequestNotMade);
    return;
  }
  impl_->silence.start(timeout_ms_);
  impl_->whole.start(total_timeout_ms_);
}

std::optional<DownloadFailure::Kind> RedirectRefused(const std::string& from, const std::string& to) {
  const QUrl at(QString::fromUtf8(from.c_str()), QUrl::TolerantMode);
  return RedirectRefusal(at, at.resolved(QUrl(QString::fromUtf8(to.c_str()), QUrl::TolerantMode)));
}

bool IsHttpUrl(const std::string& text) {
  return text::StartsWithAnyCase(text, "http://") || text::StartsWithAnyCase(text, "https://");
}

std::string SameAddressKey(const std::string& url) {
  QUrl address(QString::fromUtf8(url.c_str()), QUrl::TolerantMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != "http" && scheme != "https")) return url;
  address = address.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
  if (address.port() == (scheme == "http" ? 80 : 443)) address.setPort(-1);
  return address.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace net
