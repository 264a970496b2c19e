#include "platform/net/loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/text/percent.h"

namespace net {

struct LoopbackHttpServer::Impl {
  QTcpServer server;
  // Paths held back, and the requests for them waiting on their
  // connections (gone when a client gave up meanwhile).
  std::set<std::string> held;
  std::vector<std::pair<QPointer<QTcpSocket>, std::string>> waiting;
  // Answers the request for `path` on `s`.
  static void Answer(LoopbackHttpServer& server, QTcpSocket* s, std::string path);
};

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 404:
      return "Not Found";
    default:
      return "Error";
  }
}

std::string Head(int status, size_t length) {
  const char* reason = Reason(status);
  return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n\r\n";
}

void Send(QTcpSocket* s, std::string_view bytes) {
  s->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// What is queued on the socket before the next block waits for the client.
constexpr qint64 kQueuedBytes = 4 * 1024 * 1024;

constexpr size_t kBlockBytes = 1024 * 1024;

// Sends `bytes` (which `owner` keeps) a block at a time as the client takes
// them, then closes: a reply of tens of megabytes is sent from the bytes it
// is, not copied once more into the socket's buffer, so that it goes out as
// fast as the client reads even on a loaded machine.
void SendAndClose(QTcpSocket* s, std::shared_ptr<const void> owner, std::string_view bytes) {
  const auto at = std::make_shared<size_t>(0);
  const auto feed = [s, owner, bytes, at] {
    while (*at < bytes.size() && s->bytesToWrite() < kQueuedBytes) {
      const size_t count = std::min(kBlockBytes, bytes.size() - *at);
      Send(s, bytes.substr(*at, count));
      *at += count;
    }
    if (*at == bytes.size() && s->bytesToWrite() == 0) s->disconnectFromHost();
  };
  QObject::connect(s, &QTcpSocket::bytesWritten, s, feed);
  feed();
}

// Sends the file `file` reads, at the size it had when opened, a block at a
// time as the client takes them, then closes: a file of hundreds of
// megabytes (with holes in it, say) is never held whole. A file cut short
// on the way cuts the connection.
void SendFileAndClose(QTcpSocket* s, std::shared_ptr<const io::FileReader> file) {
  const auto at = std::make_shared<uint64_t>(0);
  const auto feed = [s, file, at] {
    while (*at < file->Size() && s->bytesToWrite() < kQueuedBytes) {
      const uint64_t count = std::min<uint64_t>(kBlockBytes, file->Size() - *at);
      const std::optional<std::vector<uint8_t>> block = file->Read(*at, count);
      if (!block) {
        s->abort();
        return;
      }
      Send(s, std::string_view(reinterpret_cast<const char*>(block->data()), block->size()));
      *at += count;
    }
    if (*at == file->Size() && s->bytesToWrite() == 0) s->disconnectFromHost();
  };
  QObject::connect(s, &QTcpSocket::bytesWritten, s, feed);
  feed();
}

void Reply(QTcpSocket* s, int status, std::string_view body) {
  const auto kept = std::make_shared<const std::string>(Head(status, body.size()) + std::string(body));
  SendAndClose(s, kept, *kept);
}

// The file a request path names inside `folder`: plain names joined by "/",
// none of them "." or "..".
std::optional<std::string> ServedPath(const std::string& folder, const std::string& path) {
  std::string served = folder;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (!io::SafeName(path.substr(at, slash - at))) return std::nullopt;
    served = io::JoinPath(served, path.substr(at, slash - at));
    at = slash + 1;
  }
  return served;
}

// The head of a 200 of unknown length, chunked, with `head_lines` besides.
std::string ChunkedHead(const std::string& head_lines) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n" +
         head_lines + "Connection: close\r\n\r\n";
}

// One chunk of a chunked reply.
std::string Chunk(std::string_view bytes) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + std::string(bytes) + "\r\n";
}

