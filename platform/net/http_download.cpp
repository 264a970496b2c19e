#include "platform/net/http_download.h"

#include <optional>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/net/inflater.h"
#include "platform/ui/application.h"

namespace net {

// What the reply may hold unread before the connection stops being read:
// a slow loop must not let a fast server fill memory between two handlers.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

struct HttpDownload::Impl {
  QNetworkAccessManager manager;
  QPointer<QNetworkReply> reply;
  // The receiver of our handlers on the reply. Dropping it disconnects them
  // and only them: the reply's own connections to the network thread carry
  // abort() there, and without them the connection stays open and read.
  std::unique_ptr<QObject> handlers;
  QTimer silence;  // restarted by everything the server sends
  QTimer whole;    // the whole download
  QTimer pace;     // each window of the lowest rate
  HttpDownload* owner = nullptr;
  uint64_t paced_bytes = 0;  // wire_bytes as the window began
  // Counts every drop: a refusal for room told later from the loop is of
  // the download it refused only while no drop came since.
  int generation = 0;
  int redirects = 0;  // followed since Get
  // Received as it comes, read straight into one block that grows with it
  // where it lies (net::Body) and never past the cap: once it is tens of
  // megabytes long it grows by the kernel moving its pages, not by a copy,
  // and it is handed over as it is, not copied at its end. A server that
  // announces more than it sends, or sends without end, has room made only
  // for what came.
  Body body;
  bool connected = false;
  bool size_untold = false;  // the reply's head did not tell its size
  DownloadShare* share = nullptr;
  size_t shared = 0;  // what the body holds, as counted in the share
  // A compressed reply's bytes go through this on their way into the body;
  // none: they are the body.
  std::unique_ptr<Inflater> inflater;
  uint64_t wire_bytes = 0;  // as sent, what an announced length counts

