#pragma once
// What volt-tool bind makes of an experiment text, the two sounds and the
// component pictures given for it: the payload of a bound player, read
// first as that player will read it. Each file is read once, a picture
// given for a slot weighed by its header before the rest of it is read, and
// what is bound is the bytes that were read and checked, from copies in a
// private folder, whatever becomes of the files meanwhile.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classic/circuit/model/player.h"
#include "platform/io/appended_payload.h"

namespace volt {

struct BindFiles {
  std::string text;
  std::map<int, std::string> slots;  // a picture given for a slot, in place of the player's own
  std::string fuse, bell;            // the sounds; "" for none
};

struct CheckedBinding {
  enum class Outcome {
    kChecked,     // `payload` is what follows the player
    kRefused,     // the player would refuse it: `said` says why, line by line
    kCannotRead,  // `file` cannot be read
    kTooLarge,    // `file` would take the payload past what the player reads
    kCannotCopy,  // `file`, a copy in the folder, cannot be written
  };
  Outcome outcome = Outcome::kRefused;
  std::string file;
  std::vector<std::string> said;
  io::PayloadFileWriter payload;
};

// `player` reads the text as the player reads what it unpacks, its maker
// decoding each picture as the player's does; `own` gives the player's own
// picture for a slot as a bitmap file (empty for none). The copies go into
// `folder`, which the caller made private, and are removed again: the
// payload keeps them open.
CheckedBinding CheckBinding(VoltPlayer& player, const BindFiles& files, const std::string& folder,
                            const std::function<std::vector<uint8_t>(int slot)>& own);

}  // namespace volt
