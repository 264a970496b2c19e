// The classroom-server login against a server of our own on 127.0.0.1 that
// answers from a script, with a scripted user at the server dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "mechanics/app/classroom_login.h"
#include "mechanics/app/login_windows.h"
#include "platform/net/server_socket.h"
#include "platform/text/cp936.h"
#include "platform/ui/local_loop.h"

namespace {

using mech::LoginStep;
using Bytes = std::vector<uint8_t>;

// The text without a terminator, which lets a row send a reply that is not finished.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Z(const std::string& s) {  // with its NUL
  Bytes b = B(s);
  b.push_back(0);
  return b;
}

// The 20 bytes of a request as the server must see them.
Bytes Request(uint8_t code, const std::string& user = "", const std::string& password = "") {
  // Byte 0 is 21 and byte 1 the request code; the user takes bytes 2 to 10 and the password 11 to
  // 19, nine each, padded with zeros. "teacher" fills 2 to 8 and leaves 9 and 10 zero.
  Bytes r(20, 0);
  r[0] = 21;
  r[1] = code;
  for (size_t i = 0; i < user.size() && i < 9; ++i) r[2 + i] = static_cast<uint8_t>(user[i]);
  for (size_t i = 0; i < password.size() && i < 9; ++i) r[11 + i] = static_cast<uint8_t>(password[i]);
  return r;
}
// Joins requests in sending order, because the server records them as one unbroken run of bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What the server does when one whole request has arrived.
struct Answer {
  std::vector<Bytes> chunks;  // sent one after the other, 30 ms apart
  bool close = false;         // then closes the connection
};
Answer Say(const Bytes& b) { return {{b}, false}; }
// An answer without chunks still uses up its place in the script, so the request counts as
// answered and the client is left to its reply timeout.
Answer Silence() { return {{}, false}; }
Answer Hangup() { return {{}, true}; }

// Cuts the incoming bytes into 20-byte requests and plays one scripted answer for each. The read
// handler queues the chunks and sends the first at once; the pacer brings the others later, so
// that a client has to put a reply together from pieces.
struct FakeServer {
  net::ServerSocket socket;
  // Not trimmed after a request: it is both the buffer being parsed and the record the tests
  // compare, and answered marks how much of it is dealt with.
  Bytes received;
  std::deque<Answer> answers;
  size_t answered = 0;  // requests answered so far
  std::deque<Bytes> pending;
  bool close_after = false;
  ui::Timer pacer;

  FakeServer() {
    // The socket has to listen before a rig writes server.add, since the file names the port read
    // from here.
    EXPECT_TRUE(socket.Listen());
    pacer.SetEnabled(false);
    pacer.SetInterval(30);
    pacer.on_timer = [this] { SendNext(); };
    socket.on_read = [this] {
      Bytes b = socket.ReceiveAll();
      received.insert(received.end(), b.begin(), b.end());
      // One read may bring part of a request or several. With answered at 1 the second request is
      // complete at 40 bytes; at 39 the loop waits for the next read.
      while (received.size() >= (answered + 1) * 20) {
        ++answered;
        // Requests beyond the script are counted but get no reply.
        if (answers.empty()) continue;
        Answer a = answers.front();
        answers.pop_front();
        for (Bytes& c : a.chunks) pending.push_back(c);
        close_after = a.close;
        SendNext();
      }
    };
  }
  void SendNext() {
    // An answer with no chunks passes through here too: nothing is sent, and the empty queue leads
    // straight to the close if one was asked for.
    if (!pending.empty()) {
      socket.Send(pending.front());
      pending.pop_front();
    }
    if (pending.empty()) {
      pacer.SetEnabled(false);
      if (close_after) socket.ClosePeer();
      close_after = false;
    } else {
      pacer.SetEnabled(true);
    }
  }
};