  enum class Taken { kAll, kTooLarge, kNoMemory, kShareFull, kBadEncoding, kSentTooMuch };
  // Appends what the reply holds unread; taking nothing more once the body
  // would pass `max_bytes` or what the share leaves it, or cannot grow.
  Taken Take(QNetworkReply* from, int64_t max_bytes) {
    const size_t own = static_cast<size_t>(std::max<int64_t>(max_bytes, 0));
    const uint64_t waiting = static_cast<uint64_t>(std::max<qint64>(from->bytesAvailable(), 0));
    if (share) share->MakeRoom(owner, body.size() + waiting);
    const uint64_t room_in_share = share ? share->RoomFor(owner) : own;
    const size_t limit = static_cast<size_t>(std::min<uint64_t>(own, room_in_share));
    const Taken too_large = limit < own ? Taken::kShareFull : Taken::kTooLarge;
    for (qint64 available; (available = from->bytesAvailable()) > 0;) {
      if (inflater) {
        uint8_t in[64 * 1024];
        const qint64 read = from->read(reinterpret_cast<char*>(in), std::min<qint64>(available, sizeof in));
        if (read <= 0) break;
        wire_bytes += static_cast<uint64_t>(read);
        // A gzip header whose name never ends, empty blocks or empty members
        // without end inflate to nothing: bounded only by what they inflate
        // to, they would be read for as long as the server sends them.
        if (wire_bytes > own) return Taken::kSentTooMuch;
        const Inflater::Outcome outcome =
            inflater->Inflate(std::span<const uint8_t>(in, static_cast<size_t>(read)), body, limit);
        Count();
        if (outcome == Inflater::Outcome::kTooLarge) return too_large;
        if (outcome == Inflater::Outcome::kNoMemory) return Taken::kNoMemory;
        if (outcome == Inflater::Outcome::kBad) return Taken::kBadEncoding;
        continue;
      }
      const size_t count = static_cast<size_t>(available);
      if (count > limit || body.size() > limit - count) return too_large;
      uint8_t* room = body.Room(count, limit);
      if (room == nullptr) return Taken::kNoMemory;
      const qint64 read = from->read(reinterpret_cast<char*>(room), available);
      if (read <= 0) break;
      body.Wrote(static_cast<size_t>(read));
      wire_bytes += static_cast<uint64_t>(read);
      Count();
    }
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

  // Lets go of the reply, its handlers and what it brought.
  void LetGoOfReply() {
    handlers.reset();
    if (reply) {
      reply->abort();
      reply->deleteLater();
    }
    reply = nullptr;
    body = {};
    inflater.reset();
    Uncount();
  }

  void Drop() {
    silence.stop();
    whole.stop();
    pace.stop();
    ++generation;
    LetGoOfReply();
  }

  // Asks for `address`, the first time or after a redirect: every reply is
  // read through the same buffer, counted, capped, shared and paced alike.
  void Ask(const QUrl& address);
  // `from` redirects with `status`: asks where it leads, or fails.
  void Follow(QNetworkReply* from, int status);
};

namespace {

template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (handler) ui::Application::Guarded([&] { handler(std::forward<A>(args)...); });
}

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

// The length a reply announced, as it is sent (compressed, when it is);
// -1 when it announced none.
int64_t AnnouncedLength(QNetworkReply* reply) {
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  return length.isValid() ? std::max<int64_t>(length.toLongLong(), -1) : -1;
}

}  // namespace

HttpDownload::HttpDownload() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  // A window that brought less than the lowest rate ends the download; one
  // that brought more begins the next.
  QObject::connect(&impl_->pace, &QTimer::timeout, [this] {
    if (impl_->wire_bytes - impl_->paced_bytes >= static_cast<uint64_t>(lowest_bytes_)) {
      impl_->paced_bytes = impl_->wire_bytes;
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
  impl_->Drop();
}

bool HttpDownload::Running() const { return impl_->reply != nullptr; }

void HttpDownload::Fail(DownloadFailure::Kind kind) {
  Fire(on_failure, DownloadFailure{kind, status_, status_text_});
}

size_t HttpDownload::Reserved() const { return impl_->body.Capacity(); }

void HttpDownload::RefuseForRoom() {
  impl_->Drop();
  // Told from the loop: the room is made inside another download's handler.
  QTimer::singleShot(0, &impl_->manager, [this, told = impl_->generation] {
    if (impl_->generation == told && !Running()) Fail(DownloadFailure::kShareFull);
  });
}

std::span<const uint8_t> HttpDownload::Received() const { return impl_->body.Bytes(); }

bool HttpDownload::Compressed() const { return impl_->inflater != nullptr; }

void HttpDownload::Abort() { impl_->Drop(); }

uint64_t HttpDownload::Place() const { return impl_->size_untold ? DownloadShare::kNoPlace : place_; }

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
  impl_->wire_bytes = 0;
  impl_->redirects = 0;
  // Taken as a browser takes an address typed or put together by a page: a
  // blank, a stray "%" or a name in Chinese is escaped, not refused.
  const QUrl address(QString::fromUtf8(url.c_str()), QUrl::TolerantMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty()) {
    // Reported from the loop like every other outcome.
    QTimer::singleShot(0, &impl_->manager, [this] { Fail(DownloadFailure::kInvalidHost); });
    return;
  }
  impl_->silence.start(timeout_ms_);
  impl_->whole.start(total_timeout_ms_);
  impl_->Ask(address);
}

namespace {

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void HttpDownload::Impl::Follow(QNetworkReply* from, int status) {
  HttpDownload& d = *owner;
  d.status_ = status;
  d.status_text_ = from->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
  // A Location relative to the address it answers is resolved against that
  // address, as browsers resolve it.
  const QUrl at = from->url();
  const QUrl to =
      at.resolved(QUrl(QString::fromUtf8(from->rawHeader("Location")), QUrl::TolerantMode)).adjusted(QUrl::RemoveFragment);
  const QString scheme = to.scheme().toLower();
  DownloadFailure::Kind failure = DownloadFailure::kConnection;
  if (++redirects > kMostRedirects) {
    failure = DownloadFailure::kTooManyRedirects;
  } else if (!to.isValid() || (scheme != "http" && scheme != "https") || to.host().isEmpty() ||
             (at.scheme().toLower() == "https" && scheme != "https")) {
    failure = DownloadFailure::kBadRedirect;
  } else {
    // The redirect's own body is none of the download's: left unread.
    LetGoOfReply();
    Ask(to);
    return;
  }
  Drop();
  d.Fail(failure);
}

void HttpDownload::Impl::Ask(const QUrl& address) {
  HttpDownload* const self = owner;
  QNetworkRequest request(address);
  // Followed here, so that each reply a redirect leads to is read as the
  // first: the network layer would read what it leads to without this read
  // buffer, holding whatever the server sends however long we take to read
  // it.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Asked for by name, a compressed reply comes as it was sent and is
  // inflated by Take within the cap. Left to the network layer, the cap
  // would see only what it had inflated already, and a reply it suspects of
  // inflating without end stalls it while a read buffer is set.
  request.setRawHeader("Accept-Encoding", "gzip, deflate");
  QNetworkReply* asked = manager.get(request);
  asked->setReadBufferSize(kReadBufferBytes);
  reply = asked;
  handlers = std::make_unique<QObject>();
  QObject* receiver = handlers.get();

  // Every handler runs inside Qt's delivery of the reply's signals, where
  // nothing may be thrown: a handler that cannot go on (memory short for a
  // header or an address) ends the download as failed.
  const auto guarded = [self](auto&& handler) {
    try {
      handler();
    } catch (...) {
      self->impl_->Drop();
      self->Fail(DownloadFailure::kNoMemory);
    }
  };
  QObject::connect(asked, &QNetworkReply::metaDataChanged, receiver, [self, reply = asked, guarded] {
    guarded([&] {
      Impl& impl = *self->impl_;
      impl.silence.start(self->timeout_ms_);
      // A redirect's head says nothing of the body: the head it leads to
      // does, and names the address the body comes from.
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      if (IsRedirect(status) && reply->hasRawHeader("Location")) {
        impl.Follow(reply, status);
        return;
      }
      TakeHeadCoding(impl.inflater, impl.wire_bytes, reply->rawHeader("Content-Encoding").toStdString());
      self->final_url_ = reply->url().toString(QUrl::FullyEncoded).toStdString();
      // A length as sent is the most the body will hold, unless it comes
      // compressed.
      const int64_t told = AnnouncedLength(reply);
      impl.size_untold = told < 0 || impl.inflater != nullptr ||
                         (impl.share != nullptr && static_cast<uint64_t>(told) > impl.share->Bytes());
      if (!impl.connected) {
        impl.connected = true;
        if (self->lowest_bytes_ > 0) {
          impl.paced_bytes = impl.wire_bytes;
          impl.pace.start(self->lowest_window_ms_);
        }
        Fire(self->on_connect);
        if (impl.reply != reply) return;
      }
      // Weighed after on_connect, which may set the cap by where the reply
      // led. Nothing is made ready for what is announced: room comes with
      // what arrives.
      if (told > self->max_bytes_) {
        impl.Drop();
        self->Fail(DownloadFailure::kTooLarge);
      }
    });
  });
  QObject::connect(asked, &QNetworkReply::readyRead, receiver, [self, reply = asked, guarded] {
    guarded([&] {
      Impl& impl = *self->impl_;
      if (const Taken taken = impl.Take(reply, self->max_bytes_); taken != Taken::kAll) {
        impl.Drop();
        self->Fail(FailureOf(taken));
        return;
      }
      impl.silence.start(self->timeout_ms_);
      // An announced length counts the bytes as sent, which say nothing
      // of a compressed reply's inflated total.
      Fire(self->on_progress, static_cast<int64_t>(impl.body.size()),
           impl.inflater ? int64_t{-1} : AnnouncedLength(reply));
    });
  });
  QObject::connect(asked, &QNetworkReply::finished, receiver, [self, reply = asked, guarded] {
    guarded([&] {
      Impl& impl = *self->impl_;
      if (impl.reply != reply) return;
      impl.silence.stop();
      impl.whole.stop();
      impl.pace.stop();
      const Taken taken = impl.Take(reply, self->max_bytes_);
      int& status = self->status_;
      status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      self->status_text_ = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
      self->final_url_ = reply->url().toString(QUrl::FullyEncoded).toStdString();
      const QNetworkReply::NetworkError error = reply->error();
      const int64_t announced = AnnouncedLength(reply);
      // A compressed stream that did not come to its end was cut, whatever
      // the network layer says.
      const bool cut = (announced >= 0 && static_cast<uint64_t>(announced) != impl.wire_bytes) ||
                       (impl.inflater && !impl.inflater->Ended());
      impl.inflater.reset();
      Body body = std::move(impl.body);
      impl.Uncount();
      impl.reply = nullptr;
      reply->deleteLater();
      std::optional<DownloadFailure::Kind> failed;
      if (taken != Taken::kAll) {
        failed = FailureOf(taken);
      } else if (status != 0 && (status < 200 || status > 299)) {
        failed = DownloadFailure::kHttpStatus;
      } else if (error == QNetworkReply::HostNotFoundError) {
        failed = DownloadFailure::kInvalidHost;
      } else if (error == QNetworkReply::ConnectionRefusedError) {
        failed = DownloadFailure::kRefused;
      } else if (error != QNetworkReply::NoError || status == 0) {
        failed = cut && error == QNetworkReply::RemoteHostClosedError ? DownloadFailure::kCutShort
                                                                      : DownloadFailure::kConnection;
      } else if (cut) {
        // A reply cut before the length it announced is no body, whether
        // or not the network layer noticed the connection closing early.
        failed = DownloadFailure::kCutShort;
      }
      if (failed) {
        // What came goes before the failure is told: its handler may wait
        // in a message box, and a reply cut at hundreds of megabytes was
        // held until it was answered.
        body = {};
        self->Fail(*failed);
      } else {
        body.Fit();
        Fire(self->on_success, std::move(body));
      }
    });
  });
}

bool IsHttpUrl(const std::string& text) {
  auto starts = [&](const char* word) {
    const std::string w(word);
    if (text.size() < w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != w[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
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
