// The client socket against a listening socket of our own on 127.0.0.1, the
// local loop it waits in, and the address check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/address.h"
#include "platform/net/client_socket.h"
#include "platform/net/desktop_secret_store.h"
#include "platform/net/server_socket.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/testing/pump_until.h"
#include "platform/ui/timer.h"

namespace {

using ui::testing::kWaitLimitMs;

using Bytes = std::vector<uint8_t>;

TEST(NetAddress, OnlyDottedDecimalIpv4) {
  for (const char* good : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "10.001.2.3"})
    EXPECT_TRUE(net::IsDottedIpv4(good)) << good;
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4 ", " 1.2.3.4", "a.b.c.d",
                          "localhost", "1.2.3.-4", "1.2.3.0004", "1.2.3.4.", "::1"})
    EXPECT_FALSE(net::IsDottedIpv4(bad)) << bad;
}

TEST(NetLocalLoop, EndsOnQuitOrTimeOut) {
  ui::LocalLoop loop;
  // Nothing quits this wait, so Run gives up after 20 ms and returns false.
  EXPECT_FALSE(loop.Run(20));
  ui::Timer t;
  t.SetInterval(10);
  t.on_timer = [&] {
    // Stopped on its first tick, the timer cannot leave a second Quit behind that would end a
    // later wait early.
    t.SetEnabled(false);
    loop.Quit();
  };
  EXPECT_TRUE(loop.Run(kWaitLimitMs));
  // A Quit that came first ends the next wait at once.
  loop.Quit();
  EXPECT_TRUE(loop.Run(kWaitLimitMs));
  // Work posted to the loop runs after the handler that posted it.
  int order = 0, ran_at = 0;
  ui::Post([&] {
    ran_at = ++order;
    loop.Quit();
  });
  // Runs before the posted work, making order 1; the work then makes it 2. Had Post run its work
  // at once, ran_at would be 1.
  ++order;
  EXPECT_TRUE(loop.Run(kWaitLimitMs));
  EXPECT_EQ(ran_at, 2);
}

// Counts what a socket reports. Each handler quits the loop, so a test waits for the next event
// with one Run and then reads the counts.
struct Events {
  int connects = 0, errors = 0, closes = 0;
  Bytes data;
  ui::LocalLoop loop;
  void Bind(net::ClientSocket& s) {
    s.on_connect = [this] {
      ++connects;
      loop.Quit();
    };
    s.on_error = [this] {
      ++errors;
      loop.Quit();
    };
    s.on_disconnect = [this] {
      ++closes;
      loop.Quit();
    };
    s.on_read = [this, &s] {
      // Appends, so data keeps everything received over several reads.
      Bytes b = s.Receive(s.BytesWaiting());
      data.insert(data.end(), b.begin(), b.end());
      loop.Quit();
    };
  }
};

TEST(NetClientSocket, ConnectsSendsReceivesAndSeesThePeerClose) {
  net::ServerSocket server;
  ASSERT_TRUE(server.Listen());
  Bytes at_server;
  // The server's side waits in a loop of its own, so a client event cannot end the wait for bytes
  // at the server.
  ui::LocalLoop server_loop;
  server.on_read = [&] {
    Bytes b = server.ReceiveAll();
    at_server.insert(at_server.end(), b.begin(), b.end());
    server_loop.Quit();
  };
  net::ClientSocket client;
  Events ev;
  ev.Bind(client);
  client.SetAddress("127.0.0.1");
  client.SetPort(server.Port());
  // True only says the attempt began; the connection itself is reported by on_connect while the
  // loop runs.
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(ev.loop.Run(kWaitLimitMs));
  EXPECT_EQ(ev.connects, 1);
  EXPECT_TRUE(client.Connected());
  // Zeros inside and a 255 at the end show that bytes travel by count, not as text ending at the
  // first zero.
  const Bytes hello = {21, 0, 1, 2, 0, 255};
  EXPECT_TRUE(client.Send(hello));
  ASSERT_TRUE(server_loop.Run(kWaitLimitMs));
  EXPECT_EQ(at_server, hello);
  server.Send(Bytes{'o', 'k', 0});
  ASSERT_TRUE(ev.loop.Run(kWaitLimitMs));
  EXPECT_EQ(ev.data, (Bytes{'o', 'k', 0}));
  server.ClosePeer();
  ASSERT_TRUE(ev.loop.Run(kWaitLimitMs));
  EXPECT_EQ(ev.closes, 1);
  EXPECT_EQ(ev.errors, 0);
  // Once the peer's close has been reported, sending fails.
  EXPECT_FALSE(client.Send(hello));
}

TEST(NetClientSocket, RefusedOrImpossibleConnections) {
  net::ServerSocket server;
  ASSERT_TRUE(server.Listen());
  // Read while the server still listens; after Shut it serves as a port where nobody answers.
  const int port = server.Port();
  server.Shut();
  net::ClientSocket client;
  Events ev;
  ev.Bind(client);
  client.SetAddress("127.0.0.1");
  client.SetPort(port);
  // Open succeeds even here: the refusal comes later, through on_error.
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(ev.loop.Run(kWaitLimitMs));
  EXPECT_EQ(ev.errors, 1);
  EXPECT_EQ(ev.connects, 0);
  // Names are never looked up; ports outside the range never tried.
  for (auto [address, p] : {std::pair<const char*, int>{"localhost", port}, {"127.0.0.1", 0}, {"127.0.0.1", 65536}}) {
    // These fail in Open itself, so no event follows and the error count stays at 1.
    client.SetAddress(address);
    client.SetPort(p);
    EXPECT_FALSE(client.Open()) << address << ":" << p;
  }
  // A close we ask for reports nothing.
  client.SetAddress("127.0.0.1");
  // The loop above left the port at 65536, which Open refuses.
  client.SetPort(port);
  ASSERT_TRUE(client.Open());
  client.Close();
  // False means that 100 ms passed with no handler quitting the loop; the one error is still the
  // earlier refusal.
  EXPECT_FALSE(ev.loop.Run(100));
  EXPECT_EQ(ev.errors, 1);
}

TEST(NetDesktopSecretStore, WithoutASessionBusNothingIsKept) {
  // No desktop session answers here: the store says so instead of hanging.
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string old = saved ? saved : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/torvane-test-bus", 1);
  net::DesktopSecretStore store("Torvane test", 2000);
  EXPECT_FALSE(store.Available());
  EXPECT_FALSE(store.Write("127.0.0.1:1024:u", "pw"));
  EXPECT_FALSE(store.Read("127.0.0.1:1024:u").has_value());
  // A variable that was unset must be unset again, not left empty, for the tests that follow.
  if (saved)
    setenv("DBUS_SESSION_BUS_ADDRESS", old.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