// Feeds blocks of `piece` repeated (near `block_bytes`) to `s` as it
// drains, `blocks` of them at most and for `most_ms` at most, then cuts the
// connection; each block is a chunk of a chunked reply, whose head (with
// `head_lines`) and `first` (a chunk of its own) go before them, or, `raw`,
// `first` is sent as it is and the blocks as they are. `sent` counts what
// was handed to the socket.
void SendWithoutEnd(QTcpSocket* s, size_t block_bytes, int64_t blocks, int most_ms, const std::string& head_lines,
                    const std::string& first, const std::string& piece, bool raw,
                    const std::shared_ptr<uint64_t>& sent) {
  if (raw) {
    Send(s, first);
  } else {
    Send(s, ChunkedHead(head_lines));
    if (!first.empty()) Send(s, Chunk(first));
  }
  std::string block;
  while (block.size() + piece.size() <= std::max(block_bytes, piece.size())) block += piece;
  const auto chunk = std::make_shared<const std::string>(raw ? block : Chunk(block));
  const auto left = std::make_shared<int64_t>(blocks);
  const auto feed = [s, chunk, left, sent] {
    while (*left > 0 && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < kQueuedBytes) {
      Send(s, *chunk);
      *sent += chunk->size();
      --*left;
    }
    if (*left == 0) s->abort();
  };
  QObject::connect(s, &QTcpSocket::bytesWritten, s, feed);
  QTimer::singleShot(most_ms, s, [s] { s->abort(); });
  feed();
}

// Sends `first_bytes` as one chunk, then a chunk of one byte every
// `every_ms`, and cuts the connection after `most_ms`.
void SendTrickling(QTcpSocket* s, size_t first_bytes, int every_ms, int most_ms) {
  Send(s, ChunkedHead(""));
  Send(s, Chunk(std::string(first_bytes, 'x')));
  auto* next = new QTimer(s);
  QObject::connect(next, &QTimer::timeout, s, [s] { Send(s, Chunk("x")); });
  next->start(every_ms);
  QTimer::singleShot(most_ms, s, [s] { s->abort(); });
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
        request_heads_.push_back(request->substr(0, end));
        request->clear();
        requests_.push_back(path);
        if (impl_->held.count(path) != 0) {
          impl_->waiting.emplace_back(s, path);
          return;
        }
        if (const auto delay = delays_.find(path); delay != delays_.end()) {
          QTimer::singleShot(delay->second, s, [this, s, path] { Impl::Answer(*this, s, path); });
          return;
        }
        Impl::Answer(*this, s, path);
      });
    }
  });
}

void LoopbackHttpServer::Impl::Answer(LoopbackHttpServer& server, QTcpSocket* s, std::string path) {
  if (auto e = server.endless_.find(path); e != server.endless_.end()) {
    const Endless& n = e->second;
    std::shared_ptr<uint64_t>& sent = server.sent_without_end_[path];
    if (!sent) sent = std::make_shared<uint64_t>(0);
    SendWithoutEnd(s, n.block_bytes, n.most_blocks, n.most_ms, n.head_lines, n.first, n.piece, n.raw, sent);
    return;
  }
  if (auto t = server.trickling_.find(path); t != server.trickling_.end()) {
    SendTrickling(s, t->second.first_bytes, t->second.every_ms, t->second.most_ms);
    return;
  }
  if (auto r = server.replies_.find(path); r != server.replies_.end()) {
    SendAndClose(s, r->second, *r->second);
    return;
  }
  path = text::PercentDecoded(path.substr(0, path.find('?'))).text;
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  // Plain names inside the folder; nothing else is served.
  std::shared_ptr<const io::FileReader> file;
  if (const std::optional<std::string> served = ServedPath(server.folder_, path)) {
    file = std::make_shared<const io::FileReader>(*served);
    if (!file->IsOpen()) file = nullptr;
  }
  if (!file) {
    Reply(s, 404, "<html><body><h1>404 Not Found</h1></body></html>");
    return;
  }
  Send(s, Head(200, file->Size()));
  SendFileAndClose(s, file);
}

