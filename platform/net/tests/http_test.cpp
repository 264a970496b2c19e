// The HTTP download against a loopback server of our own: a body only from a
// 2xx reply, and each way a download can fail reported once.
#include <gtest/gtest.h>

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>

#include "platform/net/http_download.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/server_socket.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/testing/pump_until.h"
#include "platform/ui/timer.h"

namespace {

using ui::testing::kWaitLimitMs;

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
  std::optional<net::DownloadFailure::Kind> failure;
  uint64_t wanted = 0;  // of a failure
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
  d.on_success = [&](const net::Body& body) {
    out.body = std::vector<uint8_t>(body.begin(), body.end());
    ++out.events;
    loop.Quit();
  };
  d.on_failure = [&](const net::DownloadFailure& f) {
    out.failure = f.kind;
    out.wanted = f.wanted;
    ++out.events;
    loop.Quit();
  };
  d.Get(url);
  EXPECT_TRUE(loop.Run(kWaitLimitMs)) << url;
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
            net::DownloadFailure::kRefused);
  // A name no resolver knows (.invalid never resolves).
  for (const char* bad : {"ftp://127.0.0.1/x", "http://", "not a url", "http://no-such-host.invalid/x"})
    EXPECT_EQ(Download(d, bad).failure, net::DownloadFailure::kInvalidHost) << bad;
  EXPECT_TRUE(net::IsHttpUrl("HTTP://a/b"));
  EXPECT_FALSE(net::IsHttpUrl(" http://a/b"));
}

// A server that answers with no HTTP status line (a page alone, another
// protocol's, a status no HTTP has) is said to answer no HTTP, not taken
// for an address that is none; one that closes without a word has cut the
// connection.
TEST(HttpDownload, AReplyWithNoStatusLineIsSaidToBeNoHttp) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  const struct {
    const char* path;
    std::string reply;
    net::DownloadFailure::Kind failure;
  } cases[] = {
      {"/page", "<html>lab</html>\r\n\r\n", net::DownloadFailure::kNotHttp},
      {"/blank", "\r\n\r\n<html>lab</html>", net::DownloadFailure::kNotHttp},
      {"/icy", "ICY 200 OK\r\n\r\nlab", net::DownloadFailure::kNotHttp},
      {"/version", "HTTP/1.1 abc\r\nContent-Length: 3\r\n\r\nlab", net::DownloadFailure::kNotHttp},
      {"/status", "HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\nlab", net::DownloadFailure::kNotHttp},
      {"/nothing", "", net::DownloadFailure::kConnection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server.SetRawReply(c.path, c.reply);
    net::HttpDownload d;
    const Outcome out = Download(d, server.Url(c.path + 1));
    EXPECT_EQ(out.failure, c.failure);
    EXPECT_EQ(out.events, 1);
  }
}

// A request that cannot be set up, asked directly or where a redirect
// leads, fails in one way, said alike: an address past the longest asked,
// the first time or once a redirect's query is put to it.
TEST(HttpDownload, ARequestThatCannotBeSetUpSaysSoWhereverItIsAsked) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  const size_t longest = net::HttpDownload::kLongestAddress;
  const std::string near = std::string(longest - server.Url("").size() - 10, 'a');
  server.SetRedirect("/" + near, 302, "?" + std::string(20, 'q'));
  const struct {
    const char* what;
    std::string url;
    size_t requests;  // that went out
  } cases[] = {
      {"given", server.Url(std::string(longest, 'a')), 0},
      {"a redirect's query put to a long one", server.Url(near), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t asked_before = server.Requests().size();
    net::HttpDownload d;
    const Outcome out = Download(d, c.url);
    EXPECT_EQ(out.failure, net::DownloadFailure::kRequestNotMade);
    EXPECT_EQ(out.events, 1);
    EXPECT_FALSE(d.Running());
    EXPECT_EQ(server.Requests().size() - asked_before, c.requests);
  }
  // At the longest, a request goes out.
  const std::string longest_url = server.Url(std::string(longest - server.Url("").size(), 'b'));
  ASSERT_EQ(longest_url.size(), longest);
  net::HttpDownload d;
  EXPECT_EQ(Download(d, longest_url).failure, net::DownloadFailure::kHttpStatus);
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

// A download that fails has let go of what came before it says so, directly
// or behind a redirect: its handler may wait in a message box for as long as
// the user leaves it, and what came may be hundreds of megabytes. (What the
// process holds is what the C library counts as in use.)
TEST(HttpDownload, AFailedDownloadHoldsNothingWhenItSaysSo) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  // 48 MB of a reply that announced 64 MB, then the connection closes.
  server.SetRawReply("/cut.nxp", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(64 * 1024 * 1024) +
                                     "\r\n\r\n" + std::string(48 * 1024 * 1024, 'c'));
  server.SetRedirect("/short", 302, "/cut.nxp");
  const auto in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  for (const char* given : {"cut.nxp", "short"}) {
    SCOPED_TRACE(given);
    net::HttpDownload d;
    d.SetMaxBytes(128 * 1024 * 1024);
    int64_t came = 0;
    size_t held_when_told = 0;
    std::optional<net::DownloadFailure::Kind> failed;
    ui::LocalLoop loop;
    d.on_progress = [&](int64_t received, int64_t) { came = received; };
    d.on_failure = [&](const net::DownloadFailure& f) {
      held_when_told = in_use();
      failed = f.kind;
      loop.Quit();
    };
    const size_t before = in_use();
    d.Get(server.Url(given));
    ASSERT_TRUE(loop.Run(kWaitLimitMs));
    EXPECT_EQ(failed, net::DownloadFailure::kCutShort);
    EXPECT_GT(came, 32 * 1024 * 1024);
    EXPECT_LT(held_when_told, before + 16 * 1024 * 1024);
  }
}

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
    EXPECT_TRUE(ConnectionsGoneWithin(port, kWaitLimitMs));
    EXPECT_EQ(out.last_received, received);  // nothing was reported after the failure
  }
}

