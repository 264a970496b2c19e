#include "platform/gfx/picture_key.h"

#include <QCryptographicHash>
#include <algorithm>

namespace gfx {

PictureKey PictureKeyOf(std::span<const uint8_t> bytes) {
  // BLAKE2b reads Qt's way at about 400 MB/s here, SHA-256 at 160: every
  // picture a page's object shows is hashed once as it is read.
  QCryptographicHash hash(QCryptographicHash::Blake2b_256);
  // Fed in pieces: a view holds at most a qsizetype, and a piece at a time
  // keeps the whole in no buffer of Qt's.
  constexpr size_t kPiece = size_t{1} << 24;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - at);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes.data() + at), static_cast<qsizetype>(n)));
  }
  PictureKey key;
  key.size = bytes.size();
  const QByteArray result = hash.result();
  std::copy_n(result.constData(), std::min<size_t>(key.hash.size(), size_t(result.size())), key.hash.begin());
  return key;
}

}  // namespace gfx
