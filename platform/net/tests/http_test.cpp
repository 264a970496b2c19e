// The HTTP download against a loopback server of our own: a body only from a
// 2xx reply, and each way a download can fail reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_download.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/server_socket.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/timer.h"

namespace {

struct Served {
  std::filesystem::path folder;
  Served() {
    char pattern[] = "/tmp/torvane-http-XXXXXX";
    folder = mkdtemp(pattern);
    std::ofstream(folder / "page.htm", std::ios::binary) << "<html>page</html>";
    std::ofstream(folder / "big.bin", std::ios::binary) << std::string(5000, 'x');
  }
  ~Served() { std::filesystem::remove_all(folder); }
};

struct Outcome {
  std::optional<std::vector<uint8_t>> body;
  std::optional<net::DownloadFailure> failure;
  bool connected = false;
  int64_t last_received = 0, last_total = 0;
  int events = 0;
};

Outcome Download(net::HttpDownload& d, const std::string& url) {
  Outcome out;
  ui::LocalLoop loop;
  d.on_connect = [&] { out.connected = true; };
  d.on_progress = [&](int64_t r, int64_t t) {
    out.last_received = r;
    out.last_total = t;
  };
  d.on_success = [&](const std::vector<uint8_t>& body) {
    out.body = body;
    ++out.events;
    loop.Quit();
  };
  d.on_failure = [&](net::DownloadFailure f) {
    out.failure = f;
    ++out.events;
    loop.Quit();
  };
  d.Get(url);
  EXPECT_TRUE(loop.Run(10000)) << url;
  loop.Run(30);  // nothing more may arrive
  return out;
}

TEST(HttpDownload, TakesTheBodyOfA2xxReplyOnly) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  net::HttpDownload d;
  Outcome ok = Download(d, server.Url("page.htm"));
  ASSERT_TRUE(ok.body);
  EXPECT_EQ(std::string(ok.body->begin(), ok.body->end()), "<html>page</html>");
  EXPECT_TRUE(ok.connected);
  EXPECT_EQ(ok.last_received, 17);
  EXPECT_EQ(ok.last_total, 17);
  EXPECT_EQ(d.Status(), 200);
  EXPECT_EQ(ok.events, 1);

  // A missing file: the server's error page is no body.
  Outcome missing = Download(d, server.Url("nothing.nxp"));
  EXPECT_FALSE(missing.body);
  EXPECT_EQ(missing.failure, net::DownloadFailure::kHttpStatus);
  EXPECT_EQ(d.Status(), 404);
  server.SetReply("/broken", 500, "oops");
  EXPECT_EQ(Download(d, server.Url("broken")).failure, net::DownloadFailure::kHttpStatus);
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/page.htm", "/nothing.nxp", "/broken"}));
}

TEST(HttpDownload, ReportsEachFailureOnce) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  net::HttpDownload d;
  d.SetMaxBytes(1000);
  Outcome big = Download(d, server.Url("big.bin"));
  EXPECT_EQ(big.failure, net::DownloadFailure::kTooLarge);
  EXPECT_EQ(big.events, 1);

  // A server that takes the connection and never answers.
  net::ServerSocket silent;
  ASSERT_TRUE(silent.Listen());
  d.SetTimeout(300);
  EXPECT_EQ(Download(d, "http://127.0.0.1:" + std::to_string(silent.Port()) + "/x").failure,
            net::DownloadFailure::kTimedOut);

  // Nobody listening, and addresses that are no http address.
  const int port = silent.Port();
  silent.Shut();
  EXPECT_EQ(Download(d, "http://127.0.0.1:" + std::to_string(port) + "/x").failure,
            net::DownloadFailure::kConnection);
  for (const char* bad : {"ftp://127.0.0.1/x", "http://", "not a url"})
    EXPECT_EQ(Download(d, bad).failure, net::DownloadFailure::kInvalidHost) << bad;
  EXPECT_TRUE(net::IsHttpUrl("HTTP://a/b"));
  EXPECT_FALSE(net::IsHttpUrl(" http://a/b"));
}

// TCP connections in the established state that have `port` at one end, as
// the kernel lists them (both ends of a loopback connection are ours).
int EstablishedOn(int port) {
  int count = 0;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    auto port_of = [](const std::string& address) {
      return static_cast<int>(std::stoul(address.substr(address.find(':') + 1), nullptr, 16));
    };
    if (state == "01" && (port_of(local) == port || port_of(remote) == port)) ++count;
  }
  return count;
}

// Serves the loop until no established connection is left at `port`, at
// most `limit_ms`; true when none is.
bool ConnectionsGoneWithin(int port, int limit_ms) {
  ui::LocalLoop loop;
  ui::Timer poll;
  poll.SetInterval(20);
  poll.on_timer = [&] {
    if (EstablishedOn(port) == 0) loop.Quit();
  };
  return EstablishedOn(port) == 0 || loop.Run(limit_ms);
}

// A server that answers a request with the head of a 200 reply of unknown
// length and then either keeps sending or sends nothing more.
struct HostileServer {
  net::ServerSocket socket;
  ui::Timer flood;
  explicit HostileServer(bool flooding) {
    flood.SetEnabled(false);
    flood.SetInterval(1);
    flood.on_timer = [this] {
      if (socket.HasPeer()) socket.Send(std::vector<uint8_t>(256 * 1024, 'x'));
    };
    socket.on_read = [this, flooding] {
      socket.ReceiveAll();
      const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
      socket.Send(std::vector<uint8_t>(head.begin(), head.end()));
      if (flooding) flood.SetEnabled(true);
    };
  }
};

// A download that fails on its size cap or its time-out closes its connection
// at once: a server that keeps sending must not keep the program reading, nor
// one that stalls keep the connection open.
TEST(HttpDownload, AFailedDownloadLeavesNoConnectionOpen) {
  for (const bool flooding : {true, false}) {
    SCOPED_TRACE(flooding ? "flooding" : "stalling");
    HostileServer server(flooding);
    ASSERT_TRUE(server.socket.Listen());
    const int port = server.socket.Port();
    net::HttpDownload d;
    d.SetMaxBytes(1024 * 1024);
    d.SetTimeout(flooding ? 10000 : 300);
    Outcome out = Download(d, "http://127.0.0.1:" + std::to_string(port) + "/x.nxp");
    EXPECT_EQ(out.failure, flooding ? net::DownloadFailure::kTooLarge : net::DownloadFailure::kTimedOut);
    EXPECT_EQ(out.events, 1);
    EXPECT_FALSE(d.Running());
    const int64_t received = out.last_received;
    EXPECT_TRUE(ConnectionsGoneWithin(port, 2000));
    EXPECT_EQ(out.last_received, received);  // nothing was reported after the failure
  }
}

}  // namespace
