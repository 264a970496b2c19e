#pragma once
// The network edition's login to the classroom server, without a window:
// server.add, the server dialog's boxes and checks, the 20-byte exchange and
// the start-up sequence as a state machine. The connection, the dialog and
// the secret store come in through small interfaces; the program binds them
// to a socket, the real dialog and the desktop's store, a test to a server of
// its own on 127.0.0.1 and a scripted user.
//
// The protocol is clear text on a trusted classroom network: names and
// passwords travel unencrypted, as the server expects them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/secret_store.h"
#include "platform/text/string_list.h"

namespace mech {

// ---- server.add ---------------------------------------------------------

// Line indexes of server.add.
inline constexpr int kServerAddressLine = 0;
inline constexpr int kServerPortLine = 1;
inline constexpr int kServerUserLine = 2;
inline constexpr int kServerPasswordLine = 3;  // always written empty
inline constexpr int kServerRememberLine = 4;
inline constexpr int kServerConfigLines = 5;
// server.add is written readable by its owner only.
inline constexpr int kServerConfigMode = 0600;

// A port line: a decimal integer 1-65535.
bool ValidServerPort(const std::string& line, int* port = nullptr);
// Every line the sequence reads, checked before any is used: five lines at
// least, an address that is empty (not set up yet) or dotted IPv4, a port
// 1-65535 (any text while the address is empty), an integer flag.
bool ValidServerConfig(const text::StringList& config);

// ---- the server dialog's boxes ------------------------------------------

// What the server dialog shows and the user typed, kept between showings as
// the one dialog keeps its boxes. The window only binds its widgets to this.
struct ServerDialogState {
  std::string address;             // Edit1
  std::string port;                // Edit6
  std::string user;                // Edit2, at most 9 bytes
  std::string password;            // Edit3, at most 9 bytes
  std::string new_password;        // Edit4, at most 9 bytes
  std::string new_password_again;  // Edit5, at most 9 bytes
  bool change_password = false;    // CheckBox1 "修改密码"
  // CheckBox2 "记住密码": unticked until the user asks for it.
  bool remember = false;
  // False when no secret store answers: the box says so and stays off.
  bool remember_possible = true;
  bool address_enabled = true;  // Edit1 and Edit6
  std::string message = "提示信息";  // Label1
  uint8_t confirmed = 0;
};

// The byte limit of the name and password boxes.
inline constexpr int kLoginFieldBytes = 9;

// Captions of the remember box.
inline constexpr char kRememberCaption[] = "记住密码";
inline constexpr char kCannotRememberCaption[] = "无法记住密码";

// What "确认(&O)" found; the state is changed as the dialog shows it.
enum class ServerDialogCheck { Confirmed, EmptyAddress, EmptyNewPassword, NewPasswordsDiffer };
// The checks of "确认(&O)" in their order. EmptyAddress is for the caller to
// show in a message box ("服务器地址不能为空") with the focus in Edit1; the
// other two are written into the message line here.
ServerDialogCheck ConfirmServerDialog(ServerDialogState& state);
inline constexpr char kEmptyAddressMessage[] = "服务器地址不能为空";

// ---- what the login needs of the program -----------------------------------

// The user's side: the server dialog and plain message boxes.
class LoginUserPort {
 public:
  virtual ~LoginUserPort() = default;
  // Shows the server dialog modally over `state`; true when confirmed.
  virtual bool ShowServerDialog(ServerDialogState& state) = 0;
  // A plain message box with one OK button; `key` is the text key the text
  // went through.
  virtual void ShowMessage(int key, const std::string& text) = 0;
  // Runs f later, from the event loop, not inside the caller.
  virtual void Post(std::function<void()> f) = 0;
};

// The connection's side: a non-blocking TCP client whose events the login
// receives through its ClientSocket1 handlers, and a wait that serves
// events until Wake() or a time-out.
class LoginConnection {
 public:
  virtual ~LoginConnection() = default;
  // Starts connecting; false when that fails at once.
  virtual bool Open(const std::string& address, int port) = 0;
  virtual void Close() = 0;
  virtual bool Send(std::span<const uint8_t> bytes) = 0;
  // True when Wake() ended the wait, false at the time-out.
  virtual bool Wait(int timeout_ms) = 0;
  virtual void Wake() = 0;
};

// ---- the login ----------------------------------------------------------

enum class LoginStep {
  ReadingConfiguration,
  SettingUp,
  Connecting,
  ConnectionFailed,
  Asking,
  LoggingIn,
  ChangingPassword,
  FinishedOnline,
  FinishedOffline,
};
const char* LoginStepName(LoginStep step);

// Request codes.
inline constexpr uint8_t kLoginRequestKind = 21;
inline constexpr uint8_t kAskRequest = 0;
inline constexpr uint8_t kLogInRequest = 1;
inline constexpr uint8_t kChangePasswordRequest = 2;
inline constexpr int kLoginRequestBytes = 20;
inline constexpr int kLoginReplyBytes = 20;

class ClassroomLogin {
 public:
  ClassroomLogin(LoginConnection& connection, LoginUserPort& user, sys::SecretStore& secrets,
                 ServerDialogState& dialog, std::string server_add_path);
  ~ClassroomLogin();
  ClassroomLogin(const ClassroomLogin&) = delete;
  ClassroomLogin& operator=(const ClassroomLogin&) = delete;

