#include "platform/text/percent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An address as a title shows it: the escapes of a character past ASCII
// read as the character, and only those; what undone would read as another
// address, or as no character, stays as it was written.
TEST(WithReadableEscapes, ReadsTheCharactersAnAddressEscapes) {
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {
      {"http://h/%E6%8A%9B%E4%BD%93v%E2%82%80.nxp", "http://h/抛体v₀.nxp"},
      {"http://h/%E2%88%86t%C2%B2/%F0%9F%98%80", "http://h/∆t²/😀"},
      {"http://h/a%20b%25c%2Fd%3Fe%23f", "http://h/a%20b%25c%2Fd%3Fe%23f"},
      // Bytes that make no character: one alone, one cut short, an
      // overlong form, a character's bytes with an ASCII escape among them.
      {"http://h/x%FF%E4", "http://h/x%FF%E4"},
      {"http://h/%E2%82", "http://h/%E2%82"},
      {"http://h/%C0%AF", "http://h/%C0%AF"},
      {"http://h/%E2%20%82%80", "http://h/%E2%20%82%80"},
      // A control character, and a character after bytes that are none.
      {"http://h/s%C2%85", "http://h/s%C2%85"},
      {"http://h/%FF%E8%AF%BE", "http://h/%FF课"},
      {"http://h/%e2%82%80%", "http://h/₀%"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::WithReadableEscapes(c.address), c.shown) << c.address;
}

}  // namespace
