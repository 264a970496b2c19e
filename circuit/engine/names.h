#pragma once
// Instance numbers at the end of element names ("电阻12" is number 12), and
// the program's running number that new names on the board end in.
#include <string_view>

namespace circuit {

// The number formed by the digits that end the text; 0 when the text does
// not end in a digit, and the largest int when the digits run beyond it.
int TrailingNumber(std::string_view text);

// The running number of names made on the board (wires drawn, copies
// pasted): 0 at program start, never saved. Each use takes the next value.
int NextPasteNumber();
int PasteCounter();
// After an experiment is read: the counter goes on past the largest number
// its names end in, so a name made later is never one the experiment has.
void ContinuePasteCounterPast(int number);
// For tests: the counter back to a value.
void SetPasteCounterForTests(int value);

}  // namespace circuit
