/*
 * Takes the classroom login from the configuration file to an online or offline end, one state per
 * step. Each state returns the next one; states that need the server start an operation and then
 * block in the connection's Wait(), while the ClientSocket1 handlers record the outcome in
 * login_state and call Wake(). Requests and replies share one 40-byte packet, and config holds the
 * file's lines that the dialog is filled from and stored back into. A password reaches the secret
 * store only after the server has accepted it.
 */
#include "mechanics/app/classroom_login.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/io/line_files.h"
#include "platform/net/address.h"
#include "platform/sys/tr.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// The first 9 bytes of the text's code page 936 form, never half a
// character, followed by NULs up to 9 bytes.
void PutField(uint8_t* field, const std::string& utf8) {
  // A value of exactly 9 bytes fills the field and leaves no NUL behind it, so the field's end is
  // known by its width alone.
  const std::string bytes = text::ToCp936(text::TruncateCp936(utf8, kLoginFieldBytes));
  std::memset(field, 0, kLoginFieldBytes);
  std::memcpy(field, bytes.data(), std::min<size_t>(bytes.size(), kLoginFieldBytes));
}

// Clears bytes so that the compiler cannot drop the stores as dead.
void Scrub(uint8_t* p, size_t n) {
  volatile uint8_t* v = p;
  while (n--) *v++ = 0;
}

}  // namespace

// The port is written only on success, and a caller that wants just the check passes null.
bool ValidServerPort(const std::string& line, int* port) {
  int value = 0;
  if (!text::TryStrToInt(line, value) || value < 1 || value > 65535) return false;
  if (port) *port = value;
  return true;
}

bool ValidServerConfig(const text::StringList& config) {
  // The count comes first, because the lines below are read by fixed index.
  if (config.Count() < kServerConfigLines) return false;
  int flag = 0;
  if (!text::TryStrToInt(config[kServerRememberLine], flag)) return false;
  const std::string& address = config[kServerAddressLine];
  if (address.empty()) return true;
  return net::IsDottedIpv4(address) && ValidServerPort(config[kServerPortLine]);
}

// Checks only for empty boxes and differing new passwords; whether the address can be used is
// tested later by AddressUsable(). Differing passwords clear both boxes so that both are typed
// again. A refusal returns before confirmed is set.
ServerDialogCheck ConfirmServerDialog(ServerDialogState& s) {
  if (s.address.empty()) return ServerDialogCheck::EmptyAddress;
  if (s.change_password) {
    if (s.new_password.empty()) {
      s.message = "新密码不能为空";
      return ServerDialogCheck::EmptyNewPassword;
    }
    if (s.new_password != s.new_password_again) {
      s.message = "请重新输入新密码";
      s.new_password.clear();
      s.new_password_again.clear();
      return ServerDialogCheck::NewPasswordsDiffer;
    }
  }
  s.confirmed = 1;
  return ServerDialogCheck::Confirmed;
}

const char* LoginStepName(LoginStep step) {
  switch (step) {
    case LoginStep::ReadingConfiguration:
      return "ReadingConfiguration";
    case LoginStep::SettingUp:
      return "SettingUp";
    case LoginStep::Connecting:
      return "Connecting";
    case LoginStep::ConnectionFailed:
      return "ConnectionFailed";
    case LoginStep::Asking:
      return "Asking";
    case LoginStep::LoggingIn:
      return "LoggingIn";
    case LoginStep::ChangingPassword:
      return "ChangingPassword";
    case LoginStep::FinishedOnline:
      return "FinishedOnline";
    case LoginStep::FinishedOffline:
      return "FinishedOffline";
  }
  return "?";
}

// The connection, user port, secret store and dialog state are held by reference and must outlive
// the login.
ClassroomLogin::ClassroomLogin(LoginConnection& connection, LoginUserPort& user, sys::SecretStore& secrets,
                               ServerDialogState& dialog, std::string server_add_path)
    : connection_(connection), user_(user), secrets_(secrets), dialog_(dialog), path_(std::move(server_add_path)) {}

