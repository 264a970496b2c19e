#pragma once
// Addresses as the programs take them: dotted decimal IPv4, never a name to
// look up.
#include <string>

namespace net {

// True for four decimal numbers 0-255 of one to three digits joined by dots,
// nothing else (no blanks, signs or empty parts).
bool IsDottedIpv4(const std::string& text);

}  // namespace net
