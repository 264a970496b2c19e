#pragma once
// What volt-tool bind makes of an experiment text, the two sounds and the
// component pictures given for it: a copy of the player followed by their
// payload, read as that player will read it. Each file is read once and
// what is bound is the bytes read: the bound player is written as they are
// read and checked, a picture given for a slot weighed by its header before
// the rest of it is read, so that nothing read again after its check (a
// file changed meanwhile) can get past it. Of a picture, what is bound
// decodes to the picture its file decodes to, without what follows it in
// its file.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classic/circuit/model/player.h"

namespace volt {

struct BindFiles {
  std::string text;
  // A picture given for a slot the scene shows, in place of the player's own.
  std::map<int, std::string> slots;
  std::string fuse, bell;            // the sounds; "" for none
};

struct BoundPlayer {
  enum class Outcome {
    kBound,        // the player is written
    kRefused,      // the player would refuse it: `said` says why, line by line
    kCannotRead,   // `file` cannot be read: `said` holds why (tool_messages::CannotRead's cause)
    kTooLarge,     // `file` would take the payload past what the player reads
    kNotUsed,      // `file` was given for `slot`, which the scene never shows
    kCannotWrite,  // the bound player cannot be written: `said` holds the system's reason, if any
  };
  Outcome outcome = Outcome::kRefused;
  std::string file;
  int slot = -1;
  std::vector<std::string> said;
};

// Writes `out` (as a whole, executable, or not at all): the program at
// `program` followed by the payload. `player` reads the text as the player
// reads what it unpacks, its maker decoding each picture as the player's
// does; `own` gives the player's own picture for a slot as a bitmap file
// (empty for none).
BoundPlayer BindPlayer(VoltPlayer& player, const BindFiles& files, const std::string& program, const std::string& out,
                       const std::function<std::vector<uint8_t>(int slot)>& own);

}  // namespace volt