// Wipes the packet and the old file's password. Destruction also expires alive_, which turns a
// message still waiting in the event loop into nothing.
ClassroomLogin::~ClassroomLogin() {
  Scrub(LoginPacket.data(), LoginPacket.size());
  std::fill(legacy_password_.begin(), legacy_password_.end(), '\0');
}

// Blocks until an end is reached, through modal dialogs and waits alike. A configured server that
// wants a password passes ReadingConfiguration, Connecting, Asking and LoggingIn before
// FinishedOnline.
LoginStep ClassroomLogin::Run() {
  while (!Finished()) Step();
  return step_;
}

LoginStep ClassroomLogin::Step() {
  switch (step_) {
    case LoginStep::ReadingConfiguration:
      step_ = ReadingConfiguration();
      break;
    case LoginStep::SettingUp:
      step_ = SettingUp();
      break;
    case LoginStep::Connecting:
      step_ = Connecting();
      break;
    case LoginStep::ConnectionFailed:
      step_ = ConnectionFailed();
      break;
    case LoginStep::Asking:
      step_ = Asking();
      break;
    case LoginStep::LoggingIn:
      step_ = LoggingIn();
      break;
    case LoginStep::ChangingPassword:
      step_ = ChangingPassword();
      break;
    // The two ends lead nowhere, so a further Step() changes nothing.
    case LoginStep::FinishedOnline:
    case LoginStep::FinishedOffline:
      break;
  }
  return step_;
}

void ClassroomLogin::Message(int key, const char* text) { user_.ShowMessage(key, sys::Tr(key, text)); }

// ---- the states -------------------------------------------------------------

LoginStep ClassroomLogin::ReadingConfiguration() {
  // Stays 0 when the sequence ends offline here or in the two set-up states; GoOffline() is what
  // raises it.
  server_offline = 0;
  if (!io::LoadLines(path_, config)) {
    Message(83, "找不到server.add文件");
    return LoginStep::FinishedOffline;
  }
  // Every line is checked before any is used, so a bad file cannot stop the
  // sequence half-way.
  if (!ValidServerConfig(config)) {
    Message(89, "验证不正确。");
    return LoginStep::FinishedOffline;
  }
  // A password an older version kept in the file is used once and blanked
  // at the next write.
  legacy_password_ = config[kServerPasswordLine];
  // The store is asked once and the answer kept in the dialog state, where the later steps read
  // it.
  if (!store_checked_) {
    dialog_.remember_possible = secrets_.Available();
    store_checked_ = true;
  }
  if (!dialog_.remember_possible) dialog_.remember = false;
  return config[kServerAddressLine].empty() ? LoginStep::SettingUp : LoginStep::Connecting;
}

// The stored secret comes first, then the password from an old file, which also serves when no
// store is available. With the remember flag at 0 the box stays empty. After the first
// WriteConfig() the old password is gone, so only the store can fill the box.
void ClassroomLogin::FillPasswordBox() {
  const bool wanted = text::StrToIntDef(config[kServerRememberLine], 0) != 0;
  dialog_.remember = wanted && dialog_.remember_possible;
  dialog_.password.clear();
  if (!wanted) return;
  if (dialog_.remember_possible) {
    if (auto stored = secrets_.Read(SecretKey())) {
      dialog_.password = text::TruncateCp936(*stored, kLoginFieldBytes);
      return;
    }
  }
  dialog_.password = text::TruncateCp936(legacy_password_, kLoginFieldBytes);
}

void ClassroomLogin::Prefill(const std::string& message) {
  dialog_.message = message;
  dialog_.port = config[kServerPortLine];
  dialog_.user = text::TruncateCp936(config[kServerUserLine], kLoginFieldBytes);
  FillPasswordBox();
}

// Applies the same tests as ValidServerConfig(), so an address and port stored after this check
// pass when the file is next read.
bool ClassroomLogin::AddressUsable() const { return net::IsDottedIpv4(dialog_.address) && ValidServerPort(dialog_.port); }

// Built from config, not from the dialog's boxes, so the new address, port and user must be in
// config before this is called. A password kept for one server or user is therefore not offered
// for another.
std::string ClassroomLogin::SecretKey() const {
  return config[kServerAddressLine] + ":" + config[kServerPortLine] + ":" + config[kServerUserLine];
}