  // The whole sequence from reading server.add to one of the two ends.
  LoginStep Run();
  // One state of it; returns the next.
  LoginStep Step();
  LoginStep CurrentStep() const { return step_; }
  bool Finished() const {
    return step_ == LoginStep::FinishedOnline || step_ == LoginStep::FinishedOffline;
  }

  // Milliseconds a connection attempt and a reply may take; after that the
  // wait ends as after a socket error.
  int connect_timeout_ms = 5000;
  int reply_timeout_ms = 5000;

  // Request (bytes 0-19) and reply field (bytes 20-39).
  std::array<uint8_t, 40> LoginPacket{};
  // 0 waiting, 1 connected or replied, -1 failed.
  int login_state = 0;
  uint8_t server_offline = 0;
  // The lines of server.add as last read or written.
  text::StringList config;
  // The text of the last complete reply; kUnrecognisedReply when it had no
  // NUL within its 20 bytes.
  std::string ReplyText() const;
  static constexpr char kUnrecognisedReply[] = "\x01";

  // ---- the connection's events ------------------------------------------
  void ClientSocket1Connect();
  void ClientSocket1Error();
  void ClientSocket1Disconnect();
  // Bytes received; replies are cut out of them at their NUL (a reply may
  // come in pieces, or several in one piece).
  void ClientSocket1Read(std::span<const uint8_t> bytes);

 private:
  LoginStep ReadingConfiguration();
  LoginStep SettingUp();
  LoginStep Connecting();
  LoginStep ConnectionFailed();
  LoginStep Asking();
  LoginStep LoggingIn();
  LoginStep ChangingPassword();
  LoginStep GoOffline();

  void Prefill(const std::string& message);
  void FillPasswordBox();
  // Confirmed dialog: address and port must be usable before they are kept.
  bool AddressUsable() const;
  bool StoreAll();
  bool StoreLogin();
  bool WriteConfig();
  void RememberPassword(const std::string& password);
  std::string SecretKey() const;
  // Sends a request and waits for its reply; false when the wait ended
  // through an error, a close or the time-out.
  bool Exchange(uint8_t code, const std::string& user, const std::string& password);
  void TakeReply(const uint8_t* bytes, size_t size);
  void Message(int key, const char* text);

  LoginConnection& connection_;
  LoginUserPort& user_;
  sys::SecretStore& secrets_;
  ServerDialogState& dialog_;
  std::string path_;
  LoginStep step_ = LoginStep::ReadingConfiguration;
  bool connected_ = false;
  bool awaiting_ = false;        // an exchange waits for its reply
  std::vector<uint8_t> incoming_;  // bytes of a reply not complete yet
  std::string legacy_password_;  // a password line 3 of an old file held
  bool store_checked_ = false;
  // Work posted to the loop does nothing once the login is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mech
