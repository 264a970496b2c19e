/*
 * Turns the signals of a QTcpSocket into the four handler calls, each made through Fire. The erred
 * flag in Impl decides whether an error or a disconnect is told: Close raises it, Open lowers it
 * once the address and port pass, and the first failure raises it again.
 */
#include "platform/net/client_socket.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/net/address.h"
#include "platform/ui/application.h"

namespace net {

struct ClientSocket::Impl {
  QTcpSocket socket;
  bool erred = false;  // one error event per failure, none after a close
};

namespace {
void Fire(const std::function<void()>& handler) {
  if (handler) ui::Application::Guarded(handler);
}
}  // namespace

ClientSocket::ClientSocket() : impl_(std::make_unique<Impl>()) {
  QTcpSocket& s = impl_->socket;
  QObject::connect(&s, &QTcpSocket::connected, [this] { Fire(on_connect); });
  QObject::connect(&s, &QTcpSocket::readyRead, [this] { Fire(on_read); });
  QObject::connect(&s, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
    // The peer's orderly close is reported as a close, not as an error.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    if (impl_->erred) return;
    // Raised before the handler runs, since a handler may call Open, which lowers it for the new
    // attempt; it also mutes a disconnected signal that follows the failure.
    impl_->erred = true;
    Fire(on_error);
  });
  QObject::connect(&s, &QTcpSocket::disconnected, [this] {
    if (!impl_->erred) Fire(on_disconnect);
  });
}

ClientSocket::~ClientSocket() {
  // Cleared first, because abort can emit disconnected while this object is being destroyed.
  on_connect = on_read = on_error = on_disconnect = nullptr;
  impl_->socket.abort();
}

bool ClientSocket::Open() {
  // Runs before the checks, so a refused address or port still drops the earlier connection.
  Close();
  if (!IsDottedIpv4(address_) || port_ < 1 || port_ > 65535) return false;
  impl_->erred = false;
  impl_->socket.connectToHost(QHostAddress(QString::fromLatin1(address_.c_str())), static_cast<quint16>(port_));
  return true;
}

void ClientSocket::Close() {
  // Nothing is reported for a close we asked for.
  impl_->erred = true;
  impl_->socket.abort();
}

bool ClientSocket::Connected() const { return impl_->socket.state() == QAbstractSocket::ConnectedState; }

std::size_t ClientSocket::BytesWaiting() const {
  const qint64 n = impl_->socket.bytesAvailable();
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::vector<uint8_t> ClientSocket::Receive(std::size_t max_bytes) {
  // With 10 bytes waiting and max_bytes 4096, out gets 10; a failed read leaves it empty.
  std::vector<uint8_t> out(std::min(max_bytes, BytesWaiting()));
  const qint64 n = impl_->socket.read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

bool ClientSocket::Send(std::span<const uint8_t> bytes) {
  if (!Connected()) return false;
  const qint64 n =
      impl_->socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return n == static_cast<qint64>(bytes.size());
}

}  // namespace net