bool ClassroomLogin::WriteConfig() {
  // The password never goes into the file, whatever an older file held.
  config[kServerPasswordLine].clear();
  std::fill(legacy_password_.begin(), legacy_password_.end(), '\0');
  legacy_password_.clear();
  // The atomic write keeps the permissions of the file it replaces, so the
  // file (created when missing) is made readable by its owner only first.
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kServerConfigMode);
  if (fd < 0) return false;
  // The mode given to open() counts only for a file it creates, so an existing file needs this
  // call too. Nothing has been truncated at this point: the old lines stay until SaveLines()
  // replaces them, and if the mode cannot be set they are not replaced.
  const bool private_mode = fchmod(fd, kServerConfigMode) == 0;
  close(fd);
  return private_mode && io::SaveLines(path_, config);
}

bool ClassroomLogin::StoreLogin() {
  // Nothing is remembered where no store can keep it, whatever the box said.
  if (!dialog_.remember_possible) dialog_.remember = false;
  // Goes in before SecretKey() is used below, so that the entry removed is that of the user just
  // confirmed.
  config[kServerUserLine] = dialog_.user;
  config[kServerRememberLine] = dialog_.remember ? "1" : "0";
  // Unticking the box forgets what was remembered.
  if (!dialog_.remember && dialog_.remember_possible) secrets_.Remove(SecretKey());
  return WriteConfig();
}

// Expects an address and port that passed AddressUsable(). Both are set before StoreLogin(), whose
// secret key contains them.
bool ClassroomLogin::StoreAll() {
  config[kServerAddressLine] = dialog_.address;
  config[kServerPortLine] = dialog_.port;
  return StoreLogin();
}

// Called only after "passok" or "pwchanged", so a mistyped password is not kept. An unticked box
// removes the entry instead.
void ClassroomLogin::RememberPassword(const std::string& password) {
  if (!dialog_.remember_possible) return;
  if (dialog_.remember)
    secrets_.Write(SecretKey(), password);
  else
    secrets_.Remove(SecretKey());
}

LoginStep ClassroomLogin::SettingUp() {
  Prefill(sys::Tr(84, "服务器还没有被设置,请设置"));
  // Cancelling ends offline with the file left as it was.
  if (!user_.ShowServerDialog(dialog_)) return LoginStep::FinishedOffline;
  // An address or port that cannot be connected to is asked for again
  // instead of being kept.
  if (!AddressUsable()) return LoginStep::ConnectionFailed;
  if (!StoreAll()) {
    Message(89, "验证不正确。");
    return LoginStep::FinishedOffline;
  }
  return LoginStep::Connecting;
}

LoginStep ClassroomLogin::Connecting() {
  int port = 0;
  incoming_.clear();
  connected_ = false;
  // Reset before Open(), because the connect handler accepts its event only while this is 0.
  // Resetting it later could erase a result that had already come in.
  login_state = 0;
  if (!ValidServerPort(config[kServerPortLine], &port) || !connection_.Open(config[kServerAddressLine], port)) {
    login_state = -1;
  } else if (!connection_.Wait(connect_timeout_ms) && login_state == 0) {
    // Reached only when the time ran out with no event; a 1 or -1 set by a handler stands even if
    // Wait() reports a time-out.
    login_state = -1;
  }
  if (login_state == 1) return LoginStep::Asking;
  // Ends the failed attempt before the next state lets the user choose another server.
  connection_.Close();
  connected_ = false;
  return LoginStep::ConnectionFailed;
}

LoginStep ClassroomLogin::ConnectionFailed() {
  Prefill(sys::Tr(85, "服务器没有找到,请设置服务器地址"));
  if (!user_.ShowServerDialog(dialog_)) return LoginStep::FinishedOffline;
  // Returns to this same state, so the dialog comes back until the address is usable or the user
  // cancels.
  if (!AddressUsable()) return LoginStep::ConnectionFailed;
  if (!StoreAll()) {
    Message(89, "验证不正确。");
    return LoginStep::FinishedOffline;
  }
  return LoginStep::Connecting;
}

