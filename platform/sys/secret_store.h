#pragma once
// A place for secrets that is not a file of ours: the desktop's secret store
// in a program, a map in a test. Keys are plain texts chosen by the caller.
#include <map>
#include <optional>
#include <string>

namespace sys {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Whether a store answers at all; when it does not, nothing can be kept.
  virtual bool Available() = 0;
  // The secret under key; nothing when there is none or no store answers.
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  virtual bool Write(const std::string& key, const std::string& secret) = 0;
  // Forgets the secret; true also when there was none.
  virtual bool Remove(const std::string& key) = 0;
};

// Secrets in memory, for tests and for programs that must keep nothing.
class MemorySecretStore : public SecretStore {
 public:
  bool available = true;
  std::map<std::string, std::string> secrets;

  bool Available() override { return available; }
  std::optional<std::string> Read(const std::string& key) override;
  bool Write(const std::string& key, const std::string& secret) override;
  bool Remove(const std::string& key) override;
};

}  // namespace sys
