#pragma once
// A listening TCP socket on the loopback address, serving one peer at a time
// on the user-interface thread. Tests run their own servers with it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace net {

class ServerSocket {
 public:
  ServerSocket();
  ~ServerSocket();
  ServerSocket(const ServerSocket&) = delete;
  ServerSocket& operator=(const ServerSocket&) = delete;

  // Listens on 127.0.0.1 at an ephemeral port; false when it cannot.
  bool Listen();
  int Port() const;
  // Stops listening and drops the peer.
  void Shut();

  // The peer of the last accepted connection.
  bool HasPeer() const;
  std::vector<uint8_t> ReceiveAll();
  void Send(std::span<const uint8_t> bytes);
  // Closes the peer's connection in order (the peer sees a close).
  void ClosePeer();

  std::function<void()> on_accept;
  std::function<void()> on_read;
  std::function<void()> on_peer_closed;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
