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

// Zeros after the last gzip member pad it, as gzip -d takes a file padded
// to a block's size, whole or a byte at a time; anything after the zeros,
// a member too, is no part of it, and a deflate stream has no padding.
TEST(Inflater, ZerosAfterTheLastGzipMemberArePadding) {
  const std::string text = "padded to a block\n";
  const std::vector<uint8_t> member = Deflated(text, 31);
  const auto sent = [&](std::vector<uint8_t> bytes, const std::vector<uint8_t>& after) {
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
  };
  std::vector<uint8_t> padded = sent(member, std::vector<uint8_t>(600, 0));
  const struct {
    const char* what;
    net::ContentCoding coding;
    std::vector<uint8_t> bytes;
    net::Inflater::Outcome outcome;
  } cases[] = {
      {"zeros", net::ContentCoding::kGzip, padded, net::Inflater::Outcome::kTaken},
      {"a byte after the zeros", net::ContentCoding::kGzip, sent(padded, {1}), net::Inflater::Outcome::kBad},
      {"a member after the zeros", net::ContentCoding::kGzip, sent(padded, member), net::Inflater::Outcome::kBad},
      {"zeros after deflate", net::ContentCoding::kDeflate, sent(Deflated(text, 15), {0, 0}),
       net::Inflater::Outcome::kBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const size_t piece : {size_t{1}, c.bytes.size()}) {
      net::Inflater inflater(c.coding);
      net::Body body;
      net::Inflater::Outcome outcome = net::Inflater::Outcome::kTaken;
      for (size_t at = 0; at < c.bytes.size() && outcome == net::Inflater::Outcome::kTaken; at += piece)
        outcome = inflater.Inflate(std::span<const uint8_t>(c.bytes.data() + at, std::min(piece, c.bytes.size() - at)),
                                   body, 1 << 20);
      EXPECT_EQ(outcome, c.outcome);
      EXPECT_EQ(std::string(body.begin(), body.end()), text);
      if (c.outcome == net::Inflater::Outcome::kTaken) {
        EXPECT_TRUE(inflater.Ended());
      }
    }
  }
}

// The coding a head names is taken before the body's first byte only: a
// redirect's head gives way to the final one's, and a head told again once
// the stream began leaves it inflating as it was (the network layer may
// tell a head again, as trailers of a stream are told).
TEST(Inflater, ABodysCodingIsTakenBeforeItsFirstByteOnly) {
  const std::string text = "told once\n";
  const std::vector<uint8_t> sent = Deflated(text, 31);
  std::unique_ptr<net::Inflater> inflater;
  net::TakeHeadCoding(inflater, 0, "deflate");
  net::TakeHeadCoding(inflater, 0, "gzip");
  ASSERT_TRUE(inflater);
  net::Body body;
  ASSERT_EQ(inflater->Inflate(std::span<const uint8_t>(sent).first(4), body, 1000), net::Inflater::Outcome::kTaken);
  for (const char* again : {"", "identity", "gzip"}) {
    net::Inflater* before = inflater.get();
    net::TakeHeadCoding(inflater, 4, again);
    EXPECT_EQ(inflater.get(), before) << again;
  }
  ASSERT_EQ(inflater->Inflate(std::span<const uint8_t>(sent).subspan(4), body, 1000), net::Inflater::Outcome::kTaken);
  EXPECT_TRUE(inflater->Ended());
  EXPECT_EQ(std::string(body.begin(), body.end()), text);
  net::TakeHeadCoding(inflater, 0, "identity");
  EXPECT_FALSE(inflater);
}

}  // namespace
