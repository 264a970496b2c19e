#pragma once
// What Torvane reads before its window works: the command line that names an
// experiment, and the timer mode in set.txt. Plain functions, no window.
#include <string>
#include <vector>

namespace mech {

// Timer modes of set.txt line 1.
inline constexpr int kTimerModeIdle = 0;
inline constexpr int kTimerModeTimer = 1;
// The mode when set.txt is missing, unreadable, empty or not an integer:
// the 1 ms timer, the pace experiments were made at.
inline constexpr int kDefaultTimerMode = kTimerModeTimer;
// Capacity of the command-line buffer, terminating zero included.
inline constexpr int kCommandLineBufferSize = 1024;

// Line 1 of the file as an integer (any integer, also one that drives no
// tick), or kDefaultTimerMode when there is none.
int ReadTimerMode(const std::string& set_txt_path);

// The experiment named on the command line: the arguments after the program
// name joined by blanks, at most 1023 bytes (never half a character). A
// path in double quotes, as desktops pass a path with blanks, is taken
// without its quotes.
std::string CommandLineFile(const std::vector<std::string>& arguments);

// 1 when the decimal separator in force is ".", 2 when it is ",", else 0.
int DecimalSeparatorKind();

}  // namespace mech