// Whatever refuses a reply, nothing more of it is read: its connection is
// closed at once, and the server, sending as fast as it may without end,
// finds nobody taking what it sends. A head that never ends (directly, behind
// a redirect, as one field's line, or as a status line) is refused as it passes the most a head holds,
// in words of its own, as are interim heads (100 Continue) without end; one
// chunk announced larger than anything is held to the cap as it comes,
// directly or behind a redirect; the fields after a chunked body are held as
// a head, and an error page is not read at all.
TEST(HttpDownload, ARefusedReplyIsReadNoMore) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  const std::string field = "X-Pad: " + std::string(90, 'p') + "\r\n";
  const size_t block = 64 * 1024;
  const int64_t blocks = 1 << 16;  // 4 GiB, far past any bound here
  server.SetRawEndlessReply("/head", "HTTP/1.1 200 OK\r\n", field, block, blocks, 60000);
  server.SetRawEndlessReply("/head302", "HTTP/1.1 302 Found\r\nLocation: /page.htm\r\n", field, block, blocks, 60000);
  server.SetRedirect("/to-head", 302, "/head");
  server.SetRawEndlessReply("/line", "HTTP/1.1 200 OK\r\nX-Long: ", "l", block, blocks, 60000);
  server.SetRawEndlessReply("/status", "HTTP/1.1 200 OK", "s", block, blocks, 60000);
  server.SetRawEndlessReply("/chunk", chunked + "7fffffffffffffff\r\n", "x", block, blocks, 60000);
  server.SetRedirect("/to-chunk", 302, "/chunk");
  server.SetRawEndlessReply("/trailer", chunked + "5\r\nhello\r\n0\r\n", field, block, blocks, 60000);
  server.SetRawEndlessReply("/error", "HTTP/1.1 404 Not Found\r\n\r\n", "e", block, blocks, 60000);
  server.SetRawEndlessReply("/interim", "", "HTTP/1.1 100 Continue\r\n\r\n", block, blocks, 60000);
  const int64_t cap = 4 * 1024 * 1024;
  const struct {
    const char* given;
    const char* endless;  // the path that sends without end
    net::DownloadFailure::Kind failure;
  } cases[] = {
      {"head", "/head", net::DownloadFailure::kHeadTooLarge},
      {"head302", "/head302", net::DownloadFailure::kHeadTooLarge},
      {"to-head", "/head", net::DownloadFailure::kHeadTooLarge},
      {"line", "/line", net::DownloadFailure::kHeadTooLarge},
      {"status", "/status", net::DownloadFailure::kHeadTooLarge},
      {"chunk", "/chunk", net::DownloadFailure::kTooLarge},
      {"to-chunk", "/chunk", net::DownloadFailure::kTooLarge},
      {"trailer", "/trailer", net::DownloadFailure::kHeadTooLarge},
      {"error", "/error", net::DownloadFailure::kHttpStatus},
      {"interim", "/interim", net::DownloadFailure::kHeadTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    net::HttpDownload d;
    d.SetMaxBytes(cap);
    size_t held = 0;
    d.on_progress = [&](int64_t, int64_t) { held = std::max(held, d.Reserved()); };
    const Outcome out = Download(d, server.Url(c.given));
    EXPECT_EQ(out.failure, c.failure);
    EXPECT_EQ(out.events, 1);
    EXPECT_LE(held, size_t(cap));
    EXPECT_LE(out.last_received, cap);
    if (c.failure == net::DownloadFailure::kHttpStatus) { EXPECT_EQ(out.last_received, 0); }
    EXPECT_TRUE(ConnectionsGoneWithin(server.Port(), kWaitLimitMs));
    // What the server handed its side of the connection stops growing.
    const uint64_t sent = server.SentWithoutEnd(c.endless);
    ui::LocalLoop().Run(300);
    EXPECT_EQ(server.SentWithoutEnd(c.endless), sent);
    EXPECT_LT(sent, uint64_t(64) << 20);
  }
}

// A reply's head, and the fields after its chunked body, are each held to
// kMostHeadBytes on their own: a large head and a large trailer, each within
// the bound, bring their body, and either past it by a byte is refused.
TEST(HttpDownload, AHeadAndItsTrailerEachHaveTheirOwnBound) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  const int64_t most = net::HttpDownload::kMostHeadBytes;
  // Fields of `bytes` together, their line ends included, padding one
  // field's value to the byte.
  const auto fields = [](int64_t bytes) {
    std::string lines;
    for (int i = 0; bytes - int64_t(lines.size()) > 2000; ++i)
      lines += "X-Pad-" + std::to_string(i % 10) + ": " + std::string(988, 'p') + "\r\n";
    const int64_t left = bytes - int64_t(lines.size());
    return lines + "X-End: " + std::string(size_t(left - 9), 'e') + "\r\n";
  };
  const std::string status = "HTTP/1.1 200 OK\r\n", chunking = "Transfer-Encoding: chunked\r\nConnection: close\r\n";
  // A head of `head` bytes, status line and the blank line that ends it
  // included, then "hello", then a trailer of fields of `trailer` bytes (the
  // blank line that ends them is not the server's to fill: libcurl does not
  // hand it over).
  const auto reply = [&](int64_t head, int64_t trailer) {
    const int64_t own = int64_t(status.size() + chunking.size()) + 2;
    return status + chunking + fields(head - own) + "\r\n5\r\nhello\r\n0\r\n" + fields(trailer) + "\r\n";
  };
  const struct {
    const char* what;
    int64_t head, trailer;
    bool taken;
  } cases[] = {
      {"a 60 KiB head and a 50 KiB trailer", 60 * 1024, 50 * 1024, true},
      {"a head at the bound", most, 2000, true},
      {"a trailer at the bound", 2000, most, true},
      {"both at the bound", most, most, true},
      {"a head a byte past it", most + 1, 2000, false},
      {"a trailer a byte past it", 2000, most + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = "/" + std::to_string(c.head) + "-" + std::to_string(c.trailer);
    server.SetRawReply(path, reply(c.head, c.trailer));
    net::HttpDownload d;
    const Outcome out = Download(d, server.Url(path.substr(1)));
    if (c.taken) {
      ASSERT_TRUE(out.body) << int(*out.failure);
      EXPECT_EQ(std::string(out.body->begin(), out.body->end()), "hello");
    } else {
      EXPECT_EQ(out.failure, net::DownloadFailure::kHeadTooLarge);
    }
  }
}

// A server that answers a 200 of `blocks` blocks of 1000 bytes, one every
// `every_ms`, then closes: a large courseware on a slow classroom network.
struct TricklingServer {
  net::ServerSocket socket;
  ui::Timer next;
  int left = 0;
  TricklingServer(int blocks, int every_ms) : left(blocks) {
    next.SetEnabled(false);
    next.SetInterval(every_ms);
    next.on_timer = [this] {
      if (!socket.HasPeer()) return;
      if (left-- > 0) {
        socket.Send(std::vector<uint8_t>(1000, 'x'));
      } else {
        next.SetEnabled(false);
        socket.ClosePeer();
      }
    };
    socket.on_read = [this, blocks] {
      socket.ReceiveAll();
      const std::string head =
          "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(blocks * 1000) + "\r\n\r\n";
      socket.Send(std::vector<uint8_t>(head.begin(), head.end()));
      next.SetEnabled(true);
    };
  }
};