// The common end for a failed exchange, a cancelled login or a file that could not be written once
// the connection was up.
LoginStep ClassroomLogin::GoOffline() {
  connection_.Close();
  connected_ = false;
  server_offline = 1;
  return LoginStep::FinishedOffline;
}

LoginStep ClassroomLogin::Asking() {
  if (!Exchange(kAskRequest, {}, {})) return GoOffline();
  const std::string reply = ReplyText();
  if (reply == "nousepassword") {
    // The change box may have been ticked in an earlier dialog, so the user is told that the
    // request cannot be met.
    if (dialog_.change_password) Message(91, "系统没有启动用户认证系统,无法修改密码");
    return LoginStep::FinishedOnline;
  }
  if (reply == "usepassword") {
    dialog_.message = sys::Tr(92, "已经连接到服务器,需要验证用户名和密码");
    return LoginStep::LoggingIn;
  }
  // Any other reply, an unrecognised one included, ends online without a login.
  return LoginStep::FinishedOnline;
}

// Leaves the message line alone: the state or reply that led here has already set it. The address
// boxes are disabled because the connection to that server is already open.
LoginStep ClassroomLogin::LoggingIn() {
  dialog_.address_enabled = false;
  dialog_.address = config[kServerAddressLine];
  dialog_.port = config[kServerPortLine];
  dialog_.user = text::TruncateCp936(config[kServerUserLine], kLoginFieldBytes);
  FillPasswordBox();
  if (!user_.ShowServerDialog(dialog_)) return GoOffline();
  // The user name and flag are stored before the server has judged them, but the password waits
  // for "passok".
  if (!StoreLogin()) {
    Message(89, "验证不正确。");
    return GoOffline();
  }
  if (!Exchange(kLogInRequest, dialog_.user, dialog_.password)) return GoOffline();
  const std::string reply = ReplyText();
  if (reply == "errorusename") {
    dialog_.message = sys::Tr(93, "输入的用户名有误");
    return LoginStep::LoggingIn;
  }
  if (reply == "errorpassword") {
    dialog_.message = sys::Tr(94, "输入的密码有误");
    return LoginStep::LoggingIn;
  }
  if (reply == "passok") {
    RememberPassword(dialog_.password);
    return dialog_.change_password ? LoginStep::ChangingPassword : LoginStep::FinishedOnline;
  }
  // An unknown reply, such as "bye" arriving in place of an answer, shows the dialog again with
  // its message unchanged. If the server has then closed, the next Exchange() fails and the login
  // goes offline.
  return LoginStep::LoggingIn;
}

// Reached only after "passok" on the same connection, so the request carries just the user and the
// new password. Once a reply has come the login ends online, whether or not the change was made; a
// refusal leaves the remembered password as it was.
LoginStep ClassroomLogin::ChangingPassword() {
  if (!Exchange(kChangePasswordRequest, dialog_.user, dialog_.new_password)) return GoOffline();
  const std::string reply = ReplyText();
  if (reply == "pwchanged") {
    RememberPassword(dialog_.new_password);
    // Only an old file's password line changes (it is blanked); a file that
    // cannot be written loses nothing.
    WriteConfig();
    Message(95, "修改密码成功");
  } else if (reply == "cannotchange") {
    Message(96, "你无权修改密码");
  } else if (reply == "changelater") {
    Message(97, "服务器忙,请稍后再修改密码");
  } else if (reply == "pwchangeerror") {
    Message(98, "修改密码失败");
  }
  return LoginStep::FinishedOnline;
}

// ---- the exchange ---------------------------------------------------------

