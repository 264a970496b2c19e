#pragma once
// Classic circuit experiments (the older line-based texts whose first line
// names their version) converted into the records of the current text:
// every classic component, rheostat, needle meter, two-way switch and relay
// becomes a component record named after its kind and its place in the
// conversion ("电阻0", "滑动变阻器1"), the numbered links of the classic wires
// become the part names and terminals of the current model, notes become
// texts and, in the newest classic format, the first black box becomes the
// scene's box.
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "platform/text/line_cursor.h"

namespace circuit {

// What the conversion holds at most; a file with more is refused.
inline constexpr size_t kClassicComponentCapacity = 1000;
inline constexpr size_t kClassicWireCapacity = 500;
inline constexpr size_t kClassicPointCapacity = 100;
inline constexpr size_t kClassicNoteCapacity = 100;
inline constexpr size_t kClassicBlackBoxCapacity = 100;

// The ends of a wire designation ("电阻0:2,滑动变阻器1:1_2"): each end's part
// name, the terminal on that part (1 or 2) and the component's terminal
// number. False when either end names nothing a component has.
struct LegacyWireEnds {
  std::string part1, part2;
  int part_terminal1 = 0, part_terminal2 = 0;
  int component_terminal1 = 0, component_terminal2 = 0;
};
bool ParseLegacyWireEnds(const std::string& designation, LegacyWireEnds& ends);

// Converts the lines of a classic text (its title line first) of format 2, 3
// or -3. False, with the message to show, when the text is damaged (a
// missing line, a number that does not convert or is not finite, more
// records than the conversion holds) or passes a bound of the texts;
// `ends_early`, when given, is set for a text that ends where a line was
// due, a file cut short.
bool ConvertClassicExperiment(const text::LineCursor& lines, int format, ExperimentText& out, std::string& refusal,
                              bool* ends_early = nullptr);

}  // namespace circuit