// The time-out is the server's silence: a download that keeps arriving for
// longer than it is waited for, and fails only once the whole download's
// time is up. (A block every tenth of the silence waited for, so that a
// loaded machine's late turn of the loop is not taken for one.)
TEST(HttpDownload, WaitsForAServerThatKeepsSending) {
  for (const bool whole_time_up : {false, true}) {
    SCOPED_TRACE(whole_time_up ? "the whole download's time is up" : "still sending");
    TricklingServer server(12, 100);
    ASSERT_TRUE(server.socket.Listen());
    net::HttpDownload d;
    d.SetTimeout(1000);
    if (whole_time_up) d.SetTotalTimeout(400);
    Outcome out = Download(d, "http://127.0.0.1:" + std::to_string(server.socket.Port()) + "/slow.nxp");
    if (whole_time_up) {
      EXPECT_EQ(out.failure, net::DownloadFailure::kTookTooLong);
    } else {
      ASSERT_TRUE(out.body);
      EXPECT_EQ(out.body->size(), 12000u);
    }
    EXPECT_EQ(out.events, 1);
  }
}

// What a download holds grows with what comes, never past its cap, and is
// given back when it fails: a server sending without end is refused at the
// cap holding no more than it, and one announcing a courseware it never
// sends has room made only for what came.
TEST(HttpDownload, HoldsWhatCameWithinItsCapAndGivesItBack) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  const int64_t cap = 5 * 1024 * 1024 + 123;
  server.SetEndlessReply("/endless.nxp", 64 * 1024, 4096, 20000);
  server.SetRawReply("/announced.nxp", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(cap) +
                                           "\r\n\r\n" + std::string(1000, 'x'));
  const struct {
    const char* path;
    net::DownloadFailure::Kind failure;
    int64_t most_held;
  } cases[] = {
      {"endless.nxp", net::DownloadFailure::kTooLarge, cap},
      {"announced.nxp", net::DownloadFailure::kCutShort, 64 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    net::HttpDownload d;
    d.SetMaxBytes(cap);
    size_t held = 0;
    Outcome out;
    ui::LocalLoop loop;
    d.on_progress = [&](int64_t received, int64_t) {
      out.last_received = received;
      held = std::max(held, d.Reserved());
    };
    d.on_success = [&](const net::Body&) { loop.Quit(); };
    d.on_failure = [&](const net::DownloadFailure& f) {
      out.failure = f.kind;
      loop.Quit();
    };
    d.Get(server.Url(c.path));
    ASSERT_TRUE(loop.Run(kWaitLimitMs));
    EXPECT_EQ(out.failure, c.failure);
    EXPECT_GT(out.last_received, 0);
    EXPECT_LE(held, static_cast<size_t>(c.most_held));
    EXPECT_EQ(d.Reserved(), 0u);
  }
}

// A page's address is where its redirects led, as a browser's location.href.
TEST(HttpDownload, GivesTheAddressTheRedirectsLedTo) {
  Served s;
  std::filesystem::create_directories(s.folder / "课件");
  std::ofstream(s.folder / "课件" / "page.htm", std::ios::binary) << "<html>moved</html>";
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/old.htm", "HTTP/1.0 301 Moved\r\nLocation: /%E8%AF%BE%E4%BB%B6/page.htm\r\n\r\n");
  net::HttpDownload d;
  Outcome out = Download(d, server.Url("old.htm"));
  ASSERT_TRUE(out.body);
  EXPECT_EQ(std::string(out.body->begin(), out.body->end()), "<html>moved</html>");
  EXPECT_EQ(d.FinalUrl(), server.Url("%E8%AF%BE%E4%BB%B6/page.htm"));
  // A name with a blank, as a page's script puts it, is escaped as it goes.
  std::ofstream(s.folder / "my lab.htm", std::ios::binary) << "<html>blank</html>";
  ASSERT_TRUE(Download(d, server.Url("my lab.htm")).body);
  EXPECT_EQ(server.Requests().back(), "/my%20lab.htm");
  // on_connect is told of the head the redirects led to, where the address
  // is known and a cap it sets holds the length that head announces; a
  // redirect's own body is none of the download's.
  server.SetRawReply("/far", "HTTP/1.0 302 Found\r\nLocation: /big.bin\r\nContent-Length: 900\r\n\r\n" +
                                 std::string(900, 'r'));
  net::HttpDownload capped;
  capped.SetMaxBytes(100);
  std::vector<std::string> told;
  std::optional<size_t> size;
  ui::LocalLoop loop;
  capped.on_connect = [&] {
    told.push_back(capped.FinalUrl());
    capped.SetMaxBytes(5000);
  };
  capped.on_success = [&](net::Body b) {
    size = b.size();
    loop.Quit();
  };
  capped.on_failure = [&](net::DownloadFailure) { loop.Quit(); };
  capped.Get(server.Url("far"));
  ASSERT_TRUE(loop.Run(kWaitLimitMs));
  EXPECT_EQ(told, std::vector<std::string>{server.Url("big.bin")});
  EXPECT_EQ(size, 5000u);
}