bool ClassroomLogin::Exchange(uint8_t code, const std::string& user, const std::string& password) {
  // Byte 0 is the kind and byte 1 the code; the user fills bytes 2-10, the password 11-19 and the
  // reply 20-39.
  uint8_t* request = LoginPacket.data();
  request[0] = kLoginRequestKind;
  request[1] = code;
  if (code == kAskRequest) {
    std::memset(request + 2, 0, kLoginRequestBytes - 2);
  } else {
    PutField(request + 2, user);
    PutField(request + 2 + kLoginFieldBytes, password);
  }
  // Whatever an earlier reply left must not pass for this one's.
  std::memset(request + kLoginRequestBytes, 0, kLoginReplyBytes);
  incoming_.clear();
  login_state = 0;
  // The reply field, incoming bytes and login_state are cleared and this flag raised before
  // sending, so that even a reply handled during Send() is taken as the answer.
  awaiting_ = true;
  const bool sent = connected_ && connection_.Send({request, static_cast<size_t>(kLoginRequestBytes)});
  // Wipes the password before the wait rather than after it. Send() must therefore be finished
  // with these bytes when it returns.
  Scrub(request + 2 + kLoginFieldBytes, kLoginFieldBytes);
  if (!sent) {
    login_state = -1;
  } else if (!connection_.Wait(reply_timeout_ms) && login_state == 0) {
    login_state = -1;
  }
  // A reply that comes in after a time-out, while no exchange is waiting, is not copied into the
  // packet.
  awaiting_ = false;
  return login_state == 1;
}

std::string ClassroomLogin::ReplyText() const {
  const uint8_t* field = LoginPacket.data() + kLoginRequestBytes;
  const uint8_t* end = field + kLoginReplyBytes;
  const uint8_t* nul = std::find(field, end, 0);
  // A full field without a NUL is not a text to compare; the value returned here matches none of
  // the replies the states look for.
  if (nul == end) return kUnrecognisedReply;
  return std::string(field, nul);
}

void ClassroomLogin::TakeReply(const uint8_t* bytes, size_t size) {
  uint8_t* field = LoginPacket.data() + kLoginRequestBytes;
  // Without a waiting exchange the bytes leave the packet and login_state untouched; only "bye"
  // still has an effect.
  const bool answer = awaiting_;
  if (answer) {
    std::memset(field, 0, kLoginReplyBytes);
    std::memcpy(field, bytes, std::min<size_t>(size, kLoginReplyBytes));
  }
  // Four bytes are the three letters and their NUL. During an exchange "bye" both posts this
  // message and ends the wait as its reply.
  if (size == 4 && std::memcmp(bytes, "bye", 4) == 0) {
    // Shown from the loop, never from inside the socket's handler.
    user_.Post([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) Message(107, "服务器被关闭了");
    });
  }
  if (answer) {
    // Lowered at once, so that when several replies arrive in one piece the first is the answer
    // and a later one cannot overwrite it.
    awaiting_ = false;
    login_state = 1;
    connection_.Wake();
  }
}

// ---- the connection's events -----------------------------------------------

void ClassroomLogin::ClientSocket1Connect() {
  // Set for any connect event, but only an attempt still waiting in Connecting is woken by it.
  connected_ = true;
  if (login_state == 0 && step_ == LoginStep::Connecting) {
    login_state = 1;
    connection_.Wake();
  }
}

void ClassroomLogin::ClientSocket1Error() {
  connected_ = false;
  incoming_.clear();
  // Fails only a wait that has no result yet. After a result the loss shows in connected_, which
  // makes the next Exchange() fail without sending.
  if (login_state == 0) {
    login_state = -1;
    connection_.Wake();
  }
}

void ClassroomLogin::ClientSocket1Disconnect() { ClientSocket1Error(); }

// Collects bytes and cuts off one reply per pass. "pas" alone waits for more; when "sok" and a NUL
// follow, 7 bytes are taken. "usepassword" and "bye" in one piece, each with its NUL, give cuts of
// 12 and 4.
void ClassroomLogin::ClientSocket1Read(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  for (;;) {
    const size_t window = std::min<size_t>(incoming_.size(), kLoginReplyBytes);
    auto nul = std::find(incoming_.begin(), incoming_.begin() + static_cast<long>(window), 0);
    size_t take = 0;
    if (nul != incoming_.begin() + static_cast<long>(window))
      take = static_cast<size_t>(nul - incoming_.begin()) + 1;
    else if (incoming_.size() >= static_cast<size_t>(kLoginReplyBytes))
      take = kLoginReplyBytes;  // no NUL within 20 bytes: not a reply we know
    else
      break;  // the rest of this reply is still on its way
    TakeReply(incoming_.data(), take);
    // Erased only after TakeReply(), which reads straight from this buffer. Each cut is at least
    // one byte, so the loop comes to an end.
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<long>(take));
  }
}

}  // namespace mech