// The user at the dialog and the message boxes.
struct ScriptedUser : mech::LoginUserPort {
  struct Showing {
    std::string message;  // what Label1 said
    bool address_enabled;
    std::string address, port, user, password;
    bool remember;
  };
  std::vector<Showing> showings;
  std::deque<std::function<bool(mech::ServerDialogState&)>> answers;  // empty: cancel
  std::vector<int> message_keys;

  bool ShowServerDialog(mech::ServerDialogState& s) override {
    // Copied before the answer runs, so a test sees what the dialog offered and not what the user
    // then typed over it.
    showings.push_back({s.message, s.address_enabled, s.address, s.port, s.user, s.password, s.remember});
    // A script that has run out cancels, which ends a login that would otherwise keep asking.
    if (answers.empty()) return false;
    auto answer = answers.front();
    answers.pop_front();
    if (!answer(s)) return false;
    // The program's own check judges the typed values, so a scripted user cannot confirm what it
    // refuses. A refusal comes back as false, the same as a cancel.
    return mech::ConfirmServerDialog(s) == mech::ServerDialogCheck::Confirmed;
  }
  // Only the key is kept, so the tests do not depend on the wording of the message boxes.
  void ShowMessage(int key, const std::string&) override { message_keys.push_back(key); }
  void Post(std::function<void()> f) override { ui::Post(std::move(f)); }
};

// Confirms the dialog with these boxes changed.
std::function<bool(mech::ServerDialogState&)> Confirm(const std::string& password, bool remember = false,
                                                      bool change = false, const std::string& new_pw = "") {
  // Captures by value because the function runs later, when the referenced arguments may be gone.
  // Both new-password boxes get the same text, so the comparison of the two passes.
  return [=](mech::ServerDialogState& s) {
    s.password = password;
    s.remember = remember;
    s.change_password = change;
    s.new_password = s.new_password_again = new_pw;
    return true;
  };
}

// One login with its own folder, server, user and secret store. A test writes server.add, fills
// the answers of server and user, and then calls Run, which drives the whole exchange and returns
// the state it ended in.
struct LoginRig {
  TempFolder folder;
  // Its initialiser reads folder, so folder has to stay declared above it.
  std::string path = (folder.path / "server.add").string();
  FakeServer server;
  ScriptedUser user;
  sys::MemorySecretStore secrets;
  mech::ServerDialogState state;
  mech::SocketLoginConnection connection;
  std::unique_ptr<mech::ClassroomLogin> login;