// Every form of redirect a moved site or a link shortener answers with is
// followed to what it leads to, whose address is then the download's: each
// status, a Location in each form relative to the address it answers, a
// chain of the most followed, and from http to https. Redirects that do not
// end, past that or round a loop, say so; one to an address that is no http
// one (a file, an ftp site, data or a script) is not followed, and says so;
// a redirect naming no Location is a status.
TEST(HttpDownload, FollowsEachFormOfRedirectAndSaysWhenTheyDoNotEnd) {
  Served s;
  std::filesystem::create_directories(s.folder / "a" / "b");
  std::ofstream(s.folder / "a" / "b" / "lab.nxp", std::ios::binary) << "lab";
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  for (const int status : {301, 302, 303, 307, 308})
    server.SetRedirect("/s" + std::to_string(status), status, server.Url("page.htm"));
  server.SetRedirect("/a/b/up", 302, "../../page.htm");
  server.SetRedirect("/a/b/beside", 302, "lab.nxp");
  server.SetRedirect("/a/b/root", 302, "/a/b/lab.nxp");
  server.SetRedirect("/a/b/query", 302, "?v=2");
  server.SetReply("/a/b/query?v=2", 200, "asked again");
  server.SetRedirect("/a/b/host", 302, "//127.0.0.1:" + std::to_string(server.Port()) + "/page.htm");
  for (int i = 1; i <= 6; ++i) server.SetRedirect("/c" + std::to_string(i), 302, "/c" + std::to_string(i + 1));
  server.SetRedirect("/c7", 302, "/page.htm");
  server.SetRedirect("/loop1", 307, "loop2");
  server.SetRedirect("/loop2", 307, "loop1");
  server.SetRedirect("/self", 301, "self");
  server.SetRedirect("/ftp", 302, "ftp://127.0.0.1/page.htm");
  server.SetRedirect("/file", 301, "file:///etc/passwd");
  server.SetRedirect("/data", 302, "data:text/html,<html>page</html>");
  server.SetRedirect("/script", 307, "javascript:alert(1)");
  server.SetRedirect("/https", 302, "https://127.0.0.1:1/page.htm");
  server.SetRawReply("/nowhere", "HTTP/1.0 302 Found\r\nContent-Length: 0\r\n\r\n");
  const std::string page = "<html>page</html>";
  const struct {
    std::string given;
    std::optional<net::DownloadFailure::Kind> failure;  // none: `body` arrives from `led_to`
    std::string body{}, led_to{};
  } cases[] = {
      {"s301", std::nullopt, page, "page.htm"},
      {"s302", std::nullopt, page, "page.htm"},
      {"s303", std::nullopt, page, "page.htm"},
      {"s307", std::nullopt, page, "page.htm"},
      {"s308", std::nullopt, page, "page.htm"},
      {"a/b/up", std::nullopt, page, "page.htm"},
      {"a/b/beside", std::nullopt, "lab", "a/b/lab.nxp"},
      {"a/b/root", std::nullopt, "lab", "a/b/lab.nxp"},
      {"a/b/query", std::nullopt, "asked again", "a/b/query?v=2"},
      {"a/b/host", std::nullopt, page, "page.htm"},
      {"c3", std::nullopt, page, "page.htm"},  // five redirects
      {"c2", net::DownloadFailure::kTooManyRedirects},  // six
      {"loop1", net::DownloadFailure::kTooManyRedirects},
      {"self", net::DownloadFailure::kTooManyRedirects},
      {"ftp", net::DownloadFailure::kRedirectNotHttp},
      {"file", net::DownloadFailure::kRedirectNotHttp},
      {"data", net::DownloadFailure::kRedirectNotHttp},
      {"script", net::DownloadFailure::kRedirectNotHttp},
      // Followed, to where nobody listens.
      {"https", net::DownloadFailure::kRefused},
      {"nowhere", net::DownloadFailure::kHttpStatus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const size_t asked_before = server.Requests().size();
    net::HttpDownload d;
    const Outcome out = Download(d, server.Url(c.given));
    EXPECT_EQ(out.failure, c.failure);
    EXPECT_EQ(out.events, 1);
    if (!c.failure) {
      ASSERT_TRUE(out.body);
      EXPECT_EQ(std::string(out.body->begin(), out.body->end()), c.body);
      EXPECT_EQ(d.FinalUrl(), server.Url(c.led_to));
      EXPECT_EQ(d.Status(), 200);
    } else if (*c.failure == net::DownloadFailure::kTooManyRedirects) {
      // The first and the five followed, and no more.
      EXPECT_EQ(server.Requests().size() - asked_before, size_t(1 + net::HttpDownload::kMostRedirects));
      EXPECT_EQ(d.Status() / 100, 3);
    }
  }
}

// Delivers the activation of every socket notifier of no parent (a
// download's: a Qt socket's have their socket engine, which deletes them as
// it likes) itself, from the application's event filter, and counts the
// notifiers deleted before their delivery ended: deleted from inside their
// own signal, under the code that emits it.
class NotifierDeliveries : public QObject {
 public:
  NotifierDeliveries() { QCoreApplication::instance()->installEventFilter(this); }
  ~NotifierDeliveries() override { QCoreApplication::instance()->removeEventFilter(this); }
  int delivered = 0, deleted_inside = 0;

  bool eventFilter(QObject* to, QEvent* event) override {
    if (event->type() != QEvent::SockAct || resending_.count(event) || !qobject_cast<QSocketNotifier*>(to) ||
        to->parent() != nullptr)
      return false;
    const QPointer<QObject> alive(to);
    resending_.insert(event);
    QCoreApplication::sendEvent(to, event);
    resending_.erase(event);
    ++delivered;
    if (!alive) ++deleted_inside;
    return true;
  }

 private:
  std::set<QEvent*> resending_;
};

// The socket a download reads is let go of from inside its own signal: as
// a redirect is followed, and as a download ends or its handler destroys
// it. Its notifier is deleted only once that signal has returned.
TEST(HttpDownload, ANotifierIsNeverDeletedFromInsideItsOwnSignal) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetRedirect("/one", 302, "/two");
  server.SetRedirect("/two", 301, "/page.htm");
  server.SetRedirect("/ftp", 302, "ftp://127.0.0.1/page.htm");
  for (const char* given : {"one", "page.htm", "ftp", "nothing.nxp"}) {
    for (const bool destroyed_by_its_handler : {false, true}) {
      SCOPED_TRACE(std::string(given) + (destroyed_by_its_handler ? ", destroyed by its handler" : ""));
      NotifierDeliveries deliveries;
      auto d = std::make_unique<net::HttpDownload>();
      int events = 0;
      ui::LocalLoop loop;
      const auto ended = [&] {
        ++events;
        if (destroyed_by_its_handler) d.reset();
        loop.Quit();
      };
      d->on_success = [&](const net::Body&) { ended(); };
      d->on_failure = [&](const net::DownloadFailure&) { ended(); };
      d->Get(server.Url(given));
      ASSERT_TRUE(loop.Run(kWaitLimitMs));
      d.reset();
      ui::LocalLoop().Run(50);  // what was left to delete later is deleted
      EXPECT_EQ(events, 1);
      EXPECT_GT(deliveries.delivered, 0);
      EXPECT_EQ(deliveries.deleted_inside, 0);
    }
  }
}

// Of redirects not followed, one to an address that is no http one and one
// from https down to http are told apart, whatever the letter case or the
// form of the address they lead to; http up to https is followed, as is any
// http(s) address from http.
TEST(HttpDownload, ARedirectNotFollowedSaysWhichWay) {
  const std::optional<net::DownloadFailure::Kind> followed;
  const auto not_http = net::DownloadFailure::kRedirectNotHttp, to_http = net::DownloadFailure::kRedirectToHttp;
  const struct {
    const char *from, *to;
    std::optional<net::DownloadFailure::Kind> refused;
  } cases[] = {
      {"http://school.example/a", "https://school.example/b", followed},
      {"http://school.example/a", "HTTP://mirror.example/b", followed},
      {"http://school.example/a/b", "../c", followed},
      {"https://school.example/a", "https://mirror.example/b", followed},
      {"https://school.example/a", "/b", followed},
      {"https://school.example/a", "//mirror.example/b", followed},
      {"https://school.example/a", "http://school.example/b", to_http},
      {"HTTPS://school.example/a", "Http://school.example/b", to_http},
      {"https://school.example/a", "http://school.example:443/b", to_http},
      {"http://school.example/a", "ftp://school.example/b", not_http},
      {"http://school.example/a", "file:///etc/passwd", not_http},
      {"http://school.example/a", "data:text/html,<p>x</p>", not_http},
      {"http://school.example/a", "javascript:alert(1)", not_http},
      {"https://school.example/a", "ftp://school.example/b", not_http},
      {"http://school.example/a", "http://", not_http},
  };
  for (const auto& c : cases) EXPECT_EQ(net::RedirectRefused(c.from, c.to), c.refused) << c.from << " -> " << c.to;
}

