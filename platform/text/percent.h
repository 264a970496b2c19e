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
  // An escape wrote a "/" (as "%2F"): in a file's address that is no
  // folder's end, and no file's name holds one.
  bool escaped_slash = false;
};
// Every "%" and two hex digits made the byte they write.
PercentDecoding PercentDecoded(std::string_view text);

// An address as a message or a title shows it: each character past ASCII
// that the address writes as the escapes of its UTF-8 bytes (a page in code
// page 936 names "抛体v₀" as "抛体v%E2%82%80") read as itself, as a name from
// disk reads; an escape of ASCII ("%25", "%2F", "%3F", "%20") stays, since
// undone it would read as another address, and so do escapes that make no
// character, or a control character.
std::string WithReadableEscapes(std::string_view address);

// A path as the path of an address: every byte but ASCII letters, digits and
// "-._~/!$&'()*+,;=:@" written as its escape, so that a "%" or "#" in a
// name, or a name in Chinese, comes back whole from PercentDecoded.
std::string PercentEncodedPath(std::string_view path);

// A file's name as an address relative to its folder that leads back to it:
// what an address reads otherwise ("%" an escape, "?" a query, "#" a
// fragment, "\\" a folder's end, as browsers take it) written as its escape,
// and nothing else, so that a name in Chinese or with blanks reads as it
// stands.
std::string PercentEncodedName(std::string_view name);

}  // namespace text
