#pragma once
// A non-blocking TCP client whose connect, data, close and error events arrive
// on the user-interface thread, where the programs' handlers expect them,
// like any other window event. Nothing blocks: Open starts the connection
// and returns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

class ClientSocket {
 public:
  ClientSocket();
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // An IPv4 address in dotted decimal form; no name is looked up.
  void SetAddress(const std::string& address) { address_ = address; }
  const std::string& Address() const { return address_; }
  void SetPort(int port) { port_ = port; }
  int Port() const { return port_; }

  // Starts connecting. False when it fails at once (an address that is not
  // dotted decimal IPv4, a port outside 1-65535); no event follows then.
  bool Open();
  // Closes the connection (or the attempt); no events follow.
  void Close();
  bool Connected() const;

  // Bytes received and not yet taken.
  std::size_t BytesWaiting() const;
  // Takes at most max_bytes of what has been received.
  std::vector<uint8_t> Receive(std::size_t max_bytes);
  // Queues bytes for sending; false when not connected.
  bool Send(std::span<const uint8_t> bytes);

  std::function<void()> on_connect;
  std::function<void()> on_read;
  // Any failure: refused, unreachable, reset, a send or receive error.
  std::function<void()> on_error;
  // The peer closed the connection.
  std::function<void()> on_disconnect;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string address_;
  int port_ = 1024;
};

}  // namespace net