  // server.add naming our server (its port unless another is given).
  void WriteConfig(const std::string& user_line = "teacher", const std::string& password_line = "",
                   const std::string& flag = "0", const std::string& extra = "") {
    folder.Write("server.add", "127.0.0.1\r\n" + std::to_string(server.socket.Port()) + "\r\n" + user_line +
                                   "\r\n" + password_line + "\r\n" + flag + "\r\n" + extra);
  }
  std::string ExpectedFile(const std::string& user_line, const std::string& flag, const std::string& extra = "") {
    // The password line is blank whatever the test began with, because a saved file must not hold
    // one.
    return "127.0.0.1\r\n" + std::to_string(server.socket.Port()) + "\r\n" + user_line + "\r\n\r\n" + flag +
           "\r\n" + extra;
  }
  std::string File() const {
    auto bytes = io::ReadFile(path);
    // The marker keeps a missing file apart from an empty one in comparisons.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }
  LoginStep Run() {
    // Held in a member and not a local, since tests read it after Run and the late "bye" still has
    // to reach it.
    login = std::make_unique<mech::ClassroomLogin>(connection, user, secrets, state, path);
    login->connect_timeout_ms = 2000;
    // Short, so that rows waiting for silence finish quickly, yet well above the 30 ms between two
    // chunks; below that the two-packet row would time out.
    login->reply_timeout_ms = 300;
    connection.Bind(login.get());
    return login->Run();
  }
  // Members are destroyed in reverse order, login before connection, so the connection has to let
  // go of its pointer first.
  ~LoginRig() { connection.Bind(nullptr); }
};

// ---- one exchange after another, table of server answers ------------------

struct Row {
  const char* name;
  std::vector<Answer> answers;
  // One entry for each showing that the user answers; a showing beyond them is cancelled.
  std::vector<std::function<bool(mech::ServerDialogState&)>> dialog;
  LoginStep end;
  std::vector<int> keys;
  std::vector<std::string> dialog_messages;  // Label1 at each showing
  Bytes received;
  std::string flag_after;  // line 4 afterwards ("" = the file is unchanged)
};

TEST(ClassroomLogin, EachReplyLeadsToItsNextStateMessagesBytesAndFile) {
  const Bytes ask = Request(0);
  // The user is WriteConfig's default and the password the one given to Confirm in the rows, so
  // all three have to change together.
  const Bytes log_in = Request(1, "teacher", "secret");
  const std::string need = "已经连接到服务器,需要验证用户名和密码";
  // A row with more dialog messages than dialog answers ends in a cancel: after errorusename the
  // second showing finds the script empty. The replies also pin down where a reply ends. 13 bytes
  // without a NUL wait for the timeout and end offline, while 20 without one count as a whole
  // reply and end online. The over-long reply is 24 letters and a NUL, 25 bytes, and leads to the
  // same second showing as an unknown word.
  const std::vector<Row> rows = {
      {"nousepassword", {Say(Z("nousepassword"))}, {}, LoginStep::FinishedOnline, {}, {}, ask, ""},
      {"nousepassword without its NUL times out", {Say(B("nousepassword"))}, {}, LoginStep::FinishedOffline,
       {}, {}, ask, ""},
      {"usepassword then passok", {Say(Z("usepassword")), Say(Z("passok"))}, {Confirm("secret")},
       LoginStep::FinishedOnline, {}, {need}, Cat({ask, log_in}), "0"},
      {"usepassword then passok in two packets",
       {{{B("usepa"), Z("ssword")}}, {{B("pas"), Z("sok")}}},
       {Confirm("secret")},
       LoginStep::FinishedOnline,
       {},
       {need},
       Cat({ask, log_in}),
       "0"},
      {"passok without its NUL is no answer", {Say(Z("usepassword")), Say(B("passok"))}, {Confirm("secret")},
       LoginStep::FinishedOffline, {}, {need}, Cat({ask, log_in}), "0"},
      {"errorusename asks again, cancel gives up",
       {Say(Z("usepassword")), Say(Z("errorusename"))},
       {Confirm("secret")},
       LoginStep::FinishedOffline,
       {},
       {need, "输入的用户名有误"},
       Cat({ask, log_in}),
       "0"},
      {"errorpassword asks again until passok",
       {Say(Z("usepassword")), Say(Z("errorpassword")), Say(Z("passok"))},
       {Confirm("wrong"), Confirm("secret")},
       LoginStep::FinishedOnline,
       {},
       {need, "输入的密码有误"},
       Cat({ask, Request(1, "teacher", "wrong"), log_in}),
       "0"},
      {"an unknown reply to the login asks again",
       {Say(Z("usepassword")), Say(Z("maybe")), Say(Z("passok"))},
       {Confirm("secret"), Confirm("secret")},
       LoginStep::FinishedOnline,
       {},
       {need, need},
       Cat({ask, log_in, log_in}),
       "0"},
      {"a reply longer than 20 bytes is not recognised",
       {Say(Z("usepassword")), Say(Z("passokpassokpassokpassok"))},
       {Confirm("secret")},
       LoginStep::FinishedOffline,
       {},
       {need, need},
       Cat({ask, log_in}),
       "0"},
      {"20 bytes without a NUL are not recognised", {Say(B("nousepasswordnousepa"))}, {},
       LoginStep::FinishedOnline, {}, {}, ask, ""},
      {"bye in answer to the ask", {Say(Z("bye"))}, {}, LoginStep::FinishedOnline, {107}, {}, ask, ""},
      {"a close without a reply", {Hangup()}, {}, LoginStep::FinishedOffline, {}, {}, ask, ""},
      {"no reply at all", {Silence()}, {}, LoginStep::FinishedOffline, {}, {}, ask, ""},
      {"a close while the login waits",
       {Say(Z("usepassword")), Hangup()},
       {Confirm("secret")},
       LoginStep::FinishedOffline,
       {},
       {need},
       Cat({ask, log_in}),
       "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new rig for each row, so that no answer, file or secret carries over from the row before.
    LoginRig rig;
    rig.WriteConfig();
    // Kept because an empty flag_after means that the file has to be byte for byte what it was.
    const std::string before = rig.File();
    for (const Answer& a : row.answers) rig.server.answers.push_back(a);
    for (const auto& d : row.dialog) rig.user.answers.push_back(d);
    EXPECT_EQ(rig.Run(), row.end);
    // Posted messages (the server's "bye") come from the loop.
    ui::LocalLoop settle;
    settle.Run(80);
    // Compared only after the loop has run: in the "bye" row key 107 is posted and may still be
    // waiting when Run returns.
    EXPECT_EQ(rig.user.message_keys, row.keys);
    std::vector<std::string> messages;
    for (const auto& s : rig.user.showings) messages.push_back(s.message);
    EXPECT_EQ(messages, row.dialog_messages);
    EXPECT_EQ(rig.server.received, row.received);
    EXPECT_EQ(rig.File(), row.flag_after.empty() ? before : rig.ExpectedFile("teacher", row.flag_after));
    // The flag has to agree with the end state: 1 for offline, 0 for online.
    EXPECT_EQ(rig.login->server_offline, row.end == LoginStep::FinishedOffline ? 1 : 0);
    // The password never stays in the request buffer.
    for (int i = 11; i < 20; ++i) EXPECT_EQ(rig.login->LoginPacket[i], 0) << i;
  }
}

struct ChangeRow {
  const char* reply;
  std::vector<int> keys;
  bool remember;
  const char* stored;  // the remembered password afterwards, "" none
};

// The login uses "old" and the change asks for "newpw". Only pwchanged may move the store to the
// new one; after the other replies it keeps the password that the login succeeded with.
TEST(ClassroomLogin, PasswordChangeRepliesShowTheirMessageAndRememberOnlyAfterSuccess) {
  // The first two rows differ in the remember box alone: without it the store stays empty even
  // though the change went through.
  const std::vector<ChangeRow> rows = {
      {"pwchanged", {95}, true, "newpw"},  {"pwchanged", {95}, false, ""},
      {"cannotchange", {96}, true, "old"}, {"changelater", {97}, true, "old"},
      {"pwchangeerror", {98}, true, "old"}, {"whatever", {}, true, "old"},
  };
  for (const ChangeRow& row : rows) {
    SCOPED_TRACE(std::string(row.reply) + (row.remember ? " remembered" : ""));
    LoginRig rig;
    rig.WriteConfig("teacher", "", row.remember ? "1" : "0", "extra line\r\n");
    // One answer for each request in turn: the ask, the login and the password change.
    rig.server.answers = {Say(Z("usepassword")), Say(Z("passok")), Say(Z(row.reply))};
    rig.user.answers.push_back(Confirm("old", row.remember, true, "newpw"));
    EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
    EXPECT_EQ(rig.user.message_keys, row.keys);
    // A single showing of the dialog yields two requests, code 1 with the old password and then
    // code 2 with the new one.
    EXPECT_EQ(rig.server.received,
              Cat({Request(0), Request(1, "teacher", "old"), Request(2, "teacher", "newpw")}));
    // Secrets are filed under address, port and user, so the key has to be built from this rig's
    // port.
    const std::string key = "127.0.0.1:" + std::to_string(rig.server.socket.Port()) + ":teacher";
    auto stored = rig.secrets.Read(key);
    EXPECT_EQ(stored.value_or(""), row.stored);
    // Lines after the fifth survive; the password is never in the file.
    EXPECT_EQ(rig.File(), rig.ExpectedFile("teacher", row.remember ? "1" : "0", "extra line\r\n"));
  }
}

TEST(ClassroomLogin, NoUsePasswordWithChangeTickedSaysSoAndStaysOnline) {
  LoginRig rig;
  rig.WriteConfig();
  // Ticked on the state directly, because no dialog comes up when the server wants no password.
  rig.state.change_password = true;
  rig.server.answers = {Say(Z("nousepassword"))};
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  EXPECT_EQ(rig.user.message_keys, std::vector<int>{91});
  // The message must not cost the connection.
  EXPECT_TRUE(rig.server.socket.HasPeer());
}

TEST(ClassroomLogin, RememberedPasswordComesFromTheStoreAndALegacyLineIsBlanked) {
  LoginRig rig;
  // An older file kept the password in line 3; it is offered once.
  rig.WriteConfig("teacher", "legacy", "1");
  rig.server.answers = {Say(Z("usepassword")), Say(Z("passok"))};
  // Confirms without touching a field, so the password that reaches the server must have been
  // filled in beforehand.
  rig.user.answers.push_back([](mech::ServerDialogState&) { return true; });
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  ASSERT_EQ(rig.user.showings.size(), 1u);
  EXPECT_EQ(rig.user.showings[0].password, "legacy");
  EXPECT_TRUE(rig.user.showings[0].remember);
  // The dialog comes up over a connection that already stands, and the address box is locked.
  EXPECT_FALSE(rig.user.showings[0].address_enabled);
  EXPECT_EQ(rig.server.received, Cat({Request(0), Request(1, "teacher", "legacy")}));
  EXPECT_EQ(rig.File(), rig.ExpectedFile("teacher", "1"));
  const std::string key = "127.0.0.1:" + std::to_string(rig.server.socket.Port()) + ":teacher";
  EXPECT_EQ(rig.secrets.Read(key).value_or(""), "legacy");

  // The next start takes it from the store.
  LoginRig next;
  next.WriteConfig("teacher", "", "1");
  // This rig listens on a port of its own, so the secret is planted under a new key and not taken
  // over from the first rig.
  const std::string next_key = "127.0.0.1:" + std::to_string(next.server.socket.Port()) + ":teacher";
  next.secrets.secrets[next_key] = "stored";
  next.server.answers = {Say(Z("usepassword")), Say(Z("passok"))};
  next.user.answers.push_back([](mech::ServerDialogState&) { return true; });
  EXPECT_EQ(next.Run(), LoginStep::FinishedOnline);
  EXPECT_EQ(next.user.showings[0].password, "stored");
}

TEST(ClassroomLogin, WithoutASecretStoreNothingIsRememberedAndTheBoxSaysSo) {
  LoginRig rig;
  // The file's flag is 1 and the user ticks the box as well, so both have to be overruled: the
  // state is cleared and the file ends with 0.
  rig.secrets.available = false;
  rig.WriteConfig("teacher", "", "1");
  rig.server.answers = {Say(Z("usepassword")), Say(Z("passok"))};
  rig.user.answers.push_back(Confirm("secret", true));
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  EXPECT_FALSE(rig.state.remember_possible);
  EXPECT_FALSE(rig.state.remember);
  EXPECT_EQ(rig.File(), rig.ExpectedFile("teacher", "0"));
}

TEST(ClassroomLogin, NamesAndPasswordsAreCutAtNineBytesOnCharacterBoundaries) {
  LoginRig rig;
  // 5 characters of 2 bytes: only four fit in 9 bytes (the file is code page 936).
  rig.WriteConfig(text::ToCp936("教师用户名"), "", "0");
  rig.server.answers = {Say(Z("usepassword")), Say(Z("passok"))};
  // Eleven letters, so j and k have to go to fit the nine-byte field.
  rig.user.answers.push_back(Confirm("abcdefghijk"));
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  const std::string gbk = text::ToCp936("教师用户");
  // A cut at nine bytes would split the fifth character. Stopping at eight leaves byte 10 of the
  // request zero.
  ASSERT_EQ(gbk.size(), 8u);
  Bytes expected = Request(1, gbk, "abcdefghi");
  EXPECT_EQ(rig.server.received, Cat({Request(0), expected}));
}

TEST(ClassroomLogin, UnsolicitedByeIsShownFromTheLoopAfterStartUp) {
  LoginRig rig;
  rig.WriteConfig();
  rig.server.answers = {Say(Z("nousepassword"))};
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  // Sent outside the script and after Run has returned, so it answers no request and arrives only
  // while the loop is being pumped.
  rig.server.socket.Send(Z("bye"));
  EXPECT_TRUE(PumpUntil([&] { return !rig.user.message_keys.empty(); }));
  EXPECT_EQ(rig.user.message_keys, std::vector<int>{107});
}

// ---- server.add and the connection ----------------------------------------

TEST(ClassroomLogin, BadOrMissingServerAddGoesOfflineWithTheMessage) {
  struct FileRow {
    const char* name;
    const char* content;  // nullptr: no file
    int key;
  };
  // Key 83 stands for no file at all, 89 for a file that is there but cannot be used. 65536 is one
  // past the highest port, and the last row has four good numbers and fails on the part after
  // them.
  const FileRow rows[] = {
      {"missing", nullptr, 83},
      {"empty", "", 89},
      {"short", "127.0.0.1\r\n1024\r\n", 89},
      {"port not a number", "127.0.0.1\r\nabc\r\nu\r\n\r\n0\r\n", 89},
      {"port zero", "127.0.0.1\r\n0\r\nu\r\n\r\n0\r\n", 89},
      {"port too large", "127.0.0.1\r\n65536\r\nu\r\n\r\n0\r\n", 89},
      {"flag not a number", "127.0.0.1\r\n1024\r\nu\r\n\r\nyes\r\n", 89},
      {"address a host name", "example.org\r\n1024\r\nu\r\n\r\n0\r\n", 89},
      {"address with a fifth part", "1.2.3.4.5\r\n1024\r\nu\r\n\r\n0\r\n", 89},
  };
  for (const FileRow& row : rows) {
    SCOPED_TRACE(row.name);
    LoginRig rig;
    if (row.content) rig.folder.Write("server.add", row.content);
    EXPECT_EQ(rig.Run(), LoginStep::FinishedOffline);
    EXPECT_EQ(rig.user.message_keys, std::vector<int>{row.key});
    // A bad file ends the login before any dialog and before a byte is sent, and the file itself
    // is left as it was.
    EXPECT_TRUE(rig.user.showings.empty());
    EXPECT_TRUE(rig.server.received.empty());
    EXPECT_EQ(rig.File(), row.content ? row.content : "<missing>");
  }
}

TEST(ClassroomLogin, EmptyAddressAsksForTheServerAndCancelLeavesTheFile) {
  LoginRig rig;
  // An empty address, unlike a malformed one, means that no server is set up yet, so it leads to
  // the dialog and not to key 89.
  rig.folder.Write("server.add", "\r\n1024\r\n\r\n\r\n0\r\n");
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOffline);
  ASSERT_EQ(rig.user.showings.size(), 1u);
  EXPECT_EQ(rig.user.showings[0].message, "服务器还没有被设置,请设置");
  EXPECT_EQ(rig.user.showings[0].port, "1024");
  EXPECT_TRUE(rig.user.message_keys.empty());
  EXPECT_EQ(rig.File(), "\r\n1024\r\n\r\n\r\n0\r\n");
}

TEST(ClassroomLogin, SettingUpStoresTheTypedServerMode0600AndConnects) {
  LoginRig rig;
  // The port line is empty too, which is accepted here together with the empty address. The sixth
  // line has to survive the rewrite.
  rig.folder.Write("server.add", "\r\n\r\n\r\n\r\n0\r\nkeep me\r\n");
  const std::string port = std::to_string(rig.server.socket.Port());
  rig.user.answers.push_back([&](mech::ServerDialogState& s) {
    s.address = "127.0.0.1";
    s.port = port;
    s.user = "pupil";
    s.password = "pw";
    return true;
  });
  rig.server.answers = {Say(Z("nousepassword"))};
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOnline);
  // The typed password is left out: the fourth line stays blank.
  EXPECT_EQ(rig.File(), "127.0.0.1\r\n" + port + "\r\npupil\r\n\r\n0\r\nkeep me\r\n");
  struct stat st;
  ASSERT_EQ(stat(rig.path.c_str(), &st), 0);
  // The mask drops the file type bits; what remains lets the owner alone read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ClassroomLogin, RefusedConnectionAsksAgainUntilCancelled) {
  LoginRig rig;
  rig.WriteConfig();
  // Read before the socket is shut, while it still has its port.
  const std::string refused_port = std::to_string(rig.server.socket.Port());
  rig.server.socket.Shut();  // nobody listens there any more
  // First a typed address that cannot be used, then the same refused server.
  rig.user.answers.push_back([](mech::ServerDialogState& s) {
    s.address = "no.such.host";
    return true;
  });
  rig.user.answers.push_back([&](mech::ServerDialogState& s) {
    s.address = "127.0.0.1";
    s.port = refused_port;
    return true;
  });
  const std::string before = rig.File();
  EXPECT_EQ(rig.Run(), LoginStep::FinishedOffline);
  // Three showings from two answers: one after the file's server refuses, one after the unusable
  // name, and one after the second refusal, which finds the script empty and is cancelled.
  ASSERT_EQ(rig.user.showings.size(), 3u);
  for (const auto& s : rig.user.showings) EXPECT_EQ(s.message, "服务器没有找到,请设置服务器地址");
  // The address box is not filled from the file; it keeps what was typed.
  EXPECT_EQ(rig.user.showings[0].address, "");
  EXPECT_EQ(rig.user.showings[1].address, "no.such.host");
  // The unusable address was never stored; the refused one was, as typed.
  EXPECT_EQ(rig.File(), before);
  EXPECT_TRUE(rig.user.message_keys.empty());
}

