#pragma once
// The desktop's secret store (the Secret Service, through QtKeychain). Each
// call waits for the store's answer in a local event loop, with a time-out,
// so a store that never answers counts as no store.
#include <string>

#include "platform/sys/secret_store.h"

namespace net {

class DesktopSecretStore : public sys::SecretStore {
 public:
  // service: the name the secrets are filed under in the desktop's store.
  explicit DesktopSecretStore(std::string service, int timeout_ms = 5000);

  // Asked once: a read of a key that is not there tells whether a store
  // answers; the answer is kept for the rest of the run.
  bool Available() override;
  std::optional<std::string> Read(const std::string& key) override;
  bool Write(const std::string& key, const std::string& secret) override;
  bool Remove(const std::string& key) override;

 private:
  std::string service_;
  int timeout_ms_;
  int available_ = -1;  // unknown until asked
};

}  // namespace net
