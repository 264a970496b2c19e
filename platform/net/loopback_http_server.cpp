#include "platform/net/loopback_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/io/files.h"

namespace net {

struct LoopbackHttpServer::Impl {
  QTcpServer server;
};

namespace {

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

void Reply(QTcpSocket* s, int status, const std::string& body) {
  const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
  std::string head = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  s->write(head.data(), static_cast<qint64>(head.size()));
  s->write(body.data(), static_cast<qint64>(body.size()));
  s->disconnectFromHost();
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string folder)
    : impl_(std::make_unique<Impl>()), folder_(std::move(folder)) {
  QObject::connect(&impl_->server, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* s = impl_->server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      auto request = std::make_shared<std::string>();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
        const QByteArray bytes = s->readAll();
        request->append(bytes.constData(), static_cast<size_t>(bytes.size()));
        const size_t end = request->find("\r\n\r\n");
        if (end == std::string::npos) return;
        const size_t first = request->find(' ');
        const size_t second = first == std::string::npos ? first : request->find(' ', first + 1);
        if (request->compare(0, 4, "GET ") != 0 || second == std::string::npos) {
          Reply(s, 400, "bad request");
          return;
        }
        std::string path = request->substr(first + 1, second - first - 1);
        request->clear();
        requests_.push_back(path);
        if (auto r = replies_.find(path); r != replies_.end()) {
          Reply(s, r->second.first, r->second.second);
          return;
        }
        path = PercentDecoded(path.substr(0, path.find('?')));
        if (!path.empty() && path[0] == '/') path.erase(0, 1);
        // One plain name inside the folder; nothing else is served.
        std::optional<std::vector<uint8_t>> file;
        if (io::SafeName(path)) file = io::ReadFile(io::JoinPath(folder_, path));
        if (!file) {
          Reply(s, 404, "<html><body><h1>404 Not Found</h1></body></html>");
          return;
        }
        Reply(s, 200, std::string(file->begin(), file->end()));
      });
    }
  });
}

LoopbackHttpServer::~LoopbackHttpServer() { impl_->server.close(); }

bool LoopbackHttpServer::Listen() { return impl_->server.listen(QHostAddress::LocalHost, 0); }

int LoopbackHttpServer::Port() const { return impl_->server.serverPort(); }

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + "/" + path;
}

void LoopbackHttpServer::SetReply(const std::string& path, int status, std::string body) {
  replies_[path] = {status, std::move(body)};
}

}  // namespace net