// A cookie a redirect sets goes with the request to where it leads, as a
// browser sends it: a site may count on it there.
TEST(HttpDownload, ACookieSetOnTheWayGoesWhereItLeads) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/login", "HTTP/1.0 302 Found\r\nSet-Cookie: lesson=42; Path=/\r\nLocation: /page.htm\r\n\r\n");
  net::HttpDownload d;
  ASSERT_TRUE(Download(d, server.Url("login")).body);
  ASSERT_EQ(server.RequestHeads().size(), 2u);
  EXPECT_EQ(server.RequestHeads()[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(server.RequestHeads()[1].find("Cookie: lesson=42"), std::string::npos) << server.RequestHeads()[1];
}

// Each reply a redirect leads to is read as the first is, a block at a time:
// a handler slow to come back finds at most a couple of megabytes come since
// it was last told, whatever the server sent meanwhile, and the download
// takes what comes up to its cap and no further.
TEST(HttpDownload, EachReplyARedirectLeadsToIsReadThroughTheBuffer) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetEndlessReply("/endless.nxp", 64 * 1024, 4096, 20000);
  for (const int status : {301, 302, 303, 307, 308})
    server.SetRedirect("/s" + std::to_string(status), status, "/endless.nxp");
  server.SetRedirect("/short/link", 302, "../endless.nxp");
  server.SetRedirect("/one", 302, "/two");
  server.SetRedirect("/two", 301, "/short/link");
  const int64_t cap = 8 * 1024 * 1024;
  for (const char* given : {"endless.nxp", "s301", "s302", "s303", "s307", "s308", "short/link", "one"}) {
    SCOPED_TRACE(given);
    net::HttpDownload d;
    d.SetMaxBytes(cap);
    int64_t before = 0, largest_block = 0;
    bool slept = false;
    Outcome out;
    ui::LocalLoop loop;
    d.on_progress = [&](int64_t received, int64_t) {
      largest_block = std::max(largest_block, received - before);
      before = received;
      // The server sends on, as fast as it may, while the handler is away.
      if (!slept) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      slept = true;
    };
    d.on_failure = [&](const net::DownloadFailure& f) {
      out.failure = f.kind;
      loop.Quit();
    };
    d.Get(server.Url(given));
    ASSERT_TRUE(loop.Run(kWaitLimitMs));
    EXPECT_EQ(out.failure, net::DownloadFailure::kTooLarge);
    EXPECT_LE(largest_block, 2 * 1024 * 1024);
    EXPECT_GE(before, cap - 2 * 1024 * 1024);
    EXPECT_EQ(d.Reserved(), 0u);
  }
}

// Spellings a page may give one address by: each comes to one key, and
// addresses of other things to others.
TEST(HttpDownload, EverySpellingOfAnAddressHasOneKey) {
  const std::string lab = "http://school.example/lessons/lab.nxp";
  for (const char* same : {"http://school.example/lessons/lab.nxp", "HTTP://School.Example/lessons/lab.nxp",
                           "http://school.example:80/lessons/lab.nxp", "http://school.example/lessons/./lab.nxp",
                           "http://school.example/lessons/old/../lab.nxp", "http://school.example/lessons/lab%2Enxp",
                           "http://school.example/lessons/%6cab.nxp", "http://school.example/lessons/lab.nxp#run"}) {
    EXPECT_EQ(net::SameAddressKey(same), lab) << same;
  }
  EXPECT_EQ(net::SameAddressKey("http://school.example/课件 一.nxp"),
            net::SameAddressKey("http://school.example/%e8%af%be%e4%bb%b6%20%E4%B8%80.nxp"));
  EXPECT_EQ(net::SameAddressKey("https://school.example:443/a"), net::SameAddressKey("https://school.example/a"));
  for (const char* other : {"http://school.example/lessons/Lab.nxp", "http://school.example:8080/lessons/lab.nxp",
                            "https://school.example/lessons/lab.nxp", "http://school.example/lab.nxp",
                            "http://school.example/lessons/lab.nxp?v=2", "http://school.example/lessons/lab%2Fnxp"}) {
    EXPECT_NE(net::SameAddressKey(other), lab) << other;
  }
  EXPECT_EQ(net::SameAddressKey("/tmp/lab.nxp"), "/tmp/lab.nxp");
}

}  // namespace

namespace {

// Downloads that share a page's room hold no more together than it, however
// long their servers go on, and give their part back as they end; what fits
// arrives whole, and once handed over counts no more. On a page of several
// objects, a download whose neighbour was refused is held to the room still;
// alone on a page of one, a download is held by its own cap.
TEST(HttpDownload, DownloadsSharingRoomHoldItTogetherAndGiveItBack) {
  Served s;
  std::ofstream(s.folder / "one.nxp", std::ios::binary) << std::string(1024 * 1024, 'a');
  std::ofstream(s.folder / "two.nxp", std::ios::binary) << std::string(1024 * 1024, 'b');
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetEndlessReply("/endless1.nxp", 64 * 1024, 4096, 20000);
  server.SetEndlessReply("/endless2.nxp", 64 * 1024, 4096, 20000);
  const uint64_t room = 3 * 1024 * 1024;
  const int64_t cap = 5 * 1024 * 1024;
  using Failures = std::vector<std::optional<net::DownloadFailure::Kind>>;  // sorted; none: it arrives
  const struct {
    const char* what;
    std::vector<const char*> paths;
    bool alone_takes_cap;
    Failures failures;
  } cases[] = {
      {"two without end", {"endless1.nxp", "endless2.nxp"}, false,
       {net::DownloadFailure::kShareFull, net::DownloadFailure::kShareFull}},
      {"two that fit", {"one.nxp", "two.nxp"}, false, {std::nullopt, std::nullopt}},
      {"one without end, alone", {"endless1.nxp"}, true, {net::DownloadFailure::kTooLarge}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t n = c.paths.size();
    net::DownloadShare share(room);
    share.SetAloneTakesItsCap(c.alone_takes_cap);
    std::vector<net::HttpDownload> downloads(n);
    uint64_t most_held = 0;
    size_t ended = 0;
    Failures failures(n);
    std::vector<size_t> sizes(n, 0);
    ui::LocalLoop loop;
    for (size_t i = 0; i < n; ++i) {
      net::HttpDownload& d = downloads[i];
      d.SetMaxBytes(cap);
      d.SetShare(&share);
      d.on_progress = [&](int64_t, int64_t) { most_held = std::max(most_held, share.Held()); };
      d.on_success = [&, i](const net::Body& body) {
        sizes[i] = body.size();
        uint64_t others = 0;
        for (size_t k = 0; k < n; ++k) others += k == i ? 0 : downloads[k].Received().size();
        EXPECT_EQ(share.Held(), others);
        if (++ended == n) loop.Quit();
      };
      d.on_failure = [&, i](const net::DownloadFailure& f) {
        failures[i] = f.kind;
        if (++ended == n) loop.Quit();
      };
    }
    for (size_t i = 0; i < n; ++i) downloads[i].Get(server.Url(c.paths[i]));
    ASSERT_TRUE(loop.Run(kWaitLimitMs));
    EXPECT_GT(most_held, 0u);
    if (c.alone_takes_cap) {
      EXPECT_GT(most_held, room);
      EXPECT_LE(most_held, uint64_t(cap));
    } else {
      EXPECT_LE(most_held, room);
    }
    EXPECT_EQ(share.Held(), 0u);
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures, c.failures);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(downloads[i].Reserved(), 0u);
      if (!c.failures[i]) { EXPECT_EQ(sizes[i], 1024u * 1024u); }
    }
  }
}

}  // namespace

