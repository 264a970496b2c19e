/*
 * Keeps secrets in a map, with one flag that makes every operation fail as if no store answered.
 */
#include "platform/sys/secret_store.h"

namespace sys {

std::optional<std::string> MemorySecretStore::Read(const std::string& key) {
  if (!available) return std::nullopt;
  auto it = secrets.find(key);
  if (it == secrets.end()) return std::nullopt;
  return it->second;
}

bool MemorySecretStore::Write(const std::string& key, const std::string& secret) {
  if (!available) return false;
  // Replaces a secret already under this key.
  secrets[key] = secret;
  return true;
}

bool MemorySecretStore::Remove(const std::string& key) {
  if (!available) return false;
  // Erasing an absent key does nothing, so the result is still true.
  secrets.erase(key);
  return true;
}

}  // namespace sys
