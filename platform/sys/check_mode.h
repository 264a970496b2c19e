#pragma once
// The check mode of the programs (TORVANE_REPORT_WINDOW): what they say of
// the message boxes they put up, on standard output, so that a refusal can
// be read without a screen.
#include <string>

#include "platform/sys/interaction.h"

namespace sys {

// What a box's default button answers: Yes for a question, else OK.
Answer DefaultAnswer(Buttons buttons);

// One line a box, as it is put up: "box: TITLE | WORDS", the title as
// shown (the program's title for a box without one of its own), each line
// break of its words written as a backslash and an n so that they stay on
// its line.
std::string BoxLine(const std::string& title, const std::string& text);

}  // namespace sys