namespace {

// The bytes of `text` compressed as an HTTP reply carries them: "gzip"
// (`bits` 31), "deflate" as a zlib stream (15) or raw (-15).
std::string Compressed(const std::string& text, int bits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, bits, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string EncodedReply(const char* coding, const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Encoding: " + std::string(coding) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A compressed reply is inflated as it comes, and the cap holds on what it
// inflates to: a few kilobytes that would inflate to 64 MiB are refused at
// a cap of one, holding no more than it, long before the server's silence
// would end them. What is not a whole compressed stream is no body.
TEST(HttpDownload, InflatesACompressedReplyWithinItsCap) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " of a page\n";
  const std::string gzip = Compressed(text, 31);
  server.SetRawReply("/gzip", EncodedReply("gzip", gzip));
  server.SetRawReply("/x-gzip", EncodedReply("X-GZIP", gzip));
  server.SetRawReply("/zlib", EncodedReply("deflate", Compressed(text, 15)));
  server.SetRawReply("/raw", EncodedReply("deflate", Compressed(text, -15)));
  server.SetRawReply("/gzip-as-deflate", EncodedReply("deflate", gzip));
  server.SetRawReply("/members", EncodedReply("gzip", Compressed(text.substr(0, 1000), 31) +
                                                          Compressed(text.substr(1000), 31)));
  const std::string bomb = Compressed(std::string(64 << 20, '\0'), 31);
  ASSERT_LT(bomb.size(), 100u * 1024);
  server.SetRawReply("/bomb", EncodedReply("gzip", bomb));
  // Padded with zeros to a block's size, as gzip -d takes a file.
  server.SetRawReply("/padded", EncodedReply("gzip", gzip + std::string(4096, '\0')));
  server.SetRawReply("/truncated", EncodedReply("gzip", gzip.substr(0, gzip.size() / 2)));
  std::string corrupt = gzip;
  corrupt[corrupt.size() / 2] ^= 0x55;
  corrupt[corrupt.size() / 2 + 1] ^= 0x55;
  server.SetRawReply("/corrupt", EncodedReply("gzip", corrupt));
  server.SetRawReply("/unknown", EncodedReply("br", gzip));
  const struct {
    const char* path;
    std::optional<net::DownloadFailure::Kind> failure;  // none: the text arrives
  } cases[] = {
      {"/gzip", std::nullopt},
      {"/x-gzip", std::nullopt},
      {"/zlib", std::nullopt},
      {"/raw", std::nullopt},
      {"/gzip-as-deflate", std::nullopt},
      {"/members", std::nullopt},
      {"/padded", std::nullopt},
      {"/bomb", net::DownloadFailure::kTooLarge},
      {"/truncated", net::DownloadFailure::kCutShort},
      {"/corrupt", net::DownloadFailure::kBadEncoding},
      {"/unknown", net::DownloadFailure::kBadEncoding},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    net::HttpDownload d;
    d.SetMaxBytes(1 << 20);
    size_t held = 0;
    d.on_progress = [&](int64_t, int64_t total) {
      held = std::max(held, d.Reserved());
      EXPECT_EQ(total, -1) << "a compressed length says nothing of the inflated one";
    };
    // Ended by what came, not by a silence (which would be kTimedOut).
    Outcome out = Download(d, server.Url(c.path + 1));
    EXPECT_EQ(out.failure, c.failure);
    if (!c.failure) {
      ASSERT_TRUE(out.body);
      EXPECT_TRUE(std::string(out.body->begin(), out.body->end()) == text);
    }
    EXPECT_LE(held, size_t{1} << 20);
  }
  EXPECT_EQ(server.Requests().size(), std::size(cases));
}

// A compressed reply that inflates to nothing however long it is sent is
// held to the cap by what it sends, whichever of its forms: bounded only by
// what it inflates to, a blank page would be waited for as long as the
// server went on. The server here stops at 64 times the cap.
TEST(HttpDownload, ACompressedReplyIsHeldToItsCapByWhatItSendsToo) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  using Form = net::LoopbackHttpServer::EmptyGzip;
  const struct {
    const char* path;
    Form form;
  } cases[] = {
      {"/name", Form::kEndlessName},
      {"/blocks", Form::kEmptyBlocks},
      {"/members", Form::kEmptyMembers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server.SetEndlessReply(c.path, c.form, 64 * 1024, 1024, 20000);
    net::HttpDownload d;
    d.SetMaxBytes(1 << 20);
    int64_t inflated = 0;
    d.on_progress = [&](int64_t received, int64_t) { inflated = received; };
    const Outcome out = Download(d, server.Url(c.path + 1));
    EXPECT_EQ(out.failure, net::DownloadFailure::kSentTooMuch);
    EXPECT_EQ(inflated, 0);
  }
}

// A server that announces a length and ends its reply early in a way the
// network layer takes as whole (its chunks end it, the length it announced
// unkept): no body, as a reply cut before its length.
TEST(HttpDownload, AReplyShortOfItsAnnouncedLengthIsNoBodyThoughTheNetworkLayerTakesItWhole) {
  Served s;
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetRawReply("/short.nxp",
                     "HTTP/1.1 200 OK\r\nContent-Length: 900\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                     "a\r\n       5.0\r\n0\r\n\r\n");
  net::HttpDownload d;
  const Outcome out = Download(d, server.Url("short.nxp"));
  EXPECT_FALSE(out.body);
  EXPECT_EQ(out.failure, net::DownloadFailure::kCutShort);
  EXPECT_EQ(out.last_received, 10);
}

// A server that sends `bytes` of a reply announced longer and then stays
// silent: a download that holds what came, neither growing nor ending.
struct StalledServer {
  net::ServerSocket socket;
  explicit StalledServer(size_t bytes, size_t announced = 5'000'000) {
    socket.on_read = [this, bytes, announced] {
      socket.ReceiveAll();
      const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n";
      std::vector<uint8_t> reply(head.begin(), head.end());
      reply.resize(reply.size() + bytes, 'x');
      socket.Send(reply);
    };
  }
};

// Serves the loop until `done`; true when it is.
bool PumpUntilTrue(const std::function<bool()>& done) {
  if (done()) return true;
  ui::LocalLoop wait;
  ui::Timer poll;
  poll.SetInterval(5);
  poll.on_timer = [&] {
    if (done()) wait.Quit();
  };
  return wait.Run(kWaitLimitMs);
}

// A download beside one holding much of the room is charged what it holds,
// not the room its growing block was given beyond that: a courseware that
// fits beside what the other holds arrives whole.
TEST(HttpDownload, DownloadsSharingRoomAreChargedWhatTheyHold) {
  Served s;
  const size_t fits = 1536 * 1024;
  std::ofstream(s.folder / "fits.nxp", std::ios::binary) << std::string(fits, 'f');
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  StalledServer stalled(1100 * 1024);
  ASSERT_TRUE(stalled.socket.Listen());
  net::DownloadShare share(3 * 1024 * 1024);
  net::HttpDownload held;
  held.SetShare(&share);
  held.SetTimeout(20000);
  int64_t came = 0;
  held.on_progress = [&](int64_t received, int64_t) { came = received; };
  held.on_failure = [](const net::DownloadFailure& f) {
    ADD_FAILURE() << "the held download failed: " << int(f.kind);
  };
  held.Get("http://127.0.0.1:" + std::to_string(stalled.socket.Port()) + "/endless.nxp");
  ASSERT_TRUE(PumpUntilTrue([&] { return came == 1100 * 1024; }));
  EXPECT_EQ(share.Held(), 1100u * 1024);
  net::HttpDownload d;
  d.SetShare(&share);
  const Outcome out = Download(d, server.Url("fits.nxp"));
  ASSERT_TRUE(out.body) << int(*out.failure);
  EXPECT_EQ(out.body->size(), fits);
  EXPECT_EQ(share.Held(), 1100u * 1024);
  held.Abort();
  EXPECT_EQ(share.Held(), 0u);
}

// Of downloads sharing room whose replies did not tell their size (these
// announce more than the room), the one holding the most is refused when
// one finds no room left, whichever asked: a courseware arrives whole beside
// a reply that filled the room first. What ranks before them in the room
// refuses them too as it grows, the one holding the most first.
TEST(HttpDownload, TheDownloadHoldingTheMostGivesWayWhenTheRoomIsFull) {
  Served s;
  std::ofstream(s.folder / "lesson.nxp", std::ios::binary) << std::string(1024 * 1024, 'l');
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  StalledServer stalled(2048 * 1024);
  ASSERT_TRUE(stalled.socket.Listen());
  net::DownloadShare share(2560 * 1024);
  share.SetBeside(1);  // a page holding something: no download is alone in it
  net::HttpDownload filled;
  filled.SetShare(&share);
  int64_t came = 0;
  std::optional<net::DownloadFailure::Kind> refused;
  filled.on_progress = [&](int64_t received, int64_t) { came = received; };
  filled.on_failure = [&](const net::DownloadFailure& f) { refused = f.kind; };
  filled.Get("http://127.0.0.1:" + std::to_string(stalled.socket.Port()) + "/endless.nxp");
  ASSERT_TRUE(PumpUntilTrue([&] { return came == 2048 * 1024; }));
  net::HttpDownload lesson;
  lesson.SetShare(&share);
  const Outcome out = Download(lesson, server.Url("lesson.nxp"));
  ASSERT_TRUE(out.body) << int(*out.failure);
  EXPECT_EQ(out.body->size(), 1024u * 1024);
  ASSERT_TRUE(PumpUntilTrue([&] { return refused.has_value(); }));
  EXPECT_EQ(*refused, net::DownloadFailure::kShareFull);
  EXPECT_EQ(share.Held(), 0u);

  // Grown beside them, the rest of the room leaves the one holding most
  // none; the other fits, and stays.
  refused.reset();
  came = 0;
  filled.Get("http://127.0.0.1:" + std::to_string(stalled.socket.Port()) + "/endless.nxp");
  ASSERT_TRUE(PumpUntilTrue([&] { return came == 2048 * 1024; }));
  StalledServer small(100 * 1024);
  ASSERT_TRUE(small.socket.Listen());
  int64_t small_came = 0;
  net::HttpDownload kept;
  kept.SetShare(&share);
  kept.on_progress = [&](int64_t received, int64_t) { small_came = received; };
  kept.on_failure = [](const net::DownloadFailure& f) {
    ADD_FAILURE() << "the smaller download failed: " << int(f.kind);
  };
  kept.Get("http://127.0.0.1:" + std::to_string(small.socket.Port()) + "/small.nxp");
  ASSERT_TRUE(PumpUntilTrue([&] { return small_came == 100 * 1024; }));
  share.SetBeside(2048 * 1024);
  EXPECT_FALSE(filled.Running());
  EXPECT_TRUE(kept.Running());
  EXPECT_EQ(share.Held(), 100u * 1024);
  ASSERT_TRUE(PumpUntilTrue([&] { return refused.has_value(); }));
  EXPECT_EQ(*refused, net::DownloadFailure::kShareFull);
  kept.Abort();
}

// A download that would not fit beside what ranks before the downloads
// even if every other gave way refuses none of them: it is refused alone,
// and a lesson arriving beside it goes on. Its refusal tells what it would
// have held, which says whether it passes the room alone.
TEST(HttpDownload, ADownloadThatCannotFitRefusesNoneForIt) {
  Served s;
  std::ofstream(s.folder / "large.nxp", std::ios::binary) << std::string(1024 * 1024, 'l');
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  StalledServer stalled(1024);
  ASSERT_TRUE(stalled.socket.Listen());
  const uint64_t room = 2 * 1024 * 1024;
  net::DownloadShare share(room);
  net::HttpDownload lesson;
  lesson.SetShare(&share);
  int64_t came = 0;
  lesson.on_progress = [&](int64_t received, int64_t) { came = received; };
  lesson.on_failure = [](const net::DownloadFailure& f) {
    ADD_FAILURE() << "the lesson arriving was refused: " << int(f.kind);
  };
  lesson.Get("http://127.0.0.1:" + std::to_string(stalled.socket.Port()) + "/lesson.nxp");
  ASSERT_TRUE(PumpUntilTrue([&] { return came == 1024; }));
  // What the page's controls hold leaves the downloads a byte more than the
  // lesson holds.
  share.SetBeside(room - 1025);
  net::HttpDownload large;
  large.SetShare(&share);
  const Outcome refused = Download(large, server.Url("large.nxp"));
  EXPECT_EQ(refused.failure, net::DownloadFailure::kShareFull);
  EXPECT_TRUE(lesson.Running());
  EXPECT_EQ(share.Held(), 1024u);
  lesson.Abort();
  // What it would have held passes the room only beside the rest of it; in
  // a room of half its size holding nothing else, it passes it alone.
  EXPECT_GT(refused.wanted, 1u);
  EXPECT_LE(refused.wanted, 16u * 1024);
  net::DownloadShare half(512 * 1024);
  half.SetAloneTakesItsCap(false);
  large.SetShare(&half);
  const Outcome alone = Download(large, server.Url("large.nxp"));
  EXPECT_EQ(alone.failure, net::DownloadFailure::kShareFull);
  EXPECT_GT(alone.wanted, 512u * 1024);
  EXPECT_LE(alone.wanted, 528u * 1024);
}

// Of downloads sharing a page's room, those whose replies told their size
// give way in the page's order, the latest first, whichever holds the most,
// as coursewares read from disk are read in turn: an object earlier on the
// page keeps its room before a later one's download. A reply that did not
// tell its size (announcing more than the room, or without end) gives way
// before any that did, and never makes room by refusing one. Each refusal
// tells what the download would have held: what it held, for one that gave
// way (which hears so at once, its failure later), and its block that found
// no room besides, for one refused as it grew; past the room, it passes it
// alone.
TEST(HttpDownload, DownloadsThatToldTheirSizeGiveWayInThePagesOrder) {
  Served s;
  std::ofstream(s.folder / "1.5m.nxp", std::ios::binary) << std::string(1536 * 1024, 'l');
  std::ofstream(s.folder / "2m.nxp", std::ios::binary) << std::string(2048 * 1024, 'l');
  net::LoopbackHttpServer server(s.folder.string());
  ASSERT_TRUE(server.Listen());
  server.SetEndlessReply("/endless.nxp", 64 * 1024, 4096, 20000);
  const uint64_t room = 2560 * 1024;
  const size_t told = 2048 * 1024, untold = 5'000'000;  // what the stalled reply announces
  const struct {
    const char* what;
    size_t held_bytes, held_announces;
    uint64_t held_place;
    const char* arriving;
    uint64_t arriving_place;
    bool arriving_gives_way;
  } cases[] = {
      {"a later one holding less gives way", 1024 * 1024, told, 5, "2m.nxp", 1, false},
      {"an earlier one holding more keeps its room", 1536 * 1024, told, 1, "1.5m.nxp", 5, true},
      {"one of untold size gives way first", 1024 * 1024, untold, 1, "2m.nxp", 5, false},
      {"one without end refuses none", 1536 * 1024, told, 5, "endless.nxp", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StalledServer stalled(c.held_bytes, c.held_announces);
    ASSERT_TRUE(stalled.socket.Listen());
    net::DownloadShare share(room);
    share.SetAloneTakesItsCap(false);
    net::HttpDownload held;
    held.SetShare(&share);
    held.SetPlace(c.held_place);
    int64_t came = 0;
    std::optional<net::DownloadFailure> held_failed;
    std::optional<bool> gave_way_first;  // heard before its failure, with the arriving one still running
    held.on_progress = [&](int64_t received, int64_t) { came = received; };
    held.on_failure = [&](const net::DownloadFailure& f) { held_failed = f; };
    held.Get("http://127.0.0.1:" + std::to_string(stalled.socket.Port()) + "/held.nxp");
    ASSERT_TRUE(PumpUntilTrue([&] { return came == int64_t(c.held_bytes); }));
    net::HttpDownload arriving;
    arriving.SetShare(&share);
    arriving.SetPlace(c.arriving_place);
    arriving.SetMaxBytes(4 * 1024 * 1024);
    held.on_giving_way = [&] { gave_way_first = !held_failed && arriving.Running(); };
    const Outcome out = Download(arriving, server.Url(c.arriving));
    if (c.arriving_gives_way) {
      EXPECT_EQ(out.failure, net::DownloadFailure::kShareFull);
      // A block past what the other leaves it: not past the room alone.
      EXPECT_GT(out.wanted, room - c.held_bytes);
      EXPECT_LE(out.wanted, room - c.held_bytes + 16 * 1024);
      EXPECT_TRUE(held.Running());
      EXPECT_FALSE(gave_way_first.has_value());
      EXPECT_EQ(share.Held(), c.held_bytes);
    } else {
      EXPECT_TRUE(out.body) << int(*out.failure);
      PumpUntilTrue([&] { return held_failed.has_value(); });
      ASSERT_TRUE(held_failed.has_value());
      EXPECT_EQ(held_failed->kind, net::DownloadFailure::kShareFull);
      EXPECT_EQ(held_failed->wanted, c.held_bytes);
      EXPECT_EQ(gave_way_first, true);
      EXPECT_EQ(share.Held(), 0u);
    }
    held.Abort();
  }
}

// A server that goes on sending, too slowly, is refused at the end of the
// first window that brought less than the lowest rate, though it is never
// silent for the time-out, whether or not a redirect stood before it, and
// however much it sent in the windows before (each window counts what came
// in it alone); one that keeps the rate is not, however long it takes.
TEST(HttpDownload, AReplySlowerThanTheLowestRateOverAWindowIsRefused) {
  Served s;
  net::LoopbackHttpServer loopback(s.folder.string());
  ASSERT_TRUE(loopback.Listen());
  // 10 bytes and then one every 20 ms.
  loopback.SetTricklingReply("/drip.nxp", 10, 20, 5000);
  loopback.SetRedirect("/short", 302, "/drip.nxp");
  // 64 KiB at once, and then a byte every 20 ms.
  loopback.SetTricklingReply("/burst.nxp", 64 * 1024, 20, 5000);
  const struct {
    const char* what;
    int blocks;  // of 1000 bytes every 50 ms, from a server of its own; 0: `path` of the loopback server
    const char* path;
    int64_t lowest_bytes;
    int window_ms;
    bool kept;
  } cases[] = {
      // 1000 bytes every 50 ms cannot bring 1 MB in any 200 ms.
      {"too slow", 200, nullptr, 1024 * 1024, 200, false},
      {"too slow behind a redirect", 0, "short", 1024, 1000, false},
      // The first window brings 64 times the rate, the second some 50 bytes.
      {"too slow after a burst", 0, "burst.nxp", 1024, 1000, false},
      // Some 12,000 bytes come in every window of 600 ms, for two windows.
      {"keeping the rate", 24, nullptr, 1000, 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TricklingServer server(c.blocks, 50);
    ASSERT_TRUE(server.socket.Listen());
    net::HttpDownload d;
    d.SetTimeout(10000);
    d.SetLowestRate(c.lowest_bytes, c.window_ms);
    const Outcome out = Download(d, c.blocks > 0 ? "http://127.0.0.1:" + std::to_string(server.socket.Port()) + "/slow.nxp"
                                                 : loopback.Url(c.path));
    EXPECT_EQ(out.events, 1);
    EXPECT_FALSE(d.Running());
    if (c.kept) {
      ASSERT_TRUE(out.body) << int(*out.failure);
      EXPECT_EQ(out.body->size(), size_t(c.blocks) * 1000);
      continue;
    }
    EXPECT_EQ(out.failure, net::DownloadFailure::kTooSlow);
    EXPECT_GT(out.last_received, 0);
    EXPECT_LT(out.last_received, 200'000);
  }
}

}  // namespace
