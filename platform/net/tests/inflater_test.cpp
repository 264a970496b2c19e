// Inflating a compressed reply as its bytes come, however they are cut.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/net/inflater.h"

namespace {

std::vector<uint8_t> Deflated(const std::string& text, int bits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> out(deflateBound(&z, text.size()) + 64);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Each form a server sends, fed a byte at a time (the first two bytes that
// tell the forms apart arriving apart) and whole, inflates to the text and
// comes to its end; a bound one byte short of the text refuses it.
TEST(Inflater, InflatesEachFormHoweverItsBytesAreCut) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\n";
  const struct {
    const char* what;
    net::ContentCoding coding;
    int bits;
  } cases[] = {
      {"gzip", net::ContentCoding::kGzip, 31},
      {"deflate as zlib", net::ContentCoding::kDeflate, 15},
      {"deflate raw", net::ContentCoding::kDeflate, -15},
      {"gzip sent as deflate", net::ContentCoding::kDeflate, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> sent = Deflated(text, c.bits);
    for (const size_t piece : {size_t{1}, sent.size()}) {
      net::Inflater inflater(c.coding);
      net::Body body;
      for (size_t at = 0; at < sent.size(); at += piece) {
        const size_t n = std::min(piece, sent.size() - at);
        ASSERT_EQ(inflater.Inflate(std::span<const uint8_t>(sent.data() + at, n), body, text.size()),
                  net::Inflater::Outcome::kTaken);
      }
      EXPECT_TRUE(inflater.Ended());
      EXPECT_EQ(std::string(body.begin(), body.end()), text);
    }
    net::Inflater short_of_it(c.coding);
    net::Body body;
    EXPECT_EQ(short_of_it.Inflate(sent, body, text.size() - 1), net::Inflater::Outcome::kTooLarge);
    EXPECT_LE(body.size(), text.size() - 1);
  }
  EXPECT_EQ(net::ContentCodingOf(" GZip "), net::ContentCoding::kGzip);
  EXPECT_EQ(net::ContentCodingOf(""), net::ContentCoding::kIdentity);
  EXPECT_EQ(net::ContentCodingOf("gzip, gzip"), net::ContentCoding::kUnknown);
}

}  // namespace
