#pragma once
// The "%XX" escapes of addresses: what a file manager or a browser writes of
// a name in an address (a blank as %20, each UTF-8 byte of a Chinese name as
// its own escape), undone and made.
#include <string>
#include <string_view>

namespace text {

struct PercentDecoding {
  std::string text;
  // A "%" not followed by two hex digits was seen; it stands for itself in
  // the text, as browsers take it.
  bool malformed = false;
  std::string first_malformed;  // that "%" and at most two characters after it
};
// Every "%" and two hex digits made the byte they write.
PercentDecoding PercentDecoded(std::string_view text);

// A path as the path of an address: every byte but ASCII letters, digits and
// "-._~/!$&'()*+,;=:@" written as its escape, so that a "%" or "#" in a
// name, or a name in Chinese, comes back whole from PercentDecoded.
std::string PercentEncodedPath(std::string_view path);

}  // namespace text