LoopbackHttpServer::~LoopbackHttpServer() { impl_->server.close(); }

void LoopbackHttpServer::Hold(const std::string& path) { impl_->held.insert(path); }

void LoopbackHttpServer::LetGo(const std::string& path) {
  impl_->held.erase(path);
  std::vector<std::pair<QPointer<QTcpSocket>, std::string>> waiting;
  std::swap(waiting, impl_->waiting);
  for (auto& [s, asked] : waiting) {
    if (asked != path)
      impl_->waiting.emplace_back(s, asked);
    else if (s)
      Impl::Answer(*this, s, asked);
  }
}

bool LoopbackHttpServer::Listen() { return impl_->server.listen(QHostAddress::LocalHost, 0); }

int LoopbackHttpServer::Port() const { return impl_->server.serverPort(); }

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + "/" + path;
}

void LoopbackHttpServer::SetReply(const std::string& path, int status, std::string body) {
  replies_[path] = std::make_shared<const std::string>(Head(status, body.size()) + body);
}

void LoopbackHttpServer::SetRedirect(const std::string& path, int status, const std::string& location) {
  // A body as servers send one with a redirect, which a client leaves unread.
  const std::string body = "<html><body>moved to " + location + "</body></html>";
  replies_[path] = std::make_shared<const std::string>("HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                                                       "\r\nLocation: " + location + "\r\nContent-Length: " +
                                                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void LoopbackHttpServer::SetRawReply(const std::string& path, std::string bytes) {
  replies_[path] = std::make_shared<const std::string>(std::move(bytes));
}

void LoopbackHttpServer::SetEndlessReply(const std::string& path, size_t block_bytes, int64_t most_blocks,
                                         int most_ms) {
  endless_[path] = Endless{block_bytes, most_blocks, most_ms};
}

void LoopbackHttpServer::SetEndlessReply(const std::string& path, EmptyGzip form, size_t block_bytes,
                                         int64_t most_blocks, int most_ms) {
  using namespace std::string_literals;
  // A member's header: no flags, or a file name (which a zero ends).
  const std::string header = "\x1f\x8b\x08\x00\0\0\0\0\0\x03"s;
  std::string named = header;
  named[3] = 0x08;
  Endless e{block_bytes, most_blocks, most_ms, "Content-Encoding: gzip\r\n"};
  switch (form) {
    case EmptyGzip::kEndlessName:
      e.first = named;
      break;
    case EmptyGzip::kEmptyBlocks:
      // A stored block, not the last, of no bytes: its three bits padded
      // to a byte, a length of 0 and that length's complement.
      e.first = header;
      e.piece = "\0\0\0\xff\xff"s;
      break;
    case EmptyGzip::kEmptyMembers:
      // A last block of fixed codes holding its end alone, then the CRC
      // and length of nothing.
      e.piece = header + "\x03\0"s + std::string(8, '\0');
      break;
  }
  endless_[path] = std::move(e);
}

void LoopbackHttpServer::SetRawEndlessReply(const std::string& path, std::string first, std::string piece,
                                            size_t block_bytes, int64_t most_blocks, int most_ms) {
  Endless e{block_bytes, most_blocks, most_ms, {}, std::move(first), std::move(piece)};
  e.raw = true;
  endless_[path] = std::move(e);
}

uint64_t LoopbackHttpServer::SentWithoutEnd(const std::string& path) const {
  const auto it = sent_without_end_.find(path);
  return it == sent_without_end_.end() ? 0 : *it->second;
}

void LoopbackHttpServer::SetTricklingReply(const std::string& path, size_t first_bytes, int every_ms,
                                           int most_ms) {
  trickling_[path] = Trickling{first_bytes, every_ms, most_ms};
}

}  // namespace net
