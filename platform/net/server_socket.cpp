/*
 * Wraps a Qt TCP server and its latest peer, turning their signals into the caller's callbacks.
 * Each new connection replaces the peer that reading, sending and closing act on. Connections are
 * taken up only while a Qt event loop runs.
 */
#include "platform/net/server_socket.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/ui/application.h"

namespace net {

struct ServerSocket::Impl {
  QTcpServer server;
  QPointer<QTcpSocket> peer;
};

ServerSocket::ServerSocket() : impl_(std::make_unique<Impl>()) {
  QObject::connect(&impl_->server, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* s = impl_->server.nextPendingConnection()) {
      // Aborting a connected peer emits disconnected at once, so on_peer_closed runs before
      // on_accept for its successor.
      if (impl_->peer) impl_->peer->abort();
      impl_->peer = s;
      QObject::connect(s, &QTcpSocket::readyRead, [this] {
        if (on_read) ui::Application::Guarded(on_read);
      });
      QObject::connect(s, &QTcpSocket::disconnected, [this] {
        if (on_peer_closed) ui::Application::Guarded(on_peer_closed);
      });
      if (on_accept) ui::Application::Guarded(on_accept);
    }
  });
}

ServerSocket::~ServerSocket() {
  // Cleared first, since the abort in Shut would otherwise call back into an owner being
  // destroyed.
  on_accept = on_read = on_peer_closed = nullptr;
  Shut();
}

// Port 0 lets the system pick a free port, which Port() reports until Shut.
bool ServerSocket::Listen() { return impl_->server.listen(QHostAddress::LocalHost, 0); }

int ServerSocket::Port() const { return impl_->server.serverPort(); }

void ServerSocket::Shut() {
  impl_->server.close();
  if (impl_->peer) {
    impl_->peer->abort();
    impl_->peer->deleteLater();
  }
}

bool ServerSocket::HasPeer() const { return impl_->peer && impl_->peer->state() == QAbstractSocket::ConnectedState; }

std::vector<uint8_t> ServerSocket::ReceiveAll() {
  if (!impl_->peer) return {};
  const QByteArray bytes = impl_->peer->readAll();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ServerSocket::Send(std::span<const uint8_t> bytes) {
  if (!impl_->peer) return;
  impl_->peer->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  impl_->peer->flush();
}

void ServerSocket::ClosePeer() {
  // Unlike abort, this sends what is still waiting to be written before closing.
  if (impl_->peer) impl_->peer->disconnectFromHost();
}

}  // namespace net
