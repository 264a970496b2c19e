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
  QTimer deadline;
  QByteArray body;
  bool connected = false;

  void Drop() {
    deadline.stop();
    handlers.reset();
    if (reply) {
      reply->abort();
      reply->deleteLater();
    }
    reply = nullptr;
    body.clear();
  }
};

namespace {

template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (handler) ui::Application::Guarded([&] { handler(std::forward<A>(args)...); });
}

}  // namespace

HttpDownload::HttpDownload() : impl_(std::make_unique<Impl>()) {
  impl_->deadline.setSingleShot(true);
  QObject::connect(&impl_->deadline, &QTimer::timeout, [this] {
    impl_->Drop();
    Fire(on_failure, DownloadFailure::kTimedOut);
  });
}

HttpDownload::~HttpDownload() {
  on_connect = nullptr;
  on_progress = nullptr;
  on_success = nullptr;
  on_failure = nullptr;
  impl_->Drop();
}

bool HttpDownload::Running() const { return impl_->reply != nullptr; }

void HttpDownload::Abort() { impl_->Drop(); }

void HttpDownload::Get(const std::string& url) {
  impl_->Drop();
  status_ = 0;
  impl_->connected = false;
  const QUrl address(QString::fromUtf8(url.c_str()), QUrl::StrictMode);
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
  impl_->deadline.start(timeout_ms_);

  QObject::connect(reply, &QNetworkReply::metaDataChanged, handlers, [this, reply] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > max_bytes_) {
      impl_->Drop();
      Fire(on_failure, DownloadFailure::kTooLarge);
      return;
    }
    if (!impl_->connected) {
      impl_->connected = true;
      Fire(on_connect);
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, handlers, [this, reply] {
    impl_->body += reply->readAll();
    if (impl_->body.size() > max_bytes_) {
      impl_->Drop();
      Fire(on_failure, DownloadFailure::kTooLarge);
      return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    Fire(on_progress, static_cast<int64_t>(impl_->body.size()),
         static_cast<int64_t>(length.isValid() ? length.toLongLong() : -1));
  });
  QObject::connect(reply, &QNetworkReply::finished, handlers, [this, reply] {
    if (impl_->reply != reply) return;
    impl_->deadline.stop();
    impl_->body += reply->readAll();
    status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    std::vector<uint8_t> body(impl_->body.begin(), impl_->body.end());
    const bool too_large = impl_->body.size() > max_bytes_;
    impl_->reply = nullptr;
    impl_->body.clear();
    reply->deleteLater();
    if (too_large) {
      Fire(on_failure, DownloadFailure::kTooLarge);
    } else if (status_ != 0 && (status_ < 200 || status_ > 299)) {
      Fire(on_failure, DownloadFailure::kHttpStatus);
    } else if (error == QNetworkReply::HostNotFoundError) {
      Fire(on_failure, DownloadFailure::kInvalidHost);
    } else if (error != QNetworkReply::NoError || status_ == 0) {
      Fire(on_failure, DownloadFailure::kConnection);
    } else {
      Fire(on_success, body);
    }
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

}  // namespace net
