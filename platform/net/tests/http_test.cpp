// The HTTP download against a loopback server of our own: a body only from a
// 2xx reply, and each way a download can fail reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_download.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/server_socket.h"
#include "platform/ui/local_loop.h"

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

}  // namespace
