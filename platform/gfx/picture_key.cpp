#include "platform/gfx/picture_key.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <new>

namespace gfx {

PictureKey PictureKeyOf(std::span<const uint8_t> bytes) {
  // SHA-256 through libcrypto, which uses the processor's SHA instructions
  // where it has them: about 1.5 GB/s here, where Qt's own SHA-256 reads
  // 160 MB/s and its BLAKE2b 400. Every picture a page's object shows is
  // hashed once, the one key serving both the weighing and the shared
  // decoding: ten objects of a 73 MB courseware of photos, 730 MB in all.
  PictureKey key;
  key.size = bytes.size();
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), key.hash.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != key.hash.size())
    throw std::bad_alloc();  // libcrypto fails a digest only when it cannot allocate
  return key;
}

std::optional<PictureKey> PictureKeyUnless(std::span<const uint8_t> bytes, bool (*stop)()) {
  constexpr size_t kPiece = size_t(8) << 20;
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
  for (size_t done = 0; done < bytes.size();) {
    if (stop()) return std::nullopt;
    const size_t n = std::min(kPiece, bytes.size() - done);
    if (EVP_DigestUpdate(context.get(), bytes.data() + done, n) != 1) throw std::bad_alloc();
    done += n;
  }
  PictureKey key;
  key.size = bytes.size();
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), key.hash.data(), &length) != 1 || length != key.hash.size())
    throw std::bad_alloc();
  return key;
}

}  // namespace gfx
