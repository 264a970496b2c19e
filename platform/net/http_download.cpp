#include "platform/net/http_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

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
  // Received as it comes, read straight into one block that grows with it
  // where it lies (net::Body) and never past the cap: once it is tens of
  // megabytes long it grows by the kernel moving its pages, not by a copy,
  // and it is handed over as it is, not copied at its end. A server that
  // announces more than it sends, or sends without end, has room made only
  // for what came.
  Body body;
  bool connected = false;
  DownloadShare* share = nullptr;
  size_t shared = 0;  // what the body holds, as counted in the share

  enum class Taken { kAll, kTooLarge, kNoMemory, kShareFull };
  // Appends what the reply holds unread; taking nothing more once the body
  // would pass `max_bytes` or what the share leaves it, or cannot grow.
  Taken Take(QNetworkReply* from, int64_t max_bytes) {
    const size_t own = static_cast<size_t>(std::max<int64_t>(max_bytes, 0));
    const uint64_t room_in_share = share ? shared + share->Left() : own;
    const size_t limit = static_cast<size_t>(std::min<uint64_t>(own, room_in_share));
    for (qint64 available; (available = from->bytesAvailable()) > 0;) {
      const size_t count = static_cast<size_t>(available);
      if (count > limit || body.size() > limit - count) return limit < own ? Taken::kShareFull : Taken::kTooLarge;
      uint8_t* room = body.Room(count, limit);
      if (room == nullptr) return Taken::kNoMemory;
      Count();
      const qint64 read = from->read(reinterpret_cast<char*>(room), available);
      if (read <= 0) break;
      body.Wrote(static_cast<size_t>(read));
    }
    return Taken::kAll;
  }

  // The share holds what the body holds, room not yet written included;
  // a body only grows while it is received.
  void Count() {
    if (share == nullptr) return;
    share->Hold(body.Capacity() - shared);
    shared = body.Capacity();
  }
  // The body is gone, or handed over.
  void Uncount() {
    if (share != nullptr && shared > 0) share->Release(shared);
    shared = 0;
  }

  void Drop() {
    silence.stop();
    whole.stop();
    handlers.reset();
    if (reply) {
      reply->abort();
      reply->deleteLater();
    }
    reply = nullptr;
    body = {};
    Uncount();
  }
};

namespace {

template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (handler) ui::Application::Guarded([&] { handler(std::forward<A>(args)...); });
}

DownloadFailure FailureOf(HttpDownload::Impl::Taken taken) {
  switch (taken) {
    case HttpDownload::Impl::Taken::kNoMemory:
      return DownloadFailure::kNoMemory;
    case HttpDownload::Impl::Taken::kShareFull:
      return DownloadFailure::kShareFull;
    default:
      return DownloadFailure::kTooLarge;
  }
}

bool ShortOfItsLength(QNetworkReply* reply, size_t received) {
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  return length.isValid() && length.toLongLong() >= 0 && static_cast<uint64_t>(length.toLongLong()) != received;
}

}  // namespace

HttpDownload::HttpDownload() : impl_(std::make_unique<Impl>()) {
  for (QTimer* timer : {&impl_->silence, &impl_->whole}) {
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [this] {
      impl_->Drop();
      Fire(on_failure, DownloadFailure::kTimedOut);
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

size_t HttpDownload::Holding() const { return impl_->body.Capacity(); }

void HttpDownload::Abort() { impl_->Drop(); }

void HttpDownload::SetShare(DownloadShare* share) {
  impl_->Uncount();
  impl_->share = share;
}

void HttpDownload::Get(const std::string& url) {
  impl_->Drop();
  status_ = 0;
  final_url_.clear();
  impl_->connected = false;
  // Taken as a browser takes an address typed or put together by a page: a
  // blank, a stray "%" or a name in Chinese is escaped, not refused.
  const QUrl address(QString::fromUtf8(url.c_str()), QUrl::TolerantMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty()) {
    // Reported from the loop like every other outcome.
    QTimer::singleShot(0, &impl_->manager, [this] { Fire(on_failure, DownloadFailure::kInvalidHost); });
    return;
  }
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  QNetworkReply* reply = impl_->manager.get(request);
  reply->setReadBufferSize(kReadBufferBytes);
  impl_->reply = reply;
  impl_->handlers = std::make_unique<QObject>();
  QObject* handlers = impl_->handlers.get();
  impl_->silence.start(timeout_ms_);
  impl_->whole.start(total_timeout_ms_);

  // Every handler runs inside Qt's delivery of the reply's signals, where
  // nothing may be thrown: a handler that cannot go on (memory short for a
  // header or an address) ends the download as failed.
  const auto guarded = [this](auto&& handler) {
    try {
      handler();
    } catch (...) {
      impl_->Drop();
      Fire(on_failure, DownloadFailure::kNoMemory);
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, handlers, [this, reply, guarded] {
    guarded([&] {
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > max_bytes_) {
        impl_->Drop();
        Fire(on_failure, DownloadFailure::kTooLarge);
        return;
      }
      // Nothing is made ready for what is announced: room comes with what
      // arrives.
      impl_->silence.start(timeout_ms_);
      if (!impl_->connected) {
        impl_->connected = true;
        Fire(on_connect);
      }
    });
  });
  QObject::connect(reply, &QNetworkReply::readyRead, handlers, [this, reply, guarded] {
    guarded([&] {
      if (const Impl::Taken taken = impl_->Take(reply, max_bytes_); taken != Impl::Taken::kAll) {
        impl_->Drop();
        Fire(on_failure, FailureOf(taken));
        return;
      }
      impl_->silence.start(timeout_ms_);
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      Fire(on_progress, static_cast<int64_t>(impl_->body.size()),
           static_cast<int64_t>(length.isValid() ? length.toLongLong() : -1));
    });
  });
  QObject::connect(reply, &QNetworkReply::finished, handlers, [this, reply, guarded] {
    guarded([&] {
      if (impl_->reply != reply) return;
      impl_->silence.stop();
      impl_->whole.stop();
      const Impl::Taken taken = impl_->Take(reply, max_bytes_);
      status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      final_url_ = reply->url().toString(QUrl::FullyEncoded).toStdString();
      const QNetworkReply::NetworkError error = reply->error();
      Body body = std::move(impl_->body);
      impl_->Uncount();
      impl_->reply = nullptr;
      reply->deleteLater();
      if (taken != Impl::Taken::kAll) {
        body = {};
        Fire(on_failure, FailureOf(taken));
      } else if (status_ != 0 && (status_ < 200 || status_ > 299)) {
        Fire(on_failure, DownloadFailure::kHttpStatus);
      } else if (error == QNetworkReply::HostNotFoundError) {
        Fire(on_failure, DownloadFailure::kInvalidHost);
      } else if (error != QNetworkReply::NoError || status_ == 0 || ShortOfItsLength(reply, body.size())) {
        // A reply cut before the length it announced is no body, whether
        // or not the network layer noticed the connection closing early.
        Fire(on_failure, DownloadFailure::kConnection);
      } else {
        body.Fit();
        Fire(on_success, std::move(body));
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