TEST(ClassroomLogin, ServerDialogChecks) {
  mech::ServerDialogState s;
  // A new state has no address, and that is reported before the password boxes matter.
  EXPECT_EQ(mech::ConfirmServerDialog(s), mech::ServerDialogCheck::EmptyAddress);
  s.address = "10.0.0.1";
  s.change_password = true;
  EXPECT_EQ(mech::ConfirmServerDialog(s), mech::ServerDialogCheck::EmptyNewPassword);
  EXPECT_EQ(s.message, "新密码不能为空");
  s.new_password = "a";
  s.new_password_again = "b";
  EXPECT_EQ(mech::ConfirmServerDialog(s), mech::ServerDialogCheck::NewPasswordsDiffer);
  EXPECT_EQ(s.message, "请重新输入新密码");
  // Both boxes are emptied when they differ, so the user has to type the new password twice again.
  EXPECT_EQ(s.new_password, "");
  EXPECT_EQ(s.new_password_again, "");
  EXPECT_EQ(s.confirmed, 0);
  s.change_password = false;  // the boxes keep their text but are not checked
  EXPECT_EQ(mech::ConfirmServerDialog(s), mech::ServerDialogCheck::Confirmed);
  EXPECT_EQ(s.confirmed, 1);
}

}  // namespace
