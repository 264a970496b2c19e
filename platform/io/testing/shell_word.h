#pragma once
// Command lines that tests hand a POSIX shell (std::system, popen), each
// argument one word whatever it holds: a file name with blanks, quotes,
// dollars or Chinese characters stays the one argument it is.
#include <string>
#include <string_view>

namespace io::testing {

// `text` as one word of a POSIX shell: between single quotes, inside which
// the shell takes every character as it stands (blanks, ", $, `, \, *, ?,
// ~, #, ;, &, |, <, >, parentheses, line ends, bytes past ASCII), with each
// single quote of the text closed, escaped and opened again ('\''). No
// command line holds a NUL byte, so neither may `text`.
std::string ShellWord(std::string_view text);

}  // namespace io::testing
