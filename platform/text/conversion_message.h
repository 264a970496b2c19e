#pragma once
// What every program says when a field or a line of a document does not hold
// the number it should, or a document ends before its last line: one wording
// for the whole suite, in the users' language; and how text from outside is
// shown inside a message.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

enum class NumberKind { Integer, Real };

// "'1.5' 不是有效的整数值", "'abc' 不是有效的浮点数值"; an empty text says that
// the number is missing rather than quoting nothing. With a line (1-based),
// "（第 17 行）" follows.
std::string NotANumberMessage(std::string_view value, NumberKind kind, std::size_t line = 0);
// What a document keeps a number in.
enum class NumberRange { kInt32, kFloat32, kFloat64 };
// A number written as one whose value the document cannot keep:
// "'1e308' 超出单精度浮点数的范围，绝对值至多约 3.4E+38（第 7 行）",
// "'2147483648' 超出整数的范围 -2147483648 到 2147483647".
std::string OutOfRangeMessage(std::string_view value, NumberRange range, std::size_t line = 0);
// What a line says that should hold a number kept in `range` and does not:
// out of range when it is written as a number ("1e308", "1e999",
// "-2147483649"), else not a number ("nan", "1.5" for an integer, "abc").
std::string NumberLineMessage(std::string_view value, NumberRange range, std::size_t line = 0);
// A text from a document between single quotes, whole as a user can read
// it: control bytes (a NUL would end the message wherever it is shown as a C
// string) as \xHH, and a value of megabytes cut to its first 256 bytes and
// "…" rather than laid out in a message box.
std::string QuotedValue(std::string_view value);
// Text from outside (an address, a server's words), as a message shows it:
// well formed UTF-8, and past `most` bytes cut at a character and marked "…".
std::string ShownText(std::string_view text, std::size_t most);
// A document whose lines ran out where line `line` (1-based) was expected.
std::string EndOfTextMessage(std::size_t line);
// The line (1-based) a document's text (up to a zero byte, which ends it)
// ends within, when it ends within one: its last line has no line end, or
// it ends with a CR where its lines end with CR LF. The formats let a last
// line go without its end, so this alone is no cut; a reader refused at
// that very line for what it holds ("-" of "-1") was cut within it. 0 when
// it ends with its last line's end (an empty text included).
std::size_t LineEndedWithin(std::string_view text);
// Whether a text of code page 936 bytes ends inside a character: its last
// byte is a lead byte (0x81-0xFE) that no trail byte follows, a character
// cut in half, which no writer leaves. Told by walking the characters
// (a lead byte and a trail byte 0x40-0xFE but 0x7F, else one byte) from the
// last byte no character continues with (below 0x40, 0x7F or 0xFF: a line
// end among them), since a last byte 0x81-0xFE is as well the trail byte
// of a whole character. `text` starts at a character or holds such a byte.
bool EndsWithinCharacter(std::string_view text);
// Whether the bytes hold one no character continues with: the last bytes
// of a text from there on tell EndsWithinCharacter of the whole.
bool HoldsACharacterEnd(std::string_view bytes);

}  // namespace text
