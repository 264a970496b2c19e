/*
 * Scans the text once, left to right, one number and its dot per pass.
 */
#include "platform/net/address.h"

namespace net {

bool IsDottedIpv4(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t digits = 0;
    int value = 0;
    // Up to four digits are taken, so 0001 fails below and value cannot overflow.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      value = value * 10 + (text[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (i == text.size()) return parts == 4;
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
}

}  // namespace net
